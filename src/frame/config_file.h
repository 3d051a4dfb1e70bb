// The configuration file "config." + extension: sound modes, mouse and joystick use, every binding,
// the view size, the mouse sensitivity and the high-score table, kept between runs.
#ifndef TARNVALE_FRAME_CONFIG_FILE_H
#define TARNVALE_FRAME_CONFIG_FILE_H

#include <cstddef>
#include <cstdint>

constexpr uint16_t ConfigFileTag = 0xFEFA;   // first two bytes of a configuration file
constexpr std::size_t ConfigFileSize = 724;  // bytes of a complete configuration file

// Loads the configuration file into its globals, corrects the values against the hardware found and
// their ranges, and applies the sound modes (SD_SetMusicMode, SD_SetSoundMode, SD_SetDigiDevice).
// A missing, untagged or damaged file gives the defaults. Called once at start-up, after the sound
// and input managers have started.
void ReadConfig();

// Writes the current settings and the high-score table to the configuration file (through a
// temporary file renamed over the old one). Returns silently when the file cannot be written; the
// old file is then left as it was.
void WriteConfig();

// The path of the configuration file: configdir + "/" + configname when a configuration directory
// is set, else configname alone. Written into `path` (`size` bytes, cut to fit).
void ConfigFilePath(char *path, std::size_t size);

#endif

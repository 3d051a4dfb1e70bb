// Our own settings, kept in tarnvale.ini in the configuration directory: the additions that go beyond
// the game as it was made (smooth motion, desktop fullscreen, mouse look, volumes, the automap, ...).
// Every setting's default keeps the game exactly as it is; the 724-byte configuration file is never
// touched by them.
//
// The file is plain text, one `key = value` a line; `#` or `;` begins a comment line; blank lines
// are allowed. A bad line (no `=`, an unknown key, a value out of range) is reported on standard
// error as "PATH:LINE: what is wrong" and that setting keeps its default. Writing keeps every line
// of the user's file that it does not set, and goes through a temporary file and a rename.
#ifndef TARNVALE_EXTRAS_SETTINGS_H
#define TARNVALE_EXTRAS_SETTINGS_H

#include <string>

// The settings, in the order the file lists them. Each is an integer: on/off settings are 0 or 1,
// choice settings the index of the choice in the table (see settings.cpp).
enum setting_t
{
    set_smooth,            // on: the view is drawn between tics at the display's rate
    set_max_fps,           // frames a second at most with smooth motion, 0 = no cap
    set_vsync,             // on: wait for the display's vertical retrace where it gives one
    set_fullscreen,        // choice: mode (the size asked for) or desktop (the screen's own size)
    set_desktop_scale,     // choice: multiple (of 320 x 200 or 320 x 240) or any (in the --resf manner)
    set_render_threads,    // threads that draw the view, 0 = one a core; 1 draws on the main thread
    set_mouse_look,        // on: the mouse's horizontal movement turns the view at full resolution
    set_mouse_look_speed,  // mouse look sensitivity, 1 ... 100
    set_mouse_move,        // off: vertical mouse movement does not walk
    set_keys,              // choice: classic or wasd
    set_music_volume,      // 0 ... 100
    set_effects_volume,    // 0 ... 100
    set_volume_keys,       // on: the volume keys step the volumes in play and in the menus
    set_automap,           // on: the automap key shows the overhead map of what the player has seen
    NUMSETTINGS
};

// The name of the settings file in the configuration directory.
extern const char settingsname[];

// Reads the settings file from `dir` (the current directory when empty). A missing file leaves every
// setting at its default and says nothing; bad lines are reported on standard error.
void SettingsStartup(const char *dir);

// Writes the file when a setting was changed since it was read, or when it does not exist yet (so the
// player finds every setting listed with its comment). Returns false when the write failed (the old
// file is then kept, and the failure reported on standard error).
bool SettingsShutdown();

// Every setting back to its default and nothing read (tests; the program calls SettingsStartup once).
void SettingsReset();

// The value of a setting.
int SettingValue(setting_t setting);

// Sets a setting (clamped to its range) for the rest of the run; it is written at shut-down.
void SettingChange(setting_t setting, int value);

// The setting's key as the file names it.
const char *SettingKey(setting_t setting);

// The full path of the settings file read last ("" before SettingsStartup).
const std::string &SettingsPath();

// Parses the text of a settings file into the settings, reporting bad lines under the name `path`;
// returns the number of bad lines. (SettingsStartup reads the file and calls this.)
int SettingsParse(const std::string &text, const std::string &path);

// The text SettingsShutdown writes: `text` (the old file, or "") with the value of every setting put
// in, and the settings that it lacks added with their comments.
std::string SettingsWriteText(const std::string &text);

#endif

// The sound manager: mixer start-up and shut-down, the three sound modes and their presence flags,
// and SD_PlaySound, the single entry point that plays an effect digitized or on the synthesizer.
#ifndef TARNVALE_SOUND_SOUND_MANAGER_H
#define TARNVALE_SOUND_SOUND_MANAGER_H

#include <cstdint>

#include "data/audio_file.h"

// A sound effect, by number 0 ... 86; -1 means none.
typedef int soundnames;

// Number of sound effects (sounds 0 ... 86).
constexpr int SoundEffectCount = NUMSOUNDS;

// Sound-effect mode.
enum SDMode { sfx_Off = 0, sfx_PC = 1, sfx_AdLib = 2 };
// Music mode.
enum SMMode { smm_Off = 0, smm_AdLib = 1 };
// Digitized-sound mode.
enum SDSMode { sds_Off = 0, sds_PC = 1, sds_SoundBlaster = 2 };

// Current modes (start at 0; set from the configuration and the sound menu).
extern SDMode SoundMode;
extern SMMode MusicMode;
extern SDSMode DigiMode;

// Set by a successful SD_Startup; false when the mixer could not be opened.
extern bool AdLibPresent;
extern bool SoundBlasterPresent;
// SD_Startup completed.
extern bool SD_Started;

// The current effect set: entry s is the chunk of sound s (audiosegs from chunk 0 in mode 1, from
// chunk 87 in modes 0 and 2); entries may be null.
extern uint8_t **SoundTable;

// Sound last started as an AdLib or PC-speaker effect and its priority (0 when none); written
// with the audio device locked, since the music hook clears them when the effect ends.
extern volatile uint16_t SoundNumber;
extern volatile uint16_t SoundPriority;

// Sound last started digitized, its priority, whether digitized sound plays, whether the last
// digitized sound was positioned.
extern uint16_t DigiNumber;
extern uint16_t DigiPriority;
extern bool DigiPlaying;
extern bool SoundPositioned;

// A position (0 loudest ... 15 faintest per side) waiting for the next SD_PlaySound.
extern bool nextsoundpos;
extern int LeftPosition;
extern int RightPosition;

// Opens the mixer at param_samplerate / param_audiobuffer and the synthesizer, installs the music
// hook, sets modes 0 and builds the digitized-sound list; does nothing if already started.
void SD_Startup();

// Stops music and sound and frees every digitized chunk, WAV image and the list; does nothing if
// not started. The mixer stays open.
void SD_Shutdown();

// Switches the effect mode; returns whether the mode was accepted. The caller reloads the effect
// chunks with CA_LoadAllSounds afterwards.
bool SD_SetSoundMode(SDMode mode);

// Switches the music mode (stops the music first); returns whether the mode was accepted.
bool SD_SetMusicMode(SMMode mode);

// Switches the digitized-sound mode.
void SD_SetDigiDevice(SDSMode mode);

// Positions the next SD_PlaySound: left and right attenuation, 0 loudest ... 15 faintest.
void SD_PositionSound(int left, int right);

// A routine told of every sound asked of SD_PlaySound, whatever the modes (tests listen through it).
using SoundRequestObserver = void (*)(soundnames sound);
// Installs the observer (null for none, the default); returns the one it replaces.
SoundRequestObserver SD_SetRequestObserver(SoundRequestObserver observer);

// Plays sound `sound`. Returns (mixer channel + 1) when it was started as a digitized sound on a
// mixer channel, else 0 (effect on the synthesizer, refused by priority, or nothing played).
int SD_PlaySound(soundnames sound);

// The number of the AdLib/PC-speaker effect still playing, else 0 (digitized sounds not reported).
uint16_t SD_SoundPlaying();

// Stops the effect and all digitized sound.
void SD_StopSound();

// Waits in steps of 5 ms until SD_SoundPlaying returns 0, at most as long as the effect's
// remaining notes take plus one second (the clock module's time).
void SD_WaitSoundDone();

#endif

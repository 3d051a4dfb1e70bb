// AdLib sound effects on channel 0 of the emulated synthesizer: the main thread's side (instrument,
// start and stop) and the state the music hook follows to step the notes.
#ifndef TARNVALE_SOUND_ADLIB_EFFECTS_H
#define TARNVALE_SOUND_ADLIB_EFFECTS_H

#include <cstdint>

#include "data/audio_file.h"

// Note bytes of the effect requested by the main thread, null when none (written under SDL_LockAudio).
extern const uint8_t *alSound;
// Note count of the requested effect.
extern uint32_t alLengthLeft;
// Register 0xB0 value while a note sounds: 0x20 | (block & 7) << 2 (key-on and octave).
extern uint8_t alBlock;
// Counts effect requests, so the same effect asked for again while it plays restarts it.
extern uint32_t alSoundRequest;

// The music hook's own copy: the effect being played, its next note byte, notes left, and the
// request number it took over.
extern const uint8_t *curAlSound;
extern const uint8_t *curAlSoundPtr;
extern uint32_t curAlLengthLeft;
extern uint32_t curAlSoundRequest;

// Music ticks left until the next effect step (starts at 5).
extern int soundTimeCounter;

// Starts the effect `sound` on channel 0 (replacing any effect); a chunk whose instrument bytes 6
// and 7 are both 0 ends the program with "SDL_ALPlaySound() - Bad instrument".
void SDL_ALPlaySound(AdLibSound *sound);

// Stops the effect and keys channel 0 off.
void SDL_ALStopSound();

// Stops the effect if it plays from `record` (an effect chunk about to be freed), under the audio
// lock, so the hook reads nothing of it afterwards. Null does nothing.
void SDL_ALReleaseRecord(const uint8_t *record);

// Loads instrument `inst` into channel 0 (operators 0 and 3) and clears its feedback/connection.
void SDL_AlSetFXInst(const Instrument *inst);

// Starts the AdLib effect device (entering sound mode 2): rhythm off, channel 0 silenced.
void SDL_StartAL();

// Shuts the AdLib effect device down (leaving sound mode 2): effect stopped, channel 0 silenced.
void SDL_ShutAL();

// One effect step, run by the music hook every fifth music tick (audio thread, or with the device
// locked): takes over a new request, writes the next note, ends the effect after its last note.
void SDL_ALStepEffect();

#endif

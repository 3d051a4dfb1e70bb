// Music and effect volumes (0 ... 100, the settings music_volume and effects_volume) and the volume
// keys that step them by 10 in play and in the menus, with a short note of the new value at the top of
// the view.
//
// Music and the synthesizer's sound effects share one synthesizer and one stream, so they are
// separated by channel: effects play on channel 0, music on channels 1 ... 8. The volume of a channel
// is put into the output level (total level) of the operators it hears, in the synthesizer's own
// 0.75 dB steps; at 0 the channel's notes are keyed off and released at once. The digitized channels
// take effects_volume through the mixer's channel volume. With both volumes at 100 and the keys off
// nothing is changed.
#ifndef TARNVALE_EXTRAS_VOLUMES_H
#define TARNVALE_EXTRAS_VOLUMES_H

#include <SDL/SDL.h>

#include <cstdint>

#include "extras/input_filter.h"
#include "extras/settings.h"

// The volume keys (keypad keys, which no part of the game reads and which type no character).
constexpr SDLKey MusicVolumeDownKey = SDLK_KP_DIVIDE;
constexpr SDLKey MusicVolumeUpKey = SDLK_KP_MULTIPLY;
constexpr SDLKey EffectsVolumeDownKey = SDLK_KP_MINUS;
constexpr SDLKey EffectsVolumeUpKey = SDLK_KP_PLUS;

// Ticks of the clock (1/70 s) the note stays up.
constexpr uint32_t VolumeNoteTics = 140;

// After the sound manager and the settings have started: puts the volumes in force (when a volume is
// below 100 or the keys are on; otherwise the sound path is left as it is).
void VolumesStartup();

// The key a second volume key setting names (SDLK_UNKNOWN for none). The second set is for keyboards
// without a keypad: keys no selection loop of the game reads, and that the play loop reads only when
// the player binds them to a button in the control settings.
SDLKey VolumeKeySym(volumekey_t key);

// True when `key` is a volume key (the keypad's, or the second set's) and the keys are on (the key is
// then taken: it sets no key state, so it ends no wait). Steps the volume, puts it in force and puts
// the note up for the next whole present (it presents nothing itself: it is called from inside an
// event poll).
bool VolumeKeyDown(SDLKey key);

// Input filter stage: a key press that VolumeKeyDown takes is consumed; everything else passes.
inputverdict_t VolumeKeysFilter(SDL_Event *event, const inputfiltercontext_t &context);

// The present step's overlay: whether the note is up on this whole present (it goes down
// VolumeNoteTics after the key), and the note drawn into `frame` (the present step's copy of the
// screen buffer, curSurface while it draws).
bool VolumeNoteDue();
void VolumeNoteDraw(SDL_Surface *frame);

// The input filter's end of a poll: on a screen that has presented nothing for VolumeNoteIdleTics (a
// menu, a message or a text page waiting for a key) presents it when a note went up since the last
// whole present, or the note the display shows has run out, so the note comes and goes on time. A
// screen that presents on its own (play, a fade, the fizzle fade) is left to show it with its next
// picture.
void VolumeNoteWhileWaiting();

// Tics without a present after which a poll presents the note itself.
constexpr uint32_t VolumeNoteIdleTics = 2;

// The attenuation in the synthesizer's 0.75 dB steps (0 ... 63) for a volume 0 ... 100.
int VolumeAttenuationSteps(int volume);

// The register value the synthesizer is given for a write of `value` to `reg` at the volumes in force
// (tests; the register write hook uses it).
int VolumeRegisterValue(int reg, int value);

// Puts the volume settings in force now (tests, and the keys).
void VolumesApply();

// Takes the register write hook out again and drops the note (tests, which put their own synthesizer
// behind the interface).
void VolumesReset();

#endif

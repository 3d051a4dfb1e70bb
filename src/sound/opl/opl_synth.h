// The emulated YM3812 (OPL2) synthesizer: the three calls the effect and music code use, and the
// table through which they reach them, so tests can put a recording fake behind the same interface.
#ifndef TARNVALE_SOUND_OPL_OPL_SYNTH_H
#define TARNVALE_SOUND_OPL_OPL_SYNTH_H

#include <cstdint>

// Creates the emulator for `chips` chips (only 1 is supported) at `clock` Hz, rendering at `rate`
// sample frames per second; returns 0 on success. The chip starts in its reset state.
int YM3812Init(int chips, int clock, int rate);

// Writes `value` (8 bits) to register `reg` (0x01 ... 0xF5) of chip `chip` (only 0); takes effect
// from the next rendered sample. Does nothing before a successful YM3812Init.
void YM3812Write(int chip, int reg, int value);

// Renders exactly `frames` interleaved stereo frames of signed 16-bit samples into `buffer`
// (2 * frames values), the same value on left and right; silence before a successful YM3812Init.
void YM3812UpdateOne(int chip, int16_t *buffer, int frames);

// Releases the emulator (after this, writes are ignored and renders give silence).
void YM3812Shutdown();

// A chip of its own, apart from the game's: the builder renders music on several threads at once,
// one chip each. A chip starts in its reset state; Create gives null when `rate` is not positive
// or memory is short.
struct OplChip;
OplChip *OplChipCreate(int rate);
// Writes `value` (8 bits) to register `reg` (0x01 ... 0xF5) of `chip`.
void OplChipWrite(OplChip *chip, int reg, int value);
// Renders `frames` interleaved stereo frames into `buffer`, as YM3812UpdateOne does.
void OplChipRender(OplChip *chip, int16_t *buffer, int frames);
// Releases a chip (null is allowed).
void OplChipDestroy(OplChip *chip);

// The synthesizer as the sound code sees it. Every call from the effect, music and start-up code
// goes through `oplsynth`; tests replace its members with a recording fake and restore them.
struct OplSynthCalls {
    int (*init)(int chips, int clock, int rate);
    void (*write)(int chip, int reg, int value);
    void (*update)(int chip, int16_t *buffer, int frames);
};

// The interface in use; starts as the real emulator's three calls.
extern OplSynthCalls oplsynth;

// The real emulator's three calls (for restoring `oplsynth` after a test).
extern const OplSynthCalls oplsynth_emulator;

#endif

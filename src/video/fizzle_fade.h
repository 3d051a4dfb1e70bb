// The fizzle fade: one picture dissolves onto the display pixel by pixel in the order of a
// maximal-length shift register; and Delay, the sleep in tics.
#ifndef TARNVALE_VIDEO_FIZZLE_FADE_H
#define TARNVALE_VIDEO_FIZZLE_FADE_H

#include <SDL/SDL.h>
#include <cstdint>

// Bits of a screen row index: log2_ceil(screenHeight). Set by VH_Startup.
extern int rndbits_y;
// Feedback mask of the fade's shift register (its width: log2_ceil(screenWidth) + rndbits_y,
// clamped to 17..25 bits). Set by VH_Startup.
extern uint32_t rndmask;
// Feedback masks of maximal-length registers of 17 to 25 bits (index = width - 17).
extern const uint32_t rndmasks[9];

// The smallest k with 2^k >= n (0 for n <= 1).
int log2_ceil(uint32_t n);

// Computes rndbits_y and rndmask for the screen size.
void VH_Startup();

// Dissolves the rectangle (x1, y1, width, height) of `source` onto the display (each frame's batch of
// pixels through VL_Present, so it lands where a present of the whole source puts it) over about
// `frames` frames, at most one frame per tic; returns true when cut short by a key or
// button (only when `abortable`). Afterwards the whole of `source` is on the display.
bool FizzleFade(SDL_Surface *source, int x1, int y1, unsigned width, unsigned height,
                unsigned frames, bool abortable);

// Sleeps tics * 100 / 7 milliseconds when tics > 0.
void Delay(int tics);

#endif

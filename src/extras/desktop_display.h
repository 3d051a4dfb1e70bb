// Desktop fullscreen (setting `fullscreen = desktop`): the full screen is opened at the screen's own
// size instead of switching the screen to the game's; the game draws at the largest allowed size that
// fits (a multiple of 320 x 200 or 320 x 240, or with `desktop_scale = any` the screen's whole size, as
// --resf allows; with the aspect stretch, the size whose stretched rows fit; with widescreen, the
// screen's whole width) and is shown centred, black around it. Alt+Enter then flips between a window and the
// full screen at any moment, keeping the palette and the picture.
#ifndef TARNVALE_EXTRAS_DESKTOP_DISPLAY_H
#define TARNVALE_EXTRAS_DESKTOP_DISPLAY_H

#include <SDL/SDL.h>

#include "extras/input_filter.h"

// Video set-up (through ExtrasChooseVideoMode), before the mode is set: with the setting on, sets
// screenWidth × screenHeight to the game's size on the screen (as SDL reports the screen before any
// mode), in a window too, and *modewidth × *modeheight to the screen's own size when *flags ask for
// the full screen, else to the game's size. With `vsync = off` takes the hardware
// double buffer out of *flags, so that no flip waits for the retrace. With both settings at their
// defaults changes nothing. True when the mode asked for is the full screen at the screen's own size.
bool DesktopDisplayChooseSizes(Uint32 *flags, int *modewidth, int *modeheight);

// Tests: the screen's own size as if SDL had reported it (0 × 0: ask SDL again).
void DesktopDisplaySetScreenSize(int width, int height);

// Input filter stage: with the setting on, Alt+Enter flips window and full screen and is taken; an Alt
// press made with no other key down is held until the next event (or 500 ms) shows it is not the
// start of Alt+Enter (made with a key down, it passes at once: a strafe), and a release
// of Alt in the poll its press went on in waits for the next poll. Everything else, and everything with
// the setting off, passes.
inputverdict_t DesktopDisplayFilter(SDL_Event *event, const inputfiltercontext_t &context);

// Flips between window and full screen now; false when the display refused (the old mode is kept).
bool DesktopDisplayToggle();

// The game size chosen for a screen of width × height: the larger of the biggest multiples of
// 320 x 200 and of 320 x 240 that fit, or with `any` the screen's size (at least 320 x 200).
void DesktopGameSize(int width, int height, bool any, unsigned *gamewidth, unsigned *gameheight);

// The frame's size for a screen of width × height: DesktopGameSize, or with `aspect` the size whose
// rows stretched 6/5 fit (any: the whole height, at most 8:5; else a 320 x 200 multiple that stretched
// fits as the 320 x 240 multiple would); with `wide` the screen's whole width.
void DesktopFrameSize(int width, int height, bool any, bool aspect, bool wide, unsigned *framewidth,
                      unsigned *frameheight);

#endif

// The SDL display, the 8-bit screen buffer every drawing routine writes into, the palette in force
// and the timed palette fades.
#ifndef TARNVALE_VIDEO_DISPLAY_H
#define TARNVALE_VIDEO_DISPLAY_H

#include <SDL/SDL.h>
#include <cstddef>
#include <cstdint>

// The display surface SDL returned for screenWidth x screenHeight at screenBits.
extern SDL_Surface *screen;
// 8-bit software surface of the screen size carrying the palette; all drawing goes here.
extern SDL_Surface *screenBuffer;
// The surface drawing routines target: always screenBuffer.
extern SDL_Surface *curSurface;
// Bytes per row of screen, screenBuffer and curSurface.
extern unsigned screenPitch;
extern unsigned bufferPitch;
extern unsigned curPitch;
// min(screenWidth / 320, screenHeight / 200): every 320 x 200 layout coordinate is multiplied by it.
extern unsigned scaleFactor;
// The palette in force (components 0 to 255) and the fades' work palettes.
extern SDL_Color curpal[256];
extern SDL_Color palette1[256];
extern SDL_Color palette2[256];
// True after a fade-out, false after a fade-in.
extern bool screenfaded;

// Opens the display and the screen buffer, sets gamepal and scaleFactor; exit code 1 on failure.
void VL_SetVGAPlaneMode();
// Does nothing: SDL frees the surfaces at exit.
void VL_Shutdown();
// Copies the screen buffer to the display and presents it.
void VH_UpdateScreen();
// The one way a frame reaches the display: the whole of the 8-bit `frame` (pixels null), or only
// `count` of its pixels, each (x << 16) | y, in the colours of the palette in force; then flips.
void VL_Present(SDL_Surface *frame, const uint32_t *pixels, size_t count);
// Another name for VH_UpdateScreen.
inline void VW_UpdateScreen() { VH_UpdateScreen(); }

// Makes `palette` the palette in force; with `force` (and a display deeper than 8 bits) shows it at once.
void VL_SetPalette(const SDL_Color *palette, bool force);
// Copies the palette in force into `palette` (256 records).
void VL_GetPalette(SDL_Color *palette);
// Sets all 256 colours to one colour (components 0 to 255), shown at once.
void VL_FillPalette(int red, int green, int blue);
// Changes one colour of the palette in force (components 0 to 255).
void VL_SetColor(int color, int red, int green, int blue);
// Reads one colour of the palette in force.
void VL_GetColor(int color, int *red, int *green, int *blue);
// Converts `count` triples of 6-bit components into colour records (component * 255 / 63).
void VL_ConvertPalette(const uint8_t *source, SDL_Color *dest, int count);
// Fades entries start..end towards one colour given in 6-bit units over `steps` steps; afterwards
// all 256 entries are that colour and screenfaded is true.
void VL_FadeOut(int start, int end, int red, int green, int blue, int steps);
// Fades entries start..end from the palette in force to `palette` over `steps` steps; afterwards
// `palette` is in force and screenfaded is false.
void VL_FadeIn(int start, int end, const SDL_Color *palette, int steps);

// Pointer to the surface's pixels, locking it first when SDL requires; null when the lock failed.
uint8_t *VL_LockSurface(SDL_Surface *surface);
// Unlocks under the same condition as VL_LockSurface.
void VL_UnlockSurface(SDL_Surface *surface);

#endif

// Screen-pixel primitives (points, lines, bars) into the screen buffer, and their wrappers in
// 320 x 200 layout coordinates, which multiply every position and size by scaleFactor.
#ifndef TARNVALE_VIDEO_DRAWING_H
#define TARNVALE_VIDEO_DRAWING_H

#include <cstdint>

// ---- Screen pixels (curSurface coordinates) ----
// Every routine here checks its destination against screenWidth x screenHeight in every build;
// a rectangle that does not fit is a program error and stops the program through Quit with the
// routine's message ("VL_Plot: Pixel out of bounds!", ...).

// One pixel.
void VL_Plot(int x, int y, int color);
// The palette index at (x, y).
uint8_t VL_GetPixel(int x, int y);
// A horizontal run of `width` pixels starting at (x, y).
void VL_Hlin(unsigned x, unsigned y, unsigned width, int color);
// A vertical run of `height` pixels starting at (x, y).
void VL_Vlin(int x, int y, int height, int color);
// A filled rectangle in screen pixels.
void VL_BarScaledCoord(int scx, int scy, int scwidth, int scheight, int color);
// Fills the whole of curSurface (no check).
void VL_ClearScreen(int color);

// Stops the program through Quit with `message` (a destination-out-of-bounds program error).
[[noreturn]] void VWL_OutOfBounds(const char *message);

// ---- Layout coordinates (320 x 200 units, each unit a scaleFactor block) ----

// VL_BarScaledCoord with all four values times scaleFactor.
void VL_Bar(int x, int y, int width, int height, int color);
// The same as VL_Bar.
void VWB_Bar(int x, int y, int width, int height, int color);
// One layout pixel.
void VWB_Plot(int x, int y, int color);
// Layout pixels x1..x2 (inclusive) of row y.
void VWB_Hlin(int x1, int x2, int y, int color);
// Layout pixels y1..y2 (inclusive) of column x.
void VWB_Vlin(int y1, int y2, int x, int color);

#endif

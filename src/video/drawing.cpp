// Screen-pixel primitives and their layout-coordinate wrappers.
#include "video/drawing.h"

#include <cstring>

#include "frame/command_line.h"
#include "frame/quit.h"
#include "video/display.h"

// Writes palette indices into curSurface as points, runs and filled rectangles. The pixel routines
// check the destination against the screen size, lock the surface, address the pixel as y *
// curPitch + x and unlock; if the lock fails, nothing is drawn. The layout wrappers do no checking
// of their own, so a bad layout position stops the program in the pixel routine beneath them. The
// display has to be set up first, since curSurface, curPitch and scaleFactor get their values
// there.
void VWL_OutOfBounds(const char *message)
{
    // GUARD: the destination checks are on in every build, so a rectangle off the screen stops the
    // program with the routine's message instead of writing outside the buffer.
    Quit("%s", message);
}

// Whether the rectangle lies inside the screen; sizes may be 0. Computed in 64 bits so that huge
// values cannot wrap into range.
static bool RectangleFits(int64_t x, int64_t y, int64_t width, int64_t height)
{
    // The far edge is exclusive: with screenWidth 320, x 319 and width 1 fit, while x 320 fits
    // only with width 0.
    return x >= 0 && y >= 0 && width >= 0 && height >= 0 && x + width <= int64_t(screenWidth) &&
           y + height <= int64_t(screenHeight);
}

void VL_Plot(int x, int y, int color)
{
    if (x < 0 || y < 0 || unsigned(x) >= screenWidth || unsigned(y) >= screenHeight)
        VWL_OutOfBounds("VL_Plot: Pixel out of bounds!");
    uint8_t *pixels = VL_LockSurface(curSurface);
    if (!pixels)
        return;
    pixels[size_t(y) * curPitch + x] = uint8_t(color);
    VL_UnlockSurface(curSurface);
}

uint8_t VL_GetPixel(int x, int y)
{
    if (x < 0 || y < 0 || unsigned(x) >= screenWidth || unsigned(y) >= screenHeight)
        VWL_OutOfBounds("VL_GetPixel: Pixel out of bounds!");
    uint8_t *pixels = VL_LockSurface(curSurface);
    // A failed lock reads as 0, which a caller cannot tell from a pixel of index 0.
    if (!pixels)
        return 0;
    uint8_t value = pixels[size_t(y) * curPitch + x];
    VL_UnlockSurface(curSurface);
    return value;
}

void VL_Hlin(unsigned x, unsigned y, unsigned width, int color)
{
    // A negative value cast by the caller arrives as a huge positive one (-1 as 4294967295), so it
    // fails at the far edge, not at the zero test.
    if (!RectangleFits(x, y, width, 1))
        VWL_OutOfBounds("VL_Hlin: Destination rectangle out of bounds!");
    uint8_t *pixels = VL_LockSurface(curSurface);
    if (!pixels)
        return;
    memset(pixels + size_t(y) * curPitch + x, uint8_t(color), width);
    VL_UnlockSurface(curSurface);
}

void VL_Vlin(int x, int y, int height, int color)
{
    if (!RectangleFits(x, y, 1, height))
        VWL_OutOfBounds("VL_Vlin: Destination rectangle out of bounds!");
    uint8_t *pixels = VL_LockSurface(curSurface);
    if (!pixels)
        return;
    uint8_t *dest = pixels + size_t(y) * curPitch + x;
    for (int i = 0; i < height; i++, dest += curPitch)
        *dest = uint8_t(color);
    VL_UnlockSurface(curSurface);
}

void VL_BarScaledCoord(int scx, int scy, int scwidth, int scheight, int color)
{
    if (!RectangleFits(scx, scy, scwidth, scheight))
        VWL_OutOfBounds("VL_BarScaledCoord: Destination rectangle out of bounds!");
    uint8_t *pixels = VL_LockSurface(curSurface);
    if (!pixels)
        return;
    uint8_t *dest = pixels + size_t(scy) * curPitch + scx;
    for (int i = 0; i < scheight; i++, dest += curPitch)
        memset(dest, uint8_t(color), size_t(scwidth));
    VL_UnlockSurface(curSurface);
}

void VL_ClearScreen(int color)
{
    if (!curSurface)
        return;
    SDL_FillRect(curSurface, nullptr, uint32_t(uint8_t(color)));
}

void VL_Bar(int x, int y, int width, int height, int color)
{
    int s = int(scaleFactor);
    // At scaleFactor 2, the bar (10, 5, 3, 1) becomes (20, 10, 6, 2).
    VL_BarScaledCoord(x * s, y * s, width * s, height * s, color);
}

void VWB_Bar(int x, int y, int width, int height, int color)
{
    VL_Bar(x, y, width, height, color);
}

void VWB_Plot(int x, int y, int color)
{
    if (scaleFactor == 1)
        VL_Plot(x, y, color);
    else
        VL_Bar(x, y, 1, 1, color);
}

void VWB_Hlin(int x1, int x2, int y, int color)
{
    // Both ends count, so 10 to 12 is 3 pixels; x2 = x1 - 1 draws nothing, and a smaller x2 fails
    // the bounds check.
    if (scaleFactor == 1)
        VL_Hlin(unsigned(x1), unsigned(y), unsigned(x2 - x1 + 1), color);
    else
        VL_Bar(x1, y, x2 - x1 + 1, 1, color);
}

void VWB_Vlin(int y1, int y2, int x, int color)
{
    if (scaleFactor == 1)
        VL_Vlin(x, y1, y2 - y1 + 1, color);
    else
        VL_Bar(x, y1, 1, y2 - y1 + 1, color);
}

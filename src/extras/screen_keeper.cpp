// The picture, palette and print state a screen of the additions keeps while it is shown.
#include "extras/screen_keeper.h"

#include <cstring>

#include "frame/command_line.h"
#include "video/display.h"
#include "video/fonts.h"
#include "video/text_windows.h"

// Copies the screen buffer's raw bytes and the print globals into a keptscreen_t, and writes them
// back in two independent steps, picture and print state. KeepScreen must run first, as both steps
// read what it filled in. The palette is only taken: neither step writes curpal.
void KeepScreen(keptscreen_t &kept)
{
    kept.width = screenWidth;
    kept.height = screenHeight;
    kept.pitch = bufferPitch;
    // Zeroed at full size first, so a null lock leaves index 0 throughout, not an earlier picture.
    kept.picture.assign(static_cast<size_t>(bufferPitch) * screenHeight, 0);
    const uint8_t *pixels = VL_LockSurface(screenBuffer);
    if (pixels)
        std::memcpy(kept.picture.data(), pixels, kept.picture.size());
    VL_UnlockSurface(screenBuffer);
    std::memcpy(kept.palette, curpal, sizeof kept.palette);
    kept.font = fontnumber;
    kept.fore = fontcolor;
    kept.back = backcolor;
    kept.printx = PrintX;
    kept.printy = PrintY;
    kept.windowx = WindowX;
    kept.windowy = WindowY;
    kept.windoww = WindowW;
    kept.windowh = WindowH;
}

bool PutPictureBack(const keptscreen_t &kept)
{
    // The copy is one block with row padding included, so pitch must match too: 200 rows take
    // 64000 bytes at pitch 320, 76800 at 384.
    if (screenWidth != kept.width || screenHeight != kept.height || bufferPitch != kept.pitch)
        return false;
    uint8_t *pixels = VL_LockSurface(screenBuffer);
    if (pixels)
        std::memcpy(pixels, kept.picture.data(), kept.picture.size());
    VL_UnlockSurface(screenBuffer);
    return true;
}

void PutPrintStateBack(const keptscreen_t &kept)
{
    fontnumber = kept.font;
    fontcolor = kept.fore;
    backcolor = kept.back;
    PrintX = kept.printx;
    PrintY = kept.printy;
    WindowX = kept.windowx;
    WindowY = kept.windowy;
    WindowW = kept.windoww;
    WindowH = kept.windowh;
}

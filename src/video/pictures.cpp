// Planar pictures: munging, the scaled memory-to-screen copies and the picture-chunk drawers.
#include "video/pictures.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "data/graphics_file.h"
#include "frame/command_line.h"
#include "frame/quit.h"
#include "frame/startup.h"
#include "video/display.h"
#include "video/drawing.h"

void VL_MungePic(uint8_t *source, unsigned width, unsigned height)
{
    if (width % 4 != 0)
        Quit("VL_MungePic: Not divisable by 4!");
    size_t size = size_t(width) * height;
    if (size == 0)
        return;
    uint8_t *copy = static_cast<uint8_t *>(malloc(size));
    if (!copy)
        QUIT_OUT_OF_MEMORY();
    memcpy(copy, source, size);
    uint8_t *dest = source;
    const unsigned planeWidth = width / 4;
    for (unsigned plane = 0; plane < 4; plane++)
        for (unsigned y = 0; y < height; y++)
        {
            const uint8_t *row = copy + size_t(y) * width + plane;
            for (unsigned k = 0; k < planeWidth; k++)
                *dest++ = row[4 * k];
        }
    free(copy);
}

// Copies the width x height part at (srcx, srcy) of a planar picture of origwidth x origheight to
// screen pixel (destx, desty), each source pixel as a scaleFactor block. The caller has checked
// both rectangles. Each destination row block is built once and then copied down.
static void ScaledPlanarCopy(const uint8_t *source, int origwidth, int origheight, int srcx,
                             int srcy, int destx, int desty, int width, int height)
{
    if (width <= 0 || height <= 0)
        return;
    uint8_t *pixels = VL_LockSurface(curSurface);
    if (!pixels)
        return;
    const size_t planeRow = size_t(origwidth / 4);
    const size_t planeSize = planeRow * size_t(origheight);
    const unsigned s = scaleFactor;
    const size_t rowBytes = size_t(width) * s;
    for (int i = 0; i < height; i++)
    {
        uint8_t *destRow = pixels + (size_t(desty) + size_t(i) * s) * curPitch + size_t(destx);
        const uint8_t *srcRow = source + size_t(srcy + i) * planeRow;
        if (s == 1)
        {
            for (int j = 0; j < width; j++)
            {
                unsigned sx = unsigned(srcx + j);
                destRow[j] = srcRow[(sx & 3) * planeSize + (sx >> 2)];
            }
        }
        else
        {
            uint8_t *dest = destRow;
            for (int j = 0; j < width; j++, dest += s)
            {
                unsigned sx = unsigned(srcx + j);
                memset(dest, srcRow[(sx & 3) * planeSize + (sx >> 2)], s);
            }
            for (unsigned k = 1; k < s; k++)
                memcpy(destRow + size_t(k) * curPitch, destRow, rowBytes);
        }
    }
    VL_UnlockSurface(curSurface);
}

// Whether a width x height picture scaled by scaleFactor fits the screen at (destx, desty).
static bool ScaledFits(int64_t destx, int64_t desty, int64_t width, int64_t height)
{
    return destx >= 0 && desty >= 0 && width >= 0 && height >= 0 &&
           destx + width * scaleFactor <= int64_t(screenWidth) &&
           desty + height * scaleFactor <= int64_t(screenHeight);
}

void VL_MemToScreenScaledCoord(const uint8_t *source, int width, int height, int destx, int desty)
{
    if (!ScaledFits(destx, desty, width, height))
        VWL_OutOfBounds("VL_MemToScreenScaledCoord: Destination rectangle out of bounds!");
    ScaledPlanarCopy(source, width, height, 0, 0, destx, desty, width, height);
}

void VL_MemToScreenScaledCoord(const uint8_t *source, int origwidth, int origheight, int srcx,
                               int srcy, int destx, int desty, int width, int height)
{
    if (!ScaledFits(destx, desty, width, height))
        VWL_OutOfBounds("VL_MemToScreenScaledCoord: Destination rectangle out of bounds!");
    // GUARD: the part must lie inside the picture, or the planar reads would leave its block.
    if (srcx < 0 || srcy < 0 || int64_t(srcx) + width > origwidth ||
        int64_t(srcy) + height > origheight)
        VWL_OutOfBounds("VL_MemToScreenScaledCoord: Source rectangle out of bounds!");
    ScaledPlanarCopy(source, origwidth, origheight, srcx, srcy, destx, desty, width, height);
}

void VL_MemToScreen(const uint8_t *source, int width, int height, int x, int y)
{
    VL_MemToScreenScaledCoord(source, width, height, x * int(scaleFactor), y * int(scaleFactor));
}

int32_t VWL_ChunkSize(int chunk)
{
    if (chunk == STARTTILE8)
        return Tile8Bytes;
    if (chunk < 0 || chunk >= NUMCHUNKS || !grsegs[chunk])
        return -1;
    // Kept when the chunk was expanded: its 4-byte length prefix in the graphics file.
    return grsegsize[chunk];
}

const uint8_t *VWL_CheckedPicture(int chunk, int *width, int *height)
{
    char file[16];
    snprintf(file, sizeof(file), "vgagraph.%s", graphext);
    // GUARD: every picture drawn is checked against its table entry, so an absent chunk or a
    // picture-table entry that does not fit the expanded data cannot make a copy read past it.
    if (chunk < STARTPICS || chunk > LASTPIC)
        Quit("%s: graphics chunk %d is not a picture!", file, chunk);
    if (!pictable)
        Quit("%s: the picture table is not loaded!", file);
    if (!grsegs[chunk])
        Quit("%s: picture chunk %d is absent or not loaded!", file, chunk);
    int w = pictable[chunk - STARTPICS].width;
    int h = pictable[chunk - STARTPICS].height;
    if (w <= 0 || h <= 0)
        Quit("%s: picture chunk %d has the size %i x %i in the picture table!", file, chunk, w, h);
    int32_t size = VWL_ChunkSize(chunk);
    if (size >= 0 && int64_t(size) != int64_t(w) * h)
        Quit("%s: picture chunk %d holds %li bytes, but the picture table makes it %i x %i!", file,
             chunk, long(size), w, h);
    *width = w;
    *height = h;
    return grsegs[chunk];
}

// Draws the checked picture at screen pixel (scx, scy), cut at the screen's edges.
static void DrawPictureClipped(const uint8_t *picture, int width, int height, int64_t scx,
                               int64_t scy)
{
    // GUARD: picture sizes come from the data, so a picture that does not fit the screen at its
    // place is drawn cut at the edges instead of stopping the program.
    const int64_t s = scaleFactor;
    int64_t left = 0, top = 0, right = width, bottom = height; // visible source columns and rows
    if (scx < 0)
        left = (-scx + s - 1) / s;
    if (scy < 0)
        top = (-scy + s - 1) / s;
    int64_t maxColumns = (int64_t(screenWidth) - scx) / s, maxRows = (int64_t(screenHeight) - scy) / s;
    if (scx >= int64_t(screenWidth))
        maxColumns = 0;
    if (scy >= int64_t(screenHeight))
        maxRows = 0;
    if (right > maxColumns)
        right = maxColumns;
    if (bottom > maxRows)
        bottom = maxRows;
    if (right <= left || bottom <= top)
        return;
    ScaledPlanarCopy(picture, width, height, int(left), int(top), int(scx + left * s),
                     int(scy + top * s), int(right - left), int(bottom - top));
}

void VWB_DrawPic(int x, int y, int chunk)
{
    int width, height;
    const uint8_t *picture = VWL_CheckedPicture(chunk, &width, &height);
    x &= ~7;
    DrawPictureClipped(picture, width, height, int64_t(x) * scaleFactor, int64_t(y) * scaleFactor);
}

void VWB_DrawPicScaledCoord(int scx, int scy, int chunk)
{
    int width, height;
    const uint8_t *picture = VWL_CheckedPicture(chunk, &width, &height);
    DrawPictureClipped(picture, width, height, scx, scy);
}

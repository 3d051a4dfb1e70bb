// The latch surfaces and the copies from them to the screen.
#include "video/latches.h"

#include <cstring>

#include "frame/builtin_art.h"
#include "frame/command_line.h"
#include "frame/quit.h"
#include "frame/startup.h"
#include "video/display.h"
#include "video/drawing.h"
#include "video/pictures.h"

SDL_Surface *latchpics[NUMLATCHPICS];

// An 8-bit surface of the given size carrying gamepal; null when SDL cannot make one.
static SDL_Surface *CreateLatchSurface(int width, int height)
{
    SDL_Surface *surface = SDL_CreateRGBSurface(SDL_HWSURFACE, width, height, 8, 0, 0, 0, 0);
    if (surface)
        SDL_SetColors(surface, const_cast<SDL_Color *>(gamepal), 0, 256);
    return surface;
}

void LoadLatchMem()
{
    // Start-up runs this once; a second call (tests) replaces the surfaces instead of leaking them.
    for (SDL_Surface *&latch : latchpics)
    {
        if (latch)
            SDL_FreeSurface(latch);
        latch = nullptr;
    }

    SDL_Surface *tiles = CreateLatchSurface(64, 72);
    if (!tiles)
        Quit("Unable to create surface for tiles!");
    latchpics[0] = tiles;
    CA_CacheGrChunk(STARTTILE8);
    // GUARD: an absent tile chunk stops with a message instead of a copy from a null block.
    if (!grsegs[STARTTILE8])
        Quit("vgagraph.%s: the tile chunk %d is absent!", graphext, STARTTILE8);
    const uint8_t *tile = grsegs[STARTTILE8];
    for (int i = 0; i < NUMTILE8; i++, tile += 64)
        VL_MemToLatch(tile, 8, 8, tiles, 8 * (i % 8), 8 * (i / 8));
    CA_UnCacheGrChunk(STARTTILE8);

    for (int chunk = LATCHPICS_LUMP_START; chunk <= LATCHPICS_LUMP_END; chunk++)
    {
        CA_CacheGrChunk(chunk);
        int width, height;
        const uint8_t *picture = VWL_CheckedPicture(chunk, &width, &height);
        SDL_Surface *surface = CreateLatchSurface(width, height);
        if (!surface)
            Quit("Unable to create surface for picture!");
        latchpics[2 + chunk - LATCHPICS_LUMP_START] = surface;
        VL_MemToLatch(picture, width, height, surface, 0, 0);
        CA_UnCacheGrChunk(chunk);
    }
}

void VL_MemToLatch(const uint8_t *source, int width, int height, SDL_Surface *dest, int x, int y)
{
    // GUARD: the rectangle is checked against the latch surface it is written into (not the
    // screen), since a latch is usually much smaller than the screen.
    if (!dest || x < 0 || y < 0 || width < 0 || height < 0 || int64_t(x) + width > dest->w ||
        int64_t(y) + height > dest->h)
        VWL_OutOfBounds("VL_MemToLatch: Destination rectangle out of bounds!");
    uint8_t *pixels = VL_LockSurface(dest);
    if (!pixels)
        return;
    const unsigned pitch = dest->pitch;
    for (int row = 0; row < height; row++)
    {
        uint8_t *destRow = pixels + size_t(y + row) * pitch + size_t(x);
        for (int column = 0; column < width; column++)
            destRow[column] = source[PlanarOffset(unsigned(width), unsigned(height), unsigned(column),
                                                  unsigned(row))];
    }
    VL_UnlockSurface(dest);
}

void VL_LatchToScreenScaledCoord(SDL_Surface *source, int xsrc, int ysrc, int width, int height,
                                 int scxdest, int scydest)
{
    // GUARD: a latch that was never built (null) draws nothing.
    if (!source)
        return;
    const int64_t s = scaleFactor;
    if (scxdest < 0 || scydest < 0 || width < 0 || height < 0 ||
        scxdest + width * s > int64_t(screenWidth) || scydest + height * s > int64_t(screenHeight))
        VWL_OutOfBounds("VL_LatchToScreenScaledCoord: Destination rectangle out of bounds!");
    // GUARD: the part must lie inside the latch surface.
    if (xsrc < 0 || ysrc < 0 || int64_t(xsrc) + width > source->w ||
        int64_t(ysrc) + height > source->h)
        VWL_OutOfBounds("VL_LatchToScreenScaledCoord: Source rectangle out of bounds!");
    if (width == 0 || height == 0)
        return;
    uint8_t *srcPixels = VL_LockSurface(source);
    if (!srcPixels)
        return;
    uint8_t *destPixels = VL_LockSurface(curSurface);
    if (!destPixels)
    {
        VL_UnlockSurface(source);
        return;
    }
    const unsigned srcPitch = source->pitch;
    const size_t rowBytes = size_t(width) * size_t(s);
    for (int i = 0; i < height; i++)
    {
        const uint8_t *srcRow = srcPixels + size_t(ysrc + i) * srcPitch + size_t(xsrc);
        uint8_t *destRow = destPixels + (size_t(scydest) + size_t(i) * size_t(s)) * curPitch +
                           size_t(scxdest);
        if (s == 1)
            memcpy(destRow, srcRow, size_t(width));
        else
        {
            uint8_t *dest = destRow;
            for (int j = 0; j < width; j++, dest += s)
                memset(dest, srcRow[j], size_t(s));
            for (int64_t k = 1; k < s; k++)
                memcpy(destRow + size_t(k) * curPitch, destRow, rowBytes);
        }
    }
    VL_UnlockSurface(curSurface);
    VL_UnlockSurface(source);
}

void VL_LatchToScreenScaledCoord(SDL_Surface *source, int scx, int scy)
{
    if (!source)
        return;
    VL_LatchToScreenScaledCoord(source, 0, 0, source->w, source->h, scx, scy);
}

void VL_LatchToScreen(SDL_Surface *source, int x, int y)
{
    VL_LatchToScreenScaledCoord(source, x * int(scaleFactor), y * int(scaleFactor));
}

void VL_LatchToScreen(SDL_Surface *source, int xsrc, int ysrc, int width, int height, int x, int y)
{
    VL_LatchToScreenScaledCoord(source, xsrc, ysrc, width, height, x * int(scaleFactor),
                                y * int(scaleFactor));
}

void VWB_DrawTile8(int x, int y, int tile)
{
    VL_LatchToScreen(latchpics[0], (tile % 8) * 8, (tile / 8) * 8, 8, 8, x, y);
}

// The latch of picture chunk `chunk`; Quit for a chunk that has none.
static SDL_Surface *LatchOfChunk(int chunk)
{
    if (chunk < LATCHPICS_LUMP_START || chunk > LATCHPICS_LUMP_END)
        Quit("LatchDrawPic: graphics chunk %d of vgagraph.%s has no latch!", chunk, graphext);
    return latchpics[2 + chunk - LATCHPICS_LUMP_START];
}

void LatchDrawPic(unsigned x, unsigned y, int chunk)
{
    VL_LatchToScreen(LatchOfChunk(chunk), int(x * 8), int(y));
}

void LatchDrawPicScaledCoord(unsigned scx, unsigned scy, int chunk)
{
    VL_LatchToScreenScaledCoord(LatchOfChunk(chunk), int(scx * 8), int(scy));
}

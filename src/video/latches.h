// Latches: pictures converted once at start-up into their own 8-bit surfaces so that they can be
// copied quickly: the tile surface (the 72 8 x 8 window-frame tiles) and the 44 status-bar
// pictures.
#ifndef TARNVALE_VIDEO_LATCHES_H
#define TARNVALE_VIDEO_LATCHES_H

#include <SDL/SDL.h>
#include <cstdint>

#include "data/graphics_file.h" // LATCHPICS_LUMP_START/END (91..134), STARTTILE8 (135), NUMTILE8

// Number of entries of latchpics. Picture chunk c (91..134) is entry c - LATCHPICS_LUMP_START + 2.
constexpr int NUMLATCHPICS = 100;

// Entry 0: the tile surface (64 x 72); entry 1: null; entries 2..45: the pictures of chunks 91..134.
extern SDL_Surface *latchpics[NUMLATCHPICS];

// Builds the latches from graphics chunks 135 and 91..134 (each cached, copied and released).
void LoadLatchMem();

// A planar picture into `dest` at (x, y), unscaled. The rectangle is checked against the size of
// `dest` (Quit with "VL_MemToLatch: Destination rectangle out of bounds!").
void VL_MemToLatch(const uint8_t *source, int width, int height, SDL_Surface *dest, int x, int y);
// The width x height rectangle at (xsrc, ysrc) of a latch surface, each pixel as a scaleFactor
// block, at screen pixel (scxdest, scydest).
void VL_LatchToScreenScaledCoord(SDL_Surface *source, int xsrc, int ysrc, int width, int height,
                                 int scxdest, int scydest);
// The whole latch surface at screen pixel (scx, scy).
void VL_LatchToScreenScaledCoord(SDL_Surface *source, int scx, int scy);
// The whole latch surface at layout position (x, y).
void VL_LatchToScreen(SDL_Surface *source, int x, int y);
// Part of a latch surface at layout position (x, y).
void VL_LatchToScreen(SDL_Surface *source, int xsrc, int ysrc, int width, int height, int x, int y);

// Tile `tile` (0..71) of the tile surface at layout position (x, y).
void VWB_DrawTile8(int x, int y, int tile);
// The latch of picture chunk `chunk` (91..134) at layout position (x * 8, y).
void LatchDrawPic(unsigned x, unsigned y, int chunk);
// The same latch at screen pixel (scx * 8, scy).
void LatchDrawPicScaledCoord(unsigned scx, unsigned scy, int chunk);

#endif

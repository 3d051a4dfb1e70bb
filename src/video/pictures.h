// Planar pictures: the four-plane layout of the graphics file's pictures, the conversion of a
// linear picture into it, and the scaled copies of a picture (whole or in part) into the screen
// buffer.
//
// Planar layout: a picture w pixels wide (w a multiple of 4) and h high is four blocks of
// (w / 4) x h bytes; block p holds the columns x with x mod 4 = p, row by row, so pixel (x, y) is
// the byte at (w / 4) * (y + h * (x mod 4)) + x / 4.
#ifndef TARNVALE_VIDEO_PICTURES_H
#define TARNVALE_VIDEO_PICTURES_H

#include <cstddef>
#include <cstdint>

// Byte offset of pixel (x, y) in a planar picture of the given width and height.
inline size_t PlanarOffset(unsigned width, unsigned height, unsigned x, unsigned y)
{
    return size_t(width / 4) * (y + size_t(height) * (x % 4)) + x / 4;
}

// Rearranges a linear picture (row-major, one byte per pixel) into the planar layout in place.
// Quit when the width is not a multiple of 4.
void VL_MungePic(uint8_t *source, unsigned width, unsigned height);

// The whole planar picture, each pixel as a scaleFactor block, at screen pixel (destx, desty).
// Quit with "VL_MemToScreenScaledCoord: Destination rectangle out of bounds!" when it does not fit.
void VL_MemToScreenScaledCoord(const uint8_t *source, int width, int height, int destx, int desty);
// The width x height part at (srcx, srcy) of a planar picture of origwidth x origheight, read with
// the picture's own size, each pixel as a scaleFactor block, at screen pixel (destx, desty).
void VL_MemToScreenScaledCoord(const uint8_t *source, int origwidth, int origheight, int srcx,
                               int srcy, int destx, int desty, int width, int height);
// The whole planar picture at layout position (x, y).
void VL_MemToScreen(const uint8_t *source, int width, int height, int x, int y);

// Picture chunk `chunk` (3..134, already cached) at layout position (x rounded down to a multiple
// of 8, y), with the size of its picture-table entry. An absent chunk, a chunk outside the picture
// range or one whose expanded size does not match its table entry stops the program through Quit
// with a message naming the graphics file.
void VWB_DrawPic(int x, int y, int chunk);
// The same picture at screen pixel (scx, scy), no rounding.
void VWB_DrawPicScaledCoord(int scx, int scy, int chunk);

// The expanded size in bytes of cached graphics chunk `chunk` (the tiles: their fixed size), as the
// graphics file gives it; -1 when it cannot be told.
int32_t VWL_ChunkSize(int chunk);

// The cached picture chunk `chunk` after checking it against its picture-table entry, with its
// size in *width and *height. Quit (naming the graphics file) when the chunk is no picture chunk,
// is not cached or absent, or its table entry is not positive or does not match its expanded size.
const uint8_t *VWL_CheckedPicture(int chunk, int *width, int *height);

#endif

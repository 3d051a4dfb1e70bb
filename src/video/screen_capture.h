// Test and debugging views of the picture: a hash of the 8-bit screen buffer with the palette in
// force, and a BMP dump of the same.
#ifndef TARNVALE_VIDEO_SCREEN_CAPTURE_H
#define TARNVALE_VIDEO_SCREEN_CAPTURE_H

#include <SDL/SDL.h>
#include <cstdint>
#include <string>

// 64-bit FNV-1a hash of the visible pixels of `surface` (width x height bytes row by row, without
// pitch padding), then of the 256 colours of `palette` (red, green, blue of each).
uint64_t HashScreenPixels(SDL_Surface *surface, const SDL_Color *palette);

// HashScreenPixels(screenBuffer, curpal) as 16 lower-case hex digits; "none" without a screen buffer.
std::string ScreenHash();

// Writes screenBuffer with the palette in force as an 8-bit BMP file, as CA_WriteFile writes (a
// stale temporary file removed, a new one flushed and renamed). Returns false when there is no
// screen buffer or writing failed.
bool SaveScreenBMP(const char *path);

#endif

// The present step: the one place where the 8-bit frame (the screen buffer) becomes the display's
// pixels. It converts the frame to the display's colours (the render threads' bands of rows on one
// thread or several, or SDL's blit where they do not apply, to the same pixels), puts it at its place on the display (centred on a desktop-sized screen),
// draws the overlays over a copy of the frame (the volume note; the automap in play), and shows single
// pixels of a frame for the fizzle fade, so that whatever later maps a frame pixel to display pixels
// (a scaled present) is done here once. The 8-bit frame is never written: screenshots and screen
// hashes see the game's own picture.
//
// With every setting at its default and no overlay due this is SDL's blit's pixels of the frame at the
// display's top-left corner and a flip, as the game has always done.
#ifndef TARNVALE_EXTRAS_PRESENT_H
#define TARNVALE_EXTRAS_PRESENT_H

#include <SDL/SDL.h>

#include <cstddef>
#include <cstdint>

// What the faithful display code hands over: the frame, and either all of it or a list of its pixels.
struct presentrequest_t
{
    SDL_Surface *frame;         // the 8-bit frame, screenWidth x screenHeight, with its palette
    SDL_Surface *display;       // the display surface it goes to
    const uint32_t *pixels;     // null: the whole frame, with the overlays; otherwise `count` pixels of
                                // the frame, each (x << 16) | y, shown without the overlays
    size_t count;
    const SDL_Color *palette;   // the pixels' colours (the palette in force) for a list of pixels
};

// Puts the request on the display and flips it. A list of pixels that lies outside the frame is
// skipped pixel by pixel.
void ExtrasPresent(const presentrequest_t &request);

// The clock (GetTimeCount, tics) when the display was last given a picture or a batch of pixels.
uint32_t PresentLastTime();

// Where frame pixel (0, 0) lands on the display, in display pixels (0, 0 unless the display is larger
// than the frame, its rows counted as the aspect setting shows them).
void PresentOrigin(const SDL_Surface *frame, const SDL_Surface *display, int *x, int *y);

// The size on the display of the game's picture: the wide frame's width (the game's own without
// widescreen) and its height as the aspect setting shows it. A window is opened at this size.
void PresentPictureSize(int *width, int *height);

#endif

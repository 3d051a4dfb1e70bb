// The two pictures built into the program: the game palette and the sign-on picture.
#ifndef TARNVALE_FRAME_BUILTIN_ART_H
#define TARNVALE_FRAME_BUILTIN_ART_H

#include <SDL/SDL.h>
#include <cstddef>
#include <cstdint>

// The game palette file as built in: 256 red, green, blue triples (768 bytes, components 0 to 255).
extern const uint8_t gamepal_rgb[];
extern const size_t gamepal_rgb_size;

// The game palette: 256 colours, components 0 to 255, the fourth byte unused (from data/gamepal.rgb).
extern const SDL_Color gamepal[256];

// Width and height of the sign-on picture in pixels.
constexpr int signonWidth = 320;
constexpr int signonHeight = 200;

// The sign-on picture: 320 x 200 palette indices, row-major (linear, not planar). Its bottom strip
// (rows 189 to 199) is the colour of pixel (0, 0), where the device bars and the "press a key"
// line go.
extern const uint8_t *const signon;

#endif

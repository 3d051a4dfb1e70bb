// What a screen of the additions drawn over the game's picture (the settings screen, the display
// question) takes as it opens and puts back as it closes: the screen buffer's bytes, the palette in
// force, the print state and the text window. The game's own screens underneath then go on as if
// nothing had been drawn.
#ifndef TARNVALE_EXTRAS_SCREEN_KEEPER_H
#define TARNVALE_EXTRAS_SCREEN_KEEPER_H

#include <SDL/SDL.h>

#include <cstdint>
#include <vector>

struct keptscreen_t
{
    std::vector<uint8_t> picture;      // the screen buffer, bufferPitch bytes a row
    unsigned width, height, pitch;     // the buffer's size and pitch when taken
    SDL_Color palette[256];            // the palette in force (curpal)
    int font;                          // fontnumber
    uint8_t fore, back;                // fontcolor, backcolor
    uint16_t printx, printy;           // PrintX, PrintY
    uint16_t windowx, windowy, windoww, windowh;  // the text window
};

// Takes the screen buffer, the palette and the print state now.
void KeepScreen(keptscreen_t &kept);

// Puts the kept picture back into the screen buffer; false (nothing written) when the buffer's size
// or pitch has changed since, as after a new display mode.
bool PutPictureBack(const keptscreen_t &kept);

// Puts the kept print state and text window back.
void PutPrintStateBack(const keptscreen_t &kept);

#endif

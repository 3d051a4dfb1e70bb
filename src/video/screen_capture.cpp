// Hash and BMP dump of the screen buffer with the palette in force.
#include "video/screen_capture.h"

#include <cstdint>
#include <cstdio>
#include <vector>

#include "data/cache.h"
#include "video/display.h"

static const uint64_t fnvOffset = 0xcbf29ce484222325ull;
static const uint64_t fnvPrime = 0x100000001b3ull;

static uint64_t HashByte(uint64_t hash, uint8_t byte)
{
    return (hash ^ byte) * fnvPrime;
}

uint64_t HashScreenPixels(SDL_Surface *surface, const SDL_Color *palette)
{
    uint64_t hash = fnvOffset;
    if (surface)
    {
        uint8_t *pixels = VL_LockSurface(surface);
        if (pixels)
        {
            for (int y = 0; y < surface->h; y++)
            {
                const uint8_t *row = pixels + (size_t)y * surface->pitch;
                for (int x = 0; x < surface->w; x++)
                    hash = HashByte(hash, row[x]);
            }
            VL_UnlockSurface(surface);
        }
    }
    for (int i = 0; i < 256; i++)
    {
        hash = HashByte(hash, palette[i].r);
        hash = HashByte(hash, palette[i].g);
        hash = HashByte(hash, palette[i].b);
    }
    return hash;
}

std::string ScreenHash()
{
    if (!screenBuffer)
        return "none";
    char text[17];
    snprintf(text, sizeof text, "%016llx", (unsigned long long)HashScreenPixels(screenBuffer, curpal));
    return text;
}

bool SaveScreenBMP(const char *path)
{
    if (!screenBuffer || !path)
        return false;
    // The buffer's own colours may lag the palette in force (fades at 8 bits set only the
    // display's physical palette), so the file gets curpal on a copy.
    SDL_Surface *copy = SDL_ConvertSurface(screenBuffer, screenBuffer->format, SDL_SWSURFACE);
    if (!copy)
        return false;
    SDL_SetColors(copy, curpal, 0, 256);
    // The picture is made in memory (room for the headers, a 256-colour palette and rows of up to
    // four bytes a pixel) and written as the program writes every file (CA_WriteFile: a
    // temporary name, flushed, renamed).
    const size_t room = 14 + 40 + 256 * 4 + size_t(copy->w) * 4 * size_t(copy->h);
    std::vector<uint8_t> bytes(room);
    SDL_RWops *out = room <= size_t(INT32_MAX) ? SDL_RWFromMem(bytes.data(), int(room)) : nullptr;
    const bool made = out && SDL_SaveBMP_RW(copy, out, 0) == 0;
    const int length = made ? SDL_RWtell(out) : 0;
    if (out)
        SDL_RWclose(out);
    SDL_FreeSurface(copy);
    return made && length > 0 && CA_WriteFile(path, bytes.data(), length);
}

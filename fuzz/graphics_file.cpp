// Fuzz target: the Huffman dictionary, the chunk offsets, the picture table, every chunk through the
// cache (fonts and pictures with their size checks) and, for a quarter of the inputs, both full
// screens drawn onto a surface.
#include "fuzz_support.h"

#include "video/display.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzdata::Initialise();
    static const fuzzdata::Files baseline = fuzzdata::GraphicsBaseline();
    static SDL_Surface *surface = SDL_CreateRGBSurface(SDL_SWSURFACE, 320, 200, 8, 0, 0, 0, 0);
    fuzzdata::WriteAll(fuzzdata::FromInput(data, size, baseline));
    curSurface = surface;
    scaleFactor = 1;
    // Bits 1 and 2 of the first byte both set: the two full screens are expanded (as chunks and as
    // screens) and drawn too; they are most of the bytes, so inputs without them run several times
    // faster.
    const bool screens = size > 0 && (data[0] & 6) == 6;
    fuzzdata::Survive([screens] {
        CAL_SetupGrFile();
        for (int chunk = 0; chunk < NUMCHUNKS; chunk++)
            if (screens || (chunk != TitleScreenChunk && chunk != CreditsScreenChunk))
                CA_CacheGrChunk(chunk);
        for (int i = 0; i < NUMPICS; i++)
            if (grsegs[STARTPICS + i])
                fuzzdata::Touch(grsegs[STARTPICS + i], (size_t)pictable[i].width * pictable[i].height);
        if (screens)
        {
            CA_CacheScreen(TitleScreenChunk);
            CA_CacheScreen(CreditsScreenChunk);
        }
    });
    CAL_ShutdownGrFile();
    curSurface = nullptr;
    return 0;
}

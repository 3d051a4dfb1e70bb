// Fuzz target: the Huffman dictionary, the chunk offsets, the picture table, every chunk through the
// cache (fonts and pictures with their size checks) and both full screens drawn onto a surface.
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
    fuzzdata::Survive([] {
        CAL_SetupGrFile();
        for (int chunk = 0; chunk < NUMCHUNKS; chunk++)
            CA_CacheGrChunk(chunk);
        for (int i = 0; i < NUMPICS; i++)
            if (grsegs[STARTPICS + i])
                fuzzdata::Touch(grsegs[STARTPICS + i], (size_t)pictable[i].width * pictable[i].height);
        CA_CacheScreen(TitleScreenChunk);
        CA_CacheScreen(CreditsScreenChunk);
    });
    CAL_ShutdownGrFile();
    curSurface = nullptr;
    return 0;
}

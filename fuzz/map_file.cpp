// Fuzz target: the map header, the header records and both expansions of every level's planes.
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzdata::Initialise();
    static const fuzzdata::Files baseline = fuzzdata::MapBaseline();
    fuzzdata::WriteAll(fuzzdata::FromInput(data, size, baseline));
    fuzzdata::Survive([] {
        CAL_SetupMapFile();
        for (int map = 0; map < NUMMAPS; map++)
            if (mapheaderseg[map])
                CA_CacheMap(map);
    });
    CAL_ShutdownMapFile();
    return 0;
}

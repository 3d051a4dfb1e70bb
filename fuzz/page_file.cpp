// Fuzz target: the page file reader and the digitized-sound list of its sound-info page.
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzdata::Initialise();
    static const fuzzdata::Files baseline = fuzzdata::PageFileBaseline();
    fuzzdata::WriteAll(fuzzdata::FromInput(data, size, baseline));
    fuzzdata::Survive([] {
        PM_Startup();
        uint32_t sum = 0;
        for (int page = 0; page < ChunksInFile; page++)
            sum += fuzzdata::Touch(PM_GetPage(page), PM_GetPageSize(page));
        // The reported end may equal the end of the page data but not pass it.
        if (PM_GetEnd() > PMPageData + PMPageDataSize)
            abort();
        static PMDigitizedSound list[1024];
        int count = PM_ReadDigitizedSounds(list, 1024);
        // The last page holds the sound list, so sounds must start before it: with 8 pages and
        // sound start 5, firstpage 1 passes and 2 aborts.
        for (int i = 0; i < count && i < 1024; i++)
            if (list[i].firstpage + PMSoundStart >= ChunksInFile - 1)
                abort();
        (void)sum;
    });
    // Being outside Survive, this also runs after a Quit.
    PM_Shutdown();
    return 0;
}

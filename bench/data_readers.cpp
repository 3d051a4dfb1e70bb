// Reading cost of the data files at start-up, for the full bk6 set of the builder: PM_Startup and
// CA_Startup, then the chunks start-up caches (font 0, the status bar, the latch pictures and the
// tiles) and the AdLib effect set. The roofline beside it reads the same files whole with plain
// reads and no decoding: the floor any reader of these files sits on. The size of each file is
// printed as a counter.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "data/cache.h"
#include "data/page_file.h"
#include "frame/clock.h"
#include "frame/quit.h"
#include "frame/startup.h"
#include "mkdata/fixtures.h"
#include "sound/sound_manager.h"

namespace {

const char *const dataFiles[] = {"vswap.bk6", "maphead.bk6", "gamemaps.bk6", "vgadict.bk6",
                                 "vgahead.bk6", "vgagraph.bk6", "audiohed.bk6", "audiot.bk6"};

mkdata::TempDir *dataDirectory = nullptr;

void PrepareDataSet()
{
    if (dataDirectory)
        return;
    dataDirectory = new mkdata::TempDir();
    mkdata::WriteDataSet(dataDirectory->path());
    new mkdata::ScopedChdir(dataDirectory->path()); // stays for the whole run
    snprintf(extension, sizeof extension, "bk6");
    snprintf(graphext, sizeof graphext, "bk6");
    snprintf(audioext, sizeof audioext, "bk6");
    numEpisodesMissing = 0;
    SetQuitHandler(QuitThrowingHandler);
    SetVirtualClock(true);
}

// What start-up reads from the data files.
void ReadLikeStartup()
{
    PM_Startup();
    CA_Startup();
    CA_CacheGrChunk(STARTFONT);
    CA_CacheGrChunk(StatusBarPic);
    for (int chunk = LATCHPICS_LUMP_START; chunk <= LATCHPICS_LUMP_END; chunk++)
    {
        CA_CacheGrChunk(chunk);
        CA_UnCacheGrChunk(chunk);
    }
    CA_CacheGrChunk(STARTTILE8);
    CA_UnCacheGrChunk(STARTTILE8);
    SoundMode = sfx_AdLib;
    CA_LoadAllSounds();
}

void BM_StartupReadsDataSet(benchmark::State &state)
{
    PrepareDataSet();
    try
    {
        for (auto _ : state)
        {
            ReadLikeStartup();
            benchmark::DoNotOptimize(PMPageData);
            CA_Shutdown();
            PM_Shutdown();
        }
    }
    catch (const QuitCalled &quit)
    {
        state.SkipWithError(quit.message.c_str());
        return;
    }
    state.SetLabel("goal < 100 ms");
}
BENCHMARK(BM_StartupReadsDataSet)->Unit(benchmark::kMillisecond);

// Roofline: every data file read whole into memory, nothing decoded.
void BM_RooflineReadFilesWhole(benchmark::State &state)
{
    PrepareDataSet();
    std::vector<unsigned char> buffer;
    for (auto _ : state)
    {
        for (const char *name : dataFiles)
        {
            FILE *in = fopen(name, "rb");
            if (!in)
            {
                state.SkipWithError(name);
                return;
            }
            fseek(in, 0, SEEK_END);
            buffer.resize((size_t)ftell(in));
            fseek(in, 0, SEEK_SET);
            size_t got = fread(buffer.data(), 1, buffer.size(), in);
            benchmark::DoNotOptimize(got);
            fclose(in);
        }
    }
    for (const char *name : dataFiles)
    {
        struct stat info;
        if (stat(name, &info) == 0)
            state.counters[name] = (double)info.st_size;
    }
}
BENCHMARK(BM_RooflineReadFilesWhole)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

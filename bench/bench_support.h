// What the benchmarks share: the renderer's roofline loop and the clock arithmetic. A header, not a
// .cpp: every bench/*.cpp is built into a program of its own.
#pragma once

#include <benchmark/benchmark.h>

#include <SDL/SDL.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "data/cache.h"
#include "data/page_file.h"
#include "frame/startup.h"
#include "mkdata/fixtures.h"
#include "world/view_geometry.h"

namespace benchsupport {

// The roofline of the 3D view: column by column like the wall posts (bottom to top), one texel fetched
// and one pixel stored per view pixel. `view` is the view's top-left pixel, `pitch` in bytes.
__attribute__((noinline)) inline void Roofline(uint8_t *view, int pitch, const uint8_t *texture)
{
    for (int x = 0; x < viewwidth; x++) {
        const uint8_t *src = texture + ((x & 63) << 6);
        uint8_t *dest = view + static_cast<ptrdiff_t>(viewheight - 1) * pitch + x;
        for (int y = viewheight - 1; y >= 0; y--) {
            *dest = src[y & 63];
            dest -= pitch;
        }
    }
    benchmark::ClobberMemory();
}

// Microseconds from a to b.
inline double Microseconds(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b)
{
    return std::chrono::duration<double, std::micro>(b - a).count();
}

// A renderer benchmark program's main: the dummy display, a data set that `write` puts into a
// temporary directory (current for the run), its page and graphics files started, the benchmarks.
inline int RunOnDataSet(int argc, char **argv, void (*write)(const std::string &directory))
{
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    if (SDL_Init(SDL_INIT_VIDEO) != 0)
        return 1;
    mkdata::TempDir dir;
    write(dir.path());
    mkdata::ScopedChdir here(dir.path());
    std::strcpy(extension, "bk6");
    std::strcpy(graphext, "bk6");
    std::strcpy(audioext, "bk6");
    PM_Startup();
    CA_Startup();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    CA_Shutdown();
    PM_Shutdown();
    SDL_Quit();
    return 0;
}

}  // namespace benchsupport

// The present step (ExtrasPresent) at 1920 x 1200 and 3840 x 2400 into a 32-bit display of the same
// size: the plain present (the game as made: SDL's blit), the same with an overlay due (the frame
// copied for the overlay to be drawn on; the note itself is not drawn, there is no font here), and the
// render threads' conversion; then the aspect stretch (a 1920 x 1440 display) and the wide frame of a
// 16:9 display (2133 x 1200, the game at its 1920 x 1200 middle). The dummy display's flip copies
// nothing.
//
// Each case prints, measured in the same run:
//   present_us    microseconds per present
//   roofline_us   one 8-bit pixel read, looked up and one 32-bit pixel stored per frame pixel (best of
//                 the runs), the least any conversion does
//   ratio         present_us / roofline_us
// Run with --benchmark_repetitions=5 and read the medians: the machine may be shared.
#include <benchmark/benchmark.h>

#include <SDL/SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>

#include "extras/lifecycle.h"
#include "extras/present.h"
#include "extras/settings.h"
#include "extras/volumes.h"
#include "extras/widescreen.h"
#include "frame/command_line.h"
#include "video/display.h"

namespace {

__attribute__((noinline)) void Roofline(const SDL_Surface *frame, SDL_Surface *display, const Uint32 *table)
{
    const uint8_t *source = static_cast<const uint8_t *>(frame->pixels);
    uint8_t *dest = static_cast<uint8_t *>(display->pixels);
    for (int y = 0; y < frame->h; y++) {
        const uint8_t *s = source + static_cast<ptrdiff_t>(y) * frame->pitch;
        Uint32 *d = reinterpret_cast<Uint32 *>(dest + static_cast<ptrdiff_t>(y) * display->pitch);
        for (int x = 0; x < frame->w; x++)
            d[x] = table[s[x]];
    }
    benchmark::ClobberMemory();
}

template <typename F>
double BestMicroseconds(F f, int runs)
{
    double best = 1e300;
    for (int i = 0; i < runs; i++) {
        const auto t0 = std::chrono::steady_clock::now();
        f();
        const auto t1 = std::chrono::steady_clock::now();
        best = std::min(best, std::chrono::duration<double, std::micro>(t1 - t0).count());
    }
    return best;
}

// range(0): width; range(1): 0 plain, 1 an overlay due, 2 four render threads.
void BM_Present(benchmark::State &state)
{
    const int width = static_cast<int>(state.range(0)), height = width * 200 / 320;
    const int kind = static_cast<int>(state.range(1));
    SettingsReset();
    VolumesReset();
    ExtrasSettingsChosen();
    if (kind == 3)
        settings::aspect.Change(as_4_3);
    if (kind == 4)
        settings::widescreen.Change(true);
    screenBits = 32;
    // The wide frame: 16:9 at the same height, the game at its 8:5 middle.
    screenWidth = static_cast<unsigned>(kind == 4 ? height * 16 / 9 : width);
    screenHeight = static_cast<unsigned>(height);
    VL_SetVGAPlaneMode();
    uint8_t *pixels = VL_LockSurface(screenBuffer);
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++)
            pixels[static_cast<size_t>(y) * bufferPitch + static_cast<size_t>(x)] = static_cast<uint8_t>(x * 7 + y * 13);
    VL_UnlockSurface(screenBuffer);
    if (kind == 2)
        settings::render_threads.Change(4);
    state.SetLabel(std::to_string(width) + "x" + std::to_string(height) +
                   (kind == 0   ? " plain"
                    : kind == 1 ? " overlay due"
                    : kind == 2 ? " 4 threads"
                    : kind == 3 ? " aspect 4:3 (rows stretched 6/5)"
                                : " widescreen 16:9 (the wide frame made and shown)"));

    Uint32 table[256];
    for (int i = 0; i < 256; i++) {
        const SDL_Color &c = screenBuffer->format->palette->colors[i];
        table[i] = SDL_MapRGB(screen->format, c.r, c.g, c.b);
    }
    SDL_LockSurface(screen);
    const double roof = BestMicroseconds([&] { Roofline(screenBuffer, screen, table); }, 10);
    SDL_UnlockSurface(screen);

    settings::volume_keys.Change(true);
    const auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) {
        if (kind == 1)
            VolumeKeyDown(MusicVolumeDownKey);  // the note is up: the next present copies the frame
        if (kind == 4)
            WidescreenViewDrawn();  // as after each view: the wide frame is made
        ExtrasPresent({screenBuffer, screen, nullptr, 0, curpal});
        benchmark::ClobberMemory();
    }
    const auto t1 = std::chrono::steady_clock::now();
    // VolumeKeyDown presents too: half of the overlay case's presents are its own.
    const double presents = static_cast<double>(state.iterations()) * (kind == 1 ? 2 : 1);
    const double each = std::chrono::duration<double, std::micro>(t1 - t0).count() / presents;
    state.counters["present_us"] = each;
    state.counters["roofline_us"] = roof;
    state.counters["ratio"] = each / roof;
    SettingsReset();
    VolumesReset();
}
BENCHMARK(BM_Present)->ArgsProduct({{1920, 3840}, {0, 1, 2, 3, 4}})->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char **argv)
{
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    if (SDL_Init(SDL_INIT_VIDEO) != 0)
        return 1;
    ResetParameters();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    SDL_Quit();
    return 0;
}

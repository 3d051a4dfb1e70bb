// The renderer's whole frame (ThreeDRefresh: ceiling and floor, walls, sprites, the weapon, and the
// conversion of the 8-bit screen buffer to a 32-bit display) at 1920 x 1200, 2560 x 1600 and
// 3840 x 2400, whole-screen view, in the hall of tests/extras/render_scene.h (pillars, guards and
// pick-ups near and far, doors half open, the push wall sliding), drawn with 1, 2, 4, 8 and 12 render
// threads and with the count chosen (0). The dummy display's flip copies nothing, so the time is the
// frame's own without the copy to the screen.
//
// Each case turns the player a full circle at the start (24 poses, then again) and prints, measured in
// the same run:
//   frame_us      microseconds per ThreeDRefresh
//   convert_us    microseconds of the conversion to the display's colours alone (part of frame_us)
//   floor_us      the row floor: every row of an 8-bit frame of the screen's size stored, then converted
//                 to the 32-bit display through a 256-entry colour table, the rows split in bands over
//                 the same threads as the frame, all already running (mean of the runs): the passes
//                 over memory a frame cannot do without, done plainly (a look-up a pixel, plain
//                 stores). The frame's own conversion (two pixels a look-up, stores past the cache)
//                 can come in under it on one thread.
//   ratio         frame_us / floor_us
//   threads       render threads drawing (the setting's value; 0 = chosen from the screen's size)
//   recasts       the share of frames whose wall pass in parts was cast again in one pass
//   sprites       things in the visible list per frame
// The cases labelled "status bar" draw the status bar over the view every frame, as while Tab is held.
// Run with --benchmark_repetitions=5 and read the medians: the machine may be shared.
#include <benchmark/benchmark.h>

#include <SDL/SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <string>

#include "actors/actor_pool.h"
#include "bench_support.h"
#include "data/cache.h"
#include "data/map_file.h"
#include "data/page_file.h"
#include "extras/render_threads.h"
#include "extras/settings.h"
#include "frame/command_line.h"
#include "frame/startup.h"
#include "input/input_manager.h"
#include "game/game_state.h"
#include "game/level_setup.h"
#include "../tests/extras/render_scene.h"
#include "mkdata/fixtures.h"
#include "video/display.h"
#include "video/latches.h"
#include "world/doors.h"
#include "world/push_walls.h"
#include "world/raycast.h"
#include "world/sprites.h"
#include "world/view_geometry.h"

namespace {

using benchsupport::Microseconds;

// The graphics chunk of the status bar's picture.
constexpr int kStatusBarPicture = 86;

// One run of the row floor: the 8-bit frame, the display and the colour table.
struct FloorRun {
    uint8_t *frame;
    int framepitch;
    uint8_t *display;
    int displaypitch;
    int width, height;
    uint32_t table[256];
};

// Band `part` of `parts`: each row stored (a value a row, so the store cannot be left out), then
// converted.
void FloorRows(int part, int parts, int, void *context)
{
    FloorRun &f = *static_cast<FloorRun *>(context);
    const int y0 = RenderPartStart(part, parts, f.height, 1), y1 = RenderPartStart(part + 1, parts, f.height, 1);
    for (int y = y0; y < y1; y++) {
        uint8_t *row = f.frame + static_cast<ptrdiff_t>(y) * f.framepitch;
        std::memset(row, y & 0xFF, static_cast<size_t>(f.width));
        uint32_t *out = reinterpret_cast<uint32_t *>(f.display + static_cast<ptrdiff_t>(y) * f.displaypitch);
        for (int x = 0; x < f.width; x++)
            out[x] = f.table[row[x]];
    }
    benchmark::ClobberMemory();
}

// The row floor at the screen's size on the render threads, timed: microseconds.
double TimedRowFloor()
{
    static FloorRun f;
    f.frame = VL_LockSurface(screenBuffer);
    if (SDL_MUSTLOCK(screen))
        SDL_LockSurface(screen);
    f.framepitch = static_cast<int>(bufferPitch);
    f.display = static_cast<uint8_t *>(screen->pixels);
    f.displaypitch = screen->pitch;
    f.width = static_cast<int>(screenWidth);
    f.height = static_cast<int>(screenHeight);
    for (int i = 0; i < 256; i++)
        f.table[i] = 0x010101u * static_cast<uint32_t>(i);
    const int threads = RenderThreadCount();
    // The workers woken first (a frame's last piece leaves them asleep), so the floor is timed on
    // threads that are already running: the lowest it goes. A part a thread, each waiting for all
    // of them to have started: a thread in one part takes no other, so every thread runs one.
    static std::atomic<int> started;
    started.store(0);
    RunRenderParts(threads, threads, [](int, int parts, int, void *) {
        started.fetch_add(1);
        while (started.load() < parts) {
        }
    }, nullptr);
    const auto t0 = std::chrono::steady_clock::now();
    RunRenderParts(threads > 1 ? std::min(threads * 4, f.height) : 1, threads, FloorRows, &f);
    const auto t1 = std::chrono::steady_clock::now();
    if (SDL_MUSTLOCK(screen))
        SDL_UnlockSurface(screen);
    VL_UnlockSurface(screenBuffer);
    return Microseconds(t0, t1);
}

void BM_Frame(benchmark::State &state)
{
    const unsigned width = static_cast<unsigned>(state.range(0));
    const unsigned height = width * 10 / 16;
    const int threads = static_cast<int>(state.range(1));
    const bool statusbar = state.range(2) != 0;
    settings::render_threads.Change(threads);
    renderscene::OpenHall(width, height, 32);
    state.SetLabel(std::to_string(width) + "x" + std::to_string(height) + (statusbar ? " status bar" : ""));
    if (statusbar) {
        // The status bar drawn over the view every frame, as while Tab is held: its picture, and the
        // latched pictures of its face, numbers and keys.
        static const bool loaded = [] {
            LoadLatchMem();
            CA_CacheGrChunk(kStatusBarPicture);
            return true;
        }();
        (void)loaded;
    }
    Keyboard[SDLK_TAB] = statusbar;
    const int16_t startangle = player->angle;

    // The first frame at a size starts the threads and sizes the buffers.
    ThreeDRefresh();
    const int recastsbefore = wallrecasts;
    double sum = 0;
    long frames = 0, sprites = 0;
    for (auto _ : state) {
        player->angle = static_cast<int16_t>((startangle + 15 * (frames % 24)) % 360);
        const auto t0 = std::chrono::steady_clock::now();
        ThreeDRefresh();
        const auto t1 = std::chrono::steady_clock::now();
        sum += Microseconds(t0, t1);
        sprites += visptr - vislist;
        frames++;
    }

    double floorsum = 0, floorbest = 1e300, convertbest = 1e300;
    constexpr int kFloorRuns = 16;
    TimedRowFloor();  // the pages touched once
    for (int i = 0; i < kFloorRuns; i++) {
        const double floorrun = TimedRowFloor();
        floorsum += floorrun;
        floorbest = std::min(floorbest, floorrun);
        const auto t0 = std::chrono::steady_clock::now();
        if (!RenderThreadsConvert(screenBuffer, screen))
            SDL_BlitSurface(screenBuffer, nullptr, screen, nullptr);
        const auto t1 = std::chrono::steady_clock::now();
        convertbest = std::min(convertbest, Microseconds(t0, t1));
    }
    const double frame = sum / static_cast<double>(frames);
    const double floor = floorsum / kFloorRuns;
    state.counters["frame_us"] = frame;
    state.counters["convert_us"] = convertbest;
    state.counters["floor_us"] = floor;
    state.counters["floor_best_us"] = floorbest;
    state.counters["ratio"] = frame / floor;
    state.counters["threads"] = RenderThreadCount();
    state.counters["recasts"] = static_cast<double>(wallrecasts - recastsbefore) / static_cast<double>(frames);
    state.counters["sprites"] = static_cast<double>(sprites) / static_cast<double>(frames);
    settings::render_threads.Change(1);
    Keyboard[SDLK_TAB] = 0;
}

}  // namespace

BENCHMARK(BM_Frame)
    ->ArgsProduct({{1920, 2560, 3840}, {1, 2, 4, 8, 12, 0}, {0}})
    ->ArgsProduct({{1920, 2560, 3840}, {1, 0}, {1}})
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(0.3);

int main(int argc, char **argv)
{
    const int result = benchsupport::RunOnDataSet(argc, argv, renderscene::WriteHallDataSet);
    StopRenderThreads();
    return result;
}

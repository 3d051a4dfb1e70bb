// Cost of a frame of the 3D view that sees many things close up: a room of the free data set
// furnished on every other tile, the player in its middle looking along a row of objects, so that
// large sprites overlap several deep in front of the walls. Measured at the whole-screen view size
// at 640 x 400, 1920 x 1200 and 3840 x 2400:
//   - the whole frame without presenting it (ceiling, floor, walls, sprites and the weapon);
//   - the sprite pass alone (DrawScaleds and DrawPlayerWeapon) over the walls of that frame;
//   - the roofline: column by column one texel fetch and one pixel store per view pixel into the
//     same buffer;
// each printed in nanoseconds per view pixel with its ratio to the roofline.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <vector>
#include <cstring>
#include <memory>
#include <string>

#include "actors/actor_pool.h"
#include "data/cache.h"
#include "data/page_file.h"
#include "frame/command_line.h"
#include "frame/startup.h"
#include "game/game_state.h"
#include "game/level_setup.h"
#include "mkdata/fixtures.h"
#include "video/display.h"
#include "video/screen_capture.h"
#include "world/level_grid.h"
#include "world/raycast.h"
#include "world/sprites.h"
#include "world/view_geometry.h"

namespace {

// A 21 x 17 room; 'q' and 'r' are decorations (one drawn over the floor, one blocking), placed on
// every other tile around the player, who stands at the room's centre looking east.
std::string Room()
{
    std::string sketch = std::string(23, '#') + "\n";
    for (int y = 0; y < 17; y++) {
        std::string row = "#";
        for (int x = 0; x < 21; x++) {
            if (x == 10 && y == 8)
                row += '>';
            else if ((x + y) % 2 == 0 && !(y == 8 && x > 10 && x < 13))
                row += (x * 7 + y) % 3 ? 'q' : 'r';
            else
                row += '.';
        }
        sketch += row + "#\n";
    }
    sketch += std::string(23, '#') + "\n";
    sketch += "q = static 37\nr = static 24\n";
    return sketch;
}

struct World {
    mkdata::TempDir dir;
    std::unique_ptr<mkdata::ScopedChdir> here;
    World()
    {
        mkdata::DataSetFixture data(mkdata::DataSet::bk6);
        data.SetLevel(0, Room());
        data.WriteTo(dir.path());
        here = std::make_unique<mkdata::ScopedChdir>(dir.path());
        std::strcpy(extension, "bk6");
        std::strcpy(graphext, "bk6");
        std::strcpy(audioext, "bk6");
        PM_Startup();
        CA_Startup();
        BuildTables();
        SetupWalls();
        gamestate = gametype{};
        gamestate.difficulty = 3;
        gamestate.weapon = 2;
        SetupGameLevel();
    }
};

World &TheWorld()
{
    static World world;
    return world;
}

// Opens the display at width x height with the whole-screen view and puts the player in place.
void OpenView(int width, int height)
{
    TheWorld();
    static int openwidth = 0, openheight = 0;
    if (openwidth != width || openheight != height) {
        screenWidth = static_cast<unsigned>(width);
        screenHeight = static_cast<unsigned>(height);
        screenBits = 8;
        fullscreen = false;
        VL_SetVGAPlaneMode();
        openwidth = width;
        openheight = height;
    }
    NewViewSize(21);
    player->x = 11 * 0x10000 + 0x8000;
    player->y = 9 * 0x10000 + 0x8000;
    player->tilex = 11;
    player->tiley = 9;
    player->angle = 8;
}

// The frame as ThreeDRefresh draws it, without presenting it.
void DrawFrame(bool walls, bool sprites)
{
    uint8_t *pixels = VL_LockSurface(screenBuffer);
    vbuf = pixels + screenofs;
    vbufPitch = static_cast<int>(bufferPitch);
    if (walls) {
        std::memset(spotvis, 0, sizeof spotvis);
        spotvis[player->tilex][player->tiley] = 1;
        CalcViewVariables();
        VGAClearScreen();
        WallRefresh();
    }
    if (sprites) {
        DrawScaleds();
        DrawPlayerWeapon();
    }
    VL_UnlockSurface(screenBuffer);
    vbuf = nullptr;
}

// Per view pixel figures of a run.
void Report(benchmark::State &state, int width, int height)
{
    const double pixels = static_cast<double>(viewwidth) * viewheight;
    state.counters["view_pixels"] = pixels;
    state.counters["ns_per_pixel"] =
        benchmark::Counter(pixels, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    (void)width;
    (void)height;
}

void BM_Roofline(benchmark::State &state)
{
    const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    OpenView(width, height);
    const uint8_t *texture = PM_GetTexture(0);
    uint8_t *pixels = static_cast<uint8_t *>(screenBuffer->pixels);
    const int pitch = static_cast<int>(bufferPitch);
    for (auto _ : state) {
        // The same loop as the wall benchmark's roofline, bottom to top like the wall posts.
        for (int x = 0; x < viewwidth; x++) {
            const uint8_t *src = texture + ((x & 63) << 6);
            uint8_t *dest = pixels + screenofs + static_cast<ptrdiff_t>(viewheight - 1) * pitch + x;
            for (int y = viewheight - 1; y >= 0; y--) {
                *dest = src[y & 63];
                dest -= pitch;
            }
        }
        benchmark::ClobberMemory();
    }
    Report(state, width, height);
}

void BM_FrameWithSprites(benchmark::State &state)
{
    const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    OpenView(width, height);
    DrawFrame(true, true);
    state.counters["things_drawn"] = static_cast<double>(visptr - vislist);
    if (const char *dir = std::getenv("TARNVALE_SAVE_VIEWS"))  // to look at the pose
        SaveScreenBMP((std::string(dir) + "/bench_sprites_" + std::to_string(width) + ".bmp").c_str());
    for (auto _ : state) {
        DrawFrame(true, true);
        benchmark::ClobberMemory();
    }
    Report(state, width, height);
}

void BM_FrameWithoutSprites(benchmark::State &state)
{
    const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    OpenView(width, height);
    for (auto _ : state) {
        DrawFrame(true, false);
        benchmark::ClobberMemory();
    }
    Report(state, width, height);
}

void BM_SpritePassAlone(benchmark::State &state)
{
    const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    OpenView(width, height);
    DrawFrame(true, false);
    for (auto _ : state) {
        DrawFrame(false, true);
        benchmark::ClobberMemory();
    }
    Report(state, width, height);
}

#define SIZES ->Args({640, 400})->Args({1920, 1200})->Args({3840, 2400})->Unit(benchmark::kMicrosecond)
BENCHMARK(BM_Roofline) SIZES;
BENCHMARK(BM_FrameWithoutSprites) SIZES;
BENCHMARK(BM_FrameWithSprites) SIZES;
BENCHMARK(BM_SpritePassAlone) SIZES;

}  // namespace

// Runs the benchmarks, then prints each figure beside the roofline measured in the same run.
int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    struct Collector : benchmark::ConsoleReporter {
        std::map<std::string, double> ns;
        void ReportRuns(const std::vector<Run> &runs) override
        {
            for (const Run &run : runs) {
                auto it = run.counters.find("ns_per_pixel");
                if (it != run.counters.end())
                    ns[run.benchmark_name()] = it->second.value * 1e9;  // the counter is in seconds
            }
            ConsoleReporter::ReportRuns(runs);
        }
    } reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const char *size : {"640/400", "1920/1200", "3840/2400"}) {
        const auto roof = reporter.ns.find(std::string("BM_Roofline/") + size);
        if (roof == reporter.ns.end() || roof->second <= 0)
            continue;
        std::printf("%-10s roofline %.3f ns/pixel", size, roof->second);
        for (const char *name : {"BM_FrameWithoutSprites", "BM_FrameWithSprites", "BM_SpritePassAlone"}) {
            const auto it = reporter.ns.find(std::string(name) + "/" + size);
            if (it != reporter.ns.end())
                std::printf("  %s %.3f (%.2fx)", name + 3, it->second, it->second / roof->second);
        }
        std::printf("\n");
    }
    benchmark::Shutdown();
    return 0;
}

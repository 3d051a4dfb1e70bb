// The wall pass of the 3D view (ceiling and floor, ray casting, wall posts) on the first level of the
// free data set, at 640 x 400, 1920 x 1200 and 3840 x 2400, whole-screen view (size 21), from fixed
// poses: two open views, down the longest corridor, and the nose against a wall.
//
// Each case prints, measured in the same run:
//   ns_per_px        nanoseconds per view pixel of the wall pass
//   roofline_ns_px   the roofline: column by column like the wall posts, one texel fetched and one pixel
//                    stored per view pixel, over the same buffer
//   ratio            ns_per_px / roofline_ns_px (goal: at most 1.5 at 1920 x 1200 and 3840 x 2400)
//   rows_roofline_ns_px  the same fetch and store per view pixel, but row by row; at 3840 wide the
//                    column-by-column loop costs about four times as much per pixel (most likely its
//                    2400 rows, 3840 bytes apart, fall into too few cache sets), so this is the tighter
//                    bound there
//   rows_ratio       ns_per_px / rows_roofline_ns_px
//   present_ns_px    presenting the frame: the 8-bit buffer converted to a 32-bit display surface
// The nose-against-a-wall pose should cost at most twice the open view.
#include <benchmark/benchmark.h>

#include <SDL/SDL.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "actors/actor_pool.h"
#include "bench_support.h"
#include "data/cache.h"
#include "data/map_file.h"
#include "data/page_file.h"
#include "frame/command_line.h"
#include "frame/startup.h"
#include "game/game_state.h"
#include "game/level_setup.h"
#include "../tests/extras/render_scene.h"
#include "mkdata/fixtures.h"
#include "video/display.h"
#include "world/level_grid.h"
#include "world/raycast.h"
#include "world/view_geometry.h"

namespace {

struct Pose {
    const char *name;
    int32_t x, y;
    int angle;
};

std::vector<Pose> poses;

// Floor tiles run in a straight line from (x, y) in direction (dx, dy).
int RunLength(int x, int y, int dx, int dy)
{
    int n = 0;
    for (x += dx, y += dy; x >= 0 && x < MAPSIZE && y >= 0 && y < MAPSIZE && tilemap[x][y] == 0; x += dx, y += dy)
        n++;
    return n;
}

// The poses on the level that is set up: the start, the start turned round, the longest straight
// view along a corridor, and a wall at the nose.
void FindPoses()
{
    poses.clear();
    const Pose start{"open_start", player->x, player->y, player->angle};
    poses.push_back(start);
    poses.push_back({"open_turned", player->x, player->y, (player->angle + 135) % 360});
    static const int dirs[4][3] = {{1, 0, 0}, {0, -1, 90}, {-1, 0, 180}, {0, 1, 270}};
    int best = -1;
    Pose corridor{"corridor", 0, 0, 0};
    Pose nose{"nose_to_wall", 0, 0, 0};
    bool havenose = false;
    for (int x = 0; x < MAPSIZE; x++)
        for (int y = 0; y < MAPSIZE; y++) {
            if (tilemap[x][y] != 0)
                continue;
            for (const auto &d : dirs) {
                const int n = RunLength(x, y, d[0], d[1]);
                if (n > best) {
                    best = n;
                    corridor = {"corridor", (x << 16) + 0x8000, (y << 16) + 0x8000, d[2]};
                }
                const int ax = x + d[0], ay = y + d[1];
                if (!havenose && n == 0 && ax >= 0 && ax < MAPSIZE && ay >= 0 && ay < MAPSIZE &&
                    tilemap[ax][ay] > 0 && tilemap[ax][ay] < 64) {
                    // As close as the player's body lets it come: 0x5800 from the wall.
                    nose = {"nose_to_wall", (x << 16) + 0x8000 + d[0] * (0x8000 - 0x5800),
                            (y << 16) + 0x8000 + d[1] * (0x8000 - 0x5800), d[2]};
                    havenose = true;
                }
            }
        }
    poses.push_back(corridor);
    poses.push_back(nose);
}

// Opens the display at a size and sets up level 0 of the free data set.
void OpenLevel(unsigned width, unsigned height)
{
    renderscene::OpenLevel(width, height, 8);
    FindPoses();
}

void PlacePlayer(const Pose &p)
{
    player->x = p.x;
    player->y = p.y;
    player->angle = static_cast<int16_t>(p.angle);
    player->tilex = static_cast<uint16_t>(p.x >> 16);
    player->tiley = static_cast<uint16_t>(p.y >> 16);
}

// The wall pass of ThreeDRefresh.
void WallPass(uint8_t *pixels)
{
    std::memset(spotvis, 0, sizeof spotvis);
    spotvis[player->tilex][player->tiley] = 1;
    vbuf = pixels + screenofs;
    vbufPitch = static_cast<int>(bufferPitch);
    CalcViewVariables();
    VGAClearScreen();
    WallRefresh();
    vbuf = nullptr;
}

using benchsupport::Roofline;

// The row-by-row roofline: one texel fetch (down the texture column of the pixel's view column) and
// one pixel store per view pixel, the stores in screen order.
__attribute__((noinline)) void RowsRoofline(uint8_t *view, int pitch, const uint8_t *texture)
{
    for (int y = 0; y < viewheight; y++) {
        const uint8_t *src = texture + (y & 63);
        uint8_t *dest = view + static_cast<ptrdiff_t>(y) * pitch;
        for (int x = 0; x < viewwidth; x++)
            dest[x] = src[(x & 63) << 6];
    }
    benchmark::ClobberMemory();
}

// Best of several runs of f, in nanoseconds.
template <typename F>
double BestNanoseconds(F f, int runs)
{
    double best = 1e300;
    for (int i = 0; i < runs; i++) {
        const auto t0 = std::chrono::steady_clock::now();
        f();
        const auto t1 = std::chrono::steady_clock::now();
        best = std::min(best, std::chrono::duration<double, std::nano>(t1 - t0).count());
    }
    return best;
}

void BM_WallPass(benchmark::State &state)
{
    const unsigned width = static_cast<unsigned>(state.range(0));
    const unsigned height = width * 200 / 320;
    OpenLevel(width, height);
    const Pose pose = poses[static_cast<size_t>(state.range(1))];
    state.SetLabel(std::string(pose.name) + " " + std::to_string(width) + "x" + std::to_string(height));
    PlacePlayer(pose);

    uint8_t *pixels = VL_LockSurface(screenBuffer);
    const double viewpixels = static_cast<double>(viewwidth) * viewheight;
    const int runs = width >= 3840 ? 8 : 30;
    const double roof = BestNanoseconds([&] { Roofline(pixels + screenofs, static_cast<int>(bufferPitch), PM_GetTexture(0)); }, runs);
    const double rowsroof =
        BestNanoseconds([&] { RowsRoofline(pixels + screenofs, static_cast<int>(bufferPitch), PM_GetTexture(0)); }, runs);

    // Presentation: the 8-bit buffer converted into a 32-bit surface of the display's size.
    SDL_Surface *display32 = SDL_CreateRGBSurface(SDL_SWSURFACE, static_cast<int>(width), static_cast<int>(height), 32,
                                                  0x00FF0000, 0x0000FF00, 0x000000FF, 0);
    VL_UnlockSurface(screenBuffer);
    const double present = BestNanoseconds([&] { SDL_BlitSurface(screenBuffer, nullptr, display32, nullptr); }, runs);
    SDL_FreeSurface(display32);
    pixels = VL_LockSurface(screenBuffer);

    const auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) {
        WallPass(pixels);
        benchmark::ClobberMemory();
    }
    const auto t1 = std::chrono::steady_clock::now();
    VL_UnlockSurface(screenBuffer);

    const double perframe = std::chrono::duration<double, std::nano>(t1 - t0).count() / static_cast<double>(state.iterations());
    const double perpixel = perframe / viewpixels;
    state.counters["ns_per_px"] = perpixel;
    state.counters["roofline_ns_px"] = roof / viewpixels;
    state.counters["ratio"] = perpixel / (roof / viewpixels);
    state.counters["rows_roofline_ns_px"] = rowsroof / viewpixels;
    state.counters["rows_ratio"] = perpixel / (rowsroof / viewpixels);
    state.counters["present_ns_px"] = present / viewpixels;
}

}  // namespace

BENCHMARK(BM_WallPass)
    ->ArgsProduct({{640, 1920, 3840}, {0, 1, 2, 3}})
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(0.2);

int main(int argc, char **argv)
{
    return benchsupport::RunOnDataSet(argc, argv, [](const std::string &directory) { mkdata::WriteDataSet(directory); });
}

// One whole PlayLoop frame on the free data set's first level at 1920 x 1200: controls from the keyboard,
// doors and the push wall moving, every actor, the palette flash, the 3D view and its presentation.
// The whole engine is started as the program starts it (dummy video and audio, virtual time); the
// player walks in a circle while two doors open and close and a push wall slides.
//
// Each case prints, measured in the same run:
//   frame_us        microseconds per PlayLoop frame
//   refresh_us      microseconds of ThreeDRefresh alone from the same poses (the renderer's share)
//   logic_us        the frame's work outside the view, run on its own: controls, doors, push wall,
//                   actors, palette flash, positioned sounds, keys
//   roofline_us     the renderer's roofline over the same view: one texel fetched and one pixel stored
//                   per view pixel, column by column
//   ratio           frame_us / roofline_us
//   news_per_frame  operator new calls per frame (the per-frame path allocates nothing: 0)
//   news_first      operator new calls in the very first frame after the view size is set, and
//   news_later      in all the frames after it (the steady per-frame path: 0)
// The second argument is the render_threads setting (0: one a core).
#include <benchmark/benchmark.h>

#include <SDL/SDL.h>

#include <algorithm>
#include <chrono>

#include "../tests/game/play_loop_engine.h"
#include "play_frame_support.h"
#include "data/page_file.h"
#include "extras/render_threads.h"
#include "extras/settings.h"
#include "game/positional_sound.h"
#include "input/input_manager.h"
#include "video/display.h"
#include "world/raycast.h"
#include "world/view_geometry.h"

namespace {

using namespace benchsupport;

// The level set up afresh with work for every part of the frame: the doors nearest the start opening,
// the push wall sliding, the player walking and turning.
void PrepareLevel(int size)
{
    playengine::StartLevel(0);
    NewViewSize(size);
    DrawPlayScreen();
    if (screenfaded)
        VL_FadeIn(0, 255, gamepal, 1);
    for (int door = 0; door < doornum && door < 2; door++)
        OpenDoor(door);
    for (int x = 0; x < MAPSIZE; x++)
        for (int y = 0; y < MAPSIZE; y++)
            if (MapPlaneCode(1, x, y) == PUSHABLETILE && pwallstate == 0)
                for (int dir = 0; dir < 4 && pwallstate == 0; dir++)
                    PushWall(x, y, dir);
    IN_ClearKeysDown();
    PushKey(SDLK_UP, true);
    PushKey(SDLK_LEFT, true);
}

void BM_PlayFrame(benchmark::State &state)
{
    const int size = static_cast<int>(state.range(0));
    settings::render_threads.Change(static_cast<int>(state.range(1)));
    playengine::StartEngine(1920, 1200, false);
    state.SetLabel("1920x1200 view size " + std::to_string(size) + ", " + std::to_string(RenderThreadCount()) +
                   " render threads");
    constexpr int kFrames = 120;
    PrepareLevel(size);
    SetSleepHook(FrameCounter);

    double framesum = 0;
    long frames = 0;
    long news = 0;
    newsAtFirstFrameEnd = -1;
    const long newsAtStart = newCalls;
    for (auto _ : state) {
        const PlayLoopRun run = RunPlayLoopFrames(kFrames);
        news += run.news;
        framesum += run.microseconds;
        frames += kFrames;
        state.SetIterationTime(run.microseconds / 1e6 / kFrames);
    }
    SetSleepHook(nullptr);

    // The renderer alone from poses along the same walk (averaged like the frames), and the roofline
    // over the same view (best of the runs).
    double refreshsum = 0, roofbest = 1e300;
    constexpr int kRefreshes = 120;
    for (int i = 0; i < kRefreshes; i++) {
        player->angle = static_cast<int16_t>((player->angle + 3) % 360);
        const auto t0 = std::chrono::steady_clock::now();
        ThreeDRefresh();
        const auto t1 = std::chrono::steady_clock::now();
        refreshsum += Microseconds(t0, t1);
        roofbest = std::min(roofbest, TimedRoofline());
    }
    const double frame = framesum / static_cast<double>(frames);
    state.counters["frame_us"] = frame;
    const double refresh = refreshsum / kRefreshes;

    // The rest of a frame in the play loop's order, without the view.
    double logicsum = 0;
    for (int i = 0; i < kRefreshes; i++) {
        const auto t0 = std::chrono::steady_clock::now();
        PollControls();
        madenoise = false;
        MoveDoors();
        MovePWalls();
        for (obj = player; obj; obj = obj->next)
            DoActor(obj);
        UpdatePaletteShifts();
        gamestate.leveltics += tics;
        UpdateSoundLoc();
        CheckKeys();
        const auto t1 = std::chrono::steady_clock::now();
        logicsum += Microseconds(t0, t1);
    }
    state.counters["refresh_us"] = refresh;
    state.counters["logic_us"] = logicsum / kRefreshes;
    state.counters["roofline_us"] = roofbest;
    state.counters["ratio"] = frame / roofbest;
    state.counters["news_per_frame"] = static_cast<double>(news) / static_cast<double>(frames);
    const long first = newsAtFirstFrameEnd < 0 ? news : newsAtFirstFrameEnd - newsAtStart;
    state.counters["news_first"] = static_cast<double>(first);
    state.counters["news_later"] = static_cast<double>(news - first);
    IN_ClearKeysDown();
    settings::render_threads.Change(1);
}

}  // namespace

BENCHMARK(BM_PlayFrame)->Args({21, 1})->Args({19, 1})->Args({21, 0})->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(5);

int main(int argc, char **argv) { return benchsupport::RunPlayBenchmarks(argc, argv); }

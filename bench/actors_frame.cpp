// One whole PlayLoop frame at 1920 x 1200 with 100 guards awake and chasing the player across one open
// room: controls, doors, every actor (sight lines, direction choice, movement, shots), the 3D view with
// its sprites, and the presentation. The whole engine is started as the program starts it (dummy video
// and audio, virtual time); the player stands in the middle turning slowly, unhurt (god mode), while the
// guards close in and fire.
//
// Each case prints, measured in the same run:
//   frame_us        microseconds per PlayLoop frame
//   actors_us       microseconds of the actor pass alone (DoActor over the active list) from the same
//                   situation, run on its own
//   actors_share    actors_us / frame_us: the actors' part of a frame
//   refresh_us      microseconds of ThreeDRefresh alone (walls and the sprites of the 100 guards)
//   roofline_us     the renderer's roofline over the same view: one texel fetched and one pixel stored
//                   per view pixel, column by column
//   ratio           frame_us / roofline_us
//   news_per_frame  operator new calls per frame (the per-frame path allocates nothing: 0)
#include <benchmark/benchmark.h>

#include <SDL/SDL.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "../tests/game/play_loop_engine.h"
#include "play_frame_support.h"
#include "actors/sight_damage.h"
#include "data/page_file.h"
#include "game/positional_sound.h"
#include "input/input_manager.h"
#include "video/display.h"
#include "world/raycast.h"
#include "world/view_geometry.h"

namespace {

using namespace benchsupport;

constexpr int kGuards = 100;

// A 62 x 62 open room, the player in the middle facing east, 100 standing guards on a grid around him.
std::string ArenaSketch()
{
    std::string sketch(64, '#');
    sketch += '\n';
    int placed = 0;
    for (int y = 1; y < 63; y++) {
        std::string row(64, '.');
        row[0] = row[63] = '#';
        for (int x = 1; x < 63; x++) {
            const bool grid = (x % 5 == 2) && (y % 5 == 2) && !(x > 24 && x < 40 && y > 24 && y < 40);
            if (grid && placed < kGuards) {
                row[static_cast<size_t>(x)] = 'g';
                placed++;
            }
        }
        if (y == 32)
            row[32] = '>';
        sketch += row + '\n';
    }
    sketch += std::string(64, '#') + '\n';
    return sketch;
}

// The arena set up afresh, every guard awake and chasing.
int PrepareArena(int size)
{
    playengine::StartLevel(0);
    godmode = 1;
    NewViewSize(size);
    DrawPlayScreen();
    if (screenfaded)
        VL_FadeIn(0, 255, gamepal, 1);
    int chasing = 0;
    for (objstruct *ob = player->next; ob; ob = ob->next) {
        if (ob->kind != ak_guard)
            continue;
        ob->activity = act_awake;
        FirstSighting(ob);
        chasing++;
    }
    IN_ClearKeysDown();
    PushKey(SDLK_LEFT, true);
    return chasing;
}

void BM_ActorsFrame(benchmark::State &state)
{
    const int size = static_cast<int>(state.range(0));
    playengine::StartEngineWithLevels(1920, 1200, [](mkdata::DataSetFixture &data) { data.SetLevel(0, ArenaSketch()); });
    state.SetLabel("1920x1200 view size " + std::to_string(size) + ", 100 guards chasing");
    constexpr int kFrames = 60;
    SetSleepHook(FrameCounter);

    double framesum = 0, actorsum = 0, refreshsum = 0, roofbest = 1e300;
    long frames = 0, actorpasses = 0, refreshes = 0;
    long news = 0;
    int chasing = 0;
    for (auto _ : state) {
        // The timed frames.
        chasing = PrepareArena(size);
        const PlayLoopRun run = RunPlayLoopFrames(kFrames);
        news += run.news;
        framesum += run.microseconds;
        frames += kFrames;
        state.SetIterationTime(run.microseconds / 1e6 / kFrames);

        // The actor pass alone and the view alone, from the same start, frame by frame.
        PrepareArena(size);
        for (int i = 0; i < kFrames; i++) {
            tics = 2;
            const auto a0 = std::chrono::steady_clock::now();
            madenoise = false;
            for (obj = player; obj; obj = obj->next)
                DoActor(obj);
            const auto a1 = std::chrono::steady_clock::now();
            actorsum += Microseconds(a0, a1);
            actorpasses++;
            ThreeDRefresh();
            const auto r1 = std::chrono::steady_clock::now();
            refreshsum += Microseconds(a1, r1);
            refreshes++;
            roofbest = std::min(roofbest, TimedRoofline());
        }
    }
    SetSleepHook(nullptr);
    const double frame = framesum / static_cast<double>(frames);
    const double actors = actorsum / static_cast<double>(actorpasses);
    state.counters["chasing"] = chasing;
    state.counters["frame_us"] = frame;
    state.counters["actors_us"] = actors;
    state.counters["actors_share"] = actors / frame;
    state.counters["refresh_us"] = refreshsum / static_cast<double>(refreshes);
    state.counters["roofline_us"] = roofbest;
    state.counters["ratio"] = frame / roofbest;
    state.counters["news_per_frame"] = static_cast<double>(news) / static_cast<double>(frames);
    IN_ClearKeysDown();
    godmode = 0;
}

}  // namespace

BENCHMARK(BM_ActorsFrame)->Arg(21)->Arg(19)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(3);

int main(int argc, char **argv) { return benchsupport::RunPlayBenchmarks(argc, argv); }

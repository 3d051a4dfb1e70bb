// What the whole-frame benchmarks share: operator new counted while the play loop runs, the play loop
// run for a chosen number of frames and timed, the timed roofline, keys pressed through SDL events,
// and the programs' main.
//
// It replaces the program's global operator new and delete, so a program includes it once, from its
// one source file (each bench/*.cpp is a program of its own).
#pragma once

#include <SDL/SDL.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <new>

#include "../tests/game/play_loop_engine.h"
#include "bench_support.h"
#include "data/page_file.h"
#include "frame/clock.h"
#include "game/game_state.h"
#include "game/play_loop.h"
#include "video/display.h"
#include "world/view_geometry.h"

namespace benchsupport {

inline std::atomic<long> newCalls{0};   // operator new calls while countNews is set
inline volatile bool countNews = false;  // set while the timed play loop runs

}  // namespace benchsupport

// The replaced global allocation functions pair malloc with free; the compiler cannot see that.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void *operator new(std::size_t size)
{
    if (benchsupport::countNews)
        benchsupport::newCalls++;
    if (void *p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void *p) noexcept { std::free(p); }
void operator delete(void *p, std::size_t) noexcept { std::free(p); }

namespace benchsupport {

inline int framesLeft = 0;              // frames the play loop still runs
inline int32_t lastleveltics = 0;       // the level clock at the end of the last frame counted
inline long newsAtFirstFrameEnd = -1;   // newCalls when the first frame since a reset ended (-1: not yet)

// The sleep hook that counts finished frames through the level clock and ends the loop after the
// chosen number.
inline void FrameCounter(uint32_t)
{
    if (gamestate.leveltics == lastleveltics)
        return;
    lastleveltics = gamestate.leveltics;
    if (newsAtFirstFrameEnd < 0)
        newsAtFirstFrameEnd = newCalls;
    if (--framesLeft <= 0)
        playstate = ps_abort;
}

// One timed run of the play loop.
struct PlayLoopRun {
    double microseconds;  // wall time of the whole run
    long news;            // operator new calls during it
};

// Runs PlayLoop for `frames` frames from the current level state, counting its allocations. The
// caller has set FrameCounter as the sleep hook.
inline PlayLoopRun RunPlayLoopFrames(int frames)
{
    framesLeft = frames;
    lastleveltics = gamestate.leveltics;
    const long before = newCalls;
    const auto t0 = std::chrono::steady_clock::now();
    countNews = true;
    PlayLoop();
    countNews = false;
    const auto t1 = std::chrono::steady_clock::now();
    return {Microseconds(t0, t1), newCalls - before};
}

// Pushes a key press or release into SDL's event queue for the input manager.
inline void PushKey(SDLKey key, bool down)
{
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.type = event.type;
    event.key.keysym.sym = key;
    SDL_PushEvent(&event);
}

// The roofline over the view in the screen buffer as it stands (page 0's texture), timed: microseconds.
inline double TimedRoofline()
{
    uint8_t *pixels = VL_LockSurface(screenBuffer);
    const auto t0 = std::chrono::steady_clock::now();
    Roofline(pixels + screenofs, static_cast<int>(bufferPitch), PM_GetTexture(0));
    const auto t1 = std::chrono::steady_clock::now();
    VL_UnlockSurface(screenBuffer);
    return Microseconds(t0, t1);
}

// The whole-frame benchmark programs' main: the benchmarks on the dummy drivers, then the engine
// shut down as the program's exit does.
inline int RunPlayBenchmarks(int argc, char **argv)
{
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    playengine::StopEngine();
    return 0;
}

}  // namespace benchsupport

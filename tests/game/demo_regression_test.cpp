// The demo regression test: the free data set's four built-in demos played headless at 320 × 200 with
// view size 19, each frame's game-state hash compared with the stored trace in
// tests/game/golden/demo_<n>.txt, so a change anywhere in the game's rules names the first frame it
// changes. Run with TARNVALE_UPDATE_GOLDEN=1 to write the traces afresh after an intended change.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "data/graphics_file.h"
#include "extras/render_threads.h"
#include "extras/settings.h"
#include "demo_support.h"
#include "game/demos.h"
#include "input/input_manager.h"

namespace {

struct TraceRun {
    int32_t lastleveltics = 0;  // the level clock starts at 0 (set before the demo and by the level set-up)
    std::vector<uint64_t> hashes;
};
TraceRun *trace = nullptr;

// A hash for every frame played: taken at the first sleep after the level clock moved (which sleep that
// is, the next frame's pacing or the first frame's fade-in, does not matter).
void TraceHook(uint32_t)
{
    if (!trace || !demoplayback)
        return;
    if (gamestate.leveltics != trace->lastleveltics)
        trace->hashes.push_back(demotest::HashGameState());
    trace->lastleveltics = gamestate.leveltics;
}

class BuiltinDemos : public ::testing::Test {
 protected:
    static void SetUpTestSuite()
    {
        playengine::StopEngine();
        playengine::StartEngine(320, 200, false);
        NewViewSize(19);
    }
    static void TearDownTestSuite() { playengine::StopEngine(); }
    void TearDown() override
    {
        SetSleepHook(nullptr);
        trace = nullptr;
    }

    // Plays built-in demo `n` from a fixed virtual time; returns its trace.
    static std::vector<uint64_t> Play(int n)
    {
        SDL_Event drain;
        while (SDL_PollEvent(&drain)) {
        }
        IN_ClearKeysDown();
        SetVirtualClock(true, 100000);
        gamestate.leveltics = 0;
        TraceRun run;
        trace = &run;
        SetSleepHook(TraceHook);
        PlayDemo(n);
        SetSleepHook(nullptr);
        trace = nullptr;
        if (gamestate.leveltics != run.lastleveltics)
            run.hashes.push_back(demotest::HashGameState());  // the last frame
        return run.hashes;
    }

    static void ExpectStoredTraces(bool mayupdate);
};

// Plays every built-in demo and compares its trace with the stored one (or stores it afresh).
void BuiltinDemos::ExpectStoredTraces(bool mayupdate)
{
    for (int n = 0; n < NUMDEMOS; n++) {
        const std::vector<uint64_t> hashes = Play(n);
        EXPECT_NE(playstate, ps_abort) << "demo " << n << " was interrupted";
        ASSERT_GT(hashes.size(), 50u) << "demo " << n;
        const std::string text = demotest::TraceText(hashes);
        const std::string path =
            std::string(TARNVALE_SOURCE_DIR) + "/tests/game/golden/demo_" + std::to_string(n) + ".txt";
        if (mayupdate && std::getenv("TARNVALE_UPDATE_GOLDEN")) {
            std::ofstream(path, std::ios::trunc) << text;
            continue;
        }
        std::ifstream in(path);
        ASSERT_TRUE(in.good()) << "no golden trace " << path;
        std::istringstream actual(text);
        std::string expected, line;
        size_t frame = 0;
        while (std::getline(in, expected)) {
            ASSERT_TRUE(static_cast<bool>(std::getline(actual, line)))
                << "demo " << n << " ends early, at frame " << frame;
            ASSERT_EQ(line, expected) << "demo " << n << ": first frame that differs from the golden trace: " << frame;
            frame++;
        }
        EXPECT_FALSE(static_cast<bool>(std::getline(actual, line))) << "demo " << n << " runs longer than its trace";
    }
}

TEST_F(BuiltinDemos, EveryFrameMatchesTheStoredTrace)
{
    ExpectStoredTraces(true);
}

// Drawing the view on several threads changes nothing the game does.
TEST_F(BuiltinDemos, WithRenderThreadsEveryFrameStillMatchesTheStoredTrace)
{
    SettingChange(set_render_threads, 4);
    ExpectStoredTraces(false);
    SettingsReset();
    StopRenderThreads();
}

TEST_F(BuiltinDemos, APlayedDemoPlaysTheSameTwice)
{
    const std::vector<uint64_t> first = Play(2);
    const std::vector<uint64_t> second = Play(2);
    ASSERT_EQ(first.size(), second.size());
    for (size_t i = 0; i < first.size(); i++)
        ASSERT_EQ(first[i], second[i]) << "first frame that differs: " << i;
}

}  // namespace

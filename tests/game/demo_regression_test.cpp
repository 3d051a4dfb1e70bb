// The demo regression test: the free data set's four built-in demos played headless at 320 × 200 with
// view size 19, each frame's game-state hash compared with the stored trace in
// tests/game/golden/demo_<n>.txt, so a change anywhere in the game's rules names the first frame it
// changes. Run with TARNVALE_UPDATE_GOLDEN=1 to write the traces afresh after an intended change.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/graphics_file.h"
#include "demo_support.h"
#include "extras/render_threads.h"
#include "extras/settings.h"
#include "extras/smooth_motion.h"
#include "game/demos.h"
#include "input/input_manager.h"

namespace {

class BuiltinDemos : public ::testing::Test {
 protected:
    static void SetUpTestSuite() { demotest::StartEngineForBuiltinDemos(); }
    static void TearDownTestSuite() { playengine::StopEngine(); }
    static std::vector<uint64_t> Play(int n) { return demotest::PlayDemoTrace(n); }
};

// Compares demo n's trace with its stored one, naming the first frame that differs; with
// TARNVALE_UPDATE_GOLDEN set (and `mayUpdate`) writes it instead.
void ExpectStoredTrace(int n, const std::vector<uint64_t> &hashes, bool mayUpdate)
{
    EXPECT_NE(playstate, ps_abort) << "demo " << n << " was interrupted";
    ASSERT_GT(hashes.size(), 50u) << "demo " << n;
    EXPECT_EQ(demotest::GoldenDemoDifference(TARNVALE_SOURCE_DIR, n, hashes, mayUpdate), "");
}

TEST_F(BuiltinDemos, EveryFrameMatchesTheStoredTrace)
{
    for (int n = 0; n < NUMDEMOS; n++)
        ExpectStoredTrace(n, Play(n), true);
}

// With smooth motion the views drawn between the demo's frames (4 tics each) change nothing the game
// plays by: every frame's state hash is still the stored one. Two frame caps: none (a view every
// millisecond of virtual time) and 144 a second.
TEST_F(BuiltinDemos, WithSmoothMotionEveryFrameStillMatchesTheStoredTrace)
{
    for (const int maxfps : {0, 144}) {
        SCOPED_TRACE("max_fps " + std::to_string(maxfps));
        settings::smooth.Change(true);
        settings::max_fps.Change(maxfps);
        for (int n = 0; n < NUMDEMOS; n++) {
            SmoothMotionReset();
            const uint64_t framesbefore = SmoothMotionFrames();
            const std::vector<uint64_t> hashes = Play(n);
            const uint64_t frames = SmoothMotionFrames() - framesbefore;
            // A demo frame lasts 57 ms: at 144 a second about 8 views, uncapped about 57.
            EXPECT_GT(frames, hashes.size() * (maxfps ? 6 : 40)) << "demo " << n;
            ExpectStoredTrace(n, hashes, false);
        }
        SettingsReset();
    }
}

// Drawing the view on several threads changes nothing the game does, with smooth motion off and on.
TEST_F(BuiltinDemos, WithRenderThreadsEveryFrameStillMatchesTheStoredTrace)
{
    for (const int smooth : {0, 1}) {
        SCOPED_TRACE(smooth ? "smooth motion" : "a view a frame");
        settings::render_threads.Change(4);
        settings::smooth.Change(smooth);
        settings::max_fps.Change(144);
        for (int n = 0; n < NUMDEMOS; n++) {
            SmoothMotionReset();
            ExpectStoredTrace(n, Play(n), false);
        }
        SettingsReset();
    }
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

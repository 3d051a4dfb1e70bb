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
#include "extras/lifecycle.h"
#include "extras/smooth_motion.h"
#include "extras/widescreen.h"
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

// Starts the engine with the settings as `choose` sets them (widescreen and aspect are read by the
// video set-up) on a frame of width x height; the view size 19 of the traces.
template <typename Choose>
void StartWith(unsigned width, unsigned height, Choose choose)
{
    playengine::StopEngine();
    SettingsReset();
    choose();
    ExtrasSettingsChosen();
    playengine::StartEngine(width, height, false);
    NewViewSize(19);
}

// Widescreen and the aspect stretch draw and show more and change nothing the game plays by: on
// frames 200 rows tall the game runs at 320 x 200, and every frame of every demo is the stored trace,
// for 16:9, 21:9 and 32:9 shown with the aspect stretch and without, on one thread and on four.
TEST_F(BuiltinDemos, WithWidescreenAndAspectEveryFrameStillMatchesTheStoredTrace)
{
    struct Frame {
        aspect_t aspect;
        unsigned width;
    };
    const Frame frames[] = {{as_4_3, 427}, {as_4_3, 569}, {as_4_3, 853}, {as_off, 356}, {as_off, 467}, {as_off, 711},
                            {as_4_3, 320}};
    for (const Frame &f : frames)
        for (const int threads : {1, 4}) {
            SCOPED_TRACE(testing::Message() << f.width << " x 200, aspect " << (f.aspect == as_4_3 ? "4:3" : "off")
                                            << ", " << threads << " threads");
            StartWith(f.width, 200, [&] {
                settings::widescreen.Change(true);
                settings::aspect.Change(f.aspect);
                settings::render_threads.Change(threads);
            });
            ASSERT_EQ(screenWidth, 320u);
            ASSERT_EQ(WideFrameWidth(), static_cast<int>(f.width));
            const uint64_t before = WidescreenDrawings();
            for (int n = 0; n < NUMDEMOS; n++)
                ExpectStoredTrace(n, Play(n), false);
            if (f.width > 320)
                EXPECT_GT(WidescreenDrawings() - before, 1000u) << "the wide view was not drawn";
            else
                EXPECT_EQ(WidescreenDrawings(), before);
        }
    StopRenderThreads();
    SettingsReset();
    demotest::StartEngineForBuiltinDemos();
}

// At 1920 x 1080 the game runs at 1728 x 1080: each demo plays as it does there without widescreen.
TEST_F(BuiltinDemos, WithWidescreenAt1920x1080EveryFrameIsTheGamesOwnAt1728x1080)
{
    std::vector<std::vector<uint64_t>> classic;
    StartWith(1728, 1080, [] { settings::render_threads.Change(4); });
    for (int n = 0; n < NUMDEMOS; n++)
        classic.push_back(Play(n));
    StartWith(1920, 1080, [] {
        settings::render_threads.Change(4);
        settings::widescreen.Change(true);
    });
    ASSERT_EQ(screenWidth, 1728u);
    ASSERT_EQ(WideFrameWidth(), 1920);
    for (int n = 0; n < NUMDEMOS; n++) {
        const std::vector<uint64_t> wide = Play(n);
        ASSERT_GT(wide.size(), 50u);
        ASSERT_EQ(wide.size(), classic[n].size()) << "demo " << n;
        for (size_t i = 0; i < wide.size(); i++)
            ASSERT_EQ(wide[i], classic[n][i]) << "demo " << n << ", first frame that differs: " << i;
    }
    StopRenderThreads();
    SettingsReset();
    demotest::StartEngineForBuiltinDemos();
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

// The demo regression test: the free data set's four built-in demos played headless at 320 × 200 with
// view size 19, each frame's game-state hash compared with the stored trace in
// tests/game/golden/demo_<n>.txt, so a change anywhere in the game's rules names the first frame it
// changes. Run with TARNVALE_UPDATE_GOLDEN=1 to write the traces afresh after an intended change.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/graphics_file.h"
#include "demo_support.h"
#include "game/demos.h"
#include "input/input_manager.h"

namespace {

class BuiltinDemos : public ::testing::Test {
 protected:
    static void SetUpTestSuite() { demotest::StartEngineForBuiltinDemos(); }
    static void TearDownTestSuite() { playengine::StopEngine(); }
    static std::vector<uint64_t> Play(int n) { return demotest::PlayDemoTrace(n); }
};

TEST_F(BuiltinDemos, EveryFrameMatchesTheStoredTrace)
{
    for (int n = 0; n < NUMDEMOS; n++) {
        const std::vector<uint64_t> hashes = Play(n);
        EXPECT_NE(playstate, ps_abort) << "demo " << n << " was interrupted";
        ASSERT_GT(hashes.size(), 50u) << "demo " << n;
        EXPECT_EQ(demotest::GoldenDemoDifference(TARNVALE_SOURCE_DIR, n, hashes), "");
    }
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

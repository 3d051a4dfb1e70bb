// Smooth motion on the engine started in-process (the corridor level of the play-loop tests, 320 × 200): the view
// drawn between two tics shows the player at the place between them (compared pixel for pixel with a
// frame drawn with the player put there), a jump or a mouse turn is not drawn across, a drawing between
// tics leaves the game's state as it found it, and the wait until the next tic is filled with views.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "actors/actor_pool.h"
#include "extras/settings.h"
#include "extras/smooth_motion.h"
#include "frame/clock.h"
#include "world/level_grid.h"
#include "game/play_loop.h"
#include "game/play_loop_engine.h"
#include "video/display.h"
#include "world/raycast.h"
#include "world/statics.h"

namespace {

using playengine::CopyScreen;

// The view ThreeDRefresh draws without smooth motion with the player put at (x, y, angle), the player
// and the setting put back after.
std::vector<uint8_t> FrameWithPlayerAt(int32_t x, int32_t y, int16_t angle)
{
    const int32_t oldx = player->x, oldy = player->y;
    const int16_t oldangle = player->angle;
    player->x = x;
    player->y = y;
    player->angle = angle;
    const bool smooth = settings::smooth.Value();
    settings::smooth.Change(false);
    ThreeDRefresh();
    settings::smooth.Change(smooth);
    player->x = oldx;
    player->y = oldy;
    player->angle = oldangle;
    return CopyScreen();
}

// Everything a drawing could wrongly leave changed: the seen tiles, the actor and object pools, the
// view variables the sounds are placed by, the game state record.
struct StateCopy {
    std::vector<uint8_t> bytes;
    void Take()
    {
        bytes.clear();
        auto add = [this](const void *p, size_t n) {
            const uint8_t *b = static_cast<const uint8_t *>(p);
            bytes.insert(bytes.end(), b, b + n);
        };
        add(spotvis, sizeof spotvis);
        add(objlist, sizeof objlist);
        add(statobjlist, sizeof statobjlist);
        add(&viewx, sizeof viewx);
        add(&viewy, sizeof viewy);
        add(&viewangle, sizeof viewangle);
        add(&gamestate, sizeof gamestate);
        add(&tics, sizeof tics);
        add(&lasttimecount, sizeof lasttimecount);
    }
};

class SmoothMotion : public ::testing::Test {
 protected:
    static void SetUpTestSuite() { playengine::StartEngine(320, 200); }
    static void TearDownTestSuite() { playengine::StopEngine(); }
    void SetUp() override
    {
        SettingsReset();
        settings::smooth.Change(true);
        playengine::StartLevel(0);
        fizzlein = false;
        tics = 1;
        playstate = ps_playing;  // smooth motion draws between the play loop's tics only
        SmoothMotionReset();
    }
    void TearDown() override
    {
        SettingsReset();
        SmoothMotionReset();
    }

    // One tic as the play loop plays it (the view, then the level clock).
    static void Tic()
    {
        lasttimecount = static_cast<int32_t>(GetTimeCount());
        ThreeDRefresh();
        gamestate.leveltics += tics;
        AdvanceVirtualClock(15);
    }
};

TEST_F(SmoothMotion, BetweenTwoTicsThePlayerIsDrawnAtThePlaceBetween)
{
    const int32_t ax = player->x, ay = player->y;
    const int16_t aangle = player->angle;
    Tic();
    // The next tic: a quarter tile on and four degrees turned.
    const int32_t bx = ax + 0x4000, by = ay - 0x2000;
    const int16_t bangle = static_cast<int16_t>((aangle + 4) % 360);
    player->x = bx;
    player->y = by;
    player->angle = bangle;
    Tic();

    struct Case {
        uint32_t fraction;
        int32_t x, y;
        int16_t angle;
    };
    const Case cases[] = {
        {0, ax, ay, aangle},                                                        // the previous tic
        {32768, ax + 0x2000, ay - 0x1000, static_cast<int16_t>((aangle + 2) % 360)},  // half-way
        {65536, bx, by, bangle},                                                    // the tic's own frame
    };
    std::vector<std::vector<uint8_t>> drawn;
    StateCopy before, after;
    for (const Case &c : cases) {
        before.Take();
        SmoothMotionDraw(c.fraction, 0);
        after.Take();
        EXPECT_TRUE(before.bytes == after.bytes) << "a drawing at " << c.fraction << " changed the game's state";
        drawn.push_back(CopyScreen());
    }
    for (size_t i = 0; i < drawn.size(); i++)
        EXPECT_TRUE(drawn[i] == FrameWithPlayerAt(cases[i].x, cases[i].y, cases[i].angle))
            << "fraction " << cases[i].fraction;
    EXPECT_FALSE(drawn[0] == drawn[2]) << "the two tics look alike; the test shows nothing";
}

TEST_F(SmoothMotion, AJumpIsNotDrawnAcross)
{
    const int32_t ax = player->x, ay = player->y;
    Tic();
    player->x = ax + 0x50000;  // five tiles: a warp, a new level, a loaded game
    Tic();
    SmoothMotionDraw(0, 0);
    EXPECT_TRUE(CopyScreen() == FrameWithPlayerAt(ax + 0x50000, ay, player->angle));
}

TEST_F(SmoothMotion, AMouseTurnIsDrawnAtOnce)
{
    const int32_t ax = player->x, ay = player->y;
    const int16_t aangle = player->angle;
    Tic();
    const int16_t bangle = static_cast<int16_t>((aangle + 10) % 360);
    player->x = ax + 0x4000;
    player->angle = bangle;
    SmoothMotionNoteMouse(7);
    Tic();
    // The place still comes from the previous tic, the angle is the tic's own.
    SmoothMotionDraw(0, 0);
    EXPECT_TRUE(CopyScreen() == FrameWithPlayerAt(ax, ay, bangle));
}

TEST_F(SmoothMotion, ThePickUpIsLeftToTheTicsOwnPass)
{
    // The corridor runs east from the player's start (1, 1). In the previous tic the player stood near
    // the west edge of tile (2, 1), within reach of what lies there; now back at the start, out of it.
    const int32_t reachx = 0x23000, y = player->y;
    player->angle = 0;
    player->x = reachx;
    player->tilex = 2;
    Tic();
    player->x = 0x18000;
    player->tilex = 1;
    Tic();
    statstruct *item = laststatobj++;
    item->tilex = 2;
    item->tiley = 1;
    item->sprite = 30;
    item->seenspot = &spotvis[2][1];
    item->flags = SF_PICKUP;
    item->itemkind = st_ammo8;
    gamestate.ammo = 8;
    SmoothMotionDraw(0, 0);
    EXPECT_EQ(item->sprite, 30);
    EXPECT_EQ(gamestate.ammo, 8);
    // The control: the game's own drawing from that place takes it.
    FrameWithPlayerAt(reachx, y, 0);
    EXPECT_EQ(item->sprite, -1);
    EXPECT_EQ(gamestate.ammo, 16);
    laststatobj--;
}

TEST_F(SmoothMotion, TheWaitForTheNextTicIsFilledWithViewsAtMostMaxFps)
{
    Tic();
    player->x += 0x4000;
    Tic();
    struct Case {
        int maxfps;
        uint64_t least, most;  // views drawn in a 100 ms wait
    };
    for (const Case &c : {Case{0, 90, 100}, Case{144, 12, 15}, Case{30, 3, 4}}) {
        settings::max_fps.Change(c.maxfps);
        const uint64_t before = SmoothMotionFrames();
        const uint32_t start = GetMilliseconds();
        SmoothMotionWait(100);
        EXPECT_EQ(GetMilliseconds() - start, 100u) << "max_fps " << c.maxfps;
        const uint64_t frames = SmoothMotionFrames() - before;
        EXPECT_GE(frames, c.least) << "max_fps " << c.maxfps;
        EXPECT_LE(frames, c.most) << "max_fps " << c.maxfps;
    }
    // Off, the wait is a plain sleep.
    settings::smooth.Change(false);
    const uint64_t before = SmoothMotionFrames();
    SmoothMotionWait(100);
    EXPECT_EQ(SmoothMotionFrames(), before);
}

}  // namespace

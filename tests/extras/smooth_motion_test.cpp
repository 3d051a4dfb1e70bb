// Smooth motion on the engine started in-process (the corridor level of the play-loop tests, 320 × 200): the view
// drawn between two tics shows the player at the place between them (compared pixel for pixel with a
// frame drawn with the player put there), a jump or a mouse turn is not drawn across, a drawing between
// tics leaves the game's state as it found it, and the wait until the next tic is filled with views.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "actors/actor_pool.h"
#include "extras/input_filter.h"
#include "extras/settings.h"
#include "extras/smooth_motion.h"
#include "frame/clock.h"
#include "world/level_grid.h"
#include "game/play_loop.h"
#include "game/play_loop_engine.h"
#include "video/display.h"
#include "input/input_manager.h"
#include "video/screen_capture.h"
#include "world/doors.h"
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
        // Frames drawn and frames left out because the view stood still (past the current tic's place)
        // alike count against the cap.
        const uint64_t before = SmoothMotionFrames() + SmoothMotionStillFrames();
        const uint32_t start = GetMilliseconds();
        SmoothMotionWait(100);
        EXPECT_EQ(GetMilliseconds() - start, 100u) << "max_fps " << c.maxfps;
        const uint64_t frames = SmoothMotionFrames() + SmoothMotionStillFrames() - before;
        EXPECT_GE(frames, c.least) << "max_fps " << c.maxfps;
        EXPECT_LE(frames, c.most) << "max_fps " << c.maxfps;
    }
    // Off, the wait is a plain sleep.
    settings::smooth.Change(false);
    const uint64_t before = SmoothMotionFrames();
    SmoothMotionWait(100);
    EXPECT_EQ(SmoothMotionFrames(), before);
}

// A view that stands still is not drawn again: the player stopped, the view catches up with the tic
// after the stop (drawn), settles (drawn once more, and kept by its buffer's hash), and from then on
// every frame is left out, showing what a forced redraw shows.
TEST_F(SmoothMotion, AStillViewIsDrawnUntilItCatchesUpAndThenLeftOut)
{
    const int32_t ax = player->x, ay = player->y;
    const int16_t angle = player->angle;
    Tic();
    player->x = ax + 0x4000;
    Tic();
    SmoothMotionDraw(32768, 0);  // half-way between the two tics

    // The player stopped: the previous and current tics stand at one place, which the tic's own frame
    // (one tic behind) has not shown yet.
    const uint64_t drawn = SmoothMotionFrames(), still = SmoothMotionStillFrames();
    Tic();
    EXPECT_EQ(SmoothMotionFrames(), drawn + 1) << "the view did not catch up after the stop";
    const std::vector<uint8_t> caughtup = CopyScreen();
    SmoothMotionDraw(20000, 0);  // settles: the same inputs, drawn once and kept
    EXPECT_EQ(SmoothMotionFrames(), drawn + 2);
    for (const uint32_t fraction : {30000u, 65536u, 0u})
        SmoothMotionDraw(fraction, 0);
    EXPECT_EQ(SmoothMotionFrames(), drawn + 2) << "a still view was drawn again";
    EXPECT_EQ(SmoothMotionStillFrames(), still + 3);
    const std::string skipped = ScreenHash();

    // A forced redraw gives the picture the left-out frames kept, which is the game's own of that place.
    SmoothMotionShowAgain();
    SmoothMotionDraw(40000, 0);
    EXPECT_EQ(SmoothMotionFrames(), drawn + 3);
    EXPECT_EQ(ScreenHash(), skipped);
    EXPECT_TRUE(CopyScreen() == caughtup);
    EXPECT_TRUE(caughtup == FrameWithPlayerAt(ax + 0x4000, ay, angle));
}

// Each input of the drawing, changed while the view stands still, has the next frame drawn; put back,
// the view is still again. The screen buffer written by anyone else, and an expose of the window, too.
TEST_F(SmoothMotion, AChangedInputOfAStillViewIsDrawn)
{
    ASSERT_GT(doornum, 0);
    struct Case {
        const char *what;
        std::function<void()> change, restore;
    };
    uint16_t door = 0;
    int16_t weaponpic = 0;
    statenum_t state{};
    SDL_Color colour{};
    uint8_t pixel = 0;
    uint8_t tile = 0;
    const Case cases[] = {
        // The doors are drawn where the tics left them: the door moves in a tic.
        {"a door's place",
         [&] {
             door = doorposition[0];
             doorposition[0] = static_cast<uint16_t>(door + 0x800);
             Tic();
         },
         [&] {
             doorposition[0] = door;
             Tic();
             Tic();
         }},
        {"the player's state",
         [&] {
             state = player->state;
             player->state = static_cast<statenum_t>(state + 1);
         },
         [&] { player->state = state; }},
        {"a static put down",
         [&] {
             statstruct *item = laststatobj++;
             *item = statstruct{};
             item->tilex = 3;
             item->tiley = 1;
             item->sprite = 30;
         },
         [&] { laststatobj--; }},
        {"the weapon's picture", [&] { weaponpic = gamestate.weaponpic; gamestate.weaponpic = 2; },
         [&] { gamestate.weaponpic = weaponpic; }},
        {"the palette", [&] { colour = curpal[5]; curpal[5].r ^= 0x10; }, [&] { curpal[5] = colour; }},
        {"the grid", [&] { tile = tilemap[0][0]; tilemap[0][0] = static_cast<uint8_t>(tile ^ 1); },
         [&] { tilemap[0][0] = tile; }},
        {"the Tab key", [&] { Keyboard[9] = 1; }, [&] { Keyboard[9] = 0; }},
        {"the buffer below the view",
         [&] {
             uint8_t *p = VL_LockSurface(screenBuffer);
             uint8_t &last = p[static_cast<size_t>(bufferPitch) * (screenHeight - 1) + 1];
             pixel = last;
             last = static_cast<uint8_t>(pixel ^ 0x55);
             VL_UnlockSurface(screenBuffer);
         },
         [&] {
             uint8_t *p = VL_LockSurface(screenBuffer);
             p[static_cast<size_t>(bufferPitch) * (screenHeight - 1) + 1] = pixel;
             VL_UnlockSurface(screenBuffer);
         }},
        {"an expose of the window",
         [&] {
             SDL_Event expose{};
             expose.type = SDL_VIDEOEXPOSE;
             SDL_Event ready[InputFilterCapacity];
             InputFilterRun(&expose, ready);
         },
         [] {}},
    };
    Tic();
    Tic();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Still: two frames drawn (caught up, settled), then left out. (The current tic's places: the
        // view runs one tic behind.)
        SmoothMotionShowAgain();
        SmoothMotionDraw(65536, 0);
        SmoothMotionDraw(65536, 0);
        const uint64_t drawn = SmoothMotionFrames();
        SmoothMotionDraw(65536, 0);
        ASSERT_EQ(SmoothMotionFrames(), drawn) << "the view does not stand still";
        c.change();
        SmoothMotionDraw(65536, 0);
        EXPECT_GT(SmoothMotionFrames(), drawn) << "the change was not drawn";
        c.restore();
        SmoothMotionDraw(65536, 0);
        SmoothMotionDraw(65536, 0);
        const uint64_t settled = SmoothMotionFrames();
        SmoothMotionDraw(65536, 0);
        EXPECT_EQ(SmoothMotionFrames(), settled) << "put back, the view did not stand still again";
    }
}

}  // namespace

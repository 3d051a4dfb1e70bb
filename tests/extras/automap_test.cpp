// The automap: the free data set's built-in demos played with the map shown for part of each give the
// stored per-frame trace (the map changes nothing the game's state covers); what was seen is kept and
// drawn on the display over the view only, the screen buffer left as the view drew it; the key and
// Escape are taken from the play loop.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "data/graphics_file.h"
#include "extras/automap.h"
#include "extras/settings.h"
#include "frame/saved_game.h"
#include "game/demo_support.h"
#include "game/demos.h"
#include "input/input_manager.h"
#include "video/display.h"
#include "world/push_walls.h"
#include "world/raycast.h"

namespace {

int shownframes = 0;

// The map shown on frames 20 ... 59, 100 ... 139, ... of the demo.
void ShowMapAtTimes(size_t frames)
{
    AutomapShow(frames % 80 >= 20 && frames % 80 < 60);
    shownframes += AutomapShown();
}

class AutomapDemos : public ::testing::Test {
 protected:
    static void SetUpTestSuite() { demotest::StartEngineForBuiltinDemos(); }
    static void TearDownTestSuite() { playengine::StopEngine(); }
    void SetUp() override
    {
        SettingsReset();
        settings::automap.Change(true);
        AutomapReset();
        AutomapShow(false);
    }
    void TearDown() override
    {
        AutomapShow(false);
        SettingsReset();
    }
};

TEST_F(AutomapDemos, DemosWithTheMapShownMatchTheStoredTraces)
{
    for (int n = 0; n < NUMDEMOS; n++) {
        shownframes = 0;
        const std::vector<uint64_t> hashes = demotest::PlayDemoTrace(n, ShowMapAtTimes);
        EXPECT_NE(playstate, ps_abort) << "demo " << n << " was interrupted";
        ASSERT_GT(shownframes, 20) << "demo " << n << ": the map was shown";
        EXPECT_EQ(demotest::GoldenDemoDifference(TARNVALE_SOURCE_DIR, n, hashes), "");
        // Playing the demo drew the view: the player's tile is among the tiles seen.
        EXPECT_TRUE(AutomapSeen(player->tilex, player->tiley));
    }
}

// ---- Drawing and keys, on a frame drawn by hand ----

class AutomapFrames : public ::testing::Test {
 protected:
    static void SetUpTestSuite()
    {
        playengine::StopEngine();
        playengine::StartEngine(320, 200);
    }
    static void TearDownTestSuite() { playengine::StopEngine(); }
    void SetUp() override
    {
        SettingsReset();
        AutomapReset();
        AutomapShow(false);
        IN_ClearKeysDown();
        SetVirtualClock(true, 20000);
        playengine::StartLevel(0);  // the corridor: player at (2, 1) facing east, a door at (4, 1)
    }
    void TearDown() override
    {
        AutomapShow(false);
        SettingsReset();
        IN_ClearKeysDown();
    }
    static std::vector<uint8_t> Pixels(SDL_Surface *surface)
    {
        std::vector<uint8_t> pixels(static_cast<size_t>(surface->pitch) * static_cast<size_t>(surface->h));
        uint8_t *p = VL_LockSurface(surface);
        std::copy(p, p + pixels.size(), pixels.begin());
        VL_UnlockSurface(surface);
        return pixels;
    }
    // The display's pixels (row-major, screen->pitch a row) after one frame; `buffer` gets the screen
    // buffer's.
    static std::vector<uint8_t> Frame(std::vector<uint8_t> *buffer = nullptr)
    {
        ThreeDRefresh();
        if (buffer)
            *buffer = Pixels(screenBuffer);
        return Pixels(screen);
    }
    static size_t Differing(const std::vector<uint8_t> &a, const std::vector<uint8_t> &b, unsigned top, unsigned rows)
    {
        size_t count = 0;
        const size_t pitch = static_cast<size_t>(screen->pitch);
        for (size_t i = static_cast<size_t>(top) * pitch; i < static_cast<size_t>(top + rows) * pitch; i++)
            count += a[i] != b[i];
        return count;
    }
};

TEST_F(AutomapFrames, TheKeyDoesNothingWithTheSettingOff)
{
    LastScan = AutomapKey;
    const std::vector<uint8_t> before = Frame();
    EXPECT_FALSE(AutomapShown());
    EXPECT_EQ(LastScan, AutomapKey) << "the key is left to the game";
    EXPECT_EQ(Frame(), before);
    EXPECT_FALSE(AutomapSeen(player->tilex, player->tiley)) << "nothing is recorded either";
}

TEST_F(AutomapFrames, MapIsDrawnOverTheViewOnlyAndTheKeysAreTaken)
{
    settings::automap.Change(true);
    std::vector<uint8_t> viewbuffer, mapbuffer;
    const std::vector<uint8_t> view = Frame(&viewbuffer);
    EXPECT_TRUE(AutomapSeen(player->tilex, player->tiley));
    EXPECT_TRUE(AutomapSeen(3, 1)) << "the floor ahead, in view";
    EXPECT_FALSE(AutomapSeen(5, 3)) << "the room beyond the door is out of sight";

    // The keys are taken by the tic (the controls), the frame draws what they left.
    LastScan = AutomapKey;
    PollControls();
    const std::vector<uint8_t> map = Frame(&mapbuffer);
    EXPECT_TRUE(AutomapShown());
    EXPECT_EQ(LastScan, 0) << "the key is taken";
    EXPECT_EQ(mapbuffer, viewbuffer) << "the map is drawn on the display, not into the screen buffer";
    // A present of something other than the view just drawn (a menu over it) shows no map.
    VH_UpdateScreen();
    EXPECT_EQ(Pixels(screen), view);
    // The view window changed, the rows above and below it (border, status bar) did not.
    EXPECT_GT(Differing(view, map, viewscreeny, static_cast<unsigned>(viewheight)), 1000u);
    EXPECT_EQ(Differing(view, map, 0, viewscreeny), 0u);
    const unsigned below = viewscreeny + static_cast<unsigned>(viewheight);
    EXPECT_EQ(Differing(view, map, below, screenHeight - below), 0u);

    // Escape leaves the map and does not reach the menu.
    LastScan = SDLK_ESCAPE;
    PollControls();
    EXPECT_EQ(Frame(), view);
    EXPECT_FALSE(AutomapShown());
    EXPECT_EQ(LastScan, 0);
    // With the map hidden, Escape is the game's again.
    LastScan = SDLK_ESCAPE;
    PollControls();
    Frame();
    EXPECT_EQ(LastScan, SDLK_ESCAPE);
}

// With smooth motion capped below 70 frames a second a tic can pass with no frame drawn: the keys are
// taken by the tic itself (no frame is drawn here between the tics), so an Escape never opens the menu
// while the map stays up. While a demo plays back (any key ends it) the map keys are left alone.
TEST_F(AutomapFrames, TheKeysAreTakenByEveryTicEvenWithoutAFrame)
{
    settings::automap.Change(true);
    for (int tic = 0; tic < 4; tic++) {
        SCOPED_TRACE("tic " + std::to_string(tic));
        LastScan = AutomapKey;
        PollControls();  // no frame in between
        EXPECT_EQ(AutomapShown(), tic % 2 == 0);
        EXPECT_EQ(LastScan, 0);
    }
    AutomapShow(true);
    LastScan = SDLK_ESCAPE;
    PollControls();
    EXPECT_FALSE(AutomapShown());
    EXPECT_EQ(LastScan, 0) << "CheckKeys after this tic finds no Escape";
    // The menu button (which opens the menu as Escape does) closes the map the same way.
    AutomapShow(true);
    buttonscan[btn_menu] = SDLK_TAB;
    Keyboard[SDLK_TAB] = 1;
    PollControls();
    EXPECT_FALSE(AutomapShown());
    EXPECT_FALSE(buttonstate[btn_menu]);
    Keyboard[SDLK_TAB] = 0;
    buttonscan[btn_menu] = 0;

    AutomapShow(true);
    demoplayback = true;
    std::vector<uint8_t> demo(64, 0);
    demoptr = demo.data();
    lastdemoptr = demo.data() + demo.size();
    LastScan = SDLK_ESCAPE;
    PollControls();
    demoplayback = false;
    demoptr = lastdemoptr = nullptr;
    EXPECT_TRUE(AutomapShown());
    EXPECT_EQ(LastScan, SDLK_ESCAPE);
}

// The menu button is held for many tics by a player (a pad's button, or a key bound to it): the tic
// that hides the map takes it, and so must every tic after it until it is let go, or CheckKeys (which
// reads buttonstate[btn_menu]) opens the menu on the very next tic of the same press.
TEST_F(AutomapFrames, AHeldMenuButtonThatHidTheMapOpensNoMenuUntilReleased)
{
    settings::automap.Change(true);
    AutomapShow(true);
    buttonscan[btn_menu] = SDLK_TAB;
    Keyboard[SDLK_TAB] = 1;
    for (int tic = 0; tic < 5; tic++) {
        SCOPED_TRACE("tic " + std::to_string(tic) + " of one press");
        PollControls();
        EXPECT_FALSE(AutomapShown());
        EXPECT_FALSE(buttonstate[btn_menu]) << "CheckKeys would open the menu with the same press";
    }
    // Let go and pressed again: with the map hidden the button is the game's.
    Keyboard[SDLK_TAB] = 0;
    PollControls();
    Keyboard[SDLK_TAB] = 1;
    PollControls();
    EXPECT_TRUE(buttonstate[btn_menu]);
    Keyboard[SDLK_TAB] = 0;
    buttonscan[btn_menu] = 0;
}

TEST_F(AutomapFrames, WhatWasSeenIsKeptUntilANewLevel)
{
    settings::automap.Change(true);
    gamestate.leveltics = 100;  // some time into the level
    Frame();
    ASSERT_TRUE(AutomapSeen(3, 1));
    player->angle = 180;  // facing the wall behind: (3, 1) is out of view now
    Frame();
    EXPECT_TRUE(AutomapSeen(3, 1)) << "seen earlier, kept";
    playengine::StartLevel(0);  // the level starts again: the level clock goes back to 0
    EXPECT_FALSE(AutomapSeen(3, 1)) << "a new stay in the level starts an empty map";
    player->angle = 180;
    Frame();
    EXPECT_FALSE(AutomapSeen(3, 1)) << "a new stay in the level starts an empty map";
}

// The map shown when the player dies (the level is set up again) or leaves for the next level: the new
// stay starts in the view, and the first Escape in it opens the menu rather than closing a map the
// player never opened there.
TEST_F(AutomapFrames, ANewStayInALevelStartsWithTheMapHidden)
{
    settings::automap.Change(true);
    for (int mapnum : {0, 2}) {
        SCOPED_TRACE("level set up: map " + std::to_string(mapnum));
        playengine::StartLevel(0);
        AutomapShow(true);
        Frame();
        ASSERT_TRUE(AutomapShown());
        playengine::StartLevel(mapnum);  // 0: the same level after a death; 2: another one
        EXPECT_FALSE(AutomapShown());
        std::vector<uint8_t> buffer;
        const std::vector<uint8_t> shown = Frame(&buffer);
        EXPECT_FALSE(AutomapShown());
        VH_UpdateScreen();  // the buffer as drawn, with no overlay
        EXPECT_EQ(Pixels(screen), shown) << "the first frame of the new stay shows the map";
        LastScan = SDLK_ESCAPE;
        PollControls();
        EXPECT_EQ(LastScan, SDLK_ESCAPE) << "the Escape is taken by a map no longer shown";
        LastScan = 0;
    }
}

// A saved game of the same level, saved later in it than the player is now, is loaded: its map starts
// empty too (the level clock goes forward, not back, so the clock cannot tell).
TEST_F(AutomapFrames, LoadingASavedGameOfTheSameLevelStartsAnEmptyMap)
{
    settings::automap.Change(true);
    player->angle = 180;  // the wall behind: (3, 1) out of view
    gamestate.leveltics = 5000;
    const std::vector<uint8_t> body = BuildSavedGameBody();
    gamestate.leveltics = 100;
    player->angle = 0;
    Frame();
    ASSERT_TRUE(AutomapSeen(3, 1));

    FILE *file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    std::fwrite(body.data(), 1, body.size(), file);
    std::rewind(file);
    loadedgame = true;
    const bool loaded = LoadTheGame(file, 0, 0);
    loadedgame = false;
    std::fclose(file);
    ASSERT_TRUE(loaded) << savedgameerror;
    EXPECT_EQ(gamestate.leveltics, 5000);
    EXPECT_FALSE(AutomapSeen(3, 1)) << "seen before the load";
    Frame();
    EXPECT_FALSE(AutomapSeen(3, 1)) << "out of view in the loaded game";
    EXPECT_TRUE(AutomapSeen(player->tilex, player->tiley));
}

TEST_F(AutomapFrames, APushWallIsShownOnceItWasPushed)
{
    settings::automap.Change(true);
    gamestate.leveltics = 10;
    Frame();
    EXPECT_FALSE(AutomapPushed(9, 1)) << "the secret is not given away";
    PushWall(9, 1, 1);  // east along the corridor
    int frames = 0;
    while (pwallstate && frames++ < 400) {
        tics = 2;
        MovePWalls();
        gamestate.leveltics += tics;
        Frame();
    }
    ASSERT_EQ(pwallstate, 0) << "the wall came to rest";
    EXPECT_TRUE(AutomapPushed(9, 1));
    int restx = 10;
    while (restx < MAPSIZE - 1 && tilemap[restx][1] == 0)
        restx++;
    EXPECT_TRUE(AutomapPushed(restx, 1)) << "where it rests, at " << restx;
}

}  // namespace

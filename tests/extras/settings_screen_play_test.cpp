// The settings screen opened in play while a demo is recorded: the game is paused while it shows (no
// tic is played and the level's clock does not move), the clock is resynced as it closes, and the
// recording plays back to the same per-tic trace as the game that was played around the visit.
#include <gtest/gtest.h>

#include <SDL/SDL.h>

#include <cstring>
#include <vector>

#include "extras/settings.h"
#include "extras/settings_screen.h"
#include "game/game_state.h"
#include "game/play_loop_engine.h"
#include "game/play_loop_world.h"
#include "input/input_manager.h"

namespace {

using playtest::PushKey;

struct VisitRun {
    int32_t lastleveltics = 0;
    std::vector<uint64_t> hashes;
    bool drive = true;
    int frame = 0;
    bool visited = false;
    uint32_t openedat = 0;
    int32_t levelticsopen = -1;   // the level's clock as the screen opened
    bool clockmoved = false;      // it moved while the screen showed
    bool escaped = false;
    bool released = false;
};
VisitRun *visitRun = nullptr;

void VisitHook(uint32_t now)
{
    VisitRun &run = *visitRun;
    if (SettingsScreenIsOpen()) {
        if (!run.visited) {
            run.visited = true;
            run.openedat = now;
            run.levelticsopen = gamestate.leveltics;
        }
        run.clockmoved = run.clockmoved || gamestate.leveltics != run.levelticsopen;
        // A second and a half on the screen, then Escape, held a tenth of a second as a hand does (a
        // press and release read in one poll is no press, as in the game's menus).
        if (!run.escaped && now - run.openedat > 1500) {
            run.escaped = true;
            PushKey(SDLK_ESCAPE, true);
        }
        return;
    }
    if (run.escaped && !run.released) {
        run.released = true;
        PushKey(SDLK_ESCAPE, false);
    }
    if (gamestate.leveltics == run.lastleveltics)
        return;
    run.lastleveltics = gamestate.leveltics;
    run.hashes.push_back(playengine::HashPlayState());
    if (gamestate.leveltics >= 320 && !demoplayback) {
        playstate = ps_abort;
        return;
    }
    if (!run.drive)
        return;
    std::memset(Keyboard, 0, NumCodes);
    Keyboard[SDLK_UP] = 1;
    Keyboard[SDLK_RIGHT] = (run.frame / 10) % 2;
    if (run.frame == 30) {
        PushKey(SDLK_F11, true);
        PushKey(SDLK_F11, false);
    }
    run.frame++;
}

class SettingsScreenInPlay : public ::testing::Test {
 protected:
    static void SetUpTestSuite() { playengine::StartEngine(320, 200); }
    static void TearDownTestSuite() { playengine::StopEngine(); }
    void SetUp() override
    {
        SettingsReset();
        SettingsScreenReset();
        playengine::ClearInput();
    }
    void TearDown() override
    {
        SetSleepHook(nullptr);
        visitRun = nullptr;
        SettingsReset();
        SettingsScreenReset();
        demorecord = demoplayback = false;
        demobuffer = demoptr = lastdemoptr = nullptr;
        IN_ClearKeysDown();
    }
};

TEST_F(SettingsScreenInPlay, AVisitWhileRecordingPausesAndThePlaybackMatches)
{
    std::vector<uint8_t> buffer;
    playengine::BeginRecording(buffer);
    VisitRun recorded;
    SetVirtualClock(true, 60000);
    playengine::StartLevel(0);
    visitRun = &recorded;
    SetSleepHook(VisitHook);
    PlayLoop();
    demorecord = false;
    std::memset(Keyboard, 0, NumCodes);
    const ptrdiff_t length = demoptr - demobuffer;
    ASSERT_TRUE(recorded.visited) << "F11 opened the screen in play";
    EXPECT_TRUE(recorded.escaped);
    EXPECT_FALSE(recorded.clockmoved) << "no tic was played while the screen showed";
    EXPECT_FALSE(SettingsScreenIsOpen());
    // The visit took a second and a half of the clock, yet the recording holds no frame for it: one
    // frame of 4 tics for every 4 tics of the level's clock.
    EXPECT_EQ((length - 4) / 3, gamestate.leveltics / 4) << "level tics " << gamestate.leveltics;

    playengine::BeginPlayback(length);
    VisitRun played;
    played.drive = false;
    SetVirtualClock(true, 60000);
    playengine::StartLevel(0);
    visitRun = &played;
    PlayLoop();
    demoplayback = false;
    EXPECT_EQ(playstate, ps_completed);
    EXPECT_FALSE(played.visited);
    ASSERT_EQ(recorded.hashes.size(), played.hashes.size());
    for (size_t i = 0; i < recorded.hashes.size(); i++)
        ASSERT_EQ(recorded.hashes[i], played.hashes[i]) << "first frame that differs: " << i;
}

}  // namespace

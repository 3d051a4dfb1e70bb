// Mouse look and the wasd layout: every pixel of mouse movement turns the view (a table of movements
// and the angles they give, against the game's own mouse turn), a demo recorded with mouse look plays
// back to the same trace, mouse_move off keeps vertical movement from walking, and the wasd layout is
// put into the bindings at start and taken out again for the configuration file unless the player
// changed it.
#include <gtest/gtest.h>

#include <SDL/SDL.h>

#include <cstring>
#include <string>
#include <vector>

#include "extras/key_layout.h"
#include "extras/mouse_look.h"
#include "extras/settings.h"
#include "game/play_loop_engine.h"
#include "input/input_manager.h"
#include "menu/control_settings.h"

namespace {

// Puts the pointer `dx`, `dy` pixels from the middle of the screen, where the play loop measures from.
void MouseAt(int dx, int dy)
{
    SDL_WarpMouse(static_cast<Uint16>(static_cast<int>(screenWidth / 2) + dx),
                  static_cast<Uint16>(static_cast<int>(screenHeight / 2) + dy));
}

class MouseLook : public ::testing::Test {
 protected:
    static void SetUpTestSuite() { playengine::StartEngine(320, 200); }
    static void TearDownTestSuite() { playengine::StopEngine(); }
    void SetUp() override
    {
        SettingsReset();
        MouseLookReset();
        SDL_Event drain;
        while (SDL_PollEvent(&drain)) {
        }
        IN_ClearKeysDown();
        SetVirtualClock(true, 30000);
        playengine::StartLevel(0);
        player->angle = 0;
        anglefrac = 0;
        mouseenabled = true;
        GrabInput = true;
        mouseadjustment = 5;
        MouseAt(0, 0);
    }
    void TearDown() override
    {
        SetSleepHook(nullptr);
        SettingsReset();
        MouseLookReset();
        mouseenabled = false;
        GrabInput = false;
        demorecord = demoplayback = false;
        demobuffer = demoptr = lastdemoptr = nullptr;
        IN_ClearKeysDown();
    }
    // `frames` frames of play with the pointer moved `dx` each frame; the sum of controlx they gave.
    static int32_t Turn(int dx, int frames)
    {
        int32_t total = 0;
        for (int i = 0; i < frames; i++) {
            MouseAt(dx, 0);
            PollControls();
            total += controlx;
            ControlMovement(player);
        }
        return total;
    }
};

TEST_F(MouseLook, EveryPixelTurnsAndTheRemainderIsCarried)
{
    struct Row {
        int look;      // mouse_look on?
        int speed;     // mouse_look_speed
        int dx;        // pixels a frame
        int frames;
        int32_t units; // controlx summed over the frames
        int angle;     // the player's angle after them (from 0, east)
        int frac;      // anglefrac after them
    };
    const Row rows[] = {
        // The game's own turn at sensitivity 5: 10/8 of a unit a pixel, truncated each frame.
        {0, 20, 1, 64, 64, 357, 4},
        // Mouse look at the default 20: 20/16 = 1.25 units a pixel, nothing dropped.
        {1, 20, 1, 64, 80, 356, 0},
        {1, 20, -7, 10, -87, 4, -7},
        // Below a unit a frame: the sixteenths add up (300 / 16 = 18 units, 12 sixteenths pending).
        {1, 1, 3, 100, 18, 0, 18},
        // A fast movement is not cut to the 100 units a tic of the keyboard: 159 × 100 / 16 = 993.
        {1, 100, 159, 1, 993, 311, 13},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE("look " + std::to_string(row.look) + ", speed " + std::to_string(row.speed) + ", dx " +
                     std::to_string(row.dx) + " × " + std::to_string(row.frames));
        settings::mouse_look.Change(row.look);
        settings::mouse_look_speed.Change(row.speed);
        MouseLookReset();
        player->angle = 0;
        anglefrac = 0;
        EXPECT_EQ(Turn(row.dx, row.frames), row.units);
        EXPECT_EQ(player->angle, row.angle);
        EXPECT_EQ(anglefrac, row.frac);
        if (row.look) {
            EXPECT_EQ(MouseLookPending() + row.units * 16, row.dx * row.speed * row.frames) << "nothing lost";
        }
    }
}

TEST_F(MouseLook, VerticalMovementWalksOnlyWithMouseMoveOn)
{
    for (int look = 0; look <= 1; look++)
        for (int move = 0; move <= 1; move++) {
            settings::mouse_look.Change(look);
            settings::mouse_move.Change(move);
            MouseAt(0, 8);
            PollControls();
            EXPECT_EQ(controly, move ? 8 * 20 / 8 : 0) << "look " << look << ", move " << move;
            EXPECT_EQ(controlx, 0);
        }
}

// ---- A recording with mouse look ----

struct MouseRun {
    int32_t lastleveltics = 0;
    std::vector<uint64_t> hashes;
    bool moveMouse = true;
    int frame = 0;
    int64_t sixteenths = 0;  // mouse movement given, in sixteenths of a unit
};
MouseRun *mouseRun = nullptr;

// Quick flicks and slow creeping both ways, then still.
int PatternAt(int frame)
{
    if (frame < 10)
        return 150;
    if (frame < 30)
        return frame % 3 == 0 ? -1 : 0;
    if (frame < 35)
        return -159;
    if (frame < 60)
        return 3;
    return 0;
}

void MouseHook(uint32_t)
{
    MouseRun &run = *mouseRun;
    if (gamestate.leveltics == run.lastleveltics)
        return;
    run.lastleveltics = gamestate.leveltics;
    run.hashes.push_back(playengine::HashPlayState());
    if (gamestate.leveltics >= 320 && !demoplayback) {
        playstate = ps_abort;
        return;
    }
    if (run.moveMouse) {
        const int dx = PatternAt(run.frame++);
        run.sixteenths += dx * settings::mouse_look_speed.Value();
        MouseAt(dx, 0);
    }
}

TEST_F(MouseLook, RecordedDemoPlaysBackToTheSameTrace)
{
    settings::mouse_look.Change(true);
    settings::mouse_look_speed.Change(60);
    std::vector<uint8_t> buffer(DEMOBUFFERSIZE, 0);
    demobuffer = buffer.data();
    demoptr = demobuffer + 4;
    lastdemoptr = demobuffer + DEMOBUFFERSIZE;
    demorecord = true;
    MouseRun recorded;
    SetVirtualClock(true, 60000);
    playengine::StartLevel(0);
    mouseRun = &recorded;
    SetSleepHook(MouseHook);
    PlayLoop();
    demorecord = false;
    const ptrdiff_t length = demoptr - demobuffer;
    ASSERT_GT(length, 4 + 3 * 60);

    // Every frame's turn went through the recorded byte, within the recorded range, and the turn
    // recorded and the turn still pending add up to the movement given.
    int64_t recordedunits = 0;
    for (ptrdiff_t at = 4; at + 3 <= length; at += 3) {
        const int8_t x = static_cast<int8_t>(buffer[static_cast<size_t>(at) + 1]);
        EXPECT_LE(x, 100);
        EXPECT_GE(x, -100);
        recordedunits += x * DEMOTICS;
    }
    EXPECT_EQ(recordedunits * 16 + MouseLookPending(), recorded.sixteenths);
    EXPECT_NE(recordedunits, 0);

    demoplayback = true;
    demoptr = demobuffer + 4;
    lastdemoptr = demobuffer + length;
    MouseRun played;
    played.moveMouse = false;
    SetVirtualClock(true, 60000);
    playengine::StartLevel(0);
    mouseRun = &played;
    PlayLoop();
    SetSleepHook(nullptr);
    mouseRun = nullptr;
    demoplayback = false;
    EXPECT_EQ(playstate, ps_completed);
    ASSERT_EQ(recorded.hashes.size(), played.hashes.size());
    for (size_t i = 0; i < recorded.hashes.size(); i++)
        ASSERT_EQ(recorded.hashes[i], played.hashes[i]) << "first frame that differs: " << i;
}

// ---- The wasd layout ----

class WasdLayout : public ::testing::Test {
 protected:
    void SetUp() override
    {
        SettingsReset();
        SetDefaultBindings();
        std::memset(Keyboard, 0, NumCodes);
        tics = 2;
        controlx = controly = 0;
        std::memset(buttonstate, 0, sizeof buttonstate);
    }
    void TearDown() override
    {
        KeyLayoutShutdown();
        SettingsReset();
        SetDefaultBindings();
        std::memset(Keyboard, 0, NumCodes);
    }
};

TEST_F(WasdLayout, IsPutInAtStartAndTheFileKeepsItsOwnBindings)
{
    buttonscan[btn_knife] = SDLK_e;  // the file has the layout's use key on another button
    int32_t filedirscan[4], filebuttonscan[NUMBUTTONS];
    std::memcpy(filedirscan, dirscan, sizeof filedirscan);
    std::memcpy(filebuttonscan, buttonscan, sizeof filebuttonscan);

    KeyLayoutStartup();
    EXPECT_EQ(std::memcmp(dirscan, filedirscan, sizeof filedirscan), 0) << "classic: nothing changes";

    settings::keys.Change(kl_wasd);
    KeyLayoutStartup();
    // The control settings screen's movement row (left, right, forward, backward) and its use column.
    const char *expected[4] = {"a", "d", "w", "s"};
    for (int c = 0; c < 4; c++)
        EXPECT_STREQ(IN_GetScanName(dirscan[moveorder[c]]), expected[c]);
    EXPECT_STREQ(IN_GetScanName(buttonscan[btn_use]), "e");
    EXPECT_EQ(buttonscan[btn_knife], 0) << "one key does one thing";
    EXPECT_EQ(buttonscan[btn_fire], SDLK_LCTRL);

    KeyLayoutShutdown();
    EXPECT_EQ(std::memcmp(dirscan, filedirscan, sizeof filedirscan), 0);
    EXPECT_EQ(std::memcmp(buttonscan, filebuttonscan, sizeof filebuttonscan), 0);

    // A binding changed in the control settings screen is saved with the rest as they stand.
    KeyLayoutStartup();
    dirscan[0] = SDLK_i;
    KeyLayoutShutdown();
    EXPECT_EQ(dirscan[0], SDLK_i);
    EXPECT_EQ(dirscan[3], SDLK_a);
    EXPECT_EQ(buttonscan[btn_use], SDLK_e);
}

TEST_F(WasdLayout, KeysWalkStrafeAndTurn)
{
    EXPECT_FALSE(KeyLayoutMove()) << "classic: the game's own keyboard movement";
    settings::keys.Change(kl_wasd);
    KeyLayoutStartup();
    struct Row {
        SDLKey key;
        int32_t x, y;
        int strafe;  // button set, or -1
    };
    const Row rows[] = {
        {SDLK_w, 0, -70, -1},         {SDLK_s, 0, 70, -1},           {SDLK_UP, 0, -70, -1},
        {SDLK_DOWN, 0, 70, -1},       {SDLK_a, 0, 0, btn_strafeleft}, {SDLK_d, 0, 0, btn_straferight},
        {SDLK_LEFT, -70, 0, -1},      {SDLK_RIGHT, 70, 0, -1},
    };
    for (const Row &row : rows) {
        std::memset(Keyboard, 0, NumCodes);
        std::memset(buttonstate, 0, sizeof buttonstate);
        controlx = controly = 0;
        Keyboard[row.key] = 1;
        EXPECT_TRUE(KeyLayoutMove());
        EXPECT_EQ(controlx, row.x) << IN_GetScanName(row.key);
        EXPECT_EQ(controly, row.y) << IN_GetScanName(row.key);
        EXPECT_EQ(buttonstate[btn_strafeleft], row.strafe == btn_strafeleft) << IN_GetScanName(row.key);
        EXPECT_EQ(buttonstate[btn_straferight], row.strafe == btn_straferight) << IN_GetScanName(row.key);
    }
    // Running doubles, as the game's keyboard movement.
    std::memset(Keyboard, 0, NumCodes);
    controly = 0;
    buttonstate[btn_run] = true;
    Keyboard[SDLK_w] = 1;
    KeyLayoutMove();
    EXPECT_EQ(controly, -140);
    // The layout turns with the mouse.
    EXPECT_TRUE(MouseLookActive());
}

}  // namespace

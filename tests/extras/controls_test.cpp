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

#include "extras/controls_hook.h"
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
        playengine::ClearInput();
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

// The frame's controls as mouse look gave them before the controls hook, when it stood in place of
// the game's mouse poll and turned after the clamp: the reference the hook must match. `kx` is what
// the keyboard and the joystick turned.
struct MouseLookInput {
    int look, move, speed;
    int dx, dy;
    int32_t kx;
    bool strafe;
    int32_t frameTics;
};
void ReferenceMouseLookFrame(const MouseLookInput &in, int32_t *pending, int32_t *x, int32_t *y)
{
    const int32_t mx = in.dx * 10 / 8, my = in.dy * 20 / 8;  // the game's mouse at sensitivity 5
    *x = in.kx + (in.look ? 0 : mx);
    *y = in.move ? my : 0;
    if (in.look) {
        *pending += in.dx * in.speed;
        const int32_t most = 360 * 20 * 16;
        *pending = *pending > most ? most : (*pending < -most ? -most : *pending);
    }
    const int32_t limit = 100 * in.frameTics;
    *x = *x > limit ? limit : (*x < -limit ? -limit : *x);
    *y = *y > limit ? limit : (*y < -limit ? -limit : *y);
    if (*pending / 16 == 0)
        return;
    int32_t turn = *pending / 16;
    int32_t high = MouseLookMaxTurn - *x, low = -MouseLookMaxTurn - *x;
    if (in.strafe) {
        high = limit - *x;
        low = -limit - *x;
    }
    if (turn > high)
        turn = high > 0 ? high : 0;
    if (turn < low)
        turn = low < 0 ? low : 0;
    if (in.strafe)
        turn -= turn % in.frameTics;
    *x += turn;
    *pending -= turn * 16;
}

int joystickX = 0;
void ReadJoystick(int *dx, int *dy, int *buttons)
{
    *dx = joystickX;
    *dy = 0;
    *buttons = 0;
}

// A table of mouse movements with the keyboard and the joystick turning too, walking and strafing,
// over several tics a frame, two frames each (the pending turn carried): the game's own polls followed
// by the hook give what mouse look gave in their place. (The pointer stays on the 320 x 200 screen, so
// a frame moves it at most 159 columns and 99 rows from the middle.)
TEST_F(MouseLook, TheHookGivesTheControlsMouseLookGaveBefore)
{
    const MouseLookInput rows[] = {
        {1, 1, 20, 40, 0, 0, false, 1},
        {1, 1, 20, 150, 0, 140, false, 2},   // keyboard and joystick beyond the clamp, the turn on top
        {1, 1, 20, 150, 0, 140, true, 2},    // strafing: within the game's bound, in whole tics
        {1, 1, 20, -30, 0, -105, false, 3},  // sixteenths carried
        {1, 1, 100, -159, 8, -210, true, 3},
        {1, 0, 20, 25, 16, 0, false, 1},     // mouse_move off: no walk
        {0, 0, 20, 25, 16, 70, false, 2},    // the game's own turn, no walk
        {0, 1, 20, 150, -90, -70, false, 1},
        {1, 1, 1, 3, 0, 0, false, 1},        // below a unit a frame
        {1, 1, 60, 7, 0, 70, true, 1},
    };
    IN_SetJoystickReader(ReadJoystick);
    for (const MouseLookInput &in : rows) {
        SCOPED_TRACE("look " + std::to_string(in.look) + ", move " + std::to_string(in.move) + ", speed " +
                     std::to_string(in.speed) + ", dx " + std::to_string(in.dx) + ", dy " + std::to_string(in.dy) +
                     ", kx " + std::to_string(in.kx) + (in.strafe ? ", strafing" : "") + ", tics " +
                     std::to_string(in.frameTics));
        settings::mouse_look.Change(in.look != 0);
        settings::mouse_move.Change(in.move != 0);
        settings::mouse_look_speed.Change(in.speed);
        MouseLookReset();
        int32_t pending = 0;
        for (int frame = 0; frame < 2; frame++) {
            // The keyboard (Right, 35 a tic) and the joystick (pushed right, 35 a tic) make up kx / tics.
            std::memset(Keyboard, 0, NumCodes);
            const int32_t perTic = in.kx / in.frameTics;
            ASSERT_EQ(perTic * in.frameTics, in.kx);
            Keyboard[SDLK_RIGHT] = perTic == 35 || perTic == 70;
            Keyboard[SDLK_LEFT] = perTic == -35 || perTic == -70;
            joystickX = perTic == 70 ? 127 : (perTic == -70 ? -127 : 0);
            joystickenabled = joystickX != 0;
            Keyboard[SDLK_LALT] = in.strafe;  // the strafe button
            MouseAt(in.dx, in.dy);
            lasttimecount = static_cast<int32_t>(GetTimeCount()) - in.frameTics;
            PollControls();
            ASSERT_EQ(tics, in.frameTics);
            int32_t x, y;
            ReferenceMouseLookFrame(in, &pending, &x, &y);
            EXPECT_EQ(controlx, x) << "frame " << frame;
            EXPECT_EQ(controly, y) << "frame " << frame;
            EXPECT_EQ(MouseLookPending(), pending) << "frame " << frame;
        }
    }
    IN_SetJoystickReader(nullptr);
    joystickenabled = false;
    std::memset(Keyboard, 0, NumCodes);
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
    std::vector<uint8_t> buffer;
    playengine::BeginRecording(buffer);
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

    playengine::BeginPlayback(length);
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

// The keys the wasd recording holds at each of its frames: walking, walking while strafing (the
// strafe is not recorded), turning by the arrows, the arrows walking, and the mouse turning throughout.
void WasdKeysAt(int frame)
{
    std::memset(Keyboard, 0, NumCodes);
    const int phase = (frame / 15) % 5;
    if (phase == 0 || phase == 1)
        Keyboard[SDLK_w] = 1;
    if (phase == 1)
        Keyboard[SDLK_a] = 1;
    if (phase == 2)
        Keyboard[SDLK_RIGHT] = 1;
    if (phase == 3) {
        Keyboard[SDLK_UP] = 1;
        Keyboard[SDLK_d] = 1;
    }
    if (phase == 4) {
        Keyboard[SDLK_s] = 1;
        Keyboard[SDLK_LEFT] = 1;
    }
}

void WasdHook(uint32_t)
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
        WasdKeysAt(run.frame);
        MouseAt(PatternAt(run.frame++) / 4, 0);
    }
}

// A demo recorded with the wasd layout (and its mouse look) plays back to the same trace.
TEST_F(MouseLook, ADemoRecordedWithTheWasdLayoutPlaysBackToTheSameTrace)
{
    settings::keys.Change(kl_wasd);
    KeyLayoutStartup();
    std::vector<uint8_t> buffer;
    playengine::BeginRecording(buffer);
    MouseRun recorded;
    SetVirtualClock(true, 60000);
    playengine::StartLevel(0);
    const int32_t startx = player->x;
    mouseRun = &recorded;
    SetSleepHook(WasdHook);
    PlayLoop();
    demorecord = false;
    const ptrdiff_t length = demoptr - demobuffer;
    ASSERT_GT(length, 4 + 3 * 60);
    std::memset(Keyboard, 0, NumCodes);

    playengine::BeginPlayback(length);
    MouseRun played;
    played.moveMouse = false;
    SetVirtualClock(true, 60000);
    playengine::StartLevel(0);
    mouseRun = &played;
    PlayLoop();
    SetSleepHook(nullptr);
    mouseRun = nullptr;
    demoplayback = false;
    KeyLayoutShutdown();
    EXPECT_EQ(playstate, ps_completed);
    EXPECT_NE(player->x, startx) << "the player walked";
    ASSERT_EQ(recorded.hashes.size(), played.hashes.size());
    for (size_t i = 0; i < recorded.hashes.size(); i++)
        ASSERT_EQ(recorded.hashes[i], played.hashes[i]) << "first frame that differs: " << i;
}

// While a demo is recorded the layout's A and D still strafe, and the recording holds the strafe (in
// its strafe button and controlx, the only way a frame record can), so the game recorded and the
// game played back both strafe; otherwise a player recording with the layout cannot sidestep at all.
TEST_F(MouseLook, TheWasdStrafeKeysStrafeWhileADemoIsRecorded)
{
    settings::keys.Change(kl_wasd);
    KeyLayoutStartup();
    std::vector<uint8_t> buffer;
    playengine::BeginRecording(buffer);
    const struct {
        SDLKey key;
        int sign;  // controlx of a strafe to that side while the strafe button is held
    } rows[] = {{SDLK_a, -1}, {SDLK_d, 1}};
    for (const auto &row : rows) {
        SCOPED_TRACE(IN_GetScanName(row.key));
        std::memset(Keyboard, 0, NumCodes);
        Keyboard[row.key] = 1;
        PollControls();
        const uint8_t *record = demoptr - 3;
        const bool strafebutton = (record[0] >> btn_strafe) & 1;
        const int recordedx = static_cast<int8_t>(record[1]);
        EXPECT_TRUE(strafebutton && recordedx * row.sign > 0)
            << "the frame record holds no strafe: buttons " << int(record[0]) << ", controlx " << recordedx;
        EXPECT_TRUE(buttonstate[btn_strafe] && controlx * row.sign > 0) << "the frame played does not strafe";
    }
    std::memset(Keyboard, 0, NumCodes);
    KeyLayoutShutdown();
}

// A recorded frame that strafes by D holds the strafe in controlx, so mouse look's turn cannot go on
// top of it (it would strafe farther, or turn the strafe round): the turn waits, and the first frame
// without A or D turns by it.
TEST_F(MouseLook, AMouseTurnWaitsWhileTheWasdStrafeIsRecorded)
{
    settings::keys.Change(kl_wasd);
    KeyLayoutStartup();
    std::vector<uint8_t> buffer;
    playengine::BeginRecording(buffer);
    std::memset(Keyboard, 0, NumCodes);
    Keyboard[SDLK_d] = 1;
    MouseAt(40, 0);
    PollControls();
    const uint8_t *record = demoptr - 3;
    EXPECT_TRUE((record[0] >> btn_strafe) & 1);
    EXPECT_EQ(static_cast<int8_t>(record[1]), ControlMoveStep() / tics) << "the strafe is D's alone";
    const int32_t waiting = MouseLookPending();
    EXPECT_GE(waiting / 16, tics) << "the mouse's turn waits";

    Keyboard[SDLK_d] = 0;
    MouseAt(0, 0);
    PollControls();
    record = demoptr - 3;
    EXPECT_FALSE((record[0] >> btn_strafe) & 1);
    EXPECT_GT(static_cast<int8_t>(record[1]), 0) << "the waiting turn is made";
    EXPECT_LT(MouseLookPending(), waiting);
    KeyLayoutShutdown();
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

    // A binding changed in the control settings screen is written as it stands; every other binding
    // gets the file's value back, so the file never takes in the layout the player did not choose.
    KeyLayoutStartup();
    dirscan[0] = SDLK_i;
    buttonscan[btn_run] = SDLK_r;
    KeyLayoutShutdown();
    EXPECT_EQ(dirscan[0], SDLK_i);
    EXPECT_EQ(buttonscan[btn_run], SDLK_r);
    for (int i = 1; i < 4; i++)
        EXPECT_EQ(dirscan[i], filedirscan[i]) << "movement row " << i;
    for (int i = 0; i < NUMBUTTONS; i++) {
        if (i != btn_run) {
            EXPECT_EQ(buttonscan[i], filebuttonscan[i]) << "button " << i;
        }
    }
    EXPECT_EQ(buttonscan[btn_knife], SDLK_e) << "the button the layout took its key from";

    // Back to classic on the next start: the arrows walk and turn again.
    SettingsReset();
    KeyLayoutStartup();
    EXPECT_EQ(dirscan[1], SDLK_RIGHT);
    EXPECT_EQ(dirscan[2], SDLK_DOWN);
    EXPECT_EQ(dirscan[3], SDLK_LEFT);
}

// The layout's movement as it was before the controls hook, when it stood in place of the game's
// keyboard poll: the reference the hook must match.
void ReferenceLayoutMove(int32_t *x, int32_t *y, bool *left, bool *right)
{
    auto held = [](int32_t key) { return key > 0 && key < NumCodes && Keyboard[key]; };
    auto inrow = [](int32_t key) {
        for (int i = 0; i < 4; i++)
            if (dirscan[i] == key)
                return true;
        return false;
    };
    const int32_t delta = tics * (buttonstate[btn_run] ? 70 : 35);
    *x = *y = 0;
    *left = *right = false;
    if (held(dirscan[0]) || (!inrow(SDLK_UP) && held(SDLK_UP)))
        *y -= delta;
    if (held(dirscan[2]) || (!inrow(SDLK_DOWN) && held(SDLK_DOWN)))
        *y += delta;
    *left = held(dirscan[3]);
    *right = held(dirscan[1]);
    if (!inrow(SDLK_LEFT) && held(SDLK_LEFT))
        *x -= delta;
    if (!inrow(SDLK_RIGHT) && held(SDLK_RIGHT))
        *x += delta;
}

// The game's own keyboard poll and then the controls hook, as a frame of the play loop runs them.
void PollKeyboardAndHook()
{
    controlx = controly = 0;
    mousedx = mousedy = mousecontrolx = mousecontroly = 0;
    std::memset(buttonstate, 0, sizeof buttonstate);
    PollKeyboardButtons();
    PollKeyboardMove();
    ControlsHook(100 * tics);
}

// Every combination of the layout's keys and the arrows, walking and running, over two tics and with
// three movement rows (the layout's own, one with an arrow rebound into it, one with a key twice):
// the game's own poll followed by the hook gives the controls the layout gave in its place.
TEST_F(WasdLayout, TheHookGivesTheLayoutsControlsForEveryKeyCombination)
{
    settings::keys.Change(kl_wasd);
    KeyLayoutStartup();
    const int32_t rows[3][4] = {
        {SDLK_w, SDLK_d, SDLK_s, SDLK_a},
        {SDLK_UP, SDLK_d, SDLK_s, SDLK_LEFT},
        {SDLK_w, SDLK_a, SDLK_s, SDLK_a},
    };
    const SDLKey keys[8] = {SDLK_w, SDLK_a, SDLK_s, SDLK_d, SDLK_UP, SDLK_DOWN, SDLK_LEFT, SDLK_RIGHT};
    int compared = 0;
    for (const auto &row : rows)
        for (int run = 0; run <= 1; run++)
            for (int32_t frameTics : {1, 3})
                for (int held = 0; held < 256; held++) {
                    std::memcpy(dirscan, row, sizeof dirscan);
                    buttonscan[btn_run] = SDLK_LSHIFT;
                    std::memset(Keyboard, 0, NumCodes);
                    for (int k = 0; k < 8; k++)
                        if (held & (1 << k))
                            Keyboard[keys[k]] = 1;
                    Keyboard[SDLK_LSHIFT] = static_cast<uint8_t>(run);
                    tics = frameTics;
                    PollKeyboardAndHook();
                    int32_t x, y;
                    bool left, right;
                    ReferenceLayoutMove(&x, &y, &left, &right);
                    SCOPED_TRACE("keys " + std::to_string(held) + ", run " + std::to_string(run) + ", tics " +
                                 std::to_string(frameTics) + ", row " + IN_GetScanName(row[0]) + IN_GetScanName(row[1]) +
                                 IN_GetScanName(row[2]) + IN_GetScanName(row[3]));
                    ASSERT_EQ(controlx, x);
                    ASSERT_EQ(controly, y);
                    ASSERT_EQ(buttonstate[btn_strafeleft], left);
                    ASSERT_EQ(buttonstate[btn_straferight], right);
                    compared++;
                }
    EXPECT_EQ(compared, 3 * 2 * 2 * 256);
}

TEST_F(WasdLayout, KeysWalkStrafeAndTurn)
{
    // Classic: the game's own keyboard movement, the hook changes nothing.
    Keyboard[SDLK_LEFT] = 1;
    PollKeyboardAndHook();
    EXPECT_EQ(controlx, -70);
    EXPECT_FALSE(buttonstate[btn_strafeleft]);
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
        Keyboard[row.key] = 1;
        PollKeyboardAndHook();
        EXPECT_EQ(controlx, row.x) << IN_GetScanName(row.key);
        EXPECT_EQ(controly, row.y) << IN_GetScanName(row.key);
        EXPECT_EQ(buttonstate[btn_strafeleft], row.strafe == btn_strafeleft) << IN_GetScanName(row.key);
        EXPECT_EQ(buttonstate[btn_straferight], row.strafe == btn_straferight) << IN_GetScanName(row.key);
    }
    // Running doubles, as the game's keyboard movement.
    std::memset(Keyboard, 0, NumCodes);
    Keyboard[SDLK_LSHIFT] = 1;
    Keyboard[SDLK_w] = 1;
    PollKeyboardAndHook();
    EXPECT_EQ(controly, -140);
    // The layout turns with the mouse.
    EXPECT_TRUE(MouseLookActive());
}

}  // namespace

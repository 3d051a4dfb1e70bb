// The gamepad and always-run through the controls hook: the stick response, tables of pad states and
// keys against the frame's controls (walking, running, strafing while turning or in a recording,
// weapons, the triggers' first event, the d-pad on a hat or on axes, the game's joystick handling
// replaced), always-run against the run key and the pad's trigger, and a demo recorded with the pad
// (and always-run) played back to the same trace.
#include <gtest/gtest.h>

#include <SDL/SDL.h>

#include <cstring>
#include <string>
#include <vector>

#include "extras/always_run.h"
#include "extras/automap.h"
#include "extras/gamepad.h"
#include "extras/settings.h"
#include "game/demos.h"
#include "game/game_state.h"
#include "game/play_loop_engine.h"
#include "input/input_manager.h"
#include "player/player_movement.h"

namespace {

// The pad the tests hold.
padstate_t pad;
bool ReadPad(padstate_t *state)
{
    *state = pad;
    return true;
}

// A pad of the common layout at rest: eight axes (the triggers released), a hat.
void PadAtRest()
{
    std::memset(&pad, 0, sizeof pad);
    pad.numaxes = 8;
    pad.numhats = 1;
    pad.axes[2] = pad.axes[5] = -32768;
}

// The game's joystick handling reading the same pad: stick 0 / 1 and the buttons, as the device gives.
void ReadPadAsTheGamesJoystick(int *dx, int *dy, int *buttons)
{
    *dx = pad.axes[0] / 256;
    *dy = pad.axes[1] / 256;
    *buttons = static_cast<int>(pad.buttons);
}

class Gamepad : public ::testing::Test {
 protected:
    static void SetUpTestSuite() { playengine::StartEngine(320, 200); }
    static void TearDownTestSuite() { playengine::StopEngine(); }
    void SetUp() override
    {
        SettingsReset();
        GamepadReset();
        playengine::ClearInput();
        SetDefaultBindings();
        SetVirtualClock(true, 30000);
        playengine::StartLevel(0);
        PadAtRest();
        GamepadSetStateReader(ReadPad);
        settings::gamepad.Change(true);
        mouseenabled = false;
        joystickenabled = false;
    }
    void TearDown() override
    {
        SetSleepHook(nullptr);
        GamepadSetStateReader(nullptr);
        IN_SetJoystickReader(nullptr);
        GamepadReset();
        SettingsReset();
        joystickenabled = false;
        demorecord = demoplayback = false;
        demobuffer = demoptr = lastdemoptr = nullptr;
        IN_ClearKeysDown();
        AutomapShow(false);
    }
    // One frame of `frameTics` tics through the play loop's poll.
    static void Frame(int32_t frameTics)
    {
        lasttimecount = static_cast<int32_t>(GetTimeCount()) - frameTics;
        PollControls();
        ASSERT_EQ(tics, demorecord ? DEMOTICS : frameTics);
    }
};

// The response: nothing inside the dead zone, full at the end of the travel, the curve's power between.
TEST_F(Gamepad, StickResponseHasADeadZoneAndACurve)
{
    struct Row {
        int32_t value;
        int deadzone, curve;
        int32_t expected;  // 1/65536ths
    };
    const Row rows[] = {
        {0, 20, 15, 0},
        {6000, 20, 15, 0},           // 18 % of the travel, inside a 20 % zone
        {-6000, 0, 10, -12000},      // no zone, straight: 6000 / 32767 of full
        {32767, 20, 15, 65536},
        {-32768, 20, 15, -65536},    // the far end counts as full, not beyond
        {16384, 0, 10, 32769},
        {16384, 0, 20, 16385},       // the square of a half
        {19661, 20, 10, 32768},      // 60 % with a 20 % zone: half way
        {19661, 20, 20, 16384},
        {19661, 20, 30, 8192},       // the cube
    };
    for (const Row &row : rows)
        EXPECT_NEAR(GamepadCurve(row.value, row.deadzone, row.curve), row.expected, 2)
            << row.value << " in a " << row.deadzone << " % zone, curve " << row.curve;
}

// A pad state held for two frames of two tics each (one frame of four while recording), against the
// second frame's controls: the first frame gives the triggers their first event and the shoulders
// their press.
struct PadRow {
    const char *what;
    std::vector<std::pair<int, int16_t>> axes;  // axis, value
    uint32_t buttons;
    uint8_t hat;
    int numhats;
    bool record;
    bool joystick;  // the configuration's joystick on: the game's own handling reads the pad too
    int32_t x, y;
    std::vector<int> pressed;  // buttonstate true in that frame, every other false
};

TEST_F(Gamepad, PadStatesGiveTheControls)
{
    const int16_t full = 32767, half = 16384;
    const PadRow rows[] = {
        {"at rest", {}, 0, 0, 1, false, false, 0, 0, {}},
        {"left stick forward", {{1, -full}}, 0, 0, 1, false, false, 0, -70, {}},
        {"left stick back half, curve 15, 20 % zone", {{1, half}}, 0, 0, 1, false, false, 0, 16, {}},
        {"forward, running on the left trigger", {{1, -full}, {2, full}}, 0, 0, 1, false, false, 0, -140, {btn_run}},
        {"right stick right: 50 units a tic", {{3, full}}, 0, 0, 1, false, false, 100, 0, {}},
        {"right stick left", {{3, -full}}, 0, 0, 1, false, false, -100, 0, {}},
        {"strafe on the left stick alone: analogue, through the strafe button", {{0, full}}, 0, 0, 1, false, false, 70,
         0, {btn_strafe}},
        {"strafe while turning: the strafe buttons, the turn kept", {{0, full}, {3, -full}}, 0, 0, 1, false, false,
         -100, 0, {btn_straferight}},
        {"recording: strafe while turning cancels the turn", {{0, -full}, {3, full}}, 0, 0, 1, true, false, -140, 0,
         {btn_strafe}},
        {"recording: the turn alone", {{3, full}}, 0, 0, 1, true, false, 200, 0, {}},
        {"right trigger fires", {{5, full}}, 0, 0, 1, false, false, 0, 0, {btn_fire}},
        {"south uses, east strafes", {}, 0x3, 0, 1, false, false, 0, 0, {btn_use, btn_strafe}},
        {"east held: the right stick strafes", {{3, full}}, 0x2, 0, 1, false, false, 100, 0, {btn_strafe}},
        {"start: the menu", {}, 1u << 7, 0, 1, false, false, 0, 0, {btn_menu}},
        {"recording: start does nothing (not recorded)", {}, 1u << 7, 0, 1, true, false, 0, 0, {}},
        {"d-pad up and right on the hat", {}, 0, PadHatUp | PadHatRight, 1, false, false, 70, -70, {}},
        {"d-pad down on axes 6 / 7 of the older driver", {{7, full}}, 0, 0, 0, false, false, 0, 70, {}},
        {"the game's joystick on: south still uses (not its binding, fire)", {{1, -full}}, 0x1, 0, 1, false, true, 0,
         -70, {btn_use}},
        {"the game's joystick on: its stick movement replaced", {{0, -full}, {3, full}}, 0, 0, 1, false, true, 100, 0,
         {btn_strafeleft}},
    };
    std::vector<uint8_t> buffer(DEMOBUFFERSIZE, 0);
    IN_SetJoystickReader(ReadPadAsTheGamesJoystick);
    for (const PadRow &row : rows) {
        SCOPED_TRACE(row.what);
        GamepadReset();
        PadAtRest();
        Frame(2);  // play begins with the pad at rest
        pad.numhats = row.numhats;
        for (const auto &axis : row.axes)
            pad.axes[axis.first] = axis.second;
        pad.buttons = row.buttons;
        pad.hat = row.hat;
        joystickenabled = row.joystick;
        JoyNumButtons = row.joystick ? 10 : 0;  // the game's bindings of buttons 1 … 10 in force
        demorecord = row.record;
        demobuffer = demoptr = buffer.data();
        lastdemoptr = buffer.data() + buffer.size();
        const int frameTics = 2;
        Frame(frameTics);
        Frame(frameTics);
        EXPECT_EQ(controlx, row.x);
        EXPECT_EQ(controly, row.y);
        for (int i = 0; i < NUMBUTTONS; i++) {
            bool expected = false;
            for (int b : row.pressed)
                expected = expected || b == i;
            EXPECT_EQ(buttonstate[i], expected) << "button " << i;
        }
        demorecord = false;
    }
    JoyNumButtons = 0;
}

// The triggers read 0 (half way) until their first event: released until then.
TEST_F(Gamepad, ATriggerCountsOnlyAfterItsFirstEvent)
{
    pad.axes[2] = pad.axes[5] = 0;
    Frame(1);
    EXPECT_FALSE(buttonstate[btn_fire]);
    EXPECT_FALSE(buttonstate[btn_run]);
    pad.axes[5] = -32768;  // the first event: released
    Frame(1);
    EXPECT_FALSE(buttonstate[btn_fire]);
    pad.axes[5] = 0;       // now half pressed
    Frame(1);
    EXPECT_TRUE(buttonstate[btn_fire]);
    EXPECT_FALSE(buttonstate[btn_run]) << "the left trigger has still had no event";
}

// The shoulders press the weapon button of the next or previous weapon owned, once a press, going
// round as the game's own next-weapon button does; with no ammunition nothing changes.
TEST_F(Gamepad, ShouldersChooseTheNextAndPreviousWeaponOwned)
{
    struct Row {
        int topweapon, weapon, ammo;
        int shoulder;  // button 4 (previous) or 5 (next)
        int expected;  // the weapon button pressed, or -1
    };
    const Row rows[] = {
        {3, 1, 8, 5, btn_knife + 2},
        {3, 3, 8, 5, btn_knife + 0},  // round to the knife
        {3, 0, 8, 4, btn_knife + 3},
        {1, 1, 8, 5, btn_knife + 0},  // only knife and pistol owned
        {1, 0, 8, 4, btn_knife + 1},
        {3, 1, 0, 5, -1},             // no ammunition
    };
    for (const Row &row : rows) {
        SCOPED_TRACE("top " + std::to_string(row.topweapon) + ", weapon " + std::to_string(row.weapon) +
                     ", shoulder " + std::to_string(row.shoulder));
        GamepadReset();
        gamestate.topweapon = row.topweapon;
        gamestate.weapon = row.weapon;
        gamestate.ammo = row.ammo;
        pad.buttons = 1u << row.shoulder;
        Frame(1);
        for (int w = 0; w < 4; w++)
            EXPECT_EQ(buttonstate[btn_knife + w], btn_knife + w == row.expected) << "weapon button " << w;
        Frame(1);
        for (int w = 0; w < 4; w++)
            EXPECT_FALSE(buttonstate[btn_knife + w]) << "held, not pressed again";
        pad.buttons = 0;
    }
}

// Back shows and hides the automap, once a press, with the automap on.
TEST_F(Gamepad, BackShowsTheAutomap)
{
    pad.buttons = 1u << 6;
    Frame(1);
    EXPECT_FALSE(AutomapShown()) << "automap off";
    pad.buttons = 0;
    Frame(1);
    settings::automap.Change(true);
    pad.buttons = 1u << 6;
    Frame(1);
    EXPECT_TRUE(AutomapShown());
    Frame(1);
    EXPECT_TRUE(AutomapShown()) << "held";
    pad.buttons = 0;
    Frame(1);
    pad.buttons = 1u << 6;
    Frame(1);
    EXPECT_FALSE(AutomapShown());
}

// Numbers moved in tarnvale.ini: fire on button 2, turning on axis 4; with gamepad off the pad does
// nothing at all.
TEST_F(Gamepad, AxesAndButtonsCanBeMovedAndOffDoesNothing)
{
    settings::pad_axis_turn.Change(4);
    settings::pad_axis_fire.Change(9);
    pad.axes[3] = 32767;
    pad.axes[4] = -32767;
    pad.axes[5] = 32767;
    Frame(1);
    EXPECT_EQ(controlx, -50);
    EXPECT_FALSE(buttonstate[btn_fire]) << "axis 5 fires no more";
    settings::gamepad.Change(false);
    pad.axes[1] = -32767;
    pad.buttons = 0xFF;
    Frame(1);
    EXPECT_EQ(controlx, 0);
    EXPECT_EQ(controly, 0);
    for (int i = 0; i < NUMBUTTONS; i++)
        EXPECT_FALSE(buttonstate[i]) << "button " << i;
}

// Fractions of a turning unit are carried, so a slow stick turns at its exact speed.
TEST_F(Gamepad, ASlowTurnIsCarriedAcrossTics)
{
    settings::pad_turn_speed.Change(1);
    settings::pad_turn_curve.Change(10);
    settings::pad_turn_deadzone.Change(0);
    pad.axes[3] = 16384;  // half: half a unit a tic
    int32_t total = 0;
    for (int i = 0; i < 10; i++) {
        Frame(1);
        total += controlx;
    }
    EXPECT_EQ(total, 5);
    EXPECT_NEAR(GamepadTurnPending(), 10 * 32769 - 5 * 65536, 2);
}

// Always-run: the run button held unless a run input is pressed, and the keyboard's movement at the
// run state that results.
TEST_F(Gamepad, AlwaysRunRunsUnlessTheRunKeyIsPressed)
{
    struct Row {
        bool alwaysrun;
        bool runkey;      // Shift, the run key
        bool trigger;     // the pad's left trigger
        bool up;          // the Up arrow
        bool stick;       // the left stick forward
        bool run;         // btn_run afterwards
        int32_t y;
    };
    const Row rows[] = {
        {false, false, false, true, false, false, -70},
        {false, true, false, true, false, true, -140},
        {true, false, false, true, false, true, -140},
        {true, true, false, true, false, false, -70},
        {true, false, true, true, false, false, -70},   // the trigger is a run input too
        {true, false, false, false, true, true, -140},  // the stick reads the run state after it
        {true, false, true, false, true, false, -70},
        {true, true, false, true, true, false, -140},   // walking on both: 70 + 70
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(std::string("always_run ") + (row.alwaysrun ? "on" : "off") + (row.runkey ? ", Shift" : "") +
                     (row.trigger ? ", trigger" : "") + (row.up ? ", Up" : "") + (row.stick ? ", stick" : ""));
        GamepadReset();
        PadAtRest();
        Frame(2);  // play begins with the pad at rest
        settings::always_run.Change(row.alwaysrun);
        std::memset(Keyboard, 0, NumCodes);
        Keyboard[SDLK_LSHIFT] = row.runkey;
        Keyboard[SDLK_UP] = row.up;
        pad.axes[2] = row.trigger ? 32767 : -32768;
        pad.axes[1] = row.stick ? -32767 : 0;
        Frame(2);
        Frame(2);
        EXPECT_EQ(buttonstate[btn_run], row.run);
        EXPECT_EQ(controly, row.y);
    }
    std::memset(Keyboard, 0, NumCodes);
}

// Outside play (no controls hook between two polls) the pad works the menus as arrows, Enter and
// Escape, pressed and let go with it; in play it presses no key, and a direction held as play ends is
// no press in the menu until it is let go and pressed again.
TEST_F(Gamepad, OutsidePlayThePadIsTheMenusKeys)
{
    struct Row {
        uint8_t hat;
        int16_t stickx, sticky;
        uint32_t buttons;
        SDLKey key;
    };
    const Row rows[] = {
        {PadHatUp, 0, 0, 0, SDLK_UP},          {PadHatDown, 0, 0, 0, SDLK_DOWN},
        {0, -30000, 0, 0, SDLK_LEFT},          {0, 30000, 0, 0, SDLK_RIGHT},
        {0, 0, 30000, 0, SDLK_DOWN},           {0, 0, 0, 1u << 0, SDLK_RETURN},
        {0, 0, 0, 1u << 1, SDLK_ESCAPE},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(std::string("key ") + SDL_GetKeyName(row.key));
        PadAtRest();
        IN_ProcessEvents();
        IN_ClearKeysDown();
        pad.hat = row.hat;
        pad.axes[0] = row.stickx;
        pad.axes[1] = row.sticky;
        pad.buttons = row.buttons;
        IN_ProcessEvents();  // the press is noted at this poll's end
        IN_ProcessEvents();  // and read here
        EXPECT_EQ(Keyboard[row.key], 1);
        EXPECT_EQ(LastScan, row.key);
        PadAtRest();
        IN_ProcessEvents();
        IN_ProcessEvents();
        EXPECT_EQ(Keyboard[row.key], 0) << "let go with the pad";
    }
    // In play: the hook reads the pad, no key is pressed.
    PadAtRest();
    IN_ClearKeysDown();
    pad.hat = PadHatUp;
    for (int i = 0; i < 3; i++)
        Frame(1);
    EXPECT_EQ(Keyboard[SDLK_UP], 0);
    EXPECT_EQ(controly, -35) << "the d-pad walks through the hook alone";
    // Play ends with Up held: no press in the menu until Up is pressed again.
    IN_ProcessEvents();
    IN_ProcessEvents();
    EXPECT_EQ(Keyboard[SDLK_UP], 0);
    pad.hat = 0;
    IN_ProcessEvents();
    pad.hat = PadHatUp;
    IN_ProcessEvents();
    IN_ProcessEvents();
    EXPECT_EQ(Keyboard[SDLK_UP], 1);
    // With gamepad off the pad presses nothing.
    pad.hat = 0;
    IN_ProcessEvents();
    IN_ProcessEvents();
    settings::gamepad.Change(false);
    IN_ClearKeysDown();
    pad.buttons = 1;
    IN_ProcessEvents();
    IN_ProcessEvents();
    EXPECT_EQ(Keyboard[SDLK_RETURN], 0);
}

// ---- A recording with the pad ----

struct PadRun {
    int32_t lastleveltics = 0;
    std::vector<uint64_t> hashes;
    bool drive = true;
    int frame = 0;
    int strafingturns = 0;  // frames whose recorded strafe left the turn out
};
PadRun *padRun = nullptr;

// Walking with turns, strafing while turning, running on always-run and walking by the trigger, a
// shoulder press, the fire trigger, the d-pad.
void PadAt(int frame)
{
    PadAtRest();
    const int phase = (frame / 12) % 6;
    pad.axes[1] = phase < 4 ? -26000 : 0;
    pad.axes[3] = static_cast<int16_t>(phase == 0 ? 20000 : phase == 1 ? -9000 : phase == 3 ? 31000 : 0);
    if (phase == 1 || phase == 3)
        pad.axes[0] = phase == 1 ? 30000 : -30000;
    if (phase == 2)
        pad.axes[2] = 32767;  // the left trigger: walk (always-run on)
    if (phase == 4 && frame % 12 == 0)
        pad.buttons = 1u << 5;
    if (phase == 4)
        pad.axes[5] = frame % 2 ? 32767 : -32768;
    if (phase == 5)
        pad.hat = PadHatUp | PadHatLeft;
}

void PadHook(uint32_t)
{
    PadRun &run = *padRun;
    if (gamestate.leveltics == run.lastleveltics)
        return;
    run.lastleveltics = gamestate.leveltics;
    run.hashes.push_back(playengine::HashPlayState());
    if (gamestate.leveltics >= 400 && !demoplayback) {
        playstate = ps_abort;
        return;
    }
    if (run.drive)
        PadAt(run.frame++);
}

TEST_F(Gamepad, ADemoRecordedWithThePadPlaysBackToTheSameTrace)
{
    settings::always_run.Change(true);
    std::vector<uint8_t> buffer;
    playengine::BeginRecording(buffer);
    PadRun recorded;
    SetVirtualClock(true, 60000);
    playengine::StartLevel(0);
    gamestate.topweapon = 3;
    gamestate.ammo = 50;
    const int32_t startx = player->x, starty = player->y;
    const int16_t startangle = player->angle;
    padRun = &recorded;
    PadAt(0);
    SetSleepHook(PadHook);
    PlayLoop();
    demorecord = false;
    const ptrdiff_t length = demoptr - demobuffer;
    ASSERT_GT(length, 4 + 3 * 60);
    EXPECT_TRUE(player->x != startx || player->y != starty) << "the player moved";
    EXPECT_NE(player->angle, startangle) << "the player turned";
    // While strafing (phases 1 and 3) the strafe button is recorded and controlx is the strafe.
    int strafing = 0;
    for (ptrdiff_t at = 4; at + 3 <= length; at += 3)
        strafing += (buffer[static_cast<size_t>(at)] >> btn_strafe) & 1;
    EXPECT_GT(strafing, 10);

    GamepadSetStateReader(nullptr);  // playback reads no pad
    playengine::BeginPlayback(length);
    PadRun played;
    played.drive = false;
    SetVirtualClock(true, 60000);
    playengine::StartLevel(0);
    gamestate.topweapon = 3;
    gamestate.ammo = 50;
    padRun = &played;
    PlayLoop();
    SetSleepHook(nullptr);
    padRun = nullptr;
    demoplayback = false;
    EXPECT_EQ(playstate, ps_completed);
    ASSERT_EQ(recorded.hashes.size(), played.hashes.size());
    for (size_t i = 0; i < recorded.hashes.size(); i++)
        ASSERT_EQ(recorded.hashes[i], played.hashes[i]) << "first frame that differs: " << i;
}

}  // namespace

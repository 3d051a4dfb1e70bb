// Player movement and use: sliding collision and the order of ClipMove's attempts, the rates from the
// keyboard, mouse and joystick buttons, the thrust cap, the use action's four sectors, the elevator
// switch, the push-wall exception, actors in the way and the demo product.
#include <gtest/gtest.h>

#include "game/play_loop_world.h"
#include "player/weapons.h"

using playtest::PushKey;
using playtest::TestWorld;

namespace {

constexpr int32_t kTile = 0x10000;
constexpr int32_t kCentre = 0x8000;

// A 5 × 5 room (floor 1 … 3) with one pillar at (3, 3) and the player in (2, 2) facing east.
const char *kRoom =
    "#####\n"
    "#...#\n"
    "#.>.#\n"
    "#..##\n"
    "#####\n";

struct ClipCase {
    const char *name;
    int32_t startx, starty;   // 16.16
    int32_t xmove, ymove;
    int32_t endx, endy;       // where ClipMove leaves the player
};

class ClipMoveTest : public ::testing::TestWithParam<ClipCase> {};

TEST_P(ClipMoveTest, TriesWholeMoveThenXThenY)
{
    const ClipCase &c = GetParam();
    TestWorld world(kRoom);
    TestWorld::PlacePlayer(c.startx, c.starty, 0);
    ClipMove(player, c.xmove, c.ymove);
    EXPECT_EQ(player->x, c.endx) << c.name;
    EXPECT_EQ(player->y, c.endy) << c.name;
}

constexpr int32_t P2 = 2 * kTile + kCentre;  // centre of tile 2
INSTANTIATE_TEST_SUITE_P(
    Attempts, ClipMoveTest,
    ::testing::Values(
        ClipCase{"free move", P2, P2, 0x1000, -0x1000, P2 + 0x1000, P2 - 0x1000},
        // Toward the pillar at (3, 3) diagonally: the whole move overlaps it, x alone and y alone are
        // both free, and x alone is tried first.
        ClipCase{"pillar corner takes x first", P2, P2, 0x4000, 0x4000, P2 + 0x4000, P2},
        // Slide along the north wall: y is refused, x is kept.
        ClipCase{"slide along north wall", P2, kTile + 0x5800, 0x2000, -0x2000, P2 + 0x2000, kTile + 0x5800},
        // Slide along the west wall: x is refused (and x alone), y is kept.
        ClipCase{"slide along west wall", kTile + 0x5800, P2, -0x2000, 0x2000, kTile + 0x5800, P2 + 0x2000},
        // Into the north-west corner: nothing is accepted, the player stays.
        ClipCase{"corner refuses both", kTile + 0x5800, kTile + 0x5800, -0x100, -0x100, kTile + 0x5800,
                 kTile + 0x5800},
        // The body may touch a wall face exactly (0x5800 from the tile line is still inside the tile).
        ClipCase{"up to the wall face", P2, kTile + 0x6000, 0, -0x800, P2, kTile + 0x5800},
        ClipCase{"one unit past the wall face", P2, kTile + 0x5800, 0, -1, P2, kTile + 0x5800}),
    [](const ::testing::TestParamInfo<ClipCase> &info) {
        std::string name = info.param.name;
        for (char &ch : name)
            if (!isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return name;
    });

TEST(Thrust, CapsTheMoveButCountsTheWholeRequest)
{
    TestWorld world(
        "########\n"
        "#>.....#\n"
        "########\n");
    const int32_t x0 = player->x;
    Thrust(0, 0x20000);
    EXPECT_EQ(player->x - x0, MAXTHRUST);
    EXPECT_EQ(thrustspeed, 0x20000);
    // Tile and area follow the position.
    Thrust(0, 0xA000);
    EXPECT_EQ(player->tilex, player->x >> 16);
    EXPECT_EQ(player->area, MapPlaneCode(0, player->tilex, 1) - FIRSTAREATILE);
}

TEST(Thrust, DemoProductIsSignMagnitude)
{
    struct Case {
        int32_t a, b, expected;
    } cases[] = {
        {0x8000, 0x10000, 0x7FFF},     // a whole unit counts as 0xFFFF
        {0x8000, -0x10000, -0x7FFF},
        {-0x8000, 0x8000, -0x4000},
        {-0x8000, -0x8000, 0x4000},
        {3, -0x8000, -1},              // truncation of the magnitude: −1.5 → −1
        {3, 0x8000, 1},
        {0xAFFF, 0xB504, 0x7C72},      // 0xAFFF × 0xB504 >> 16
        {0, -0x10000, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FixedByFracOrig(c.a, c.b), c.expected) << c.a << " × " << c.b;
    // FixedMul rounds; the demo product does not.
    EXPECT_EQ(FixedMul(3, -0x8000), -1);
    EXPECT_EQ(FixedMul(3, 0x8000), 2);
}

TEST(Thrust, DemoMovementUsesTheDemoProduct)
{
    TestWorld world(
        "########\n"
        "#>.....#\n"
        "########\n");
    player->angle = 0;
    const int32_t x0 = player->x;
    demoplayback = true;
    Thrust(0, 0x8000);  // cos 0 is 0x10000, taken as 0xFFFF
    demoplayback = false;
    EXPECT_EQ(player->x - x0, 0x7FFF);
    Thrust(0, 0x8000);
    EXPECT_EQ(player->x - x0, 0x7FFF + 0x8000);
}

TEST(SpawnPlayer, FacingFromTheMapCode)
{
    const struct {
        char symbol;
        int angle;
    } cases[] = {{'^', 90}, {'>', 0}, {'v', 270}, {'<', 180}};
    for (const auto &c : cases) {
        std::string sketch = "#####\n#.";
        sketch += c.symbol;
        sketch += ".#\n#####\n";
        TestWorld world(sketch);
        EXPECT_EQ(player->angle, c.angle) << c.symbol;
        EXPECT_EQ(player->x, 2 * kTile + kCentre);
        EXPECT_EQ(player->y, kTile + kCentre);
        EXPECT_EQ(player->kind, ak_player);
        EXPECT_EQ(player->flags, OF_NOMARK);
        EXPECT_EQ(player->state, s_player);
        EXPECT_TRUE(areabyplayer[player->area]);
    }
}

// ---- Controls into movement ----

class ControlsTest : public ::testing::Test {
 protected:
    void SetUp() override
    {
        playtest::EnsureSdl();
        SetVirtualClock(true, 100000);
        world_ = std::make_unique<TestWorld>(
            "###########\n"
            "#.........#\n"
            "#.........#\n"
            "#....>....#\n"
            "#.........#\n"
            "#.........#\n"
            "###########\n");
        SDL_Event drain;
        while (SDL_PollEvent(&drain)) {
        }
        IN_ClearKeysDown();
    }
    void TearDown() override
    {
        world_.reset();
        GrabInput = false;
        SetVirtualClock(false);
    }

    // One frame of `frametics` tics: the controls are polled, then the player moves.
    void Frame(int frametics)
    {
        lasttimecount = static_cast<int32_t>(GetTimeCount());
        // Enough milliseconds for exactly `frametics` tics from the start of a tic.
        AdvanceVirtualClock(static_cast<uint32_t>((frametics * 100 + 6) / 7));
        PollControls();
        ASSERT_EQ(tics, frametics);
        ControlMovement(player);
    }

    std::unique_ptr<TestWorld> world_;
};

struct RateCase {
    const char *name;
    std::vector<SDLKey> keys;
    int frametics;
    int32_t controlx, controly;
    int32_t dx, dy;   // player movement in 16.16
    int dangle;       // change of angle in degrees
};

class RateTest : public ControlsTest, public ::testing::WithParamInterface<RateCase> {};

TEST_P(RateTest, KeyboardRates)
{
    const RateCase &c = GetParam();
    const int32_t x0 = player->x, y0 = player->y;
    const int angle0 = player->angle;
    for (SDLKey key : c.keys)
        PushKey(key, true);
    Frame(c.frametics);
    EXPECT_EQ(controlx, c.controlx) << c.name;
    EXPECT_EQ(controly, c.controly) << c.name;
    EXPECT_EQ(player->x - x0, c.dx) << c.name;
    EXPECT_EQ(player->y - y0, c.dy) << c.name;
    EXPECT_EQ((player->angle - angle0 + 360) % 360, (c.dangle + 360) % 360) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Keyboard, RateTest,
    ::testing::Values(
        // Walking forward: 35 a tic, × 150 per unit: 4 tics → 140 → 21000 east.
        RateCase{"walk", {SDLK_UP}, 4, 0, -140, 21000, 0, 0},
        RateCase{"run", {SDLK_UP, SDLK_LSHIFT}, 2, 0, -140, 21000, 0, 0},
        // Running four tics asks 42000, below the cap.
        RateCase{"run four tics", {SDLK_UP, SDLK_LSHIFT}, 4, 0, -280, 42000, 0, 0},
        // Backing up is two thirds as fast: 140 × 100.
        RateCase{"back", {SDLK_DOWN}, 4, 0, 140, -14000, 0, 0},
        // Turning: 140 units = 7 degrees, left is counter-clockwise (angle grows).
        RateCase{"turn left", {SDLK_LEFT}, 4, -140, 0, 0, 0, 7},
        RateCase{"turn right running", {SDLK_RIGHT, SDLK_LSHIFT}, 4, 280, 0, 0, 0, -14},
        // Strafe button: controlx moves sideways at 150 per unit; right of east is south (+y).
        RateCase{"strafe right", {SDLK_RIGHT, SDLK_LALT}, 4, 140, 0, 0, 21000, 0},
        RateCase{"strafe left", {SDLK_LEFT, SDLK_LALT}, 4, -140, 0, 0, -21000, 0},
        // Strafe held without sideways input: neither turning nor strafing.
        RateCase{"strafe held still", {SDLK_LALT}, 4, 0, 0, 0, 0, 0}),
    [](const ::testing::TestParamInfo<RateCase> &info) {
        std::string name = info.param.name;
        for (char &ch : name)
            if (!isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return name;
    });

TEST_F(ControlsTest, StrafeButtonsMoveAtTheirOwnSpeed)
{
    // Joystick button 5 is strafe left; bind it to a key for the test.
    buttonscan[btn_strafeleft] = SDLK_q;
    buttonscan[btn_straferight] = SDLK_e;
    const int32_t y0 = player->y;
    PushKey(SDLK_q, true);
    Frame(2);
    EXPECT_EQ(player->y - y0, -2 * 5250);  // left of east is north
    PushKey(SDLK_LSHIFT, true);
    Frame(1);
    EXPECT_EQ(player->y - y0, -2 * 5250 - 10500);
}

TEST_F(ControlsTest, TurningCarriesTheFraction)
{
    player->angle = 0;
    anglefrac = 0;
    controlx = 30;
    tics = 1;
    ControlMovement(player);
    EXPECT_EQ(player->angle, 359);
    EXPECT_EQ(anglefrac, 10);
    controlx = 30;
    ControlMovement(player);
    EXPECT_EQ(player->angle, 357);
    EXPECT_EQ(anglefrac, 0);
    controlx = -30;  // truncation toward zero: −1 degree, −10 carried
    ControlMovement(player);
    EXPECT_EQ(player->angle, 358);
    EXPECT_EQ(anglefrac, -10);
}

TEST_F(ControlsTest, MouseWithSensitivity)
{
    mouseenabled = true;
    GrabInput = true;
    const int cx = static_cast<int>(screenWidth / 2), cy = static_cast<int>(screenHeight / 2);
    struct Case {
        int adjustment, dx, dy;
        int32_t controlx, controly;
    } cases[] = {
        {5, 16, 0, 20, 0},      // 16 × 10 / 8
        {9, 16, 0, 40, 0},      // 16 × 10 / 4
        {0, 26, -13, 20, -20},  // 26 × 10 / 13, −13 × 20 / 13
        {9, 200, 0, 400, 0},    // 500 clamped to 100 × 4 tics
        {13, 16, 0, 40, 0},     // out of range from the configuration: taken as 9, no division by zero
        {-4, 26, 0, 20, 0},     // taken as 0
    };
    for (const Case &c : cases) {
        mouseadjustment = c.adjustment;
        SDL_WarpMouse(static_cast<Uint16>(cx + c.dx), static_cast<Uint16>(cy + c.dy));
        Frame(4);
        EXPECT_EQ(controlx, c.controlx) << "adjustment " << c.adjustment << " dx " << c.dx;
        EXPECT_EQ(controly, c.controly) << "adjustment " << c.adjustment << " dy " << c.dy;
        // The pointer went back to the centre, so the next frame measures from there.
        int mx, my;
        SDL_GetMouseState(&mx, &my);
        EXPECT_EQ(mx, cx);
        EXPECT_EQ(my, cy);
    }
    // Without the grab the mouse is not read.
    GrabInput = false;
    SDL_WarpMouse(static_cast<Uint16>(cx + 50), static_cast<Uint16>(cy));
    Frame(4);
    EXPECT_EQ(controlx, 0);
}

TEST_F(ControlsTest, JoystickButtonsTurnAndMoveOnlyWhileTheJoystickIsEnabled)
{
    buttonscan[btn_turnright] = SDLK_d;
    buttonscan[btn_forward] = SDLK_w;
    PushKey(SDLK_d, true);
    PushKey(SDLK_w, true);
    Frame(4);
    EXPECT_EQ(controlx, 0);
    EXPECT_EQ(controly, 0);
    joystickenabled = true;
    Frame(4);
    EXPECT_EQ(controlx, 140);
    EXPECT_EQ(controly, -140);
}

// The joystick the reader reports: deflection (−128 … 127) and button bits.
int joyX = 0, joyY = 0, joyButtons = 0;
void ReadTestJoystick(int *dx, int *dy, int *buttons)
{
    *dx = joyX;
    *dy = joyY;
    *buttons = joyButtons;
}

TEST_F(ControlsTest, JoystickDeflectionAndButtons)
{
    struct Case {
        const char *name;
        int x, y, buttons;
        int32_t controlx, controly;  // after a frame of 4 tics
        int32_t dy;                  // player movement north (−) or south (+), facing east
        int button;                  // a button that must be down, or −1
    };
    const Case cases[] = {
        {"right past the dead zone", 65, 0, 0, 140, 0, 0, -1},
        {"on the dead zone", 64, -64, 0, 0, 0, 0, -1},
        {"left", -65, 0, 0, -140, 0, 0, -1},
        {"back", 0, 65, 0, 0, 140, 0, -1},
        {"forward, full", 0, -128, 0, 0, -140, 0, -1},
        {"running on button 4", 100, 0, 1 << 3, 280, 0, 0, btn_run},
        {"fire on button 1", 0, 0, 1 << 0, 0, 0, 0, btn_fire},
        {"strafe left on button 5", 0, 0, 1 << 4, 0, 0, -4 * 5250, btn_strafeleft},
        // Button 11 is bound here, but the joystick reports only 10 buttons.
        {"button past the joystick's count", 0, 0, 1 << 10, 0, 0, 0, -1},
    };
    const int savedButtons = JoyNumButtons;
    JoyNumButtons = 10;
    buttonjoy[10] = btn_use;
    IN_SetJoystickReader(ReadTestJoystick);
    joystickenabled = true;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TestWorld::PlacePlayer((5 << 16) + kCentre, (3 << 16) + kCentre, 0);
        const int32_t y0 = player->y;
        joyX = c.x;
        joyY = c.y;
        joyButtons = c.buttons;
        Frame(4);
        EXPECT_EQ(controlx, c.controlx);
        EXPECT_EQ(controly, c.controly);
        EXPECT_EQ(player->y - y0, c.dy);
        for (int i = 0; i < NUMBUTTONS; i++)
            EXPECT_EQ(buttonstate[i], i == c.button) << "button " << i;
    }
    // With the joystick switched off it is not read at all.
    joystickenabled = false;
    joyX = 100;
    joyButtons = 1;
    Frame(4);
    EXPECT_EQ(controlx, 0);
    EXPECT_FALSE(buttonstate[btn_fire]);
    IN_SetJoystickReader(nullptr);
    JoyNumButtons = savedButtons;
    buttonjoy[10] = -1;
}

TEST_F(ControlsTest, BindingsOutsideTheTablesAreIgnored)
{
    buttonscan[btn_fire] = 100000;
    buttonscan[btn_use] = -5;
    dirscan[0] = 5000;
    buttonmouse[0] = 42;
    buttonmouse[1] = -7;
    mouseenabled = true;
    GrabInput = true;
    SDL_WarpMouse(static_cast<Uint16>(screenWidth / 2), static_cast<Uint16>(screenHeight / 2));
    IN_SetMouseStateReader([]() -> uint8_t { return SDL_BUTTON(1) | SDL_BUTTON(3); });  // left and right down
    Frame(1);
    IN_SetMouseStateReader(nullptr);
    for (int i = 0; i < NUMBUTTONS; i++)
        EXPECT_FALSE(buttonstate[i]) << i;
    EXPECT_EQ(controly, 0);
}

TEST_F(ControlsTest, ButtonsHeldFromThePreviousFrame)
{
    PushKey(SDLK_SPACE, true);
    Frame(1);
    EXPECT_TRUE(buttonstate[btn_use]);
    EXPECT_FALSE(buttonheld[btn_use]);
    Frame(1);
    EXPECT_TRUE(buttonstate[btn_use]);
    EXPECT_TRUE(buttonheld[btn_use]);
    PushKey(SDLK_SPACE, false);
    Frame(1);
    EXPECT_FALSE(buttonstate[btn_use]);
    EXPECT_TRUE(buttonheld[btn_use]);
}

// ---- The use action ----

// The player in (2, 2) with a door on each side: north 0, west 1, east 2, south 3.
const char *kFourDoors =
    "#####\n"
    "##-##\n"
    "#|>|#\n"
    "##-##\n"
    "#####\n";

TEST(CmdUse, FourSectors)
{
    const struct {
        int angle;
        int door;
    } cases[] = {
        {0, 2}, {44, 2}, {45, 0}, {90, 0}, {134, 0}, {135, 1}, {180, 1}, {224, 1},
        {225, 3}, {270, 3}, {315, 3}, {316, 2}, {359, 2},
    };
    for (const auto &c : cases) {
        TestWorld world(kFourDoors);
        ASSERT_EQ(doornum, 4);
        ASSERT_EQ(doorobjlist[0].tiley, 1);  // north
        ASSERT_EQ(doorobjlist[1].tilex, 1);  // west
        ASSERT_EQ(doorobjlist[2].tilex, 3);  // east
        ASSERT_EQ(doorobjlist[3].tiley, 3);  // south
        player->angle = static_cast<int16_t>(c.angle);
        Cmd_Use();
        for (int door = 0; door < doornum; door++)
            EXPECT_EQ(doorobjlist[door].phase, door == c.door ? dp_opening : dp_closed)
                << "angle " << c.angle << " door " << door;
        EXPECT_TRUE(buttonheld[btn_use]);
    }
}

TEST(CmdUse, HeldUseDoesNotOperateTheDoorAgain)
{
    TestWorld world(kFourDoors);
    player->angle = 0;
    buttonheld[btn_use] = true;
    Cmd_Use();
    EXPECT_EQ(doorobjlist[2].phase, dp_closed);
}

TEST(CmdUse, PushWallIgnoresHeldUse)
{
    TestWorld world(
        "######\n"
        "#>*..#\n"
        "######\n");
    buttonheld[btn_use] = true;
    Cmd_Use();
    EXPECT_NE(pwallstate, 0);
    EXPECT_EQ(pwalldir, 1);
    EXPECT_EQ(pwallx, 2);
}

struct SwitchCase {
    const char *name;
    const char *sketch;
    int playerx, playery, angle;
    int switchx, switchy;
    bool secretfloor;       // plane 0 under the player is 107
    bool held;
    int32_t playstate;
};

class ElevatorSwitchTest : public ::testing::TestWithParam<SwitchCase> {};

TEST_P(ElevatorSwitchTest, EndsTheLevelOnlyFromEastOrWest)
{
    const SwitchCase &c = GetParam();
    mkdata::LevelPlanes planes = mkdata::ParseMapSketch(c.sketch);
    // Area 0 (code 107) is the secret-elevator floor; give the player's tile another area otherwise.
    planes.at0(c.playerx, c.playery) = static_cast<uint16_t>(c.secretfloor ? 107 : 120);
    TestWorld world(planes);
    TestWorld::PlacePlayer((c.playerx << 16) + kCentre, (c.playery << 16) + kCentre, c.angle);
    buttonheld[btn_use] = c.held;
    const uint8_t before = tilemap[c.switchx][c.switchy];
    Cmd_Use();
    EXPECT_EQ(playstate, c.playstate) << c.name;
    EXPECT_EQ(tilemap[c.switchx][c.switchy], before + (c.playstate != ps_playing ? 1 : 0)) << c.name;
}

const char *kSwitchEast =
    "#####\n"
    "#>L.#\n"
    "#####\n";
const char *kSwitchNorth =
    "#####\n"
    "##L##\n"
    "#.^.#\n"
    "#####\n";
// The switch wall at (2, 2) also frames the horizontal door at (1, 2).
const char *kSwitchBesideDoor =
    "#####\n"
    "#...#\n"
    "#-L.#\n"
    "#...#\n"
    "#####\n";

INSTANTIATE_TEST_SUITE_P(
    Switch, ElevatorSwitchTest,
    ::testing::Values(
        SwitchCase{"from the west", kSwitchEast, 1, 1, 0, 2, 1, false, false, ps_completed},
        SwitchCase{"secret floor", kSwitchEast, 1, 1, 0, 2, 1, true, false, ps_secretlevel},
        SwitchCase{"from the east", kSwitchEast, 3, 1, 180, 2, 1, false, false, ps_completed},
        SwitchCase{"use held", kSwitchEast, 1, 1, 0, 2, 1, false, true, ps_playing},
        SwitchCase{"from the south", kSwitchNorth, 2, 2, 90, 2, 1, false, false, ps_playing},
        SwitchCase{"switch framing a door", kSwitchBesideDoor, 3, 2, 180, 2, 2, false, false, ps_completed}),
    [](const ::testing::TestParamInfo<SwitchCase> &info) {
        std::string name = info.param.name;
        for (char &ch : name)
            if (!isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return name;
    });

TEST(CmdUse, NothingBeyondTheMapEdge)
{
    mkdata::LevelPlanes planes = mkdata::ParseMapSketch("#>.#\n");
    planes.at0(0, 0) = FIRSTAREATILE;  // floor on the edge (a damaged map)
    TestWorld world(planes);
    TestWorld::PlacePlayer(kCentre, kCentre, 180);  // in (0, 0) facing west
    Cmd_Use();
    EXPECT_EQ(playstate, ps_playing);
    // The body cannot leave the map either.
    ClipMove(player, -0x4000, 0);
    EXPECT_EQ(player->x, kCentre);
}

// ---- Collision with the moving push wall and with actors ----

TEST(TryMove, BodyMayEnterThePartOfThePushWallTileAlreadyLeft)
{
    TestWorld world(
        "#######\n"
        "#.>*..#\n"
        "#######\n");
    PushWall(3, 1, 1);  // east
    // After 64 tics the wall has moved half a tile (pwallpos 32): its west face is at x 3.5 tiles.
    playtest::RunWorldFrames(64, 1);
    ASSERT_EQ(pwallpos, 32);
    const int32_t face = (3 << 16) + (32 << 10);
    player->y = kTile + kCentre;
    player->x = face - PLAYERSIZE - 1;
    EXPECT_TRUE(TryMove(player));
    player->x = face - PLAYERSIZE;
    EXPECT_FALSE(TryMove(player));
}

TEST(TryMove, PushWallMovingWestUsesSixtyThreeMinusPosition)
{
    TestWorld world(
        "#######\n"
        "#..*<.#\n"
        "#######\n");
    PushWall(3, 1, 3);  // west
    playtest::RunWorldFrames(64, 1);
    ASSERT_EQ(pwallpos, 32);
    const int32_t face = (3 << 16) + ((63 - 32) << 10);
    player->y = kTile + kCentre;
    player->x = face + PLAYERSIZE + 1;
    EXPECT_TRUE(TryMove(player));
    player->x = face + PLAYERSIZE;
    EXPECT_FALSE(TryMove(player));
}

TEST(TryMove, ShootableActorsWithinATileBlock)
{
    const struct {
        uint32_t flags;
        int32_t offset;  // actor x relative to one tile east of the player
        bool blocks;
    } cases[] = {
        {OF_SHOOTABLE, 0, true},
        {OF_SHOOTABLE, 1, false},
        {OF_SHOOTABLE, -0x4000, true},
        {0, 0, false},  // dead or never shootable: not blocking through this test
    };
    for (const auto &c : cases) {
        TestWorld world(
            "#######\n"
            "#.>...#\n"
            "#######\n");
        objstruct *ob = TestWorld::AddActor(3, 1, c.flags);
        ob->x = player->x + kTile + c.offset;
        EXPECT_EQ(TryMove(player), !c.blocks) << "flags " << c.flags << " offset " << c.offset;
    }
}

TEST(Thrust, VictoryTileStartsTheVictoryRun)
{
    TestWorld world(
        "######\n"
        "#>.!.#\n"
        "######\n");
    Thrust(0, 0xA000);
    EXPECT_EQ(gamestate.victory, 0);
    Thrust(0, 0xA000);
    Thrust(0, 0xA000);
    EXPECT_EQ(player->tilex, 3);
    EXPECT_EQ(gamestate.victory, 1);
}

TEST(PlayerThink, UsesThenMovesAndKeepsTheTile)
{
    TestWorld world(
        "#######\n"
        "#.>|..#\n"
        "#######\n");
    buttonstate[btn_use] = true;
    controly = -100;
    tics = 1;
    T_Player(player);
    EXPECT_EQ(doorobjlist[0].phase, dp_opening);
    EXPECT_EQ(player->tilex, player->x >> 16);
}

}  // namespace

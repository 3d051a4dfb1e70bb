// Doors and areas: the opening and closing cycle, the doorway tests, locks, area joining, and the
// guards against damaged maps (jamb bits, map-edge neighbours, the open timer).
#include <gtest/gtest.h>

#include "data/map_file.h"
#include "game/play_loop_world.h"

using playtest::RunWorldFrames;
using playtest::TestWorld;

namespace {

// Two rooms joined by a vertical door at (4, 1); the player starts in the west room facing east.
const char *kTwoRooms =
    "#########\n"
    "#>..|...#\n"
    "#########\n";

constexpr int kDoorX = 4, kDoorY = 1;

int WestArea() { return MapPlaneCode(0, 1, 1) - FIRSTAREATILE; }
int EastArea() { return MapPlaneCode(0, 6, 1) - FIRSTAREATILE; }

TEST(DoorCycle, OpensJoinsAreasStaysOpenThenCloses)
{
    TestWorld world(kTwoRooms);
    ASSERT_EQ(doornum, 1);
    const int west = WestArea(), east = EastArea();
    ASSERT_NE(west, east);
    EXPECT_TRUE(areabyplayer[west]);
    EXPECT_FALSE(areabyplayer[east]);
    EXPECT_EQ(tilemap[kDoorX][kDoorY], 0x80);
    EXPECT_EQ(actorat[kDoorX][kDoorY], 0x80u);
    // The door tile takes its west neighbour's area.
    EXPECT_EQ(MapPlaneCode(0, kDoorX, kDoorY), FIRSTAREATILE + west);

    OperateDoor(0);
    EXPECT_EQ(doorobjlist[0].phase, dp_opening);
    EXPECT_EQ(doorposition[0], 0);

    // First step: the areas join before the door has moved at all in the joining test, then it moves.
    RunWorldFrames(1, 4);
    EXPECT_EQ(areaconnect[east][west], 1);
    EXPECT_EQ(areaconnect[west][east], 1);
    EXPECT_TRUE(areabyplayer[east]);
    EXPECT_EQ(doorposition[0], 4096);

    // 4096 a frame at 4 tics a frame: open after 16 frames (64 tics), passable from then on.
    for (int frame = 2; frame <= 15; frame++) {
        RunWorldFrames(1, 4);
        EXPECT_EQ(doorposition[0], 4096 * frame) << "frame " << frame;
        EXPECT_EQ(doorobjlist[0].phase, dp_opening);
        EXPECT_NE(actorat[kDoorX][kDoorY], 0u);
    }
    RunWorldFrames(1, 4);
    EXPECT_EQ(doorposition[0], 0xFFFF);
    EXPECT_EQ(doorobjlist[0].phase, dp_open);
    EXPECT_EQ(actorat[kDoorX][kDoorY], 0u);

    // It stands open for 300 tics: 74 frames of 4 tics leave it open, the 75th starts the closing.
    RunWorldFrames(74, 4);
    EXPECT_EQ(doorobjlist[0].phase, dp_open);
    EXPECT_EQ(doorobjlist[0].opentics, 296);
    RunWorldFrames(1, 4);
    EXPECT_EQ(doorobjlist[0].phase, dp_closing);
    EXPECT_EQ(actorat[kDoorX][kDoorY], 0x80u);  // solid again at once

    // Closing takes as long as opening; the areas part when it is shut.
    RunWorldFrames(15, 4);
    EXPECT_EQ(doorobjlist[0].phase, dp_closing);
    EXPECT_TRUE(areabyplayer[east]);
    RunWorldFrames(1, 4);
    EXPECT_EQ(doorobjlist[0].phase, dp_closed);
    EXPECT_EQ(doorposition[0], 0);
    EXPECT_EQ(areaconnect[east][west], 0);
    EXPECT_FALSE(areabyplayer[east]);
}

TEST(DoorCycle, UseTogglesByPhase)
{
    TestWorld world(kTwoRooms);
    // Using an opening door changes nothing: its tile is still solid, so CloseDoor refuses.
    OperateDoor(0);
    RunWorldFrames(3, 4);
    OperateDoor(0);
    EXPECT_EQ(doorobjlist[0].phase, dp_opening);
    // Open: use closes it. Closing: use opens it again.
    RunWorldFrames(20, 4);
    ASSERT_EQ(doorobjlist[0].phase, dp_open);
    OperateDoor(0);
    EXPECT_EQ(doorobjlist[0].phase, dp_closing);
    RunWorldFrames(2, 4);
    OperateDoor(0);
    EXPECT_EQ(doorobjlist[0].phase, dp_opening);
    // Use on an open door through OpenDoor (an actor) restarts the open spell.
    RunWorldFrames(20, 4);
    ASSERT_EQ(doorobjlist[0].phase, dp_open);
    const int16_t before = doorobjlist[0].opentics;
    RunWorldFrames(10, 4);
    EXPECT_EQ(doorobjlist[0].opentics, before + 40);
    OpenDoor(0);
    EXPECT_EQ(doorobjlist[0].opentics, 0);
}

// Opens door 0 fully.
void OpenFully()
{
    OperateDoor(0);
    RunWorldFrames(16, 4);
    ASSERT_EQ(doorobjlist[0].phase, dp_open);
}

struct DoorwayCase {
    const char *name;
    int32_t playerx, playery;  // 16.16 player position
    int actortilex;            // −1 none: tile of an actor (on row 1) and its x offset from the tile centre
    int32_t actoroffset;
    bool marker;               // something solid stands in the door tile (actorat non-zero)
    bool refuses;
};

class DoorwayTest : public ::testing::TestWithParam<DoorwayCase> {};

TEST_P(DoorwayTest, CloseDoorRefusesWhileOccupied)
{
    const DoorwayCase &c = GetParam();
    TestWorld world(kTwoRooms);
    OpenFully();
    TestWorld::PlacePlayer(c.playerx, c.playery, 0);
    if (c.actortilex >= 0) {
        objstruct *ob = TestWorld::AddActor(c.actortilex, kDoorY);
        ob->x += c.actoroffset;
    }
    if (c.marker)
        actorat[kDoorX][kDoorY] = 24;
    CloseDoor(0);
    EXPECT_EQ(doorobjlist[0].phase, c.refuses ? dp_open : dp_closing) << c.name;
}

constexpr int32_t kCentre = 0x8000;
INSTANTIATE_TEST_SUITE_P(
    Doorway, DoorwayTest,
    ::testing::Values(
        DoorwayCase{"player far away", (1 << 16) + kCentre, (1 << 16) + kCentre, -1, 0, false, false},
        DoorwayCase{"player in the door tile", (kDoorX << 16) + kCentre, (1 << 16) + kCentre, -1, 0, false, true},
        // West neighbour: the body reaches the door tile when x + 0x5800 crosses into it.
        DoorwayCase{"player body reaches in from the west", (kDoorX << 16) - 0x5800, (1 << 16) + kCentre, -1, 0,
                    false, true},
        DoorwayCase{"player body just clear on the west", (kDoorX << 16) - 0x5801, (1 << 16) + kCentre, -1, 0,
                    false, false},
        DoorwayCase{"player body reaches in from the east", ((kDoorX + 1) << 16) + 0x57FF, (1 << 16) + kCentre, -1,
                    0, false, true},
        DoorwayCase{"actor west reaching in", (1 << 16) + kCentre, (1 << 16) + kCentre, kDoorX - 1, 0x3000, false,
                    true},
        DoorwayCase{"actor west clear", (1 << 16) + kCentre, (1 << 16) + kCentre, kDoorX - 1, -0x1000, false,
                    false},
        DoorwayCase{"actor east reaching in", (1 << 16) + kCentre, (1 << 16) + kCentre, kDoorX + 1, -0x3000, false,
                    true},
        DoorwayCase{"object in the doorway", (1 << 16) + kCentre, (1 << 16) + kCentre, -1, 0, true, true}),
    [](const ::testing::TestParamInfo<DoorwayCase> &info) {
        std::string name = info.param.name;
        for (char &ch : name)
            if (!isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return name;
    });

TEST(DoorCycle, RetriesEveryFrameWhileHeldOpen)
{
    TestWorld world(kTwoRooms);
    OpenFully();
    TestWorld::PlacePlayer((kDoorX << 16) + kCentre, (1 << 16) + kCentre, 0);
    RunWorldFrames(100, 4);
    EXPECT_EQ(doorobjlist[0].phase, dp_open);
    EXPECT_EQ(doorobjlist[0].opentics, 400);  // keeps counting past 300
    TestWorld::PlacePlayer((1 << 16) + kCentre, (1 << 16) + kCentre, 0);
    RunWorldFrames(1, 4);
    EXPECT_EQ(doorobjlist[0].phase, dp_closing);
}

TEST(DoorCycle, OpenTimerStopsAtItsTopInsteadOfWrapping)
{
    TestWorld world(kTwoRooms);
    OpenFully();
    TestWorld::PlacePlayer((kDoorX << 16) + kCentre, (1 << 16) + kCentre, 0);
    RunWorldFrames(3300, 10);  // 33000 tics, past the 16-bit top
    EXPECT_EQ(doorobjlist[0].opentics, INT16_MAX);
    TestWorld::PlacePlayer((1 << 16) + kCentre, (1 << 16) + kCentre, 0);
    RunWorldFrames(1, 10);
    EXPECT_EQ(doorobjlist[0].phase, dp_closing);
}

TEST(DoorCycle, ReopensWhenSomethingStepsIn)
{
    TestWorld world(kTwoRooms);
    OpenFully();
    CloseDoor(0);
    RunWorldFrames(4, 4);
    ASSERT_EQ(doorobjlist[0].phase, dp_closing);
    const uint16_t position = doorposition[0];
    // An actor walking into the doorway takes its actorat cell.
    objstruct *ob = TestWorld::AddActor(kDoorX, kDoorY);
    (void)ob;
    RunWorldFrames(1, 4);
    EXPECT_EQ(doorobjlist[0].phase, dp_opening);
    EXPECT_EQ(doorposition[0], position);
    // The player stepping into the door tile does the same.
    actorat[kDoorX][kDoorY] = 0;
    RunWorldFrames(5, 4);
    ASSERT_EQ(doorobjlist[0].phase, dp_open);
    CloseDoor(0);
    RunWorldFrames(2, 4);
    player->tilex = kDoorX;
    player->tiley = kDoorY;
    RunWorldFrames(1, 4);
    EXPECT_EQ(doorobjlist[0].phase, dp_opening);
}

struct LockCase {
    char symbol;   // sketch symbol, or 0 for a raw door code
    int code;      // plane-0 door code when symbol is 0
    int keys;      // key bits held
    bool opens;
};

class LockTest : public ::testing::TestWithParam<LockCase> {};

TEST_P(LockTest, LocksAgainstKeyBits)
{
    const LockCase &c = GetParam();
    mkdata::LevelPlanes planes = mkdata::ParseMapSketch(kTwoRooms);
    planes.at0(kDoorX, kDoorY) = static_cast<uint16_t>(c.code);
    TestWorld world(planes);
    gamestate.keys = static_cast<int16_t>(c.keys);
    OperateDoor(0);
    EXPECT_EQ(doorobjlist[0].phase, c.opens ? dp_opening : dp_closed)
        << "code " << c.code << " keys " << c.keys;
}

INSTANTIATE_TEST_SUITE_P(Locks, LockTest,
                         ::testing::Values(LockCase{0, 90, 0, true},     // lock 0
                                           LockCase{0, 92, 0, false},    // lock 1 needs bit 1
                                           LockCase{0, 92, 1, true},
                                           LockCase{0, 94, 1, false},    // lock 2 needs bit 2
                                           LockCase{0, 94, 2, true},
                                           LockCase{0, 96, 3, false},    // lock 3 needs bit 4
                                           LockCase{0, 96, 4, true},
                                           LockCase{0, 98, 7, false},    // lock 4 needs bit 8
                                           LockCase{0, 98, 8, true},
                                           LockCase{0, 100, 0, true}));  // elevator door: no key

TEST(DoorCycle, ElevatorDoorOpensAndClosesLikeAnyDoor)
{
    mkdata::LevelPlanes planes = mkdata::ParseMapSketch(
        "#########\n"
        "#>..[...#\n"
        "#########\n");
    TestWorld world(planes);
    EXPECT_EQ(doorobjlist[0].lock, dl_elevator);
    EXPECT_EQ(doorobjlist[0].vertical, 1);
    OperateDoor(0);
    RunWorldFrames(16, 4);
    EXPECT_EQ(doorobjlist[0].phase, dp_open);
    RunWorldFrames(75 + 16, 4);
    EXPECT_EQ(doorobjlist[0].phase, dp_closed);
}

TEST(DoorCycle, HorizontalDoorJoinsNorthAndSouth)
{
    TestWorld world(
        "#####\n"
        "#.v.#\n"
        "##-##\n"
        "#...#\n"
        "#####\n");
    const int north = MapPlaneCode(0, 2, 1) - FIRSTAREATILE;
    const int south = MapPlaneCode(0, 2, 3) - FIRSTAREATILE;
    ASSERT_NE(north, south);
    EXPECT_EQ(doorobjlist[0].vertical, 0);
    EXPECT_EQ(MapPlaneCode(0, 2, 2), FIRSTAREATILE + north);  // the north neighbour's area
    EXPECT_EQ(tilemap[1][2], 1 | 0x40);                       // west and east jambs
    EXPECT_EQ(tilemap[3][2], 1 | 0x40);
    OperateDoor(0);
    RunWorldFrames(1, 4);
    EXPECT_EQ(areaconnect[north][south], 1);
    EXPECT_TRUE(areabyplayer[south]);
}

TEST(DoorCycle, DoorBetweenWallsJoinsNothing)
{
    // A door with walls east and west: no areas to join, no sound, but it still opens and closes.
    mkdata::LevelPlanes planes = mkdata::ParseMapSketch(
        "#####\n"
        "#>..#\n"
        "#####\n");
    planes.at0(2, 0) = 90;  // vertical door in the top wall row: walls west and east of it
    TestWorld world(planes);
    OperateDoor(0);
    RunWorldFrames(16, 4);
    EXPECT_EQ(doorobjlist[0].phase, dp_open);
    for (int a = 0; a < NUMAREAS; a++)
        for (int b = 0; b < NUMAREAS; b++)
            ASSERT_EQ(areaconnect[a][b], 0);
    RunWorldFrames(75 + 16, 4);
    EXPECT_EQ(doorobjlist[0].phase, dp_closed);
}

TEST(DoorCycle, ChainOfDoorsConnectsThroughEveryOpenOne)
{
    TestWorld world(
        "###########\n"
        "#>.|..|...#\n"
        "###########\n");
    ASSERT_EQ(doornum, 2);
    const int far = MapPlaneCode(0, 8, 1) - FIRSTAREATILE;
    OperateDoor(1);  // the far door first: the far room is not joined to the player's yet
    RunWorldFrames(1, 4);
    EXPECT_FALSE(areabyplayer[far]);
    OperateDoor(0);
    RunWorldFrames(1, 4);
    EXPECT_TRUE(areabyplayer[far]);
}

TEST(DoorSpawn, JambBitIsSetOnlyOnPlainWalls)
{
    // Row 2: a wall framed by two horizontal doors (west and east), then two doors side by side.
    mkdata::LevelPlanes planes = mkdata::ParseMapSketch(
        "##########\n"
        "#>.......#\n"
        "#-#-#--..#\n"
        "#........#\n"
        "##########\n");
    TestWorld world(planes);
    // The wall between two doors carries the jamb bit once (adding it twice would make it a door).
    EXPECT_EQ(tilemap[2][2], 1 | 0x40);
    EXPECT_EQ(tilemap[4][2], 1 | 0x40);
    EXPECT_EQ(tilemap[0][2], 1 | 0x40);
    // Two doors side by side keep their own door numbers.
    const int d5 = tilemap[5][2], d6 = tilemap[6][2];
    EXPECT_EQ(d5 & 0xC0, 0x80);
    EXPECT_EQ(d6 & 0xC0, 0x80);
    EXPECT_EQ(doorobjlist[d5 & 0x3F].tilex, 5);
    EXPECT_EQ(doorobjlist[d6 & 0x3F].tilex, 6);
    // A floor tile beside a door stays floor.
    EXPECT_EQ(tilemap[7][2], 0);
}

TEST(DoorSpawn, DoorOnTheMapEdgeReadsNothingBeyondIt)
{
    mkdata::LevelPlanes planes = mkdata::ParseMapSketch(
        "####\n"
        "#>.#\n"
        "####\n");
    planes.at0(0, 1) = 90;   // vertical door in column 0: no west neighbour
    planes.at0(5, 0) = 91;   // horizontal door in row 0: no north neighbour
    planes.at0(63, 7) = 90;  // vertical door in the last column: no east neighbour
    planes.at0(9, 63) = 91;  // horizontal door in the last row: no south neighbour
    TestWorld world(planes);
    ASSERT_EQ(doornum, 4);
    for (int door = 0; door < doornum; door++)
        OperateDoor(door);
    RunWorldFrames(16 + 75 + 16, 4);
    for (int door = 0; door < doornum; door++)
        EXPECT_EQ(doorobjlist[door].phase, dp_closed) << door;
    for (int a = 0; a < NUMAREAS; a++)
        for (int b = 0; b < NUMAREAS; b++)
            ASSERT_EQ(areaconnect[a][b], 0);
}

TEST(DoorSpawn, SixtyFifthDoorEndsTheProgram)
{
    mkdata::LevelPlanes planes = mkdata::ParseMapSketch("#>.#\n");
    TestWorld world(planes);
    InitDoorList();
    for (int i = 0; i < MAXDOORS; i++)
        SpawnDoor(i, 10, true, 0);
    EXPECT_EQ(doornum, MAXDOORS);
    // Quit shuts the managers down, the map file's plane buffers with them: hand it none of ours, and
    // let its pause before the exit run on virtual time.
    mapsegs[0] = mapsegs[1] = nullptr;
    SetVirtualClock(true, 0);
    const QuitHandler previous = SetQuitHandler(QuitThrowingHandler);
    try {
        SpawnDoor(5, 20, true, 0);
        ADD_FAILURE() << "no Quit";
    } catch (const QuitCalled &quit) {
        EXPECT_EQ(quit.message, std::string(CA_MapFileName()) + ": 64+ doors on level!");
        EXPECT_EQ(quit.message.rfind("gamemaps", 0), 0u) << "the map file is named";
        EXPECT_EQ(quit.exitCode, 1);
    }
    SetQuitHandler(previous);
    SetVirtualClock(false);
    EXPECT_EQ(doornum, MAXDOORS);
}

TEST(DoorCycle, NothingMovesDuringTheVictoryRun)
{
    TestWorld world(kTwoRooms);
    OperateDoor(0);
    gamestate.victory = 1;
    RunWorldFrames(5, 4);
    EXPECT_EQ(doorposition[0], 0);
}

}  // namespace

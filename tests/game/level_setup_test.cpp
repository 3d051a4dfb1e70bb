// Level set-up from builder-made maps: the grids from plane 0, doors, the player start, the plane-1
// codes by difficulty tier, ambush tiles, the tallies, and the damaged maps that stop the program.
#include <gtest/gtest.h>

#include <SDL/SDL.h>

#include <cstring>
#include <string>

#include "actors/actor_pool.h"
#include "data/cache.h"
#include "data/map_file.h"
#include "frame/clock.h"
#include "frame/quit.h"
#include "frame/startup.h"
#include "game/game_state.h"
#include "game/level_setup.h"
#include "game/play_loop.h"
#include "mkdata/fixtures.h"
#include "player/status_bar.h"
#include "video/random_table.h"
#include "world/doors.h"
#include "world/level_grid.h"
#include "world/push_walls.h"
#include "world/statics.h"

namespace {

// Writes a data set whose map `mapnum` is the sketch (or planes) into a temporary directory, starts
// the data caches there and sets the game to that map.
class LevelSetup : public ::testing::Test {
protected:
    void SetUp() override
    {
        // RunSetup depends on this handler: it turns a Quit into a thrown QuitCalled, so a damaged
        // map ends the call with a message rather than ending the test program. The handler it
        // replaces is kept for TearDown to put back.
        previousQuit_ = SetQuitHandler(QuitThrowingHandler);
        SetVirtualClock(true, 0);
        // The suffix has to be in place before Write starts the caches, and it also shows up in
        // the expected messages, which begin with gamemaps.bk6.
        std::strcpy(extension, "bk6");
        std::strcpy(graphext, "bk6");
        std::strcpy(audioext, "bk6");
        // These flags are globals that TearDown leaves alone. A failed ASSERT returns from a test
        // before its own clean-up lines, so clearing them here keeps one failure from changing the
        // next test.
        loadedgame = false;
        demorecord = demoplayback = false;
        std::memset(&gamestate, 0, sizeof gamestate);
    }
    void TearDown() override
    {
        // The current directory is left while dir_ still exists. The caches are shut down only if
        // Write or a test body got as far as starting them.
        here_.reset();
        if (started_)
            CA_Shutdown();
        SetVirtualClock(false);
        SetQuitHandler(previousQuit_);
    }
    // The map number is split in tens: map 12 becomes episode 1, level 2. The files must be
    // written and their directory made current before CA_Startup, which opens them by relative
    // name.
    void Write(int mapnum, const mkdata::LevelPlanes &planes)
    {
        mkdata::DataSetFixture data;
        data.SetLevel(mapnum, planes);
        data.WriteTo(dir_.path());
        // The new object is built before the assignment destroys the old one. If here_ still held
        // a directory change, its destructor would run last and undo the new one, so a test that
        // calls Write again resets here_ first.
        here_ = std::make_unique<mkdata::ScopedChdir>(dir_.path());
        CA_Startup();
        started_ = true;
        gamestate.episode = static_cast<int16_t>(mapnum / 10);
        gamestate.level = static_cast<int16_t>(mapnum % 10);
    }
    void Write(int mapnum, const std::string &sketch) { Write(mapnum, mkdata::ParseMapSketch(sketch)); }
    // Runs SetupGameLevel; the Quit message, or "" when it returned.
    static std::string RunSetup()
    {
        // Only QuitCalled is caught; another exception passes through and fails the test. After a
        // quit the level is only partly set up, but the caches are still running and still have to
        // be shut down.
        try {
            SetupGameLevel();
        } catch (const QuitCalled &q) {
            return q.message;
        }
        return "";
    }

    QuitHandler previousQuit_ = nullptr;
    mkdata::TempDir dir_;
    // Declared after dir_ so that it is destroyed first, since members are destroyed in reverse
    // order.
    std::unique_ptr<mkdata::ScopedChdir> here_;
    bool started_ = false;
};

// The planes are stored row by row (y * 64 + x) while the grids are indexed [x][y]. The marked
// wall is off the diagonal, at (5, 2), so swapped indices would put the 4 at [2][5], where a plain
// 1 is expected.
TEST_F(LevelSetup, GridsAreXMajorFromTheRowMajorPlanes)
{
    mkdata::LevelPlanes planes = mkdata::ParseMapSketch(
        "##########\n"
        "#>.......#\n"
        "#....4...#\n"
        "#........#\n"
        "##########\n");
    Write(0, planes);
    ASSERT_EQ(RunSetup(), "");
    EXPECT_EQ(tilemap[5][2], 4);    // column 5, row 2
    EXPECT_EQ(actorat[5][2], 4u);
    EXPECT_EQ(tilemap[2][5], 1);    // column 2, row 5: the wall outside the sketch
    EXPECT_EQ(tilemap[3][3], 0);
    EXPECT_EQ(actorat[3][3], 0u);
    EXPECT_EQ(MapPlaneCode(0, 5, 2), 4);
    // Row 2, column 5 is word 2 * 64 + 5 = 133 of the plane.
    EXPECT_EQ(mapsegs[0][2 * 64 + 5], 4);
    // Every cell against its plane code.
    for (int x = 0; x < MAPSIZE; x++)
        for (int y = 0; y < MAPSIZE; y++) {
            const uint16_t code = planes.at0(x, y);
            // Floor codes lie above AMBUSHTILE and leave the grid at 0. The simple rule holds
            // because this sketch has no doors or ambush tiles: a door would give 0x80 plus its
            // number, an ambush tile 0.
            EXPECT_EQ(tilemap[x][y], code <= AMBUSHTILE ? code : 0) << x << ", " << y;
        }
}

TEST_F(LevelSetup, PlayerStartFacesByCode)
{
    struct Case {
        char symbol;
        int angle;
    };
    // Angles count counter-clockwise from east, so each case here is a quarter turn clockwise from
    // the one before: 90, 0, 270, then 180.
    for (const Case c : {Case{'^', 90}, Case{'>', 0}, Case{'v', 270}, Case{'<', 180}}) {
        std::string sketch = "#####\n#...#\n#.?.#\n#...#\n#####\n";
        sketch[sketch.find('?')] = c.symbol;
        mkdata::DataSetFixture data;
        data.SetLevel(3, sketch);
        data.WriteTo(dir_.path());
        // The directory is entered on the first pass only; later passes overwrite the data set in
        // place. The caches are then stopped and started again so that they take up the new map.
        if (!here_)
            here_ = std::make_unique<mkdata::ScopedChdir>(dir_.path());
        if (started_)
            CA_Shutdown();
        CA_Startup();
        started_ = true;
        gamestate.episode = 0;
        gamestate.level = 3;
        ASSERT_EQ(RunSetup(), "") << c.symbol;
        EXPECT_EQ(player, &objlist[0]);
        EXPECT_EQ(player->tilex, 2);
        EXPECT_EQ(player->tiley, 2);
        // Positions are 16.16 fixed point and the player stands in the middle of the tile: 2 *
        // 0x10000 + 0x8000 = 0x28000.
        EXPECT_EQ(player->x, (2 << 16) + 0x8000);
        EXPECT_EQ(player->angle, c.angle) << c.symbol;
        EXPECT_EQ(player->state, s_player);
        EXPECT_EQ(mapon, 3);
    }
}

TEST_F(LevelSetup, DoorsComeFromTheirCodes)
{
    Write(0,
          "#########\n"
          "#>..#...#\n"
          "#...|...#\n"
          "#...#...#\n"
          "##-###]##\n"
          "#.......#\n"
          "#########\n");
    ASSERT_EQ(RunSetup(), "");
    // Fatal on a mismatch, because the lines below index doorobjlist up to entry 2.
    ASSERT_EQ(doornum, 3);
    // Scanned row by row: (4, 2) vertical lock 0, then (2, 4) horizontal lock 0, (6, 4) elevator.
    EXPECT_EQ(tilemap[4][2], 0x80);
    // A door's grid value is 0x80 with its index in doorobjlist in the low bits, so the scan order
    // decides it: the second door found is 0x81.
    EXPECT_EQ(tilemap[2][4], 0x81);
    EXPECT_EQ(tilemap[6][4], 0x82);
    EXPECT_EQ(doorobjlist[0].vertical, 1);
    EXPECT_EQ(doorobjlist[1].vertical, 0);
    EXPECT_EQ(doorobjlist[2].lock, dl_elevator);
}

TEST(LevelSetupCodes, PlaneOneCodesByDifficultyTier)
{
    struct Case {
        uint16_t code;
        int difficulty;
        infospawn_t what;
        int32_t arg;
        int32_t dir;
    };
    // Within a group of four, dir is the offset from the group's first code. Code 150 at
    // difficulty 2 is 150 - 36 = 114, the third of the guard patrols from 112, so dir 2. For
    // statics arg is the code less 23: 72 gives 49. Mutants have their own spacing, 18 for tier 2
    // and 36 for tier 3: 253 - 36 = 217, dir 1. The boss codes sit in the gaps between tiers and
    // appear at difficulty 0 too.
    const Case cases[] = {
        {19, 0, is_player, 0, 0},   {22, 3, is_player, 0, 3},     {23, 0, is_static, 0, 0},
        {72, 1, is_static, 49, 0},  {73, 3, is_nothing, 0, 0},    {98, 0, is_pushwall, 0, 0},
        {90, 3, is_nothing, 0, 0},  {97, 3, is_nothing, 0, 0},    {99, 3, is_nothing, 0, 0},
        {108, 0, is_stand, en_guard, 0},   {111, 0, is_stand, en_guard, 3},
        {112, 0, is_patrol, en_guard, 0},  {118, 0, is_stand, en_officer, 2},
        {123, 0, is_patrol, en_officer, 3}, {124, 0, is_deadguard, 0, 0}, {125, 3, is_nothing, 0, 0},
        {127, 0, is_stand, en_ss, 1},      {133, 0, is_patrol, en_ss, 3},
        {134, 0, is_stand, en_dog, 0},     {140, 0, is_patrol, en_dog, 2},
        {142, 3, is_nothing, 0, 0},
        // tier 2+: 144 ... 159 and 162 ... 177 are the base codes + 36
        {144, 1, is_nothing, 0, 0},        {144, 2, is_stand, en_guard, 0}, {144, 3, is_stand, en_guard, 0},
        {150, 2, is_patrol, en_guard, 2},  {159, 2, is_patrol, en_officer, 3},
        {160, 0, is_boss, en_fake, 0},     {161, 3, is_nothing, 0, 0},
        {163, 1, is_nothing, 0, 0},        {163, 2, is_stand, en_ss, 1},    {177, 2, is_patrol, en_dog, 3},
        {178, 0, is_boss, en_vorhaul, 0},  {179, 0, is_boss, en_fat, 0},
        // tier 3: 180 ... 195 and 198 ... 213 are the base codes + 72
        {180, 2, is_nothing, 0, 0},        {180, 3, is_stand, en_guard, 0}, {195, 3, is_patrol, en_officer, 3},
        {196, 0, is_boss, en_schabb, 0},   {197, 0, is_boss, en_gretel, 0},
        {205, 3, is_patrol, en_ss, 3},     {206, 3, is_stand, en_dog, 0},   {213, 2, is_nothing, 0, 0},
        {214, 0, is_boss, en_boss, 0},     {215, 0, is_boss, en_gift, 0},
        {216, 0, is_stand, en_mutant, 0},  {223, 0, is_patrol, en_mutant, 3},
        {224, 0, is_ghost, en_blinky, 0},  {225, 0, is_ghost, en_clyde, 0},
        {226, 0, is_ghost, en_pinky, 0},   {227, 0, is_ghost, en_inky, 0},  {228, 3, is_nothing, 0, 0},
        {234, 1, is_nothing, 0, 0},        {234, 2, is_stand, en_mutant, 0}, {241, 2, is_patrol, en_mutant, 3},
        {252, 2, is_nothing, 0, 0},        {253, 3, is_stand, en_mutant, 1}, {259, 3, is_patrol, en_mutant, 3},
        {260, 3, is_nothing, 0, 0},        {0xFFFF, 3, is_nothing, 0, 0},
    };
    for (const Case &c : cases) {
        const InfoPlaneSpawn s = DecodeInfoPlaneCode(c.code, c.difficulty);
        EXPECT_EQ(s.what, c.what) << "code " << c.code << " difficulty " << c.difficulty;
        // For is_nothing, arg and dir are left unchecked, and after a wrong kind they would only
        // repeat the failure.
        if (s.what == c.what && c.what != is_nothing) {
            EXPECT_EQ(s.arg, c.arg) << "code " << c.code;
            EXPECT_EQ(s.dir, c.dir) << "code " << c.code;
        }
    }
}

// The four sides are tried in the order of the name and each floor found replaces the one before,
// so the plane-0 code itself is rewritten. Distinct codes around each tile show which side was
// taken last.
TEST_F(LevelSetup, AmbushTilesTakeTheLastFloorNeighbourEastNorthSouthWest)
{
    mkdata::LevelPlanes planes = mkdata::ParseMapSketch(
        "###########\n"
        "#>........#\n"
        "#.........#\n"
        "#.........#\n"
        "#.........#\n"
        "###########\n");
    // (3, 2): floor on all four sides, each of its own area code: the west one wins.
    planes.at0(3, 2) = AMBUSHTILE;
    planes.at0(4, 2) = 110;  // east
    planes.at0(3, 1) = 111;  // north
    planes.at0(3, 3) = 112;  // south
    planes.at0(2, 2) = 113;  // west
    // (7, 3): only east and north are floor: north wins over east.
    planes.at0(7, 3) = AMBUSHTILE;
    planes.at0(8, 3) = 114;
    planes.at0(7, 2) = 115;
    // Codes 5 and 6 are walls, so south and west cannot replace the 115 taken from the north.
    planes.at0(7, 4) = 5;
    planes.at0(6, 3) = 6;
    // (0, 0): an ambush tile in the map's corner, walls on its two map sides: the two neighbours off
    // the map count as solid.
    planes.at0(0, 0) = AMBUSHTILE;
    planes.at0(1, 0) = 1;
    planes.at0(0, 1) = 1;
    Write(0, planes);
    ASSERT_EQ(RunSetup(), "");
    EXPECT_EQ(MapPlaneCode(0, 3, 2), 113);
    EXPECT_EQ(MapPlaneCode(0, 7, 3), 115);
    EXPECT_EQ(MapPlaneCode(0, 0, 0), AMBUSHTILE);  // no floor neighbour: keeps 106
    for (auto t : {std::pair<int, int>{3, 2}, {7, 3}, {0, 0}}) {
        // The tile ends up open in both grids, even at (0, 0), where no area code was found to
        // replace its own.
        EXPECT_EQ(tilemap[t.first][t.second], 0);
        EXPECT_EQ(actorat[t.first][t.second], 0u);
    }
}

TEST_F(LevelSetup, TalliesAndCountsAreResetUnlessASavedGameIsRestored)
{
    Write(12,
          "########\n"
          "#>..*..#\n"
          "#.*..$.#\n"
          "########\n");
    // Everything checked below starts from a value other than the expected one, so a reset that is
    // skipped shows.
    gamestate.kills = gamestate.killstotal = 9;
    gamestate.treasuresfound = 4;
    gamestate.secretsfound = 2;
    gamestate.leveltics = 500;
    pwallpos = 7;
    pwallstate = 3;
    facetimes = 40;
    killerobj = &objlist[3];
    LastAttacker = &objlist[4];
    ASSERT_EQ(RunSetup(), "");
    EXPECT_EQ(mapon, 2);  // the level within episode 1
    // Two push walls (*) and one treasure ($) in the sketch; it has no enemies, so killstotal
    // drops to 0.
    EXPECT_EQ(gamestate.secretstotal, 2);
    EXPECT_EQ(gamestate.treasurestotal, 1);
    EXPECT_EQ(gamestate.kills, 0);
    EXPECT_EQ(gamestate.killstotal, 0);
    EXPECT_EQ(gamestate.treasuresfound, 0);
    EXPECT_EQ(gamestate.secretsfound, 0);
    EXPECT_EQ(gamestate.leveltics, 0);
    EXPECT_EQ(pwallpos, 0);
    EXPECT_EQ(pwallstate, 0);
    EXPECT_EQ(facetimes, 0);
    EXPECT_EQ(killerobj, nullptr);
    EXPECT_EQ(LastAttacker, nullptr);

    // Restoring a saved game: the tallies stay and the push walls are not counted again.
    loadedgame = true;
    // The map has two push walls, so counting afresh would give 2 and adding to the saved total 7;
    // only leaving it alone gives 5.
    gamestate.secretstotal = 5;
    gamestate.kills = 3;
    gamestate.leveltics = 77;
    ASSERT_EQ(RunSetup(), "");
    EXPECT_EQ(gamestate.secretstotal, 5);
    EXPECT_EQ(gamestate.kills, 3);
    EXPECT_EQ(gamestate.leveltics, 77);
    loadedgame = false;
}

TEST_F(LevelSetup, ADemoMeetsTheRandomTableFromItsStart)
{
    Write(0, "#####\n#>..#\n#####\n");
    demoplayback = true;
    // Draws one number first, so that the index has moved and the expected 0 comes from the
    // set-up.
    US_RndT();
    ASSERT_EQ(RunSetup(), "");
    EXPECT_EQ(rndindex, 0);
    EXPECT_EQ(US_RndT(), 8);
    demoplayback = false;
}

TEST_F(LevelSetup, DamagedMapsStopWithTheTileNamed)
{
    struct Case {
        int x, y;
        uint16_t plane0, plane1;
        const char *message;
    };
    // The codes sit at the edges of the accepted ranges: 89 is just below the doors and 105 just
    // below the ambush tile. Floors start at 107, so 144 would be area 37, one past the last.
    // 65535 must be read as unsigned. The last two rows use a valid floor and fail through plane
    // 1: a start code added beside the one at (1, 1), then that one erased.
    const Case cases[] = {
        {4, 1, 64, 0, "gamemaps.bk6: SetupGameLevel: map 0 has the unknown wall code 64 at tile (4, 1)!"},
        {5, 2, 89, 0, "gamemaps.bk6: SetupGameLevel: map 0 has the unknown wall code 89 at tile (5, 2)!"},
        {3, 2, 102, 0, "gamemaps.bk6: SetupGameLevel: map 0 has the unknown wall code 102 at tile (3, 2)!"},
        {3, 1, 105, 0, "gamemaps.bk6: SetupGameLevel: map 0 has the unknown wall code 105 at tile (3, 1)!"},
        {6, 2, 144, 0, "gamemaps.bk6: SetupGameLevel: map 0 has the floor code 144 at tile (6, 2), but areas run from 0 to 36!"},
        {6, 2, 0xFFFF, 0, "gamemaps.bk6: SetupGameLevel: map 0 has the floor code 65535 at tile (6, 2), but areas run from 0 to 36!"},
        {5, 2, 107, 21, "gamemaps.bk6: SetupGameLevel: map 0 has a second player start at tile (5, 2)!"},
        {1, 1, 107, 0, "gamemaps.bk6: SetupGameLevel: map 0 has no player start!"},
    };
    for (const Case &c : cases) {
        mkdata::LevelPlanes planes = mkdata::ParseMapSketch(
            "########\n"
            "#>.....#\n"
            "#......#\n"
            "########\n");
        // Both planes are overwritten at the tile, so a plane-1 value of 0 also removes what the
        // sketch put there.
        planes.at0(c.x, c.y) = c.plane0;
        planes.at1(c.x, c.y) = c.plane1;
        if (started_)
            CA_Shutdown();
        // Write enters the directory anew on each pass, so the previous change is undone first.
        here_.reset();
        Write(0, planes);
        EXPECT_EQ(RunSetup(), c.message);
    }
}

}  // namespace

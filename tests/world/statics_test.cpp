// Static objects: what each map code places, the blocking marker, the treasure count, the
// 400-record limit and the drops of PlaceItemType.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <set>
#include <string>

#include "actors/sight_damage.h"
#include "actors/soldiers.h"
#include "data/cache.h"
#include "data/map_file.h"
#include "frame/quit.h"
#include "frame/startup.h"
#include "game/game_state.h"
#include "game/level_setup.h"
#include "game/play_loop.h"
#include "mkdata/fixtures.h"
#include "world/level_grid.h"
#include "world/statics.h"

namespace {

// Kinds by map code, written out from the level designer's list rather than from the table.
int ExpectedKind(int code)
{
    // The two sets and the switch together cover the 49 codes 23 to 71 without overlap (21 + 12 +
    // 16). A code found in none of them gives -1, which the caller rejects, so a new map code must
    // be added here as well as to the table.
    static const std::set<int> blocking = {24, 25, 26, 28, 30, 31, 33, 34, 35, 36, 39,
                                           40, 41, 45, 58, 59, 60, 62, 63, 68, 69};
    static const std::set<int> dressing = {23, 27, 32, 37, 38, 42, 46, 64, 65, 66, 67, 70};
    if (blocking.count(code))
        return st_block;
    if (dressing.count(code))
        return st_dressing;
    switch (code) {
    case 29: return st_heal4;
    case 43: return st_key1;
    case 44: return st_key2;
    case 47: return st_heal10;
    case 48: return st_heal25;
    case 49: return st_ammo8;
    case 50: return st_machinegun;
    case 51: return st_chaingun;
    case 52: return st_treasure100;
    case 53: return st_treasure500;
    case 54: return st_treasure1000;
    case 55: return st_treasure5000;
    case 56: return st_extralife;
    case 57: case 61: return st_heal1;
    case 71: return st_ammo4;
    }
    return -1;
}

// These tests call the static-object functions directly on the game's globals, with no map loaded.
// SetUp therefore has to reset each global the tests read, or one test would see the records,
// markers and counts left by the one before.
class StaticsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // With this handler a fatal quit arrives as a QuitCalled exception, so a test can read the
        // message and go on. The former handler is kept for TearDown to put back.
        previous_ = SetQuitHandler(QuitThrowingHandler);
        std::memset(actorat, 0, sizeof actorat);
        std::memset(spotvis, 0, sizeof spotvis);
        // The list is filled with a non-zero pattern so that a field the spawn code fails to write
        // shows up as garbage instead of passing as a zero.
        std::memset(statobjlist, 0xAA, sizeof statobjlist);
        gamestate = gametype{};
        loadedgame = false;
        InitStaticList();
    }
    void TearDown() override
    {
        SetQuitHandler(previous_);
        loadedgame = false;
    }
    QuitHandler previous_ = nullptr;
};

TEST_F(StaticsTest, EveryMapCodeGivesItsKindFlagsAndBlocking)
{
    for (int code = 23; code <= 71; code++) {
        SCOPED_TRACE(code);
        // Each pass reuses tile (5,7) and record 0. Without this reset the 64 left by a blocking
        // code such as 26 would fail the check for code 27, which must leave the tile empty.
        std::memset(actorat, 0, sizeof actorat);
        gamestate.treasurestotal = 0;
        InitStaticList();
        // The third argument is a row of statinfo, not a map code: code 23 is row 0 and code 71 is
        // row 48.
        SpawnStatic(5, 7, code - 23);
        ASSERT_EQ(laststatobj, statobjlist + 1);
        const statstruct &st = statobjlist[0];
        const int kind = ExpectedKind(code);
        ASSERT_NE(kind, -1);
        EXPECT_EQ(statinfo[code - 23].kind, kind);
        // Sprites follow the codes in order, so 23 gives 2 and 70 gives 49. Code 71 breaks the run
        // and shares sprite 28 with code 49 (49 - 21).
        EXPECT_EQ(st.sprite, code == 71 ? 28 : code - 21);
        EXPECT_EQ(st.tilex, 5);
        EXPECT_EQ(st.tiley, 7);
        EXPECT_EQ(st.seenspot, &spotvis[5][7]);
        // This bit does not depend on the kind: 26 blocks, 27 and 37 are dressing and 56 is a
        // pick-up.
        const uint32_t extra = (code == 26 || code == 27 || code == 37 || code == 56) ? 0x100 : 0;
        // st_ammo4 is left out because a map-placed one gets no pick-up flag; the same kind does
        // get it from PlaceItemType.
        const bool pickup = kind != st_block && kind != st_dressing && kind != st_ammo4;
        EXPECT_EQ(st.flags, (pickup ? SF_PICKUP : 0) | extra);
        if (pickup) {
            EXPECT_EQ(st.itemkind, kind);
        }
        EXPECT_EQ(actorat[5][7], kind == st_block ? 64u : 0u);
        // The extra life, code 56, counts towards the treasure total along with the four
        // treasures.
        const bool treasure = code >= 52 && code <= 56;
        EXPECT_EQ(gamestate.treasurestotal, treasure ? 1 : 0);
    }
}

TEST_F(StaticsTest, CodeSeventyTwoLeavesAFreeSlot)
{
    // Row 49 lies just past the last real code. It still uses up a record, but sprite -1 marks
    // that record as free for a later drop.
    SpawnStatic(3, 3, 72 - 23);
    ASSERT_EQ(laststatobj, statobjlist + 1);
    EXPECT_EQ(statobjlist[0].sprite, -1);
    EXPECT_EQ(statobjlist[0].flags, 0u);
    EXPECT_EQ(actorat[3][3], 0u);
}

TEST_F(StaticsTest, TreasureIsNotCountedWhileASavedGameLoads)
{
    loadedgame = true;
    for (int code = 52; code <= 56; code++)
        SpawnStatic(1, code - 50, code - 23);
    EXPECT_EQ(gamestate.treasurestotal, 0);
    // Record 4 is the extra life, the fifth object spawned. Loading suppresses the count but not
    // the pick-up flag.
    EXPECT_EQ(statobjlist[4].flags & SF_PICKUP, SF_PICKUP);
    loadedgame = false;
    SpawnStatic(9, 9, 52 - 23);
    EXPECT_EQ(gamestate.treasurestotal, 1);
}

TEST_F(StaticsTest, AListHoldsThreeHundredNinetyNineObjectsAndRefusesTheFourHundredth)
{
    // The index is spread over columns of 64, so the last object, i = 398, lands on tile (14,6)
    // and no two share a tile. Code 23 is dressing and leaves no blocking markers.
    for (int i = 0; i < MAXSTATS - 1; i++)
        SpawnStatic(i % 64, i / 64, 23 - 23);
    EXPECT_EQ(laststatobj - statobjlist, MAXSTATS - 1);
    try {
        SpawnStatic(10, 10, 0);
        // Reached only if SpawnStatic returns, since the expected refusal leaves the block by
        // exception.
        FAIL() << "the 400th object was accepted";
    } catch (const QuitCalled &q) {
        EXPECT_EQ(q.message, std::string(CA_MapFileName()) + ": Too many static objects!\n");
    }
    // Even a handler that came back could not make the list write past its end.
    try {
        SpawnStatic(11, 11, 0);
        FAIL();
    } catch (const QuitCalled &q) {
        EXPECT_EQ(q.message, std::string(CA_MapFileName()) + ": Too many static objects!\n");
    }
    // After two refusals the end pointer stands exactly one past the last record and has not moved
    // beyond it.
    EXPECT_EQ(laststatobj, statobjlist + MAXSTATS);
}

TEST_F(StaticsTest, PlaceItemTypeUsesTheFirstRowOfItsKind)
{
    struct Case { int kind; int16_t sprite; uint32_t flags; };
    const Case cases[] = {
        {st_ammo8, 28, SF_PICKUP},            // code 49
        {st_ammo4, 28, SF_PICKUP},            // code 71: a pick-up when dropped
        {st_key1, 22, SF_PICKUP},             // code 43
        {st_heal1, 36, SF_PICKUP},            // code 57, not 61
        {st_extralife, 35, SF_PICKUP | 0x100},
        {st_machinegun, 29, SF_PICKUP},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind);
        InitStaticList();
        // Two rows have kind st_heal1, codes 57 and 61, with sprites 36 and 40. The expected 36
        // shows that the search stops at the first match.
        PlaceItemType(c.kind, 12, 34);
        ASSERT_EQ(laststatobj, statobjlist + 1);
        EXPECT_EQ(statobjlist[0].sprite, c.sprite);
        EXPECT_EQ(statobjlist[0].flags, c.flags);
        EXPECT_EQ(statobjlist[0].itemkind, c.kind);
        EXPECT_EQ(statobjlist[0].seenspot, &spotvis[12][34]);
        EXPECT_EQ(actorat[12][34], 0u);
    }
    // The cases include st_extralife, which SpawnStatic would have counted.
    EXPECT_EQ(gamestate.treasurestotal, 0) << "drops are never counted as treasure";
}

TEST_F(StaticsTest, DropsReuseTheLowestFreedSlotThenAppend)
{
    for (int i = 0; i < 5; i++)
        SpawnStatic(i, 0, 52 - 23);
    // Setting the sprite to -1 by hand is all it takes to free a record. Record 3 is freed before
    // record 1, so the next check tells lowest index apart from first freed.
    statobjlist[3].sprite = -1;  // picked up
    statobjlist[1].sprite = -1;
    PlaceItemType(st_ammo4, 20, 21);
    EXPECT_EQ(statobjlist[1].sprite, 28);
    EXPECT_EQ(statobjlist[1].tilex, 20);
    // Reusing a record leaves the end pointer alone; it moves to 6 only once records 1 and 3 are
    // both taken again.
    EXPECT_EQ(laststatobj, statobjlist + 5);
    PlaceItemType(st_ammo4, 22, 23);
    EXPECT_EQ(statobjlist[3].tilex, 22);
    PlaceItemType(st_ammo4, 24, 25);
    EXPECT_EQ(laststatobj, statobjlist + 6);
    EXPECT_EQ(statobjlist[5].tilex, 24);
}

TEST_F(StaticsTest, ADropIntoAFullListIsLostSilently)
{
    for (int i = 0; i < MAXSTATS - 1; i++)
        SpawnStatic(i % 64, i / 64, 0);
    // A drop may fill record 399, the one SpawnStatic refuses to hand out, so the two functions
    // have different limits.
    PlaceItemType(st_ammo4, 1, 1);  // takes the last record
    EXPECT_EQ(laststatobj, statobjlist + MAXSTATS);
    const statstruct before = statobjlist[MAXSTATS - 1];
    PlaceItemType(st_ammo4, 2, 2);  // nowhere to go
    EXPECT_EQ(laststatobj, statobjlist + MAXSTATS);
    EXPECT_EQ(std::memcmp(&before, &statobjlist[MAXSTATS - 1], sizeof before), 0);
}

TEST_F(StaticsTest, AnItemKindWithoutARowEndsTheProgram)
{
    try {
        PlaceItemType(99, 1, 1);
        FAIL();
    } catch (const QuitCalled &q) {
        EXPECT_EQ(q.message, "PlaceItemType: couldn't find type!");
    }
    // The unknown kind is rejected before a record is taken, so the list is still empty.
    EXPECT_EQ(laststatobj, statobjlist);
}

TEST_F(StaticsTest, InitStaticListRestartsWithoutClearing)
{
    SpawnStatic(4, 4, 52 - 23);
    InitStaticList();
    EXPECT_EQ(laststatobj, statobjlist);
    // The old treasure's sprite (52 - 21 = 31) is still in memory. Only laststatobj tells which
    // records are live, so loops must stop there.
    EXPECT_EQ(statobjlist[0].sprite, 31);
}

}  // namespace

// ---- through level set-up, on maps of the free data set ----


namespace {

class StaticsOnAMap : public ::testing::Test {
protected:
    void SetUp() override { previous_ = SetQuitHandler(QuitThrowingHandler); }
    void TearDown() override
    {
        CA_Shutdown();
        SetQuitHandler(previous_);
        loadedgame = false;
    }
    // Writes a data set whose first level is `sketch` and sets that level up.
    void SetUpLevel(const std::string &sketch)
    {
        mkdata::DataSetFixture data(mkdata::DataSet::bk6);
        data.SetLevel(0, sketch);
        data.WriteTo(dir_.path());
        // The data set has just been written to this directory, so the change must come before
        // CA_Startup opens the files, and the level set-up must come after that.
        here_ = std::make_unique<mkdata::ScopedChdir>(dir_.path());
        std::strcpy(extension, "bk6");
        std::strcpy(graphext, "bk6");
        std::strcpy(audioext, "bk6");
        CA_Startup();
        gamestate = gametype{};
        gamestate.difficulty = 3;
        SetupGameLevel();
    }
    // The object placed on a tile, or null.
    static const statstruct *At(int x, int y)
    {
        // Freed records stay below laststatobj, so the sprite test is needed to make code 72 look
        // like an empty tile.
        for (const statstruct *st = statobjlist; st < laststatobj; st++)
            if (st->tilex == x && st->tiley == y && st->sprite != -1)
                return st;
        return nullptr;
    }
    mkdata::TempDir dir_;
    // Declared after dir_ and so destroyed before it: the working directory is left while the
    // temporary directory still exists.
    std::unique_ptr<mkdata::ScopedChdir> here_;
    QuitHandler previous_ = nullptr;
};

TEST_F(StaticsOnAMap, LevelSetUpSpawnsEveryStaticCode)
{
    SetUpLevel("##########\n"
               "#>.k.y.o.#\n"
               "#.$.+.a.c#\n"
               "#.q.z.w..#\n"
               "##########\n"
               "c = static 56\n"
               "q = static 71\n"
               "z = static 72\n"
               "w = static 61\n");
    // A kind of -1 means itemkind is not checked, as for the objects that are no pick-ups.
    // Coordinates count from 0 at the sketch's top left corner, walls included, so the k is at
    // (3,1).
    struct Case { int x, y; int16_t sprite; uint32_t flags; int kind; bool solid; };
    const Case cases[] = {
        {3, 1, 22, SF_PICKUP, st_key1, false},
        {5, 1, 23, SF_PICKUP, st_key2, false},
        {7, 1, 3, 0, -1, true},
        {2, 2, 31, SF_PICKUP, st_treasure100, false},
        {4, 2, 26, SF_PICKUP, st_heal10, false},
        {6, 2, 28, SF_PICKUP, st_ammo8, false},
        {8, 2, 35, SF_PICKUP | 0x100, st_extralife, false},
        {2, 3, 28, 0, -1, false},  // a clip of 4 placed by the map lies there untouchable
        {6, 3, 40, SF_PICKUP, st_heal1, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        const statstruct *st = At(c.x, c.y);
        ASSERT_NE(st, nullptr);
        EXPECT_EQ(st->sprite, c.sprite);
        EXPECT_EQ(st->flags, c.flags);
        if (c.kind >= 0) {
            EXPECT_EQ(st->itemkind, c.kind);
        }
        EXPECT_EQ(st->seenspot, &spotvis[c.x][c.y]);
        EXPECT_EQ(actorat[c.x][c.y], c.solid ? 64u : 0u);
    }
    EXPECT_EQ(At(4, 3), nullptr) << "code 72 leaves a free record";
    // Nine visible objects plus the free record that code 72 uses up.
    EXPECT_EQ(laststatobj - statobjlist, 10);
    // The treasure at (2,2) and the extra life at (8,2).
    EXPECT_EQ(gamestate.treasurestotal, 2);
}

TEST_F(StaticsOnAMap, APatrolFacingABlockingObjectKeepsItsOwnTile)
{
    // The patrol is scanned before the object east of it, so it had already claimed that tile.
    // The player stands behind the patrol, where it can neither see nor hear him.
    SetUpLevel("############\n"
               "#>.....pr..#\n"
               "############\n"
               "r = static 24\n");
    const uintptr_t cell = actorat[7][1];
    ASSERT_TRUE(ActorAtIsActor(cell));
    objstruct *patrol = ActorAtObject(cell);
    EXPECT_EQ(patrol->tilex, 7);
    EXPECT_EQ(patrol->distleft, 0);
    EXPECT_EQ(actorat[8][1], 64u) << "the object keeps its marker";
    // T_Path reads these globals, so they are fixed here: ten passes of 4 tics give the patrol 40
    // tics in which to move wrongly.
    tics = 4;
    madenoise = false;
    for (int frame = 0; frame < 10; frame++)
        T_Path(patrol);
    // Positions are 16.16 fixed point, so this is the centre of tile 7: 458752 + 32768 = 491520.
    EXPECT_EQ(patrol->x, (7 << 16) + 0x8000) << "it never walks into the object";
    EXPECT_EQ(patrol->tilex, 7);
    EXPECT_EQ(patrol->dir, dir_none);
    EXPECT_EQ(actorat[8][1], 64u);

    // An object on a tile no patrol claimed is placed as usual beside a patrol walking away from it.
    CA_Shutdown();
    // This must come before the next SetUpLevel. Its assignment builds the new directory change
    // first and destroys the old one afterwards, which would switch back out of the data directory
    // before CA_Startup.
    here_.reset();
    SetUpLevel("############\n"
               "#>....rp...#\n"
               "############\n"
               "r = static 24\n");
    EXPECT_EQ(actorat[6][1], 64u);
    ASSERT_TRUE(ActorAtIsActor(actorat[8][1]));
    // A patrol with a free tile ahead is registered on the tile it is walking to, so it stands in
    // cell 8 and its starting cell 7 is empty.
    EXPECT_EQ(ActorAtObject(actorat[8][1])->tilex, 8) << "the patrol claimed the free tile ahead";
    EXPECT_EQ(actorat[7][1], 0u);
}

TEST_F(StaticsOnAMap, AMapWithFourHundredObjectsIsRefused)
{
    // Eight rows of 61 objects make 488, well past the limit, so the quit comes from inside
    // SetUpLevel. TearDown still runs after the exception and shuts the cache down.
    std::string sketch = "#>" + std::string(60, '.') + "#\n";
    for (int row = 0; row < 8; row++)
        sketch += "#" + std::string(61, 'q') + "#\n";
    sketch += "q = static 23\n";
    try {
        SetUpLevel(sketch);
        FAIL() << "488 objects were accepted";
    } catch (const QuitCalled &q) {
        EXPECT_EQ(q.message, std::string(CA_MapFileName()) + ": Too many static objects!\n");
    }
    EXPECT_EQ(laststatobj, statobjlist + MAXSTATS);
}

}  // namespace

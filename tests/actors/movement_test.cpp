// Actor movement on builder-made maps: which direction each selector picks and how many random
// numbers it draws, diagonal steps refused past corners, the door step in and out of demos, a patrol
// opening a door and waiting for it, and MoveObj keeping a tile from a player it can see.
#include "soldiers_world.h"

namespace {

using combattest::CombatTest;
using combattest::NextRandomIs;

// An open 7 × 7 room; walls are added per case by the sketch rows.
class Movement : public CombatTest {
 protected:
    // Puts a guard on (x, y) facing dir (dir_t) without spawning through the map.
    objstruct *GuardAt(int x, int y, dir_t dir, uint32_t extraflags = 0)
    {
        SpawnStand(en_guard, x, y, 0);
        objstruct *ob = newobj;
        ob->dir = dir;
        ob->flags |= extraflags;
        return ob;
    }
};

enum Selector { chase, dodge, run };

struct SelectorCase {
    const char *what;
    const char *sketch;     // '>' the player, 'E' the actor (plain floor), walls as '#'
    Selector selector;
    dir_t olddir;
    uint32_t flags;         // OF_FIRSTATTACK for the dodge cases that may turn round
    int forcedRandom;       // value of the first draw (-1: left to the table)
    dir_t expected;
    int draws;              // random numbers drawn
};

const SelectorCase kSelectorCases[] = {
    {"chase: player due east, free", "#######\n#.....#\n#.E..>#\n#.....#\n#######\n", chase, dir_east, 0, -1, dir_east, 0},
    {"chase: east blocked, olddir north is next", "#######\n#.....#\n#.E#.>#\n#.....#\n#######\n", chase, dir_north, 0, -1,
     dir_north, 0},
    {"chase: larger y distance first", "#######\n#.E...#\n#.....#\n#.....#\n#...>.#\n#######\n", chase, dir_none, 0, -1,
     dir_south, 0},
    {"chase: equal distances put x first", "#######\n#.E...#\n#.....#\n#...>.#\n#######\n", chase, dir_none, 0, -1,
     dir_east, 0},
    {"chase: blocked ahead, draw above 128 sweeps north first", "#######\n#.....#\n#.E#.>#\n#.....#\n#######\n", chase,
     dir_none, 0, 200, dir_north, 1},
    {"chase: blocked ahead, draw of 128 or less sweeps west first", "#######\n#.....#\n#.E#.>#\n#.....#\n#######\n", chase,
     dir_none, 0, 50, dir_west, 1},
    {"chase: only the way back is open, taken last", "#######\n#######\n#.E#.>#\n#######\n#######\n", chase, dir_east, 0, 200,
     dir_west, 1},
    {"chase: only west open while moving east turns round", "#####\n#####\n#.E##\n#####\n#>..#\n#####\n", chase, dir_east,
     0, 200, dir_west, 1},
    {"chase: boxed in", "#####\n#####\n##E##\n#####\n#>..#\n#####\n", chase, dir_east, 0, 200, dir_none, 1},
    {"dodge: first attack, diagonal first", "#######\n#.E...#\n#.....#\n#....>#\n#######\n", dodge, dir_west, OF_FIRSTATTACK,
     200, dir_southeast, 1},
    {"dodge: diagonal walled, the smaller distance's axis first", "#######\n#.E...#\n#..#..#\n#....>#\n#######\n",
     dodge, dir_west, OF_FIRSTATTACK, 200, dir_south, 1},
    {"dodge: diagonal walled, draw below 128 swaps the axes back", "#######\n#.E...#\n#..#..#\n#....>#\n#######\n",
     dodge, dir_west, OF_FIRSTATTACK, 50, dir_east, 1},
    {"dodge: turnaround skipped until last", "#######\n#######\n##E...#\n#######\n#>....#\n#######\n", dodge, dir_west, 0,
     50, dir_east, 1},
    {"run: away on x first", "#######\n#.....#\n#.E..>#\n#.....#\n#######\n", run, dir_none, 0, -1, dir_west, 0},
    {"run: x blocked, a zero y distance counts as south of him", "#######\n#.....#\n##E..>#\n#.....#\n#######\n", run,
     dir_none, 0, -1, dir_north, 0},
    {"run: both blocked, sweep by the draw", "#######\n###...#\n##E..>#\n#.....#\n#######\n", run, dir_none, 0, 50,
     dir_none, 1},
};

TEST_F(Movement, SelectorsPickTheirDirectionAndDrawAsManyRandomNumbers)
{
    for (const SelectorCase &c : kSelectorCases) {
        SCOPED_TRACE(c.what);
        // 'E' is the actor's floor tile: find it, then draw the sketch with it as floor.
        std::string sketch = c.sketch;
        const size_t at = sketch.find('E');
        ASSERT_NE(at, std::string::npos);
        const size_t linestart = sketch.rfind('\n', at);
        const int ex = static_cast<int>(at - (linestart == std::string::npos ? 0 : linestart + 1));
        const int ey = static_cast<int>(std::count(sketch.begin(), sketch.begin() + static_cast<long>(at), '\n'));
        sketch[at] = '.';
        Load(sketch);
        objstruct *ob = GuardAt(ex, ey, c.olddir, c.flags);
        if (c.forcedRandom >= 0) {
            ASSERT_TRUE(NextRandomIs(c.forcedRandom));
        }
        const int before = rndindex;
        switch (c.selector) {
        case chase: SelectChaseDir(ob); break;
        case dodge: SelectDodgeDir(ob); break;
        case run: SelectRunDir(ob); break;
        }
        EXPECT_EQ(ob->dir, c.expected);
        EXPECT_EQ((rndindex - before + 256) % 256, c.draws);
        if (c.flags & OF_FIRSTATTACK) {
            EXPECT_FALSE(ob->flags & OF_FIRSTATTACK) << "the first dodge clears the flag";
        }
        if (c.expected != dir_none) {
            EXPECT_EQ(ob->distleft, 0x10000);
            EXPECT_NE(ob->tilex * 64 + ob->tiley, ex * 64 + ey) << "the step claimed the next tile";
        } else {
            EXPECT_EQ(ob->tilex, ex);
            EXPECT_EQ(ob->tiley, ey);
        }
    }
}

TEST_F(Movement, DiagonalStepsAreRefusedPastCornersAndShootableActors)
{
    Load("#######\n#.....#\n#.....#\n#.....#\n#>....#\n#######\n");
    objstruct *ob = GuardAt(2, 2, dir_northeast);
    // Free all round: the step is taken.
    EXPECT_TRUE(TryWalk(ob));
    EXPECT_EQ(ob->tilex, 3);
    EXPECT_EQ(ob->tiley, 1);

    struct Corner {
        int x, y;          // the cell that gets the obstacle
        bool shootable;    // an actor there (else a wall marker)
        bool corpse;       // an actor that cannot be shot
        bool passes;
    };
    const Corner corners[] = {
        {3, 2, false, false, false},  // east neighbour a wall
        {2, 1, false, false, false},  // north neighbour a wall
        {3, 1, false, false, false},  // the target a wall
        {2, 1, true, false, false},   // a living actor in the north neighbour
        {2, 1, false, true, true},    // a corpse there does not stop the step
    };
    for (const Corner &c : corners) {
        Load("#######\n#.....#\n#.....#\n#.....#\n#>....#\n#######\n");
        ob = GuardAt(2, 2, dir_northeast);
        if (c.shootable || c.corpse) {
            objstruct *other = playtest::TestWorld::AddActor(c.x, c.y, c.shootable ? OF_SHOOTABLE : OF_MARKIFFREE);
            (void)other;
        } else {
            actorat[c.x][c.y] = 1;
        }
        SCOPED_TRACE(testing::Message() << "obstacle at " << c.x << "," << c.y);
        EXPECT_EQ(TryWalk(ob), c.passes);
        if (!c.passes) {
            EXPECT_EQ(ob->tilex, 2);
            EXPECT_EQ(ob->tiley, 2);
        }
    }
}

TEST_F(Movement, NeighboursBeyondTheMapEdgeAreSolid)
{
    // The sketch puts floor on the map's top-left corner tile.
    mkdata::LevelPlanes planes = mkdata::ParseMapSketch(".....\n.>...\n.....\n");
    world_.reset();
    world_ = std::make_unique<playtest::TestWorld>(planes);
    viewsize = 21;
    ingame = true;
    for (dir_t d : {dir_west, dir_north, dir_northwest, dir_southwest, dir_northeast}) {
        SpawnStand(en_guard, 0, 0, 0);
        newobj->dir = d;
        EXPECT_FALSE(TryWalk(newobj)) << "direction " << d;
        EXPECT_EQ(newobj->tilex, 0);
        EXPECT_EQ(newobj->tiley, 0);
    }
}

TEST_F(Movement, DoorStepOutsideAndInsideDemos)
{
    const char *sketch = "##########\n#>.E|....#\n##########\n";
    for (bool demo : {false, true}) {
        SCOPED_TRACE(demo ? "demo" : "normal play");
        Load(std::string(sketch).replace(std::string(sketch).find('E'), 1, "."));
        demoplayback = demo;
        objstruct *ob = GuardAt(3, 1, dir_east);
        ASSERT_TRUE(TryWalk(ob));
        EXPECT_EQ(ob->distleft, -1) << "waits for door 0";
        EXPECT_EQ(doorobjlist[0].phase, dp_opening);
        // In demos the actor stands on the door tile at once; in normal play it waits in front of it.
        EXPECT_EQ(ob->tilex, demo ? 4 : 3);

        // The wait keeps the door opening and ends when it is fully open.
        int frames = 0;
        tics = 4;
        while (!WaitForDoor(ob)) {
            EXPECT_EQ(ob->distleft, -1);
            MoveDoors();
            ASSERT_LT(++frames, 100);
        }
        EXPECT_GT(frames, 1);
        EXPECT_EQ(doorobjlist[0].phase, dp_open);
        EXPECT_EQ(ob->tilex, 4) << "after the wait the actor walks onto the door tile";
        EXPECT_EQ(ob->distleft, 0x10000);
        demoplayback = false;
    }
}

TEST_F(Movement, DogsNeverOpenDoors)
{
    Load("##########\n#>..|....#\n##########\n");
    SpawnPatrol(en_dog, 2, 1, 0);  // faces the door at (4, 1) from (3, 1) once it has walked there
    objstruct *dog = newobj;
    dog->tilex = 3;
    actorat[3][1] = ActorAtCell(dog);
    dog->dir = dir_east;
    EXPECT_FALSE(TryWalk(dog));
    EXPECT_EQ(doorobjlist[0].phase, dp_closed);
    EXPECT_EQ(dog->tilex, 3);
}

TEST_F(Movement, PatrolOpensADoorWaitsForItAndWalksThrough)
{
    // The player stands behind the patrol, out of its sight, in the same area.
    Load("##############\n#>...p.|.....#\n##############\n");
    objstruct *guard = Enemy(0);
    ASSERT_NE(guard, nullptr);
    ASSERT_EQ(guard->kind, ak_guard);
    EXPECT_EQ(guard->tilex, 6) << "the patrol claims the tile ahead at spawn";

    bool waited = false;
    int lastx = guard->x;
    for (int frame = 0; frame < 200 && guard->tilex < 9; frame++) {
        RunFrame(4);
        if (guard->distleft < 0) {
            waited = true;
            EXPECT_EQ(guard->tilex, 6) << "it waits in front of the door, not on it";
            EXPECT_EQ(guard->x, (6 << 16) + 0x8000) << "standing on its tile centre";
        }
        EXPECT_GE(guard->x, lastx) << "it never walks back";
        lastx = guard->x;
    }
    EXPECT_TRUE(waited);
    EXPECT_GE(guard->tilex, 9) << "it went through the door";
    EXPECT_FALSE(guard->flags & OF_ATTACKMODE) << "it never noticed the player behind it";
}

TEST_F(Movement, MoveObjKeepsATileFromAPlayerItCanSee)
{
    Load("########\n#>.....#\n########\n");
    objstruct *ob = GuardAt(2, 1, dir_west);
    ob->distleft = 0x10000;
    const int32_t x0 = ob->x;
    // 0x100 west of the tile centre is closer than one tile to the player on (1, 1): undone.
    MoveObj(ob, 0x100);
    EXPECT_EQ(ob->x, x0);
    EXPECT_EQ(ob->distleft, 0x10000);
    // Exactly one tile away counts as too close (bounds included).
    ob->x = x0 + 0x100;
    MoveObj(ob, 0x100);
    EXPECT_EQ(ob->x, x0 + 0x100);
    // Out of sight it may come closer.
    ob->x = x0;
    ob->outofsight = 1;
    MoveObj(ob, 0x100);
    EXPECT_EQ(ob->x, x0 - 0x100);
    EXPECT_EQ(ob->distleft, 0x10000 - 0x100);
    // Directions above 8 stop the program.
    ob->dir = static_cast<dir_t>(9);
    EXPECT_EQ(QuitMessage([ob] { MoveObj(ob, 1); }), "MoveObj: bad dir!");
    EXPECT_EQ(QuitMessage([ob] { TryWalk(ob); }), "Walk: Bad dir");
}

}  // namespace

// Sight and hearing on builder-made maps: the line of sight through closed, half-open and open doors
// (and the map-position quirk of the half-open test), the 1.5-tile window and the diagonal half planes in
// and out of demos, the reaction delays per kind, actors in a joined area hearing a shot, dormant and
// ambushing actors keeping still.
#include "soldiers_world.h"

namespace {

using combattest::CombatTest;
using combattest::NextRandomIs;

class Sight : public CombatTest {};

TEST_F(Sight, CheckLineThroughClosedHalfOpenAndOpenDoors)
{
    // The same corridor with its door on row 1 and, in a second map, on row 20.
    for (int row : {1, 20}) {
        SCOPED_TRACE(testing::Message() << "door on row " << row);
        mkdata::SketchOptions options;
        options.origin_y = row - 1;
        world_.reset();
        world_ = std::make_unique<playtest::TestWorld>("###########\n#>...|...g#\n###########\n", options);
        viewsize = 21;
        ingame = true;
        SpawnStand(en_guard, 9, row, 2);
        objstruct *guard = newobj;
        UpdatePlayerSpot();

        doorposition[0] = 0;
        EXPECT_FALSE(CheckLine(guard)) << "a closed door blocks";
        doorposition[0] = 0xFFFF;
        EXPECT_TRUE(CheckLine(guard)) << "an open door never blocks";
        // The line crosses the door at y = row + 0.5 tiles, counted from the map edge in 1/256 tiles; a
        // door opened 0x1000 (16 tiles' worth) lets it through near the top of the map only.
        doorposition[0] = 0x1000;
        EXPECT_EQ(CheckLine(guard), row == 1);
        const int32_t crossing = (row << 8) + 0x80;
        doorposition[0] = static_cast<uint16_t>(crossing);
        EXPECT_TRUE(CheckLine(guard)) << "open exactly to the crossing point";
        doorposition[0] = static_cast<uint16_t>(crossing - 1);
        EXPECT_FALSE(CheckLine(guard));
    }
    // A wall in between blocks on the horizontal pass too.
    Load("#######\n#>....#\n#.....#\n#..g..#\n#######\n");
    EXPECT_TRUE(CheckLine(Enemy(0)));
    actorat[2][2] = tilemap[2][2] = 1;
    tilemap[3][2] = 1;
    EXPECT_FALSE(CheckLine(Enemy(0)));
}

struct WindowCase {
    const char *what;
    dir_t facing;
    int32_t dx, dy;   // player − actor, 16.16
    bool normal;      // seen outside demos
    bool demo;        // seen in demos
};

const WindowCase kWindowCases[] = {
    {"back turned, 1.4 tiles east", dir_west, 0x16666, 0, true, true},
    {"back turned, 1.4 tiles on both axes", dir_west, 0x16666, 0x16666, true, true},
    {"back turned, exactly 1.5 tiles: outside the window", dir_west, 0x18000, 0, false, false},
    {"facing him, 3 tiles east", dir_east, 0x30000, 0, true, true},
    {"facing north, player 3 south", dir_north, 0, 0x30000, false, false},
    {"northeast, player north-east", dir_northeast, 0x30000, -0x30000, true, true},
    {"northeast, player south-west", dir_northeast, -0x30000, 0x30000, false, true},
    {"northeast, on the half-plane edge", dir_northeast, 0x30000, 0x30000, true, true},
    {"northwest, player south-east", dir_northwest, 0x30000, 0x30000, false, true},
    {"southwest, player north-east", dir_southwest, 0x30000, -0x30000, false, true},
    {"southeast, player north-west", dir_southeast, -0x30000, -0x30000, false, true},
    {"southeast, player south-east", dir_southeast, 0x20000, 0x30000, true, true},
    {"no direction sees all round", dir_none, -0x30000, -0x30000, true, true},
};

TEST_F(Sight, WindowAndDiagonalHalfPlanesInAndOutOfDemos)
{
    for (const WindowCase &c : kWindowCases) {
        for (bool demo : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.what << (demo ? " (demo)" : ""));
            Load("###########\n#.........#\n#.........#\n#.........#\n#....>....#\n#.........#\n#.........#\n"
                 "#.........#\n#.........#\n###########\n");
            SpawnStand(en_guard, 5, 4, 0);
            objstruct *guard = newobj;
            guard->dir = c.facing;
            player->x = guard->x + c.dx;
            player->y = guard->y + c.dy;
            UpdatePlayerSpot();
            demoplayback = demo;
            EXPECT_EQ(CheckSight(guard), demo ? c.demo : c.normal);
            demoplayback = false;
        }
    }
}

TEST_F(Sight, CutOffAreasSeeNothing)
{
    Load("###########\n#>...|...g#\n###########\n");
    objstruct *guard = Enemy(0);
    guard->dir = dir_west;
    doorposition[0] = 0xFFFF;  // the line is clear, but the areas are not joined
    EXPECT_FALSE(CheckSight(guard));
    guard->area = 200;  // a damaged area number is never joined
    EXPECT_FALSE(CheckSight(guard));
}

struct ReactionCase {
    const char *sketch;   // one enemy on (5, 1), the player on (1, 1)
    actorkind_t kind;
    int divisor;          // reacttics = 1 + draw / divisor; 0: always fixed
    int fixed;
    statenum_t chase;
    int32_t chasespeed;
};

const ReactionCase kReactionCases[] = {
    {"########\n#>...g.#\n########\n", ak_guard, 4, 0, s_grdchase1, 1536},
    {"########\n#>...f.#\n########\n", ak_officer, 0, 2, s_ofcchase1, 2560},
    {"########\n#>...s.#\n########\n", ak_ss, 6, 0, s_sschase1, 2048},
    {"########\n#>...m.#\n########\n", ak_mutant, 6, 0, s_mutchase1, 1536},
    {"########\n#>...d.#\n########\n", ak_dog, 8, 0, s_dogchase1, 3000},
};

TEST_F(Sight, ReactionDelayPerKindThenTheChase)
{
    for (const ReactionCase &c : kReactionCases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind);
        Load(c.sketch);
        objstruct *ob = Enemy(0);
        ASSERT_EQ(ob->kind, c.kind);
        madenoise = true;  // heard, whichever way it faces
        for (int draw : {255, 0, 77}) {
        SCOPED_TRACE(testing::Message() << "draw " << draw);
        Load(c.sketch);
        ob = Enemy(0);
        madenoise = true;
        ASSERT_TRUE(NextRandomIs(draw));
        tics = 1;
        EXPECT_FALSE(SightPlayer(ob));
        const int expected = c.divisor ? 1 + draw / c.divisor : c.fixed;
        EXPECT_EQ(ob->reacttics, expected);
        EXPECT_FALSE(ob->flags & OF_ATTACKMODE) << "still waiting during the reaction time";
        madenoise = false;
        int frames = 1;
        while (!SightPlayer(ob)) {
            ASSERT_LT(frames, 100);
            frames++;
        }
        // frames counts the noticing frame and the waiting ones: the switch comes reacttics frames (of one
        // tic) after the actor noticed the player.
        EXPECT_EQ(frames, expected) << "the switch comes when the countdown runs out";
        EXPECT_EQ(ob->state, c.chase);
        EXPECT_EQ(ob->speed, c.chasespeed);
        EXPECT_TRUE(ob->flags & OF_ATTACKMODE);
        EXPECT_TRUE(ob->flags & OF_FIRSTATTACK);
        if (c.kind == ak_mutant) {
            EXPECT_TRUE(combattest::Heard().empty()) << "the mutant makes no sighting sound";
        } else {
            ASSERT_EQ(combattest::Heard().size(), 1u);
            EXPECT_TRUE(combattest::Heard().back().positional);
        }
        }
    }
    // A waiting routine run on an attacking actor is a fault.
    objstruct *ob = Enemy(0);
    EXPECT_EQ(QuitMessage([ob] { SightPlayer(ob); }), "An actor in ATTACKMODE called SightPlayer!");
}

TEST_F(Sight, AShotIsHeardInJoinedAreasOnlyAndAmbushersIgnoreIt)
{
    // Room of the player | door | room of two guards, both facing east (away from the door).
    Load("##############\n#>...|..g....#\n#....#.......#\n#....#..X....#\n##############\nX = guard stand east ambush\n");
    objstruct *guard = Enemy(0);
    objstruct *ambusher = Enemy(1);
    ASSERT_TRUE(ambusher->flags & OF_AMBUSH);
    ASSERT_FALSE(guard->flags & OF_AMBUSH);

    // Door closed: the guards' area is cut off, they stay dormant and do nothing.
    for (int frame = 0; frame < 5; frame++) {
        RunFrame(4);
        madenoise = true;
        for (obj = player->next; obj; obj = obj->next)
            DoActor(obj);
    }
    EXPECT_EQ(guard->reacttics, 0);
    EXPECT_EQ(guard->state, s_grdstand);
    EXPECT_EQ(guard->activity, act_dormant) << "nothing woke it";

    // The door opens and joins the areas on its first step; the next shot is heard.
    OpenDoor(0);
    tics = 1;
    MoveDoors();
    ASSERT_TRUE(areabyplayer[guard->area]);
    tics = 1;
    madenoise = true;
    for (obj = player->next; obj; obj = obj->next)
        DoActor(obj);
    EXPECT_GT(guard->reacttics, 0) << "the guard heard the shot";
    EXPECT_EQ(ambusher->reacttics, 0) << "the ambusher ignores it";
    EXPECT_TRUE(ambusher->flags & OF_AMBUSH);

    // Once it sees the player in front of it, it drops the ambush and reacts.
    PlacePlayerAt(11, 3);
    madenoise = false;
    tics = 1;
    EXPECT_FALSE(SightPlayer(ambusher));
    EXPECT_FALSE(ambusher->flags & OF_AMBUSH);
    EXPECT_GT(ambusher->reacttics, 0);
}

}  // namespace

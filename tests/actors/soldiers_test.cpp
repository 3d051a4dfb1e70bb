// Soldiers and dogs on builder-made maps: spawning (hit points by difficulty, ambush tiles, patrols
// facing walls), damage, pain and death with drops and counts, the death sounds by the random draw,
// the chase's shooting chance in and out of demos, the shot's hit chance and damage by distance and
// visibility, the dog's bite, and the corpse that no longer holds a door open.
#include <cstring>

#include "soldiers_world.h"

namespace {

using combattest::CombatTest;
using combattest::HeardNumbers;
using combattest::NextRandomIs;

class Soldiers : public CombatTest {};

TEST_F(Soldiers, HitPointsByDifficultyAndTheKillCount)
{
    const int mutant[4] = {45, 55, 55, 65};
    for (int difficulty = 0; difficulty < 4; difficulty++) {
        Load("##########\n#>.gfsm..#\n##########\n", difficulty);
        EXPECT_EQ(Enemy(0)->hitpoints, 25);
        EXPECT_EQ(Enemy(1)->hitpoints, 50);
        EXPECT_EQ(Enemy(2)->hitpoints, 100);
        EXPECT_EQ(Enemy(3)->hitpoints, mutant[difficulty]);
        EXPECT_EQ(Enemy(3)->kind, ak_mutant);
        EXPECT_EQ(gamestate.killstotal, 4);
        for (int i = 0; i < 4; i++) {
            EXPECT_EQ(Enemy(i)->speed, 512);
            EXPECT_EQ(Enemy(i)->dir, dir_east);
            EXPECT_EQ(Enemy(i)->activity, act_dormant);
            EXPECT_TRUE(Enemy(i)->flags & OF_SHOOTABLE);
        }
    }
    // A standing dog has no states: nothing is placed and nothing counted.
    Load("#######\n#>.D..#\n#######\nD = dog stand east\n");
    EXPECT_EQ(player->next, nullptr);
    EXPECT_EQ(gamestate.killstotal, 0);
    // The dead guard is decoration: not shootable, not counted.
    Load("#######\n#>.x..#\n#######\n");
    ASSERT_NE(Enemy(0), nullptr);
    EXPECT_EQ(Enemy(0)->kind, ak_inert);
    EXPECT_EQ(Enemy(0)->state, s_grddie4);
    EXPECT_FALSE(Enemy(0)->flags & OF_SHOOTABLE);
    EXPECT_TRUE(Enemy(0)->flags & OF_MARKIFFREE);
    EXPECT_EQ(gamestate.killstotal, 0);
}

TEST_F(Soldiers, AmbushTileTakesItsLastFloorNeighboursArea)
{
    // Floor east of area 3 (code 110), west of area 5 (code 112): west is tested last and wins.
    Load("#########\n#>......#\n#######.#\n#.A.#####\n#########\n"
         ". = floor\nA = raw 106 124\n");
    (void)0;
    // Build the neighbours by hand on a clean copy: the sketch's automatic areas are not 3 and 5.
    SetMapPlaneCode(0, 3, 3, 110);
    SetMapPlaneCode(0, 1, 3, 112);
    SetMapPlaneCode(0, 2, 3, 106);
    SetMapPlaneCode(0, 2, 2, 1);
    SetMapPlaneCode(0, 2, 4, 1);
    tilemap[2][3] = 106;
    SpawnStand(en_guard, 2, 3, 0);
    EXPECT_EQ(newobj->area, 5);
    EXPECT_TRUE(newobj->flags & OF_AMBUSH);
    EXPECT_EQ(tilemap[2][3], 0);
    EXPECT_EQ(MapPlaneCode(0, 2, 3), 112);
}

TEST_F(Soldiers, PatrolClaimsTheTileAheadOnlyWhenItCouldWalkThere)
{
    // The player is walled off in another area, so the patrol neither sees nor hears him.
    Load("########\n#>#..p#\n########\n");
    objstruct *guard = Enemy(0);
    // Facing the east wall: the wall's cell keeps its marker, the guard keeps its own tile.
    EXPECT_EQ(guard->tilex, 5);
    EXPECT_EQ(actorat[6][1], 1u);
    EXPECT_EQ(actorat[5][1], ActorAtCell(guard));
    for (int frame = 0; frame < 20; frame++)
        RunFrame(4);
    EXPECT_EQ(guard->tilex, 5);
    EXPECT_EQ(guard->x, (5 << 16) + 0x8000) << "it does not walk into the wall";
    EXPECT_EQ(actorat[6][1], 1u) << "the wall's cell is never freed";
    EXPECT_EQ(guard->dir, dir_none);

    // On free floor it claims the tile ahead at once and walks there from its spawn tile.
    Load("##########\n#>.p.....#\n##########\n");
    guard = Enemy(0);
    EXPECT_EQ(guard->tilex, 4);
    EXPECT_EQ(guard->x, (3 << 16) + 0x8000);
    EXPECT_EQ(actorat[3][1], 0u);
    EXPECT_EQ(actorat[4][1], ActorAtCell(guard));
    EXPECT_EQ(guard->distleft, 0x10000);
    EXPECT_EQ(guard->activity, act_awake);
}

TEST_F(Soldiers, PatrolTurnsOnArrowsAndStopsAtTheMapBound)
{
    Load("#########\n#>#.....#\n###p..A.#\n#.......#\n#.......#\n#########\nA = arrow south\n");
    objstruct *guard = Enemy(0);
    for (int frame = 0; frame < 400 && guard->dir != dir_none; frame++)
        RunFrame(4);
    EXPECT_EQ(guard->tilex, 6);
    EXPECT_EQ(guard->tiley, 4);
    EXPECT_EQ(guard->dir, dir_none) << "it stopped at the south wall";

    // A patrol whose tile lies off the map stops the program before its tile is read.
    guard->tilex = 64;
    guard->dir = dir_none;
    guard->state = s_grdpath1;
    EXPECT_EQ(QuitMessage([guard] { T_Path(guard); }),
              std::string(CA_MapFileName()) + ", map " + std::to_string(mapon) + ": T_Path hit a wall at 64,4, dir 8");
}

TEST_F(Soldiers, UnawareGuardHitFor10GoesToPainHitFor13Dies)
{
    Load("#########\n#>...g..#\n#########\n");
    objstruct *guard = Enemy(0);
    DamageActor(guard, 10);
    EXPECT_TRUE(madenoise);
    EXPECT_EQ(guard->hitpoints, 5) << "twice the damage while unaware";
    EXPECT_EQ(guard->state, s_grdpain) << "5 left is odd";
    EXPECT_TRUE(guard->flags & OF_ATTACKMODE) << "the hit made it notice the player";
    EXPECT_EQ(guard->speed, 1536);
    EXPECT_EQ(HeardNumbers(), std::vector<int>{21});
    // Aware now: a hit of 1 leaves 4, even.
    DamageActor(guard, 1);
    EXPECT_EQ(guard->hitpoints, 4);
    EXPECT_EQ(guard->state, s_grdpain1);

    Load("#########\n#>...g..#\n#########\n");
    guard = Enemy(0);
    const int score = gamestate.score;
    DamageActor(guard, 13);
    EXPECT_EQ(guard->state, s_grddie1);
    EXPECT_EQ(gamestate.kills, 1);
    EXPECT_EQ(gamestate.score, score + 100);
    EXPECT_FALSE(guard->flags & OF_SHOOTABLE);
    EXPECT_TRUE(guard->flags & OF_MARKIFFREE);
    EXPECT_EQ(actorat[5][1], 0u);
    ASSERT_EQ(laststatobj - statobjlist, 1);
    EXPECT_EQ(statobjlist[0].itemkind, st_ammo4);
    EXPECT_EQ(statobjlist[0].tilex, 5);
    EXPECT_EQ(statobjlist[0].tiley, 1);
}

TEST_F(Soldiers, SsDropsTheMachineGunOnlyWhileThePlayerHasNone)
{
    for (int top : {1, 2}) {
        Load("#########\n#>...s..#\n#########\n");
        gamestate.topweapon = top;
        KillActor(Enemy(0));
        EXPECT_EQ(Enemy(0)->state, s_ssdie1);
        EXPECT_EQ(statobjlist[0].itemkind, top == 1 ? st_machinegun : st_ammo4);
    }
    // Dogs drop nothing and die of any hit.
    Load("#########\n#>...d..#\n#########\n");
    DamageActor(Enemy(0), 1);
    EXPECT_EQ(Enemy(0)->state, s_dogdie1) << "a dog has 1 hit point";
    EXPECT_EQ(laststatobj, statobjlist);
}

TEST_F(Soldiers, ACorpseLetsTheDoorItWasWalkingIntoClose)
{
    Load("###########\n#>..g|....#\n###########\n");
    objstruct *guard = Enemy(0);
    // The door stands open and the guard has claimed the door tile, still standing on its own.
    OpenDoor(0);
    for (int i = 0; i < 40 && doorobjlist[0].phase != dp_open; i++) {
        tics = 4;
        MoveDoors();
    }
    ASSERT_EQ(doorobjlist[0].phase, dp_open);
    guard->tilex = 5;
    guard->dir = dir_east;
    guard->distleft = 0x10000;
    actorat[4][1] = 0;
    actorat[5][1] = ActorAtCell(guard);
    guard->flags |= OF_ATTACKMODE;
    KillActor(guard);
    EXPECT_EQ(actorat[5][1], 0u);
    EXPECT_EQ(guard->tilex, 4);
    for (int frame = 0; frame < 200 && doorobjlist[0].phase != dp_closed; frame++)
        RunFrame(4);
    EXPECT_EQ(doorobjlist[0].phase, dp_closed) << "nothing holds the door open";
}

TEST_F(Soldiers, DeathSoundsByTheRandomDraw)
{
    const int guardsounds[8] = {29, 22, 25, 73, 74, 76, 77, 78};
    for (int draw : {8, 109, 220, 255, 3}) {
        Load("#########\n#>...g..#\n#########\n");
        ASSERT_TRUE(NextRandomIs(draw));
        const int before = rndindex;
        A_DeathScream(Enemy(0));
        EXPECT_EQ(HeardNumbers(), std::vector<int>{guardsounds[draw % 8]}) << "draw " << draw;
        EXPECT_EQ((rndindex - before + 256) % 256, 1);
        EXPECT_TRUE(combattest::Heard().back().positional);
    }
    struct Kind {
        const char *sketch;
        int sound;
    };
    const Kind kinds[] = {{"#######\n#>.f..#\n#######\n", 67}, {"#######\n#>.s..#\n#######\n", 56},
                          {"#######\n#>.d..#\n#######\n", 10}, {"#######\n#>.m..#\n#######\n", 52}};
    for (const Kind &k : kinds) {
        Load(k.sketch);
        const int before = rndindex;
        A_DeathScream(Enemy(0));
        EXPECT_EQ(HeardNumbers(), std::vector<int>{k.sound});
        EXPECT_EQ(rndindex, before) << "no draw outside the secret level";
    }

    // On the secret level a draw of 0 gives the secret scream; any other draw is followed by the
    // guard's own draw (two in all).
    Load("#########\n#>...g..#\n#########\n");
    mapon = 9;
    ASSERT_TRUE(NextRandomIs(0));
    int before = rndindex;
    A_DeathScream(Enemy(0));
    EXPECT_EQ(HeardNumbers(), std::vector<int>{75});
    EXPECT_EQ((rndindex - before + 256) % 256, 1);

    combattest::Heard().clear();
    ASSERT_TRUE(NextRandomIs(8));
    before = rndindex;
    const int second = rndtable[(rndindex + 2) & 0xFF];
    A_DeathScream(Enemy(0));
    EXPECT_EQ(HeardNumbers(), std::vector<int>{guardsounds[second % 8]});
    EXPECT_EQ((rndindex - before + 256) % 256, 2);
    mapon = 0;
}

struct ShotCase {
    const char *what;
    char shooter;       // sketch symbol
    int dist;           // tiles east of the player
    bool running;
    bool visible;
    int hitchance;      // expected base − dist × slope
};

const ShotCase kShotCases[] = {
    {"guard at 1, walking, visible", 'g', 1, false, true, 256 - 16},
    {"guard at 1, running, visible", 'g', 1, true, true, 160 - 16},
    {"guard at 10, running, visible: never", 'g', 10, true, true, 0},
    {"guard at 3, walking, unseen", 'g', 3, false, false, 256 - 24},
    {"guard at 6, running, unseen", 'g', 6, true, false, 160 - 48},
    {"SS at 3 aims as at 2", 's', 3, false, true, 256 - 32},
    {"SS at 3, running, unseen", 's', 3, true, false, 160 - 16},
    {"officer at 5, walking, visible", 'f', 5, false, true, 256 - 80},
};

TEST_F(Soldiers, ShotHitChanceAndDamageByDistanceAndVisibility)
{
    for (const ShotCase &c : kShotCases) {
        SCOPED_TRACE(c.what);
        std::string row = "#>.............#";
        row[static_cast<size_t>(1 + c.dist)] = c.shooter;
        Load("################\n" + row + "\n################\n");
        objstruct *shooter = Enemy(0);
        if (c.visible)
            shooter->flags |= OF_VISIBLE;
        const int aimdist = c.shooter == 's' ? c.dist * 2 / 3 : c.dist;
        int hits = 0;
        for (int start = 0; start < 256; start++) {
            rndindex = start;
            thrustspeed = c.running ? 6000 : 5999;
            gamestate.health = 100;
            combattest::Heard().clear();
            const int roll = rndtable[(start + 1) & 0xFF];
            const int damageroll = rndtable[(start + 2) & 0xFF];
            T_Shoot(shooter);
            const bool hit = roll < c.hitchance;
            const int shift = aimdist < 2 ? 2 : aimdist < 4 ? 3 : 4;
            ASSERT_EQ(gamestate.health, hit ? 100 - (damageroll >> shift) : 100) << "start index " << start;
            ASSERT_EQ(HeardNumbers(), std::vector<int>{c.shooter == 's' ? 60 : 58});
            hits += hit;
        }
        if (c.hitchance == 0)
            EXPECT_EQ(hits, 0);
        else
            EXPECT_GT(hits, 0);
    }
}

struct ChaseCase {
    const char *what;
    bool demo;
    int dist;            // tiles east of the player
    int32_t xoffset;     // added to the guard's tile-centre x (16.16)
    int32_t distleft;    // of the guard's current step
    uint32_t chance;     // expected: the draw below it sends the guard into its shooting states
};

// tics 4 throughout: (4 × 16) / dist, or 300 (always) at point-blank range.
const ChaseCase kChaseCases[] = {
    {"same tile", false, 0, 0, 0x10000, 300},
    {"same tile, demo", true, 0, 0, 0x10000, 300},
    {"next tile, centres a tile apart", false, 1, 0, 0x10000, 300},
    {"next tile, centres a tile apart, demo: distleft decides", true, 1, 0, 0x10000, 64},
    {"next tile, far side of it", false, 1, 0x7000, 0x3000, 64},
    {"next tile, far side of it, demo: distleft below 0x4000", true, 1, 0x7000, 0x3000, 300},
    {"next tile, distleft exactly 0x4000, demo", true, 1, 0x7000, 0x4000, 64},
    {"two tiles", false, 2, 0, 0x10000, 32},
    {"two tiles, demo", true, 2, 0, 0x3000, 32},
    {"five tiles", false, 5, 0, 0x10000, 12},
};

TEST_F(Soldiers, ChaseShootingChanceByDistanceInAndOutOfDemos)
{
    for (const ChaseCase &c : kChaseCases) {
        SCOPED_TRACE(c.what);
        std::string row = "#>.........#";
        if (c.dist > 0)
            row[static_cast<size_t>(1 + c.dist)] = 'g';
        Load("############\n" + row + "\n############\n");
        objstruct *guard = c.dist > 0 ? Enemy(0) : nullptr;
        if (!guard) {
            SpawnStand(en_guard, 1, 1, 2);
            guard = newobj;
        }
        guard->x += c.xoffset;
        FirstSighting(guard);
        guard->dir = dir_west;
        guard->distleft = c.distleft;
        ASSERT_TRUE(CheckLine(guard));
        const objstruct start = *guard;
        static uintptr_t cells[MAPSIZE][MAPSIZE];
        std::memcpy(cells, actorat, sizeof cells);
        demoplayback = c.demo;
        tics = 4;
        int shots = 0;
        for (int first = 0; first < 256; first++) {
            *guard = start;
            std::memcpy(actorat, cells, sizeof cells);
            rndindex = first;
            const int roll = rndtable[(first + 1) & 0xFF];
            T_Chase(guard);
            const bool shoots = static_cast<uint32_t>(roll) < c.chance;
            ASSERT_EQ(guard->state, shoots ? s_grdshoot1 : s_grdchase1) << "draw " << roll;
            ASSERT_EQ(guard->outofsight, 0);
            if (shoots) {
                ASSERT_EQ(rndindex, (first + 1) & 0xFF) << "one number drawn, no step taken";
            }
            shots += shoots;
        }
        demoplayback = false;
        EXPECT_GT(shots, 0);
        EXPECT_EQ(shots == 256, c.chance >= 256);
    }

    // Out of sight nothing is drawn for the shot, and the guard remembers it lost the player.
    Load("############\n#>...|..g..#\n############\n");
    objstruct *guard = Enemy(0);
    FirstSighting(guard);
    guard->dir = dir_none;
    ASSERT_FALSE(CheckLine(guard));
    tics = 4;
    T_Chase(guard);
    EXPECT_EQ(guard->outofsight, 1);
    EXPECT_EQ(guard->state, s_grdchase1);

    // While the victory runs the chase freezes: no draw, no step.
    Load("############\n#>...g.....#\n############\n");
    guard = Enemy(0);
    FirstSighting(guard);
    const int32_t x = guard->x;
    const int before = rndindex;
    gamestate.victory = 1;
    for (int frame = 0; frame < 10; frame++)
        T_Chase(guard);
    gamestate.victory = 0;
    EXPECT_EQ(rndindex, before);
    EXPECT_EQ(guard->x, x);
    EXPECT_EQ(guard->state, s_grdchase1);
}

TEST_F(Soldiers, AShotBehindAClosedDoorMissesButIsHeard)
{
    Load("##########\n#>..|.g..#\n##########\n");
    objstruct *guard = Enemy(0);
    // The areas are joined (as by another open door) while this door stays shut.
    areaconnect[player->area][guard->area]++;
    areaconnect[guard->area][player->area]++;
    ConnectAreas();
    ASSERT_TRUE(areabyplayer[guard->area]);
    for (int start = 0; start < 256; start += 7) {
        rndindex = start;
        T_Shoot(guard);
        EXPECT_EQ(gamestate.health, 100);
    }
    EXPECT_EQ(HeardNumbers().size(), 37u);
    EXPECT_EQ(HeardNumbers().front(), 58);

    // Cut off from the player's area: no shot and no sound.
    Load("##########\n#>..|.g..#\n##########\n");
    T_Shoot(Enemy(0));
    EXPECT_TRUE(HeardNumbers().empty());
}

TEST_F(Soldiers, DogBitesWithinTwoTilesWithChance180)
{
    struct BiteCase {
        int32_t dx, dy;
        bool inreach;
    };
    const BiteCase cases[] = {
        {0x20000, 0, true}, {0x20000, 0x20000, true}, {-0x18000, 0x8000, true},
        {0x20001, 0, false}, {0, -0x20001, false},
    };
    for (const BiteCase &c : cases) {
        SCOPED_TRACE(testing::Message() << "offset " << c.dx << "," << c.dy);
        Load("##########\n#........#\n#........#\n#....>...#\n#........#\n#........#\n##########\n");
        SpawnPatrol(en_dog, 5, 1, 0);
        objstruct *dog = newobj;
        dog->x = player->x + c.dx;
        dog->y = player->y + c.dy;
        int bites = 0;
        for (int start = 0; start < 256; start++) {
            rndindex = start;
            gamestate.health = 100;
            combattest::Heard().clear();
            T_Bite(dog);
            const bool bite = c.inreach && rndtable[(start + 1) & 0xFF] < 180;
            ASSERT_EQ(gamestate.health, bite ? 100 - (rndtable[(start + 2) & 0xFF] >> 4) : 100);
            ASSERT_EQ(HeardNumbers(), std::vector<int>{68});
            if (!c.inreach) {
                ASSERT_EQ(rndindex, start) << "out of reach no number is drawn";
            }
            bites += bite;
        }
        EXPECT_EQ(bites > 0, c.inreach);
    }
}

TEST_F(Soldiers, DogLeapsWhenNearAndChasersStopATileShort)
{
    Load("############\n#>.........#\n############\n");
    SpawnPatrol(en_dog, 8, 1, 2);  // walking west towards the player
    objstruct *dog = newobj;
    FirstSighting(dog);
    EXPECT_EQ(dog->state, s_dogchase1);
    bool leapt = false;
    for (int frame = 0; frame < 100 && !leapt; frame++) {
        RunFrame(2);
        leapt = dog->state >= s_dogjump1 && dog->state <= s_dogjump5;
    }
    EXPECT_TRUE(leapt);
    EXPECT_LE(dog->x - player->x, 0x10000 + 3000 * 2 + 0x10000);
}

}  // namespace

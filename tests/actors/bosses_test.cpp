// The bosses and ghosts on builder-made maps: spawn values by difficulty, the throwers' chase (keep
// away when close, come in from afar, throw when the chance comes, keep walking when the pool is
// full), the death sequences with their scream pause, the armoured final boss's change into the
// second form, the ghosts' contact damage and kill count, and the victory run.
#include "bosses_world.h"

#include <algorithm>

namespace {

using bosstest::BossTest;
using combattest::HeardNumbers;
using combattest::NextRandomIs;

class Bosses : public BossTest {
 protected:
    // Runs frames of frametics tics for one actor only (the state machine, nothing else).
    static void RunActor(objstruct *ob, int frames, int frametics = 4)
    {
        for (int i = 0; i < frames && Active(ob); i++) {
            tics = frametics;
            DoActor(ob);
        }
    }
};

struct SpawnCase {
    char symbol;
    actorkind_t kind;
    statenum_t first;
    int hitpoints[4];
};

TEST_F(Bosses, SpawnValuesByDifficulty)
{
    const SpawnCase cases[] = {
        {'B', ak_boss, s_bossstand, {850, 950, 1050, 1200}},
        {'G', ak_gretel, s_gretelstand, {850, 950, 1050, 1200}},
        {'S', ak_schabb, s_schabbstand, {850, 950, 1550, 2400}},
        {'H', ak_gift, s_giftstand, {850, 950, 1050, 1200}},
        {'T', ak_fat, s_fatstand, {850, 950, 1050, 1200}},
        {'F', ak_fake, s_fakestand, {200, 300, 400, 500}},
        {'V', ak_mechavorhaul, s_mechastand, {800, 950, 1050, 1200}},
    };
    for (const SpawnCase &c : cases)
        for (int difficulty = 0; difficulty < 4; difficulty++) {
            SCOPED_TRACE(std::string(1, c.symbol) + " difficulty " + std::to_string(difficulty));
            LoadBosses(std::string("#########\n#>...") + c.symbol + "..#\n#########\n", difficulty);
            objstruct *ob = Enemy(0);
            ASSERT_NE(ob, nullptr);
            EXPECT_EQ(ob->kind, c.kind);
            EXPECT_EQ(ob->state, c.first);
            EXPECT_EQ(ob->hitpoints, c.hitpoints[difficulty]);
            EXPECT_EQ(ob->speed, 512);
            EXPECT_EQ(ob->dir, dir_none);
            EXPECT_EQ(ob->activity, act_dormant);
            EXPECT_EQ(ob->flags, OF_SHOOTABLE | OF_AMBUSH);
            EXPECT_EQ(ob->tilex, 5);
            EXPECT_EQ(actorat[5][1], ActorAtCell(ob));
            EXPECT_EQ(gamestate.killstotal, 1);
            EXPECT_EQ(gamestate.kills, 0);
        }
    // A saved game being restored counts nothing (the totals come from the file).
    LoadBosses("#########\n#>...S..#\n#########\n", gd_hardest, true);
    EXPECT_EQ(gamestate.killstotal, 0);
}

TEST_F(Bosses, DeathScreamPauseFollowsDigitizedSound)
{
    const statenum_t pauses[] = {s_schabbdie2, s_giftdie2, s_fatdie2, s_vorhauldie2};
    int16_t table[4];
    for (int i = 0; i < 4; i++)
        table[i] = statetable[pauses[i]].duration;
    const char *symbols[] = {"S", "H", "T", "F", "V"};
    for (SDSMode mode : {sds_Off, sds_SoundBlaster}) {
        DigiMode = mode;
        for (const char *symbol : symbols) {
            for (statenum_t s : pauses)
                statetable[s].duration = 1;
            LoadBosses(std::string("#######\n#>..") + symbol + ".#\n#######\n");
            const int16_t expected = mode == sds_Off ? 5 : 140;
            switch (symbol[0]) {
            case 'S': EXPECT_EQ(statetable[s_schabbdie2].duration, expected); break;
            case 'H': EXPECT_EQ(statetable[s_giftdie2].duration, expected); break;
            case 'T': EXPECT_EQ(statetable[s_fatdie2].duration, expected); break;
            default: EXPECT_EQ(statetable[s_vorhauldie2].duration, expected) << symbol; break;
            }
        }
    }
    DigiMode = sds_Off;
    for (int i = 0; i < 4; i++)
        statetable[pauses[i]].duration = table[i];
}

TEST_F(Bosses, SchabbKeepsAwayWhenCloseAndComesInFromAfar)
{
    // The pool is full, so he never throws: only the walking is seen.
    LoadBosses("######################\n#>.S.................#\n######################\n");
    objstruct *schabb = Enemy(0);
    Wake(schabb);
    FillPool();
    const int32_t start = schabb->x;
    RunActor(schabb, 60);
    EXPECT_EQ(schabb->state >= s_schabbchase1 && schabb->state <= s_schabbchase4, true);
    EXPECT_GT(schabb->x, start + 0x10000) << "within 3 tiles he runs away from the player";

    LoadBosses("######################\n#>................S..#\n######################\n");
    schabb = Enemy(0);
    Wake(schabb);
    FillPool();
    const int32_t far = schabb->x;
    RunActor(schabb, 20);
    EXPECT_LT(schabb->x, far - 0x10000) << "from afar he comes in";
    EXPECT_EQ(schabb->outofsight, 0);
}

TEST_F(Bosses, SchabbThrowsANeedleAtThePlayer)
{
    LoadBosses("################\n#>........S....#\n################\n");
    objstruct *schabb = Enemy(0);
    Wake(schabb);
    ASSERT_TRUE(NextRandomIs(0));
    RunActor(schabb, 1);
    ASSERT_EQ(schabb->state, s_schabbshoot1);
    RunActor(schabb, 10);  // 30 tics, then the throw at the end of s_schabbshoot2
    objstruct *needle = FirstOfKind(ak_needle);
    ASSERT_NE(needle, nullptr);
    EXPECT_EQ(needle->state, s_needle1);
    EXPECT_EQ(needle->flags, OF_NOMARK);
    EXPECT_EQ(needle->activity, act_awake);
    EXPECT_EQ(needle->speed, 8192);
    EXPECT_EQ(needle->angle, 180) << "the player is due west";
    EXPECT_EQ(needle->dir, dir_none);
    EXPECT_EQ(needle->x, schabb->x);
    ASSERT_FALSE(combattest::Heard().empty());
    EXPECT_EQ(combattest::Heard().front().sound, 8);
    EXPECT_TRUE(combattest::Heard().front().positional);
    EXPECT_NE(schabb->state, s_schabbshoot2);
}

TEST_F(Bosses, GiftAndFatFireRocketsAndFatShootsToo)
{
    LoadBosses("################\n#>........H....#\n################\n");
    objstruct *gift = Enemy(0);
    Wake(gift);
    ASSERT_TRUE(NextRandomIs(0));
    RunActor(gift, 11);
    ASSERT_EQ(CountOfKind(ak_rocket), 1);
    EXPECT_EQ(FirstOfKind(ak_rocket)->state, s_rocket);
    EXPECT_EQ(HeardNumbers().front(), 85);

    LoadBosses("################\n#>........T....#\n################\n");
    objstruct *fat = Enemy(0);
    Wake(fat);
    ASSERT_TRUE(NextRandomIs(0));
    RunActor(fat, 1);
    ASSERT_EQ(fat->state, s_fatshoot1);
    RunActor(fat, 10);
    EXPECT_EQ(CountOfKind(ak_rocket), 1);
    // Then four gunshots (T_Shoot), and back to the chase.
    const uint32_t shotsBefore = static_cast<uint32_t>(HeardNumbers().size());
    RunActor(fat, 10);
    EXPECT_GE(HeardNumbers().size(), shotsBefore + 4);
    EXPECT_EQ(fat->state >= s_fatchase1 && fat->state <= s_fatchase4, true);
}

TEST_F(Bosses, DecoyBreathesFireUnlessThePoolIsFull)
{
    LoadBosses("################\n#>........F....#\n################\n");
    objstruct *fake = Enemy(0);
    Wake(fake);
    ASSERT_TRUE(NextRandomIs(0));
    RunActor(fake, 1);
    ASSERT_EQ(fake->state, s_fakeshoot1);
    RunActor(fake, 16);  // 8 fire states of 8 tics
    EXPECT_EQ(CountOfKind(ak_fire), 8);
    EXPECT_EQ(HeardNumbers(), std::vector<int>(8, 69));

    // With no free record the fire ends at once and he goes back to chasing.
    LoadBosses("################\n#>........F....#\n################\n");
    fake = Enemy(0);
    Wake(fake);
    NewState(fake, s_fakeshoot1);
    FillPool();
    RunActor(fake, 2);
    EXPECT_EQ(fake->state >= s_fakechase1 && fake->state <= s_fakechase4, true);
    EXPECT_TRUE(HeardNumbers().empty());
}

TEST_F(Bosses, GunBossesChaseAndShootWithTheSoldiersRoutines)
{
    struct Case {
        char first;
        statenum_t second;
        int gunsound;
    } cases[] = {{'B', s_bossshoot1, 59}, {'G', s_gretelshoot1, 58}, {'V', s_mechashoot1, 59}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(1, c.first));
        LoadBosses(std::string("####################\n#>...............") + c.first + "..#\n####################\n");
        objstruct *ob = Enemy(0);
        Wake(ob);
        const int32_t start = ob->x;
        bool shot = false;
        for (int i = 0; i < 300 && !shot; i++) {
            tics = 4;
            DoActor(ob);
            shot = ob->state == c.second;
        }
        EXPECT_TRUE(shot) << "in sight, he stops to shoot";
        EXPECT_LT(ob->x, start) << "and closes in meanwhile";
        // The volley ends back in the chase.
        for (int i = 0; i < 40 && ob->state >= c.second && ob->state <= c.second + 7; i++) {
            tics = 4;
            DoActor(ob);
        }
        const std::vector<int> heard = HeardNumbers();
        EXPECT_NE(std::find(heard.begin(), heard.end(), c.gunsound), heard.end()) << "the gun (T_Shoot)";
    }
}

struct DeathCase {
    char symbol;
    std::vector<statenum_t> sequence;  // death states in order, the last one holding
    int scream;
};

TEST_F(Bosses, DeathSequences)
{
    const DeathCase cases[] = {
        {'B', {s_bossdie1, s_bossdie2, s_bossdie3, s_bossdie4}, 50},
        {'G', {s_greteldie1, s_greteldie2, s_greteldie3, s_greteldie4}, 83},
        {'F', {s_fakedie1, s_fakedie2, s_fakedie3, s_fakedie4, s_fakedie5, s_fakedie6}, 65},
    };
    for (const DeathCase &c : cases) {
        SCOPED_TRACE(std::string(1, c.symbol));
        LoadBosses(std::string("##########\n#>.....") + c.symbol + ".#\n##########\n");
        objstruct *ob = Enemy(0);
        const int32_t score = gamestate.score;
        KillActor(ob);
        EXPECT_EQ(gamestate.kills, 1);
        EXPECT_EQ(gamestate.score, score + (c.symbol == 'F' ? 2000 : 5000));
        std::vector<statenum_t> seen{ob->state};
        for (int i = 0; i < 200; i++) {
            tics = 1;
            DoActor(ob);
            if (ob->state != seen.back())
                seen.push_back(ob->state);
        }
        EXPECT_EQ(seen, c.sequence);
        EXPECT_EQ(HeardNumbers(), std::vector<int>{c.scream});
        EXPECT_FALSE(ob->flags & OF_SHOOTABLE);
    }
}

TEST_F(Bosses, ArmourFallsAndTheSecondFormFightsAtOnce)
{
    const int hitpoints[4] = {500, 700, 800, 900};
    for (int difficulty = 0; difficulty < 4; difficulty++) {
        LoadBosses("##########\n#>.....V.#\n##########\n", difficulty);
        objstruct *mecha = Enemy(0);
        Wake(mecha);
        const int32_t total = gamestate.killstotal;
        KillActor(mecha);
        ASSERT_EQ(mecha->state, s_mechadie1);
        for (int i = 0; i < 40; i++) {
            tics = 1;
            DoActor(mecha);
        }
        EXPECT_EQ(mecha->state, s_mechadie4) << "the armour stays behind";
        objstruct *vorhaul = FirstOfKind(ak_vorhaul);
        ASSERT_NE(vorhaul, nullptr);
        EXPECT_EQ(vorhaul->hitpoints, hitpoints[difficulty]);
        EXPECT_EQ(vorhaul->speed, 2560);
        EXPECT_TRUE(vorhaul->flags & OF_SHOOTABLE);
        EXPECT_TRUE(vorhaul->flags & OF_ATTACKMODE);
        EXPECT_FALSE(vorhaul->flags & OF_MARKIFFREE);
        EXPECT_EQ(vorhaul->x, mecha->x);
        EXPECT_EQ(vorhaul->y, mecha->y);
        EXPECT_EQ(vorhaul->state >= s_vorhaulchase1 && vorhaul->state <= s_vorhaulchase4, true);
        EXPECT_EQ(gamestate.killstotal, total) << "the second form is not counted";
    }
}

TEST_F(Bosses, MechaStepsAreHeardOnlyFromThePlayersAreas)
{
    LoadBosses("#######\n#>..V.#\n#######\n");
    objstruct *mecha = Enemy(0);
    A_MechaSound(mecha);
    EXPECT_EQ(HeardNumbers(), std::vector<int>{70});
    combattest::Heard().clear();
    areabyplayer[mecha->area] = false;
    A_MechaSound(mecha);
    mecha->area = 255;  // an ambush tile without a floor neighbour
    A_MechaSound(mecha);
    EXPECT_TRUE(HeardNumbers().empty());
    A_Slurpie(mecha);
    ASSERT_EQ(HeardNumbers(), std::vector<int>{61});
    EXPECT_FALSE(combattest::Heard().front().positional);
}

TEST_F(Bosses, GhostsCountAsKilledChaseAndHurtOnContact)
{
    LoadBosses("##############\n#>.......bciq#\n##############\n");
    EXPECT_EQ(gamestate.killstotal, 4);
    EXPECT_EQ(gamestate.kills, 4);
    const statenum_t first[4] = {s_blinkychase1, s_clydechase1, s_inkychase1, s_pinkychase1};
    for (int i = 0; i < 4; i++) {
        objstruct *ghost = Enemy(i);
        EXPECT_EQ(ghost->kind, ak_ghost);
        EXPECT_EQ(ghost->state, first[i]);
        EXPECT_EQ(ghost->flags, OF_AMBUSH);
        EXPECT_EQ(ghost->speed, 1500);
        EXPECT_EQ(ghost->dir, dir_east);
    }
    // A ghost starts east and never turns round on its own, so the player waits east of it.
    LoadBosses("############\n#b........>#\n############\n");
    objstruct *blinky = Enemy(0);
    const int32_t start = blinky->x;
    for (int i = 0; i < 120; i++)
        RunFrame(4);
    EXPECT_GT(blinky->x, start + 0x60000) << "the ghost comes in";
    EXPECT_LE(player->x - blinky->x, 0x10000 + 6000) << "and stays within reach";
    EXPECT_LT(gamestate.health, 100) << "touching the player hurts him";
    // Each frame of contact costs twice the frame's tics.
    gamestate.health = 100;
    playstate = ps_playing;
    const int16_t before = gamestate.health;
    for (int i = 0; i < 3; i++) {
        tics = 4;
        DoActor(blinky);
    }
    EXPECT_EQ(gamestate.health, before - 3 * 8);

    // A restored saved game counts nothing.
    LoadBosses("######\n#>.b.#\n######\n", gd_hardest, true);
    EXPECT_EQ(gamestate.killstotal, 0);
    EXPECT_EQ(gamestate.kills, 0);
}

TEST_F(Bosses, BossCodesLoadThroughLevelSetup)
{
    // Every boss and ghost code decodes to a spawn that places the right kind.
    const std::pair<const char *, actorkind_t> cases[] = {
        {"B", ak_boss}, {"G", ak_gretel}, {"S", ak_schabb}, {"H", ak_gift}, {"T", ak_fat},
        {"F", ak_fake}, {"V", ak_mechavorhaul}, {"b", ak_ghost}};
    for (const auto &c : cases) {
        LoadBosses(std::string("######\n#>.") + c.first + ".#\n######\n");
        ASSERT_NE(Enemy(0), nullptr) << c.first;
        EXPECT_EQ(Enemy(0)->kind, c.second) << c.first;
    }
    // Spawns off the map place nothing.
    LoadBosses("######\n#>...#\n######\n");
    SpawnBossCode(en_boss, 64, 1);
    SpawnSchabbs(-1, 0);
    SpawnGhosts(en_blinky, 3, 64);
    SpawnGhosts(en_guard, 3, 1);
    EXPECT_EQ(player->next, nullptr);
}

TEST_F(Bosses, VictoryRunSixTilesThenJumpYellAndEnd)
{
    // The trigger at the foot of a corridor north; the player steps on it.
    LoadBosses("#####\n#...#\n#...#\n#...#\n#...#\n#...#\n#...#\n#...#\n#...#\n#.^.#\n#...#\n#####\n");
    PlacePlayerAt(2, 9);
    VictoryTile();
    EXPECT_TRUE(gamestate.victory);
    objstruct *bj = FirstOfKind(ak_bj);
    ASSERT_NE(bj, nullptr);
    EXPECT_EQ(bj->state, s_bjrun1);
    EXPECT_EQ(bj->x, player->x);
    EXPECT_EQ(bj->y, player->y);
    EXPECT_EQ(bj->dir, dir_north);
    EXPECT_EQ(bj->counter, 6);
    EXPECT_FALSE(bj->flags & OF_SHOOTABLE);
    EXPECT_EQ(bj->activity, act_dormant);

    int frames = 0;
    while (bj->state < s_bjjump1 && frames < 500) {
        tics = 4;
        VictorySpin();  // the player's think routine while victory is set: the camera backs off north
        DoActor(bj);
        frames++;
    }
    ASSERT_EQ(bj->state, s_bjjump1);
    // Spawned on the tile south of the player (row 10), he counts six tile centres (rows 10 … 5)
    // and jumps from the centre of row 5 with row 4 claimed.
    EXPECT_EQ(bj->tiley, 4);
    EXPECT_EQ(bj->y, (5 << 16) + 0x8000);
    EXPECT_TRUE(HeardNumbers().empty());
    while (bj->state != s_bjjump4 && frames < 1000) {
        tics = 4;
        VictorySpin();
        DoActor(bj);
        frames++;
    }
    EXPECT_EQ(HeardNumbers(), std::vector<int>{72});
    EXPECT_EQ(playstate, ps_playing);
    int waited = 0;
    for (; waited < 100 && playstate == ps_playing; waited++) {
        tics = 4;
        DoActor(bj);
    }
    EXPECT_EQ(playstate, ps_victorious);
    EXPECT_GE(waited * 4, 300 - 4) << "300 tics after the last jump the episode ends";
    EXPECT_LE(waited * 4, 300 + 4);
}

// The decoy, the ghosts and the victory figure carry the rest of a frame's move past a tile centre:
// the move is reduced by the distance that was left on arriving, so the walker goes on exactly that
// far along its new direction (reduced by the fresh tile instead, it would step back).
TEST_F(Bosses, WalkersCarryTheRestOfAStepPastATileCentre)
{
    const int32_t left = 0x2000;  // distance to the tile centre when the frame starts
    const int frameTics = 12;
    const struct {
        const char *name;
        const char *sketch;
        void (*think)(objstruct *);
        bool northward;  // the victory figure runs north; the others along an east-west corridor
    } cases[] = {
        {"decoy", "################\n#>...........F.#\n################\n", T_Fake, false},
        {"ghost", "################\n#.b..........>.#\n################\n", T_Ghosts, false},
        {"victory figure",
         "#####\n#...#\n#...#\n#...#\n#...#\n#...#\n#...#\n#...#\n#...#\n#.^.#\n#...#\n#####\n", T_BJRun,
         true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        LoadBosses(c.sketch);
        objstruct *ob = nullptr;
        if (c.northward) {
            PlacePlayerAt(2, 9);
            VictoryTile();
            ob = FirstOfKind(ak_bj);
            PlacePlayerAt(2, 2);  // out of the figure's way, as the camera backs off
        } else {
            ob = Enemy(0);
            Wake(ob);
            FillPool();  // so the decoy cannot breathe fire instead of walking
        }
        ASSERT_NE(ob, nullptr);
        if (!c.northward)
            ob->speed = 0x800;  // the victory figure runs at 2048 per tic of its own
        const int32_t centrex = (ob->tilex << 16) + 0x8000;
        const int32_t centrey = (ob->tiley << 16) + 0x8000;
        if (c.northward) {
            ob->y = centrey + left;
        } else {
            ob->dir = ob->kind == ak_ghost ? dir_east : dir_west;
            ob->x = ob->dir == dir_east ? centrex - left : centrex + left;
        }
        ob->distleft = left;
        tics = frameTics;
        c.think(ob);
        const int32_t past = 0x800 * frameTics - left;
        if (c.northward) {
            EXPECT_EQ(ob->x, centrex);
            EXPECT_EQ(ob->y, centrey - past);
            EXPECT_EQ(ob->counter, 5) << "one tile centre counted";
        } else {
            EXPECT_EQ(ob->y, centrey);
            EXPECT_EQ(std::abs(ob->x - centrex), past);
        }
        EXPECT_EQ(ob->distleft, 0x10000 - past);
    }
}

TEST_F(Bosses, VictoryFigureOnTheLastRowStaysOnTheMap)
{
    LoadBosses("#####\n#.^.#\n#####\n");
    player->tiley = MAPSIZE - 1;
    SpawnBJVictory();
    objstruct *bj = FirstOfKind(ak_bj);
    ASSERT_NE(bj, nullptr);
    EXPECT_EQ(bj->tiley, MAPSIZE - 1);
}

}  // namespace

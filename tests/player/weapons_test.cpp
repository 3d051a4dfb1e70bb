// The player's weapons on builder-made maps: the attack animation's steps with and without ammunition,
// holding fire with each gun, weapon selection, targeting the nearest visible shootable actor inside the
// aim window, gun damage by distance (with the separate draws beyond distance 4) and the knife's reach.
#include "../actors/soldiers_world.h"

namespace {

using combattest::CombatTest;
using combattest::HeardNumbers;

class Weapons : public CombatTest {
 protected:
    void LoadRange()
    {
        // A long corridor; the player on (1, 1) facing east.
        Load("##############################\n#>...........................#\n##############################\n");
        centerx = 100;
        shootdelta = 20;
        gamestate.weapon = gamestate.selweapon = gamestate.topweapon = 1;
        gamestate.ammo = 50;
    }
    // A guard aware of the player (damage not doubled) with plenty of hit points, seen at a column and
    // depth as the sprite pass would leave them.
    objstruct *Target(int tilex, int screenx, int32_t depth, uint32_t flags = OF_SHOOTABLE | OF_VISIBLE)
    {
        SpawnStand(en_guard, tilex, 1, 2);
        newobj->flags = flags | OF_ATTACKMODE;
        newobj->hitpoints = 30000;
        newobj->screenx = static_cast<int16_t>(screenx);
        newobj->depth = depth;
        return newobj;
    }
    // Runs the attack with frames of frametics tics until the player walks again; one letter per frame:
    // the weapon picture, then '*' for every shot fired in that frame.
    std::string RunAttack(int frametics, int maxframes = 40)
    {
        std::string trace;
        for (int frame = 0; frame < maxframes && player->state == s_attack; frame++) {
            const int ammo = gamestate.ammo;
            tics = frametics;
            T_Attack(player);
            trace += static_cast<char>('0' + gamestate.weaponpic);
            trace.append(static_cast<size_t>(ammo - gamestate.ammo), '*');
        }
        return trace;
    }
};

TEST_F(Weapons, AttackStepsWithAndWithoutAmmunition)
{
    struct StepCase {
        const char *what;
        int weapon;
        int ammo;
        bool holdfire;
        const char *trace;     // pictures per 6-tic frame, '*' = a shot
        int weaponafter;
    };
    const StepCase cases[] = {
        {"knife", 0, 50, false, "2340", 0},
        {"pistol", 1, 50, false, "23*40", 1},
        {"pistol held: still one shot", 1, 50, true, "23*40", 1},
        {"empty pistol skips a step and ends early on the knife", 1, 0, false, "240", 0},
        {"machine gun held: a shot every 12 tics until the last bullet", 2, 4, true, "23*23*23*23*40", 0},
        {"chain gun held: a shot every 6 tics until the last bullet", 3, 4, true, "23*2*3*2*40", 0},
        {"machine gun released", 2, 4, false, "23*40", 2},
    };
    for (const StepCase &c : cases) {
        SCOPED_TRACE(c.what);
        LoadRange();
        gamestate.weapon = gamestate.selweapon = gamestate.topweapon = c.weapon;
        gamestate.ammo = static_cast<int16_t>(c.ammo);
        buttonstate[btn_fire] = true;
        buttonheld[btn_fire] = false;
        Cmd_Fire();
        EXPECT_EQ(player->state, s_attack);
        EXPECT_TRUE(buttonheld[btn_fire]);
        EXPECT_EQ(gamestate.weaponpic, 1);
        EXPECT_EQ(gamestate.attacktics, 6);
        buttonstate[btn_fire] = c.holdfire;
        EXPECT_EQ(RunAttack(6), c.trace);
        EXPECT_EQ(player->state, s_player);
        EXPECT_EQ(gamestate.weapon, c.weaponafter);
        EXPECT_EQ(gamestate.attackstep, 0);
    }
}

TEST_F(Weapons, FireNeedsANewPressAndPressesDuringTheAttackAreDropped)
{
    LoadRange();
    buttonstate[btn_fire] = true;
    buttonheld[btn_fire] = false;
    tics = 1;
    T_Player(player);
    ASSERT_EQ(player->state, s_attack);
    // A new use press during the attack is discarded.
    buttonstate[btn_use] = true;
    buttonheld[btn_use] = false;
    RunAttack(6);
    EXPECT_FALSE(buttonstate[btn_use]);
    // Fire still held: walking again, no new attack.
    buttonstate[btn_fire] = buttonheld[btn_fire] = true;
    T_Player(player);
    EXPECT_EQ(player->state, s_player);
    EXPECT_EQ(plux, player->x >> 8);
    EXPECT_EQ(pluy, player->y >> 8);
}

TEST_F(Weapons, WeaponChangeButtons)
{
    struct ChangeCase {
        const char *what;
        int weapon, top, ammo;
        int button;       // pressed this frame, not the previous one
        int expected;
    };
    const ChangeCase cases[] = {
        {"next", 1, 3, 5, btn_nextweapon, 2},
        {"next wraps past the best weapon", 2, 2, 5, btn_nextweapon, 0},
        {"previous wraps to the best weapon", 0, 3, 5, btn_prevweapon, 3},
        {"number key", 3, 3, 5, btn_pistol, 1},
        {"a weapon not owned is ignored", 1, 1, 5, btn_chaingun, 1},
        {"no ammunition: the keys do nothing", 0, 3, 0, btn_chaingun, 0},
    };
    for (const ChangeCase &c : cases) {
        SCOPED_TRACE(c.what);
        LoadRange();
        gamestate.weapon = gamestate.selweapon = c.weapon;
        gamestate.topweapon = c.top;
        gamestate.ammo = static_cast<int16_t>(c.ammo);
        buttonstate[c.button] = true;
        buttonheld[c.button] = false;
        CheckWeaponChange();
        EXPECT_EQ(gamestate.weapon, c.expected);
        EXPECT_EQ(gamestate.selweapon, c.expected);
        buttonstate[c.button] = false;
    }
    // Held from the previous frame, next does nothing.
    LoadRange();
    buttonstate[btn_nextweapon] = buttonheld[btn_nextweapon] = true;
    gamestate.topweapon = 3;
    CheckWeaponChange();
    EXPECT_EQ(gamestate.weapon, 1);
}

TEST_F(Weapons, GunTargetsTheNearestVisibleShootableActorInTheAimWindow)
{
    struct Candidate {
        int tilex, screenx;
        int32_t depth;
        uint32_t flags;
    };
    struct TargetCase {
        const char *what;
        std::vector<Candidate> candidates;
        int hit;          // index of the actor hit, -1 for a miss
    };
    const uint32_t seen = OF_SHOOTABLE | OF_VISIBLE;
    const TargetCase cases[] = {
        {"nearest of two", {{3, 100, 0x40000, seen}, {2, 100, 0x20000, seen}}, 1},
        {"nearer one outside the window (20 columns off)", {{3, 100, 0x40000, seen}, {2, 120, 0x20000, seen}}, 0},
        {"nearer one just inside (19 columns off)", {{3, 100, 0x40000, seen}, {2, 81, 0x20000, seen}}, 1},
        {"nearer one not drawn this frame", {{3, 100, 0x40000, seen}, {2, 100, 0x20000, OF_SHOOTABLE}}, 0},
        {"nearer one a corpse", {{3, 100, 0x40000, seen}, {2, 100, 0x20000, OF_VISIBLE}}, 0},
        {"equal depths: the first in the list", {{3, 100, 0x40000, seen}, {3, 100, 0x40000, seen}}, 0},
        {"nobody in the window", {{3, 150, 0x40000, seen}}, -1},
    };
    for (const TargetCase &c : cases) {
        SCOPED_TRACE(c.what);
        LoadRange();
        std::vector<objstruct *> actors;
        for (const Candidate &k : c.candidates)
            actors.push_back(Target(k.tilex, k.screenx, k.depth, k.flags));
        rndindex = 0;  // first draw 8: damage 2 at distance ≤ 1, 1 at 2 … 3
        gamestate.health = 100;
        GunAttack(player);
        EXPECT_EQ(HeardNumbers(), std::vector<int>{24});
        EXPECT_TRUE(madenoise);
        for (size_t i = 0; i < actors.size(); i++)
            EXPECT_EQ(actors[i]->hitpoints < 30000, static_cast<int>(i) == c.hit) << "actor " << i;
    }

    // The nearest candidate behind a wall shields a farther one in the open: the shot is lost.
    Load("##########\n#>.......#\n#..#.....#\n#........#\n##########\n");
    centerx = 100;
    shootdelta = 20;
    gamestate.weapon = gamestate.selweapon = gamestate.topweapon = 1;
    objstruct *near = Target(3, 100, 0x20000);
    near->y += 0x20000;  // on (3, 3): the wall on (3, 2) stands in the line
    near->tiley = 3;
    objstruct *far = Target(8, 100, 0x70000);
    ASSERT_FALSE(CheckLine(near));
    ASSERT_TRUE(CheckLine(far));
    for (int start = 0; start < 256; start += 5) {
        rndindex = start;
        GunAttack(player);
    }
    EXPECT_EQ(near->hitpoints, 30000);
    EXPECT_EQ(far->hitpoints, 30000);
}

TEST_F(Weapons, GunDamageByDistanceWithSeparateDrawsBeyondFour)
{
    for (int dist : {1, 2, 3, 4, 6, 12}) {
        SCOPED_TRACE(testing::Message() << "distance " << dist);
        LoadRange();
        objstruct *target = Target(1 + dist, 100, dist << 16);
        int hits = 0, misses = 0;
        for (int start = 0; start < 256; start++) {
            rndindex = start;
            target->hitpoints = 30000;
            GunAttack(player);
            const int r1 = rndtable[(start + 1) & 0xFF];
            const int r2 = rndtable[(start + 2) & 0xFF];
            int expected;
            int draws = 1;
            if (dist <= 1) {
                expected = r1 / 4;
            } else if (dist <= 3) {
                expected = r1 / 6;
            } else if (r1 / 12 < dist) {
                expected = -1;  // missed
            } else {
                expected = r2 / 6;
                draws = 2;
            }
            ASSERT_EQ(30000 - target->hitpoints, expected < 0 ? 0 : expected) << "start " << start;
            ASSERT_EQ((rndindex - start + 256) % 256, draws) << "start " << start;
            (expected < 0 ? misses : hits)++;
        }
        EXPECT_GT(hits, 0);
        EXPECT_EQ(misses > 0, dist >= 4);
    }
}

TEST_F(Weapons, KnifeReachesADepthOfOneAndAHalfTiles)
{
    for (int32_t depth : {0x10000, 0x18000, 0x18001}) {
        SCOPED_TRACE(testing::Message() << "depth " << std::hex << depth);
        LoadRange();
        objstruct *target = Target(2, 100, depth);
        bool anyhit = false;
        for (int start = 0; start < 256; start++) {
            rndindex = start;
            target->hitpoints = 30000;
            combattest::Heard().clear();
            KnifeAttack(player);
            ASSERT_EQ(HeardNumbers(), std::vector<int>{23});
            const int expected = depth <= 0x18000 ? rndtable[(start + 1) & 0xFF] >> 4 : 0;
            ASSERT_EQ(30000 - target->hitpoints, expected);
            anyhit |= expected > 0;
        }
        EXPECT_EQ(anyhit, depth <= 0x18000);
    }
}

}  // namespace

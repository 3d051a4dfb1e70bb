// Needles, rockets and fire balls on builder-made maps: the flight line from the throw angle, the hit
// on the player with each kind's damage, walls that swallow needles and fire balls and make rockets
// explode, actors that do not stop them, the rocket's smoke trail, the fire ball that moves once per
// state, and the map edge.
#include "bosses_world.h"

#include <algorithm>

namespace {

using bosstest::BossTest;
using combattest::HeardNumbers;
using combattest::NextRandomIs;

class Projectiles : public BossTest {
 protected:
    // A thrower standing on a tile centre (not in the pool: only its position is read).
    static objstruct Thrower(int tilex, int tiley)
    {
        objstruct ob{};
        ob.tilex = static_cast<uint16_t>(tilex);
        ob.tiley = static_cast<uint16_t>(tiley);
        ob.x = (tilex << 16) + 0x8000;
        ob.y = (tiley << 16) + 0x8000;
        return ob;
    }

    // Runs every actor but the player for frames of frametics tics.
    static void RunFrames(int frames, int frametics = 4)
    {
        for (int i = 0; i < frames; i++)
            RunFrame(frametics);
    }
};

TEST_F(Projectiles, ThrowAngleFollowsThePlayer)
{
    struct Case {
        int tilex, tiley;
        int angle;
    } cases[] = {
        {1, 3, 0},     // player due east of the thrower
        {5, 1, 270},   // player south (y grows south)
        {9, 3, 180},   // player west
        {5, 5, 90},    // player north
        {3, 1, 314},   // south-east: 314.99999° truncated
        {7, 5, 135},   // north-west
        {7, 1, 224},   // south-west: 224.99999° truncated
    };
    for (const Case &c : cases) {
        Load("###########\n#.........#\n#.........#\n#....>....#\n#.........#\n#.........#\n###########\n");
        PlacePlayerAt(5, 3);
        objstruct thrower = Thrower(c.tilex, c.tiley);
        T_SchabbThrow(&thrower);
        const objstruct *needle = FirstOfKind(ak_needle);
        ASSERT_NE(needle, nullptr);
        EXPECT_EQ(needle->angle, c.angle) << c.tilex << "," << c.tiley;
    }
}

struct HitCase {
    const char *name;
    void (*thrower)(objstruct *);
    actorkind_t kind;
    int base;
};

TEST_F(Projectiles, HitThePlayerWithTheirDamage)
{
    const HitCase cases[] = {
        {"needle", T_SchabbThrow, ak_needle, 20},
        {"rocket", T_GiftThrow, ak_rocket, 30},
        {"fire ball", T_FakeFire, ak_fire, 0},
    };
    for (const HitCase &c : cases)
        for (int roll : {0, 200, 255}) {
            SCOPED_TRACE(std::string(c.name) + " roll " + std::to_string(roll));
            Load("###############\n#>............#\n###############\n");
            objstruct thrower = Thrower(12, 1);
            c.thrower(&thrower);
            objstruct *p = FirstOfKind(c.kind);
            ASSERT_NE(p, nullptr);
            // Only the hit draws a random number (smoke puffs draw none).
            ASSERT_TRUE(NextRandomIs(roll));
            int frames = 0;
            while (Active(p) && frames < 400) {
                RunFrame(4);
                frames++;
            }
            EXPECT_FALSE(Active(p)) << "removed on the hit";
            EXPECT_EQ(gamestate.health, 100 - ((roll >> 3) + c.base));
            EXPECT_EQ(CountOfKind(c.kind), 0);
            const std::vector<int> heard = HeardNumbers();
            EXPECT_EQ(std::count(heard.begin(), heard.end(), 86), 0)
                << "a rocket that hits the player does not explode";
        }
}

TEST_F(Projectiles, WallsSwallowNeedlesAndFireAndRocketsExplode)
{
    // The player is out of the line (a row below, behind a wall), so they fly east into the wall.
    for (actorkind_t kind : {ak_needle, ak_fire, ak_rocket}) {
        SCOPED_TRACE(kind);
        Load("##########\n#........#\n##########\n#>.......#\n##########\n");
        objstruct thrower = Thrower(2, 1);
        if (kind == ak_needle)
            T_SchabbThrow(&thrower);
        else if (kind == ak_fire)
            T_FakeFire(&thrower);
        else
            T_GiftThrow(&thrower);
        objstruct *p = FirstOfKind(kind);
        ASSERT_NE(p, nullptr);
        p->angle = 0;  // due east
        int frames = 0;
        while (p->state != s_boom1 && Active(p) && frames < 400) {
            RunFrame(4);
            frames++;
        }
        EXPECT_EQ(gamestate.health, 100);
        if (kind != ak_rocket) {
            EXPECT_FALSE(Active(p));
            continue;
        }
        ASSERT_EQ(p->state, s_boom1);
        EXPECT_EQ(p->ticsleft, 6);
        EXPECT_EQ(HeardNumbers().back(), 86);
        EXPECT_TRUE(HeardNumbers().size() >= 2 && combattest::Heard().back().positional);
        // Stopped short of the wall by the 0x2000 box: its centre is still on the floor.
        EXPECT_EQ((p->x + 0x2000) >> 16, 9);
        // s_boom1 … s_boom3, 6 tics each, then removed.
        RunFrames(1, 6);
        EXPECT_EQ(p->state, s_boom2);
        RunFrames(1, 6);
        EXPECT_EQ(p->state, s_boom3);
        RunFrames(1, 6);
        EXPECT_FALSE(Active(p));
    }
}

TEST_F(Projectiles, ActorsDoNotStopThem)
{
    Load("###############\n#>............#\n###############\n");
    objstruct *guard = playtest::TestWorld::AddActor(6, 1);
    guard->state = s_grdstand;
    guard->hitpoints = 25;
    objstruct thrower = Thrower(12, 1);
    T_SchabbThrow(&thrower);
    objstruct *needle = FirstOfKind(ak_needle);
    ASSERT_NE(needle, nullptr);
    ASSERT_TRUE(NextRandomIs(0));
    int frames = 0;
    while (Active(needle) && frames < 400) {
        RunFrame(4);
        frames++;
    }
    EXPECT_EQ(gamestate.health, 80) << "the needle flew through the guard to the player";
    EXPECT_EQ(guard->hitpoints, 25);
}

TEST_F(Projectiles, RocketsTrailSmoke)
{
    Load("###############################\n#>............................#\n###############################\n");
    objstruct thrower = Thrower(28, 1);
    T_GiftThrow(&thrower);
    objstruct *rocket = FirstOfKind(ak_rocket);
    ASSERT_NE(rocket, nullptr);
    EXPECT_EQ(rocket->ticsleft, 1);
    RunFrame(1);  // the first state change: one puff
    ASSERT_EQ(CountOfKind(ak_inert), 1);
    objstruct *puff = FirstOfKind(ak_inert);
    EXPECT_EQ(puff->state, s_smoke1);
    // It starts with 6 tics and, being appended behind the rocket, already runs in this frame.
    EXPECT_EQ(puff->ticsleft, 5);
    EXPECT_EQ(puff->flags, OF_NOMARK);
    EXPECT_EQ(puff->activity, act_awake);
    EXPECT_EQ(puff->x, thrower.x) << "left where the rocket was before this frame's flight";
    RunFrame(3);
    EXPECT_EQ(CountOfKind(ak_inert), 2) << "a puff every 3 tics";
    // A puff lives its 6 tics, then s_smoke2 … s_smoke4 of 3 tics each: 15 tics.
    RunFrame(1);
    EXPECT_EQ(puff->state, s_smoke1);
    RunFrame(1);
    EXPECT_EQ(puff->state, s_smoke2);
    RunFrame(8);
    EXPECT_TRUE(Active(puff));
    EXPECT_EQ(puff->state, s_smoke4);
    RunFrame(1);
    EXPECT_FALSE(Active(puff));
}

TEST_F(Projectiles, FireBallMovesOncePerState)
{
    Load("###############################\n#>............................#\n###############################\n");
    objstruct thrower = Thrower(28, 1);
    T_FakeFire(&thrower);
    objstruct *fire = FirstOfKind(ak_fire);
    ASSERT_NE(fire, nullptr);
    EXPECT_EQ(fire->speed, 4608);
    RunFrame(1);  // ticsleft 1: the first action runs now, by this frame's 1 tic
    EXPECT_EQ(fire->x, thrower.x - 4608);
    EXPECT_EQ(fire->state, s_fire2);
    const int32_t x = fire->x;
    RunFrame(5);
    EXPECT_EQ(fire->x, x) << "no move inside the 6-tic state";
    RunFrame(2);
    EXPECT_EQ(fire->x, x - 2 * 4608) << "then one move by the frame's tics";
}

TEST_F(Projectiles, BoxOffTheMapCountsAsWall)
{
    Load("#####\n#>..#\n#####\n");
    objstruct thrower = Thrower(2, 1);
    T_SchabbThrow(&thrower);
    objstruct *needle = FirstOfKind(ak_needle);
    ASSERT_NE(needle, nullptr);
    needle->x = 0x1000;  // the box reaches left of column 0
    EXPECT_FALSE(ProjectileTryMove(needle));
    needle->x = (63 << 16) + 0xF000;  // and right of column 63
    EXPECT_FALSE(ProjectileTryMove(needle));
    needle->x = (2 << 16) + 0x8000;
    needle->y = (1 << 16) + 0x8000;
    EXPECT_TRUE(ProjectileTryMove(needle));
    // A damaged flight angle is brought back to a direction.
    needle->angle = -90;
    needle->x = (2 << 16) + 0x8000;
    tics = 1;
    T_Projectile(needle);
    EXPECT_EQ(needle->y, (1 << 16) + 0x8000 + 8192) << "-90 flies as 270 (south)";
}

TEST_F(Projectiles, ThrowsNeedAFreeRecord)
{
    LoadBosses("################\n#>........S....#\n################\n");
    objstruct *schabb = Enemy(0);
    Wake(schabb);
    FillPool();
    for (int i = 0; i < 30; i++) {
        tics = 4;
        DoActor(schabb);
        EXPECT_NE(schabb->state, s_schabbshoot1) << "no throw is started with the pool full";
    }
}

}  // namespace

// The actor pool: free list, spawning, removal and the per-frame state machine of DoActor.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "actors/actor_pool.h"
#include "actors/state_table.h"
#include "data/map_file.h"
#include "frame/clock.h"
#include "frame/quit.h"
#include "game/play_loop.h"
#include "video/random_table.h"
#include "world/doors.h"
#include "world/level_grid.h"

namespace {

// Rows borrowed for synthetic state chains: rows of the victory run, which no test here spawns
// otherwise. They are put back after each test.
constexpr statenum_t kRowA = s_bjrun1;
constexpr statenum_t kRowB = s_bjrun1s;
constexpr statenum_t kRowC = s_bjrun2;
constexpr statenum_t kRowD = s_bjrun3;

// Names of the callbacks in the order they ran. It is a global because the table holds plain
// function pointers, which carry no state of their own.
std::vector<std::string> g_trace;

// The think and action stubs only log, so a change of state or ticsleft seen in a test comes from
// DoActor itself.
void ThinkA(objstruct *) { g_trace.push_back("thinkA"); }
void ThinkB(objstruct *) { g_trace.push_back("thinkB"); }
void ThinkC(objstruct *) { g_trace.push_back("thinkC"); }
void ThinkD(objstruct *) { g_trace.push_back("thinkD"); }
void ActionA(objstruct *) { g_trace.push_back("actionA"); }
void ActionB(objstruct *) { g_trace.push_back("actionB"); }
void ActionC(objstruct *) { g_trace.push_back("actionC"); }
// Clears the state instead of calling RemoveObj, which leaves it to DoActor to notice s_none after
// the action and free the record.
void ActionRemove(objstruct *ob)
{
    g_trace.push_back("actionRemove");
    ob->state = s_none;
}

// Fixture that gives each test a fresh pool, map planes of its own, an empty actorat and tics of
// 1. The table, the map pointers and the quit handler are globals, so SetUp saves them and
// TearDown puts them back for the tests that follow.
class ActorPool : public ::testing::Test {
protected:
    void SetUp() override
    {
        previousQuit_ = SetQuitHandler(QuitThrowingHandler);
        SetVirtualClock(true);  // Quit pauses before it ends; no real waiting in tests
        // The whole table is saved because SetRow overwrites rows in place.
        std::memcpy(savedRows_, statetable, sizeof savedRows_);
        // An area is the tile's distance from FIRSTAREATILE, so the whole map starts as area 0.
        plane0_.assign(MAPAREA, static_cast<uint16_t>(FIRSTAREATILE));
        plane1_.assign(MAPAREA, 0);
        savedPlanes_[0] = mapsegs[0];
        savedPlanes_[1] = mapsegs[1];
        mapsegs[0] = plane0_.data();
        mapsegs[1] = plane1_.data();
        std::memset(actorat, 0, sizeof actorat);
        std::memset(areabyplayer, 0, sizeof areabyplayer);
        demorecord = demoplayback = false;
        tics = 1;
        g_trace.clear();
        InitActorList();
    }
    void TearDown() override
    {
        std::memcpy(statetable, savedRows_, sizeof savedRows_);
        // The planes die with the fixture, so mapsegs must stop pointing into them here.
        mapsegs[0] = savedPlanes_[0];
        mapsegs[1] = savedPlanes_[1];
        SetQuitHandler(previousQuit_);
        SetVirtualClock(false);
    }
    // Rewrites one table row. The two leading members stay 0, as the state machine tests do not
    // look at them.
    static void SetRow(statenum_t row, int16_t duration, statefunc think, statefunc action, statenum_t next)
    {
        statetable[row] = statestruct{0, 0, duration, think, action, next};
    }
    // A fresh awake actor in the given state with ticsleft set.
    static objstruct *Actor(statenum_t state, int16_t ticsleft)
    {
        // Takes the record straight from GetNewActor, not SpawnNewObj, so no random start time is
        // drawn and actorat is not marked. Tests that need a mark set it by hand.
        GetNewActor();
        newobj->state = state;
        newobj->ticsleft = ticsleft;
        newobj->activity = act_awake;
        // This tile is the actorat[5][6] cell that the marking tests look at.
        newobj->tilex = 5;
        newobj->tiley = 6;
        return newobj;
    }
    // Runs f, which must end in Quit; the message. Quit shuts the managers down, which frees the map
    // planes, so the test's own planes are out of reach meanwhile.
    std::string Quitting(void (*f)())
    {
        mapsegs[0] = mapsegs[1] = nullptr;
        // Stays in place if f returns normally, so the comparison with the expected message then
        // fails.
        std::string message = "(returned)";
        try {
            f();
        } catch (const QuitCalled &q) {
            message = q.message;
        }
        mapsegs[0] = plane0_.data();
        mapsegs[1] = plane1_.data();
        return message;
    }

    QuitHandler previousQuit_ = nullptr;
    statestruct savedRows_[NUMSTATES];
    // The vectors own the planes while mapsegs only borrows their data, so they must not be
    // resized during a test.
    std::vector<uint16_t> plane0_, plane1_;
    uint16_t *savedPlanes_[2] = {nullptr, nullptr};
};

TEST_F(ActorPool, InitLeavesOnlyThePlayerWithAFreeListInArrayOrder)
{
    EXPECT_EQ(objcount, 1);
    EXPECT_EQ(player, &objlist[0]);
    EXPECT_EQ(lastobj, player);
    EXPECT_EQ(player->next, nullptr);
    EXPECT_EQ(player->prev, nullptr);
    EXPECT_EQ(player->activity, act_dormant);
    int free = 0;
    // Free records are chained through prev, not next. That leaves next of a removed record intact
    // for a walk still standing on it.
    for (objstruct *o = objfreelist; o; o = o->prev, free++)
        EXPECT_EQ(o, &objlist[1 + free]);
    EXPECT_EQ(free, MAXACTORS - 1);
}

TEST_F(ActorPool, The150thSpawnSucceedsAndThe151stStopsTheProgram)
{
    // Counts from 1 because the player already holds a record.
    for (int i = 1; i < MAXACTORS; i++)
        GetNewActor();
    EXPECT_EQ(objcount, MAXACTORS);
    EXPECT_EQ(newobj, &objlist[MAXACTORS - 1]);
    // Quitting takes a plain function pointer, so the lambda must capture nothing.
    EXPECT_EQ(Quitting([] { GetNewActor(); }), "GetNewActor: No free spots in objlist!");
}

TEST_F(ActorPool, RemovingThePlayerStopsTheProgram)
{
    EXPECT_EQ(Quitting([] { RemoveObj(player); }), "RemoveObj: Tried to remove the player!");
}

TEST_F(ActorPool, GetNewActorZeroesTheRecordAndLinksItAtTheTail)
{
    GetNewActor();
    objstruct *a = newobj;
    // Dirties the record so that the zero checks after its reuse prove something.
    a->x = 1234;
    a->flags = OF_SHOOTABLE;
    a->hitpoints = 7;
    GetNewActor();
    objstruct *b = newobj;
    RemoveObj(a);
    GetNewActor();
    EXPECT_EQ(newobj, a);  // reused
    EXPECT_EQ(newobj->x, 0);
    EXPECT_EQ(newobj->flags, 0u);
    EXPECT_EQ(newobj->hitpoints, 0);
    EXPECT_EQ(newobj->state, s_none);
    // The active list is in spawn order, not array order: it now runs player, b, a, although a has
    // the lower index.
    EXPECT_EQ(newobj->prev, b);
    EXPECT_EQ(b->next, newobj);
    EXPECT_EQ(lastobj, newobj);
    EXPECT_EQ(player->next, b);
}

TEST_F(ActorPool, TheRecordFreedLastIsReusedFirst)
{
    std::vector<objstruct *> actors;
    for (int i = 0; i < 5; i++) {
        GetNewActor();
        actors.push_back(newobj);
    }
    // The free list works as a stack: records 1 and then 3 are pushed, so 3 comes back before 1.
    RemoveObj(actors[1]);
    RemoveObj(actors[3]);
    // The player plus five spawns less two removals.
    EXPECT_EQ(objcount, 4);
    GetNewActor();
    EXPECT_EQ(newobj, actors[3]);
    GetNewActor();
    EXPECT_EQ(newobj, actors[1]);
    GetNewActor();
    EXPECT_EQ(newobj, &objlist[6]);  // then the untouched part of the free list in array order
}

TEST_F(ActorPool, RemovalKeepsTheNextLinkSoAListWalkGoesOn)
{
    GetNewActor();
    objstruct *a = newobj;
    GetNewActor();
    objstruct *b = newobj;
    GetNewActor();
    objstruct *c = newobj;
    RemoveObj(b);
    EXPECT_EQ(b->next, c);  // a walk standing on b continues to c
    EXPECT_EQ(a->next, c);
    EXPECT_EQ(c->prev, a);
    EXPECT_EQ(b->state, s_none);
    RemoveObj(c);  // the tail
    // lastobj has to step back with the tail, or the next spawn would be linked behind a freed
    // record.
    EXPECT_EQ(lastobj, a);
    EXPECT_EQ(a->next, nullptr);
}

TEST_F(ActorPool, SpawnNewObjPlacesOnTheTileCentreWithAreaAndStartTics)
{
    // The plane is indexed by row first, y * MAPSIZE + x, while actorat is indexed [x][y]. Both
    // mean tile (4, 9) here.
    plane0_[9 * MAPSIZE + 4] = FIRSTAREATILE + 12;
    SetRow(kRowA, 10, nullptr, nullptr, kRowA);
    SetRow(kRowB, 0, nullptr, nullptr, kRowB);

    US_InitRndT(false);  // the first value is 8
    SpawnNewObj(4, 9, kRowA);
    objstruct *a = newobj;
    // Positions are 16.16 fixed point: the tile number in the high half plus 32768, half a tile.
    EXPECT_EQ(a->x, 4 * 65536 + 32768);
    EXPECT_EQ(a->y, 9 * 65536 + 32768);
    EXPECT_EQ(a->tilex, 4);
    EXPECT_EQ(a->tiley, 9);
    EXPECT_EQ(a->dir, dir_none);
    EXPECT_EQ(a->area, 12);
    EXPECT_EQ(a->state, kRowA);
    // Outside demos the start time runs from 1 to the duration: the value 8 with duration 10 gives
    // 9.
    EXPECT_EQ(a->ticsleft, 8 % 10 + 1);
    EXPECT_EQ(actorat[4][9], ActorAtCell(a));
    EXPECT_TRUE(ActorAtIsActor(actorat[4][9]));
    EXPECT_EQ(a->kind, ak_nothing);
    EXPECT_EQ(a->activity, act_dormant);

    // In a demo the start point can be 0.
    demoplayback = true;
    // Seeding again makes the spawn draw the same 8, so only the demo flag can change the result.
    US_InitRndT(false);
    SpawnNewObj(4, 9, kRowA);
    EXPECT_EQ(newobj->ticsleft, 8 % 10);
    demoplayback = false;
    demorecord = true;
    US_InitRndT(false);
    SpawnNewObj(4, 9, kRowA);
    EXPECT_EQ(newobj->ticsleft, 8 % 10);
    demorecord = false;

    // A state without a time limit starts at 0 and draws no random number.
    US_InitRndT(false);
    SpawnNewObj(2, 2, kRowB);
    EXPECT_EQ(newobj->ticsleft, 0);
    // The first value of the sequence is still unused, which proves that the spawn drew nothing.
    EXPECT_EQ(US_RndT(), 8);

    // An ambush tile without a floor neighbour keeps 106: area 255.
    plane0_[3 * MAPSIZE + 3] = AMBUSHTILE;
    SpawnNewObj(3, 3, kRowB);
    // The ambush tile lies one below FIRSTAREATILE, and -1 kept in the 8-bit area reads as 255.
    EXPECT_EQ(newobj->area, 255);
}

TEST_F(ActorPool, DoActorRunsActionsOfEveryStateUsedUpThenTheLastThink)
{
    // A (5 tics, actionA) -> B (2 tics, actionB) -> C (4, actionC) -> D (no limit)
    SetRow(kRowA, 5, ThinkA, ActionA, kRowB);
    SetRow(kRowB, 2, ThinkB, ActionB, kRowC);
    SetRow(kRowC, 4, ThinkC, ActionC, kRowD);
    SetRow(kRowD, 0, ThinkD, nullptr, kRowD);
    objstruct *ob = Actor(kRowA, 3);

    tics = 4;  // 3 - 4 = -1: A ends, B gets 2 -> 1
    DoActor(ob);
    // thinkA is missing because the think is taken from the state the actor ends the frame in, not
    // the one it began in.
    EXPECT_EQ(g_trace, (std::vector<std::string>{"actionA", "thinkB"}));
    EXPECT_EQ(ob->state, kRowB);
    EXPECT_EQ(ob->ticsleft, 1);

    g_trace.clear();
    tics = 10;  // 1 - 10 = -9: B ends (+4 -> -5), C ends, D has no limit: the leftover tics are dropped
    DoActor(ob);
    // C begins and ends within this frame, so its action runs but its think does not.
    EXPECT_EQ(g_trace, (std::vector<std::string>{"actionB", "actionC", "thinkD"}));
    EXPECT_EQ(ob->state, kRowD);
    EXPECT_EQ(ob->ticsleft, 0);

    g_trace.clear();
    DoActor(ob);  // no time limit: only the think
    EXPECT_EQ(g_trace, (std::vector<std::string>{"thinkD"}));
    EXPECT_EQ(ob->state, kRowD);
}

TEST_F(ActorPool, DoActorWithTimeLeftRunsOnlyTheThink)
{
    SetRow(kRowA, 5, ThinkA, ActionA, kRowB);
    objstruct *ob = Actor(kRowA, 5);
    // 5 - 4 leaves 1, still above 0, so the state is not used up and its action waits.
    tics = 4;
    DoActor(ob);
    EXPECT_EQ(g_trace, (std::vector<std::string>{"thinkA"}));
    EXPECT_EQ(ob->ticsleft, 1);
    EXPECT_EQ(ob->state, kRowA);
}

TEST_F(ActorPool, AChainEndingInNoStateRemovesTheActorAndFreesItsRecordFirst)
{
    SetRow(kRowA, 3, nullptr, nullptr, s_none);  // like the last smoke puff
    objstruct *ob = Actor(kRowA, 2);
    const int before = objcount;
    // 2 - 2 is exactly 0, which already counts as used up.
    tics = 2;
    DoActor(ob);
    EXPECT_EQ(objcount, before - 1);
    EXPECT_EQ(objfreelist, ob);
    EXPECT_EQ(ob->state, s_none);
    GetNewActor();
    EXPECT_EQ(newobj, ob);
}

TEST_F(ActorPool, AnActionThatClearsTheStateRemovesTheActor)
{
    // The row names kRowB as next, but a state cleared by the action wins over it, so thinkB must
    // not appear in the trace.
    SetRow(kRowA, 3, ThinkA, ActionRemove, kRowB);
    SetRow(kRowB, 3, ThinkB, nullptr, kRowB);
    objstruct *ob = Actor(kRowA, 1);
    ob->flags = 0;
    actorat[5][6] = ActorAtCell(ob);
    DoActor(ob);
    EXPECT_EQ(g_trace, (std::vector<std::string>{"actionRemove"}));
    EXPECT_EQ(objfreelist, ob);
    EXPECT_EQ(actorat[5][6], 0u);  // cleared at the start and not marked again
}

TEST_F(ActorPool, DormantActorsOutsideThePlayersAreasDoNothing)
{
    SetRow(kRowA, 2, ThinkA, ActionA, kRowA);
    objstruct *ob = Actor(kRowA, 1);
    ob->activity = act_dormant;
    // SetUp cleared areabyplayer, so area 3 is not connected to the player yet.
    ob->area = 3;
    actorat[5][6] = 77;  // whatever stands there is left alone
    tics = 5;
    DoActor(ob);
    EXPECT_TRUE(g_trace.empty());
    EXPECT_EQ(ob->ticsleft, 1);
    EXPECT_EQ(actorat[5][6], 77u);

    // A connected area is enough to run the actor. It stays dormant, so its area is tested again
    // on the next call.
    areabyplayer[3] = true;
    DoActor(ob);
    EXPECT_FALSE(g_trace.empty());

    // Areas outside 0 ... 36 (an ambush tile without floor neighbours) never connect.
    g_trace.clear();
    // The range has to be checked before the lookup, as 255 would index past the end of
    // areabyplayer.
    ob->area = 255;
    DoActor(ob);
    EXPECT_TRUE(g_trace.empty());
}

TEST_F(ActorPool, MarkingOfActoratFollowsTheFlags)
{
    // With no time limit and no callbacks, DoActor has only the marking left to do.
    SetRow(kRowA, 0, nullptr, nullptr, kRowA);
    objstruct *ob = Actor(kRowA, 0);

    // Plain: cleared, then marked again.
    actorat[5][6] = 0;
    DoActor(ob);
    EXPECT_EQ(actorat[5][6], ActorAtCell(ob));

    // OF_NOMARK: never marked, never cleared.
    ob->flags = OF_NOMARK;
    // Two starting values are needed: 0 shows that the cell is not marked, and 42 below that it is
    // not cleared.
    actorat[5][6] = 0;
    DoActor(ob);
    EXPECT_EQ(actorat[5][6], 0u);
    actorat[5][6] = 42;
    DoActor(ob);
    EXPECT_EQ(actorat[5][6], 42u);

    // OF_MARKIFFREE: a corpse never overwrites another actor's entry, but takes an empty cell.
    ob->flags = OF_MARKIFFREE;
    GetNewActor();
    objstruct *other = newobj;
    // Only the cell value of the other actor matters here; its own tile is never set.
    actorat[5][6] = ActorAtCell(other);
    DoActor(ob);
    EXPECT_EQ(actorat[5][6], ActorAtCell(other));
    actorat[5][6] = 0;
    DoActor(ob);
    EXPECT_EQ(actorat[5][6], ActorAtCell(ob));
}

TEST_F(ActorPool, TicsCountDownIn16Bits)
{
    SetRow(kRowA, 30000, nullptr, ActionA, kRowA);
    objstruct *ob = Actor(kRowA, -32768);  // a damaged value: one more tic wraps to 32767
    tics = 1;
    DoActor(ob);
    EXPECT_EQ(ob->ticsleft, 32767);
    // In wider arithmetic -32769 would count as used up and actionA would be logged.
    EXPECT_TRUE(g_trace.empty());
}

TEST_F(ActorPool, NewStateSetsOnlyTheStateAndItsDuration)
{
    SetRow(kRowA, 17, ThinkA, ActionA, kRowB);
    objstruct *ob = Actor(kRowB, 3);
    // Sets the full duration with no random start, and runs neither the old state's action nor the
    // new one's think.
    NewState(ob, kRowA);
    EXPECT_EQ(ob->state, kRowA);
    EXPECT_EQ(ob->ticsleft, 17);
    EXPECT_TRUE(g_trace.empty());
}

TEST_F(ActorPool, ActorRecordsRoundTripThroughThe73ByteLayout)
{
    objstruct a{};
    a.activity = act_awake;
    a.ticsleft = -3;
    a.kind = ak_ss;
    a.flags = OF_SHOOTABLE | OF_AMBUSH;
    a.distleft = -5;
    a.dir = dir_southwest;
    a.x = 0x123456;
    a.y = -0x10;
    a.tilex = 18;
    a.tiley = 63;
    a.area = 255;
    a.screenx = -12;
    a.screenheight = 0xBEEF;
    a.depth = 0x7FFFFFFF;
    a.lateral = -0x7FFFFFFF;
    a.angle = 359;
    a.hitpoints = 100;
    a.speed = 0x1F4;
    a.counter = 2;
    a.reacttics = 9;
    a.outofsight = 1;
    uint8_t bytes[OBJSTRUCT_BYTES];
    // A nonzero fill exposes bytes the writer skips, since the tail of the record must come out as
    // 0.
    std::memset(bytes, 0xEE, sizeof bytes);
    // The state is not read from the record: the caller passes it as a saved reference, here 204,
    // which lands at offset 10.
    WriteActorRecord(&a, 204, bytes);
    // A few fields at their offsets.
    EXPECT_EQ(bytes[0], 1);
    // Fields are little-endian: -3 in 16 bits is 0xFFFD, so FD comes before FF.
    EXPECT_EQ(bytes[4], 0xFD);
    EXPECT_EQ(bytes[5], 0xFF);
    EXPECT_EQ(bytes[6], 5);
    EXPECT_EQ(bytes[10], 204);
    EXPECT_EQ(bytes[11], 0);
    EXPECT_EQ(bytes[14], 0x41);
    EXPECT_EQ(bytes[22], 5);
    EXPECT_EQ(bytes[26], 0x56);
    EXPECT_EQ(bytes[28], 0x12);
    EXPECT_EQ(bytes[34], 18);
    EXPECT_EQ(bytes[36], 63);
    EXPECT_EQ(bytes[38], 255);
    EXPECT_EQ(bytes[41], 0xEF);
    EXPECT_EQ(bytes[42], 0xBE);
    // 359 is 0x0167, again low byte first.
    EXPECT_EQ(bytes[51], 0x67);
    EXPECT_EQ(bytes[52], 0x01);
    EXPECT_EQ(bytes[63], 1);
    for (int i = 65; i < OBJSTRUCT_BYTES; i++)
        EXPECT_EQ(bytes[i], 0) << i;

    objstruct b{};
    int32_t ref = 0;
    // The reference is handed back as stored; turning it into a state is a separate step through
    // StateFromReference.
    ReadActorRecord(&b, bytes, &ref);
    EXPECT_EQ(ref, 204);
    uint8_t again[OBJSTRUCT_BYTES];
    WriteActorRecord(&b, ref, again);
    EXPECT_EQ(std::memcmp(bytes, again, sizeof bytes), 0);
    EXPECT_EQ(ActorIndex(&objlist[5]), 5);
    // b is a local record outside objlist, so it has no index.
    EXPECT_EQ(ActorIndex(&b), -1);
}

TEST(StateTable, SavedReferencesCountRowsFromTheirOrigin)
{
    // A reference is 17 times the distance in rows from an origin: s_grdstand for ordinary actors,
    // s_player for the player.
    EXPECT_EQ(StateReference(s_grdstand, false), 0);
    EXPECT_EQ(StateReference(s_grdpath1, false), 17);
    EXPECT_EQ(StateReference(s_grdchase1, false), 17 * (20 - 8));
    // s_rocket stands 8 rows before the origin, so references can be negative: -8 * 17 = -136.
    EXPECT_EQ(StateReference(s_rocket, false), -136);
    EXPECT_EQ(StateReference(s_bjjump4, false), 17 * (301 - 8));
    EXPECT_EQ(StateReference(s_player, true), 0);
    EXPECT_EQ(StateReference(s_attack, true), 17);

    // state is compared only when ok is true; a refused reference is judged by the return value
    // alone.
    struct Case {
        int32_t ref;
        bool isplayer;
        bool ok;
        statenum_t state;
    };
    // Rejected are 5, which is no multiple of 17, references one row past either end of a range
    // (294 and -9 rows, or 3 and -1 for the player), and the extremes of 32 bits.
    const Case cases[] = {
        {204, false, true, s_grdchase1}, {-136, false, true, s_rocket}, {17 * 293, false, true, s_bjjump4},
        {17 * 294, false, false, s_none}, {-153, false, false, s_none}, {5, false, false, s_none},
        {0, true, true, s_player},       {17, true, true, s_attack},   {34, true, true, s_deathcam},
        {51, true, false, s_none},       {-17, true, false, s_none},   {0x7FFFFFFF, false, false, s_none},
        {-0x7FFFFFFF - 1, true, false, s_none},
    };
    for (const Case &c : cases) {
        // Reset for each case so that a result left from the one before cannot pass.
        statenum_t got = s_none;
        EXPECT_EQ(StateFromReference(c.ref, c.isplayer, &got), c.ok) << c.ref;
        if (c.ok) {
            EXPECT_EQ(got, c.state) << c.ref;
        }
    }
}

TEST(StateTable, KnownRowsHoldTheirData)
{
    // s_none, then the 302 rows from s_rocket to s_bjjump4, then the three player states.
    EXPECT_EQ(NUMSTATES, 1 + 302 + 3);
    const statestruct &none = statetable[s_none];
    EXPECT_EQ(none.duration, 0);
    EXPECT_EQ(none.next, s_none);
    EXPECT_EQ(statetable[s_rocket].sprite, 370);
    EXPECT_EQ(statetable[s_rocket].rotation, 1);
    // The rocket's state leads back to itself, so its flight has no end in the table, while
    // s_smoke4 and s_boom3 lead to s_none, which removes the actor.
    EXPECT_EQ(statetable[s_rocket].next, s_rocket);
    EXPECT_EQ(statetable[s_smoke4].next, s_none);
    EXPECT_EQ(statetable[s_boom1].duration, 6);
    EXPECT_EQ(statetable[s_boom3].next, s_none);
    for (statenum_t s : {s_player, s_attack, s_deathcam}) {
        EXPECT_EQ(statetable[s].duration, 0);
        EXPECT_EQ(statetable[s].sprite, 0);
        EXPECT_EQ(statetable[s].next, s_none);
    }
    EXPECT_EQ(statetable[s_deathcam].think, nullptr);
    EXPECT_EQ(statetable[s_deathcam].action, nullptr);
}

}  // namespace

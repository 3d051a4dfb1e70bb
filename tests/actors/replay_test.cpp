// A scripted fight replayed exactly: the whole engine started in-process on a builder-made data set whose
// first map puts a player with a pistol in front of a door with two guards and a dog behind it. The
// fight runs twice from the same start while a demo is recorded (4-tic frames, the random table from its
// start, every demo rule in force); the per-frame hashes of the whole fighting state must agree, and
// match the stored trace. Set TARNVALE_UPDATE_GOLDEN=1 to rewrite the trace after a deliberate change.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

#include "actors/sight_damage.h"
#include "game/play_loop_engine.h"
#include "game/play_loop_world.h"
#include "video/display.h"
#include "video/random_table.h"

using playtest::PushKey;

namespace {

// Player at (1, 2) facing east; the door at (7, 2); two guards and a dog in the room beyond.
const char *kFightLevel =
    "################\n"
    "#.......#......#\n"
    "#>......|..g...#\n"
    "#.......#....d.#\n"
    "#.......#..g...#\n"
    "################\n"
    "d = dog patrol west\n";

// Starts the engine as the program does, at 320 × 200 on virtual time, with the fight as map 0.
void StartFightEngine()
{
    playengine::EngineHome &home = playengine::Home();
    if (home.started)
        return;
    home.started = true;
    home.dir = std::make_unique<mkdata::TempDir>();
    mkdata::DataSetFixture data(mkdata::DataSet::bk6);
    data.SetLevel(0, kFightLevel);
    data.WriteTo(home.dir->path());
    home.here = std::make_unique<mkdata::ScopedChdir>(home.dir->path());
    SetVirtualClock(true, 1000);
    ResetParameters();
    param_nowait = true;
    screenWidth = 320;
    screenHeight = 200;
    CheckForEpisodes();
    InitGame();
    if (viewsize < MINVIEWSIZE)
        NewViewSize(19);
}

// One key change at a moment of game time (gamestate.leveltics).
struct ScriptStep {
    int32_t attic;
    SDLKey key;
    bool down;
};

// Walk to the door, open it, step back, fire twice at what comes through the doorway, wait while the
// second guard closes in and shoots, then fire again.
const ScriptStep kFightScript[] = {
    {0, SDLK_UP, true},       {88, SDLK_UP, false},     {92, SDLK_SPACE, true},   {96, SDLK_SPACE, false},
    {100, SDLK_DOWN, true},   {140, SDLK_DOWN, false},
    {160, SDLK_LCTRL, true},  {168, SDLK_LCTRL, false}, {200, SDLK_LCTRL, true},  {208, SDLK_LCTRL, false},
    {600, SDLK_LCTRL, true},  {608, SDLK_LCTRL, false}, {640, SDLK_LCTRL, true},  {648, SDLK_LCTRL, false},
    {680, SDLK_LCTRL, true},  {688, SDLK_LCTRL, false}, {720, SDLK_LCTRL, true},  {728, SDLK_LCTRL, false},
};
constexpr int32_t kFightEnd = 840;

// FNV-1a over everything the fight changes: the player, every actor record (no list links, no
// projection fields), the doors, the game-state record's fighting fields and the random index.
uint64_t HashFightState()
{
    playengine::StateHash h;
    h.AddValue(playengine::HashPlayState());
    for (objstruct *ob = player; ob; ob = ob->next) {
        h.AddValue(ob->activity);
        h.AddValue(ob->ticsleft);
        h.AddValue(ob->kind);
        h.AddValue(ob->state);
        h.AddValue(ob->flags & ~OF_VISIBLE);
        h.AddValue(ob->distleft);
        h.AddValue(ob->dir);
        h.AddValue(ob->x);
        h.AddValue(ob->y);
        h.AddValue(ob->tilex);
        h.AddValue(ob->tiley);
        h.AddValue(ob->area);
        h.AddValue(ob->hitpoints);
        h.AddValue(ob->speed);
        h.AddValue(ob->reacttics);
        h.AddValue(ob->outofsight);
    }
    h.AddValue(gamestate.health);
    h.AddValue(gamestate.ammo);
    h.AddValue(gamestate.score);
    h.AddValue(gamestate.kills);
    h.AddValue(gamestate.weapon);
    h.AddValue(gamestate.attackstep);
    h.AddValue(gamestate.attacktics);
    h.AddValue(gamestate.weaponpic);
    h.AddValue(rndindex);
    h.AddValue(plux);
    h.AddValue(pluy);
    return h.value();
}

struct FightRun {
    size_t next = 0;
    int32_t lastleveltics = 0;
    std::vector<uint64_t> hashes;
    int32_t mosthitpoints = 0;   // of the enemies, at the start
    bool enemyshot = false;      // an enemy entered a shooting state
    bool enemyhurt = false;      // an enemy lost hit points or died
};
FightRun *currentRun = nullptr;

// Every virtual sleep: when a frame has completed, hash it and press the keys due by now.
void FightHook(uint32_t)
{
    FightRun &run = *currentRun;
    if (gamestate.leveltics == run.lastleveltics)
        return;
    run.lastleveltics = gamestate.leveltics;
    run.hashes.push_back(HashFightState());
    for (objstruct *ob = player->next; ob; ob = ob->next) {
        if (ob->state == s_grdshoot1 || ob->state == s_grdshoot2 || ob->state == s_grdshoot3 ||
            (ob->state >= s_dogjump1 && ob->state <= s_dogjump5))
            run.enemyshot = true;
        if ((ob->kind == ak_guard && ob->hitpoints < 25) || !(ob->flags & OF_SHOOTABLE))
            run.enemyhurt = true;
    }
    while (run.next < sizeof kFightScript / sizeof kFightScript[0] && kFightScript[run.next].attic <= gamestate.leveltics) {
        PushKey(kFightScript[run.next].key, kFightScript[run.next].down);
        run.next++;
    }
    if (gamestate.leveltics >= kFightEnd)
        playstate = ps_abort;
}

class Replay : public ::testing::Test {
 protected:
    static void SetUpTestSuite() { StartFightEngine(); }
    static void TearDownTestSuite() { playengine::StopEngine(); }
    void SetUp() override
    {
        playengine::ClearInput();
        extravbls = 2;  // a virtual sleep (and a hook call) after every frame
        buffer_.assign(DEMOBUFFERSIZE, 0);
    }
    void TearDown() override
    {
        SetSleepHook(nullptr);
        extravbls = 0;
        demorecord = demoplayback = false;
        IN_ClearKeysDown();
    }

    // The scripted fight from the start of map 0 at a fixed virtual time, recorded as a demo.
    FightRun Run()
    {
        FightRun run;
        SetVirtualClock(true, 50000);
        demobuffer = buffer_.data();
        demoptr = demobuffer + 4;
        lastdemoptr = demobuffer + DEMOBUFFERSIZE;
        demorecord = true;
        playengine::StartLevel(0);
        godmode = 0;
        if (screenfaded)
            VL_FadeIn(0, 255, gamepal, 1);
        currentRun = &run;
        SetSleepHook(FightHook);
        PlayLoop();
        SetSleepHook(nullptr);
        currentRun = nullptr;
        demorecord = false;
        IN_ClearKeysDown();
        return run;
    }

    std::vector<uint8_t> buffer_;
};

TEST_F(Replay, ScriptedFightInADemoIsReplayedExactly)
{
    const FightRun first = Run();
    const int kills = gamestate.kills;
    const FightRun second = Run();
    ASSERT_GT(first.hashes.size(), 100u);
    ASSERT_EQ(first.hashes.size(), second.hashes.size());
    for (size_t i = 0; i < first.hashes.size(); i++)
        ASSERT_EQ(first.hashes[i], second.hashes[i]) << "first frame that differs: " << i;
    EXPECT_EQ(gamestate.kills, kills);

    // It was a fight: the enemies noticed the player and attacked, and the pistol found a target.
    EXPECT_TRUE(first.enemyshot);
    EXPECT_TRUE(first.enemyhurt);
    EXPECT_LT(gamestate.ammo, 8);
    EXPECT_LT(gamestate.health, 100) << "a shot or a bite hit the player";
    EXPECT_GE(gamestate.kills, 1);

    playtest::ExpectGoldenTrace(std::string(TARNVALE_SOURCE_DIR) + "/tests/actors/golden/replay_fight.txt", first.hashes);
}

}  // namespace

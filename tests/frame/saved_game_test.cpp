// Saved-game bodies: a running level saved and loaded again is the same level and plays on the same
// way frame for frame; damaged files are refused with their reason and change nothing.
#include <gtest/gtest.h>

#include <SDL/SDL.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "saved_game_world.h"
#include "actors/actor_pool.h"
#include "actors/state_table.h"
#include "frame/clock.h"
#include "frame/command_line.h"
#include "frame/quit.h"
#include "frame/saved_game.h"
#include "game/game_state.h"
#include "game/play_loop.h"
#include "menu/load_save.h"
#include "menu/main_menu.h"
#include "mkdata/fixtures.h"
#include "player/player_movement.h"
#include "player/status_bar.h"
#include "data/graphics_file.h"
#include "video/display.h"
#include "video/drawing.h"
#include "video/pictures.h"
#include "video/fonts.h"
#include "video/text_windows.h"
#include "video/random_table.h"
#include "world/doors.h"
#include "world/level_grid.h"
#include "world/push_walls.h"
#include "world/raycast.h"
#include "world/statics.h"

namespace {

using savetest::AckRequests;
using savetest::PressReturnHook;
using savetest::StepFrame;

uint64_t Fnv(const uint8_t *p, size_t n, uint64_t h = 0xCBF29CE484222325ull)
{
    for (size_t i = 0; i < n; i++) {
        h ^= p[i];
        h *= 0x100000001B3ull;
    }
    return h;
}

// The level's state: the saved body (without the music position), the play-loop hash, and every
// actor's fields read directly, in list order, with occupant cells as list places.
uint64_t LevelHash()
{
    std::vector<uint8_t> body = BuildSavedGameBody();
    uint64_t h = Fnv(body.data(), body.size() - 4);
    const uint64_t play = playengine::HashPlayState();
    h = Fnv(reinterpret_cast<const uint8_t *>(&play), sizeof play, h);
    int place[MAXACTORS];
    int n = 0;
    for (objstruct *ob = player; ob; ob = ob->next)
        place[ActorIndex(ob)] = n++;
    for (objstruct *ob = player; ob; ob = ob->next) {
        const int32_t f[] = {ob->activity, ob->ticsleft, ob->kind,     ob->state, static_cast<int32_t>(ob->flags),
                             ob->distleft, ob->dir,      ob->x,        ob->y,     ob->tilex,
                             ob->tiley,    ob->area,     ob->angle,    ob->hitpoints, ob->speed,
                             ob->counter,  ob->reacttics, ob->outofsight};
        h = Fnv(reinterpret_cast<const uint8_t *>(f), sizeof f, h);
    }
    for (int x = 0; x < MAPSIZE; x++)
        for (int y = 0; y < MAPSIZE; y++) {
            const uintptr_t c = actorat[x][y];
            const int32_t v = ActorAtIsActor(c) ? 0x10000 + place[ActorIndex(ActorAtObject(c))] : static_cast<int32_t>(c);
            h = Fnv(reinterpret_cast<const uint8_t *>(&v), sizeof v, h);
        }
    return h;
}

// What a saved game does not hold, put to the same values on both sides of a comparison.
void ResetUnsavedState()
{
    rndindex = 77;
    lastgamemusicoffset = 0;
    anglefrac = 0;
    facecount = 0;
    thrustspeed = 0;
    damagecount = bonuscount = 0;
    LastAttacker = killerobj = nullptr;
    madenoise = false;
    controlx = controly = 0;
    tics = 1;
    for (int b = 0; b < NUMBUTTONS; b++)
        buttonstate[b] = buttonheld[b] = false;
}

statstruct *StaticAt(int x, int y)
{
    for (statstruct *st = statobjlist; st < laststatobj; st++)
        if (st->tilex == x && st->tiley == y)
            return st;
    return nullptr;
}

using Bytes = std::vector<uint8_t>;

// A whole file: a 32-byte name and the body.
Bytes FileOf(const Bytes &body)
{
    Bytes file(SAVEGAME_NAME_BYTES + body.size(), 0);
    std::memcpy(file.data(), "probe", 5);
    if (!body.empty())
        std::memcpy(file.data() + SAVEGAME_NAME_BYTES, body.data(), body.size());
    return file;
}

uint16_t Get16(const Bytes &b, size_t at)
{
    return static_cast<uint16_t>(b[at] | (b[at + 1] << 8));
}
int32_t Get32(const Bytes &b, size_t at)
{
    return static_cast<int32_t>(b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24));
}
void Put16(Bytes &b, size_t at, uint16_t v)
{
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
}
void Put32(Bytes &b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; i++)
        b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// Offset of the static count in a body: just past the terminator record that follows the player.
size_t TailOffset(const Bytes &body)
{
    size_t at = SG_OFS_ACTORS + OBJSTRUCT_BYTES;
    while (at + OBJSTRUCT_BYTES <= body.size() && static_cast<uint32_t>(Get32(body, at)) != 0xFFFFFFFFu)
        at += OBJSTRUCT_BYTES;
    return at + OBJSTRUCT_BYTES;
}

// The checksum of a body worked out from its bytes: the pairs inside each summed block only, the
// blocks being the game state, the ratios, the tile map, each occupant cell, the static count, each
// static record, the door positions, the doors and each push-wall field. Returns the offset of the
// stored checksum in `at`.
int32_t ChecksumOfBody(const Bytes &body, size_t *at)
{
    int32_t sum = 0;
    size_t pos = 0;
    auto block = [&](size_t n) {
        sum = DoChecksum(body.data() + pos, static_cast<unsigned>(n), sum);
        pos += n;
    };
    block(71);
    block(128);
    block(4096);
    for (int cell = 0; cell < 4096; cell++)
        block(2);
    pos = TailOffset(body);
    block(2);
    for (int i = 0; i < 400; i++)
        block(13);
    block(128);
    block(640);
    for (size_t field : {2, 1, 2, 2, 1, 2})
        block(field);
    *at = pos;
    return sum;
}

// Stores the checksum the bytes of `body` call for (after an edit that is meant to load quietly).
void Reseal(Bytes &body)
{
    size_t at = 0;
    const int32_t sum = ChecksumOfBody(body, &at);
    Put32(body, at, static_cast<uint32_t>(sum));
}

// Loads a file image as the load screen does (position 32, loadedgame set).
bool LoadBytes(const Bytes &file)
{
    mkdata::WriteFileBytes("probe.sav", file);
    FILE *f = std::fopen("probe.sav", "rb");
    EXPECT_NE(f, nullptr);
    if (!f)
        return false;
    std::fseek(f, SAVEGAME_NAME_BYTES, SEEK_SET);
    loadedgame = true;
    const bool ok = LoadTheGame(f, 0, 0);
    loadedgame = false;
    std::fclose(f);
    return ok;
}

class SavedGame : public ::testing::Test {
 protected:
    static void SetUpTestSuite() { savetest::StartSaveEngine(); }
    static void TearDownTestSuite() { playengine::StopEngine(); }
    void SetUp() override
    {
        previousQuit_ = SetQuitHandler(QuitThrowingHandler);
        SetVirtualClock(true, 50000);
        demorecord = demoplayback = false;
        AckRequests() = 0;
    }
    void TearDown() override
    {
        SetSleepHook(nullptr);
        SetQuitHandler(previousQuit_);
        loadedgame = false;
    }

    // Map 0 played for `frames` frames with a door opened, a treasure taken and the wall pushed on the
    // way, so that at the end a door is half open, the wall is moving and actors are between states.
    static void PlayInto(int frames)
    {
        playengine::StartLevel(0);
        ResetUnsavedState();
        for (int f = 0; f < frames; f++) {
            if (f == 5)
                GetBonus(StaticAt(2, 2));
            if (f == frames - 30)
                PushWall(10, 3, 0);
            if (f == frames - 8)
                OpenDoor(0);
            StepFrame(f);
        }
    }

    QuitHandler previousQuit_ = nullptr;
};

TEST_F(SavedGame, RoundTripOfARunningLevelPlaysOnFrameForFrame)
{
    constexpr int kBefore = 60, kAfter = 150;
    PlayInto(kBefore);
    LevelRatios[2] = {50, 20, 70, 123};

    // The situation the save is meant to hold.
    ASSERT_EQ(doorobjlist[0].phase, dp_opening);
    ASSERT_GT(doorposition[0], 0);
    ASSERT_LT(doorposition[0], 0xFFFF);
    ASSERT_NE(pwallstate, 0);
    ASSERT_NE(pwallpos, 0);
    ASSERT_EQ(StaticAt(2, 2)->sprite, -1) << "the treasure was taken";
    int between = 0;
    for (objstruct *ob = player->next; ob; ob = ob->next)
        between += ob->ticsleft > 0 && ob->state != s_grdstand;
    ASSERT_GT(between, 0) << "some actor is part-way through a timed state";

    const Bytes body = BuildSavedGameBody();
    ResetUnsavedState();
    const uint64_t saved = LevelHash();
    const uint64_t savedplay = playengine::HashPlayState();
    std::vector<uint64_t> expected;
    for (int f = kBefore; f < kBefore + kAfter; f++) {
        StepFrame(f);
        expected.push_back(LevelHash());
    }

    // Somewhere else entirely, then the load.
    playengine::StartLevel(0);
    for (int f = 0; f < 5; f++)
        StepFrame(1000 + f);
    LevelRatios[2] = {};
    ASSERT_TRUE(LoadBytes(FileOf(body))) << savedgameerror;
    EXPECT_EQ(LevelRatios[2].seconds, 123);
    EXPECT_EQ(LevelRatios[2].treasurepct, 70);
    ResetUnsavedState();
    {
        // Which part differs, if any: the first byte of the body written again (the music position
        // at the end is left out), and the play-loop hash.
        const Bytes again = BuildSavedGameBody();
        size_t at = 0;
        while (at + 4 < again.size() && at + 4 < body.size() && again[at] == body[at])
            at++;
        EXPECT_EQ(at + 4, body.size()) << "first body byte that differs after loading";
        EXPECT_EQ(playengine::HashPlayState(), savedplay);
    }
    ASSERT_EQ(LevelHash(), saved) << "the loaded level differs from the saved one";
    for (int f = kBefore; f < kBefore + kAfter; f++) {
        StepFrame(f);
        ASSERT_EQ(LevelHash(), expected[f - kBefore]) << "first frame that differs after loading: " << f - kBefore;
    }
}

TEST_F(SavedGame, ActorReferencesSurviveAScatteredPool)
{
    PlayInto(10);
    // Free a record in the middle of the list and let a new actor take it: its pool record now lies
    // before actors that come earlier in the list.
    objstruct *second = player->next->next;
    ASSERT_NE(second, nullptr);
    const int freed = ActorIndex(second);
    actorat[second->tilex][second->tiley] = 0;
    RemoveObj(second);
    SpawnNewObj(5, 5, s_grdstand);
    objstruct *late = newobj;
    late->flags = OF_SHOOTABLE;
    ASSERT_EQ(ActorIndex(late), freed);
    ASSERT_EQ(lastobj, late);

    const Bytes body = BuildSavedGameBody();
    ResetUnsavedState();
    const uint64_t saved = LevelHash();
    ASSERT_TRUE(LoadBytes(FileOf(body))) << savedgameerror;
    ResetUnsavedState();
    EXPECT_EQ(LevelHash(), saved);
    const uintptr_t cell = actorat[5][5];
    ASSERT_TRUE(ActorAtIsActor(cell));
    EXPECT_EQ(ActorAtObject(cell), lastobj) << "the cell names the actor standing on it";
    EXPECT_EQ(ActorAtObject(cell)->tilex, 5);
    EXPECT_EQ(ActorAtObject(cell)->tiley, 5);
}

// A writer that stores pool indices leaves references past the actors it saved once an actor was
// removed: such a cell loads as empty, the rest of the file as written.
TEST_F(SavedGame, ReferencesPastTheActorsReadLoadAsEmptyCells)
{
    PlayInto(10);
    int actors = 0;
    for (objstruct *ob = player; ob; ob = ob->next)
        actors++;
    ASSERT_LT(actors, 149);
    const Bytes body = BuildSavedGameBody();
    const size_t cells[] = {SG_OFS_ACTORAT + 2 * (3 * 64 + 3), SG_OFS_ACTORAT + 2 * (4 * 64 + 2)};

    Bytes cleared = body;
    for (size_t at : cells)
        Put16(cleared, at, 0);
    Reseal(cleared);
    ResetUnsavedState();
    ASSERT_TRUE(LoadBytes(FileOf(cleared))) << savedgameerror;
    ResetUnsavedState();
    const uint64_t expected = LevelHash();

    for (uint16_t first : {uint16_t(actors), uint16_t(149)}) {
        SCOPED_TRACE(first);
        Bytes stale = body;
        Put16(stale, cells[0], 0x8000 | first);
        Put16(stale, cells[1], 0x8000 | (actors + 1));
        Reseal(stale);
        ASSERT_TRUE(LoadBytes(FileOf(stale))) << savedgameerror;
        EXPECT_EQ(actorat[3][3], 0u);
        EXPECT_EQ(actorat[4][2], 0u);
        ResetUnsavedState();
        EXPECT_EQ(LevelHash(), expected);
    }
}

TEST_F(SavedGame, LayoutOfALevelWithOnlyThePlayer)
{
    playengine::StartLevel(0);
    while (player->next)
        RemoveObj(player->next);
    player->state = s_attack;
    const Bytes body = BuildSavedGameBody();
    EXPECT_EQ(static_cast<int>(body.size()) + SAVEGAME_NAME_BYTES, 20059);
    EXPECT_EQ(Get32(body, SG_OFS_ACTORS + 10), 17) << "the player in s_attack";
    EXPECT_EQ(Get32(body, SG_OFS_ACTORS + OBJSTRUCT_BYTES), -1) << "the terminator";
    EXPECT_EQ(StateReference(s_grdchase1, false), 204);
    EXPECT_EQ(body[SG_OFS_ACTORAT] | (body[SG_OFS_ACTORAT + 1] << 8), 1) << "wall code 1 at (0, 0)";
    player->state = s_player;
}

TEST(SavedGameChecksum, PairsWithinBlocksOnly)
{
    const uint8_t block[] = {1, 2, 3};
    EXPECT_EQ(DoChecksum(block, 3, 0), 4);
    EXPECT_EQ(DoChecksum(block, 1, 10), 10) << "a one-byte block adds nothing";
    EXPECT_EQ(DoChecksum(block, 0, 10), 10);
    const uint8_t high[] = {0x00, 0xFF, 0x00};
    EXPECT_EQ(DoChecksum(high, 3, 0x7FFFFF00), static_cast<int32_t>(0x800000FEu)) << "wraps in 32 bits";
}

TEST_F(SavedGame, DiskAnimationAtZeroDrawsNothing)
{
    playengine::StartLevel(0);
    const uint8_t *pixels = static_cast<const uint8_t *>(screenBuffer->pixels);
    const std::vector<uint8_t> before(pixels, pixels + bufferPitch * screenHeight);
    DiskFlopAnim(0, 0);
    EXPECT_EQ(0, std::memcmp(before.data(), screenBuffer->pixels, before.size()));
}

TEST_F(SavedGame, ChecksumFailureLoadsWithThePenalty)
{
    PlayInto(20);
    gamestate.score = 5000;
    gamestate.lives = 4;
    gamestate.ammo = 40;
    gamestate.topweapon = gamestate.weapon = gamestate.selweapon = 2;
    Bytes body = BuildSavedGameBody();

    // An area link and an actor byte are outside the checksum: no message, nothing lost.
    Bytes unsummed = body;
    unsummed[SG_OFS_AREACONNECT + 5] ^= 1;
    unsummed[SG_OFS_ACTORS + OBJSTRUCT_BYTES + 63] ^= 1;  // the second actor's outofsight
    CA_CacheGrChunk(STARTFONT + 1);  // the message is shown in font 1, as in the menus
    fontnumber = 1;
    WindowX = WindowY = 0;
    WindowW = 320;
    WindowH = 200;
    SetSleepHook(PressReturnHook);
    ASSERT_TRUE(LoadBytes(FileOf(unsummed))) << savedgameerror;
    EXPECT_EQ(AckRequests(), 0) << "no corruption message";
    EXPECT_EQ(gamestate.score, 5000);

    // A tile changed: loaded, with the message and the penalty.
    Bytes tile = body;
    tile[SG_OFS_TILEMAP + 3 * 64 + 3] = 5;  // floor (3, 3) becomes wall 5
    ASSERT_TRUE(LoadBytes(FileOf(tile))) << savedgameerror;
    EXPECT_GT(AckRequests(), 0) << "the message waited for a key";
    EXPECT_EQ(tilemap[3][3], 5);
    EXPECT_EQ(gamestate.score, 0);
    EXPECT_EQ(gamestate.startscore, 0);
    EXPECT_EQ(gamestate.lives, 1);
    EXPECT_EQ(gamestate.topweapon, 1);
    EXPECT_EQ(gamestate.weapon, 1);
    EXPECT_EQ(gamestate.selweapon, 1);
    EXPECT_EQ(gamestate.ammo, 8);
}

TEST_F(SavedGame, DamagedFilesAreRefusedAndChangeNothing)
{
    PlayInto(20);
    const Bytes body = BuildSavedGameBody();
    int actors = 0;
    for (objstruct *ob = player; ob; ob = ob->next)
        actors++;
    ASSERT_GE(actors, 4);
    const size_t tail = SG_OFS_ACTORS + OBJSTRUCT_BYTES * (actors + 1);
    const size_t statics = tail + SG_STATCOUNT_BYTES;
    const size_t doors = statics + SG_STATICS_BYTES + SG_DOORPOS_BYTES;
    const size_t pwall = doors + SG_DOORS_BYTES;
    const size_t actor1 = SG_OFS_ACTORS + OBJSTRUCT_BYTES;

    struct Case {
        const char *what;
        std::function<void(Bytes &)> damage;
        const char *reason;
    };
    const Case cases[] = {
        {"cut in the grids", [](Bytes &b) { b.resize(100); }, "ends before the actor records"},
        {"cut in the actors", [&](Bytes &b) { b.resize(actor1 + 30); }, "actor list is cut short after 1 actors"},
        {"no terminator", [&](Bytes &b) { b.resize(tail - OBJSTRUCT_BYTES); }, "cut short"},
        {"cut in the statics", [&](Bytes &b) { b.resize(statics + 100); }, "ends inside the static objects"},
        {"cut in the checksum", [&](Bytes &b) { b.resize(b.size() - 6); }, "ends inside the static objects"},
        {"nothing after the name", [](Bytes &b) { b.clear(); }, "ends before the actor records"},
        {"cell names actor 150", [&](Bytes &b) { Put16(b, SG_OFS_ACTORAT + 2 * (3 * 64 + 3), 0x8000 | 150); },
         "refers to actor 150"},
        {"cell with every bit set", [&](Bytes &b) { Put16(b, SG_OFS_ACTORAT + 2 * (3 * 64 + 3), 0xFFFF); },
         "refers to actor 32767"},
        {"static spot one past the grid", [&](Bytes &b) { Put32(b, statics + 4, MAPAREA); }, "spot 4096"},
        {"more actors than the pool",
         [&](Bytes &b) {
             Bytes guard(b.begin() + actor1, b.begin() + actor1 + OBJSTRUCT_BYTES);
             Bytes more(b.begin(), b.begin() + actor1);
             for (int i = 0; i < MAXACTORS; i++)
                 more.insert(more.end(), guard.begin(), guard.end());
             more.insert(more.end(), b.begin() + tail - OBJSTRUCT_BYTES, b.end());
             b = more;
         },
         "more than 150 actors"},
        {"state beyond the table", [&](Bytes &b) { Put32(b, actor1 + 10, 17 * 1000); }, "names no state"},
        {"state between rows", [&](Bytes &b) { Put32(b, actor1 + 10, 18); }, "names no state"},
        {"player in an enemy state", [&](Bytes &b) { Put32(b, SG_OFS_ACTORS + 10, static_cast<uint32_t>(-17)); },
         "actor 0 has the state reference"},
        {"actor off the map", [&](Bytes &b) { Put16(b, actor1 + 34, 64); }, "outside the map"},
        {"actor position off the map", [&](Bytes &b) { Put32(b, actor1 + 26, 0x7FFFFFFF); }, "outside the map"},
        {"actor direction", [&](Bytes &b) { Put32(b, actor1 + 22, 12); }, "direction 12"},
        {"fighting while waiting",
         [&](Bytes &b) {
             Put32(b, actor1 + 14, static_cast<uint32_t>(Get32(b, actor1 + 14)) | OF_ATTACKMODE);
             Put32(b, actor1 + 10, static_cast<uint32_t>(StateReference(s_grdstand, false)));
         },
         "fighting in a waiting state"},
        {"actor kind", [&](Bytes &b) { Put32(b, actor1 + 6, 99); }, "unknown kind 99"},
        {"player angle", [&](Bytes &b) { Put16(b, SG_OFS_ACTORS + 51, 360); }, "faces 360 degrees"},
        {"door tile past the doors", [](Bytes &b) { b[SG_OFS_TILEMAP + 3 * 64 + 3] = 0x80 | 69; }, "names door 69"},
        {"static count", [&](Bytes &b) { Put16(b, tail, MAXSTATS + 1); }, "401 static objects"},
        {"static tile", [&](Bytes &b) { b[statics] = 64; }, "static object 0 lies on tile"},
        {"static spot", [&](Bytes &b) { Put32(b, statics + 4, 5000); }, "spot 5000"},
        {"static sprite", [&](Bytes &b) { Put16(b, statics + 2, 30000); }, "sprite 30000"},
        {"door tile", [&](Bytes &b) { b[doors] = 200; }, "door 0 stands on tile (200"},
        {"door lock", [&](Bytes &b) { b[doors + 3] = 9; }, "lock 9"},
        {"door phase", [&](Bytes &b) { Put32(b, doors + 4, 4); }, "phase 4"},
        // Door 0 stands closed at (7, 1): its mark must stay on its tile and go when it is open (an
        // actor facing a mark that never goes waited for ever within one frame).
        {"door mark left by an open door",
         [&](Bytes &b) {
             Put16(b, SG_OFS_ACTORAT + 2 * (7 * 64 + 1), 0x80);
             Put32(b, doors + 4, dp_open);
         },
         "marks door 0 at (7, 1)"},
        {"door mark away from its door", [&](Bytes &b) { Put16(b, SG_OFS_ACTORAT + 2 * (3 * 64 + 3), 0x80); },
         "marks door 0 at (3, 3)"},
        {"push-wall tile", [&](Bytes &b) { Put16(b, pwall + 3, 70); }, "push wall"},
        {"push-wall direction", [&](Bytes &b) { b[pwall + 7] = 7; }, "push wall"},
        {"push-wall code with the door bit", [&](Bytes &b) { b[pwall + 2] = 0x85; }, "push wall"},
        {"difficulty", [&](Bytes &b) { Put16(b, SG_OFS_GAMESTATE + 0, 9); }, "difficulty 9"},
        {"level outside the game", [&](Bytes &b) { Put16(b, SG_OFS_GAMESTATE + 44, 7); }, "no level of the game"},
        {"level missing from the data set",
         [&](Bytes &b) {
             Put16(b, SG_OFS_GAMESTATE + 44, 5);
             Put16(b, SG_OFS_GAMESTATE + 2, 9);
         },
         "not in this data set"},
        {"weapon", [&](Bytes &b) { Put32(b, SG_OFS_GAMESTATE + 24, 7); }, "weapons"},
        {"weapon picture", [&](Bytes &b) { Put16(b, SG_OFS_GAMESTATE + 42, 5); }, "weapon picture 5"},
        // Saved on other levels of the same name: walls where the map has none, or of other codes.
        {"a wall of the map turned to floor", [](Bytes &b) { b[SG_OFS_TILEMAP + 0] = 0; }, "the levels have changed"},
        {"a wall of another code", [](Bytes &b) { b[SG_OFS_TILEMAP + 5 * 64] = static_cast<uint8_t>(b[SG_OFS_TILEMAP + 5 * 64] % 63 + 1); },
         "the levels have changed"},
        {"a door of the map turned to wall",
         [](Bytes &b) {
             for (size_t i = SG_OFS_TILEMAP; i < SG_OFS_TILEMAP + SG_TILEMAP_BYTES; i++)
                 if (b[i] & 0x80) {
                     b[i] = 1;
                     break;
                 }
         },
         "the levels have changed"},
    };
    ResetUnsavedState();
    const uint64_t before = LevelHash();
    for (const Case &c : cases) {
        Bytes damaged = body;
        c.damage(damaged);
        EXPECT_FALSE(LoadBytes(FileOf(damaged))) << c.what;
        EXPECT_NE(std::string(savedgameerror).find(c.reason), std::string::npos)
            << c.what << ": the reason was \"" << savedgameerror << "\"";
        // Only a save of other levels is told apart as such (the load screen says the levels changed).
        EXPECT_EQ(savedgameotherlevels, std::string(c.reason) == "the levels have changed") << c.what;
        ResetUnsavedState();
        EXPECT_EQ(LevelHash(), before) << c.what << ": the running level changed";
    }
    // The unchanged body still loads.
    EXPECT_TRUE(LoadBytes(FileOf(body))) << savedgameerror;
    EXPECT_FALSE(savedgameotherlevels);
}

TEST_F(SavedGame, MusicPositionIsKeptOnlyInsideTheSong)
{
    PlayInto(5);
    Bytes body = BuildSavedGameBody();
    const size_t at = body.size() - 4;
    struct Case {
        uint32_t stored;
        int32_t kept;
    };
    const Case cases[] = {{2, 2}, {0x7FFFFFFF, 0}, {static_cast<uint32_t>(-5), 0}, {0, 0}};
    for (const Case &c : cases) {
        for (int i = 0; i < 4; i++)
            body[at + i] = static_cast<uint8_t>(c.stored >> (8 * i));
        lastgamemusicoffset = 12345;
        ASSERT_TRUE(LoadBytes(FileOf(body))) << savedgameerror;
        EXPECT_EQ(lastgamemusicoffset, c.kept) << "stored " << c.stored;
        ContinueMusic(lastgamemusicoffset);  // must not end the program
    }
}

TEST_F(SavedGame, WriteErrorsAreReported)
{
    playengine::StartLevel(0);
    FILE *full = std::fopen("/dev/full", "wb");
    if (!full)
        GTEST_SKIP() << "no /dev/full";
    EXPECT_FALSE(SaveTheGame(full, 0, 0));
    std::fclose(full);
}

TEST_F(SavedGame, CellsStatesStaticsAndThePushWallAreStoredAsIndices)
{
    PlayInto(10);
    // A guard standing on its own cell, at list place `place`.
    objstruct *guard = nullptr;
    int place = 0;
    for (objstruct *ob = player->next; ob && !guard; ob = ob->next) {
        place++;
        const uintptr_t cell = actorat[ob->tilex][ob->tiley];
        if (ob->kind == ak_guard && ActorAtIsActor(cell) && ActorAtObject(cell) == ob)
            guard = ob;
    }
    ASSERT_NE(guard, nullptr);
    guard->state = s_grdchase1;
    player->state = s_player;
    ASSERT_LT(statobjlist + 1, laststatobj);
    const statstruct &first = statobjlist[1];
    ASSERT_EQ(first.seenspot, &spotvis[first.tilex][first.tiley]);
    pwallstate = 300;
    pwalltile = 7;
    pwallx = 10;
    pwally = 3;
    pwalldir = 2;
    pwallpos = 33;
    lastgamemusicoffset = 0x01020304;

    const Bytes body = BuildSavedGameBody();
    const size_t cell = SG_OFS_ACTORAT + 2 * (guard->tilex * 64 + guard->tiley);
    EXPECT_EQ(Get16(body, cell), 0x8000 | place) << "the guard's cell names its place in the list";
    const size_t wall = SG_OFS_ACTORAT + 2 * (0 * 64 + 3);
    EXPECT_EQ(Get16(body, wall), tilemap[0][3]) << "a wall cell is stored as its value";
    EXPECT_EQ(Get32(body, SG_OFS_ACTORS + OBJSTRUCT_BYTES * place + 10), 204) << "s_grdchase1";
    EXPECT_EQ(Get32(body, SG_OFS_ACTORS + 10), 0) << "the player in s_player";

    const size_t tail = TailOffset(body);
    EXPECT_EQ(Get16(body, tail), laststatobj - statobjlist);
    const size_t record = tail + 2 + 13;
    EXPECT_EQ(body[record], first.tilex);
    EXPECT_EQ(body[record + 1], first.tiley);
    EXPECT_EQ(Get32(body, record + 4), first.tilex * 64 + first.tiley) << "the spot as an index into spotvis";

    const size_t pwall = tail + 2 + 5200 + 128 + 640;
    const Bytes fields(body.begin() + pwall, body.begin() + pwall + 10);
    EXPECT_EQ(fields, (Bytes{0x2C, 0x01, 7, 10, 0, 3, 0, 2, 33, 0})) << "state, tile, x, y, direction, position";
    size_t at = 0;
    EXPECT_EQ(Get32(body, pwall + 10), ChecksumOfBody(body, &at));
    EXPECT_EQ(at, pwall + 10);
    EXPECT_EQ(Get32(body, pwall + 14), 0x01020304) << "the music position ends the file";
    EXPECT_EQ(body.size(), pwall + 18);
}

TEST_F(SavedGame, ThePoolAndTheStaticListMayBeFilledToTheirEnds)
{
    PlayInto(10);
    Bytes body = BuildSavedGameBody();
    const size_t actor1 = SG_OFS_ACTORS + OBJSTRUCT_BYTES;
    const Bytes guard(body.begin() + actor1, body.begin() + actor1 + OBJSTRUCT_BYTES);
    const size_t tail = TailOffset(body);
    Bytes full(body.begin(), body.begin() + actor1);
    for (int i = 1; i < MAXACTORS; i++)
        full.insert(full.end(), guard.begin(), guard.end());
    full.insert(full.end(), body.begin() + tail - OBJSTRUCT_BYTES, body.end());
    Put16(full, TailOffset(full), MAXSTATS);  // every static record in use
    Reseal(full);

    ASSERT_TRUE(LoadBytes(FileOf(full))) << savedgameerror;
    int actors = 0;
    for (objstruct *ob = player; ob; ob = ob->next)
        actors++;
    EXPECT_EQ(actors, MAXACTORS);
    EXPECT_EQ(objcount, MAXACTORS);
    EXPECT_EQ(laststatobj, statobjlist + MAXSTATS);
    EXPECT_EQ(AckRequests(), 0) << "the resealed file passes its checksum";
}

TEST_F(SavedGame, PushedWallsTakeTheFloorOfANeighbourWhenLoaded)
{
    struct Cell {
        int x, y;
    };
    const Cell a{3, 2}, b{8, 2}, c{7, 6}, d{5, 4}, e{7, 4};
    for (int secrets : {0, 1}) {
        playengine::StartLevel(1);
        for (const Cell &pushed : {a, b, c})
            tilemap[pushed.x][pushed.y] = 0;  // these walls have gone
        gamestate.secretsfound = static_cast<int16_t>(secrets);
        const Bytes body = BuildSavedGameBody();
        ASSERT_TRUE(LoadBytes(FileOf(body))) << savedgameerror;

        auto floor = [](int x, int y) { return MapPlaneCode(0, x, y); };
        // The neighbours of A are four different floors, so the one taken shows the order of the search.
        const uint16_t east = floor(4, 2), north = floor(3, 1), south = floor(3, 3), west = floor(2, 2);
        ASSERT_TRUE(east != north && east != south && east != west && north != south && north != west &&
                    south != west);
        ASSERT_NE(floor(9, 2), floor(8, 1));
        struct Case {
            const char *what;
            Cell cell;
            uint16_t plane0, plane1;
        };
        const Case found[] = {
            {"A: floor all round, the west one is the last match", a, west, 0},
            {"B: floor east and north, north is the later match", b, floor(8, 1), 0},
            {"C: walls all round, the code stays", c, 1, 0},
            {"D: never pushed", d, 1, PUSHABLETILE},
            {"E: already on floor", e, 110, PUSHABLETILE},
        };
        for (const Case &k : found) {
            const uint16_t plane0 = secrets ? k.plane0 : (k.cell.x == e.x && k.cell.y == e.y ? 110 : 1);
            const uint16_t plane1 = secrets ? k.plane1 : PUSHABLETILE;
            EXPECT_EQ(MapPlaneCode(0, k.cell.x, k.cell.y), plane0) << k.what << ", secrets found " << secrets;
            EXPECT_EQ(MapPlaneCode(1, k.cell.x, k.cell.y), plane1) << k.what << ", secrets found " << secrets;
        }
    }
}

TEST_F(SavedGame, DiskAnimationAlternatesTheTwoPictures)
{
    playengine::StartLevel(0);
    CA_CacheGrChunk(C_DISKLOADING1PIC);
    CA_CacheGrChunk(C_DISKLOADING2PIC);
    auto screen = [] {
        const uint8_t *p = static_cast<const uint8_t *>(screenBuffer->pixels);
        return std::vector<uint8_t>(p, p + bufferPitch * screenHeight);
    };
    auto picture = [&](int chunk) {
        VL_ClearScreen(0);
        VWB_DrawPic(104, 85, chunk);
        return screen();
    };
    const std::vector<uint8_t> one = picture(C_DISKLOADING1PIC), two = picture(C_DISKLOADING2PIC);
    ASSERT_NE(one, two);
    std::vector<std::vector<uint8_t>> shown;
    for (int i = 0; i < 3; i++) {
        VL_ClearScreen(0);
        DiskFlopAnim(104, 85);
        shown.push_back(screen());
    }
    EXPECT_TRUE((shown[0] == one && shown[1] == two) || (shown[0] == two && shown[1] == one));
    EXPECT_EQ(shown[2], shown[0]);
}

// A demo played through the real play loop. The sleep hook runs once per frame, at the start of the
// frame before its controls are read: frame `saveat` is quick-saved into slot 0 and from then on the
// state's hash is taken every frame, until frame `stopat` ends the loop.
struct DemoRun {
    int saveat = 0;  // 0: no save, hashes from the first frame
    int stopat = 0;
    int frames = 0;
    int32_t lastleveltics = -1;
    bool saved = false;
    ptrdiff_t demoat = 0;  // where the demo stood when the game was saved
    int rnd = 0;           // and the random table
    std::vector<uint64_t> hashes;
};
DemoRun *demorun = nullptr;

// What a saved game does not hold and the play loop sets itself when it starts.
void AsPlayLoopStarts()
{
    anglefrac = 0;
    facecount = 0;
    thrustspeed = 0;
    tics = DEMOTICS;
    controlx = controly = 0;
    for (int b = 0; b < NUMBUTTONS; b++)
        buttonstate[b] = buttonheld[b] = false;
    ClearPaletteShifts();
    LastAttacker = killerobj = nullptr;
}

void DemoHook(uint32_t)
{
    DemoRun &run = *demorun;
    if (gamestate.leveltics == run.lastleveltics)
        return;
    run.lastleveltics = gamestate.leveltics;
    run.frames++;
    if (run.frames == run.saveat) {
        run.saved = CP_SaveGame(1) == 1;
        run.demoat = demoptr - demobuffer;
        run.rnd = rndindex;
        AsPlayLoopStarts();
    }
    if (run.frames >= run.saveat)
        run.hashes.push_back(LevelHash());
    if (run.frames >= run.stopat)
        playstate = ps_abort;
}

TEST_F(SavedGame, AGameQuickLoadedIntoAnotherLevelPlaysOnThroughThePlayLoopAsTheSavedOne)
{
    // Walking, turning, running and shooting, as a played demo (frames of 4 tics, the controls of
    // every frame from the stream).
    std::vector<uint8_t> demo(4);
    for (int f = 0; f < 400; f++) {
        demo.push_back(static_cast<uint8_t>((f % 23 < 3 ? 1 << btn_fire : 0) | (f % 40 < 10 ? 1 << btn_run : 0)));
        demo.push_back(static_cast<uint8_t>(static_cast<int8_t>(f % 7 < 3 ? 3 : -2)));
        demo.push_back(static_cast<uint8_t>(static_cast<int8_t>(-(f % 5) * 3)));
    }
    configdir[0] = 0;
    std::strcpy(SaveGameNames[0], "folytatas");
    SaveGamesAvail[0] = 1;
    LSMenu.current = 0;
    demobuffer = demo.data();
    lastdemoptr = demo.data() + demo.size();
    demoplayback = true;
    godmode = 1;  // the guards shoot back; the run is to last

    DemoRun first;
    first.saveat = 90;
    first.stopat = 250;
    playengine::StartLevel(0);
    demoptr = demo.data() + 4;
    demorun = &first;
    SetSleepHook(DemoHook);
    PlayLoop();
    ASSERT_TRUE(first.saved);
    ASSERT_EQ(first.frames, first.stopat) << "the demo ran to the chosen frame; play state " << playstate << ", health " << gamestate.health;
    int awake = 0;
    for (objstruct *ob = player->next; ob; ob = ob->next)
        awake += ob->activity == act_awake;
    EXPECT_GT(awake, 0) << "the run woke some enemy";

    // Another level, then the quick load.
    playengine::StartLevel(1);
    SetSleepHook(nullptr);
    ASSERT_EQ(CP_LoadGame(1), 1) << savedgameerror;
    EXPECT_EQ(gamestate.level, 0);
    EXPECT_FALSE(loadedgame);
    rndindex = first.rnd;
    demoptr = demo.data() + first.demoat;
    AsPlayLoopStarts();
    DemoRun second;
    second.stopat = first.stopat - first.saveat + 1;
    demorun = &second;
    SetSleepHook(DemoHook);
    PlayLoop();
    SetSleepHook(nullptr);
    demorun = nullptr;
    demoplayback = false;
    godmode = 0;
    demobuffer = demoptr = lastdemoptr = nullptr;

    ASSERT_EQ(second.hashes.size(), first.hashes.size());
    for (size_t i = 0; i < first.hashes.size(); i++)
        ASSERT_EQ(second.hashes[i], first.hashes[i]) << "first frame after the save that differs: " << i;
}

}  // namespace

// The debug keys and the key chords: what each key changes (god mode, clipping, items, keys,
// border colour, slow motion, level warp, end of level, hurt), the windows of the counts, the
// player data and the level results, the overhead map's colours, the screenshot numbering and
// its write through a temporary name, and the chords reached through the play loop's key check.
#include "text/text_support.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "actors/actor_pool.h"
#include "debug/cheat_keys.h"
#include "debug/debug_keys.h"
#include "frame/command_line.h"
#include "frame/quit.h"
#include "game/game_state.h"
#include "game/play_loop.h"
#include "game/play_loop_world.h"
#include "player/player_movement.h"
#include "player/status_bar.h"
#include "video/display.h"
#include "video/latches.h"
#include "world/doors.h"
#include "world/level_grid.h"
#include "world/raycast.h"
#include "world/statics.h"
#include "world/view_geometry.h"

namespace {

using namespace text_test;

int NoSound(soundnames)
{
    return 0;
}
uint16_t NothingPlaying()
{
    return 0;
}

// A small level: the player at (2, 1) facing east, a door at (4, 1), a push wall at (1, 2).
const char *const LEVEL = "#######\n"
                          "#.>.|.#\n"
                          "#*#####\n";

class DebugKeysTest : public drawing_test::VideoTest
{
protected:
    static void SetUpTestSuite()
    {
        drawing_test::VideoTest::SetUpTestSuite();
        data_ = new mkdata::TempDir;
        mkdata::DataSetFixture data(mkdata::DataSet::bk6);
        WriteTextFixture(data_->path(), data);
    }
    static void TearDownTestSuite()
    {
        delete data_;
        data_ = nullptr;
        drawing_test::VideoTest::TearDownTestSuite();
    }
    void SetUp() override
    {
        drawing_test::VideoTest::SetUp();
        shots_ = new mkdata::TempDir;
        here_ = new mkdata::ScopedChdir(data_->path());
        OpenMode(320, 200);
        CAL_SetupGrFile();
        LoadLatchMem();
        CA_CacheGrChunk(STARTFONT);
        CA_CacheGrChunk(StatusBarPic);
        delete here_;
        // Screenshots and the configuration of a normal exit go to a directory of their own.
        here_ = new mkdata::ScopedChdir(shots_->path());
        world_ = new playtest::TestWorld(LEVEL);
        NewViewSize(19);
        previousSound_ = SetStatusSoundRoutines({NoSound, NothingPlaying});
        gamestate.difficulty = gd_hard;
        godmode = 0;
        fpscounter = false;
        bordercol = 127;
        extravbls = 0;
        DebugOk = 0;
        param_debugmode = false;
        InitStaticList();
        DrawnStrings().clear();
        US_SetPrintRoutines(nullptr, RecordString);
        ClearInput();
        SetSleepHook(RunTimeline);
        at_ = GetMilliseconds();
    }
    void TearDown() override
    {
        ClearInput();
        US_SetPrintRoutines(nullptr, nullptr);
        SetStatusSoundRoutines(previousSound_);
        delete world_;
        delete here_;
        delete shots_;
        for (SDL_Surface *&latch : latchpics)
        {
            if (latch)
                SDL_FreeSurface(latch);
            latch = nullptr;
        }
        param_debugmode = false;
        DebugOk = 0;
        godmode = 0;
        noclip = false;
        singlestep = 0;
        extravbls = 0;
        drawing_test::VideoTest::TearDown();
    }
    // Holds the letter keys for the next DebugKeys (as the play loop sees them held).
    static void Hold(std::initializer_list<int> keys)
    {
        for (int key : keys)
            Keyboard[key] = 1;
    }
    // Presses `sym` a moment later (the acknowledgement of a window).
    void Later(int sym)
    {
        at_ += 100;
        PressAt(at_, sym);
    }
    // Types the characters of `number` and Return at a prompt.
    void Type(const std::string &number)
    {
        for (char c : number)
            Later(c);
        Later(SDLK_RETURN);
    }
    // Every string the windows printed, run together.
    static std::string Printed()
    {
        std::string all;
        for (const Drawn &d : DrawnStrings())
            all += d.text;
        return all;
    }
    // One debug key with its window acknowledged.
    bool Press(int key)
    {
        Hold({key});
        Later(SDLK_SPACE);
        return DebugKeys();
    }
    static bool Exists(const std::string &name)
    {
        struct stat info;
        return stat(name.c_str(), &info) == 0;
    }

    static mkdata::TempDir *data_;
    mkdata::TempDir *shots_ = nullptr;
    mkdata::ScopedChdir *here_ = nullptr;
    playtest::TestWorld *world_ = nullptr;
    StatusSoundRoutines previousSound_{};
    uint32_t at_ = 0;
};

mkdata::TempDir *DebugKeysTest::data_ = nullptr;

TEST_F(DebugKeysTest, ToggleKeysAndTheirMessages)
{
    // G cycles god mode 0 → 1 → 2 → 0, naming the step being taken.
    const char *const steps[3] = {"Orokelet BE", "Nincs villanas", "Orokelet KI "};
    for (int i = 0; i < 3; i++)
    {
        DrawnStrings().clear();
        EXPECT_TRUE(Press(SDLK_g));
        EXPECT_EQ(godmode, (i + 1) % 3);
        EXPECT_EQ(Printed(), steps[i]);
    }
    DrawnStrings().clear();
    EXPECT_TRUE(Press(SDLK_n));
    EXPECT_TRUE(noclip);
    EXPECT_EQ(Printed(), "Atmenes AKTIV ");
    DrawnStrings().clear();
    EXPECT_TRUE(Press(SDLK_n));
    EXPECT_FALSE(noclip);
    EXPECT_EQ(Printed(), "Atmenes INAKTIV");

    DrawnStrings().clear();
    EXPECT_TRUE(Press(SDLK_d));
    EXPECT_TRUE(fpscounter);
    EXPECT_EQ(Printed(), "Vexlan FPS szamlalo BE ");
    DrawnStrings().clear();
    EXPECT_TRUE(Press(SDLK_d));
    EXPECT_FALSE(fpscounter);
    EXPECT_EQ(Printed(), "Vexlan FPS szamlalo KI  ");

    DrawnStrings().clear();
    EXPECT_TRUE(Press(SDLK_x));
    EXPECT_EQ(Printed(), "Extra cucc!");
    EXPECT_TRUE(Press(SDLK_t));
    // No listed key: nothing happens.
    IN_ClearKeysDown();
    Hold({SDLK_a, SDLK_j, SDLK_m});
    EXPECT_FALSE(DebugKeys());
}

TEST_F(DebugKeysTest, PromptsTakeTheirNumbers)
{
    const struct
    {
        int key;
        const char *typed;  // null: Escape
        bool result;
        int bordercolour, singlesteps, vbls, level, play, keys;
    } cases[] = {
        // The border colour: c = v + 31 up to 29, v − 26 up to 56, 31 above; colour 4c + 3.
        {SDLK_b, "0", false, 127, 0, 0, 0, ps_playing, 0},
        {SDLK_b, "30", false, 19, 0, 0, 0, ps_playing, 0},
        {SDLK_b, "56", false, 123, 0, 0, 0, ps_playing, 0},
        {SDLK_b, "57", false, 127, 0, 0, 0, ps_playing, 0},
        {SDLK_b, "99", false, 127, 0, 0, 0, ps_playing, 0},
        {SDLK_b, "5", false, 147, 0, 0, 0, ps_playing, 0},   // (36 × 4 + 3) = 147
        {SDLK_b, nullptr, true, 127, 0, 0, 0, ps_playing, 0},
        {SDLK_s, "20", true, 127, 20, 0, 0, ps_playing, 0},
        {SDLK_s, "51", true, 127, 0, 0, 0, ps_playing, 0},
        {SDLK_v, "8", true, 127, 0, 8, 0, ps_playing, 0},
        {SDLK_v, "9", true, 127, 0, 0, 0, ps_playing, 0},
        {SDLK_w, "3", true, 127, 0, 0, 2, ps_warped, 0},
        {SDLK_w, "11", true, 127, 0, 0, 0, ps_playing, 0},
        {SDLK_w, "0", true, 127, 0, 0, 0, ps_playing, 0},
        {SDLK_w, nullptr, true, 127, 0, 0, 0, ps_playing, 0},
        {SDLK_k, "2", true, 127, 0, 0, 0, ps_playing, 2},
        {SDLK_k, "4", true, 127, 0, 0, 0, ps_playing, 8},
        {SDLK_k, "5", true, 127, 0, 0, 0, ps_playing, 0},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(std::string(1, char(c.key)) + " " + (c.typed ? c.typed : "Escape"));
        bordercol = 127;
        singlestep = 0;
        extravbls = 0;
        gamestate.level = 0;
        gamestate.keys = 0;
        playstate = ps_playing;
        ClearInput();
        Hold({c.key});
        if (c.typed)
            Type(c.typed);
        else
            Later(SDLK_ESCAPE);
        EXPECT_EQ(DebugKeys(), c.result);
        EXPECT_EQ(bordercol, c.bordercolour);
        EXPECT_EQ(singlestep, c.singlesteps);
        EXPECT_EQ(extravbls, c.vbls);
        EXPECT_EQ(gamestate.level, c.level);
        EXPECT_EQ(playstate, c.play);
        EXPECT_EQ(gamestate.keys, c.keys);
    }
}

TEST_F(DebugKeysTest, ItemsHurtAndEndOfLevel)
{
    gamestate.score = 0;
    gamestate.nextlifeat = 40000;
    gamestate.health = 50;
    gamestate.ammo = 60;
    gamestate.topweapon = gamestate.weapon = gamestate.selweapon = 1;
    EXPECT_TRUE(Press(SDLK_i));
    EXPECT_EQ(Printed(), "Dozsoljel! ");
    EXPECT_EQ(gamestate.score, 100000);
    EXPECT_EQ(gamestate.health, 100);
    EXPECT_EQ(gamestate.topweapon, 2);
    EXPECT_EQ(gamestate.ammo, 99);
    gamestate.topweapon = 3;
    gamestate.ammo = 10;
    EXPECT_TRUE(Press(SDLK_i));
    EXPECT_EQ(gamestate.topweapon, 3) << "nothing better than the chain gun";
    EXPECT_EQ(gamestate.ammo, 60);

    // H hurts by 16 and answers false.
    gamestate.health = 80;
    Hold({SDLK_h});
    EXPECT_FALSE(DebugKeys());
    EXPECT_EQ(gamestate.health, 64);
    EXPECT_EQ(Keyboard[SDLK_h], 0) << "the keys are cleared";

    // E ends the level and lets the other keys act too.
    playstate = ps_playing;
    Hold({SDLK_e});
    EXPECT_FALSE(DebugKeys());
    EXPECT_EQ(playstate, ps_completed);
    playstate = ps_playing;
    godmode = 0;
    Hold({SDLK_e, SDLK_g});
    Later(SDLK_SPACE);
    EXPECT_TRUE(DebugKeys());
    EXPECT_EQ(playstate, ps_completed);
    EXPECT_EQ(godmode, 1);
}

TEST_F(DebugKeysTest, CountsPlayerDataAndLevelResults)
{
    // Three static records, one of them freed; one door; two actors after the player, one awake.
    for (int i = 0; i < 3; i++)
    {
        statobjlist[i] = statstruct{};
        statobjlist[i].sprite = int16_t(i == 1 ? -1 : 5);
    }
    laststatobj = &statobjlist[3];
    objstruct *sleeper = playtest::TestWorld::AddActor(5, 1);
    sleeper->activity = act_dormant;
    objstruct *awake = playtest::TestWorld::AddActor(3, 1);
    awake->activity = act_awake;
    awake->flags = OF_SHOOTABLE | OF_AMBUSH;
    EXPECT_TRUE(Press(SDLK_c));
    EXPECT_EQ(Printed(), "Osszstatikak : 3utolsostat =00000003Haszn. statika:2Ajtok         :1"
                         "Osszkarakter  :2Aktiv karakter:1");

    // F: the player on (2, 1), an actor's flags where actorat refers to one.
    DrawnStrings().clear();
    player->x = 0x28000;
    player->y = 0x18000;
    player->angle = 90;
    EXPECT_TRUE(Press(SDLK_f));
    const std::string data = Printed();
    EXPECT_NE(data.find("x:163840 (32768)y:98304 (32768)A:90 X:2 Y:1"), std::string::npos) << data;
    EXPECT_NE(data.find("1:0 2:00000000f 1:"), std::string::npos) << data;
    DrawnStrings().clear();
    player->tilex = 3;
    EXPECT_TRUE(Press(SDLK_f));
    EXPECT_NE(Printed().find(" 3:65"), std::string::npos) << Printed();

    // L: one line per level result.
    DrawnStrings().clear();
    for (levelratio_t &r : LevelRatios)
        r = levelratio_t{};
    LevelRatios[0] = levelratio_t{50, 25, 100, 125};
    LevelRatios[7] = levelratio_t{1, 2, 3, 3600};
    EXPECT_TRUE(Press(SDLK_l));
    const std::string results = Printed();
    EXPECT_EQ(results.find("1 2:05 50% 25% 100%"), 0u) << results;
    EXPECT_NE(results.find("2 0:00 0% 0% 0%"), std::string::npos) << results;
    EXPECT_NE(results.find("8 60:00 1% 2% 3%"), std::string::npos) << results;
}

TEST_F(DebugKeysTest, OverheadMapColoursTheTiles)
{
    objstruct *guard = playtest::TestWorld::AddActor(3, 1);
    objstruct *corpse = playtest::TestWorld::AddActor(5, 1, 0);
    (void)corpse;
    actorat[1][1] = 64;  // a blocking static object
    spotvis[3][0] = 0;
    spotvis[5][1] = 1;
    player->tilex = 2;
    player->tiley = 1;
    Hold({SDLK_o});
    Later(SDLK_SPACE);
    EXPECT_TRUE(DebugKeys());
    auto classified = [](int x, int y) { return drawing_test::PixelAt(32 + 2 * x + 1, 16 + 2 * y + 1); };
    auto raw = [](int x, int y) { return drawing_test::PixelAt(160 + 2 * x, 16 + 2 * y); };
    EXPECT_EQ(classified(0, 0), 154);  // wall
    EXPECT_EQ(classified(1, 2), 171);  // push wall
    EXPECT_EQ(classified(4, 1), 146);  // door
    EXPECT_EQ(classified(1, 1), 158);  // blocking static
    EXPECT_EQ(classified(3, 1), 72);   // shootable actor
    EXPECT_EQ(classified(5, 1), 111);  // other actor, seen
    EXPECT_EQ(classified(2, 1), 15);   // the player
    EXPECT_EQ(raw(0, 0), 1);
    EXPECT_EQ(raw(4, 1), 0x80);
    EXPECT_EQ(raw(3, 1), uint8_t(ActorAtCell(guard) & 0xFF));
    EXPECT_EQ(raw(2, 1), 0);
}

TEST_F(DebugKeysTest, ScreenshotsAreNumberedAndWrittenThroughATemporaryName)
{
    for (int i = 0; i < 3; i++)
    {
        DrawnStrings().clear();
        EXPECT_TRUE(Press(SDLK_p));
        EXPECT_EQ(Printed(), "Pillanatkep kesz");
    }
    for (const char *name : {"BSHOT000.BMP", "BSHOT001.BMP", "BSHOT002.BMP"})
    {
        SCOPED_TRACE(name);
        SDL_Surface *shot = SDL_LoadBMP(name);
        ASSERT_NE(shot, nullptr);
        EXPECT_EQ(shot->w, 320);
        EXPECT_EQ(shot->h, 200);
        EXPECT_EQ(shot->format->BitsPerPixel, 8);
        SDL_FreeSurface(shot);
        EXPECT_FALSE(Exists(std::string(name) + ".tmp"));
    }
    EXPECT_FALSE(Exists("BSHOT003.BMP"));

    // A gap is filled first.
    remove("BSHOT001.BMP");
    char name[13];
    ScreenshotName(name);
    EXPECT_STREQ(name, "BSHOT001.BMP");

    // With every number taken, 999 is written again.
    for (int i = 0; i < SCREENSHOTLIMIT; i++)
    {
        char other[16];
        snprintf(other, sizeof other, "BSHOT%03d.BMP", i);
        if (!Exists(other))
            mkdata::WriteFileBytes(other, mkdata::Bytes{'x'});
    }
    ScreenshotName(name);
    EXPECT_STREQ(name, "BSHOT999.BMP");
    EXPECT_TRUE(Press(SDLK_p));
    SDL_Surface *shot = SDL_LoadBMP("BSHOT999.BMP");
    ASSERT_NE(shot, nullptr);
    SDL_FreeSurface(shot);

    // When the temporary file cannot be made, nothing is written and the window says so.
    remove("BSHOT500.BMP");
    mkdir("BSHOT500.BMP.tmp", 0700);
    DrawnStrings().clear();
    EXPECT_TRUE(Press(SDLK_p));
    EXPECT_EQ(Printed(), "Pillanatkep hiba");
    EXPECT_FALSE(Exists("BSHOT500.BMP"));
    rmdir("BSHOT500.BMP.tmp");
}

TEST_F(DebugKeysTest, QuitKeyEndsNormally)
{
    // The shut-down frees the map planes: give the cache its own again first.
    delete world_;
    world_ = nullptr;
    Hold({SDLK_q});
    try
    {
        DebugKeys();
        ADD_FAILURE() << "no Quit";
    }
    catch (const QuitCalled &quit)
    {
        EXPECT_EQ(quit.exitCode, 0);
        EXPECT_EQ(quit.message, "");
    }
    CAL_ShutdownGrFile();
}

TEST_F(DebugKeysTest, ChordsGiveSuppliesUnlockTheDebugKeysAndJoke)
{
    gamestate.health = 20;
    gamestate.ammo = 3;
    gamestate.keys = 0;
    gamestate.score = 5000;
    gamestate.leveltics = 100;
    Hold({SDLK_t, SDLK_e, SDLK_l});
    Later(SDLK_SPACE);
    CheckCheatChords();
    EXPECT_EQ(gamestate.health, 100);
    EXPECT_EQ(gamestate.ammo, 99);
    EXPECT_EQ(gamestate.keys, 3);
    EXPECT_EQ(gamestate.score, 0);
    EXPECT_EQ(gamestate.leveltics, 42100);
    EXPECT_EQ(gamestate.topweapon, 3);
    EXPECT_EQ(Keyboard[SDLK_t], 0);

    // Two keys of a chord do nothing.
    gamestate.health = 20;
    Hold({SDLK_t, SDLK_e});
    CheckCheatChords();
    EXPECT_EQ(gamestate.health, 20);
    IN_ClearKeysDown();

    // The unlock chord needs debug mode.
    Hold({SDLK_h, SDLK_b, SDLK_k});
    CheckCheatChords();
    EXPECT_EQ(DebugOk, 0);
    param_debugmode = true;
    Later(SDLK_SPACE);
    CheckCheatChords();
    EXPECT_EQ(DebugOk, 1);

    // The joke changes nothing in the game.
    uint8_t before[GAMESTATE_BYTES], after[GAMESTATE_BYTES];
    WriteGameState(gamestate, before);
    Hold({SDLK_c, SDLK_s, SDLK_z});
    Later(SDLK_SPACE);
    CheckCheatChords();
    WriteGameState(gamestate, after);
    EXPECT_EQ(memcmp(before, after, sizeof before), 0);
    EXPECT_EQ(Keyboard[SDLK_c], 0) << "the message was shown and the keys cleared";

    // Nothing while a demo is recorded or played, or the screen is faded.
    for (int mode = 0; mode < 3; mode++)
    {
        demorecord = mode == 0;
        demoplayback = mode == 1;
        screenfaded = mode == 2;
        gamestate.health = 20;
        Hold({SDLK_t, SDLK_e, SDLK_l});
        CheckCheatChords();
        EXPECT_EQ(gamestate.health, 20) << mode;
        IN_ClearKeysDown();
    }
    demorecord = demoplayback = screenfaded = false;
}

TEST_F(DebugKeysTest, PlayLoopKeyCheckReachesTheDebugKeys)
{
    // Locked: Tab + G does nothing.
    Hold({SDLK_TAB, SDLK_g});
    CheckKeys();
    EXPECT_EQ(godmode, 0);

    // Unlocked through the chord in debug mode, then Tab + G.
    param_debugmode = true;
    IN_ClearKeysDown();
    Hold({SDLK_h, SDLK_b, SDLK_k});
    Later(SDLK_SPACE);
    CheckKeys();
    EXPECT_EQ(DebugOk, 1);
    Hold({SDLK_TAB, SDLK_g});
    Later(SDLK_SPACE);
    CheckKeys();
    EXPECT_EQ(godmode, 1);
    EXPECT_EQ(fontnumber, 0);
    EXPECT_EQ(lasttimecount, int32_t(GetTimeCount())) << "the time in the window is not played";

    // Without Tab the letter alone does nothing.
    IN_ClearKeysDown();
    Hold({SDLK_g});
    CheckKeys();
    EXPECT_EQ(godmode, 1);
}

} // namespace

// The screens between and after levels on virtual time: the bonus arithmetic and the par times,
// the intermission's counting with its sounds (cadence, skipping, secret levels, zero totals), the
// victory screen's averages and time code, the high-score table (golden screen at scale factor 2)
// and the insertion of a result with its name typed through synthetic key events.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "data/graphics_file.h"
#include "data/map_file.h"
#include "frame/builtin_art.h"
#include "frame/clock.h"
#include "game/game_state.h"
#include "game/high_scores.h"
#include "game/intermission.h"
#include "input/input_manager.h"
#include "menu/menu_framework.h"
#include "mkdata/fixtures.h"
#include "player/status_bar.h"
#include "video/display.h"
#include "video/drawing.h"
#include "video/drawing_support.h"
#include "video/fonts.h"
#include "video/latches.h"
#include "video/pictures.h"
#include "video/screen_capture.h"
#include "video/text_windows.h"
#include "world/view_geometry.h"

namespace {

using drawing_test::everySleep;
using drawing_test::PushKey;
using drawing_test::RunTimeline;
using drawing_test::timeline;

// ---- Arithmetic ----

TEST(IntermissionArithmetic, RatiosAreWholePercentAndZeroWithoutATotal)
{
    struct Case { int32_t found, total, percent; };
    const Case cases[] = {
        {0, 0, 0}, {5, 0, 0}, {0, 7, 0}, {3, 7, 42}, {7, 7, 100}, {1, 3, 33}, {2, 3, 66},
        {99, 100, 99}, {1, 200, 0}, {32767, 32767, 100},
    };
    for (const Case &c : cases)
        EXPECT_EQ(RatioPercent(c.found, c.total), c.percent) << c.found << "/" << c.total;
}

TEST(IntermissionArithmetic, SecondsUnderParAgainstTheLevelClock)
{
    struct Case { float par; int32_t tics; int32_t under; };
    const Case cases[] = {
        {1.5f, 60 * 70, 30},        // 1:00 against 1:30
        {1.5f, 90 * 70, 0},         // exactly at par
        {1.5f, 90 * 70 - 1, 1},     // one tic under par: the seconds are truncated from 89.98
        {1.5f, 95 * 70, 0},         // over par
        {2.0f, 0, 120},
        {3.5f, 100 * 70 + 69, 110}, // 100.99 s: the time counts in whole seconds
        {0.0f, 0, 0},               // the secret levels have no par
        {8.5f, 200 * 60 * 70, 0},   // above 99 minutes
    };
    for (const Case &c : cases)
        EXPECT_EQ(SecondsUnderPar(c.par, c.tics), c.under) << c.par << " min, " << c.tics << " tics";
}

TEST(IntermissionArithmetic, BonusIsTimePlusTenThousandForEachFullRatio)
{
    EXPECT_EQ(LevelBonus(30, 100, 100, 100), 45000);
    EXPECT_EQ(LevelBonus(30, 99, 100, 0), 25000);
    EXPECT_EQ(LevelBonus(0, 0, 0, 0), 0);
    EXPECT_EQ(LevelBonus(0, 100, 0, 100), 20000);
    EXPECT_EQ(LevelBonus(1, 0, 0, 0), 500);
}

TEST(IntermissionArithmetic, ParTimesMatchTheirTextAndTheSecretLevelsHaveNone)
{
    const float expected[6][8] = {
        {1.5f, 2, 2, 3.5f, 3, 3, 2.5f, 2.5f},   {1.5f, 3.5f, 3, 2, 4, 6, 1, 3},
        {1.5f, 1.5f, 2.5f, 2.5f, 3.5f, 2.5f, 2, 6}, {2, 2, 1.5f, 1, 4.5f, 3.5f, 2, 4.5f},
        {2.5f, 1.5f, 2.5f, 2.5f, 4, 3, 4.5f, 3.5f}, {6.5f, 4, 4.5f, 6, 5, 5.5f, 5.5f, 8.5f},
    };
    for (int e = 0; e < 6; e++)
    {
        for (int l = 0; l < 10; l++)
        {
            const partime_t &p = parTimes[e * 10 + l];
            if (l >= 8)
            {
                EXPECT_EQ(p.time, 0.0f);
                EXPECT_STREQ(p.timestr, "??:??");
                continue;
            }
            EXPECT_EQ(p.time, expected[e][l]) << "episode " << e << " level " << l;
            const int seconds = int(std::lround(p.time * 60));
            char text[16];
            snprintf(text, sizeof text, "%02d:%02d", seconds / 60, seconds % 60);
            EXPECT_STREQ(p.timestr, text) << "episode " << e << " level " << l;
        }
    }
}

TEST(IntermissionArithmetic, VictoryTimeCodeIsThreeCapitalsThatFollowEveryDigit)
{
    std::set<std::string> codes;
    for (int m = 0; m < 100; m++)
    {
        for (int s = 0; s < 100; s++)
        {
            char code[4];
            VictoryTimeCode(m, s, code);
            ASSERT_EQ(strlen(code), 3u);
            for (int i = 0; i < 3; i++)
                ASSERT_TRUE(code[i] >= 'A' && code[i] <= 'Z') << m << ":" << s;
            char again[4];
            VictoryTimeCode(m, s, again);
            ASSERT_STREQ(code, again);
            codes.insert(code);
        }
    }
    // Changing one digit of the minutes or of the seconds changes the code.
    char a[4], b[4];
    for (int d = 1; d < 10; d++)
    {
        VictoryTimeCode(0, 0, a);
        VictoryTimeCode(d, 0, b);
        EXPECT_NE(std::string(a), std::string(b)) << d;
        VictoryTimeCode(0, d * 10, b);
        EXPECT_NE(std::string(a), std::string(b)) << d;
    }
    EXPECT_GT(codes.size(), 300u) << "the code tells many times apart";
}

// ---- Screens on virtual time ----

// The effect the fake sound routines are playing, and every effect started with its moment.
struct PlayedSound { int sound; uint32_t ms; };
std::vector<PlayedSound> played;
int stopsCalled = 0;
int playingSound = 0;
uint32_t playingUntil = 0;

// Lengths of the effects in ms as the fake plays them.
uint32_t SoundLength(int sound)
{
    switch (sound)
    {
    case ENDBONUS1SND: return 60;
    case ENDBONUS2SND: return 200;
    default: return 300;
    }
}
int FakePlay(soundnames sound)
{
    played.push_back({sound, GetMilliseconds()});
    playingSound = sound;
    playingUntil = GetMilliseconds() + SoundLength(sound);
    return 0;
}
uint16_t FakePlaying()
{
    if (playingSound && GetMilliseconds() >= playingUntil)
        playingSound = 0;
    return uint16_t(playingSound);
}
void FakeStop()
{
    stopsCalled++;
    playingSound = 0;
}
int SilentPlay(soundnames) { return 0; }
uint16_t SilentPlaying() { return 0; }

// A press at `ms` and its release 30 ms later.
void PressAt(uint32_t ms, int sym = SDLK_SPACE)
{
    timeline.emplace(ms, [sym] { PushKey(sym, true); });
    timeline.emplace(ms + 30, [sym] { PushKey(sym, false); });
}

// A picture chunk in a pattern of its own size, so that the golden screens do not follow the
// data set's artwork.
void PatternChunk(mkdata::DataSetFixture &data, int chunk)
{
    const mkdata::Bytes &table = *data.content.graphics[PictureTableChunk];
    const size_t entry = 4 * size_t(chunk - STARTPICS);
    const int width = table[entry] | table[entry + 1] << 8;
    const int height = table[entry + 2] | table[entry + 3] << 8;
    data.SetGraphicsChunk(chunk, mkdata::MungePicture(drawing_test::PatternPicture(width, height, chunk),
                                                      width, height));
}

// Font 0 with glyphs for the characters 32 ... 138 (the fixed-width digits sit at 129 ... 138):
// each 4 columns of 7 rows, a pattern of its own; the space is empty.
mkdata::Bytes ScoreFont()
{
    mkdata::FontContent font;
    font.height = 7;
    for (int c = 32; c <= 138; c++)
    {
        const int w = c >= 129 ? 6 : 4;
        font.widths[c] = int8_t(w);
        mkdata::Bytes rows(size_t(w) * 7, 0);
        for (int row = 0; row < 7; row++)
            for (int column = 0; column < w; column++)
                rows[size_t(row) * w + column] = (c != ' ' && (column * 3 + row + c) % 4 == 0) ? 1 : 0;
        font.glyphs[c] = rows;
    }
    return mkdata::EncodeFont(font);
}

class IntermissionScreens : public drawing_test::VideoTest
{
protected:
    static void SetUpTestSuite()
    {
        drawing_test::VideoTest::SetUpTestSuite();
        dir_ = new mkdata::TempDir;
        mkdata::DataSetFixture data(mkdata::DataSet::bk6);
        for (int chunk = 37; chunk <= 85; chunk++)
            PatternChunk(data, chunk);
        PatternChunk(data, RatingPic);
        PatternChunk(data, HighScoresTitlePic);
        data.SetGraphicsChunk(STARTFONT, ScoreFont());
        // Without end texts the victory screen's EndText shows nothing and the screen stays.
        for (int e = 1; e <= 6; e++)
            data.OmitFile("ENDART" + std::to_string(e));
        data.WriteTo(dir_->path());
    }
    static void TearDownTestSuite()
    {
        delete dir_;
        dir_ = nullptr;
        drawing_test::VideoTest::TearDownTestSuite();
        // The display is gone with the video subsystem: later suites of this program that run
        // without one must not find its surfaces.
        if (screenBuffer)
            SDL_FreeSurface(screenBuffer);
        screen = screenBuffer = curSurface = nullptr;
        // These screens end faded out; later suites start from the game palette.
        VL_SetPalette(gamepal, false);
        screenfaded = false;
    }
    void SetUp() override
    {
        drawing_test::VideoTest::SetUp();
        here_ = new mkdata::ScopedChdir(dir_->path());
        OpenMode(640, 400);
        CAL_SetupGrFile();
        LoadLatchMem();
        NewViewSize(19);
        previousSound_ = SetIntermissionSoundRoutines({FakePlay, FakePlaying, FakeStop});
        previousStatusSound_ = SetStatusSoundRoutines({SilentPlay, SilentPlaying});
        played.clear();
        stopsCalled = 0;
        playingSound = 0;
        timeline.clear();
        everySleep = nullptr;
        SetSleepHook(RunTimeline);
        IN_ClearKeysDown();
        SetDefaultHighScores();
        gamestate = gametype{};
        gamestate.lives = 3;
        gamestate.nextlifeat = 40000000;
        for (levelratio_t &r : LevelRatios)
            r = {-1, -1, -1, -1};
        mapon = 0;
        bordercol = 127;
        usedoublebuffering = true;
    }
    void TearDown() override
    {
        timeline.clear();
        everySleep = nullptr;
        SDL_Event event;
        while (SDL_PollEvent(&event))
        {
        }
        IN_ClearKeysDown();
        SetIntermissionSoundRoutines(previousSound_);
        SetStatusSoundRoutines(previousStatusSound_);
        delete here_;
        drawing_test::VideoTest::TearDown();
    }

    // Presses a key once the fake has started `count` effects and the last of them has ended, so
    // that the key ends the intermission's final wait and no counting.
    void PressWhenSoundsDone(size_t count)
    {
        pressed_ = false;
        everySleep = [this, count](uint32_t now) {
            if (!pressed_ && played.size() >= count && !FakePlaying() && now >= playingUntil + 50)
            {
                pressed_ = true;
                PressAt(now + 1);
            }
        };
    }
    // The sounds started, in order.
    static std::vector<int> Sounds()
    {
        std::vector<int> sounds;
        for (const PlayedSound &p : played)
            sounds.push_back(p.sound);
        return sounds;
    }
    // Runs LevelCompleted for map `level` of `episode`, played in `seconds`, with the tallies given.
    void Finish(int episode, int level, int32_t seconds, int kills, int killstotal, int secrets,
                int secretstotal, int treasures, int treasurestotal)
    {
        gamestate.episode = int16_t(episode);
        gamestate.level = int16_t(level);
        mapon = level;
        gamestate.leveltics = seconds * 70;
        gamestate.kills = int16_t(kills);
        gamestate.killstotal = int16_t(killstotal);
        gamestate.secretsfound = int16_t(secrets);
        gamestate.secretstotal = int16_t(secretstotal);
        gamestate.treasuresfound = int16_t(treasures);
        gamestate.treasurestotal = int16_t(treasurestotal);
        LevelCompleted();
    }

    static mkdata::TempDir *dir_;
    mkdata::ScopedChdir *here_ = nullptr;
    IntermissionSoundRoutines previousSound_{};
    StatusSoundRoutines previousStatusSound_{};
    bool pressed_ = false;
};
mkdata::TempDir *IntermissionScreens::dir_ = nullptr;

// 1:00 against a par of 1:30 with every ratio at 100 %: 30 s under par give 15000, counted from 0
// in steps of 500 with one tick (the count passes no multiple of 50 after 0), then 10000 per ratio.
TEST_F(IntermissionScreens, FullRunGivesTimeBonusAndThreeHundredPercentBonuses)
{
    gamestate.score = 1000;
    const int expected = 1 + 1 + 3 * (11 + 1);  // time: tick, done; each ratio: 11 ticks, 100 %
    PressWhenSoundsDone(expected);
    Finish(0, 0, 60, 10, 10, 2, 2, 5, 5);
    EXPECT_EQ(gamestate.score, 1000 + 45000);
    EXPECT_EQ(LevelRatios[0].killpct, 100);
    EXPECT_EQ(LevelRatios[0].secretpct, 100);
    EXPECT_EQ(LevelRatios[0].treasurepct, 100);
    EXPECT_EQ(LevelRatios[0].seconds, 60);
    EXPECT_EQ(LevelRatios[1].seconds, -1) << "only the level finished is written";
    EXPECT_EQ(lastmusic, ENDLEVEL_MUS);

    std::vector<int> want = {ENDBONUS1SND, ENDBONUS2SND};
    for (int r = 0; r < 3; r++)
    {
        want.insert(want.end(), 11, ENDBONUS1SND);
        want.push_back(PERCENT100SND);
    }
    EXPECT_EQ(Sounds(), want);
    EXPECT_EQ(stopsCalled, 3) << "each 100 % stops the tick before its own sound";
    // The large-letter pictures are released again.
    for (int chunk = FirstLevelEndPic; chunk <= LastLevelEndPic; chunk++)
        EXPECT_EQ(grsegs[chunk], nullptr) << chunk;
}

// The counting waits for each sound: a tick is never cut short by the next one, and the 100 %
// sound comes 240 ms after the last tick ended. Par 2:00 played in 0:00 counts 120 s: ticks at
// 0, 50 and 100 seconds.
TEST_F(IntermissionScreens, CountingCadenceFollowsTheSounds)
{
    PressWhenSoundsDone(4 + 12 + 2 + 7);
    Finish(0, 1, 0, 10, 10, 0, 0, 3, 6);
    const std::vector<int> want = {
        ENDBONUS1SND, ENDBONUS1SND, ENDBONUS1SND, ENDBONUS2SND,                 // time
        ENDBONUS1SND, ENDBONUS1SND, ENDBONUS1SND, ENDBONUS1SND, ENDBONUS1SND, ENDBONUS1SND,
        ENDBONUS1SND, ENDBONUS1SND, ENDBONUS1SND, ENDBONUS1SND, ENDBONUS1SND, PERCENT100SND,  // kills
        ENDBONUS1SND, NOBONUSSND,                                                 // no secrets
        ENDBONUS1SND, ENDBONUS1SND, ENDBONUS1SND, ENDBONUS1SND, ENDBONUS1SND, ENDBONUS1SND,
        ENDBONUS2SND,                                                             // 50 % treasure
    };
    ASSERT_EQ(Sounds(), want);
    for (size_t i = 1; i < played.size(); i++)
    {
        const uint32_t ended = played[i - 1].ms + SoundLength(played[i - 1].sound);
        EXPECT_GE(played[i].ms, ended) << "sound " << i << " started before the one before it ended";
        if (played[i].sound == PERCENT100SND || played[i].sound == NOBONUSSND)
            EXPECT_GE(played[i].ms, ended + 240) << "the pause before sound " << i;
        else
            EXPECT_LT(played[i].ms, ended + 40) << "no pause before sound " << i;
    }
    EXPECT_EQ(gamestate.score, 120 * 500 + 10000);
    EXPECT_EQ(LevelRatios[1].killpct, 100);
    EXPECT_EQ(LevelRatios[1].secretpct, 0);
    EXPECT_EQ(LevelRatios[1].treasurepct, 50);
    EXPECT_EQ(LevelRatios[1].seconds, 0);
}

// A key during the counting jumps to the final figures: no further counting sounds, the same
// points and ratios as the full run.
TEST_F(IntermissionScreens, SkippingGivesTheSamePoints)
{
    struct Case { int kills, killstotal, secrets, secretstotal, treasures, treasurestotal; int32_t seconds; };
    const Case cases[] = {
        {10, 10, 2, 2, 5, 5, 60},
        {5, 10, 0, 0, 3, 3, 30},
        {0, 0, 1, 4, 0, 9, 200},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.seconds);
        // The full run first.
        played.clear();
        gamestate.score = 0;
        pressed_ = false;
        // A quiet second only comes in the final wait: the counting sleeps only while a sound plays.
        everySleep = [this](uint32_t now) {
            if (!pressed_ && !played.empty() && !FakePlaying() && now > playingUntil + 1000)
            {
                pressed_ = true;
                PressAt(now + 1);
            }
        };
        Finish(0, 0, c.seconds, c.kills, c.killstotal, c.secrets, c.secretstotal, c.treasures,
               c.treasurestotal);
        const int32_t fullScore = gamestate.score;
        const levelratio_t fullRatios = LevelRatios[0];

        // Then with a key at the second tick of the kill ratio (or the first sound), and another for
        // the final wait.
        played.clear();
        gamestate.score = 0;
        LevelRatios[0] = {-1, -1, -1, -1};
        pressed_ = false;
        size_t skipAfter = 0;
        everySleep = [this, &skipAfter](uint32_t now) {
            if (!pressed_ && played.size() >= 3)
            {
                pressed_ = true;
                skipAfter = played.size();
                PressAt(now + 1);
                PressAt(now + 2000);
            }
        };
        Finish(0, 0, c.seconds, c.kills, c.killstotal, c.secrets, c.secretstotal, c.treasures,
               c.treasurestotal);
        EXPECT_EQ(gamestate.score, fullScore);
        EXPECT_EQ(LevelRatios[0].killpct, fullRatios.killpct);
        EXPECT_EQ(LevelRatios[0].secretpct, fullRatios.secretpct);
        EXPECT_EQ(LevelRatios[0].treasurepct, fullRatios.treasurepct);
        EXPECT_EQ(LevelRatios[0].seconds, fullRatios.seconds);
        EXPECT_LE(played.size(), skipAfter + 1) << "the counting stopped at the key";
    }
}

// Levels 8 and 9 give a flat 15000 and write no LevelRatios entry; nothing is counted.
TEST_F(IntermissionScreens, SecretLevelsGiveAFlatBonus)
{
    for (int level : {8, 9})
    {
        gamestate.score = 500;
        PressAt(GetMilliseconds() + 1000);
        Finish(2, level, 10, 3, 3, 1, 1, 1, 1);
        EXPECT_EQ(gamestate.score, 500 + 15000) << level;
        EXPECT_TRUE(played.empty());
        for (const levelratio_t &r : LevelRatios)
            EXPECT_EQ(r.seconds, -1);
    }
}

// A level without secrets shows 0 % and plays the zero sound for it, never earning that bonus;
// a time above 99 minutes is stored as 5940 seconds and earns no time bonus.
TEST_F(IntermissionScreens, ZeroTotalsAndOverlongTimes)
{
    PressWhenSoundsDone(11 + 1 + 1 + 1 + 11 + 1);
    Finish(5, 7, 150 * 60, 4, 4, 0, 0, 7, 7);
    EXPECT_EQ(gamestate.score, 20000);
    EXPECT_EQ(LevelRatios[7].secretpct, 0);
    EXPECT_EQ(LevelRatios[7].seconds, 5940);
    std::vector<int> want(11, ENDBONUS1SND);
    want.push_back(PERCENT100SND);
    want.push_back(ENDBONUS1SND);
    want.push_back(NOBONUSSND);
    want.insert(want.end(), 11, ENDBONUS1SND);
    want.push_back(PERCENT100SND);
    EXPECT_EQ(Sounds(), want);
}

// The intermission's screen as it stands at its final wait (saved as a BMP with
// TARNVALE_GOLDEN_BMP_DIR) against its golden hash.
TEST_F(IntermissionScreens, GoldenIntermissionScreen)
{
    // Par 3:30 played in 2:05: 85 s under par (ticks at 0 and 50), 38 % kills, 33 % secrets,
    // 60 % treasure: 3 + 5 + 5 + 8 sounds.
    gamestate.score = 4321;
    bool saved = false;
    everySleep = [&saved](uint32_t now) {
        if (!saved && played.size() >= 21 && !FakePlaying() && now >= playingUntil + 100)
        {
            saved = true;
            // The breathing portrait's frame depends on what ran before: show the resting one.
            VWB_DrawPic(0, 16, PlayerPortraitPic);
            drawing_test::ExpectGoldenScreen("../../game/golden/intermission.txt", "level_completed_x2");
            PressAt(now + 1);
        }
    };
    Finish(0, 3, 2 * 60 + 5, 7, 18, 1, 3, 12, 20);
    EXPECT_TRUE(saved);
    EXPECT_EQ(played.size(), 21u);
    EXPECT_EQ(gamestate.score, 4321 + 85 * 500);
    EXPECT_EQ(LevelRatios[3].killpct, 38);
    EXPECT_EQ(LevelRatios[3].secretpct, 33);
    EXPECT_EQ(LevelRatios[3].treasurepct, 60);
    EXPECT_EQ(LevelRatios[3].seconds, 125);
}

// The bonus row at the final wait reads exactly "plusz" and the bonus: nothing of the starting "0"
// is left beside the counted figure.
TEST_F(IntermissionScreens, BonusRowShowsOnlyTheBonus)
{
    std::vector<uint8_t> atFinalWait;
    everySleep = [&atFinalWait](uint32_t now) {
        // 1:30 par played in 0:32: 58 s (ticks at 0 and 50, done), then 0 %, 0 %, 100 %.
        if (atFinalWait.empty() && played.size() >= 3 + 2 + 2 + 12 && !FakePlaying() &&
            now >= playingUntil + 100)
        {
            atFinalWait = drawing_test::ScreenPixels();
            PressAt(now + 1);
        }
    };
    Finish(0, 0, 32, 0, 0, 0, 0, 1, 1);
    ASSERT_FALSE(atFinalWait.empty());
    EXPECT_EQ(gamestate.score, 58 * 500 + 10000);

    // The row as it should read, drawn afresh on the same background.
    CacheLump(FirstLevelEndPic, LastLevelEndPic);
    VWB_Bar(0, 0, 320, 161, 127);
    Write(14, 7, "plusz");
    Write(36 - 2 * 5, 7, "39000");
    UnCacheLump(FirstLevelEndPic, LastLevelEndPic);
    const std::vector<uint8_t> expected = drawing_test::ScreenPixels();
    const int s = int(scaleFactor);
    size_t differing = 0;
    for (int y = 7 * 8 * s; y < (7 * 8 + 16) * s; y++)
        for (int x = 14 * 8 * s; x < 40 * 8 * s; x++)
            differing += atFinalWait[size_t(y) * screenWidth + x] != expected[size_t(y) * screenWidth + x];
    EXPECT_EQ(differing, 0u);
}

// The victory screen: the averages always divide by 8; at difficulty 2 the time code is shown.
TEST_F(IntermissionScreens, GoldenVictoryScreen)
{
    for (int i = 0; i < LEVELRATIOS_COUNT; i++)
        LevelRatios[i] = {100 - 5 * i, i < 4 ? 100 : 0, 50 + i, 95 + 10 * i};
    gamestate.difficulty = gd_hard;
    PressAt(GetMilliseconds() + 1500);
    Victory();
    EXPECT_EQ(lastmusic, URAHERO_MUS);
    EXPECT_EQ(grsegs[37], nullptr);
    drawing_test::ExpectGoldenScreen("../../game/golden/intermission.txt", "victory_x2");
    // Without a time code below difficulty 2, and with other averages, the screen differs.
    const std::string withCode = ScreenHash();
    gamestate.difficulty = gd_easy;
    PressAt(GetMilliseconds() + 1500);
    Victory();
    EXPECT_NE(ScreenHash(), withCode);
}

// The victory time code is printed in colour 71 over its frame (picture 37 at 240, 64): every pixel the
// letters change is 71.
TEST_F(IntermissionScreens, VictoryTimeCodeColour)
{
    for (int i = 0; i < LEVELRATIOS_COUNT; i++)
        LevelRatios[i] = {100, 100, 100, 95 + 10 * i};
    gamestate.difficulty = gd_hard;
    PressAt(GetMilliseconds() + 1500);
    Victory();
    const std::vector<uint8_t> withCode = drawing_test::ScreenPixels();
    // The frame alone, drawn again over the letters.
    CA_CacheGrChunk(37);
    VWB_DrawPic(240, 64, 37);
    CA_UnCacheGrChunk(37);
    const std::vector<uint8_t> frameOnly = drawing_test::ScreenPixels();
    const int s = int(scaleFactor);
    size_t letters = 0;
    std::set<int> colours;
    for (int y = 64 * s; y < 96 * s; y++)
        for (int x = 240 * s; x < 280 * s; x++) {
            const size_t at = size_t(y) * screenWidth + x;
            if (withCode[at] != frameOnly[at]) {
                letters++;
                colours.insert(withCode[at]);
            }
        }
    EXPECT_GT(letters, 0u);
    EXPECT_EQ(colours, std::set<int>{71});
}

// The high-score table with its built-in contents at scale factor 2.
TEST_F(IntermissionScreens, GoldenHighScoreTable)
{
    DrawHighScores();
    drawing_test::ExpectGoldenScreen("../../game/golden/intermission.txt", "high_scores_x2");
    EXPECT_EQ(grsegs[HighScoresTitlePic], nullptr) << "the title picture is released after drawing";
    // Another table gives another screen.
    const std::string defaults = ScreenHash();
    Scores[3].score = 987654;
    Scores[3].completed = 7;
    Scores[3].episode = 4;
    DrawHighScores();
    EXPECT_NE(ScreenHash(), defaults);
}

// Where a result goes in the table: before the first lower score, or before the first equal score
// with a lower level reached; the last entry falls out.
TEST_F(IntermissionScreens, HighScoreInsertion)
{
    struct Case { int32_t score; uint16_t level; int place; };
    const Case cases[] = {
        {80000, 3, 0},
        {50000, 2, 2},   // equal to entry 2 with a higher level: before it
        {50000, 1, 3},   // equal score and level: after it
        {50001, 1, 2},
        {10000, 2, 6},   // equal to the lowest with a higher level: enters
        {10000, 1, -1},  // equal to the lowest with the same level: not entered
        {9999, 9, -1},   // too low
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.score << " level " << c.level);
        SetDefaultHighScores();
        // Distinct results, best first: 70000, 60000, ..., 10000, all at level 1.
        for (int i = 0; i < MaxScores; i++)
            Scores[i].score = 10000 * (MaxScores - i);
        HighScore before[MaxScores];
        memcpy(before, Scores, sizeof before);
        gamestate.episode = 3;
        PressAt(GetMilliseconds() + 1000, SDLK_ESCAPE);
        CheckHighScore(c.score, c.level);
        EXPECT_EQ(lastmusic, ROSTER_MUS);
        if (c.place < 0)
        {
            EXPECT_EQ(memcmp(before, Scores, sizeof before), 0) << "the table is unchanged";
            continue;
        }
        const int p = c.place;
        for (int i = 0; i < p; i++)
            EXPECT_EQ(memcmp(&Scores[i], &before[i], sizeof(HighScore)), 0) << i;
        EXPECT_EQ(Scores[p].score, c.score);
        EXPECT_EQ(Scores[p].completed, c.level);
        EXPECT_EQ(Scores[p].episode, 3);
        EXPECT_STREQ(Scores[p].name, "") << "escape leaves the name empty";
        for (int i = p + 1; i < MaxScores; i++)
            EXPECT_EQ(memcmp(&Scores[i], &before[i - 1], sizeof(HighScore)), 0) << i;
    }
}

// A result not entered shows the table and waits 500 tics for a key.
TEST_F(IntermissionScreens, ResultNotEnteredWaitsFiveHundredTics)
{
    const uint32_t start = GetTimeCount();
    CheckHighScore(100, 1);
    EXPECT_GE(GetTimeCount() - start, 500u);
    EXPECT_LT(GetTimeCount() - start, 600u);
}

// The name is typed in place, on the entry's line; Return keeps it.
TEST_F(IntermissionScreens, NameEntryWithKeys)
{
    uint32_t t = 1000;
    for (int sym : {int('k'), int('e'), int('m'), int(SDLK_BACKSPACE), int('l'), int(' '), int('o')})
    {
        PressAt(t, sym);
        t += 80;
    }
    PressAt(t, SDLK_RETURN);
    gamestate.episode = 1;
    CheckHighScore(20000, 4);
    EXPECT_STREQ(Scores[0].name, "kel o");
    EXPECT_EQ(Scores[0].score, 20000);
    EXPECT_EQ(Scores[0].completed, 4);
    EXPECT_EQ(Scores[0].episode, 1);
    EXPECT_STREQ(Scores[1].name, "quillfen-'92");
    EXPECT_STREQ(Scores[6].name, "Tor Brannik") << "the last entry fell out";
}

// Write: lower case folds to the capitals; characters without a picture advance without drawing.
TEST_F(IntermissionScreens, WriteFoldsCaseAndSkipsUnknownCharacters)
{
    CacheLump(FirstLevelEndPic, LastLevelEndPic);
    VL_ClearScreen(0);
    Write(2, 2, "abc\nxyz");
    const std::string lower = ScreenHash();
    VL_ClearScreen(0);
    Write(2, 2, "ABC\nXYZ");
    EXPECT_EQ(ScreenHash(), lower);
    VL_ClearScreen(0);
    Write(2, 2, "?.~{A");
    const std::string unknown = ScreenHash();
    VL_ClearScreen(0);
    Write(10, 2, "A");
    EXPECT_EQ(ScreenHash(), unknown) << "each character without a picture advances 16 pixels";
    // The exclamation mark, the apostrophe and the colon advance 8 pixels, the percent sign 16.
    VL_ClearScreen(0);
    Write(2, 2, "!':%A");
    const std::string marks = ScreenHash();
    VL_ClearScreen(0);
    Write(2, 2, "!");
    Write(3, 2, "'");
    Write(4, 2, ":");
    Write(5, 2, "%");
    Write(7, 2, "A");
    EXPECT_EQ(ScreenHash(), marks);
    UnCacheLump(FirstLevelEndPic, LastLevelEndPic);
}

// The get-ready pause: the window over picture 134 (scaled, centred above the status bar), a wait of
// 70 tics, and the progress bar drawn at the window's foot.
TEST_F(IntermissionScreens, GetReadyPauseAndItsProgressBar)
{
    const uint32_t start = GetTimeCount();
    PreloadGraphics();
    EXPECT_GE(GetTimeCount() - start, 70u);
    EXPECT_EQ(WindowX, (640 - 224 * 2) / 2);
    EXPECT_EQ(WindowY, (400 - 88 * 2) / 2);
    EXPECT_EQ(WindowW, 224 * 2);
    EXPECT_EQ(WindowH, 48 * 2);

    using drawing_test::PixelAt;
    const int s = 2, x0 = WindowX + 5 * s, y0 = WindowY + WindowH - 3 * s, full = WindowW - 10 * s;
    struct Case { unsigned current, total; int filled; };
    const Case cases[] = {{5, 10, full / 2}, {10, 10, full}, {0, 10, 0}, {3, 0, 0}, {20, 10, full}, {1, 1000, 0}};
    for (const Case &c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.current << "/" << c.total);
        VL_ClearScreen(7);
        PreloadUpdate(c.current, c.total);
        for (int y = y0 - 1; y <= y0 + 2 * s; y++)
        {
            for (int x = x0 - 1; x <= x0 + full; x++)
            {
                int want = 7;
                if (y >= y0 && y < y0 + 2 * s && x >= x0 && x < x0 + full)
                {
                    want = 0;
                    if (x < x0 + c.filled)
                        want = (y < y0 + s && x < x0 + c.filled - s) ? 50 : 55;
                }
                ASSERT_EQ(PixelAt(x, y), want) << "at " << x << ", " << y;
            }
        }
    }
}

// The rating screen waits 490 tics without a key and ends faded out.
TEST_F(IntermissionScreens, RatingScreenWaitsAndFades)
{
    const uint32_t start = GetTimeCount();
    PG13();
    EXPECT_GE(GetTimeCount() - start, 490u);
    EXPECT_TRUE(screenfaded);
    EXPECT_EQ(grsegs[RatingPic], nullptr);
    EXPECT_EQ(drawing_test::PixelAt(0, 0), 130);
}

} // namespace

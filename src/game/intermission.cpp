// The intermission, the get-ready pause, the rating screen, the victory screen and the high-score
// table with its name entry.
#include "game/intermission.h"

#include <cstdio>
#include <cstring>

#include "data/graphics_file.h"
#include "data/map_file.h"
#include "frame/builtin_art.h"
#include "frame/clock.h"
#include "frame/command_line.h"
#include "game/game_loop.h"
#include "game/game_state.h"
#include "game/high_scores.h"
#include "input/input_manager.h"
#include "menu/menu_framework.h"
#include "player/status_bar.h"
#include "text/text_pages.h"
#include "video/display.h"
#include "video/drawing.h"
#include "video/fonts.h"
#include "video/latches.h"
#include "video/line_input.h"
#include "video/pictures.h"
#include "video/text_windows.h"

// Minutes of par as a float and the same time as text; the text is what the screen shows.
const partime_t parTimes[NUMPARTIMES] = {
    // Episode 1
    {1.5f, "01:30"}, {2.0f, "02:00"}, {2.0f, "02:00"}, {3.5f, "03:30"}, {3.0f, "03:00"},
    {3.0f, "03:00"}, {2.5f, "02:30"}, {2.5f, "02:30"}, {0.0f, "??:??"}, {0.0f, "??:??"},
    // Episode 2
    {1.5f, "01:30"}, {3.5f, "03:30"}, {3.0f, "03:00"}, {2.0f, "02:00"}, {4.0f, "04:00"},
    {6.0f, "06:00"}, {1.0f, "01:00"}, {3.0f, "03:00"}, {0.0f, "??:??"}, {0.0f, "??:??"},
    // Episode 3
    {1.5f, "01:30"}, {1.5f, "01:30"}, {2.5f, "02:30"}, {2.5f, "02:30"}, {3.5f, "03:30"},
    {2.5f, "02:30"}, {2.0f, "02:00"}, {6.0f, "06:00"}, {0.0f, "??:??"}, {0.0f, "??:??"},
    // Episode 4
    {2.0f, "02:00"}, {2.0f, "02:00"}, {1.5f, "01:30"}, {1.0f, "01:00"}, {4.5f, "04:30"},
    {3.5f, "03:30"}, {2.0f, "02:00"}, {4.5f, "04:30"}, {0.0f, "??:??"}, {0.0f, "??:??"},
    // Episode 5
    {2.5f, "02:30"}, {1.5f, "01:30"}, {2.5f, "02:30"}, {2.5f, "02:30"}, {4.0f, "04:00"},
    {3.0f, "03:00"}, {4.5f, "04:30"}, {3.5f, "03:30"}, {0.0f, "??:??"}, {0.0f, "??:??"},
    // Episode 6
    {6.5f, "06:30"}, {4.0f, "04:00"}, {4.5f, "04:30"}, {6.0f, "06:00"}, {5.0f, "05:00"},
    {5.5f, "05:30"}, {5.5f, "05:30"}, {8.5f, "08:30"}, {0.0f, "??:??"}, {0.0f, "??:??"},
};

int32_t lastBreathTime;

// ---- Layout of these screens ----
static constexpr int VIEWCOLOR = 127;        // the play-screen border colour behind the text
static constexpr int STATUSLINES = 40;       // layout rows of the status bar
static constexpr int RATIOXX = 37;           // right end (in 8-pixel units) of the counted ratios
static constexpr int BONUSX = 36;            // right end of the bonus figure
static constexpr int MAXLEVELSECONDS = 99 * 60;  // longest time the intermission shows
static constexpr uint32_t VBLWAIT_MS = 240;  // pause before the 100 % and zero sounds
static constexpr int TIMECODEPIC = 37;       // frame of the victory time code
static constexpr uint8_t TIMECODECOLOR = 71; // font colour of the victory time code
static constexpr int C_LEVELPIC = 38;        // column titles of the score table
static constexpr int C_NAMEPIC = 39;
static constexpr int C_SCOREPIC = 40;
static constexpr int HIGHSCORE_BACKCOLOR = 41;  // the menu screen's colour behind the names
static constexpr uint8_t HIGHSCORE_FONTCOLOR = 15;
static constexpr int FIXEDDIGITSHIFT = 129 - '0';  // font 0 holds fixed-width digits at 129 ... 138
static constexpr int NAMEWIDTH = 100;        // layout pixels a typed name may take

static int PlaySoundThroughManager(soundnames sound) { return SD_PlaySound(sound); }
static IntermissionSoundRoutines intermissionsound = {PlaySoundThroughManager, SD_SoundPlaying,
                                                      SD_StopSound};

IntermissionSoundRoutines SetIntermissionSoundRoutines(IntermissionSoundRoutines routines)
{
    const IntermissionSoundRoutines previous = intermissionsound;
    intermissionsound.play = routines.play ? routines.play : PlaySoundThroughManager;
    intermissionsound.playing = routines.playing ? routines.playing : SD_SoundPlaying;
    intermissionsound.stop = routines.stop ? routines.stop : SD_StopSound;
    return previous;
}

static void PlayEffect(int sound) { intermissionsound.play(sound); }
static bool EffectPlaying() { return intermissionsound.playing() != 0; }

// Whole-palette fades of 30 steps: in to the game palette, out to black.
static void FadeInScreen() { VL_FadeIn(0, 255, gamepal, 30); }
static void FadeOutScreen() { VL_FadeOut(0, 255, 0, 0, 0, 30); }

// ---- Arithmetic of the intermission ----

int32_t RatioPercent(int32_t found, int32_t total)
{
    if (total <= 0)
        return 0;
    return int32_t(int64_t(found) * 100 / total);
}

int32_t SecondsUnderPar(float parminutes, int32_t leveltics)
{
    int32_t sec = leveltics / 70;
    if (sec > MAXLEVELSECONDS)
        sec = MAXLEVELSECONDS;
    // The par time in tics is compared as a float, and the difference truncated.
    const float partics = parminutes * 4200.0f;
    if (partics > float(leveltics))
        return int32_t(partics / 70.0f - float(sec));
    return 0;
}

int32_t LevelBonus(int32_t timeleft, int32_t killratio, int32_t secretratio, int32_t treasureratio)
{
    int32_t bonus = timeleft * PAR_AMOUNT;
    if (killratio >= 100)
        bonus += PERCENT100AMT;
    if (secretratio >= 100)
        bonus += PERCENT100AMT;
    if (treasureratio >= 100)
        bonus += PERCENT100AMT;
    return bonus;
}

// ---- Big letters ----

// Picture of each character from '0' up to 'Z' (0: nothing drawn): digits, colon, six codes without
// a picture, letters.
static int BigLetterPicture(char c)
{
    int ch = (unsigned char)c;
    if (ch >= 'a')
        ch -= 'a' - 'A';
    const int index = ch - '0';
    // GUARD: characters outside the table ('.', '?', '~', ...) draw nothing instead of reading
    // past it; they still advance like a letter.
    if (index < 0 || index > 'Z' - '0')
        return 0;
    if (index <= 9)
        return LargeDigit0Pic + index;
    if (ch == ':')
        return LargeColonPic;
    if (ch >= 'A' && ch <= 'Z')
        return LargeLetterAPic + (ch - 'A');
    return 0;
}

void Write(int x, int y, const char *text)
{
    const int ox = x * 8;
    int nx = ox;
    int ny = y * 8;
    for (const char *s = text; *s; s++)
    {
        const char c = *s;
        if (c == '\n')
        {
            nx = ox;
            ny += 16;
            continue;
        }
        switch (c)
        {
        case ' ':
            nx += 16;
            break;
        case '!':
            VWB_DrawPic(nx, ny, LargeExclamationPic);
            nx += 8;
            break;
        case '\'':
            VWB_DrawPic(nx, ny, LargeApostrophePic);
            nx += 8;
            break;
        case ':':
            VWB_DrawPic(nx, ny, LargeColonPic);
            nx += 8;
            break;
        case '%':
            VWB_DrawPic(nx, ny, LargePercentPic);
            nx += 16;
            break;
        default:
        {
            const int picture = BigLetterPicture(c);
            if (picture)
                VWB_DrawPic(nx, ny, picture);
            nx += 16;
            break;
        }
        }
    }
}

// Writes `number` with its last character ending at (right * 8): x = right - 2 * length.
static void WriteRightAligned(int right, int y, int32_t number)
{
    char text[16];
    snprintf(text, sizeof text, "%d", int(number));
    Write(right - 2 * int(strlen(text)), y, text);
}

// One digit picture (0 ... 9) at layout pixel (x, y).
static void DrawDigit(int x, int y, int digit)
{
    VWB_DrawPic(x, y, LargeDigit0Pic + digit);
}

// ---- The breathing portrait ----

static int breathframe = 0;   // 0: picture 43, 1: picture 84
static int32_t breathdelay = 10;  // tics before the next change

void BJ_Breathe()
{
    static const int pictures[2] = {PlayerPortraitPic, PlayerBreathingPic};
    SleepMilliseconds(5);
    if (int32_t(GetTimeCount() - uint32_t(lastBreathTime)) > breathdelay)
    {
        breathframe ^= 1;
        VWB_DrawPic(0, 16, pictures[breathframe]);
        VH_UpdateScreen();
        lastBreathTime = int32_t(GetTimeCount());
        breathdelay = 35;
    }
}

// Lets the portrait breathe until the effect has finished.
static void BreatheWhileSoundPlays()
{
    while (EffectPlaying())
        BJ_Breathe();
}

// The area above the status bar in the border colour 127, and the border too when it is another.
static void ClearIntermissionArea()
{
    VWB_Bar(0, 0, 320, int(screenHeight / scaleFactor) - STATUSLINES + 1, VIEWCOLOR);
    if (bordercol != VIEWCOLOR)
        DrawStatusBorder(VIEWCOLOR);
}

// ---- The level-completed screen ----

// Counts one ratio up from 0 at row y with its sounds (a tick every 10 %). Returns false when a key
// cut the counting short. `bonus` grows by 10000 at 100 %, shown at once.
static bool CountRatio(int32_t ratio, int y, int32_t *bonus)
{
    for (int32_t i = 0; i <= ratio; i++)
    {
        WriteRightAligned(RATIOXX, y, i);
        if (i % 10 == 0)
            PlayEffect(ENDBONUS1SND);
        if (!usedoublebuffering || (i & 1) == 0)
            VH_UpdateScreen();
        BreatheWhileSoundPlays();
        if (IN_CheckAck())
            return false;
    }
    if (ratio >= 100)
    {
        SleepMilliseconds(VBLWAIT_MS);
        intermissionsound.stop();
        *bonus += PERCENT100AMT;
        WriteRightAligned(BONUSX, 7, *bonus);
        VH_UpdateScreen();
        PlayEffect(PERCENT100SND);
    }
    else if (ratio == 0)
    {
        SleepMilliseconds(VBLWAIT_MS);
        intermissionsound.stop();
        PlayEffect(NOBONUSSND);
    }
    else
        PlayEffect(ENDBONUS2SND);
    VH_UpdateScreen();
    BreatheWhileSoundPlays();
    return true;
}

// The counted part of a normal level's intermission; false when a key cut it short.
static bool CountLevelFigures(int32_t timeleft, int32_t kr, int32_t sr, int32_t tr)
{
    int32_t bonus = timeleft * PAR_AMOUNT;
    if (bonus)
    {
        for (int32_t i = 0; i <= timeleft; i++)
        {
            WriteRightAligned(BONUSX, 7, i * PAR_AMOUNT);
            if (i % (PAR_AMOUNT / 10) == 0)
                PlayEffect(ENDBONUS1SND);
            if (!usedoublebuffering || i % (PAR_AMOUNT / 50) == 0)
                VH_UpdateScreen();
            BreatheWhileSoundPlays();
            if (IN_CheckAck())
                return false;
        }
        VH_UpdateScreen();
        PlayEffect(ENDBONUS2SND);
        BreatheWhileSoundPlays();
    }
    return CountRatio(kr, 14, &bonus) && CountRatio(sr, 16, &bonus) && CountRatio(tr, 18, &bonus);
}

void LevelCompleted()
{
    CacheLump(FirstLevelEndPic, LastLevelEndPic);
    ClearSplitVWB();
    ClearIntermissionArea();
    StartCPMusic(ENDLEVEL_MUS);
    IN_ClearKeysDown();
    IN_StartAck();
    VWB_DrawPic(0, 16, PlayerPortraitPic);

    // GUARD: the level and episode index the par-time table and LevelRatios; a damaged saved game
    // could carry any value. Outside 0 ... 7 a level is treated as a secret level (no entry
    // written), an episode outside 0 ... 5 as the first.
    const int level = mapon;
    const int episode = (gamestate.episode >= 0 && gamestate.episode < 6) ? gamestate.episode : 0;

    if (level < 0 || level > 7)
    {
        Write(14, 4, "titkos szint\n letudva!  ");
        Write(10, 16, "15000 bonusz!");
        VH_UpdateScreen();
        FadeInScreen();
        GivePoints(SECRET_LEVEL_BONUS);
    }
    else
    {
        const partime_t &par = parTimes[episode * 10 + level];
        Write(14, 2, "szint\nletudva  ");
        // GUARD: the bonus figure is written right-aligned to column 36, so its starting "0" must end
        // there too (columns 34 and 35): with six spaces it would sit a column to the right, never be
        // overwritten, and a bonus of 15000 would read "150000". Five spaces put it under the figure.
        Write(14, 7, "plusz     0");
        Write(16, 10, "ido");
        Write(16, 12, "per ");
        Write(9, 14, " kinyirva     %");
        Write(5, 16, "titkos hely     %");
        Write(1, 18, "  kincs           %");
        char number[16];
        snprintf(number, sizeof number, "%d", level + 1);
        Write(26, 2, number);
        Write(26, 12, par.timestr);

        // GUARD: a negative level clock (damaged saved game) counts as 0.
        const int32_t leveltics = gamestate.leveltics > 0 ? gamestate.leveltics : 0;
        int32_t sec = leveltics / 70;
        if (sec > MAXLEVELSECONDS)
            sec = MAXLEVELSECONDS;
        const int32_t timeleft = SecondsUnderPar(par.time, leveltics);
        const int32_t min = sec / 60;
        sec %= 60;

        DrawDigit(26 * 8, 10 * 8, min / 10);
        DrawDigit(28 * 8, 10 * 8, min % 10);
        Write(30, 10, ":");
        DrawDigit(31 * 8, 10 * 8, sec / 10);
        DrawDigit(33 * 8, 10 * 8, sec % 10);
        VH_UpdateScreen();
        FadeInScreen();

        const int32_t kr = RatioPercent(gamestate.kills, gamestate.killstotal);
        const int32_t sr = RatioPercent(gamestate.secretsfound, gamestate.secretstotal);
        const int32_t tr = RatioPercent(gamestate.treasuresfound, gamestate.treasurestotal);

        CountLevelFigures(timeleft, kr, sr, tr);

        // The final figures, whether the counting ran to its end or a key cut it short: the bonus is
        // worked out afresh, so skipping gives the same points.
        WriteRightAligned(RATIOXX, 14, kr);
        WriteRightAligned(RATIOXX, 16, sr);
        WriteRightAligned(RATIOXX, 18, tr);
        const int32_t bonus = LevelBonus(timeleft, kr, sr, tr);
        GivePoints(bonus);
        WriteRightAligned(BONUSX, 7, bonus);

        levelratio_t &entry = LevelRatios[level];
        entry.killpct = kr;
        entry.secretpct = sr;
        entry.treasurepct = tr;
        entry.seconds = min * 60 + sec;
    }

    DrawScore();
    VH_UpdateScreen();
    lastBreathTime = int32_t(GetTimeCount());
    IN_StartAck();
    while (!IN_CheckAck())
        BJ_Breathe();
    FadeOutScreen();
    DrawPlayBorder();
    UnCacheLump(FirstLevelEndPic, LastLevelEndPic);
}

// ---- Get-ready pause ----

void PreloadUpdate(unsigned current, unsigned total)
{
    const int sf = int(scaleFactor);
    const int x = WindowX + sf * 5;
    const int y = WindowY + WindowH - sf * 3;
    int w = int(WindowW) - sf * 10;
    // GUARD: a window narrower than its margins draws no bar.
    if (w <= 0)
        return;
    VL_BarScaledCoord(x, y, w, sf * 2, 0);
    // GUARD: no progress is drawn for a total of 0, and at most the whole bar.
    if (total == 0)
    {
        VH_UpdateScreen();
        return;
    }
    if (current > total)
        current = total;
    w = int(int64_t(w) * current / total);
    if (w > 0)
    {
        VL_BarScaledCoord(x, y, w, sf * 2, 55);
        // GUARD: a bar narrower than one scale step has no highlight (its width would be negative).
        if (w > sf)
            VL_BarScaledCoord(x, y, w - sf, sf, 50);
    }
    VH_UpdateScreen();
}

void PreloadGraphics()
{
    DrawLevel();
    ClearSplitVWB();
    const int sf = int(scaleFactor);
    VL_BarScaledCoord(0, 0, int(screenWidth), int(screenHeight) - sf * (STATUSLINES - 1), bordercol);
    const int x = (int(screenWidth) - sf * 224) / 2;
    const int y = (int(screenHeight) - sf * (STATUSLINES + 48)) / 2;
    // The latch routine takes x in units of 8 screen pixels.
    LatchDrawPicScaledCoord(unsigned(x / 8), unsigned(y), GetReadyPic);
    WindowX = uint16_t(x);
    WindowY = uint16_t(y);
    WindowW = uint16_t(sf * 224);
    WindowH = uint16_t(sf * 48);
    VH_UpdateScreen();
    FadeInScreen();
    PreloadUpdate(10, 10);
    IN_UserInput(70);
    FadeOutScreen();
    DrawPlayBorder();
    VH_UpdateScreen();
}

// ---- Rating screen ----

void PG13()
{
    FadeOutScreen();
    VWB_Bar(0, 0, 320, 200, 130);
    CA_CacheGrChunk(RatingPic);
    VWB_DrawPic(216, 110, RatingPic);
    VH_UpdateScreen();
    CA_UnCacheGrChunk(RatingPic);
    FadeInScreen();
    IN_UserInput(490);
    FadeOutScreen();
}

// ---- Victory ----

void VictoryTimeCode(int minutes, int seconds, char code[4])
{
    // Each letter mixes two digits with a small odd constant, so the code changes with every digit
    // and a player cannot read the time straight off it.
    const unsigned m = unsigned(minutes % 100), s = unsigned(seconds % 100);
    code[0] = char('A' + ((m / 10) * 7 + (m % 10) * 3 + 11) % 26);
    code[1] = char('A' + ((s / 10) * 7 + (s % 10) * 3 + 11) % 26);
    code[2] = char('A' + (unsigned(code[0] - 'A') * 5 + unsigned(code[1] - 'A') + 11) % 26);
    code[3] = 0;
}

void Victory()
{
    StartCPMusic(URAHERO_MUS);
    ClearSplitVWB();
    CacheLump(FirstLevelEndPic, LastLevelEndPic);
    CA_CacheGrChunk(STARTFONT);
    CA_CacheGrChunk(TIMECODEPIC);
    ClearIntermissionArea();

    Write(18, 2, "gyoztel!");
    Write(14, 6, "teljes ido");
    Write(12, 12, " atlagok");
    Write(14, 14, "holt    %");
    Write(10, 16, " titok    %");
    Write(6, 18, "   kincs    %");
    VWB_DrawPic(8, 4, VictoryPortraitPic);

    // Sums in 64 bits: the entries come from saved games and may hold anything.
    int64_t seconds = 0, kr = 0, sr = 0, tr = 0;
    for (int i = 0; i < LEVELRATIOS_COUNT; i++)
    {
        seconds += LevelRatios[i].seconds;
        kr += LevelRatios[i].killpct;
        sr += LevelRatios[i].secretpct;
        tr += LevelRatios[i].treasurepct;
    }
    // QUIRK: the averages always divide by 8, whether or not all eight levels were played in this
    // game; entries of an earlier episode count too.
    kr /= LEVELRATIOS_COUNT;
    sr /= LEVELRATIOS_COUNT;
    tr /= LEVELRATIOS_COUNT;

    // GUARD: a negative total (damaged saved game) shows as 0:00.
    if (seconds < 0)
        seconds = 0;
    int min = 99, sec = 99;
    if (seconds / 60 <= 99)
    {
        min = int(seconds / 60);
        sec = int(seconds % 60);
    }

    DrawDigit(14 * 8 + 1, 8 * 8, min / 10);
    DrawDigit(16 * 8 + 1, 8 * 8, min % 10);
    Write(18, 8, ":");
    DrawDigit(19 * 8 + 1, 8 * 8, sec / 10);
    DrawDigit(21 * 8 + 1, 8 * 8, sec % 10);
    VH_UpdateScreen();

    WriteRightAligned(30, 14, int32_t(kr));
    WriteRightAligned(30, 16, int32_t(sr));
    WriteRightAligned(30, 18, int32_t(tr));

    if (gamestate.difficulty >= gd_hard)
    {
        VWB_DrawPic(30 * 8, 8 * 8, TIMECODEPIC);
        fontnumber = 0;
        fontcolor = TIMECODECOLOR;
        PrintX = 30 * 8 + 1;
        PrintY = 8 * 8 + 8;
        char code[4];
        VictoryTimeCode(min, sec, code);
        US_Print(code);
    }

    fontnumber = 1;
    VH_UpdateScreen();
    FadeInScreen();
    IN_Ack();
    FadeOutScreen();
    if (screenHeight % 200 != 0)
        VL_ClearScreen(0);
    CA_UnCacheGrChunk(TIMECODEPIC);
    UnCacheLump(FirstLevelEndPic, LastLevelEndPic);
    EndText();
}

// ---- High scores ----

// Writes `number` into `text` with its digits moved to font 0's fixed-width digits.
static void FixedWidthNumber(long number, char *text, size_t size)
{
    snprintf(text, size, "%ld", number);
    for (char *p = text; *p; p++)
        if (*p >= '0' && *p <= '9')
            *p = char(*p + FIXEDDIGITSHIFT);
}

void DrawHighScores()
{
    CA_CacheGrChunk(HighScoresTitlePic);
    CA_CacheGrChunk(STARTFONT);
    CA_CacheGrChunk(C_LEVELPIC);
    CA_CacheGrChunk(C_SCOREPIC);
    CA_CacheGrChunk(C_NAMEPIC);

    ClearMScreen();
    DrawStripes(10);
    VWB_DrawPic(48, 0, HighScoresTitlePic);
    CA_UnCacheGrChunk(HighScoresTitlePic);
    VWB_DrawPic(4 * 8, 68, C_NAMEPIC);
    VWB_DrawPic(20 * 8, 68, C_LEVELPIC);
    VWB_DrawPic(28 * 8, 68, C_SCOREPIC);

    fontnumber = 0;
    fontcolor = HIGHSCORE_FONTCOLOR;
    backcolor = HIGHSCORE_BACKCOLOR;
    for (int i = 0; i < MaxScores; i++)
    {
        const HighScore &s = Scores[i];
        PrintY = uint16_t(76 + 16 * i);

        PrintX = 4 * 8;
        US_Print(s.name);

        char level[16];
        FixedWidthNumber(long(s.completed), level, sizeof level);
        uint16_t w, h;
        USL_MeasureString(level, &w, &h);
        PrintX = uint16_t(170 - w);
        char episode[16];
        snprintf(episode, sizeof episode, "%u", unsigned(s.episode) + 1);
        US_Print("E");
        US_Print(episode);
        US_Print("/P");
        US_Print(level);

        char score[16];
        FixedWidthNumber(long(s.score), score, sizeof score);
        USL_MeasureString(score, &w, &h);
        PrintX = uint16_t(264 - w);
        US_Print(score);
    }
    VH_UpdateScreen();
}

void CheckHighScore(int32_t score, uint16_t level)
{
    HighScore mine = {};
    mine.score = score;
    mine.completed = level;
    mine.episode = uint16_t(gamestate.episode);

    int place = -1;
    for (int i = 0; i < MaxScores; i++)
    {
        if (mine.score > Scores[i].score ||
            (mine.score == Scores[i].score && mine.completed > Scores[i].completed))
        {
            for (int j = MaxScores - 1; j > i; j--)
                Scores[j] = Scores[j - 1];
            Scores[i] = mine;
            place = i;
            break;
        }
    }

    StartCPMusic(ROSTER_MUS);
    DrawHighScores();
    FadeInScreen();

    if (place != -1)
    {
        PrintY = uint16_t(76 + 16 * place);
        PrintX = 4 * 8;
        backcolor = HIGHSCORE_BACKCOLOR;
        fontcolor = HIGHSCORE_FONTCOLOR;
        US_LineInput(PrintX, PrintY, Scores[place].name, nullptr, true, MaxHighName, NAMEWIDTH);
    }
    else
    {
        IN_ClearKeysDown();
        IN_UserInput(500);
    }
}

// The screens between and after levels: the level-completed intermission with its counted bonuses
// and ratios, the get-ready pause before a level, the victory screen with the episode's totals, the
// rating screen shown at start-up, and the high-score table with its name entry. Big text on these
// screens is drawn with Write, one picture per character (graphics chunks 43 ... 85).
#ifndef TARNVALE_GAME_INTERMISSION_H
#define TARNVALE_GAME_INTERMISSION_H

#include <cstdint>

#include "sound/sound_manager.h"

// One map's par time: minutes (a float; 0 for levels 8 and 9) and the same time as "MM:SS".
struct partime_t
{
    float time;      // minutes
    char timestr[6]; // "MM:SS" and its terminating zero ("??:??" for levels 8 and 9)
};

// Maps with a par time: episode * 10 + level within the episode, 6 episodes of 10.
constexpr int NUMPARTIMES = 60;
// Par times of every map, indexed episode * 10 + level.
extern const partime_t parTimes[NUMPARTIMES];

// Points of one second under par, and of one ratio at 100 %.
constexpr int32_t PAR_AMOUNT = 500;
constexpr int32_t PERCENT100AMT = 10000;
// Flat bonus of the secret levels (8 and 9).
constexpr int32_t SECRET_LEVEL_BONUS = 15000;

// Music numbers of these screens (audio chunk = number + 261).
constexpr int ENDLEVEL_MUS = 16;  // intermission
constexpr int ROSTER_MUS = 23;    // high-score table
constexpr int URAHERO_MUS = 24;   // victory
// Sound numbers of the intermission's counting.
constexpr int ENDBONUS1SND = 42;  // one count tick
constexpr int ENDBONUS2SND = 43;  // a count finished
constexpr int NOBONUSSND = 47;    // a ratio of zero
constexpr int PERCENT100SND = 48; // a ratio of 100 %

// Tic count (GetTimeCount) at the last change of the intermission portrait.
extern int32_t lastBreathTime;

// The bonus of a completed level as LevelCompleted gives it: timeleft * 500 plus 10000 for each
// ratio at or above 100. timeleft is in seconds, the ratios in percent.
int32_t LevelBonus(int32_t timeleft, int32_t killratio, int32_t secretratio, int32_t treasureratio);
// Seconds under par for a level played in `leveltics` tics (1/70 s) against par `parminutes`;
// 0 at or over par. The time taken counts at most 5940 s (99 minutes).
int32_t SecondsUnderPar(float parminutes, int32_t leveltics);
// `found` * 100 / `total` in whole percent; 0 when `total` is 0 (or below).
int32_t RatioPercent(int32_t found, int32_t total);

// Big-letter text at (x * 8, y * 8) layout pixels; "\n" goes back to x, 16 pixels lower. Needs
// chunks 43 ... 85 cached (CacheLump(43, 85)).
void Write(int x, int y, const char *text);
// Waits 5 ms and animates the intermission portrait (43 <-> 84 at (0, 16)) once its delay passed.
void BJ_Breathe();

// The intermission after a completed level: counts time, ratios and bonuses, gives the points,
// fills the level's LevelRatios entry (levels 0 ... 7) and waits for a key.
void LevelCompleted();
// The get-ready pause before a level: the latched picture 134 over the border, up to 70 tics.
void PreloadGraphics();
// Draws the progress bar of the get-ready window at current / total.
void PreloadUpdate(unsigned current, unsigned total);
// The rating screen shown at start-up: picture 88 on colour 130, up to 490 tics.
void PG13();
// The victory screen: total time, the averages of the episode's 8 LevelRatios entries, the time
// code from difficulty 2 up; then the end text of the episode.
void Victory();
// Draws the high-score table (Scores) on the menu background and updates the screen.
void DrawHighScores();
// Enters a result into Scores if it earns a place (level = the level reached, the game's level + 1),
// shows the table with music 23, and lets the player type the name; otherwise waits up to 500 tics.
void CheckHighScore(int32_t score, uint16_t level);

// The three-letter time code of the victory screen for the shown minutes and seconds (0 ... 99 each):
// three capital letters and a terminating zero.
void VictoryTimeCode(int minutes, int seconds, char code[4]);

// The sound routines these screens use: SD_PlaySound, SD_SoundPlaying and SD_StopSound unless a
// test replaces them to watch the counting's sounds.
struct IntermissionSoundRoutines
{
    int (*play)(soundnames sound);  // starts a sound
    uint16_t (*playing)();          // the effect still playing, 0 for none
    void (*stop)();                 // stops the effect
};
// Installs the sound routines (null members restore the sound manager's) and returns the old ones.
IntermissionSoundRoutines SetIntermissionSoundRoutines(IntermissionSoundRoutines routines);

#endif

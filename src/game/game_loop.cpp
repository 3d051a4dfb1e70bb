// The game loop and the death sequence.
#include "game/game_loop.h"

#include <cstring>

#include "actors/actor_pool.h"
#include "frame/builtin_art.h"
#include "frame/command_line.h"
#include "game/demos.h"
#include "game/game_state.h"
#include "game/intermission.h"
#include "game/level_setup.h"
#include "game/play_loop.h"
#include "input/input_manager.h"
#include "menu/main_menu.h"
#include "player/status_bar.h"
#include "sound/digitized_sound.h"
#include "sound/sound_manager.h"
#include "video/display.h"
#include "video/drawing.h"
#include "video/fizzle_fade.h"
#include "video/fonts.h"
#include "video/text_windows.h"
#include "world/push_walls.h"
#include "world/raycast.h"
#include "world/view_geometry.h"

// Runs a game from its first level to its end and keeps gamestate consistent between tries.
// GameLoop sets up a level, hands control to PlayLoop and then acts on what that leaves in
// startgame, loadedgame and playstate: begin afresh, go on to the next level, try again or finish
// with the high scores. AdvanceLevel picks the next level number, partly from this table. Died
// plays the death scene and takes the life, but GameLoop decides from the lives left whether
// another try follows.
const int32_t ElevatorBackTo[6] = {1, 1, 7, 3, 5, 3};

static const int SECRETLEVEL = 9;        // level 9 of every episode is reached by the secret elevator
static const int PLAYERDEATHSND = 9;     // the player's death cry
static const int DEATHFILLCOLOR = 4;     // the red the view fills with
static const int DEATHFIZZLEFRAMES = 70;
static const int DEATHWAITTICS = 100;    // longest wait for a key after the red fill

void ClearSplitVWB()
{
    WindowX = 0;
    WindowY = 0;
    WindowW = 320;
    WindowH = 160;
}

// The level that follows a completed one.
static void AdvanceLevel(bool secret)
{
    // The secret level is tested first, so leaving it follows the table whichever elevator was
    // used. In episode 2, for example, level 9 leads to ElevatorBackTo[2] = 7.
    if (gamestate.level == SECRETLEVEL)
    {
        const int episode = gamestate.episode;
        // GUARD: the episode comes from the game state (a saved game may be damaged).
        gamestate.level = static_cast<int16_t>(ElevatorBackTo[(episode >= 0 && episode < 6) ? episode : 0]);
    }
    else if (secret)
        gamestate.level = SECRETLEVEL;
    else
        gamestate.level++;
}

static void FadeOutScreen()
{
    VL_FadeOut(0, 255, 0, 0, 0, 30);
}

// After a game: the main menu's score-table item reads "Pontszamok" and shows the scores again.
static void RestoreScoresMenuItem()
{
    // strcpy does not check the size: the label field must hold the ten letters and the closing
    // zero.
    std::strcpy(MainItems[mi_viewscores].label, "Pontszamok");
    MainItems[mi_viewscores].action = CP_ViewScores;
}

// Turns the view to `target` (0 … 359) the shorter way, 2 degrees a tic, one frame per step.
static void TurnToKiller(int target)
{
    // curangle is a working copy that may leave 0 … 359 so that it can run straight to the target,
    // while player->angle is wrapped at each step. Both distances are worked out first: from 350
    // to 10, clockwise is 340 and counter is 10 - 350 + 360 = 20.
    int curangle = player->angle;
    int clockwise = curangle - target;
    if (curangle <= target)
        clockwise += 360;
    int counter = target - curangle;
    if (curangle > target)
        counter += 360;

    // An exact half turn gives 180 both ways and so takes the other branch, with falling angles.
    // When the view already faces the target, counter is 0 and one frame is still drawn.
    if (counter < clockwise)
    {
        // Shifts the start below the target so that the count only rises: 350 becomes -10 and
        // climbs to 10.
        if (curangle > target)
            curangle -= 360;
        do
        {
            // The last step is cut to land exactly on the target, because the loop ends only on
            // equality. With 3 tics the step is 6 degrees, but 4 if only 4 remain.
            int change = tics * 2;
            if (curangle + change > target)
                change = target - curangle;
            curangle += change;
            int angle = player->angle + change;
            if (angle >= 360)
                angle -= 360;
            player->angle = static_cast<int16_t>(angle);
            ThreeDRefresh();
            CalcTics();
        } while (curangle != target);
    }
    else
    {
        // The mirror case: from 10 to 350 the count starts at 370 and falls to 350.
        if (curangle < target)
            curangle += 360;
        do
        {
            int change = -tics * 2;
            if (curangle + change < target)
                change = target - curangle;
            curangle += change;
            int angle = player->angle + change;
            if (angle < 0)
                angle += 360;
            player->angle = static_cast<int16_t>(angle);
            ThreeDRefresh();
            CalcTics();
        } while (curangle != target);
    }
}

// The killer's position must still be valid here, so this has to run before the level is set up
// again. It resets only the player's state; rebuilding the level is left to GameLoop.
void Died()
{
    // A frame is drawn before the fade so that the current view is what appears.
    if (screenfaded)
    {
        ThreeDRefresh();
        VL_FadeIn(0, 255, gamepal, 30);
    }

    gamestate.weapon = -1;  // no weapon drawn while dying
    SD_PlaySound(PLAYERDEATHSND);

    int target;
    if (killerobj)
        target = AngleBetween(player->x, player->y, killerobj->x, killerobj->y);
    else
    {
        // Without a killer the target lies directly behind: 270 + 180 = 450, which wraps to 90.
        target = player->angle + 180;
        if (target > 359)
            target -= 360;
    }
    // GUARD: the player's angle may come from a damaged saved game; the turn needs both ends in
    // 0 … 359 to arrive.
    if (player->angle < 0 || player->angle > 359)
        player->angle = static_cast<int16_t>(((player->angle % 360) + 360) % 360);
    // The target may have been derived from the angle before it was corrected. An angle of 725
    // gives 905 - 360 = 545, brought to 185 here, still a half turn from the corrected 5.
    if (target < 0 || target > 359)
        target = ((target % 360) + 360) % 360;
    TurnToKiller(target);

    FinishPaletteShifts();
    if (usedoublebuffering)
        VH_UpdateScreen();

    VL_BarScaledCoord(static_cast<int>(viewscreenx), static_cast<int>(viewscreeny), viewwidth, viewheight,
                      DEATHFILLCOLOR);
    IN_ClearKeysDown();
    FizzleFade(screenBuffer, static_cast<int>(viewscreenx), static_cast<int>(viewscreeny),
               static_cast<unsigned>(viewwidth), static_cast<unsigned>(viewheight), DEATHFIZZLEFRAMES, false);
    IN_UserInput(DEATHWAITTICS);
    SD_WaitSoundDone();
    SD_StopDigitized();

    // The game ends below 0, not at 0, so the 3 lives set by NewGame allow four tries. The early
    // return skips the reset below.
    gamestate.lives--;
    if (gamestate.lives < 0)
        return;  // game over

    gamestate.health = 100;
    gamestate.weapon = gamestate.selweapon = gamestate.topweapon = 1;  // the pistol
    gamestate.ammo = 8;
    gamestate.keys = 0;
    // A push wall caught in motion must not carry on into the next try.
    pwallpos = 0;
    pwallstate = 0;
    gamestate.weaponpic = 0;
    gamestate.attacktics = 0;
    gamestate.attackstep = 0;

    // At the largest view size the status bar is not on screen, so its parts are not redrawn.
    if (viewsize != MAXVIEWSIZE)
    {
        DrawKeys();
        DrawWeapon();
        DrawAmmo();
        DrawHealth();
        DrawFace();
        DrawLives();
    }
}

void GameLoop()
{
    bool restart = true;
    while (restart)
    {
        restart = false;
        SD_StopDigitized();
        fontcolor = 0;
        backcolor = 15;
        FadeOutScreen();
        DrawPlayScreen();
        bool died = false;

        for (;;)
        {
            // Each try starts from startscore, so a death loses the points gained in the level. A
            // loaded game keeps its saved score on its first pass.
            if (!loadedgame)
                gamestate.score = gamestate.startscore;
            if (!died || viewsize != MAXVIEWSIZE)
                DrawScore();

            // Cleared before play, so that finding it set after PlayLoop means a new game was
            // started meanwhile.
            startgame = false;
            if (!loadedgame)
                SetupGameLevel();
            ingame = true;
            if (loadedgame)
            {
                // loadedgame is cleared only here, after the score, level set-up and music choices
                // above have used it.
                ContinueMusic(lastgamemusicoffset);
                loadedgame = false;
            }
            else
                StartMusic();

            // A retry fizzles in and skips the preloading; the flag is cleared so that the next
            // pass decides anew.
            if (died)
            {
                died = false;
                fizzlein = true;
            }
            else
                PreloadGraphics();

            DrawLevel();
            PlayLoop();
            StopMusic();
            ingame = false;

            // A warp leaves the recording open, so it runs on into the next pass.
            if (demorecord && playstate != ps_warped)
                FinishDemoRecord();

            // Tested before playstate, which belongs to the game that was just replaced.
            if (startgame || loadedgame)
            {
                restart = true;
                break;
            }

            if (playstate == ps_completed || playstate == ps_secretlevel)
            {
                if (viewsize == MAXVIEWSIZE)
                    DrawPlayScreen();
                gamestate.keys = 0;
                DrawKeys();
                FadeOutScreen();
                SD_StopDigitized();
                LevelCompleted();
                if (viewsize == MAXVIEWSIZE)
                    DrawPlayScreen();
                // Taken after LevelCompleted, so points added there survive a death in the next
                // level.
                gamestate.startscore = gamestate.score;
                // playstate is read again here, so LevelCompleted must leave it unchanged. The
                // level number moves on only now, so the intermission still finds the finished
                // level in gamestate.
                AdvanceLevel(playstate == ps_secretlevel);
                continue;
            }
            if (playstate == ps_died)
            {
                Died();
                died = true;
                if (gamestate.lives >= 0)
                    continue;  // the same level again
                FadeOutScreen();
                // A height such as 480 leaves 480 % 200 = 80 lines over and is cleared; 400
                // divides evenly and is not.
                if (screenHeight % 200 != 0)
                    VL_ClearScreen(0);
                SD_StopDigitized();
                // Levels count from 0 in gamestate but from 1 in the score table, so level 3 is
                // entered as 4.
                CheckHighScore(gamestate.score, static_cast<uint16_t>(gamestate.level + 1));
                RestoreScoresMenuItem();
                return;
            }
            if (playstate == ps_victorious)
            {
                if (viewsize == MAXVIEWSIZE)
                    DrawPlayScreen();
                FadeOutScreen();
                SD_StopDigitized();
                Victory();
                SD_StopDigitized();
                CheckHighScore(gamestate.score, static_cast<uint16_t>(gamestate.level + 1));
                RestoreScoresMenuItem();
                return;
            }
            // Warped or aborted: the level in the game state is set up afresh.
            if (viewsize == MAXVIEWSIZE)
                DrawPlayScreen();
            SD_StopDigitized();
        }
    }
}

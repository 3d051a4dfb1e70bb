// The game loop.
#include "game/game_loop.h"

#include "game/game_state.h"
#include "game/level_setup.h"
#include "game/play_loop.h"
#include "player/status_bar.h"
#include "sound/digitized_sound.h"
#include "video/display.h"
#include "video/fonts.h"
#include "video/text_windows.h"
#include "world/raycast.h"
#include "world/view_geometry.h"

const int32_t ElevatorBackTo[6] = {1, 1, 7, 3, 5, 3};

static const int SECRETLEVEL = 9;  // level 9 of every episode is reached by the secret elevator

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

void GameLoop()
{
    bool restart = true;
    while (restart)
    {
        restart = false;
        SD_StopDigitized();
        fontcolor = 0;
        backcolor = 15;
        VL_FadeOut(0, 255, 0, 0, 0, 30);
        DrawPlayScreen();
        bool died = false;

        for (;;)
        {
            if (!loadedgame)
                gamestate.score = gamestate.startscore;
            if (!died || viewsize != MAXVIEWSIZE)
                DrawScore();

            startgame = false;
            if (!loadedgame)
                SetupGameLevel();
            ingame = true;
            // A loaded game's music resumes from the menu's offset once the load screen exists; until then
            // every level starts its music from the beginning.
            loadedgame = false;
            StartMusic();
            if (died)
            {
                died = false;
                fizzlein = true;
            }

            DrawLevel();
            PlayLoop();
            StopMusic();
            ingame = false;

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
                VL_FadeOut(0, 255, 0, 0, 0, 30);
                SD_StopDigitized();
                if (viewsize == MAXVIEWSIZE)
                    DrawPlayScreen();
                gamestate.startscore = gamestate.score;
                AdvanceLevel(playstate == ps_secretlevel);
                continue;
            }
            if (playstate == ps_died || playstate == ps_victorious)
            {
                // The death sequence and the victory screen come with the enemies and the intermission;
                // until then the game ends here.
                SD_StopDigitized();
                return;
            }
            // Warped or aborted: the level in the game state is set up afresh.
            if (viewsize == MAXVIEWSIZE)
                DrawPlayScreen();
            SD_StopDigitized();
        }
    }
}

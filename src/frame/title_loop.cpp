// The title loop: the attract sequence and the menu, for ever.
#include "frame/title_loop.h"

#include "data/graphics_file.h"
#include "data/map_file.h"
#include "frame/builtin_art.h"
#include "frame/command_line.h"
#include "frame/quit.h"
#include "frame/startup.h"
#include "game/demos.h"
#include "game/game_loop.h"
#include "game/game_state.h"
#include "game/intermission.h"
#include "game/play_loop.h"
#include "input/input_manager.h"
#include "menu/main_menu.h"
#include "menu/menu_framework.h"
#include "video/display.h"
#include "video/drawing.h"

// The title music, started before the rating screen and again after each attract pass and game.
static const int titleMusic = 7;

// GUARD: a --tedlevel level must exist in the data set (episode within it, level 0 to 9, a map
// in the map file); otherwise the level set-up would read a map that is not there.
// The message names the highest level the set really holds, not the last of its episodes.
static void CheckTedLevel()
{
    const int episodes = 6 - numEpisodesMissing;
    const int levels = episodes * 10 < NUMMAPS ? episodes * 10 : NUMMAPS;
    if (param_tedlevel >= 0 && param_tedlevel < levels && mapheaderseg[param_tedlevel])
        return;
    int highest = 0;
    for (int level = 0; level < levels; level++)
        if (mapheaderseg[level])
            highest = level;
    Quit("The tedlevel option must name a level between 0 and %i of this data set!", highest);
}

// Shows a full-screen picture and fades it in.
static void ShowFullScreen(int chunk)
{
    CA_CacheScreen(chunk);
    VH_UpdateScreen();
    VL_FadeIn(0, 255, gamepal, 30);
}

// One pass of the attract sequence; true when a wait ended on a key or button (then the menu
// follows), false after a whole pass.
static bool AttractSequence()
{
    ShowFullScreen(TitleScreenChunk);
    if (IN_UserInput(1050))
        return true;

    VL_FadeOut(0, 255, 0, 0, 0, 30);
    ShowFullScreen(CreditsScreenChunk);
    if (IN_UserInput(700))
        return true;

    VL_FadeOut(0, 255, 0, 0, 0, 30);
    DrawHighScores();
    VH_UpdateScreen();
    VL_FadeIn(0, 255, gamepal, 30);
    if (IN_UserInput(700))
        return true;

    // The built-in demos in turn; a key during the demo leaves it for the menu.
    static int demosPlayed = 0;
    PlayDemo(demosPlayed++ % 4);
    if (playstate == ps_abort)
        return true;

    VL_FadeOut(0, 255, 0, 0, 0, 30);
    if (screenHeight % 200 != 0)
        VL_ClearScreen(0);
    StartCPMusic(titleMusic);
    return false;
}

void DemoLoop()
{
    if (param_tedlevel != -1)
    {
        CheckTedLevel();
        EnableEndGameMenuItem();
        NewGame(param_difficulty, 0);
        gamestate.episode = (int16_t)(param_tedlevel / 10);
        gamestate.level = (int16_t)(param_tedlevel % 10);
        GameLoop();
        Quit(nullptr);
    }

    if (!param_nowait)
    {
        StartCPMusic(titleMusic);
        PG13();
    }

    for (;;)
    {
        if (!param_nowait)
        {
            while (!AttractSequence())
            {
            }
        }

        // The menu; in debug mode, Tab held records a demo instead.
        VL_FadeOut(0, 255, 0, 0, 0, 30);
        if (Keyboard[SDLK_TAB] && param_debugmode)
            RecordDemo();
        else
            US_ControlPanel(0);

        if (startgame || loadedgame)
        {
            GameLoop();
            if (!param_nowait)
            {
                VL_FadeOut(0, 255, 0, 0, 0, 30);
                StartCPMusic(titleMusic);
            }
        }
    }
}

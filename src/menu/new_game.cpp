// The new-game screens: which episode, then how hard.
#include "menu/new_game.h"

#include "frame/startup.h"
#include "game/game_state.h"
#include "menu/main_menu.h"
#include "menu/menu_framework.h"
#include "player/status_bar.h"
#include "sound/sound_manager.h"
#include "video/display.h"
#include "video/fonts.h"
#include "video/pictures.h"
#include "video/text_windows.h"

// Graphics chunks: the first episode picture (episode e is 30 + e) and the first difficulty face
// (difficulty d is 19 + d).
static constexpr int C_EPISODE1PIC = 30;
static constexpr int C_BABYMODEPIC = 19;

static const char CURGAME[] = "Jelenleg jatekban vagy.\nHa folytatod, a jelenlegi\njatek torlodik. Ok?";

CP_iteminfo NewEmenu = {10, 23, NewEpisodeItems, 0, 88};
// Item 2e is episode e + 1; each label is two lines, so the odd items are disabled spacers. The
// episodes the data set holds are drawn in the normal colour, the others in the colour of an item
// that cannot be started.
CP_itemtype NewEitems[NewEpisodeItems] = {
    {1, "1.epizod \nSzokes Brackmoorbol", nullptr}, // episode 1
    {0, "", nullptr},
    {3, "2.epizod \nVasokol hadmuvelet", nullptr},  // episode 2
    {0, "", nullptr},
    {3, "3.epizod \nHalj meg, fuhrer!", nullptr},   // episode 3
    {0, "", nullptr},
    {3, "4.epizod \nEgy sotet titok", nullptr},     // episode 4
    {0, "", nullptr},
    {3, "5.epizod \nAz orult osvenye", nullptr},    // episode 5
    {0, "", nullptr},
    {3, "6.epizod \nSzembeszallas", nullptr},       // episode 6
};

CP_iteminfo NewMenu = {50, 100, NewGameItems, 2, 24};
CP_itemtype NewItems[NewGameItems] = {
    {1, "Jatszhatok, apa?", nullptr},   // difficulty 0
    {1, "Ne bants.", nullptr},          // difficulty 1
    {1, "Vagjunk bele!", nullptr},      // difficulty 2
    {1, "En vagyok a halal!", nullptr}, // difficulty 3
};

void DrawNewEpisode()
{
    // The data set found at start-up decides which episodes look selectable.
    for (int e = 1; e < 6; e++)
        NewEitems[2 * e].active = EpisodeSelect[e] ? 1 : 3;

    ClearMScreen();
    VWB_DrawPic(112, 184, C_MOUSELBACKPIC);
    DrawWindow(6, 19, 308, 162, BKGDCOLOR);

    fontcolor = READHCOLOR;
    backcolor = BKGDCOLOR;
    PrintY = 2;
    WindowX = 0;
    WindowW = 320;
    US_CPrint("Melyik epizod legyen?");

    fontcolor = TEXTCOLOR;
    backcolor = BKGDCOLOR;
    DrawMenu(&NewEmenu, NewEitems);

    for (int e = 0; e < 6; e++)
        VWB_DrawPic(NewEmenu.x + 32, NewEmenu.y + e * 26, C_EPISODE1PIC + e);

    VW_UpdateScreen();
    MenuFadeIn();
    WaitKeyUp();
}

void DrawNewGame()
{
    ClearMScreen();
    VWB_DrawPic(112, 184, C_MOUSELBACKPIC);

    fontcolor = READHCOLOR;
    backcolor = BKGDCOLOR;
    PrintX = uint16_t(NewMenu.x + 20);
    PrintY = uint16_t(NewMenu.y - 32);
    US_Print("Mennyire vagy kemeny?");

    DrawWindow(NewMenu.x - 5, NewMenu.y - 10, 225, 67, BKGDCOLOR);
    DrawMenu(&NewMenu, NewItems);
    DrawNewGameDiff(NewMenu.current);
    VW_UpdateScreen();
    MenuFadeIn();
    WaitKeyUp();
}

void DrawNewGameDiff(int w)
{
    VWB_DrawPic(NewMenu.x + 185, NewMenu.y + 7, C_BABYMODEPIC + w);
}

int CP_NewGame(int)
{
    for (;;)
    {
        DrawNewEpisode();
        int episode = -1;
        while (episode < 0)
        {
            const int which = HandleMenu(&NewEmenu, NewEitems, nullptr);
            if (which < 0)
            {
                MenuFadeOut();
                return 0;
            }
            if (EpisodeSelect[which / 2])
                episode = which / 2;
            else
                SD_PlaySound(NOWAYSND); // the data set lacks that episode: stay on the list
        }

        ShootSnd();
        if (ingame && !Confirm(CURGAME))
        {
            MenuFadeOut();
            return 0;
        }

        MenuFadeOut();
        DrawNewGame();
        const int difficulty = HandleMenu(&NewMenu, NewItems, DrawNewGameDiff);
        if (difficulty < 0)
        {
            MenuFadeOut();
            continue; // back to the episodes
        }

        ShootSnd();
        NewGame(difficulty, episode);
        StartGame = true;
        MenuFadeOut();
        MainItems[mi_readthis].active = 1;
        pickquick = false;
        return 0;
    }
}

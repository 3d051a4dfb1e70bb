// The control panel's entry, the main menu, the quick keys of play, ending a game and quitting.
#include "menu/main_menu.h"

#include <SDL/SDL.h>
#include <cstring>

#include "data/graphics_file.h"
#include "frame/quit.h"
#include "game.h"
#include "game/game_state.h"
#include "game/intermission.h"
#include "game/play_loop.h"
#include "input/input_manager.h"
#include "menu/control_settings.h"
#include "menu/load_save.h"
#include "menu/menu_framework.h"
#include "menu/new_game.h"
#include "menu/options.h"
#include "player/status_bar.h"
#include "sound/adlib_music.h"
#include "sound/sound_manager.h"
#include "text/text_pages.h"
#include "video/display.h"
#include "video/drawing.h"
#include "video/fonts.h"
#include "video/pictures.h"
#include "video/random_table.h"
#include "video/text_windows.h"

// Music numbers of the control panel.
static constexpr int MENUSONG = 14;   // the menus
static constexpr int INTROSONG = 7;   // the title loop
static constexpr int ROSTERSONG = 23; // the high-score screen
static constexpr int HELPSONG = 0;    // the help pages

// Graphics chunk of the main menu's title picture.
static constexpr int C_OPTIONSPIC = 10;

static const char ENDGAMESTR[] = "Biztos, hogy el akarod\nvetni a jelenlegi\njatekot? (Y vagy N):";

CP_iteminfo MainMenu = {76, 55, MainMenuItems, mi_readthis, 24};
// Loading, saving and the control settings open screens of their own (load_save.h,
// control_settings.h); saving is only offered while a game is in progress.
CP_itemtype MainItems[MainMenuItems] = {
    {1, "Uj jatek", CP_NewGame},          // mi_newgame
    {1, "Hang", CP_Sound},                // mi_soundmenu
    {1, "Iranyitas", CP_Control},         // mi_control
    {1, "Betoltes", CP_LoadGame},         // mi_loadgame
    {0, "Elmentes", CP_SaveGame},         // mi_savegame: only during a game
    {1, "Nezet", CP_ChangeView},          // mi_changeview
    {2, "Olvasd el!", CP_ReadThis},       // mi_readthis: highlighted until the first new game
    {1, "Pontszamok", CP_ViewScores},     // mi_viewscores, or "Elvetes" with no action in a game
    {1, "Vissza a demoba", nullptr},      // mi_backtodemo: the label's end is rewritten each draw
    {1, "Kilepes", nullptr},              // mi_quit
};

const char *const endStrings[NumEndStrings] = {
    "Biztosan ki\nakarsz lepni\nigy?",
    "Meghatralas...\nmaris?",
    "Nyomj 'N'-t tobb akicoert.\nNyomj 'Y'-t, ha megse kell.",
    "Azt hiszed, ilyen\nkonnyen lelephetsz?",
    "Ments meg a vilagot!\nVagy hagyd cserben amikor\nszuksege van rad.",
    "Mutasd meg, hogy bator vagy!\nVagy bujj a szegyen leple ala!",
    "A hosok 'Y'-t nyomnak.\nNyulak pedig 'N'-t.",
    "Egy valasztas elott\nallsz: ki lepsz?\n",
    "Fegyverekert 'N'-t.\nAggodalmakert 'Y'-t.",
};

bool StartGame = false;
bool pickquick = false;
int lastgamemusicoffset = 0;

int QuitQuestionIndex(int r1, int r2)
{
    // An odd second byte leaves only bit 3 of the first: question 0 or 8.
    return r1 & (7 + (r2 & 1));
}

// A quit question picked by two random bytes, the first drawn first.
static const char *QuitQuestion()
{
    const int r1 = US_RndT();
    const int r2 = US_RndT();
    return endStrings[QuitQuestionIndex(r1, r2)];
}

// The end of every "yes" to a quit question: sound and music stop, the menu colour, a normal exit.
[[noreturn]] static void QuitFromMenu()
{
    VW_UpdateScreen();
    SD_MusicOff();
    SD_StopSound();
    MenuFadeOut();
    Quit(nullptr);
}

void DrawMainMenu()
{
    ClearMScreen();
    VWB_DrawPic(112, 184, C_MOUSELBACKPIC);
    DrawStripes(10);
    VWB_DrawPic(84, 0, C_OPTIONSPIC);
    DrawWindow(68, 52, 178, 136, BKGDCOLOR);

    // Only the text after "Vissza a" changes.
    char *tail = MainItems[mi_backtodemo].label + 8;
    if (ingame)
    {
        strcpy(tail, " jatekba");
        MainItems[mi_backtodemo].active = 2;
    }
    else
    {
        strcpy(tail, " demoba");
        MainItems[mi_backtodemo].active = 1;
    }
    DrawMenu(&MainMenu, MainItems);
    VW_UpdateScreen();
}

void EnableEndGameMenuItem()
{
    MainItems[mi_viewscores].action = nullptr;
    strcpy(MainItems[mi_viewscores].label, "Elvetes");
}

int CP_ViewScores(int)
{
    fontnumber = 0;
    StartCPMusic(ROSTERSONG);
    DrawHighScores();
    VW_UpdateScreen();
    MenuFadeIn();
    fontnumber = 1;
    IN_Ack();
    StartCPMusic(MENUSONG);
    MenuFadeOut();
    return 0;
}

int CP_ReadThis(int)
{
    StartCPMusic(HELPSONG);
    HelpScreens();
    StartCPMusic(MENUSONG);
    return 1;
}

// What ending the game does to the game state and the menu.
static void EndTheGame()
{
    gamestate.lives = 0;
    pickquick = false;
    playstate = ps_died;
    killerobj = nullptr;
}

int CP_EndGame(int)
{
    const int answer = Confirm(ENDGAMESTR);
    DrawMainMenu();
    if (!answer)
        return 0;
    EndTheGame();
    MainItems[mi_savegame].active = 0;
    MainItems[mi_viewscores].action = CP_ViewScores;
    strcpy(MainItems[mi_viewscores].label, "Pontszamok");
    return 1;
}

int CP_Quit(int)
{
    if (Confirm(QuitQuestion()))
        QuitFromMenu();
    DrawMainMenu();
    return 0;
}

int CP_CheckQuick(int scancode)
{
    switch (scancode)
    {
    case SDLK_F7: // end the game
        CA_CacheGrChunk(STARTFONT + 1);
        WindowH = 160;
        if (Confirm(ENDGAMESTR))
            EndTheGame();
        WindowH = 200;
        fontnumber = 0;
        MainItems[mi_savegame].active = 0;
        return 1;

    case SDLK_F8: // quick save
        QuickSaveKey();
        return 1;
    case SDLK_F9: // quick load
        QuickLoadKey();
        return 1;

    case SDLK_F10: // quit
        CA_CacheGrChunk(STARTFONT + 1);
        WindowX = WindowY = 0;
        WindowW = 320;
        WindowH = 160;
        if (Confirm(QuitQuestion()))
            QuitFromMenu();
        DrawPlayBorder();
        WindowH = 200;
        fontnumber = 0;
        return 1;

    default:
        return 0;
    }
}

void US_ControlPanel(int scancode)
{
    if (ingame)
    {
        if (CP_CheckQuick(scancode))
            return;
        lastgamemusicoffset = StartCPMusic(MENUSONG);
    }
    else
        StartCPMusic(MENUSONG);

    SetupControlPanel();

    // The function keys of play open one screen and leave again.
    switch (scancode)
    {
    case SDLK_F1:
        HelpScreens();
        CleanupControlPanel();
        return;
    case SDLK_F2:
        CP_SaveGame(0);
        CleanupControlPanel();
        return;
    case SDLK_F3:
        CP_LoadGame(0);
        CleanupControlPanel();
        return;
    case SDLK_F6:
        CP_Control(0);
        CleanupControlPanel();
        return;
    case SDLK_F4:
        CP_Sound(0);
        CleanupControlPanel();
        return;
    case SDLK_F5:
        CP_ChangeView(0);
        CleanupControlPanel();
        return;
    default:
        break;
    }

    DrawMainMenu();
    MenuFadeIn();
    StartGame = false;

    do
    {
        const int which = HandleMenu(&MainMenu, MainItems, nullptr);
        switch (which)
        {
        case mi_viewscores:
            if (MainItems[mi_viewscores].action)
            {
                // The high scores ran inside HandleMenu.
                DrawMainMenu();
                MenuFadeIn();
            }
            else if (CP_EndGame(0))
                StartGame = true;
            break;
        case mi_backtodemo:
            StartGame = true;
            if (!ingame)
                StartCPMusic(INTROSONG);
            VL_FadeOut(0, 255, 0, 0, 0, 10);
            break;
        case -1:
        case mi_quit:
            CP_Quit(0);
            break;
        default:
            if (!StartGame)
            {
                DrawMainMenu();
                MenuFadeIn();
            }
            break;
        }
    } while (!StartGame);

    CleanupControlPanel();
    if (startgame || loadedgame)
        EnableEndGameMenuItem();
}

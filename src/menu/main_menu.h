// The control panel's entry and its main menu: the quick keys of play, ending a game, the high
// scores, the help pages and quitting with its questions.
#ifndef TARNVALE_MENU_MAIN_MENU_H
#define TARNVALE_MENU_MAIN_MENU_H

#include "menu.h"

// The main menu's items, in table order.
enum MainMenuItem
{
    mi_newgame = 0,
    mi_soundmenu = 1,
    mi_control = 2,
    mi_loadgame = 3,
    mi_savegame = 4,
    mi_changeview = 5,
    mi_readthis = 6,
    mi_viewscores = 7, // "Pontszamok", or "Elvetes" (end the game) while a game runs
    mi_backtodemo = 8, // "Vissza a demoba" / "Vissza a jatekba"
    mi_quit = 9,
    MainMenuItems = 10
};

// Number of quit questions.
constexpr int NumEndStrings = 9;

// The main menu and its items.
extern CP_iteminfo MainMenu;
extern CP_itemtype MainItems[MainMenuItems];
// The quit questions, one picked at random for each question.
extern const char *const endStrings[NumEndStrings];
// Set by a menu choice that leaves the control panel (a new or loaded game, or back to play).
extern bool StartGame;
// The quick-save slot may be used without showing the save screen.
extern bool pickquick;
// Position of the game music when the control panel was opened during play, to resume it.
extern int lastgamemusicoffset;

// The control panel for a key: 0 or Escape (27) the main menu, F1 ... F6 one screen, F7 ... F10
// the quick keys of play.
void US_ControlPanel(int scancode);
// The quick keys F7 ... F10 during a game; 1 when the key was handled.
int CP_CheckQuick(int scancode);
// Draws the main menu screen.
void DrawMainMenu();
// Turns the high-score item into the end-game item "Elvetes" (no action).
void EnableEndGameMenuItem();
// The high-score screen; the argument is ignored.
int CP_ViewScores(int);
// The help pages; returns 1.
int CP_ReadThis(int);
// Asks whether to end the game; 1 when it was ended (the player dies with no lives left).
int CP_EndGame(int);
// Asks a random quit question; on yes ends the program normally, otherwise redraws and returns 0.
int CP_Quit(int);
// The index of a quit question from two random bytes (0 ... 8).
int QuitQuestionIndex(int r1, int r2);

#endif

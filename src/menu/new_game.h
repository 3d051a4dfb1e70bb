// The new-game screens: the episode list and the difficulty choice, ending in NewGame.
#ifndef TARNVALE_MENU_NEW_GAME_H
#define TARNVALE_MENU_NEW_GAME_H

#include "menu.h"

// Items of the episode menu: episode e (0 ... 5) is item 2e; the odd items are spacers.
constexpr int NewEpisodeItems = 11;
// Items of the difficulty menu (difficulty 0 ... 3).
constexpr int NewGameItems = 4;

// The episode menu and its items.
extern CP_iteminfo NewEmenu;
extern CP_itemtype NewEitems[NewEpisodeItems];
// The difficulty menu and its items.
extern CP_iteminfo NewMenu;
extern CP_itemtype NewItems[NewGameItems];

// The new-game screens: episode, then difficulty; a completed choice calls NewGame and sets
// StartGame. The argument is ignored.
int CP_NewGame(int);
// Draws the episode screen and fades it in.
void DrawNewEpisode();
// Draws the difficulty screen and fades it in.
void DrawNewGame();
// The difficulty menu's hook: the face for difficulty w.
void DrawNewGameDiff(int w);

#endif

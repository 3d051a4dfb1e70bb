// The ten saved-game slots: their names found at start-up, the load and save screens of the control
// panel, and their quick forms used by the quick keys of play.
#ifndef TARNVALE_MENU_LOAD_SAVE_H
#define TARNVALE_MENU_LOAD_SAVE_H

#include <cstddef>

#include "menu.h"

// Number of saved-game slots (slot digits 0 ... 9).
constexpr int NUMSAVEGAMES = 10;
// Bytes of a slot name, terminator included (at most 31 characters).
constexpr int SAVENAMELEN = 32;

// 1 where the slot's file existed at start-up or has been saved since.
extern int SaveGamesAvail[NUMSAVEGAMES];
// The slot names (zero-terminated).
extern char SaveGameNames[NUMSAVEGAMES][SAVENAMELEN];
// The slot last highlighted on the load or save screen.
extern int lastgameon;
// The load/save menu: ten slots; its current item is also the quick keys' slot.
extern CP_iteminfo LSMenu;
extern CP_itemtype LSItems[NUMSAVEGAMES];

// The path of slot `slot`'s file into `path` (at most `size` bytes): configdir + "/" + the name when
// a configuration directory is set, else the name alone (e.g. "savegam3.bk6").
void SaveGamePath(int slot, char *path, size_t size);

// Finds which slot files exist and reads their names (start-up).
void SetupSaveGames();
// The load screen, or with `quick` the quick load of the current slot; 1 when a game was loaded.
int CP_LoadGame(int quick);
// The save screen, or with `quick` the quick save into the current slot; 1 when a game was saved.
int CP_SaveGame(int quick);
// The quick-save key of play: saves at once into the quick slot once one has been chosen (pickquick),
// otherwise shows the save screen over the game and makes the slot chosen there the quick slot.
void QuickSaveKey();
// The quick-load key of play: asks, then loads the quick slot once one has been chosen, otherwise
// shows the load screen over the game.
void QuickLoadKey();
// Draws the load (0) or save (1) screen.
void DrawLoadSaveScreen(int loadsave);
// Draws slot w's box and name (or "      - ures -") in colour `color`.
void PrintLSEntry(int w, int color);
// HandleMenu hook: slot lastgameon back to normal, slot w highlighted.
void TrackWhichGame(int w);
// The progress box: "Betoltes..." (0) or "Mentes..." (1).
void DrawLSAction(int which);

#endif

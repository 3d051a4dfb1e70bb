// The control panel's machinery shared by every menu screen: drawing a menu, the gun cursor and its
// selection loop, yes/no questions and message boxes, windows and stripes, the panel's set-up and
// clean-up, and its music. Coordinates are 320 x 200 layout pixels; colours are palette indices.
#ifndef TARNVALE_MENU_MENU_FRAMEWORK_H
#define TARNVALE_MENU_MENU_FRAMEWORK_H

#include "input.h"
#include "menu.h"
#include "menu/control_reading.h"

// ---- Fixed colours ----
constexpr int BKGDCOLOR = 45;   // text background and window fill
constexpr int TEXTCOLOR = 23;   // normal text
constexpr int HIGHLIGHT = 19;   // text of the current item
constexpr int DEACTIVE = 43;    // disabled items
constexpr int BORD2COLOR = 35;  // window outline, bottom and right
constexpr int BORDCOLOR = 41;   // the menu screen around the windows
constexpr int STRIPE = 44;      // the line under the title stripe
constexpr int READHCOLOR = 71;  // titles of the menu screens; the current item of active state 2
constexpr int READCOLOR = 74;   // the other items of active state 2
// The colour the control panel fades to between screens, in 6-bit units.
constexpr int MenuFadeRed = 43;

// ---- Graphics chunks ----
constexpr int C_CURSOR1PIC = 11;   // gun, resting frame
constexpr int C_CURSOR2PIC = 12;   // gun, flash frame
constexpr int C_MOUSELBACKPIC = 18; // the navigation hint at the bottom of the screens

// ---- Sounds ----
constexpr int MOVEGUN2SND = 4;  // gun moved to an item
constexpr int MOVEGUN1SND = 5;  // gun half-step between items
constexpr int NOWAYSND = 6;     // a choice that cannot be made
constexpr int SHOOTSND = 32;    // item chosen
constexpr int ESCPRESSEDSND = 39; // escape / cancel

// Text colour of the current item, by active state.
extern const uint8_t color_hlite[4];
// Text colour of the other items, by active state.
extern const uint8_t color_norml[4];

// HandleMenu's memory between calls, shared by all menus: the item last returned (-1 at start) and
// whether the label under the gun is to be printed again when the gun is first drawn (1 at start).
extern int lastitem;
extern int redrawitem;

// Music number last started by StartCPMusic.
extern int lastmusic;
// 1 while the control panel's music sounds; flips at each pause inside the menus.
extern int SoundStatus;

// Runs the selection loop over the menu; returns the chosen item, -1 on cancel. `routine` (may be
// null) is called with the current item whenever the gun is drawn. A chosen item with an action is
// shot, the screen fades to the menu colour and the action runs before the index is returned.
int HandleMenu(CP_iteminfo *item_i, CP_itemtype *items, void (*routine)(int w));
// Draws every item of the menu (the current one highlighted).
void DrawMenu(CP_iteminfo *item_i, CP_itemtype *items);
// fontcolor from color_hlite (hlight non-zero) or color_norml by the item's active state;
// backcolor 45.
void SetTextColor(CP_itemtype *items, int hlight);
// Moves the gun from *y to item `which`: clears the old place, draws the gun, highlights the label,
// calls `routine`, updates the screen and plays the move sound.
void DrawGun(CP_iteminfo *item_i, CP_itemtype *items, int x, int *y, int which, int basey,
             void (*routine)(int w));
// Removes the gun at (x, y) and prints item `which` unhighlighted.
void EraseGun(CP_iteminfo *item_i, CP_itemtype *items, int x, int y, int which);
// Draws the gun between two items (x, y), plays the half-step sound and waits 114 ms.
void DrawHalfStep(int x, int y);
// Draws the resting gun beside the menu's current item.
void DrawMenuGun(CP_iteminfo *iteminfo);
// Asks a yes/no question in a message box; 1 for yes (Y key or button 0), 0 for no (N, Escape or
// button 1).
int Confirm(const char *string);
// Shows `string` centred in a box in font 1 (lines separated by "\n").
void Message(const char *string);
// Waits up to `count` tics while a direction is held (returns at once when none is).
void TicDelay(int count);
// Waits until no button and neither Space, Enter nor Escape is held.
void WaitKeyUp();
// Enters the control panel: its fonts, pictures and colours.
void SetupControlPanel();
// Leaves the control panel: frees its pictures, back to font 0.
void CleanupControlPanel();
// Loads graphics chunks `lumpstart` ... `lumpend` (inclusive).
void CacheLump(int lumpstart, int lumpend);
// Frees graphics chunks `lumpstart` ... `lumpend` (inclusive).
void UnCacheLump(int lumpstart, int lumpend);
// A box (x, y, w, h) filled with `wcolor` and outlined in 43 (top, left) and 35 (bottom, right).
void DrawWindow(int x, int y, int w, int h, int wcolor);
// A rectangle outline: top and left in color2, bottom and right in color1.
void DrawOutline(int x, int y, int w, int h, int color1, int color2);
// Fills the whole layout screen with the border colour 41.
void ClearMScreen();
// The title stripe: a black bar 320 x 24 at y and a line at y + 22 in colour 44.
void DrawStripes(int y);
// Starts music number `song` (as lastmusic) and returns the position of the music that was playing.
int StartCPMusic(int song);
// Frees the chunk of lastmusic.
void FreeMusic();
// Handles the pause key inside the menus: pauses or resumes the menu music.
void CheckPause();
// Plays the "shoot" sound of a chosen item.
void ShootSnd();
// The fade of the control panel between screens: to the menu colour (red 43) in 10 steps.
void MenuFadeOut();
// The control panel's fade in to the game palette, 10 steps.
void MenuFadeIn();

#endif

// The sound settings screen and the view-size screen of the control panel.
#ifndef TARNVALE_MENU_OPTIONS_H
#define TARNVALE_MENU_OPTIONS_H

#include "menu.h"

// Items of the sound menu (effects 0 ... 2, digitized 5 ... 7, music 10 ... 11; the rest spacers).
constexpr int SoundMenuItems = 12;

// The sound menu and its items.
extern CP_iteminfo SndMenu;
extern CP_itemtype SndItems[SoundMenuItems];

// The sound settings screen; the argument is ignored.
int CP_Sound(int);
// Draws the sound settings screen with a mark beside every current setting.
void DrawSoundMenu();
// The view-size screen: the cursor keys grow and shrink the view, Enter keeps the new size,
// Escape the old one. The argument is ignored.
int CP_ChangeView(int);
// Draws the view border for size `view` and the hint lines under it.
void DrawChangeView(int view);

#endif

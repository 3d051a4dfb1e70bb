// The music player reached from start-up: three pages of six titles, one page picked by the time.
#ifndef TARNVALE_MENU_JUKEBOX_H
#define TARNVALE_MENU_JUKEBOX_H

#include "menu.h"

// Titles of the music player.
constexpr int JukeboxTitles = 18;
// Titles shown at once.
constexpr int JukeboxPageTitles = 6;

// The player's menu (one page at a time) and its 18 titles.
extern CP_iteminfo MusicMenu;
extern CP_itemtype MusicItems[JukeboxTitles];
// Music number of each title.
extern const int JukeboxSongs[JukeboxTitles];

// The music player; returns when it is left with Escape (at once without sound hardware).
void DoJukebox();

#endif

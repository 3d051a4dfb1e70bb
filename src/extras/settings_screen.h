// The settings screen ("Beallitasok"): every setting of tarnvale.ini and its value, in the control
// panel's look (its font, colours, gun cursor and sounds), opened by F11 from play and from the menus.
//
// The arrows, the mouse, the game's joystick and the pad move the gun; Left and Right (or Enter) change
// the value under it; the last row ("Alapertekek") puts every value back to its default; Escape (or the
// second button) leaves. Changes take effect as the screen is left, and only the settings whose value
// differs are changed, so a visit that changes nothing changes nothing: no setting is marked for
// writing, and the game, its configuration file, demos and saved games never see the screen. Rows
// marked "*" decide the display (vsync, fullscreen, desktop_scale, aspect, widescreen): leaving the
// screen with one changed sets the display again at once and asks for 10 s whether to keep it (see
// display_live.h).
// A new key layout is put into the bindings at once.
//
// The screen keeps what was under it: the screen buffer, the palette, the font and the window are
// put back as it closes, and the play clock is resynced (lasttimecount), so play goes on where it was
// paused and counts no tics for the visit.
#ifndef TARNVALE_EXTRAS_SETTINGS_SCREEN_H
#define TARNVALE_EXTRAS_SETTINGS_SCREEN_H

#include <SDL/SDL.h>

#include <string>

#include "extras/input_filter.h"
#include "extras/settings.h"

// The key that asks for the screen (the game reads it nowhere).
constexpr SDLKey SettingsScreenKey = SDLK_F11;

// The rows: one a setting, in settinginfo's order, then the defaults row.
constexpr int SettingsScreenRows = NUMSETTINGS + 1;

// Input filter stage: an F11 press asks for the screen, unless a demo plays back; the event always
// goes on to the game (which reads F11 nowhere), so a demo that plays ends as at any key.
inputverdict_t SettingsScreenFilter(SDL_Event *event, const inputfiltercontext_t &context);

// The input filter at the end of poll `poll`, with nothing held and nothing left to hand on: opens a
// screen asked for before this poll. In play the controls hook opens it in the same tic as the key
// (SettingsScreenOpenIfAsked), so a request still there a whole poll later was made outside play: in a
// menu's selection loop, a text page or any other wait for a key, whose next look at the controls is
// this poll's end. That way no call is added to the menus; the screen opens between two looks at the
// controls, never inside the handling of an event.
void SettingsScreenPollEnd(uint32_t poll);

// Whether the screen was asked for and not yet opened.
bool SettingsScreenAsked();

// Opens the screen when it was asked for; true when it was shown. Never while a demo plays back (the
// request is then dropped: the key ends the demo) nor while the screen is already open.
bool SettingsScreenOpenIfAsked();

// The additions' start (true) and end (false): the screen opens only in between, with the managers
// and the graphics up.
void SettingsScreenStarted(bool up);

// The screen itself: runs until it is left; returns whether a setting was changed (and, for a display
// row, kept). `inplay`: opened over the play screen (its status bar is redrawn when the game's size
// changes), else over a menu or a text page.
bool SettingsScreen(bool inplay = false);

// The text a row shows as its value ("be", "ki", a number, a choice's Hungarian word; the pad's name
// on no row). For tests.
std::string SettingsScreenValueText(int row, int value);

// The label of a row (for tests).
const char *SettingsScreenLabel(int row);

// Whether the screen is showing now (tests look from the clock's sleep hook).
bool SettingsScreenIsOpen();

// Forgets a request (tests).
void SettingsScreenReset();

#endif

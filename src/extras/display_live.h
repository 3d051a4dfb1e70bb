// The display settings in force at once: leaving the settings screen with vsync, fullscreen,
// desktop_scale, aspect or widescreen changed sets the display again at once (the video mode through
// the video set-up and its one call into the additions, and with it the game's size: the screen
// buffer, the renderer's per-column tables, the scale and the view's size), redraws the picture at
// the new size, and asks "Megtartod az uj kepet? (I/N)" for 10 s (a vsync change alone is not asked
// about): I or Enter keeps it; N, Escape or the time running out puts the old values and the old
// display back. A visit that changes none of these rows touches nothing.
#ifndef TARNVALE_EXTRAS_DISPLAY_LIVE_H
#define TARNVALE_EXTRAS_DISPLAY_LIVE_H

#include <SDL/SDL.h>

#include <cstdint>

#include "extras/settings.h"

// Seconds the question waits before it puts the old display back.
constexpr uint32_t DisplayLiveSeconds = 10;

// Whether a setting decides the display (its change sets the display again: vsync, fullscreen,
// desktop_scale, aspect, widescreen), and whether its change is asked about (all but vsync, which
// changes no picture).
bool DisplayLiveSetting(setting_t setting);
bool DisplayLiveAsked(setting_t setting);

// The video set-up (ExtrasChooseVideoMode), before the settings change anything: notes the game size
// and the double buffer the program asked for, which a later set-up starts from again.
void DisplayLiveNoteAsked(Uint32 flags);

// Sets the display again for the settings in force, keeping the window or full screen it shows now;
// the picture in the screen buffer is carried to the new size (`inplay`: the play screen and status
// bar redrawn, the view stretched into the new view; otherwise the menus' layout scaled). False when
// the display refuses the new mode: the old one is kept.
bool DisplayLiveApply(bool inplay);

// After the settings screen put its values in force and its picture back: with a display row changed
// from `before` (the values as the screen opened), sets the display again and asks whether to keep
// it (vsync alone is not asked about); refused or timed out, the asked rows' old values go back and
// the old display and picture with them. Returns whether a display row stayed changed.
bool DisplayLiveAfterChange(const int before[NUMSETTINGS], bool inplay);

// Whether the question is showing (tests look from the clock's sleep hook).
bool DisplayLiveAsking();

// How many times the display was set again this run (tests).
unsigned DisplayLiveSets();

#endif

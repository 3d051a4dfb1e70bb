// The additions' start, end and display size: the three calls the program's own start-up, exit and
// video set-up make into src/extras. Each does nothing the game would notice while every setting is
// at its default.
//
// The settings file is read once a run, by whichever of ExtrasChooseVideoMode and ExtrasStartup runs
// first. In the program that is the video set-up of the sign-on, which opens the display before the
// managers start and whose size the settings decide (desktop full screen, vsync); ExtrasStartup then
// finds them read. A start that opens no display (tests of the managers) has them read there.
#ifndef TARNVALE_EXTRAS_LIFECYCLE_H
#define TARNVALE_EXTRAS_LIFECYCLE_H

#include <SDL/SDL.h>

// Start-up, after the configuration file is read and the sound manager started: reads the settings
// (unless the video set-up did), puts the key layout into the bindings and the volumes in force, and
// lets the settings screen open from now on.
void ExtrasStartup();

// Normal exit, before the configuration file is written: gives the bindings the layout replaced back
// to the file, and writes the settings file (when changed or missing). The next start reads again.
void ExtrasShutdown();

// The video set-up, before the mode is set: may change the flags and the mode's size asked for, and
// the game's size (screenWidth × screenHeight), as the display settings want (see desktop_display.h).
void ExtrasChooseVideoMode(Uint32 *flags, int *modewidth, int *modeheight);

// Tests that choose their settings themselves before the first video set-up: the settings count as
// read for this run, so the video set-up does not read the file over them.
void ExtrasSettingsChosen();

#endif

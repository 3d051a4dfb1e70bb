// Program start-up and shut-down: the entry, data-set detection, the managers' start in order, the
// sign-on screen, and the file names that depend on the data set.
#ifndef TARNVALE_FRAME_STARTUP_H
#define TARNVALE_FRAME_STARTUP_H

#include "frame/builtin_art.h"

// Data-file extension of the data set found ("bk6", "bk3" or "bk1"), and its copies for the graphics
// and audio files (always equal).
extern char extension[5];
extern char graphext[5];
extern char audioext[5];
// How many of the six episodes the data set lacks: 0, 3 or 5.
extern int numEpisodesMissing;
// 1 where an episode may be chosen in the new-game menu; only entry 0 at load.
extern int EpisodeSelect[6];

// File names completed with the extension by CheckForEpisodes.
extern char configname[16];   // "config." + extension
extern char SaveName[13];     // "savegam?." + extension; '?' is the slot digit
extern char demoname[13];     // "DEMO?." + extension
extern char helpfilename[13]; // "HELPART." + extension
extern char endfilename[13];  // "ENDART1." + extension

// Whether the jukebox ran at start-up (then FinishSignon was skipped).
extern bool jukeboxran;

// The program: command line, data set, start-up, title loop. Does not return normally.
int SDL_main(int argc, char **argv);

// Creates the configuration directory if needed and detects the data set in the current directory;
// Quit when none is found.
void CheckForEpisodes();

// Starts SDL and every manager in order and shows the sign-on screen.
void InitGame();

// Opens the video mode and draws the sign-on picture.
void SignonScreen();

// Prints the "press a key" line on the sign-on screen, waits (unless --nowait), then "loading".
void FinishSignon();

// Shuts all managers down, in the fixed order.
void ShutdownId();

// For tests: puts the data-set globals and file names back to their values at load.
void ResetEpisodes();

#endif

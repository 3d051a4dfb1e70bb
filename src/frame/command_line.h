// Start-up parameters: the globals set from the command line before anything else runs, and the parser.
#ifndef TARNVALE_FRAME_COMMAND_LINE_H
#define TARNVALE_FRAME_COMMAND_LINE_H

// Debug mode: debug keys and demo recording from the title loop (--quimpet).
extern bool param_debugmode;
// Difficulty of a --tedlevel start: 0 baby, 1 easy, 2 normal, 3 hard.
extern int param_difficulty;
// Skip the intro pictures and the sign-on key wait.
extern bool param_nowait;
// Level to start directly, episode * 10 + level index; -1 means none.
extern int param_tedlevel;
// Full screen instead of a window.
extern bool fullscreen;
// Grab the mouse even in a window.
extern bool forcegrabmouse;
// Screen mode size in pixels (default 640 x 400).
extern unsigned screenWidth, screenHeight;
// Colour depth: 8, 16, 24 or 32; 0 keeps the display's depth.
extern unsigned screenBits;
// Ask SDL for a double-buffered hardware surface; cleared when SDL refuses one.
extern bool usedoublebuffering;
// Extra delay after each frame, in units of 8 ms.
extern int extravbls;
// Joystick to open; negative disables the joystick.
extern int param_joystickindex;
// Joystick hat used for movement; -1 none.
extern int param_joystickhat;
// Mixer sample rate in Hz.
extern int param_samplerate;
// Mixer buffer size in bytes.
extern int param_audiobuffer;
// Accepted and range-checked (0 to 3) only; nothing reads it.
extern int param_mission;
// Directory of the configuration file and saved games; empty, or ending in a path separator.
extern char configdir[256];
// Skip the graphics chunk-count check.
extern bool param_ignorenumchunks;

// Parses the options (argv[1] onwards). On an error or --help prints the help text and ends the
// process with exit code 1 (through EndProgram). Returns the last argument index.
int CheckParameters(int argc, char **argv);

// For tests: puts every parameter back to its value at program load.
void ResetParameters();

#endif

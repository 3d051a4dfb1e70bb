// The input manager: SDL's event queue turned into a polled key state, the mouse buttons and one
// joystick, and the waits for a key or button. Nothing else reads input devices.
#ifndef TARNVALE_INPUT_INPUT_MANAGER_H
#define TARNVALE_INPUT_INPUT_MANAGER_H

#include <SDL/SDL.h>
#include <cstdint>

#include "input.h"

// Down state (0 or 1) of every key symbol 0 to 322, after folding.
extern uint8_t Keyboard[NumCodes];
// Key symbol of the most recent key press after folding; 0 means none.
extern ScanCode LastScan;
// Character of the most recent key press that has one; 0 means none.
extern char LastASCII;
// Set when the Pause key is pressed; cleared by whoever handles the pause.
extern bool Paused;
// A mouse is always assumed once started.
extern bool MousePresent;
// Whether mouse and keyboard are grabbed by the window.
extern bool GrabInput;
// The opened joystick, or null.
extern SDL_Joystick *Joystick;
// Its button count (at most 32) and hat count.
extern int JoyNumButtons;
extern int JoyNumHats;
// Which of the 18 combined buttons were down when a confirmation wait began.
extern bool btnstate[18];
// Start-up done.
extern bool IN_Started;
// The keys IN_ReadControl reads.
extern KeyboardDef KbdDefs;
// ControlDir for (ymotion + 1) * 3 + (xmotion + 1).
extern const int DirTable[9];
// Character of a folded key symbol 0..127 without and with Shift or Caps Lock (0: none).
extern const char ASCIINames[128];
extern const char ShiftNames[128];
// Printable name of each key symbol 0 to 321.
extern const char *const ScanNames[322];

// Clears the key state; opens the joystick; turns mouse-motion events off; grabs input in full
// screen or with --windowed-mouse. Once only.
void IN_Startup();
// Closes the joystick.
void IN_Shutdown();
// LastScan, LastASCII and all of Keyboard to 0.
void IN_ClearKeysDown();
// Handles every pending SDL event; never blocks.
void IN_ProcessEvents();
// Waits until at least one event is pending, then handles it and every other pending one.
void IN_WaitAndProcessEvents();
// Mouse buttons: bit 0 left, bit 1 right, bit 2 middle; 0 without a mouse.
int IN_MouseButtons();
// Whether input is grabbed.
bool IN_IsInputGrabbed();
// Moves the pointer to the middle of the screen.
void IN_CenterMouse();
// Whether a joystick is open.
bool IN_JoyPresent();
// Joystick buttons, bit i for button i; 0 without a joystick.
int IN_JoyButtons();
// Joystick deflection (-128 to 127 each), with the movement hat added when one is chosen.
void IN_GetJoyDelta(int *dx, int *dy);
// Reads the KbdDefs keys into `info` (the player number is not used).
void IN_ReadControl(int player, CursorInfo *info);
// Begins a confirmation wait: clears the keys and remembers the combined buttons held now.
void IN_StartAck();
// True when a key was pressed, or a combined button not held at the start was pressed (then waits
// for its release).
bool IN_CheckAck();
// Waits for a key or button press; a key or button held at the start must be pressed again.
void IN_Ack();
// Waits up to `delay` tics for a key or button; true when one came.
bool IN_UserInput(unsigned delay);
// Waits for a key press; clears LastScan and returns it.
ScanCode IN_WaitForKey();
// Waits for a key press with a character; clears LastASCII and returns it.
char IN_WaitForASCII();
// Printable name of a key symbol ("?" outside the table).
const char *IN_GetScanName(ScanCode scan);

// Reads SDL's mouse button mask (SDL_GetMouseState); replaced in tests.
int INL_GetMouseButtons();
// For tests: replaces SDL's mouse button mask (as SDL_GetMouseState reports it) with `reader`'s
// result; null restores SDL. Synthetic button events do not change SDL's own mouse state.
void IN_SetMouseStateReader(uint8_t (*reader)());
// For tests: replaces the joystick's deflection and button bits (as IN_GetJoyDelta and
// IN_JoyButtons report them) with `reader`'s; null restores the device. No joystick need be open.
void IN_SetJoystickReader(void (*reader)(int *dx, int *dy, int *buttons));

#endif

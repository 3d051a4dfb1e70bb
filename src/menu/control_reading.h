// Reading every control device at once for menus and line input: keyboard, then mouse, then
// joystick, merged into one control record.
#ifndef TARNVALE_MENU_CONTROL_READING_H
#define TARNVALE_MENU_CONTROL_READING_H

#include "input.h"

// Reads the keyboard arrows and buttons (IN_ReadControl), then the mouse when it is enabled and
// input is grabbed (a pointer more than 60 pixels from the centre gives a direction and is
// re-centred), then the joystick when enabled and the mouse did nothing.
void ReadAnyControl(CursorInfo *ci);

#endif

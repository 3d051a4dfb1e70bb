// Shared records and enumerations of the input manager: key codes, the control record, directions.
#ifndef TARNVALE_INCLUDE_INPUT_H
#define TARNVALE_INCLUDE_INPUT_H

#include <cstdint>

// A key code: an SDL 1.2 key symbol (SDLKey value 0 to 322); 0 means none.
typedef int ScanCode;

// Number of entries of the key state (key symbols 0 to 322).
constexpr int NumCodes = 323;

// Directions of a control read, clockwise from north; ctl_none when there is no motion.
enum ControlDir
{
    ctl_north = 0,
    ctl_northeast = 1,
    ctl_east = 2,
    ctl_southeast = 3,
    ctl_south = 4,
    ctl_southwest = 5,
    ctl_west = 6,
    ctl_northwest = 7,
    ctl_none = 8
};

// The keys IN_ReadControl reads, as key symbols.
struct KeyboardDef
{
    ScanCode button0, button1, upleft, up, upright, left, right, downleft, down, downright;
};

// One control read.
struct CursorInfo
{
    bool button0, button1, button2, button3;
    int16_t dx, dy;       // -127, 0 or 127
    int xmotion, ymotion; // -1, 0 or 1
    int direction;        // a ControlDir value
};

#endif

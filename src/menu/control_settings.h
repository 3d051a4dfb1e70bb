// The control settings of the control panel: mouse and joystick switches, the mouse-sensitivity
// slider and the customisation screen on which the four main actions are bound to mouse buttons,
// joystick buttons and keys, and the four movement keys are chosen. The settings themselves are the
// play loop's binding tables (game/play_loop.h); the configuration file keeps them.
// Coordinates are 320 x 200 layout pixels; colours are palette indices.
#ifndef TARNVALE_MENU_CONTROL_SETTINGS_H
#define TARNVALE_MENU_CONTROL_SETTINGS_H

#include <cstdint>

#include "menu.h"

// Items of the controls menu.
enum ControlMenuItem
{
    cm_mouseenabled = 0,  // toggles the mouse
    cm_mousesens = 1,     // the sensitivity slider
    cm_joyenabled = 2,    // toggles the joystick
    cm_customize = 3,     // the customisation screen
    ControlMenuItems = 4
};

// Rows of the customisation menu; the rows between them are disabled spacers.
enum CustomMenuRow
{
    cus_mouse = 0,     // mouse buttons of the four actions
    cus_joystick = 3,  // joystick buttons of the four actions
    cus_keyboard = 6,  // keys of the four actions
    cus_movement = 8,  // the four movement keys
    CustomMenuItems = 9
};

// Edit types of EnterCtrlData.
enum ControlEditType
{
    edit_mouse = 0,
    edit_joystick = 1,
    edit_keyboard = 2,
    edit_movement = 3
};

// Which of the four columns of a customisation row may be edited (1) or not (0).
struct CustomCtrls
{
    int16_t allowed[4];
};

// The controls menu and its items.
extern CP_iteminfo CtlMenu;
extern CP_itemtype CtlItems[ControlMenuItems];
// The customisation menu and its (label-less) items.
extern CP_iteminfo CusMenu;
extern CP_itemtype CusItems[CustomMenuItems];

// The button (btn_*) shown in each column of the mouse, joystick and keyboard rows:
// running, use, fire, strafe.
extern const int8_t order[4];
// The dirscan entry shown in each column of the movement row: left, right, forward, backward.
extern const int moveorder[4];
// Names printed for mouse or joystick button 0 ... 3.
extern const char mbarray[4][3];

// The controls screen; the argument is ignored. Returns 0.
int CP_Control(int);
// Draws the controls screen with its check boxes; enables the items of the devices present.
void DrawCtlScreen();
// The mouse-sensitivity slider (mouseadjustment 0 ... 9); Escape keeps the value it started with.
// The argument is ignored; returns 0.
int MouseSensitivity(int);
// Draws the sensitivity screen and fades it in.
void DrawMouseSens();
// The customisation screen; the argument is ignored. Returns 0.
int CustomControls(int);
// Draws the customisation screen with every row of current bindings, and fades it in.
void DrawCustomScreen();
// Edit the mouse row, the joystick row, the keyboard row and the movement row.
void DefineMouseBtns();
void DefineJoyBtns();
void DefineKeyBtns();
void DefineKeyMove();
// The row editor: the row's index (its print y is 48 + 13 * index), the columns that may be
// edited, the row's draw routine (argument 1: highlighted), its column-print routine and the
// edit type (ControlEditType).
void EnterCtrlData(int index, CustomCtrls *cust, void (*DrawRtn)(int), void (*PrintRtn)(int),
                   int type);
// HandleMenu hook of the customisation menu: marks row w and redraws it highlighted, and the row
// marked before unhighlighted.
void FixupCustom(int w);
// Draw one row of current bindings (argument 1: highlighted). The mouse and joystick rows are
// greyed and their items disabled while the device is switched off.
void DrawCustMouse(int hilight);
void DrawCustJoy(int hilight);
void DrawCustKeybd(int hilight);
void DrawCustKeys(int hilight);
// Print column i (0 ... 3) of one row at the current print y.
void PrintCustMouse(int i);
void PrintCustJoy(int i);
void PrintCustKeybd(int i);
void PrintCustKeys(int i);

#endif

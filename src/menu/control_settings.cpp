// The controls screen, the mouse-sensitivity slider and the customisation screen with its row
// editor.
#include "menu/control_settings.h"

#include <SDL/SDL.h>

#include "frame/clock.h"
#include "game.h"
#include "game/play_loop.h"
#include "input/input_manager.h"
#include "menu/control_reading.h"
#include "menu/menu_framework.h"
#include "sound/sound_manager.h"
#include "video/display.h"
#include "video/drawing.h"
#include "video/fonts.h"
#include "video/pictures.h"
#include "video/text_windows.h"

// Graphics chunks of these screens.
static constexpr int C_NOTSELECTEDPIC = 13; // empty check box
static constexpr int C_SELECTEDPIC = 14;    // ticked check box
static constexpr int C_CONTROLPIC = 26;     // title of the controls screen
static constexpr int C_CUSTOMIZEPIC = 27;   // title of the customisation screen

// Sounds of these screens.
static constexpr int HITWALLSND = 0;     // the "?" of a cell waiting for its new binding
static constexpr int SHOOTDOORSND = 28;  // a mouse or joystick button bound

// The controls menu's place and size, layout pixels.
static constexpr int CTL_X = 24;
static constexpr int CTL_Y = 86;
static constexpr int CTL_W = 284;
static constexpr int CTL_H = 60;

// The customisation screen: print y of its first heading, the first column's x and the column
// width; every row of the menu is 13 pixels.
static constexpr int CST_Y = 48;
static constexpr int CST_START = 60;
static constexpr int CST_SPC = 60;
static constexpr int RowHeight = 13;

// The slider: its left edge and top, and the width of one step (ten steps, 0 ... 9).
static constexpr int SliderX = 60;
static constexpr int SliderY = 97;
static constexpr int SliderStep = 20;
static constexpr int MaxMouseAdjustment = 9;

// A binding cell's "?" flashes every more than this many tics.
static constexpr uint32_t FlashTics = 10;

CP_iteminfo CtlMenu = {CTL_X, CTL_Y, ControlMenuItems, -1, 56};
CP_itemtype CtlItems[ControlMenuItems] = {
    {0, "Eger engedelyezve", nullptr},           // cm_mouseenabled: active once a mouse is found
    {0, "Eger erzekenysege", MouseSensitivity},  // cm_mousesens: active while the mouse is enabled
    {0, "Botkormany engedelyezve", nullptr},     // cm_joyenabled: active once a joystick is found
    {1, "Iranyitasok varialasa", CustomControls}, // cm_customize
};

CP_iteminfo CusMenu = {8, CST_Y + 2 * RowHeight, CustomMenuItems, -1, 0};
CP_itemtype CusItems[CustomMenuItems] = {
    {1, "", nullptr}, // cus_mouse
    {0, "", nullptr},
    {0, "", nullptr},
    {1, "", nullptr}, // cus_joystick
    {0, "", nullptr},
    {0, "", nullptr},
    {1, "", nullptr}, // cus_keyboard
    {0, "", nullptr},
    {1, "", nullptr}, // cus_movement
};

const int8_t order[4] = {btn_run, btn_use, btn_fire, btn_strafe};
const int moveorder[4] = {3, 1, 0, 2}; // dirscan: left, right, forward, backward
const char mbarray[4][3] = {"b0", "b1", "b2", "b3"};

// The columns each row may edit. Running cannot be put on a mouse button.
static CustomCtrls mouseallowed = {{0, 1, 1, 1}};
static CustomCtrls joyallowed = {{1, 1, 1, 1}};
static CustomCtrls keyallowed = {{1, 1, 1, 1}};
static CustomCtrls moveallowed = {{1, 1, 1, 1}};

// The column headings of the action rows and of the movement row.
static const char *const ActionHeadings[4] = {"Fut", "Nyit", "Loves", "Oldalazas\n"};
static const char *const MoveHeadings[4] = {"Balra", "Jobbra", "Elore", "Hatra\n"};

static void SetFontColor(int foreground, int background)
{
    fontcolor = uint8_t(foreground);
    backcolor = uint8_t(background);
}

// ---- The controls screen ----

void DrawCtlScreen()
{
    ClearMScreen();
    DrawStripes(10);
    VWB_DrawPic(80, 0, C_CONTROLPIC);
    VWB_DrawPic(112, 184, C_MOUSELBACKPIC);
    DrawWindow(CTL_X - 8, CTL_Y - 5, CTL_W, CTL_H, BKGDCOLOR);
    WindowX = 0;
    WindowW = 320;
    SetFontColor(TEXTCOLOR, BKGDCOLOR);

    // A device found at start-up makes its items reachable; they are never taken away again.
    if (IN_JoyPresent())
        CtlItems[cm_joyenabled].active = 1;
    if (MousePresent)
    {
        CtlItems[cm_mouseenabled].active = 1;
        CtlItems[cm_mousesens].active = 1;
    }
    CtlItems[cm_mousesens].active = mouseenabled ? 1 : 0;

    DrawMenu(&CtlMenu, CtlItems);

    const int x = CTL_X + CtlMenu.textoffset - 24;
    VWB_DrawPic(x, CTL_Y + 3, mouseenabled ? C_SELECTEDPIC : C_NOTSELECTEDPIC);
    VWB_DrawPic(x, CTL_Y + 29, joystickenabled ? C_SELECTEDPIC : C_NOTSELECTEDPIC);

    // The gun goes to the first item that can be reached when it has none or stands on one that
    // was just disabled.
    if (CtlMenu.current < 0 || !CtlItems[CtlMenu.current].active)
        for (int i = 0; i < CtlMenu.count; i++)
            if (CtlItems[i].active)
            {
                CtlMenu.current = int16_t(i);
                break;
            }

    DrawMenuGun(&CtlMenu);
    VW_UpdateScreen();
}

int CP_Control(int)
{
    DrawCtlScreen();
    MenuFadeIn();
    WaitKeyUp();

    int which;
    do
    {
        which = HandleMenu(&CtlMenu, CtlItems, nullptr);
        switch (which)
        {
        case cm_mouseenabled:
            mouseenabled = !mouseenabled;
            if (IN_IsInputGrabbed())
                IN_CenterMouse();
            DrawCtlScreen();
            CusMenu.current = -1; // the mouse row may have come or gone
            ShootSnd();
            break;
        case cm_joyenabled:
            joystickenabled = !joystickenabled;
            DrawCtlScreen();
            CusMenu.current = -1;
            ShootSnd();
            break;
        case cm_mousesens:
        case cm_customize:
            // Their screens ran inside HandleMenu.
            DrawCtlScreen();
            MenuFadeIn();
            WaitKeyUp();
            break;
        default:
            break;
        }
    } while (which >= 0);

    MenuFadeOut();
    return 0;
}

// ---- Mouse sensitivity ----

// The slider with its knob at step v (0 ... 9).
static void DrawSlider(int v)
{
    VWB_Bar(SliderX, SliderY, 10 * SliderStep, 10, TEXTCOLOR);
    DrawOutline(SliderX, SliderY, 10 * SliderStep, 10, 0, HIGHLIGHT);
    DrawOutline(SliderX + SliderStep * v, SliderY, SliderStep, 10, 0, READCOLOR);
    VWB_Bar(SliderX + 1 + SliderStep * v, SliderY + 1, SliderStep - 1, 9, READHCOLOR);
}

void DrawMouseSens()
{
    ClearMScreen();
    VWB_DrawPic(112, 184, C_MOUSELBACKPIC);
    DrawWindow(10, 80, 300, 30, BKGDCOLOR);

    WindowX = 0;
    WindowW = 320;
    PrintY = 82;
    SetFontColor(READCOLOR, BKGDCOLOR);
    US_CPrint("Erzekenyseg varialasa");

    SetFontColor(TEXTCOLOR, BKGDCOLOR);
    PrintX = 14;
    PrintY = 95;
    US_Print("Lassu");
    PrintX = 269;
    US_Print("Gyors");

    DrawSlider(mouseadjustment);
    VW_UpdateScreen();
    MenuFadeIn();
}

int MouseSensitivity(int)
{
    const int32_t oldMA = mouseadjustment;
    DrawMouseSens();

    int leave = 0; // 1 accepted, 2 given up
    CursorInfo ci;
    do
    {
        SleepMilliseconds(5);
        ReadAnyControl(&ci);
        int step = 0;
        switch (ci.direction)
        {
        case ctl_north:
        case ctl_west:
            if (mouseadjustment > 0)
                step = -1;
            break;
        case ctl_south:
        case ctl_east:
            if (mouseadjustment < MaxMouseAdjustment)
                step = 1;
            break;
        default:
            break;
        }
        if (step)
        {
            mouseadjustment += step;
            DrawSlider(mouseadjustment);
            VW_UpdateScreen();
            SD_PlaySound(MOVEGUN1SND);
            TicDelay(20);
        }

        if (ci.button0 || Keyboard[SDLK_SPACE] || Keyboard[SDLK_RETURN])
            leave = 1;
        else if (ci.button1 || Keyboard[SDLK_ESCAPE])
            leave = 2;
    } while (!leave);

    if (leave == 2)
    {
        mouseadjustment = oldMA;
        SD_PlaySound(ESCPRESSEDSND);
    }
    else
        SD_PlaySound(SHOOTSND);

    WaitKeyUp();
    MenuFadeOut();
    return 0;
}

// ---- The customisation screen ----

// Print y of each row of bindings.
static constexpr int MouseRowY = CST_Y + RowHeight * 2;    // 74
static constexpr int JoyRowY = CST_Y + RowHeight * 5;      // 113
static constexpr int KeybdRowY = CST_Y + RowHeight * 8;    // 152
static constexpr int MoveRowY = CST_Y + RowHeight * 10;    // 178

void PrintCustMouse(int i)
{
    for (int j = 0; j < NUMMOUSEBUTTONS; j++)
        if (buttonmouse[j] == order[i])
        {
            PrintX = uint16_t(CST_START + CST_SPC * i);
            US_Print(mbarray[j]);
            break;
        }
}

void PrintCustJoy(int i)
{
    // Only the first four joystick buttons have a name on this screen.
    for (int j = 0; j < 4; j++)
        if (buttonjoy[j] == order[i])
        {
            PrintX = uint16_t(CST_START + CST_SPC * i);
            US_Print(mbarray[j]);
            break;
        }
}

void PrintCustKeybd(int i)
{
    PrintX = uint16_t(CST_START + CST_SPC * i);
    US_Print(IN_GetScanName(buttonscan[order[i]]));
}

void PrintCustKeys(int i)
{
    PrintX = uint16_t(CST_START + CST_SPC * i);
    US_Print(IN_GetScanName(dirscan[moveorder[i]]));
}

// The colour of a row of bindings.
static void SetRowColor(int hilight)
{
    SetFontColor(hilight ? HIGHLIGHT : TEXTCOLOR, BKGDCOLOR);
}

void DrawCustMouse(int hilight)
{
    SetRowColor(hilight);
    if (mouseenabled)
        CusItems[cus_mouse].active = 1;
    else
    {
        SetFontColor(DEACTIVE, BKGDCOLOR);
        CusItems[cus_mouse].active = 0;
    }
    PrintY = MouseRowY;
    for (int i = 0; i < 4; i++)
        PrintCustMouse(i);
}

void DrawCustJoy(int hilight)
{
    SetRowColor(hilight);
    if (joystickenabled)
        CusItems[cus_joystick].active = 1;
    else
    {
        SetFontColor(DEACTIVE, BKGDCOLOR);
        CusItems[cus_joystick].active = 0;
    }
    PrintY = JoyRowY;
    for (int i = 0; i < 4; i++)
        PrintCustJoy(i);
}

void DrawCustKeybd(int hilight)
{
    SetRowColor(hilight);
    PrintY = KeybdRowY;
    for (int i = 0; i < 4; i++)
        PrintCustKeybd(i);
}

void DrawCustKeys(int hilight)
{
    SetRowColor(hilight);
    PrintY = MoveRowY;
    for (int i = 0; i < 4; i++)
        PrintCustKeys(i);
}

// One section of the customisation screen: heading (none when null), column headings, the row's
// window and its bindings.
static void DrawCustomSection(const char *heading, const char *const headings[4],
                              void (*DrawRtn)(int))
{
    if (heading)
    {
        SetFontColor(READCOLOR, BKGDCOLOR);
        US_CPrint(heading);
    }
    SetFontColor(TEXTCOLOR, BKGDCOLOR);
    for (int i = 0; i < 4; i++)
    {
        PrintX = uint16_t(CST_START + CST_SPC * i);
        US_Print(headings[i]);
    }
    DrawWindow(5, PrintY - 1, 310, 13, BKGDCOLOR);
    DrawRtn(0);
    US_Print("\n");
}

void DrawCustomScreen()
{
    ClearMScreen();
    WindowX = 0;
    WindowW = 320;
    VWB_DrawPic(112, 184, C_MOUSELBACKPIC);
    DrawStripes(10);
    VWB_DrawPic(80, 0, C_CUSTOMIZEPIC);

    PrintY = CST_Y;
    DrawCustomSection("Eger\n", ActionHeadings, DrawCustMouse);
    DrawCustomSection("Botkorm./Gravis GamePad\n", ActionHeadings, DrawCustJoy);
    DrawCustomSection("Billentyu\n", ActionHeadings, DrawCustKeybd);
    DrawCustomSection(nullptr, MoveHeadings, DrawCustKeys);

    if (CusMenu.current < 0)
        for (int i = 0; i < CusMenu.count; i++)
            if (CusItems[i].active)
            {
                CusMenu.current = int16_t(i);
                break;
            }

    VW_UpdateScreen();
    MenuFadeIn();
}

// Draws row w of the customisation menu (0 mouse, 3 joystick, 6 keyboard, 8 movement).
static void DrawCustomRow(int w, int hilight)
{
    switch (w)
    {
    case cus_mouse: DrawCustMouse(hilight); break;
    case cus_joystick: DrawCustJoy(hilight); break;
    case cus_keyboard: DrawCustKeybd(hilight); break;
    case cus_movement: DrawCustKeys(hilight); break;
    default: break;
    }
}

// The four short lines that frame the gun's place at menu row w.
static void DrawRowMarks(int w)
{
    const int y = CST_Y + 2 * RowHeight + RowHeight * w;
    VWB_Hlin(7, 32, y - 1, DEACTIVE);
    VWB_Hlin(7, 32, y + 12, BORD2COLOR);
    VWB_Hlin(7, 32, y - 2, BORDCOLOR);
    VWB_Hlin(7, 32, y + 13, BORDCOLOR);
}

// The row FixupCustom highlighted last; -1 before the first call.
static int lastwhich = -1;

void FixupCustom(int w)
{
    DrawRowMarks(w);
    DrawCustomRow(w, 1);
    if (lastwhich >= 0)
    {
        DrawRowMarks(lastwhich);
        if (lastwhich != w)
            DrawCustomRow(lastwhich, 0);
    }
    lastwhich = w;
}

int CustomControls(int)
{
    DrawCustomScreen();
    int which;
    do
    {
        which = HandleMenu(&CusMenu, CusItems, FixupCustom);
        switch (which)
        {
        case cus_mouse:
            DefineMouseBtns();
            DrawCustMouse(1);
            break;
        case cus_joystick:
            DefineJoyBtns();
            DrawCustJoy(0);
            break;
        case cus_keyboard:
            DefineKeyBtns();
            DrawCustKeybd(0);
            break;
        case cus_movement:
            DefineKeyMove();
            DrawCustKeys(0);
            break;
        default:
            break;
        }
    } while (which >= 0);

    MenuFadeOut();
    return 0;
}

void DefineMouseBtns()
{
    EnterCtrlData(2, &mouseallowed, DrawCustMouse, PrintCustMouse, edit_mouse);
}

void DefineJoyBtns()
{
    EnterCtrlData(5, &joyallowed, DrawCustJoy, PrintCustJoy, edit_joystick);
}

void DefineKeyBtns()
{
    EnterCtrlData(8, &keyallowed, DrawCustKeybd, PrintCustKeybd, edit_keyboard);
}

void DefineKeyMove()
{
    EnterCtrlData(10, &moveallowed, DrawCustKeys, PrintCustKeys, edit_movement);
}

// Moves `which` one step (-1 left, +1 right, wrapping) and on to the next allowed column.
static int StepColumn(const CustomCtrls *cust, int which, int step)
{
    do
    {
        which = (which + step + 4) % 4;
    } while (!cust->allowed[which]);
    return which;
}

// Takes the action `action` off the first of `count` button entries that hold it and puts it on
// entry `button`.
static void MoveButtonBinding(int32_t *buttons, int count, int button, int action)
{
    for (int z = 0; z < count; z++)
        if (buttons[z] == action)
        {
            buttons[z] = -1;
            break;
        }
    buttons[button] = action;
}

// Waits for the new binding of column `which` while its cell flashes "?"; `ci` is the control
// read that started the edit. Returns when a binding was made or the edit was given up.
static void EditCell(int type, int which, int x, int y, CursorInfo *ci)
{
    uint32_t lastFlashTime = GetTimeCount();
    int tick = 0;
    SetFontColor(0, TEXTCOLOR);
    if (type == edit_keyboard || type == edit_movement)
        IN_ClearKeysDown();

    for (;;)
    {
        bool picked = false;

        if (GetTimeCount() - lastFlashTime > FlashTics)
        {
            if (tick == 0)
                VWB_Bar(x, y + 1, CST_SPC - 2, 10, TEXTCOLOR);
            else
            {
                PrintX = uint16_t(x);
                PrintY = uint16_t(y);
                US_Print("?");
                SD_PlaySound(HITWALLSND);
            }
            tick ^= 1;
            lastFlashTime = GetTimeCount();
            VW_UpdateScreen();
        }
        else
            SleepMilliseconds(5);

        int result = 0;
        switch (type)
        {
        case edit_mouse:
            // Exactly one of left (1), right (2) or middle (4) held.
            switch (IN_MouseButtons())
            {
            case 1: result = 1; break;
            case 2: result = 2; break;
            case 4: result = 3; break;
            default: break;
            }
            if (result)
            {
                MoveButtonBinding(buttonmouse, NUMMOUSEBUTTONS, result - 1, order[which]);
                picked = true;
                SD_PlaySound(SHOOTDOORSND);
            }
            break;
        case edit_joystick:
            if (ci->button0)
                result = 1;
            else if (ci->button1)
                result = 2;
            else if (ci->button2)
                result = 3;
            else if (ci->button3)
                result = 4;
            if (result)
            {
                MoveButtonBinding(buttonjoy, 4, result - 1, order[which]);
                picked = true;
                SD_PlaySound(SHOOTDOORSND);
            }
            break;
        case edit_keyboard:
        case edit_movement:
            if (LastScan && LastScan != SDLK_ESCAPE)
            {
                // QUIRK: the key is not taken off an action or direction that has it already, so
                // one key may drive two of them; it is the player's choice, kept as chosen.
                if (type == edit_keyboard)
                    buttonscan[order[which]] = LastScan;
                else
                    dirscan[moveorder[which]] = LastScan;
                picked = true;
                ShootSnd();
                IN_ClearKeysDown();
            }
            break;
        default:
            break;
        }

        // GUARD: a binding made ends the edit at once. `ci` still holds the read that started the
        // edit, so the way-out test below would take a Left Alt just bound, or the right mouse
        // button on the mouse row, for button 1 and play the cancel sound after the binding's.
        if (picked)
            return;

        // The joystick's second button is a binding, not a way out.
        if (Keyboard[SDLK_ESCAPE] || (type != edit_joystick && ci->button1))
        {
            SD_PlaySound(ESCPRESSEDSND);
            return;
        }
        ReadAnyControl(ci);
    }
}

void EnterCtrlData(int index, CustomCtrls *cust, void (*DrawRtn)(int), void (*PrintRtn)(int),
                   int type)
{
    ShootSnd();
    const int y = CST_Y + RowHeight * index;
    PrintY = uint16_t(y);
    IN_ClearKeysDown();

    int which = 0;
    while (which < 3 && !cust->allowed[which])
        which++;

    bool redraw = true;
    bool done = false;
    int x = CST_START + CST_SPC * which;
    CursorInfo ci;
    do
    {
        if (redraw)
        {
            x = CST_START + CST_SPC * which;
            DrawWindow(5, y - 1, 310, 13, BKGDCOLOR);
            DrawRtn(1);
            DrawWindow(x - 2, y, CST_SPC, 11, TEXTCOLOR);
            DrawOutline(x - 2, y, CST_SPC, 11, 0, HIGHLIGHT);
            SetFontColor(0, TEXTCOLOR);
            PrintY = uint16_t(y);
            PrintRtn(which);
            PrintX = uint16_t(x);
            SetFontColor(TEXTCOLOR, BKGDCOLOR);
            VW_UpdateScreen();
            WaitKeyUp();
            redraw = false;
        }

        SleepMilliseconds(5);
        ReadAnyControl(&ci);

        // On the button rows the keys that also act as buttons 0 and 1 do not start an edit.
        if ((type == edit_mouse || type == edit_joystick) &&
            (Keyboard[SDLK_RETURN] || Keyboard[SDLK_LCTRL] || Keyboard[SDLK_LALT]))
        {
            IN_ClearKeysDown();
            ci.button0 = ci.button1 = false;
        }

        const bool keyRow = type == edit_keyboard || type == edit_movement;
        if ((!keyRow && (ci.button0 || ci.button1 || ci.button2 || ci.button3)) ||
            (keyRow && LastScan == SDLK_RETURN))
        {
            EditCell(type, which, x, y, &ci);
            SetFontColor(TEXTCOLOR, BKGDCOLOR);
            redraw = true;
            WaitKeyUp();
            continue;
        }

        if (ci.button1 || Keyboard[SDLK_ESCAPE])
            done = true;

        switch (ci.direction)
        {
        case ctl_west:
        case ctl_east:
            which = StepColumn(cust, which, ci.direction == ctl_west ? -1 : 1);
            redraw = true;
            SD_PlaySound(MOVEGUN1SND);
            do
            {
                SleepMilliseconds(5);
                ReadAnyControl(&ci);
            } while (ci.direction != ctl_none);
            IN_ClearKeysDown();
            break;
        case ctl_north:
        case ctl_south:
            done = true;
            break;
        default:
            break;
        }
    } while (!done);

    SD_PlaySound(ESCPRESSEDSND);
    WaitKeyUp();
    DrawWindow(5, y - 1, 310, 13, BKGDCOLOR);
}

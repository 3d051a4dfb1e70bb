// ReadAnyControl: keyboard, mouse and joystick merged for menus and line input.
#include "menu/control_reading.h"

#include <SDL/SDL.h>

#include "frame/command_line.h"
#include "game/play_loop.h"
#include "input/input_manager.h"

// Pointer distance from the screen centre, and joystick deflection, that count as a direction.
static constexpr int Sensitive = 60;

// The keyboard fills the whole record first, and the other devices then overwrite just the
// direction and button fields when they have something to report; the motion fields stay the
// keyboard's.
void ReadAnyControl(CursorInfo *ci)
{
    bool mouseactive = false;
    IN_ReadControl(0, ci);

    if (mouseenabled && IN_IsInputGrabbed())
    {
        int mousex, mousey;
        SDL_GetMouseState(&mousex, &mousey);
        const int buttons = IN_MouseButtons(); // bit 0 left, bit 1 right, bit 2 middle
        const int centerx = int(screenWidth / 2), centery = int(screenHeight / 2);
        // The vertical test runs first and the horizontal one overwrites it, so a pointer 100
        // pixels up and 80 to the right gives ctl_east.
        if (mousey - centery < -Sensitive)
        {
            ci->direction = ctl_north;
            mouseactive = true;
        }
        else if (mousey - centery > Sensitive)
        {
            ci->direction = ctl_south;
            mouseactive = true;
        }
        if (mousex - centerx < -Sensitive)
        {
            ci->direction = ctl_west;
            mouseactive = true;
        }
        else if (mousex - centerx > Sensitive)
        {
            ci->direction = ctl_east;
            mouseactive = true;
        }
        // Without the re-centring, the same displacement would count again on the next read.
        if (mouseactive)
            IN_CenterMouse();
        // Any mouse button replaces all four button fields, including those set from the keyboard.
        if (buttons)
        {
            ci->button0 = (buttons & 1) != 0;
            ci->button1 = (buttons & 2) != 0;
            ci->button2 = (buttons & 4) != 0;
            ci->button3 = false;
            mouseactive = true;
        }
    }

    if (joystickenabled && !mouseactive)
    {
        int jx, jy;
        // A hat adds 127, which passes the limit of 60 with the stick at rest. With no joystick
        // both values are 0 and the record stays unchanged.
        IN_GetJoyDelta(&jx, &jy);
        if (jy < -Sensitive)
            ci->direction = ctl_north;
        else if (jy > Sensitive)
            ci->direction = ctl_south;
        if (jx < -Sensitive)
            ci->direction = ctl_west;
        else if (jx > Sensitive)
            ci->direction = ctl_east;
        const int jb = IN_JoyButtons();
        if (jb)
        {
            ci->button0 = (jb & 1) != 0;
            ci->button1 = (jb & 2) != 0;
            ci->button2 = (jb & 4) != 0;
            ci->button3 = (jb & 8) != 0;
        }
    }
}

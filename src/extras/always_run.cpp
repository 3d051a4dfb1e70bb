// Always-run (see always_run.h).
#include "extras/always_run.h"

#include "extras/gamepad.h"
#include "extras/settings.h"
#include "game.h"
#include "game/play_loop.h"

void ControlsOfPoll(void (*poll)(), int32_t *x, int32_t *y)
{
    const int32_t savedx = controlx, savedy = controly;
    controlx = controly = 0;
    poll();
    *x = controlx;
    *y = controly;
    controlx = savedx;
    controly = savedy;
}

// The game's polls whose movement depends on btn_run: the keyboard's, and the joystick's unless the pad
// has taken it over.
static void RunDependentPolls()
{
    PollKeyboardMove();
    if (joystickenabled && !GamepadActive())
        PollJoystickMove();
}

void AlwaysRunControls(bool polledrun)
{
    if (settings::always_run.Value())
        buttonstate[btn_run] = !buttonstate[btn_run];
    const bool run = buttonstate[btn_run];
    if (run == polledrun)
        return;
    int32_t oldx, oldy, newx, newy;
    buttonstate[btn_run] = polledrun;
    ControlsOfPoll(RunDependentPolls, &oldx, &oldy);
    buttonstate[btn_run] = run;
    ControlsOfPoll(RunDependentPolls, &newx, &newy);
    controlx += newx - oldx;
    controly += newy - oldy;
}

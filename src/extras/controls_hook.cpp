// The controls hook (see controls_hook.h): each addition's part, in order.
#include "extras/controls_hook.h"

#include "extras/always_run.h"
#include "extras/automap.h"
#include "extras/gamepad.h"
#include "extras/key_layout.h"
#include "extras/mouse_look.h"
#include "extras/settings_screen.h"
#include "extras/smooth_motion.h"
#include "game.h"
#include "game/play_loop.h"

int32_t ControlsHook(int32_t limit)
{
    // A mouse that moved the pointer turned the view this tic (unless strafing): smooth motion then
    // draws the tic's own angle at once.
    SmoothMotionNoteMouse(mousedx);
    // F11 in play: the settings screen opens here, once a tic, as the control panel opens from the
    // play loop's key check; play is paused while it shows, and the tic it opened in is played with
    // nothing pressed (what was read before it opened is stale, and it resynced the clock).
    if (SettingsScreenOpenIfAsked())
    {
        controlx = controly = 0;
        for (int i = 0; i < NUMBUTTONS; i++)
            buttonstate[i] = false;
    }
    AutomapKeys();
    // The pad's buttons, then always-run (which sees every run input, and puts the game's own
    // movement at the run state that results), then the movements that read the run button.
    const bool polledrun = buttonstate[btn_run];
    GamepadButtons();
    AlwaysRunControls(polledrun);
    GamepadMove();
    KeyLayoutControls();
    MouseLookControls();
    return MouseLookTurn(limit);
}

// The controls hook (see controls_hook.h): each addition's part, in order.
#include "extras/controls_hook.h"

#include "extras/automap.h"
#include "extras/key_layout.h"
#include "extras/mouse_look.h"
#include "extras/smooth_motion.h"
#include "game/play_loop.h"

int32_t ControlsHook(int32_t limit)
{
    // A mouse that moved the pointer turned the view this tic (unless strafing): smooth motion then
    // draws the tic's own angle at once.
    SmoothMotionNoteMouse(mousedx);
    AutomapKeys();
    KeyLayoutControls();
    MouseLookControls();
    return MouseLookTurn(limit);
}

// Mouse look (see mouse_look.h).
#include "extras/mouse_look.h"

#include "extras/key_layout.h"
#include "extras/settings.h"
#include "frame/command_line.h"
#include "game.h"
#include "game/play_loop.h"

// The pending turn, in sixteenths of a controlx unit; a turn of mouse_look_speed sixteenths a pixel
// (the default 20 gives the 1.25 units a pixel of the game's own mouse turn at its middle sensitivity).
static int32_t mouselookpending;
// GUARD: at most one whole turn waits; a mouse that reports a huge jump cannot spin the view for seconds.
static constexpr int32_t MaxPending = 360 * 20 * 16;

bool MouseLookActive()
{
    return settings::mouse_look.Value() || settings::keys.Value() == kl_wasd;
}

void MouseLookControls()
{
    const bool look = MouseLookActive();
    const bool move = settings::mouse_move.Value();
    if (look)
    {
        controlx -= mousecontrolx;
        mouselookpending += mousedx * settings::mouse_look_speed.Value();
        if (mouselookpending > MaxPending)
            mouselookpending = MaxPending;
        if (mouselookpending < -MaxPending)
            mouselookpending = -MaxPending;
    }
    if (!move)
        controly -= mousecontroly;
}

int32_t MouseLookTurn(int32_t limit)
{
    // A recorded frame that strafes by the key layout's A or D holds its strafe in controlx: the turn
    // waits for a frame that can hold it.
    if (mouselookpending / 16 == 0 || KeyLayoutRecordedStrafe())
        return limit;
    // The game's own controls held as the play loop holds them, so the turn goes on top of what the
    // frame turns anyway.
    if (controlx > limit)
        controlx = limit;
    else if (controlx < -limit)
        controlx = -limit;
    int32_t turn = mouselookpending / 16;
    int32_t high = MouseLookMaxTurn - controlx, low = -MouseLookMaxTurn - controlx;
    // Strafing with the strafe button keeps the game's own bounds, and so does a recording, whose
    // frame records hold controlx / tics as a signed byte.
    const bool bounded = demorecord || buttonstate[btn_strafe];
    if (bounded)
    {
        high = limit - controlx;
        low = -limit - controlx;
    }
    if (turn > high)
        turn = high > 0 ? high : 0;
    if (turn < low)
        turn = low < 0 ? low : 0;
    if (bounded && tics > 0)
        turn -= turn % tics;  // the recording divides by tics; what would be cut off waits instead
    controlx += turn;
    mouselookpending -= turn * 16;
    return bounded ? limit : MouseLookMaxTurn;
}

int32_t MouseLookPending()
{
    return mouselookpending;
}

void MouseLookReset()
{
    mouselookpending = 0;
}

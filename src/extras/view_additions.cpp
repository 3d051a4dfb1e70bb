// Which addition draws the frame, and the frame drawn around a drawing of the view.
#include "extras/view_additions.h"

#include "extras/automap.h"
#include "extras/render_threads.h"
#include "extras/settings.h"
#include "extras/smooth_motion.h"
#include "extras/widescreen.h"
#include "game/game_state.h"
#include "game/play_loop.h"
#include "world/level_grid.h"
#include "world/raycast.h"
#include "world/view.h"

void ShowViewDrawing(ViewDrawing &d, int32_t countedtics)
{
    uint8_t *pixels = LockView();
    if (!pixels)
        return;
    d.vbuf = vbuf;
    d.vbufPitch = vbufPitch;
    DrawViewOnThreads(d, false);
    d.vbuf = nullptr;
    WidescreenDrawView(d);
    CloseView(pixels);
    AutomapFrame();
    PresentView(countedtics);
}

bool ExtrasView()
{
    // Smooth motion draws between the tics of the play loop only (the death sequence's frames are its
    // own tics).
    const bool smooth = SmoothMotionOn() && playstate == ps_playing;
    if (!smooth && RenderThreadCount() <= 1 && !settings::automap.Value() && !WidescreenOn())
        return false;
    if (smooth && !fizzlein)
    {
        // The game's pass alone; the view is drawn between this tic and the last.
        TicPass();
        AutomapNoteSeen(spotvis);
        SmoothMotionTic();
        return true;
    }
    // The view at the tic's pose: the game's pass and the drawing share the cast.
    uint8_t *pixels = LockView();
    if (!pixels)
        return true;
    DrawViewOnThreads(TicView(), true);
    AutomapNoteSeen(spotvis);
    WidescreenDrawView(TicView());
    CloseView(pixels);
    AutomapFrame();
    PresentView(tics);
    if (smooth)
        SmoothMotionBegin();
    return true;
}

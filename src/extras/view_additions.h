// The additions that draw the view themselves: smooth motion (views between tics), the render
// threads (a view drawn in parts) and the automap (what the game's pass saw, its key, the view marked
// for the overlay).
// The faithful code reaches them through one call, ExtrasView in ThreeDRefresh; with every
// one of them off, it draws the game's own frame as ever.
#ifndef TARNVALE_EXTRAS_VIEW_ADDITIONS_H
#define TARNVALE_EXTRAS_VIEW_ADDITIONS_H

#include <cstdint>

struct ViewDrawing;

// The view seam, called by ThreeDRefresh once the seen tiles are cleared and the view variables set.
// Returns false when no addition is on (ThreeDRefresh then draws the frame itself). Otherwise it has
// done the frame: the game's pass over the world (spotvis, actors seen and woken, pick-ups, the
// projection the aim reads, always the game's own) and a view drawn and shown: at the tic's pose in
// the same cast, on the render threads; or, with smooth motion in play, a drawing of its own between
// the tics.
bool ExtrasView();

// Draws drawing `d` (its records its own, attached) into the screen buffer on the render threads and
// shows it with what the frame puts over the view (the status bar under Tab, the automap);
// `countedtics` goes to the frame-rate counter. Changes nothing of the game's.
void ShowViewDrawing(ViewDrawing &d, int32_t countedtics);

#endif

// Smooth motion (setting `smooth`): between tics the play loop's view is drawn again and again at the
// display's rate, with the player, the actors, the doors and the push wall placed between where the
// last two tics left them. The game itself still advances only on tics: the tic's own pass over the
// world (the seen tiles, the actors' projections and wake-ups, the pick-ups, the view variables the
// sounds are placed by) is done with nothing drawn, and every view is a drawing with records of its
// own (world/view.h), which writes nothing of the game's.
//
// The drawn view runs one tic behind the game: a tic's frame shows the previous tic's places, and the
// frames until the next tic move them on to the current tic's. Turning with the mouse is not delayed:
// in a tic where the mouse turned, the view is drawn at the tic's own angle, as without smooth motion.
#ifndef TARNVALE_EXTRAS_SMOOTH_MOTION_H
#define TARNVALE_EXTRAS_SMOOTH_MOTION_H

#include <cstdint>

// Whether the smooth setting is on.
bool SmoothMotionOn();

// The view additions' hook for a tic played with smooth motion on, after the game's pass over the
// world (TicPass): keeps the tic's places and draws the view between the tics if one is due.
void SmoothMotionTic();

// A frame revealed by the fizzle fade begins a stay in a level: its places are kept, nothing before it.
void SmoothMotionBegin();

// The wait between tics (the play loop's one call, until the next tic or demo frame):
// SleepMilliseconds(ms) when smooth motion is off; otherwise views drawn between the tics until the
// wait is over, at most SmoothMotionFrameCap() a second, a frame of a still view left out. Every
// drawing takes at least a millisecond of the clock, so virtual time moves too.
void SmoothMotionWait(uint32_t ms);

// Input hook: the mouse moved the pointer by `dx` columns this tic (a turn unless strafing).
void SmoothMotionNoteMouse(int dx);

// Forgets the tics kept, so that the next tic is drawn where it is (tests; a new level does it itself).
void SmoothMotionReset();

// Draws the view `fraction` (1/65536 units, 0 … 65536) of the way from the previous tic's places to the
// current tic's, in a drawing of its own: the game's state is not touched. Without two tics kept it
// draws the current places. `countedtics` is what the frame-rate counter adds for this frame (0
// between tics).
void SmoothMotionDraw(uint32_t fraction, int32_t countedtics);

// The fraction of the way (1/65536 units) the view should be drawn at now, by the clock.
uint32_t SmoothMotionFraction();

// Views drawn by smooth motion since start (tic frames and frames between tics).
uint64_t SmoothMotionFrames();

// Frames smooth motion left out since start because the view stood still: every input of the drawing
// (the eye at that fraction, the places and pictures of the actors and statics, the doors, the push
// wall, the grid, the weapon, the palette, the overlays) was that of the last frame drawn, and the
// screen buffer was as that frame left it.
uint64_t SmoothMotionStillFrames();

// The next frame is drawn and shown whatever stands still (the window was exposed, or something
// else was put on the display).
void SmoothMotionShowAgain();

#endif

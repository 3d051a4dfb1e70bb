// Mouse look: the mouse's horizontal movement turns the view at full resolution. Every pixel of
// movement counts (the fraction of a turning unit is carried to the next frame, and the game carries
// the fraction of a degree in anglefrac), and a fast movement that a frame cannot take is turned over
// the next frames rather than dropped. While a demo is recorded the turn goes through the frame's
// controlx, in whole units per tic within the recorded range, so the demo stores the turn the game made
// and plays it back the same. With mouse_move off, vertical movement no longer walks.
#ifndef TARNVALE_EXTRAS_MOUSE_LOOK_H
#define TARNVALE_EXTRAS_MOUSE_LOOK_H

#include <cstdint>

// Largest turn a frame takes outside demos, in controlx units (20 a degree): 350 degrees, below the
// 360 the player's angle can wrap in one step.
constexpr int32_t MouseLookMaxTurn = 350 * 20;

// Whether the mouse turns by mouse look (mouse_look on, or the wasd key layout).
bool MouseLookActive();

// Controls hook, after the polls: with mouse look, the turn the game's own mouse poll made of the
// frame's horizontal movement is taken back out of controlx and the movement is added to the pending
// turn (mouse_look_speed sixteenths of a unit a pixel); with mouse_move off, the walk it made of the
// vertical movement is taken out of controly. Does nothing when neither is in force.
void MouseLookControls();

// Controls hook, last: adds the pending turn to controlx, as much as the frame can take, keeps the rest
// pending, and returns the bound for controlx. The game's own controls are first held to `limit`
// (100 × tics) as the play loop would; the turn then goes on top of them up to MouseLookMaxTurn, or
// within `limit` and in multiples of tics while a demo is recorded (its records hold controlx / tics
// as a signed byte) or the strafe button is held; none of it in a recorded frame whose controlx is the
// key layout's strafe (KeyLayoutRecordedStrafe). Returns `limit` unless the turn may go beyond it.
int32_t MouseLookTurn(int32_t limit);

// The pending turn in sixteenths of a controlx unit (tests).
int32_t MouseLookPending();
// Forgets the pending turn (tests; the play loop's start of a level does not need it).
void MouseLookReset();

#endif

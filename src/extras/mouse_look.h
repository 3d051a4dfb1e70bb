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

// The play loop's mouse poll, in place of PollMouseMove: false when neither mouse look nor mouse_move
// off is in force (the play loop then polls as ever). Otherwise it runs PollMouseMove and keeps only
// what the settings keep of it: the horizontal movement becomes pending turn, the vertical movement
// is dropped with mouse_move off.
bool MouseLookPoll();

// After the controls are clamped to `limit` (100 × tics): adds the pending turn to controlx, as much as
// the frame can take (within `limit`, in multiples of tics, while a demo is recorded or the strafe
// button is held; up to MouseLookMaxTurn otherwise), and keeps the rest pending.
void MouseLookTurn(int32_t limit);

// The pending turn in sixteenths of a controlx unit (tests).
int32_t MouseLookPending();
// Forgets the pending turn (tests; the play loop's start of a level does not need it).
void MouseLookReset();

#endif

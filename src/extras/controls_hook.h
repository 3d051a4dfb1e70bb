// The controls hook: the play loop's one call after the keyboard, mouse and joystick polls of a frame
// and before the controls are clamped and a recording stores them (never while a demo plays back).
// Here, and nowhere else, the additions change the frame's controlx, controly and buttonstate: the pad,
// always-run, the key layout, mouse look; the automap takes its keys here, once a tic, before the play
// loop looks at the keys (so an Escape that closes the map never also opens the menu); and the
// settings screen asked for by F11 in play opens here, as the control panel opens from the play loop's
// key check (the hook runs every tic of play, recording included).
#ifndef TARNVALE_EXTRAS_CONTROLS_HOOK_H
#define TARNVALE_EXTRAS_CONTROLS_HOOK_H

#include <cstdint>

// `limit` is the game's bound for |controlx| and |controly| this frame (100 × tics). Returns the
// bound the play loop then holds controlx to: `limit`, or wider when mouse look turned the frame by
// more than the game's own controls can (up to MouseLookMaxTurn, outside recordings; see
// mouse_look.h). controly is always held to `limit`.
int32_t ControlsHook(int32_t limit);

#endif

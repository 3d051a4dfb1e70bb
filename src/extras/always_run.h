// Always-run (always_run = on): the run button is held unless a run input (the run key, or a mouse,
// joystick or pad button or trigger that runs) is pressed, which then walks.
//
// The game's keyboard and joystick movement read btn_run in their polls, before the controls hook; the
// hook therefore takes back what those polls added at the run state they read and adds it again at the
// new one (each poll run again on zeroed controls, so the game's own arithmetic is what is measured). The
// run button is recorded in demos, so a recording plays back the same.
#ifndef TARNVALE_EXTRAS_ALWAYS_RUN_H
#define TARNVALE_EXTRAS_ALWAYS_RUN_H

#include <cstdint>

// Controls hook, after the button polls (and the pad's buttons) and before any movement the hook adds:
// with always_run = on turns btn_run over; then, whenever btn_run is no longer `polledrun` (the state
// the game's movement polls read: always-run, or the pad's run trigger, changed it), moves the
// keyboard's (and the game's joystick's) movement to the new state. With always_run off and no run
// pressed on the pad it changes nothing.
void AlwaysRunControls(bool polledrun);

// What the game's `poll` (PollKeyboardMove, PollJoystickMove) adds to controlx and controly from zero,
// with every other state as it is now; controlx and controly are left as they were.
void ControlsOfPoll(void (*poll)(), int32_t *x, int32_t *y);

#endif

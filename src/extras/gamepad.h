// The gamepad (gamepad = on): a pad of two sticks, two triggers and shoulder buttons plays through the
// controls hook in place of the game's own joystick handling, which knows one stick and buttons only.
//
// Layout, as SDL 1.2's joystick API reports a pad of the common layout on Linux's event driver (every
// number can be changed in tarnvale.ini): axes: left stick 0 (across) and 1 (up and down), left
// trigger 2, right stick 3 and 4, right trigger 5; buttons: south 0, east 1, west 2, north 3, left and
// right shoulders 4 and 5, back 6, start 7; the d-pad as hat 0, or, on the older joystick driver, as
// axes 6 and 7. A trigger reads 0 (half way) until its first event, so a trigger counts as pressed
// only after it has once read something else.
//
// SDL 1.2 has no hot-plug: the pad is the joystick opened at start (--joystick N); one plugged in later
// is seen at the next start.
//
// Mapping: the left stick walks and strafes, in proportion to its deflection; the right stick turns at
// full resolution (fractions of a turning unit are carried to the next tic); the right trigger fires,
// the left trigger runs; south uses, east strafes while held; the shoulders choose the previous and
// next weapon owned, through the weapon buttons 1 … 4 (which demos record); start opens the menu;
// back shows and hides the automap; the d-pad walks (up, down) and turns (left, right) as the arrows.
//
// Demos: everything goes through buttonstate, controlx and controly, so a demo recorded with the pad
// plays back to the same trace. A recording keeps buttons 0 … 7 and one controlx a tic, so while one
// is made the buttons it does not keep do nothing (start, as the game's own menu button), and the left
// stick strafes through the strafe button and controlx, which cancels that tic's turn; outside a
// recording the stick strafes through the strafe buttons while the right stick turns.
#ifndef TARNVALE_EXTRAS_GAMEPAD_H
#define TARNVALE_EXTRAS_GAMEPAD_H

#include <cstdint>

// Axes the pad state holds at most (the axis settings' range).
constexpr int PadMaxAxes = 16;

// A hat's bits, as SDL reports them.
constexpr uint8_t PadHatUp = 1, PadHatRight = 2, PadHatDown = 4, PadHatLeft = 8;

// The pad as read once a tic: each axis -32768 … 32767, button i in bit i, hat 0's bits.
struct padstate_t
{
    int16_t axes[PadMaxAxes];
    int numaxes;       // axes the pad has (at most PadMaxAxes are read)
    uint32_t buttons;  // bit i: button i down (buttons 0 … 31)
    int numhats;       // hats the pad has; 0: the d-pad is read from its two axes
    uint8_t hat;       // hat 0 (PadHat bits)
};

// Reads the pad; false when there is none. Through the reader set by GamepadSetStateReader, else the
// joystick the input manager opened.
bool GamepadRead(padstate_t *state);

// Tests: replaces the joystick with `reader` (returns false for no pad); null restores the joystick.
void GamepadSetStateReader(bool (*reader)(padstate_t *state));

// Whether the pad plays now: gamepad = on and a pad is there.
bool GamepadActive();

// Controls hook, after the game's own polls (before always-run): with the pad active, takes back what
// the game's joystick handling made of the pad (its button bindings and its movement) and reads the
// pad's buttons and triggers into buttonstate, the shoulders' weapon choice and back's automap.
void GamepadButtons();

// Controls hook, after always-run set btn_run: with the pad active, the sticks and the d-pad into
// controlx and controly (walking or running as btn_run says).
void GamepadMove();

// The input filter at the end of every poll: outside play (no controls hook since the last poll end),
// the pad works the menus, text pages and waits as arrows, Enter and Escape: the d-pad or the left
// stick past half way, south, east. Each press and release is put into SDL's queue as a key event, read
// at the next poll (so it goes through the input filter as any key). In play the pad's menu keys are
// let go.
void GamepadMenuPoll();

// The stick response: `value` (-32768 … 32767) past a dead zone of `deadzone` percent, rescaled to
// 0 … 1 and raised to the power `curve` / 10, signed, in 1/65536ths (-65536 … 65536).
int32_t GamepadCurve(int32_t value, int deadzone, int curve);

// The name of the pad ("" when there is none; "(teszt)" for a test's reader).
const char *GamepadName();

// Forgets the carried turn, the triggers' first events and the buttons held (tests).
void GamepadReset();

// The carried turn in 1/65536ths of a unit (tests).
int32_t GamepadTurnPending();

#endif

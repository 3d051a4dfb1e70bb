// The wasd key layout: W and S walk forward and back, A and D strafe, E uses, the mouse turns (mouse
// look), and the arrow keys keep their own meaning (Up and Down walk, Left and Right turn). The layout
// is put into the bindings in memory at start, so the control settings screen shows it and edits it as
// any binding (W, D, S, A in the movement row, E under use). The configuration file keeps its own
// bindings: at a normal exit the file's values are written back unless the player changed a binding of
// the layout in the control settings screen, which saves the bindings as they then stand.
#ifndef TARNVALE_EXTRAS_KEY_LAYOUT_H
#define TARNVALE_EXTRAS_KEY_LAYOUT_H

// After the configuration file is read: with keys = wasd, remembers the file's bindings and puts the
// layout in their place. Does nothing with keys = classic.
void KeyLayoutStartup();

// Before the configuration file is written: puts the file's bindings back when the layout put in at
// start is still unchanged.
void KeyLayoutShutdown();

// The play loop's keyboard movement, in place of PollKeyboardMove: false with keys = classic (the
// play loop then polls as ever). With wasd: the forward and backward keys of the movement row and the
// Up and Down arrows walk; its left and right keys strafe (the strafe buttons, which demos do not
// record, as the joystick's strafe buttons); the Left and Right arrows turn.
bool KeyLayoutMove();

#endif

// The wasd key layout: W and S walk forward and back, A and D strafe, E uses, the mouse turns (mouse
// look), and the arrow keys keep their own meaning (Up and Down walk, Left and Right turn). The layout
// is put into the bindings in memory at start, so the control settings screen shows it and edits it as
// any binding (W, D, S, A in the movement row, E under use). The configuration file keeps its own
// bindings: at a normal exit every binding still as the layout made it gets the file's value back,
// and a binding the player changed in the control settings screen is written as it stands.
#ifndef TARNVALE_EXTRAS_KEY_LAYOUT_H
#define TARNVALE_EXTRAS_KEY_LAYOUT_H

// After the configuration file is read: with keys = wasd, remembers the file's bindings and puts the
// layout in their place. Does nothing with keys = classic.
void KeyLayoutStartup();

// Before the configuration file is written: every binding the player did not change since
// KeyLayoutStartup gets the file's value back.
void KeyLayoutShutdown();

// Controls hook, after the game's own keyboard poll (which walks and turns by the movement row): with
// keys = wasd, the movement row's left and right keys strafe instead of turning (the side-strafe
// buttons, as the joystick's; while a demo is recorded, whose frame records hold no such buttons, the
// strafe button with the poll's turn in controlx, and the frame turns no other way), the Up and Down
// arrows walk unless the row's forward or backward key already walks, and the Left and Right arrows
// turn (arrows rebound into the movement row move as the row says). Does nothing with keys = classic.
void KeyLayoutControls();

// Whether the last KeyLayoutControls put a strafe into the strafe button and controlx (a recorded
// frame): mouse look then adds no turn to it.
bool KeyLayoutRecordedStrafe();

#endif

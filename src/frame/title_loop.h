// The title loop: attract sequence and menu, forever.
#ifndef TARNVALE_FRAME_TITLE_LOOP_H
#define TARNVALE_FRAME_TITLE_LOOP_H

// The title loop; never returns (every way out is Quit).
void DemoLoop();

#endif

// The display's refresh rate, for smooth motion's frame cap at max_fps = display: read through XRandR
// where the video driver is X11 (the library is opened at run time, so the game needs nothing more
// to build or to start without it).
#ifndef TARNVALE_EXTRAS_DISPLAY_RATE_H
#define TARNVALE_EXTRAS_DISPLAY_RATE_H

// The refresh rate (frames a second) of the screen the game's window is on, read once per video mode
// and kept: 0 when no rate can be read (no window, another video driver, no XRandR). A screen that
// reports a rate of 0 (a virtual frame buffer's mode) counts as 60.
int DisplayRefreshRate();

// The frames a second smooth motion is capped at: max_fps itself, the display's rate for
// max_fps = display (120 where none can be read), 0 for no cap. The first call with smooth motion on
// says on standard error which cap is in force.
int SmoothMotionFrameCap();

#endif

// Widescreen (setting `widescreen = on`): on a frame wider than 8:5 in its own pixels (with the aspect
// stretch, wider than 4:3 on the display) the 3D view fills the width and shows more to each side at
// the same vertical angle. The game itself runs at the 8:5 part of the frame (screenWidth is the
// frame's height × 8/5): its screen buffer, its tic's pass over the world (seen tiles, actor
// visibility, pick-ups, the aim's projection), its demos and screenshots are the classic ones. Only
// the drawing is wider: the view seam draws the view again with a wider view record (the classic
// scale, more columns) into a buffer of its own, and the present step makes the wide frame of it:
// the game's frame in the middle, the wide view's sides beside its view window, the play border's
// pattern beside the status bar and around a bordered window. The 2D screens (menus, texts,
// intermission) are shown at the game's width, centred on black.
#ifndef TARNVALE_EXTRAS_WIDESCREEN_H
#define TARNVALE_EXTRAS_WIDESCREEN_H

#include <SDL/SDL.h>

#include <cstdint>

#include "world/view.h"

// Video set-up, once the size of the frame is known (screenWidth × screenHeight): with the setting
// on and that frame wider than 8:5, keeps its width as the wide frame's and makes screenWidth the
// 8:5 width of its height. Otherwise the wide frame is the game's own.
void WidescreenChooseGameSize();

// The wide frame's width (screenWidth when the view is not widened).
int WideFrameWidth();

// Whether the frame is wider than the game's (as the video set-up chose, the setting on and the frame
// wide; a change on the settings screen sets the display again, display_live.h).
bool WidescreenOn();

// The column of the wide frame where the game's frame column 0 is.
int WidescreenFrameLeft();

// The wide view's window in the wide frame, for the game's view window (viewscreenx, viewscreeny,
// viewwidth, viewheight): as tall, widened by the wide frame's share (the whole width at the
// full-width sizes), by an even number of columns so that its middle columns are the game's.
struct widewindow_t
{
    int x, y, width, height;
};
widewindow_t WidescreenViewWindow();

// The buffer the wide view is drawn into: width × height pixels of the window, `pitch` bytes a row;
// made (growing only) by the call, so that drawing a frame allocates nothing after the first.
uint8_t *WidescreenViewPixels(const widewindow_t &window, int *pitch);

// The view seam, once `drawing` (the game's frame or a drawing between tics) is drawn: with the wide
// frame in force draws the same eye and scene with the wide view record (the window's columns, the
// game's scale, centre and angles in its middle columns, more to each side) into the wide view's
// buffer on the render threads, its seen tiles noted for the automap. Changes nothing of the game's.
void WidescreenDrawView(const ViewDrawing &drawing);

// The wide view record for a drawing of the game's view (its eye and scene, the window's columns and
// rows, its centre, the game's scale and height numerator, the wide pixel angles); no records
// attached and no pixels.
ViewDrawing WidescreenViewRecord(const ViewDrawing &drawing, const widewindow_t &window);

// Tests: the last wide drawing (its records are the wide drawing's own, kept until the next).
const ViewDrawing &WidescreenLastDrawing();
// Tests: the wide drawings made in this run.
uint64_t WidescreenDrawings();

// The view seam: a wide view was drawn into WidescreenViewPixels for the frame the next whole
// present shows.
void WidescreenViewDrawn();

// The present step: the picture of a whole present. `frame` is what is shown of the game's frame
// (with the overlays), `gameframe` the game's frame itself. A present that follows a wide view
// drawing, or a later one whose game frame is unchanged outside the view window (at the whole-screen
// size: in the strips of 8 layout columns at its edges; a message or the pause picture over the view,
// a palette flash or fade) or whose whole-screen view is filled with one colour, gets the wide frame; any other (a menu, a
// text page, the intermission) the game's frame alone.
SDL_Surface *WidescreenCompose(SDL_Surface *frame, SDL_Surface *gameframe);

// The fizzle fade: the wide frame the next whole present would show of `gameframe` (a wide view
// drawn for it, or the last wide frame's with the view filled over), made now so that the fade's
// pixels reveal the sides' pixels with the game's; null when that present would show the game's
// frame alone. Changes nothing of what the next whole present decides.
SDL_Surface *WidescreenPending(SDL_Surface *gameframe);

// The side columns of the wide frame that game column x (of the game's view window) reveals in a
// fizzle, at the same share of each side: returns how many (0 when x is outside the game's window or
// the window has no sides), the first of them in the left side at *left, in the right side at *right.
int WidescreenSideColumns(int x, int *left, int *right);

// Tests: no wide frame (the game's frame shown as it is until the next video set-up), none kept,
// the wide view not drawn.
void WidescreenReset();

#endif

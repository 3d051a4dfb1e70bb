// Aspect correction (setting `aspect = 4:3`): the frame's pixels were 1.2 times taller than wide on
// the screens the game was made for, so its rows are shown 6/5 as tall. The stretch is made in the
// present step only, by nearest rows (no blur): display row y' of H' shows frame row
// ⌊(y' + ½) · H / H'⌋. A frame that is a multiple of 320 x 240 already has square pixels on a 4:3
// screen and is shown as it is. The game, its screen buffer, demos and screenshots never see the
// stretch.
#ifndef TARNVALE_EXTRAS_ASPECT_H
#define TARNVALE_EXTRAS_ASPECT_H

// Video set-up: takes the setting's value for the display being set up. The stretch follows the value
// taken there: a change on the settings screen sets the display again (display_live.h).
void AspectChoose();

// Whether a frame of width × height is shown stretched: the setting on (as the video set-up took it)
// and the frame not a multiple of 320 x 240.
bool AspectStretches(int width, int height);

// The display rows a frame of width × height takes: 6/5 of its height, rounded to the nearest row,
// when it is stretched; else its height.
int AspectRows(int width, int height);

// The frame row (0 … height − 1) that display row `row` (0 … rows − 1) of a stretched frame shows.
inline int AspectSourceRow(int row, int height, int rows)
{
    return static_cast<int>((2LL * row + 1) * height / (2LL * rows));
}

// The frame's height whose stretched rows fit in `rows` display rows (the inverse of AspectRows for
// a stretched frame, rounded down): rows × 5/6.
int AspectFrameRowsFitting(int rows);

#endif

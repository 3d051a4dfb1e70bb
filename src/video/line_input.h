// Editing one line of text (saved-game names, high-score names, debug inputs) with the keyboard,
// or letter by letter with the joystick or arrow keys.
#ifndef TARNVALE_VIDEO_LINE_INPUT_H
#define TARNVALE_VIDEO_LINE_INPUT_H

#include <cstdint>

// Capacity of the line being edited, terminator included: at most 127 characters are typed.
constexpr int MaxString = 128;

// Edits a line at layout position (x, y), starting from `def` (none when null). Returns true with
// the text in `buf` when accepted (Return or button 0), false when cancelled (only with `escok`).
// `maxchars` limits the characters (never above 127, whatever is passed), `maxwidth` the width in
// layout pixels (0: no limit). `buf` must hold min(maxchars, 127) + 1 bytes.
bool US_LineInput(int x, int y, char *buf, const char *def, bool escok, int maxchars, int maxwidth);

// Draws or removes (alternately, on successive calls) the text cursor after the first `cursor`
// characters of s, for a line drawn at (x, y).
void USL_XORICursor(int x, int y, const char *s, uint16_t cursor);

#endif

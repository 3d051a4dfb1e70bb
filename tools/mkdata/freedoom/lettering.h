// Our lettering for the converted set: the two proportional fonts (graphics chunks 1 and 2)
// and the letter cell the other pictures draw their words with. Letters are the builder's
// 5 x 7 set with real descenders for g, j, p, q, y and the comma and semicolon, so every
// character of the program's texts (codes 32..126, plain ASCII) has a glyph.
#pragma once

#include "mkdata/encoders.h"

namespace mkdata {
namespace freedoom {

// Pixel (col 0..4, row 0..8) of the 9-row letter cell of `ch`: rows 0..6 reach the baseline
// (row 6), rows 7 and 8 are the descenders. False outside the cell and for codes outside 32..126.
bool CellPixel(char ch, int col, int row);
// Columns 0..n-1 of the cell that `ch` uses (0 for the space and for codes without a glyph).
int CellWidth(char ch);

// Font 0 (chunk 1): 10 rows, the cell at rows 1..9, one blank column after each glyph, the
// space 4 wide; 128 the line-input cursor; 129..138 the digits 0..9 in 8-wide cells.
Bytes SmallFont();
// Font 1 (chunk 2): 13 rows, the cell drawn bold and stretched to 12 rows (rows 1 and 5 of the
// cell and its last descender row twice) at rows 1..12; the same extra codes.
Bytes BigFont();

}  // namespace freedoom
}  // namespace mkdata

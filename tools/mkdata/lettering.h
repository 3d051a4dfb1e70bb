// The builder's lettering: the 5 x 7 letter set the placeholder pictures write with, the
// 9-row letter cell of the converted set (the same letters with real descenders for g, j, p, q,
// y and the comma and semicolon), and the proportional font chunks made from either. Every
// character of the program's texts (codes 32..126, plain ASCII) has a glyph.
#pragma once

#include "mkdata/encoders.h"

namespace mkdata {

// Pixel (col 0..4, row 0..6, row 0 the top) of the 5 x 7 letter of `ch`; false outside the
// letter and for codes outside 32..126.
bool LetterPixel(char ch, int col, int row);
// Columns 0..n-1 that the 5 x 7 letter of `ch` uses (0 for the space).
int LetterWidth(char ch);

// Pixel (col 0..4, row 0..8) of the 9-row letter cell of `ch`: rows 0..6 reach the baseline
// (row 6), rows 7 and 8 are the descenders. False outside the cell and for codes outside 32..126.
bool CellPixel(char ch, int col, int row);
// Columns 0..n-1 of the cell that `ch` uses (0 for the space and for codes without a glyph).
int CellWidth(char ch);

// How a font's letters are drawn: a pixel of the letter (col, row from its top) and the
// columns it uses.
struct LetterCell {
  bool (*pixel)(char ch, int col, int row);
  int (*width)(char ch);
};
// A font chunk: `height` rows, font row r showing the letter's row row_of[r] (−1 = blank); each
// of the codes 33..126 its letter's columns and one blank column, drawn one column thicker and
// one wider when `bold`; the space `space` wide; 128 the line-input cursor over the letter rows
// 0..7; 129..138 the digits 0..9 in 8-wide cells for the score table.
Bytes CellFont(const LetterCell &cell, int height, const int *row_of, bool bold, int space);

// Font 0 of the converted set (chunk 1): 10 rows, the cell at rows 1..9, the space 4 wide.
Bytes SmallFont();
// Font 1 of the converted set (chunk 2): 13 rows, the cell drawn bold and stretched to 12 rows
// (rows 1 and 5 of the cell and its last descender row twice) at rows 1..12, the space 5 wide.
Bytes BigFont();

}  // namespace mkdata

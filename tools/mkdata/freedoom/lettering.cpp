// Our lettering for the converted set (see lettering.h).
#include "mkdata/freedoom/lettering.h"

#include <cstring>

#include "mkdata/art.h"

namespace mkdata {
namespace freedoom {

namespace {

// Letters whose 5 x 7 forms squeeze a descender above the baseline, drawn anew in the 9-row
// cell ('#' set): rows 0..6 down to the baseline, rows 7 and 8 below it.
struct CellLetter {
  char ch;
  const char *rows[9];
};
const CellLetter kDescenders[] = {
    {'g', {".....", ".....", ".####", "#...#", "#...#", "#...#", ".####", "....#", "####."}},
    {'j', {"...#", "....", "..##", "...#", "...#", "...#", "...#", "#..#", ".##."}},
    {'p', {".....", ".....", "####.", "#...#", "#...#", "#...#", "####.", "#....", "#...."}},
    {'q', {".....", ".....", ".####", "#...#", "#...#", "#...#", ".####", "....#", "....#"}},
    {'y', {".....", ".....", "#...#", "#...#", "#...#", "#...#", ".####", "....#", "####."}},
    {',', {"...", "...", "...", "...", "...", ".##", ".##", "..#", ".#."}},
    {';', {"...", "...", ".##", ".##", "...", ".##", ".##", "..#", ".#."}},
};

const CellLetter *Descender(char ch) {
  for (const CellLetter &l : kDescenders)
    if (l.ch == ch) return &l;
  return nullptr;
}

// A font from the cell: `height` rows, font row r showing cell row row_of[r] (−1 = blank),
// each glyph drawn bold (one column thicker) when asked.
Bytes MakeFont(int height, const int *row_of, bool bold, int space) {
  FontContent f;
  f.height = static_cast<int16_t>(height);
  auto glyph = [&](int code, int width, auto pixel) {
    f.widths[static_cast<size_t>(code)] = static_cast<int8_t>(width);
    Bytes &g = f.glyphs[static_cast<size_t>(code)];
    g.assign(static_cast<size_t>(width) * height, 0);
    for (int r = 0; r < height; r++)
      for (int x = 0; x < width; x++)
        if (row_of[r] >= 0 && pixel(x, row_of[r])) g[static_cast<size_t>(r) * width + x] = 1;
  };
  auto inked = [&](char ch, int x, int row) { return CellPixel(ch, x, row) || (bold && CellPixel(ch, x - 1, row)); };
  for (int ch = 33; ch <= 126; ch++) {
    const int w = CellWidth(static_cast<char>(ch));
    glyph(ch, w + 1 + (bold ? 1 : 0), [&](int x, int row) { return inked(static_cast<char>(ch), x, row); });
  }
  glyph(' ', space, [](int, int) { return false; });
  // The line-input cursor: a bar from the cap line to the baseline.
  glyph(128, 2, [](int x, int row) { return x == 0 && row <= 6; });
  // Fixed-width digits for the score table: every one 8 pixels wide.
  for (int d = 0; d < 10; d++)
    glyph(129 + d, 8, [&](int x, int row) { return inked(static_cast<char>('0' + d), x - 1, row); });
  return EncodeFont(f);
}

}  // namespace

bool CellPixel(char ch, int col, int row) {
  if (col < 0 || row < 0 || row > 8) return false;
  if (const CellLetter *l = Descender(ch)) {
    const char *r = l->rows[row];
    return col < static_cast<int>(std::strlen(r)) && r[col] == '#';
  }
  return row <= 6 && LetterPixel(ch, col, row);
}

int CellWidth(char ch) {
  if (const CellLetter *l = Descender(ch)) return static_cast<int>(std::strlen(l->rows[0]));
  int width = 0;
  for (int col = 0; col < 5; col++)
    for (int row = 0; row < 7; row++)
      if (LetterPixel(ch, col, row)) width = col + 1;
  return width;
}

Bytes SmallFont() {
  static const int kRows[10] = {-1, 0, 1, 2, 3, 4, 5, 6, 7, 8};
  return MakeFont(10, kRows, false, 4);
}

Bytes BigFont() {
  static const int kRows[13] = {-1, 0, 1, 1, 2, 3, 4, 5, 5, 6, 7, 8, 8};
  return MakeFont(13, kRows, true, 5);
}

}  // namespace freedoom
}  // namespace mkdata

// Placeholder art drawn by code (see art.h). Colours are picked from the game palette by
// role; texts on pictures use a small built-in 5 x 7 letter set.
#include "mkdata/art.h"

#include <cstdlib>
#include <string>

#include "frame/builtin_art.h"
#include "mkdata/fixtures.h"
#include "mkdata/lettering.h"

namespace mkdata {

uint8_t NearestColour(int r, int g, int b) {
  long best = -1;
  int pick = 0;
  for (int i = 0; i < 256 && static_cast<size_t>(3 * i + 2) < gamepal_rgb_size; i++) {
    const long dr = gamepal_rgb[3 * i] - r, dg = gamepal_rgb[3 * i + 1] - g, db = gamepal_rgb[3 * i + 2] - b;
    const long d = dr * dr * 3 + dg * dg * 4 + db * db * 2;
    if (best < 0 || d < best) best = d, pick = i;
  }
  return static_cast<uint8_t>(pick);
}

// A colour of a hue wheel (0..359) at a brightness (0..255).
static uint8_t HueColour(int hue, int bright) {
  hue = ((hue % 360) + 360) % 360;
  const int sector = hue / 60, f = (hue % 60) * 255 / 60;
  int r = 0, g = 0, b = 0;
  switch (sector) {
    case 0: r = 255, g = f; break;
    case 1: r = 255 - f, g = 255; break;
    case 2: g = 255, b = f; break;
    case 3: g = 255 - f, b = 255; break;
    case 4: r = f, b = 255; break;
    default: r = 255, b = 255 - f; break;
  }
  return NearestColour(r * bright / 255, g * bright / 255, b * bright / 255);
}

namespace {

// A linear picture being drawn.
struct Canvas {
  int w, h;
  Bytes px;
  Canvas(int width, int height, uint8_t fill = 0) : w(width), h(height), px(static_cast<size_t>(width) * height, fill) {}
  void Set(int x, int y, uint8_t c) {
    if (x >= 0 && y >= 0 && x < w && y < h) px[static_cast<size_t>(y) * w + x] = c;
  }
  void Bar(int x, int y, int bw, int bh, uint8_t c) {
    for (int j = y; j < y + bh; j++)
      for (int i = x; i < x + bw; i++) Set(i, j, c);
  }
  void Frame(int x, int y, int bw, int bh, uint8_t c) {
    Bar(x, y, bw, 1, c);
    Bar(x, y + bh - 1, bw, 1, c);
    Bar(x, y, 1, bh, c);
    Bar(x + bw - 1, y, 1, bh, c);
  }
  void Disc(int cx, int cy, int r, uint8_t c) {
    for (int j = -r; j <= r; j++)
      for (int i = -r; i <= r; i++)
        if (i * i + j * j <= r * r) Set(cx + i, cy + j, c);
  }
  // Text in the 5 x 7 letters, each letter pixel an s x s block, 6s apart.
  void Text(int x, int y, const std::string &t, uint8_t c, int s = 1) {
    for (size_t k = 0; k < t.size(); k++)
      for (int col = 0; col < 5; col++)
        for (int row = 0; row < 7; row++)
          if (LetterPixel(t[k], col, row)) Bar(x + static_cast<int>(k) * 6 * s + col * s, y + row * s, s, s, c);
  }
  int TextWidth(const std::string &t, int s = 1) const { return static_cast<int>(t.size()) * 6 * s - s; }
  void CenterText(int y, const std::string &t, uint8_t c, int s = 1) { Text((w - TextWidth(t, s)) / 2, y, t, c, s); }
};

}  // namespace

// ---------------------------------------------------------------- walls and doors

static Bytes ColumnMajor(const Canvas &c) {
  Bytes out(4096);
  for (int col = 0; col < 64; col++)
    for (int row = 0; row < 64; row++) out[col * 64 + row] = c.px[row * 64 + col];
  return out;
}

Bytes CodedWallPage(int page) {
  Bytes out(4096);
  for (int col = 0; col < 64; col++)
    for (int row = 0; row < 64; row++) out[col * 64 + row] = CodedTexel(page, col, row);
  return out;
}

std::vector<Bytes> MakeWallPages() {
  std::vector<Bytes> pages;
  for (int code = 1; code <= 63; code++) {
    for (int face = 0; face < 2; face++) {
      // Each code its own hue; the east/west face is darker than the north/south face.
      const int hue = (code * 137) % 360;
      const int bright = face == 0 ? 200 : 120;
      const uint8_t base = HueColour(hue, bright), mortar = HueColour(hue, bright / 3), mark = NearestColour(255, 255, 255);
      Canvas c(64, 64, base);
      if (code == 21) {
        // The elevator switch: a panel with a lever.
        c.Bar(0, 0, 64, 64, NearestColour(face ? 90 : 150, face ? 90 : 150, face ? 100 : 160));
        c.Bar(24, 12, 16, 40, NearestColour(40, 40, 40));
        c.Bar(28, 16, 8, 20, NearestColour(255, 0, 0));
        c.Text(20, 54, "LIFT", mark);
      } else {
        // Bricks: rows of 16 pixels with staggered joints.
        for (int row = 0; row < 64; row += 16) {
          c.Bar(0, row, 64, 2, mortar);
          const int off = (row / 16) % 2 ? 16 : 0;
          for (int x = off; x < 64; x += 32) c.Bar(x, row, 2, 16, mortar);
        }
        const std::string num = std::to_string(code);
        c.Bar(32 - 2 - 3 * static_cast<int>(num.size()), 24, 6 * static_cast<int>(num.size()) + 3, 11, mortar);
        c.Text(32 - 3 * static_cast<int>(num.size()), 26, num, mark);
      }
      // A dark seam on the first column shows where a texture starts.
      c.Bar(0, 0, 1, 64, mortar);
      pages.push_back(ColumnMajor(c));
    }
  }
  // Door pages: ordinary door (H, V), jamb (H, V), elevator door (H, V), locked door (H, V).
  for (int k = 0; k < 8; k++) {
    const int kind = k / 2, face = k % 2;
    const int d = face ? 70 : 100;
    uint8_t base;
    switch (kind) {
      case 0: base = NearestColour(0, d, d + 60); break;              // blue-green door
      case 1: base = NearestColour(d, d, d); break;                   // grey jamb
      case 2: base = NearestColour(d + 80, d + 80, d + 100); break;   // light metal elevator
      default: base = NearestColour(d + 120, d + 80, 0); break;      // gold locked door
    }
    Canvas c(64, 64, base);
    const uint8_t dark = NearestColour(20, 20, 20), light = NearestColour(230, 230, 230);
    if (kind == 1) {
      for (int y = 0; y < 64; y += 8) c.Bar(0, y, 64, 1, dark);
    } else {
      c.Frame(4, 4, 56, 56, dark);
      c.Frame(8, 8, 48, 48, light);
      if (kind == 2) for (int x = 12; x < 52; x += 6) c.Bar(x, 12, 2, 40, dark);
      if (kind == 3) {
        c.Disc(32, 32, 6, dark);
        c.Bar(30, 34, 4, 10, dark);
      }
      if (kind == 0) c.Bar(50, 28, 4, 8, light);  // the handle
    }
    // The vertical face of each pair carries a dark sill, so the two faces always differ.
    if (face) c.Bar(0, 61, 64, 3, dark);
    pages.push_back(ColumnMajor(c));
  }
  return pages;
}

// ---------------------------------------------------------------- sprites

namespace {

struct Shape {
  Bytes px = Bytes(4096, 0);
  std::vector<bool> op = std::vector<bool>(4096, false);
  void Set(int x, int y, uint8_t c) {
    if (x >= 0 && y >= 0 && x < 64 && y < 64) {
      px[y * 64 + x] = c;
      op[y * 64 + x] = true;
    }
  }
  void Bar(int x, int y, int w, int h, uint8_t c) {
    for (int j = y; j < y + h; j++)
      for (int i = x; i < x + w; i++) Set(i, j, c);
  }
  void Disc(int cx, int cy, int r, uint8_t c) {
    for (int j = -r; j <= r; j++)
      for (int i = -r; i <= r; i++)
        if (i * i + j * j <= r * r) Set(cx + i, cy + j, c);
  }
  void Text(int x, int y, const std::string &t, uint8_t c) {
    for (size_t k = 0; k < t.size(); k++)
      for (int col = 0; col < 5; col++)
        for (int row = 0; row < 7; row++)
          if (LetterPixel(t[k], col, row)) Set(x + static_cast<int>(k) * 6 + col, y + row, c);
  }
};

// The figure families by first sprite: colour hue, and whether they have 8 views.
struct Family {
  int first, last;
  int hue;
  const char *tag;
};
const Family kFamilies[] = {
    {50, 98, 30, "G"},    {99, 137, 40, "D"},   {138, 186, 220, "S"}, {187, 237, 100, "M"},
    {238, 287, 0, "O"},   {288, 295, 300, "H"}, {296, 306, 200, "B"}, {307, 316, 260, "C"},
    {317, 320, 180, "N"}, {321, 333, 10, "F"},  {334, 344, 240, "A"}, {345, 359, 250, "V"},
    {360, 369, 140, "T"}, {370, 377, 60, "R"},  {378, 384, 50, "X"},  {385, 395, 320, "E"},
    {396, 407, 80, "U"},  {408, 415, 200, "P"},
};

// First sprites of the eight-view groups (the angle pictures of standing and walking).
bool IsEightViewGroup(int s, int *view) {
  static const int kStarts[] = {50, 58, 66, 74, 82, 99, 107, 115, 123, 138, 146, 154, 162, 170,
                                187, 195, 203, 211, 219, 238, 246, 254, 262, 270, 370};
  for (int st : kStarts)
    if (s >= st && s < st + 8) {
      *view = s - st;
      return true;
    }
  return false;
}

// The single pictures of the figures by what they show (from the state tables).
bool InList(int s, std::initializer_list<int> list) {
  for (int v : list)
    if (v == s) return true;
  return false;
}
bool IsDying(int s) {
  return InList(s, {91, 92, 93, 95, 279, 280, 281, 283, 284, 179, 180, 181, 183, 228, 229, 230, 232, 233, 131,
                    132, 133, 134, 303, 304, 305, 306, 392, 393, 394, 395, 313, 314, 315, 316, 366, 367, 368, 369,
                    404, 405, 406, 407, 328, 329, 330, 331, 332, 333, 341, 342, 343, 344, 352, 353, 354, 355, 356,
                    357, 358, 359});
}
bool IsDead(int s) {  // the last picture of a death: lying on the floor
  return InList(s, {95, 284, 183, 233, 134, 303, 392, 316, 369, 407, 333, 341, 352});
}
bool IsShooting(int s) {
  return InList(s, {96, 97, 98, 285, 286, 287, 184, 185, 186, 234, 235, 236, 237, 300, 301, 302, 389, 390, 391,
                    311, 312, 364, 365, 400, 401, 402, 403, 325, 338, 339, 340, 349, 350, 351, 135, 136, 137});
}
bool IsPain(int s) { return InList(s, {90, 94, 278, 282, 178, 182, 227, 231}); }

void DrawFigure(Shape &sh, int s, const Family &f) {
  const uint8_t body = HueColour(f.hue, 190), dark = HueColour(f.hue, 90), skin = NearestColour(230, 180, 140);
  const uint8_t white = NearestColour(255, 255, 255), red = NearestColour(255, 0, 0), flash = NearestColour(255, 255, 0);
  int view = -1;
  const bool eight = IsEightViewGroup(s, &view);
  const int step = eight ? (s - view - f.first) / 8 : s - f.first;  // walking frame or picture index
  const bool dog = f.first == 99;
  if (IsDead(s)) {
    // Lying on the floor: a flat body along the bottom rows.
    sh.Bar(8, 56, 40, 8, dark);
    sh.Bar(12, 56, 28, 5, body);
    sh.Disc(dog ? 12 : 50, 58, 5, dog ? body : skin);
    sh.Bar(20, 60, 12, 3, red);
  } else if (IsDying(s)) {
    // Falling: each later picture lower and wider, with blood.
    int k = 0;
    for (int t = f.first; t < s; t++) k += IsDying(t) ? 1 : 0;
    const int top = 20 + 10 * (k + 1);
    sh.Bar(22 - 3 * k, 52, 20 + 6 * k, 12, dark);
    sh.Bar(18 - 2 * k, top, 28 + 4 * k, 52 - top, body);
    sh.Disc(32 + 6 * k, top - 6, 7, dog ? body : skin);
    sh.Disc(30, top + 6, 4, red);
  } else if (dog) {  // dogs: low four-legged shape
    sh.Bar(14, 40, 36, 14, body);
    sh.Bar(14 + (step % 2) * 2, 54, 4, 10, dark);
    sh.Bar(44 - (step % 2) * 2, 54, 4, 10, dark);
    sh.Disc(eight ? 20 + view * 3 : 48, 36, 6, body);
    if (IsShooting(s)) sh.Bar(48, 30, 10, 4, white);  // the jump: teeth
  } else if (f.first == 370 || f.first == 378 || f.first == 317) {  // rocket, smoke, needle
    sh.Disc(32, 32, 10 + (s - f.first) % 4, body);
    sh.Disc(32, 32, 4, white);
    sh.Bar(31, 63, 2, 1, dark);  // keeps the feet row marked
  } else {
    // Legs (alternating with the walking frame), body, head.
    const int stride = step % 2 ? 4 : 0;
    sh.Bar(22 - stride, 44, 8, 20, dark);
    sh.Bar(34 + stride, 44, 8, 20, dark);
    const int wide = (f.first >= 296 && f.first < 408) ? 8 : 0;  // bosses are broader
    sh.Bar(18 - wide, 20, 28 + 2 * wide, 26, IsPain(s) ? red : body);
    sh.Disc(32, 12, 8, skin);
    if (IsShooting(s)) {
      // The gun held forward with its flash on the middle picture.
      sh.Bar(30, 26, 4, 14, NearestColour(60, 60, 60));
      if ((s - f.first) % 2 == 1) sh.Disc(32, 24, 5, flash);
    }
  }
  if (eight) {
    // The view: a bright marker travels round the figure, and the view number is written on it.
    static const int kDx[8] = {0, 10, 14, 10, 0, -10, -14, -10};
    sh.Disc(32 + kDx[view], 30, 3, white);
    sh.Text(29, 48, std::to_string(view), white);
  } else if (!IsDead(s)) {
    sh.Text(26, 24, std::to_string((s - f.first) % 10), white);
  }
  sh.Text(2, 2, f.tag, white);
}

}  // namespace

std::vector<Bytes> MakeSpritePages() {
  std::vector<Bytes> out;
  const uint8_t white = NearestColour(255, 255, 255), red = NearestColour(255, 0, 0);
  const uint8_t gold = NearestColour(255, 200, 0), silver = NearestColour(190, 190, 200);
  const uint8_t green = NearestColour(0, 200, 0), grey = NearestColour(110, 110, 110), brown = NearestColour(120, 70, 30);
  for (int s = 0; s < 436; s++) {
    Shape sh;
    if (s == 0) {
      sh.Text(2, 2, "DEMO", red);
    } else if (s == 1) {
      sh.Bar(2, 40, 60, 12, NearestColour(0, 0, 0));
      sh.Text(4, 43, "VISSZA", white);
    } else if (s < 50) {
      const int code = s + 21;  // map code of the static object
      const bool blocking = std::string(",24,25,26,28,30,31,33,34,35,36,39,40,41,45,58,59,60,62,63,68,69,")
                                .find("," + std::to_string(code) + ",") != std::string::npos;
      if (code == 43 || code == 44) {  // keys
        const uint8_t k = code == 43 ? gold : silver;
        sh.Disc(26, 57, 5, k);
        sh.Bar(30, 56, 14, 3, k);
        sh.Bar(40, 59, 3, 5, k);
      } else if (code >= 52 && code <= 55) {  // treasure: bigger for more points
        const int r = 4 + 2 * (code - 52);
        sh.Disc(32, 63 - r, r, gold);
        sh.Disc(32, 63 - r, r / 2, white);
      } else if (code == 29 || code == 47 || code == 48 || code == 57 || code == 61) {  // health
        sh.Bar(22, 48, 20, 16, white);
        sh.Bar(30, 50, 4, 12, red);
        sh.Bar(26, 54, 12, 4, red);
      } else if (code == 49) {  // ammunition
        sh.Bar(26, 52, 12, 12, brown);
        sh.Bar(28, 54, 8, 2, gold);
      } else if (code == 50 || code == 51) {  // weapons
        sh.Bar(14, 54, 36, 6, grey);
        sh.Bar(18, 58, 6, 6, brown);
        if (code == 51) sh.Bar(14, 50, 36, 3, grey);
      } else if (code == 56) {  // extra life
        sh.Disc(32, 52, 11, NearestColour(0, 120, 255));
        sh.Text(29, 49, "1", white);
      } else if (blocking) {  // blocking decorations: tall columns and barrels
        sh.Bar(20, 16, 24, 48, HueColour(code * 53, 160));
        sh.Bar(20, 16, 24, 3, white);
      } else {  // decorations that do not block: low plants, lamps, bones
        if (code == 27 || code == 37 || code == 64) {
          sh.Disc(32, 6, 5, NearestColour(255, 255, 150));  // a lamp under the ceiling
          sh.Bar(31, 0, 2, 2, grey);
          sh.Set(31, 63, green);
        } else {
          sh.Disc(32, 56, 7, green);
          sh.Bar(30, 56, 4, 8, brown);
        }
      }
      sh.Text(2, 2, std::to_string(code), white);
    } else if (s < 416) {
      const Family *fam = nullptr;
      for (const Family &f : kFamilies)
        if (s >= f.first && s <= f.last) fam = &f;
      DrawFigure(sh, s, *fam);
    } else {
      // Weapons: 4 weapons x 5 frames, held at the bottom centre of the view (the sprite is
      // drawn as tall as the view); frames 2 and 3 fire.
      const int w = (s - 416) / 5, frame = (s - 416) % 5;
      const int rise = frame == 0 ? 0 : frame == 4 ? 2 : 5;
      const uint8_t metal = NearestColour(150 - 20 * w, 150 - 20 * w, 160 - 10 * w);
      if (w == 0) {
        sh.Bar(30, 30 - 2 * rise, 5, 22, silver);
        sh.Bar(27, 52 - rise, 11, 12 + rise, brown);
        if (frame == 2 || frame == 3) sh.Bar(29, 26 - 2 * rise, 7, 4, white);
      } else {
        sh.Bar(28 - 2 * w, 40 - rise, 8 + 4 * w, 14, metal);   // barrel and body
        sh.Bar(30, 30 - rise, 4, 10, metal);
        if (w == 3) sh.Bar(24, 34 - rise, 16, 4, metal);
        sh.Bar(26, 54 - rise, 12, 10 + rise, brown);          // hand and grip
        if (frame == 2 || frame == 3) sh.Disc(32, 24 - rise, 6, NearestColour(255, 255, 0));
      }
      sh.Text(2, 2, std::to_string(frame), white);
    }
    out.push_back(EncodeSprite(sh.px, sh.op));
  }
  return out;
}

// ---------------------------------------------------------------- pictures

std::pair<int, int> PictureSize(int chunk) {
  if (chunk == 6) return {320, 8};
  if (chunk == 7 || chunk == 8) return {8, 168};
  if (chunk == 9) return {304, 24};
  if (chunk == 10) return {152, 48};
  if (chunk == 11 || chunk == 12) return {24, 16};
  if (chunk == 13 || chunk == 14) return {16, 12};
  if (chunk >= 15 && chunk <= 17) return {120, 16};
  if (chunk == 18) return {96, 16};
  if (chunk >= 19 && chunk <= 22) return {24, 32};
  if (chunk == 26 || chunk == 27) return {160, 48};
  if (chunk == 28 || chunk == 29) return {200, 48};
  if (chunk >= 30 && chunk <= 35) return {48, 24};
  if (chunk == 37) return {40, 24};
  if (chunk == 38) return {48, 8};
  if (chunk == 39) return {104, 8};
  if (chunk == 40) return {64, 8};
  if (chunk == 43 || chunk == 84 || chunk == 85) return {96, 88};
  if (chunk == 44 || chunk == 82 || chunk == 83) return {8, 16};
  if (chunk >= 45 && chunk <= 81) return {16, 16};
  if (chunk == 86) return {320, 40};
  if (chunk == 87 || chunk == 89) return {320, 200};
  if (chunk == 88) return {104, 88};
  if (chunk == 90) return {224, 48};
  if (chunk >= 91 && chunk <= 94) return {48, 24};
  if (chunk >= 95 && chunk <= 108) return {8, 16};
  if (chunk >= 109 && chunk <= 132) return {24, 32};
  if (chunk == 134) return {224, 48};
  return {32, 32};
}

static std::string PictureLabel(int chunk) {
  switch (chunk) {
    case 10: return "FOMENU";
    case 15: return "HANGEFFEKT";
    case 16: return "DIGI HANG";
    case 17: return "ZENE";
    case 18: return "NYILAK ESC";
    case 26: return "IRANYITAS";
    case 27: return "BEALLITAS";
    case 28: return "BETOLTES";
    case 29: return "MENTES";
    case 38: return "SZINT";
    case 39: return "NEV";
    case 40: return "PONT";
    case 88: return "KORHATAR";
    case 90: return "LEGJOBBAK";
    case 134: return "KESZULJ FEL!";
    default: return std::to_string(chunk);
  }
}

static Canvas DrawPicture(int chunk) {
  const auto [w, h] = PictureSize(chunk);
  const uint8_t white = NearestColour(255, 255, 255), black = NearestColour(0, 0, 0);
  const uint8_t yellow = NearestColour(255, 255, 0);
  Canvas c(w, h, HueColour(chunk * 47, 140));
  if (chunk >= 44 && chunk <= 83) {
    // The big letters of the level-end screens, on the intermission background (127).
    c = Canvas(w, h, 127);
    char ch = 0;
    if (chunk == 44) ch = ':';
    else if (chunk <= 54) ch = static_cast<char>('0' + chunk - 45);
    else if (chunk == 55) ch = '%';
    else if (chunk <= 81) ch = static_cast<char>('A' + chunk - 56);
    else if (chunk == 82) ch = '!';
    else ch = '\'';
    const int s = 2;
    const int x0 = w == 8 ? -3 : 3;
    for (int col = 0; col < 5; col++)
      for (int row = 0; row < 7; row++)
        if (LetterPixel(ch, col, row)) c.Bar(x0 + col * s, 1 + row * s, s, s, yellow);
    return c;
  }
  if (chunk >= 98 && chunk <= 108) {  // status-bar digits (98 blank)
    c = Canvas(w, h, NearestColour(0, 0, 0));
    if (chunk > 98) c.Text(2, 4, std::to_string(chunk - 99), white);
    return c;
  }
  if (chunk >= 109 && chunk <= 132) {  // faces: health band from green to red, look moves the eyes
    const int band = chunk <= 129 ? (chunk - 109) / 3 : 6, look = chunk <= 129 ? (chunk - 109) % 3 : 1;
    c = Canvas(w, h, NearestColour(40, 40, 40));
    c.Disc(12, 16, 11, NearestColour(230, 180, 140));
    c.Bar(2, 28, 20, 4, HueColour(120 - band * 20, 200));
    const int ex = 7 + (look - 1) * 2;
    if (chunk == 130 || chunk == 132) {
      c.Bar(5, 12, 4, 1, black), c.Bar(15, 12, 4, 1, black);
      if (chunk == 132) c.Bar(10, 2, 4, 6, NearestColour(0, 200, 0));
    } else {
      c.Bar(ex, 11, 3, 3, black), c.Bar(ex + 8, 11, 3, 3, black);
    }
    if (chunk == 131) c.Bar(6, 20, 12, 3, white);  // grin
    else c.Bar(8, 21, 8, 1 + band / 3, NearestColour(150, 40, 40));
    return c;
  }
  if (chunk == 86) {  // the status bar: boxes where the numbers, face, keys and weapon go
    c = Canvas(w, h, NearestColour(0, 0, 140));
    c.Frame(0, 0, w, h, NearestColour(80, 80, 200));
    // Left edge (pixels), width and top of each item's place, and its label.
    static const struct { int x, w, y; const char *label; } kItems[] = {
        {16, 16, 16, "SZ"}, {48, 48, 16, "PONT"}, {112, 8, 16, "EL"}, {136, 24, 4, ""},
        {168, 24, 16, "ERO"}, {216, 16, 16, "TOL"}, {240, 8, 4, ""}, {256, 48, 8, ""}};
    for (const auto &it : kItems) {
      c.Frame(it.x - 1, it.y - 1, it.w + 2, (it.y == 16 ? 16 : it.y == 4 ? 32 : 24) + 2, NearestColour(120, 120, 255));
      if (*it.label) c.Text(it.x + it.w / 2 - c.TextWidth(it.label) / 2, 6, it.label, white);
    }
    return c;
  }
  if (chunk == 95 || chunk == 96 || chunk == 97) {  // keys
    c = Canvas(w, h, NearestColour(0, 0, 140));
    if (chunk > 95) {
      const uint8_t k = chunk == 96 ? NearestColour(255, 200, 0) : NearestColour(190, 190, 200);
      c.Disc(4, 4, 3, k);
      c.Bar(3, 6, 2, 9, k);
      c.Bar(5, 12, 2, 2, k);
    }
    return c;
  }
  if (chunk >= 91 && chunk <= 94) {  // weapons on the status bar
    c = Canvas(w, h, NearestColour(0, 0, 140));
    const uint8_t g = NearestColour(160, 160, 170);
    if (chunk == 91) c.Bar(8, 10, 30, 3, g), c.Bar(36, 8, 6, 7, NearestColour(120, 70, 30));
    else c.Bar(6, 8, 20 + 6 * (chunk - 92), 6, g), c.Bar(10, 14, 6, 8, NearestColour(120, 70, 30));
    return c;
  }
  if (chunk == 11 || chunk == 12) {  // the menu gun, two frames
    c = Canvas(w, h, 45);
    c.Bar(2, 4, 18, 5, NearestColour(160, 160, 170));
    c.Bar(4, 9, 5, 6, NearestColour(120, 70, 30));
    if (chunk == 12) c.Disc(21, 6, 2, NearestColour(255, 255, 0));
    return c;
  }
  if (chunk == 13 || chunk == 14) {  // menu marks: off / on
    c = Canvas(w, h, 45);
    c.Disc(6, 6, 5, NearestColour(0, 0, 0));
    if (chunk == 14) c.Disc(6, 6, 3, NearestColour(255, 255, 0));
    return c;
  }
  if (chunk >= 6 && chunk <= 9) {  // help-page frame
    c = Canvas(w, h, NearestColour(120, 0, 0));
    c.Frame(0, 0, w, h, NearestColour(255, 80, 80));
    return c;
  }
  // Every other picture: its role colour, a frame and its label.
  c.Frame(0, 0, w, h, white);
  const std::string label = PictureLabel(chunk);
  const int s = (c.TextWidth(label, 2) + 4 <= w && h >= 20) ? 2 : 1;
  if (c.TextWidth(label, s) <= w - 2) c.CenterText((h - 7 * s) / 2, label, white, s);
  if (chunk == 43 || chunk == 84 || chunk == 85) {  // portraits
    c.Disc(w / 2, h / 2 - 6, 20, NearestColour(230, 180, 140));
    c.Bar(w / 2 - 10, h / 2 - 12, 6, 4, black);
    c.Bar(w / 2 + 4, h / 2 - 12, 6, 4, black);
    c.Bar(w / 2 - 8, h / 2 + (chunk == 84 ? 2 : 4), 16, 3, black);
  }
  return c;
}

static Canvas DrawFullScreen(int chunk) {
  Canvas c(320, 200, chunk == 87 ? NearestColour(0, 0, 100) : NearestColour(40, 0, 0));
  const uint8_t white = NearestColour(255, 255, 255), yellow = NearestColour(255, 255, 0);
  for (int y = 0; y < 200; y += 8) c.Bar(0, y, 320, 1, chunk == 87 ? NearestColour(0, 0, 160) : NearestColour(90, 0, 0));
  if (chunk == 87) {
    c.CenterText(50, "TARNVALE", yellow, 5);
    c.CenterText(110, "SZABAD ADATKESZLET", white, 2);
    c.CenterText(150, "NYOMJ MEG EGY GOMBOT", white, 1);
  } else {
    c.CenterText(40, "KESZITOK", yellow, 4);
    c.CenterText(100, "TARNVALE FEJLESZTOK", white, 2);
    c.CenterText(130, "HELYETTESITO GRAFIKA", white, 1);
  }
  return c;
}

// A font of the plain 5 x 7 letters: `height` rows, the letters from row `top` down, drawn
// `bold` (one column thicker) in font 1.
static Bytes MakeFont(int height, int top, bool bold) {
  static const LetterCell kPlain = {LetterPixel, LetterWidth};
  std::vector<int> row_of(static_cast<size_t>(height));
  for (int r = 0; r < height; r++) row_of[static_cast<size_t>(r)] = r >= top ? r - top : -1;
  return CellFont(kPlain, height, row_of.data(), bold, bold ? 5 : 4);
}

std::vector<std::optional<Bytes>> MakeGraphicsChunks() {
  std::vector<std::optional<Bytes>> g(kGraphicsChunks);
  Bytes table;
  for (int c = 3; c <= 134; c++) {
    PutU16(table, static_cast<uint16_t>(PictureSize(c).first));
    PutU16(table, static_cast<uint16_t>(PictureSize(c).second));
  }
  g[0] = table;
  g[1] = MakeFont(10, 1, false);
  g[2] = MakeFont(13, 3, true);
  for (int c = 3; c <= 134; c++) {
    if (c == 87 || c == 89) {
      g[c] = MungeScreen(DrawFullScreen(c).px);
    } else {
      const Canvas pic = DrawPicture(c);
      g[c] = MungePicture(pic.px, pic.w, pic.h);
    }
  }
  // The 8 x 8 tiles of the window borders: each a coloured square with a light edge.
  Bytes tiles;
  for (int t = 0; t < 72; t++) {
    Canvas c(8, 8, HueColour(t * 25, 150));
    c.Frame(0, 0, 8, 8, HueColour(t * 25, 250));
    const Bytes m = MungePicture(c.px, 8, 8);
    tiles.insert(tiles.end(), m.begin(), m.end());
  }
  g[kTileChunk] = tiles;
  // 136..138 and 143..148 are not used by the game: they stay absent. 139..142 are the demos.
  return g;
}

}  // namespace mkdata

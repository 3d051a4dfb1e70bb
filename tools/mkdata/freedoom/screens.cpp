// Title, credits, rating picture and status bar from the converted pieces (see screens.h).
#include "mkdata/freedoom/screens.h"

#include <algorithm>
#include <string>

#include "frame/builtin_art.h"
#include "mkdata/art.h"
#include "mkdata/freedoom/images.h"
#include "mkdata/lettering.h"

namespace mkdata {
namespace freedoom {

namespace {

// An 8-bit picture being drawn, row-major.
struct Canvas {
  int w, h;
  Bytes px;
  Canvas(int width, int height, uint8_t fill) : w(width), h(height), px(static_cast<size_t>(width) * height, fill) {}
  void Put(int x, int y, uint8_t c) {
    if (x >= 0 && y >= 0 && x < w && y < h) px[static_cast<size_t>(y) * w + x] = c;
  }
  void Bar(int x, int y, int bw, int bh, uint8_t c) {
    for (int j = 0; j < bh; j++)
      for (int i = 0; i < bw; i++) Put(x + i, y + j, c);
  }
  void Frame(int x, int y, int bw, int bh, uint8_t c) {
    Bar(x, y, bw, 1, c), Bar(x, y + bh - 1, bw, 1, c), Bar(x, y, 1, bh, c), Bar(x + bw - 1, y, 1, bh, c);
  }
};

// The pause picture's size in pixels (a multiple of 8 wide: it is a latch).
constexpr int kPauseWidth = 64, kPauseHeight = 24;

// A colour index scaled in brightness, quantised again.
uint8_t Shade(uint8_t c, float k) {
  if (static_cast<size_t>(3 * c + 2) >= gamepal_rgb_size) return c;
  return QuantiseLab(gamepal_rgb[3 * c] * k, gamepal_rgb[3 * c + 1] * k, gamepal_rgb[3 * c + 2] * k);
}

// Fills a box with a wall page tiled from the box's corner, every colour scaled by `k`.
void Tile(Canvas &cv, const Bytes &page, int x0, int y0, int bw, int bh, float k) {
  uint8_t shade[256];
  for (int c = 0; c < 256; c++) shade[c] = Shade(static_cast<uint8_t>(c), k);
  for (int y = 0; y < bh; y++)
    for (int x = 0; x < bw; x++) cv.Put(x0 + x, y0 + y, shade[page[static_cast<size_t>(x % 64) * 64 + y % 64]]);
}

// Draws an encoded sprite with its top-left frame corner at (x0, y0), each texel n x n.
void Sprite(Canvas &cv, const Bytes &page, int x0, int y0, int n) {
  const auto shape = DecodeSprite(page);
  if (!shape) return;
  for (int y = 0; y < 64; y++)
    for (int x = 0; x < 64; x++)
      if (shape->second[static_cast<size_t>(y) * 64 + x]) cv.Bar(x0 + x * n, y0 + y * n, n, n, shape->first[static_cast<size_t>(y) * 64 + x]);
}

// Our proportional font chunk: i16 height, u16 location[256], i8 width[256], glyph rows.
struct Font {
  const Bytes *chunk = nullptr;
  int height() const { return chunk && chunk->size() >= 2 ? GetU16(*chunk, 0) : 0; }
  int Width(unsigned char c) const {
    if (!chunk || chunk->size() < 770) return 0;
    return static_cast<int8_t>((*chunk)[514 + c]);
  }
  int TextWidth(const std::string &s, int n) const {
    int w = 0;
    for (unsigned char c : s) w += std::max(0, Width(c)) * n;
    return w;
  }
  // Draws text scaled n times with its top at y; returns the x after it.
  int Draw(Canvas &cv, int x, int y, const std::string &s, uint8_t colour, int n) const {
    for (unsigned char c : s) {
      const int w = Width(c);
      if (w <= 0) continue;
      const size_t at = GetU16(*chunk, 2 + 2 * c);
      for (int r = 0; r < height(); r++)
        for (int i = 0; i < w; i++) {
          const size_t k = at + static_cast<size_t>(r) * w + i;
          if (k < chunk->size() && (*chunk)[k]) cv.Bar(x + i * n, y + r * n, n, n, colour);
        }
      x += w * n;
    }
    return x;
  }
  // Centred text with a one-step shadow below right.
  void Centre(Canvas &cv, int y, const std::string &s, uint8_t colour, uint8_t shadow, int n) const {
    const int x = (cv.w - TextWidth(s, n)) / 2;
    Draw(cv, x + std::max(1, n / 2), y + std::max(1, n / 2), s, shadow, n);
    Draw(cv, x, y, s, colour, n);
  }
};

// The RGB image of an encoded sprite's opaque box (through the game palette).
RgbImage SpriteBox(const Bytes &page) {
  const auto shape = DecodeSprite(page);
  RgbImage full(64, 64);
  if (!shape) return full;
  for (int y = 0; y < 64; y++)
    for (int x = 0; x < 64; x++) {
      const size_t i = static_cast<size_t>(y) * 64 + x;
      if (!shape->second[i]) continue;
      const uint8_t c = shape->first[i];
      if (static_cast<size_t>(3 * c + 2) < gamepal_rgb_size) full.set(x, y, gamepal_rgb[3 * c], gamepal_rgb[3 * c + 1], gamepal_rgb[3 * c + 2]);
    }
  int x0, y0, x1, y1;
  if (!OpaqueBox(full, &x0, &y0, &x1, &y1)) return full;
  RgbImage box(x1 - x0 + 1, y1 - y0 + 1);
  for (int y = y0; y <= y1; y++)
    for (int x = x0; x <= x1; x++) {
      const size_t i = full.index(x, y);
      if (full.opaque[i]) box.set(x - x0, y - y0, full.rgb[3 * i], full.rgb[3 * i + 1], full.rgb[3 * i + 2]);
    }
  return box;
}

// The planar 320 x 200 screen of a canvas.
Bytes Screen(const Canvas &cv) { return MungeScreen(cv.px); }


// The colour of a vertical ramp from `top` to `bottom` at row `y` of `rows`.
uint8_t Ramp(const float top[3], const float bottom[3], int y, int rows) {
  const float t = rows > 1 ? static_cast<float>(y) / static_cast<float>(rows - 1) : 0.f;
  return QuantiseLab(top[0] + (bottom[0] - top[0]) * t, top[1] + (bottom[1] - top[1]) * t, top[2] + (bottom[2] - top[2]) * t);
}

// A letter of the 9-row cell enlarged: every cell pixel an sx x sy block, drawn bold (also one
// block column further right when `bold`), in a ramp from `top` to `bottom` over the letter's
// rows, with a one-pixel shadow below right; centred in the canvas's width, its top at y0.
void BigLetter(Canvas &cv, char ch, int sx, int sy, bool bold, int y0, const float top[3], const float bottom[3], uint8_t shadow) {
  int first = 5, last = -1;
  for (int col = 0; col < 5; col++)
    for (int row = 0; row < 9; row++)
      if (CellPixel(ch, col, row)) first = std::min(first, col), last = std::max(last, col);
  if (last < 0) return;
  const int inkw = (last - first + 1 + (bold ? 1 : 0)) * sx;
  const int x0 = (cv.w - inkw) / 2 - first * sx;
  auto inked = [&](int col, int row) { return CellPixel(ch, col, row) || (bold && CellPixel(ch, col - 1, row)); };
  for (int pass = 0; pass < 2; pass++)
    for (int row = 0; row < 9; row++)
      for (int col = 0; col < 6; col++) {
        if (!inked(col, row)) continue;
        for (int j = 0; j < sy; j++) {
          const int y = y0 + row * sy + j;
          const uint8_t colour = pass == 0 ? shadow : Ramp(top, bottom, row * sy + j, 7 * sy);
          cv.Bar(x0 + col * sx + (pass == 0 ? 1 : 0), y + (pass == 0 ? 1 : 0), sx, 1, colour);
        }
      }
}

// An encoded sprite of text drawn as the view draws the sprite (64 texels = the view's
// height): each line of `lines` in font `f`, n times enlarged, centred, with a shadow and, when
// `band` is set, a dark band behind; everything else transparent.
Bytes TextSprite(const Font &f, const std::string &text, int y, int n, uint8_t colour, uint8_t shadow, bool band, uint8_t band_colour) {
  Canvas px(64, 64, 0), mask(64, 64, 0);
  if (band) {
    px.Bar(0, y - 1, 64, f.height() * n + 2, band_colour);
    mask.Bar(0, y - 1, 64, f.height() * n + 2, 1);
  }
  f.Centre(px, y, text, colour, shadow, n);
  f.Centre(mask, y, text, 1, 1, n);
  std::vector<bool> opaque(4096);
  for (size_t i = 0; i < 4096; i++) opaque[i] = mask.px[i] != 0;
  return EncodeSprite(px.px, opaque);
}

}  // namespace

uint8_t DrawScreens(DataSetContent &c) {
  if (c.graphics.size() < kGraphicsChunks || !c.graphics[1] || !c.graphics[2] || c.wall_pages.size() < 134 ||
      c.sprite_pages.size() < 436)
    return 0;
  // Our fonts first: every word below is drawn with them.
  c.graphics[1] = SmallFont();
  c.graphics[2] = BigFont();
  Font small{&*c.graphics[1]}, big{&*c.graphics[2]};
  const uint8_t black = QuantiseLab(0, 0, 0), yellow = QuantiseLab(255, 220, 60), white = QuantiseLab(255, 255, 255);
  const uint8_t red = QuantiseLab(200, 30, 20), grey = QuantiseLab(170, 170, 170);

  // Title: a stone hall, the name in large letters, and the cast on the floor.
  {
    Canvas cv(320, 200, black);
    Tile(cv, c.wall_pages[18], 0, 0, 320, 200, 0.55f);   // grey stone blocks
    Tile(cv, c.wall_pages[60], 0, 160, 320, 40, 0.35f);  // a darker brick floor band
    cv.Bar(0, 159, 320, 1, black);
    cv.Bar(0, 4, 320, 62, black);
    for (int x = 0; x < 320; x++) cv.Put(x, 4, red), cv.Put(x, 65, red);
    big.Centre(cv, 8, "BRACKMOOR 3D", yellow, black, 3);
    small.Centre(cv, 50, "TARNVALE", white, black, 1);
    // The boss twice as large in the middle, soldiers at both sides, all facing the viewer
    // with their feet on one floor line.
    Sprite(cv, c.sprite_pages[296], 96, 66, 2);
    const int cast[4] = {50, 138, 238, 50};
    const int xs[4] = {-8, 40, 216, 264};
    for (int k = 0; k < 4; k++) Sprite(cv, c.sprite_pages[static_cast<size_t>(cast[k])], xs[k], 130, 1);
    c.graphics[87] = Screen(cv);
  }
  // Credits: who made what, on dark wood panels.
  {
    Canvas cv(320, 200, black);
    Tile(cv, c.wall_pages[66], 0, 0, 320, 200, 0.35f);
    cv.Frame(12, 10, 296, 180, yellow);
    big.Centre(cv, 18, "KESZITOK", yellow, black, 2);
    const char *lines[] = {"BRACKMOOR 3D",
                           "",
                           "Program, palyak, kepernyok es betuk:",
                           "a Tarnvale fejlesztoi.",
                           "",
                           "Falak, alakok, arcok, hangok es zene:",
                           "szabad forrasbol, BSD licenc alapjan,",
                           "a mi atalakitasunkban.",
                           "A licenc szovege es a szerzok listaja",
                           "az adatkeszlet melletti fajlokban van.",
                           "",
                           "TARNVALE"};
    int y = 50;
    for (const char *l : lines) {
      small.Centre(cv, y, l, std::string(l) == "BRACKMOOR 3D" || std::string(l) == "TARNVALE" ? yellow : white, black, 1);
      y += 11;
    }
    c.graphics[89] = Screen(cv);
  }
  // Rating picture (104 x 88, shown on the rating screen's colour 130): the age limit.
  {
    Canvas cv(104, 88, 130);
    cv.Frame(0, 0, 104, 88, yellow);
    cv.Frame(2, 2, 100, 84, red);
    small.Centre(cv, 6, "KORHATAR", white, black, 1);
    big.Centre(cv, 20, "16", red, black, 3);
    small.Centre(cv, 62, "even", white, black, 1);
    small.Centre(cv, 73, "felulieknek", white, black, 1);
    c.graphics[88] = MungePicture(cv.px, 104, 88);
  }
  // Menu titles: our words in the large font, on a dark red panel for the big ones and on the
  // menu's own colour for the section headings.
  static const struct { int chunk; const char *label; } kTitles[] = {
      {10, "FOMENU"},   {15, "HANGEFFEKT"}, {16, "DIGI HANG"}, {17, "ZENE"},      {18, "NYILAK ESC"},
      {26, "IRANYITAS"}, {27, "BEALLITAS"}, {28, "BETOLTES"},  {29, "MENTES"},    {90, "LEGJOBBAK"},
      {134, "KESZULJ FEL!"}};
  for (const auto &t : kTitles) {
    const auto [w, h] = PictureSize(t.chunk);
    Canvas cv(w, h, 41);
    if (h >= 48) {
      Tile(cv, c.wall_pages[82], 0, 0, w, h, 0.45f);  // the red banner panel, dark
      cv.Frame(0, 0, w, h, yellow);
      const int n = big.TextWidth(t.label, 2) <= w - 8 ? 2 : 1;
      big.Centre(cv, (h - big.height() * n) / 2, t.label, yellow, black, n);
    } else if (t.chunk == 18) {
      // The key hint under the menus: the menu windows reach 4 rows into it (drawn at y 184,
      // windows end at 188), so its letters sit in the rows below.
      small.Centre(cv, 4 + (h - 4 - small.height()) / 2, t.label, 71, black, 1);
    } else {
      big.Centre(cv, (h - big.height()) / 2, t.label, 71, black, 1);
    }
    c.graphics[static_cast<size_t>(t.chunk)] = MungePicture(cv.px, w, h);
  }
  // Episode pictures: each episode's wall set with its number.
  static const int kEpisodeWall[6] = {0, 20, 44, 64, 84, 104};
  for (int e = 0; e < 6; e++) {
    Canvas cv(48, 24, black);
    Tile(cv, c.wall_pages[static_cast<size_t>(kEpisodeWall[e])], 0, 0, 48, 24, 0.8f);
    cv.Frame(0, 0, 48, 24, yellow);
    big.Centre(cv, (24 - big.height()) / 2, std::to_string(e + 1), yellow, black, 1);
    c.graphics[static_cast<size_t>(30 + e)] = MungePicture(cv.px, 48, 24);
  }
  // Status-bar keys and weapons from the converted pick-up and weapon pictures.
  c.graphics[95] = MungePicture(Bytes(8 * 16, black), 8, 16);
  c.graphics[96] = MungePicture(FitPicture(SpriteBox(c.sprite_pages[22]), 8, 16, black), 8, 16);
  c.graphics[97] = MungePicture(FitPicture(SpriteBox(c.sprite_pages[23]), 8, 16, black), 8, 16);
  // Knife and pistol as held (idle frames), the two guns as lying on the floor (pick-ups).
  static const int kWeaponIdle[4] = {416, 421, 29, 30};
  for (int k = 0; k < 4; k++)
    c.graphics[static_cast<size_t>(91 + k)] = MungePicture(FitPicture(SpriteBox(c.sprite_pages[static_cast<size_t>(kWeaponIdle[k])]), 48, 24, black), 48, 24);
  // Status bar: metal plate, dark boxes where the game draws its numbers, face, keys and weapon.
  const uint8_t box = black;  // the digit pictures' own background
  {
    Canvas cv(320, 40, black);
    Tile(cv, c.wall_pages[86], 0, 0, 320, 40, 0.7f);
    cv.Frame(0, 0, 320, 40, Shade(grey, 0.6f));
    // Left edge, width, top and height of each item's place (pixels), and its label.
    static const struct { int x, w, y, h; const char *label; } kItems[] = {
        {16, 16, 16, 16, "SZ"}, {48, 48, 16, 16, "PONT"}, {112, 8, 16, 16, "EL"}, {136, 24, 4, 32, ""},
        {168, 24, 16, 16, "ERO"}, {216, 16, 16, 16, "TOL"}, {240, 8, 4, 32, ""}, {256, 48, 8, 24, ""}};
    for (const auto &it : kItems) {
      cv.Bar(it.x, it.y, it.w, it.h, box);
      cv.Frame(it.x - 1, it.y - 1, it.w + 2, it.h + 2, Shade(grey, 0.45f));
      if (*it.label) small.Draw(cv, it.x + it.w / 2 - small.TextWidth(it.label, 1) / 2, 3, it.label, white, 1);
    }
    c.graphics[86] = MungePicture(cv.px, 320, 40);
  }

  // Help and end-text page frame: bright metal strips round the page (colour 17) with a dark
  // seam on the page side; the bottom strip carries the page number in colour 0x4F at
  // (213, 183), on a light field.
  {
    const Bytes &metal = c.wall_pages[100];
    const uint8_t seam = black, edge = Shade(white, 0.55f);
    Canvas top(320, 8, black), left(8, 168, black), right(8, 168, black), bottom(304, 24, black);
    Tile(top, metal, 0, 0, 320, 8, 0.9f);
    top.Bar(0, 0, 320, 1, edge), top.Bar(8, 7, 304, 1, seam);
    Tile(left, metal, 0, 0, 8, 168, 0.9f);
    left.Bar(0, 0, 1, 168, edge), left.Bar(7, 0, 1, 168, seam);
    Tile(right, metal, 0, 0, 8, 168, 0.9f);
    right.Bar(7, 0, 1, 168, edge), right.Bar(0, 0, 1, 168, seam);
    Tile(bottom, metal, 0, 0, 304, 24, 0.9f);
    bottom.Bar(0, 23, 304, 1, edge), bottom.Bar(0, 0, 304, 1, seam);
    bottom.Bar(196, 4, 100, 16, QuantiseLab(225, 220, 205));
    bottom.Frame(195, 3, 102, 18, Shade(grey, 0.5f));
    c.graphics[6] = MungePicture(top.px, 320, 8);
    c.graphics[7] = MungePicture(left.px, 8, 168);
    c.graphics[8] = MungePicture(right.px, 8, 168);
    c.graphics[9] = MungePicture(bottom.px, 304, 24);
  }
  // The menu gun (pointing at the item, with its flash on the second picture) and the
  // check marks (an unlit and a lit lamp), on the menu window's colour 45.
  {
    // The front of the chain gun lying on the floor (its barrels point right), fitted into the
    // left 20 columns; the flash sits at the muzzle, in the 4 columns beyond.
    const RgbImage whole = SpriteBox(c.sprite_pages[30]);
    const int cut = whole.width * 2 / 5;
    RgbImage front(whole.width - cut, whole.height);
    for (int y = 0; y < whole.height; y++)
      for (int x = cut; x < whole.width; x++) {
        const size_t i = whole.index(x, y);
        if (whole.opaque[i]) front.set(x - cut, y, whole.rgb[3 * i], whole.rgb[3 * i + 1], whole.rgb[3 * i + 2]);
      }
    const Bytes fitted = FitPicture(front, 20, 16, 45);
    Canvas plain(24, 16, 45);
    int muzzle_x = 0, muzzle_y = 8;
    for (int y = 0; y < 16; y++)
      for (int x = 0; x < 20; x++) {
        const uint8_t v = fitted[static_cast<size_t>(y) * 20 + x];
        plain.Put(x, y, v);
        if (v != 45 && x > muzzle_x) muzzle_x = x, muzzle_y = y;
      }
    Canvas fire = plain;
    fire.Bar(muzzle_x + 1, muzzle_y - 1, 3, 3, QuantiseLab(255, 230, 80));
    fire.Put(muzzle_x + 4, muzzle_y, QuantiseLab(255, 160, 0));
    fire.Put(muzzle_x + 2, muzzle_y - 2, QuantiseLab(255, 160, 0)), fire.Put(muzzle_x + 2, muzzle_y + 2, QuantiseLab(255, 160, 0));
    c.graphics[11] = MungePicture(plain.px, 24, 16);
    c.graphics[12] = MungePicture(fire.px, 24, 16);
    for (int on = 0; on < 2; on++) {
      Canvas mark(16, 12, 45);
      for (int y = 0; y < 12; y++)
        for (int x = 0; x < 16; x++) {
          const int dx = 2 * x - 11, dy = 2 * y - 11, d2 = dx * dx + dy * dy;  // half-pixel units
          if (d2 <= 100) mark.Put(x, y, Shade(grey, 0.45f));
          if (d2 <= 64) mark.Put(x, y, on ? QuantiseLab(255, 200, 40) : QuantiseLab(40, 16, 16));
          if (d2 <= 16) mark.Put(x, y, on ? QuantiseLab(255, 255, 200) : QuantiseLab(70, 36, 36));
        }
      c.graphics[static_cast<size_t>(13 + on)] = MungePicture(mark.px, 16, 12);
    }
  }
  // Load and save: the computer of the pick-ups, its screen flickering between the two pictures,
  // on the action window's colour 23.
  for (int k = 0; k < 2; k++) {
    RgbImage terminal = SpriteBox(c.sprite_pages[33]);
    if (k == 1)
      for (float &v : terminal.rgb) v = std::min(255.f, v * 1.35f);
    c.graphics[static_cast<size_t>(24 + k)] = MungePicture(FitPicture(terminal, 32, 32, 23), 32, 32);
  }
  // The victory screen's time-code frame: a dark plate the code is printed on in yellow at (1, 8).
  {
    Canvas cv(40, 24, black);
    cv.Frame(0, 0, 40, 24, Shade(grey, 0.8f));
    cv.Frame(1, 1, 38, 22, red);
    c.graphics[37] = MungePicture(cv.px, 40, 24);
  }
  // The score table's column titles in the heading colour 74 on the menu fill 41.
  static const struct { int chunk; const char *label; bool centred; } kColumns[] = {
      {38, "SZINT", true}, {39, "NEV", false}, {40, "PONT", true}};
  for (const auto &t : kColumns) {
    const auto [w, h] = PictureSize(t.chunk);
    Canvas cv(w, h, 41);
    const int x = t.centred ? (w - small.TextWidth(t.label, 1)) / 2 : 0;
    small.Draw(cv, x + 1, 0, t.label, black, 1);  // the cell's top row is font row 1: row 0 here
    small.Draw(cv, x, -1, t.label, 74, 1);
    c.graphics[static_cast<size_t>(t.chunk)] = MungePicture(cv.px, w, h);
  }
  // The large letters of the level-end and victory screens and the death camera (16 x 16, the
  // narrow marks 8 x 16) on the intermission colour 127: our letters twice enlarged and bold,
  // gold fading to orange, with a dark shadow.
  {
    static const float kGoldTop[3] = {255, 245, 150}, kGoldBottom[3] = {235, 120, 10};
    auto letter = [&](int chunk, char ch) {
      const auto [w, h] = PictureSize(chunk);
      Canvas cv(w, h, 127);
      BigLetter(cv, ch, w >= 16 ? 2 : 1, 2, w >= 16, 1, kGoldTop, kGoldBottom, black);
      c.graphics[static_cast<size_t>(chunk)] = MungePicture(cv.px, w, h);
    };
    letter(44, ':');
    for (int d = 0; d < 10; d++) letter(45 + d, static_cast<char>('0' + d));
    letter(55, '%');
    for (int k = 0; k < 26; k++) letter(56 + k, static_cast<char>('A' + k));
    letter(82, '!');
    letter(83, '\'');
  }
  // Status-bar digits (8 x 16; 98 the blank, 99..108 the digits 0..9) on the boxes' black:
  // tall bold figures, light red at the top to deep red at the bottom.
  {
    static const float kTop[3] = {255, 150, 110}, kBottom[3] = {200, 10, 0};
    for (int k = 0; k < 11; k++) {
      Canvas cv(8, 16, black);
      if (k > 0) BigLetter(cv, static_cast<char>('0' + k - 1), 1, 2, true, 1, kTop, kBottom, Shade(red, 0.3f));
      c.graphics[static_cast<size_t>(98 + k)] = MungePicture(cv.px, 8, 16);
    }
  }
  // The window border of the 8 x 8 tiles: 0 top left, 1 top, 2 top right, 3 left, 4 right, 5
  // bottom left, 6 bottom, 7 bottom right, each shading from the outside edge in to the window's
  // white (15); the other tiles stay as they are.
  if (c.graphics[kTileChunk] && c.graphics[kTileChunk]->size() >= 8 * 64) {
    const uint8_t profile[8] = {black, Shade(grey, 0.55f), Shade(white, 0.85f), Shade(white, 0.85f),
                                Shade(grey, 0.7f), Shade(grey, 0.4f), black, 15};
    for (int t = 0; t < 8; t++) {
      Canvas cv(8, 8, black);
      for (int y = 0; y < 8; y++)
        for (int x = 0; x < 8; x++) {
          const int from_left = x, from_top = y, from_right = 7 - x, from_bottom = 7 - y;
          static const int kSides[8][2] = {{0, 1}, {1, 1}, {2, 1}, {0, 0}, {2, 2}, {0, 3}, {3, 3}, {2, 3}};
          // kSides: which distances apply (0 left, 1 top, 2 right, 3 bottom); an edge tile
          // repeats its one side.
          const int dist[4] = {from_left, from_top, from_right, from_bottom};
          cv.Put(x, y, profile[std::min(dist[kSides[t][0]], dist[kSides[t][1]])]);
        }
      const Bytes m = MungePicture(cv.px, 8, 8);
      std::copy(m.begin(), m.end(), c.graphics[kTileChunk]->begin() + 64 * t);
    }
  }
  // The pause picture, drawn at (128, 64) over the view: the word on a dark plate. Its size
  // goes into the picture table (chunk 0), where the procedural set has a small square.
  {
    Canvas cv(kPauseWidth, kPauseHeight, black);
    Tile(cv, c.wall_pages[82], 0, 0, kPauseWidth, kPauseHeight, 0.35f);
    cv.Frame(0, 0, kPauseWidth, kPauseHeight, yellow);
    big.Centre(cv, (kPauseHeight - big.height()) / 2, "SZUNET", yellow, black, 1);
    c.graphics[133] = MungePicture(cv.px, kPauseWidth, kPauseHeight);
    if (c.graphics[0] && c.graphics[0]->size() >= 4 * (133 - 3) + 4) {
      SetU16(*c.graphics[0], 4 * (133 - 3), kPauseWidth);
      SetU16(*c.graphics[0], 4 * (133 - 3) + 2, kPauseHeight);
    }
  }
  // Sprites 0 and 1, drawn over the whole view: the demo marker at the top, and the death
  // camera's caption on a dark band.
  c.sprite_pages[0] = TextSprite(big, "DEMO", 1, 1, QuantiseLab(255, 60, 40), black, false, black);
  c.sprite_pages[1] = TextSprite(big, "ISMETLES", 4, 1, yellow, black, true, QuantiseLab(20, 20, 20));
  return box;
}

}  // namespace freedoom
}  // namespace mkdata

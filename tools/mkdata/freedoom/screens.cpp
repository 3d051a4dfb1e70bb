// Title, credits, rating picture and status bar from the converted pieces (see screens.h).
#include "mkdata/freedoom/screens.h"

#include <algorithm>
#include <string>

#include "frame/builtin_art.h"
#include "mkdata/art.h"
#include "mkdata/freedoom/images.h"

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

}  // namespace

uint8_t DrawScreens(DataSetContent &c) {
  if (c.graphics.size() < kGraphicsChunks || !c.graphics[1] || !c.graphics[2] || c.wall_pages.size() < 134 ||
      c.sprite_pages.size() < 436)
    return 0;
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
  return box;
}

}  // namespace freedoom
}  // namespace mkdata

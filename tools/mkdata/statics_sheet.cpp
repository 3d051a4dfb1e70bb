// The decorations' contact sheet (see statics_sheet.h).
#include "mkdata/statics_sheet.h"

#include <string>

#include "frame/builtin_art.h"
#include "mkdata/freedoom/furniture.h"
#include "mkdata/lettering.h"
#include "mkdata/level_text.h"

namespace mkdata {

namespace {

constexpr int kScale = 2;                   // screen pixels a sprite texel
// With kScale 2 a cell is 144 by 168 pixels, so the full sheet is 1152 pixels wide.
constexpr int kCellW = 64 * kScale + 16;    // a cell: the sprite and a margin
constexpr int kCellH = 64 * kScale + 40;    // and three lines of text under it
constexpr int kColumns = 8;

// Drawing goes through Set, which drops points outside the picture, so callers need no bounds
// checks of their own. The 3 bytes a pixel in its index must match img.channels.
struct Sheet {
  PngImage img;
  void Set(int x, int y, uint32_t rgb) {
    if (x < 0 || y < 0 || x >= img.width || y >= img.height) return;
    uint8_t *p = &img.pixels[(static_cast<size_t>(y) * img.width + x) * 3];
    p[0] = static_cast<uint8_t>(rgb >> 16), p[1] = static_cast<uint8_t>(rgb >> 8), p[2] = static_cast<uint8_t>(rgb);
  }
  // Each letter is 5 pixels wide and advances 6, leaving a blank column. Nothing wraps or stops at
  // the cell's edge: 24 letters fill the 144 pixels to the next cell's text.
  void Text(int x, int y, const std::string &t, uint32_t rgb) {
    for (size_t k = 0; k < t.size(); k++)
      for (int col = 0; col < 5; col++)
        for (int row = 0; row < 7; row++)
          if (LetterPixel(t[k], col, row)) Set(x + static_cast<int>(k) * 6 + col, y + row, rgb);
  }
};

// Packs a palette entry as 0xRRGGBB, the order Set unpacks; an index whose third byte lies past
// the table gives black.
uint32_t PaletteColour(uint8_t i) {
  if (static_cast<size_t>(3 * i + 2) >= gamepal_rgb_size) return 0;
  return static_cast<uint32_t>(gamepal_rgb[3 * i]) << 16 | static_cast<uint32_t>(gamepal_rgb[3 * i + 1]) << 8 | gamepal_rgb[3 * i + 2];
}

}  // namespace

PngImage StaticsContactSheet(const std::vector<Bytes> &sprite_pages, bool converted) {
  constexpr int kFirst = 2, kLast = 49, kCount = kLast - kFirst + 1;
  Sheet s;
  s.img.width = kColumns * kCellW;
  // Rounds up so a partly filled last row still gets its height: 48 sprites make (48 + 7) / 8 = 6
  // rows, 1008 pixels.
  s.img.height = (kCount + kColumns - 1) / kColumns * kCellH;
  s.img.channels = 3;
  s.img.pixels.assign(static_cast<size_t>(s.img.width) * s.img.height * 3, 24);
  for (int n = kFirst; n <= kLast; n++) {
    // For example, n = 11 is map code 32 and the tenth cell: column 1, row 1, so cx = 152 and cy =
    // 172.
    const int code = n + 21, cx = ((n - kFirst) % kColumns) * kCellW + 8, cy = ((n - kFirst) / kColumns) * kCellH + 4;
    // The frame's floor half a little lighter than its ceiling half, so hung and standing
    // pieces both show where they sit.
    for (int y = 0; y < 64 * kScale; y++)
      for (int x = 0; x < 64 * kScale; x++) s.Set(cx + x, cy + y, y < 32 * kScale ? 0x303038 : 0x484440);
    // A page past the end of the list and one that does not decode both leave shape empty, and the
    // cell keeps its bare frame.
    const auto shape = static_cast<size_t>(n) < sprite_pages.size() ? DecodeSprite(sprite_pages[static_cast<size_t>(n)]) : std::nullopt;
    if (shape) {
      for (int y = 0; y < 64; y++)
        for (int x = 0; x < 64; x++) {
          const size_t i = static_cast<size_t>(y) * 64 + x;
          // The second array is the mask: where it is zero the frame behind shows through.
          if (!shape->second[i]) continue;
          for (int j = 0; j < kScale; j++)
            for (int k = 0; k < kScale; k++) s.Set(cx + x * kScale + k, cy + y * kScale + j, PaletteColour(shape->first[i]));
        }
    }
    const std::string name = StaticNameByCode(static_cast<uint16_t>(code));
    // The order matters: damage outranks any origin, and drawn furniture is told apart only in a
    // converted set.
    const std::string source = !shape ? "damaged" : !converted ? "procedural" : freedoom::IsDrawnFurniture(code) ? "drawn" : "converted";
    s.Text(cx, cy + 64 * kScale + 4, std::to_string(code) + " " + name, 0xF0F0F0);
    s.Text(cx, cy + 64 * kScale + 14, source, source == "drawn" ? 0x80E080 : source == "converted" ? 0x80B0FF : 0xC0C0C0);
  }
  return s.img;
}

}  // namespace mkdata

// The furniture the builder draws for the converted set, and the decorations' contact sheet.
#include <gtest/gtest.h>

#include <set>

#include "mkdata/art.h"
#include "mkdata/freedoom/convert.h"
#include "mkdata/freedoom/furniture.h"
#include "mkdata/level_solver.h"
#include "mkdata/level_text.h"
#include "mkdata/statics_sheet.h"

using namespace mkdata;
using namespace mkdata::freedoom;

namespace {

// The pieces the converted art has nothing fitting for: each must be drawn.
const int kMustBeDrawn[] = {25, 26, 36, 45, 33, 35, 31, 34, 39, 40, 41, 28, 62, 58, 68, 38, 64, 37};

int OpaqueCount(const RgbImage &img) {
  int n = 0;
  for (uint8_t o : img.opaque) n += o;
  return n;
}

}  // namespace

TEST(Furniture, EveryPieceSitsInTheFrameOnTheFloorOrFromTheCeilingAndIsItsOwnPicture) {
  std::vector<std::pair<int, RgbImage>> drawn;
  for (int code = 23; code <= 71; code++) {
    const auto img = DrawnFurniture(code);
    EXPECT_EQ(img.has_value(), IsDrawnFurniture(code)) << code;
    if (!img) continue;
    ASSERT_EQ(img->width, 64);
    ASSERT_EQ(img->height, 64);
    int x0, y0, x1, y1;
    ASSERT_TRUE(OpaqueBox(*img, &x0, &y0, &x1, &y1)) << code;
    const bool standing = y1 == 63, hanging = y0 == 0;
    EXPECT_TRUE(standing || hanging) << StaticNameByCode(static_cast<uint16_t>(code)) << " floats in the frame";
    // What blocks the way reaches down into the walker's height (the hanging cage hangs low),
    // and fills a good part of its tile's width.
    if (BlockingStatic(static_cast<uint16_t>(code))) {
      EXPECT_GE(y1, 40) << code;
      EXPECT_GE(x1 - x0 + 1, 16) << code;
      EXPECT_GE(OpaqueCount(*img), 300) << code;
    }
    EXPECT_GE(OpaqueCount(*img), 60) << code;
    // Shaded, not flat: many distinct colours once quantised.
    std::set<uint8_t> colours;
    for (int y = 0; y < 64; y++)
      for (int x = 0; x < 64; x++) {
        const size_t i = img->index(x, y);
        if (img->opaque[i]) colours.insert(QuantiseLab(img->rgb[3 * i], img->rgb[3 * i + 1], img->rgb[3 * i + 2]));
      }
    EXPECT_GE(colours.size(), 8u) << code;
    drawn.emplace_back(code, *img);
  }
  for (int code : kMustBeDrawn) EXPECT_TRUE(IsDrawnFurniture(code)) << StaticNameByCode(static_cast<uint16_t>(code));
  // No two pieces share an outline.
  for (size_t a = 0; a < drawn.size(); a++)
    for (size_t b = a + 1; b < drawn.size(); b++) EXPECT_NE(drawn[a].second.opaque, drawn[b].second.opaque) << drawn[a].first << " " << drawn[b].first;
  // The converted pictures they replace are no longer taken from the WADs; those kept still are.
  for (const char *gone : {"ELECA0", "CEYEA0", "COL4A0", "SMT2A0", "GOR1A0", "SMGTA0", "TBLUA0"}) EXPECT_FALSE(Allowed(gone)) << gone;
  for (const char *kept : {"POL5A0", "COL1A0", "POL3A0", "BLUDC0", "YKEYA0"}) EXPECT_TRUE(Allowed(kept)) << kept;
  // Drawn the same way every time (the data set's bytes depend on it).
  EXPECT_EQ(DrawnFurniture(45)->rgb, DrawnFurniture(45)->rgb);
}

TEST(StaticsSheet, NamesEveryDecorationWithItsSourceAndSurvivesADamagedPage) {
  std::vector<Bytes> pages = MakeSpritePages();
  const PngImage sheet = StaticsContactSheet(pages, false);
  ASSERT_GT(sheet.width, 0);
  ASSERT_EQ(sheet.pixels.size(), static_cast<size_t>(sheet.width) * sheet.height * 3);
  // 48 cells: six rows of eight.
  EXPECT_EQ(sheet.width, 8 * (64 * 2 + 16));
  EXPECT_EQ(sheet.height, 6 * (64 * 2 + 40));
  // A damaged page and a short list still give a whole sheet, its cells left empty.
  pages[10] = Bytes{1, 2, 3};
  pages.resize(20);
  const PngImage damaged = StaticsContactSheet(pages, true);
  EXPECT_EQ(damaged.pixels.size(), sheet.pixels.size());
  EXPECT_NE(damaged.pixels, sheet.pixels);
  for (int code = 23; code <= 70; code++) EXPECT_FALSE(StaticNameByCode(static_cast<uint16_t>(code)).empty()) << code;
  EXPECT_EQ(StaticNameByCode(45), "bed");
  EXPECT_EQ(StaticNameByCode(200), "");
}

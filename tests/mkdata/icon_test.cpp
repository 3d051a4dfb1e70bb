// The program's icon: the sizes the desktop asks for, a transparent outside and an opaque tile with
// a dark rim, a picture symmetric about its upright axis, the lit doorway with the guard standing
// in it, the masonry only where it can be seen; and the command that writes it as a PNG.
#include <gtest/gtest.h>

#include <png.h>

#include <algorithm>

#include "mkdata/fixtures.h"
#include "mkdata/icon.h"

using namespace mkdata;

namespace {

struct Pixel {
  int r, g, b, a;
  int Brightness() const { return r + g + b; }
};

Pixel At(const PngImage &image, int x, int y) {
  const uint8_t *p = &image.pixels[(static_cast<size_t>(y) * image.width + x) * 4];
  return {p[0], p[1], p[2], p[3]};
}

}  // namespace

TEST(Icon, EverySizeIsATileOnATransparentGroundSymmetricAboutItsUprightAxis) {
  for (int size : {16, 32, 64, 128, 256}) {
    SCOPED_TRACE(size);
    const PngImage icon = DrawIcon(size);
    ASSERT_EQ(icon.width, size);
    ASSERT_EQ(icon.height, size);
    ASSERT_EQ(icon.channels, 4);
    ASSERT_EQ(icon.pixels.size(), static_cast<size_t>(size) * size * 4);
    for (auto corner : {std::pair<int, int>{0, 0}, {size - 1, 0}, {0, size - 1}, {size - 1, size - 1}})
      EXPECT_EQ(At(icon, corner.first, corner.second).a, 0);
    // The middle of the top edge is on the rim (at least a pixel wide): opaque and dark.
    if (size >= 32) {
      const Pixel rim = At(icon, size / 2, static_cast<int>(0.03 * size + 0.5 * std::max(0.022 * size, 1.0)));
      EXPECT_EQ(rim.a, 255);
      EXPECT_LT(rim.Brightness(), 120);
    }
    int opaque = 0;
    for (int y = 0; y < size; y++)
      for (int x = 0; x < size; x++) {
        const Pixel p = At(icon, x, y), mirrored = At(icon, size - 1 - x, y);
        // Within one step: a pixel's samples are summed in the mirrored order.
        ASSERT_TRUE(std::abs(p.r - mirrored.r) <= 1 && std::abs(p.g - mirrored.g) <= 1 && std::abs(p.b - mirrored.b) <= 1 &&
                    std::abs(p.a - mirrored.a) <= 1)
            << x << "," << y;
        opaque += p.a == 255;
      }
    EXPECT_GT(opaque, size * size * 70 / 100);  // less the margin, the corners and the edge pixels
  }
  EXPECT_TRUE(DrawIcon(kIconMinSize - 1).pixels.empty());
  EXPECT_TRUE(DrawIcon(kIconMaxSize + 1).pixels.empty());
}

TEST(Icon, TheDoorwayIsTheBrightestPartAndTheGuardStandsDarkInIt) {
  for (int size : {32, 256}) {
    SCOPED_TRACE(size);
    const PngImage icon = DrawIcon(size);
    const int c = size / 2;
    const Pixel beside_guard = At(icon, c - size * 13 / 100, c - size * 3 / 100);  // the light left of the guard
    const Pixel guard = At(icon, c, c);                              // the guard's body
    const Pixel wall = At(icon, size * 15 / 100, c);                 // the left wall, near
    const Pixel floor = At(icon, c, size * 85 / 100);                // the floor, near
    const Pixel ceiling = At(icon, c, size * 15 / 100);              // the ceiling, near
    EXPECT_GT(beside_guard.Brightness(), 600);
    EXPECT_LT(guard.Brightness(), 150);
    for (const Pixel &p : {wall, floor, ceiling}) EXPECT_LT(p.Brightness(), beside_guard.Brightness() - 200);
    EXPECT_GT(wall.b, wall.r) << "the walls are blue stone";
    EXPECT_GT(floor.r, floor.b) << "the floor is brown";
    EXPECT_LT(ceiling.Brightness(), wall.Brightness()) << "the ceiling is the darkest surface";
  }
}

TEST(Icon, MasonryJointsShowOnlyWhereThereArePixelsForThem) {
  // Along one row of the left wall the joints make the brightness rise and fall; at 32 pixels the
  // wall is smooth, darkening steadily towards the tile's edge.
  auto changes_of_direction = [](const PngImage &icon, int y, int from, int to) {
    int turns = 0, last = 0;
    for (int x = from + 1; x < to; x++) {
      const int d = At(icon, x, y).Brightness() - At(icon, x - 1, y).Brightness();
      const int sign = d > 2 ? 1 : d < -2 ? -1 : 0;
      if (sign && last && sign != last) turns++;
      if (sign) last = sign;
    }
    return turns;
  };
  const PngImage large = DrawIcon(256), small = DrawIcon(32);
  EXPECT_GE(changes_of_direction(large, 128 + 20, 14, 80), 4);
  EXPECT_EQ(changes_of_direction(small, 16 + 2, 2, 10), 0);
}

TEST(MkdataCommand, DrawsTheIconAsAPngAndRefusesBadSizes) {
  TempDir dir;
  const std::string builder = TARNVALE_BINARY_DIR "/mkdata";
  HeadlessRun r = RunHeadless(dir.path(), builder, {"--icon", "64", dir.file("tarnvale.png")});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  png_image read{};
  read.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_file(&read, dir.file("tarnvale.png").c_str()));
  read.format = PNG_FORMAT_RGBA;
  std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(read));
  ASSERT_TRUE(png_image_finish_read(&read, nullptr, pixels.data(), 0, nullptr));
  EXPECT_EQ(pixels, DrawIcon(64).pixels);
  for (const std::vector<std::string> &bad : std::vector<std::vector<std::string>>{
           {"--icon"}, {"--icon", "64"}, {"--icon", "8", "a.png"}, {"--icon", "64x", "a.png"}, {"--icon", "2000", "a.png"},
           {"--icon", "64", "a.png", "extra"}}) {
    HeadlessRun b = RunHeadless(dir.path(), builder, bad);
    EXPECT_EQ(b.exit_code, 2) << bad.size();
    EXPECT_NE(b.err.find("mkdata --icon SIZE FILE.png"), std::string::npos);
  }
  HeadlessRun unwritable = RunHeadless(dir.path(), builder, {"--icon", "32", dir.file("no/such/dir/icon.png")});
  EXPECT_EQ(unwritable.exit_code, 1);
  EXPECT_NE(unwritable.err.find("no/such/dir/icon.png"), std::string::npos) << unwritable.err;
}

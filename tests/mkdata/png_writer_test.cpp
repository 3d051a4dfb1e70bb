// PNG writing: a picture read back through libpng has the pixels written; a malformed picture or an
// unwritable place is refused with a message and leaves no file behind.
#include <gtest/gtest.h>

#include <png.h>

#include <fstream>

#include "mkdata/fixtures.h"
#include "mkdata/png_writer.h"

namespace {

TEST(PngWriter, PicturesReadBackPixelForPixel) {
  mkdata::TempDir dir;
  for (int channels : {3, 4}) {
    SCOPED_TRACE(channels);
    mkdata::PngImage image;
    image.width = 5;
    image.height = 3;
    image.channels = channels;
    // The factor 37 is odd, so the byte values repeat only after 256 steps: all 45 or 60 bytes
    // differ, and a swapped channel, pixel or row shows up. At i = 7 the sum 270 wraps to 14.
    for (int i = 0; i < image.width * image.height * channels; i++)
      image.pixels.push_back((uint8_t)(i * 37 + 11));
    std::string error;
    // Both passes use this name, so the 4-channel picture must replace the 3-channel one.
    const std::string path = dir.file("picture.png");
    ASSERT_TRUE(mkdata::WritePng(path, image, &error)) << error;
    EXPECT_FALSE(std::ifstream(path + ".tmp").good());

    png_image read{};
    read.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&read, path.c_str()));
    EXPECT_EQ(read.width, 5u);
    EXPECT_EQ(read.height, 3u);
    // Set after the header is read, which fills in the file's own format, and before
    // PNG_IMAGE_SIZE, which depends on it.
    read.format = channels == 4 ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(read));
    // Row stride 0 means tightly packed rows, the layout of image.pixels.
    ASSERT_TRUE(png_image_finish_read(&read, nullptr, pixels.data(), 0, nullptr));
    EXPECT_EQ(pixels, image.pixels);
  }
}

TEST(PngWriter, MalformedPicturesAndUnwritablePlacesAreRefused) {
  mkdata::TempDir dir;
  mkdata::PngImage image;
  image.width = 2;
  image.height = 2;
  image.pixels.assign(11, 0);  // one byte short
  std::string error;
  EXPECT_FALSE(mkdata::WritePng(dir.file("short.png"), image, &error));
  EXPECT_NE(error.find("short.png"), std::string::npos);
  EXPECT_FALSE(std::ifstream(dir.file("short.png")).good());

  // 2 × 2 × 3 bytes is the full size, leaving the missing directory as the reason for refusal.
  image.pixels.assign(12, 0);
  EXPECT_FALSE(mkdata::WritePng(dir.file("missing/dir/p.png"), image, &error));
  EXPECT_NE(error.find("missing/dir/p.png"), std::string::npos);
}

}  // namespace

// PNG pictures written by the builder (level overviews, the program's icon), through libpng.
#ifndef TARNVALE_MKDATA_PNG_WRITER_H
#define TARNVALE_MKDATA_PNG_WRITER_H

#include <cstdint>
#include <string>
#include <vector>

namespace mkdata {

// A picture of 8-bit channels, rows top to bottom, `channels` 3 (RGB) or 4 (RGBA) bytes a pixel.
struct PngImage {
  int width = 0;
  int height = 0;
  int channels = 3;
  std::vector<uint8_t> pixels;  // width * height * channels bytes
};

// Writes `image` to `path` through a temporary file in the same directory and a rename. False, with
// the reason in `error`, when the picture is malformed or the file cannot be written (the old file,
// if any, is then kept).
bool WritePng(const std::string &path, const PngImage &image, std::string *error);

}  // namespace mkdata

#endif

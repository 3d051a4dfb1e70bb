// PNG writing through libpng: errors come back through setjmp, so nothing C++ lives across it.
#include "mkdata/png_writer.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>

namespace mkdata {

// The libpng part, with only plain data across the setjmp.
static bool WritePngStream(FILE *file, const PngImage &image, const char **message) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) {
    *message = "libpng could not start";
    return false;
  }
  png_infop info = png_create_info_struct(png);
  // The jump point is set before any call that writes, so a later libpng error comes back here as
  // a non-zero value and shares the cleanup of a null info. Neither pointer changes after setjmp,
  // so both can still be read after the jump.
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, info ? &info : nullptr);
    *message = "libpng could not write the picture";
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, (png_uint_32)image.width, (png_uint_32)image.height, 8,
               image.channels == 4 ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  // Rows are packed without padding: 48 RGB pixels make a stride of 144, and row 2 starts at byte
  // 288.
  const std::size_t stride = (std::size_t)image.width * (std::size_t)image.channels;
  for (int y = 0; y < image.height; y++)
    png_write_row(png, const_cast<png_bytep>(image.pixels.data() + (std::size_t)y * stride));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

bool WritePng(const std::string &path, const PngImage &image, std::string *error) {
  // The sign checks come first, because a negative size cast to size_t would become a huge number.
  if (image.width <= 0 || image.height <= 0 || (image.channels != 3 && image.channels != 4) ||
      image.pixels.size() != (std::size_t)image.width * (std::size_t)image.height * (std::size_t)image.channels) {
    *error = path + ": the picture's size does not match its pixels";
    return false;
  }
  const std::string temporary = path + ".tmp";
  FILE *file = std::fopen(temporary.c_str(), "wb");
  if (!file) {
    *error = "Can't create " + temporary + "!";
    return false;
  }
  const char *message = nullptr;
  bool ok = WritePngStream(file, image, &message);
  // fclose comes first in the condition so the file is closed even after a libpng failure, whose
  // message is then kept. It also flushes buffered bytes, so a full disk may first show up here.
  if (std::fclose(file) != 0 && ok) {
    ok = false;
    message = "the file could not be written";
  }
  if (ok && std::rename(temporary.c_str(), path.c_str()) != 0) {
    ok = false;
    message = "the file could not be renamed into place";
  }
  if (!ok) {
    std::remove(temporary.c_str());
    *error = path + ": " + message;
  }
  return ok;
}

}  // namespace mkdata

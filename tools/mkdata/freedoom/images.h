// Image work of the Freedoom conversion, in RGB before quantising: wall reduction and
// darkening, fitting a sprite picture into the 64 x 64 frame (scale, anchor, area-averaged
// resampling), the first-person weapon placement, colour transforms, and the quantiser to
// our game palette by nearest CIELAB distance.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "mkdata/encoders.h"
#include "mkdata/freedoom/wad.h"

namespace mkdata {
namespace freedoom {

// An RGB image with an opacity flag per pixel, indexed [y * width + x]; colours 0..255.
struct RgbImage {
  int width = 0, height = 0;
  std::vector<float> rgb;       // 3 per pixel
  std::vector<uint8_t> opaque;  // 1 = drawn
  RgbImage() = default;
  RgbImage(int w, int h) : width(w), height(h), rgb(static_cast<size_t>(w) * h * 3, 0.f), opaque(static_cast<size_t>(w) * h, 0) {}
  size_t index(int x, int y) const { return static_cast<size_t>(y) * width + x; }
  void set(int x, int y, float r, float g, float b) {
    const size_t i = index(x, y);
    rgb[3 * i] = r, rgb[3 * i + 1] = g, rgb[3 * i + 2] = b, opaque[i] = 1;
  }
};
// A picture's colours through a palette (transparent pixels stay transparent).
RgbImage ToRgb(const Picture &p, const Palette &pal);
// A raw 64 x 64 flat (row-major palette indices) as an image.
RgbImage FlatToRgb(const Bytes &flat, const Palette &pal);

// Nearest colour of data/gamepal.rgb by CIE76 distance in CIELAB (D65); cached per colour.
uint8_t QuantiseLab(float r, float g, float b);

// A solid wall texture 64 or 128 tall brought to 64 x 64: f = height / 64, box filter f x f,
// columns repeated when width / f < 64, columns 0..63 kept when wider. Throws for other heights.
RgbImage ReduceWall(const RgbImage &texture);
// Every colour times `k` (the vertical faces are darker: 0.78).
RgbImage Darkened(const RgbImage &img, float k);
// A 64 x 64 image quantised into a 4096-byte column-major page (column * 64 + row).
Bytes WallPage(const RgbImage &img64);

// Bounding box of the opaque pixels; false when there is none.
bool OpaqueBox(const RgbImage &img, int *x0, int *y0, int *x1, int *y1);
// Where a sprite frame sits in the 64 x 64 frame.
enum class Anchor { ground, top, hover, centre };
// Fits a picture (pivot column `pivot`) into a 64 x 64 frame at scale `s`: ground = lowest
// opaque row on row 63 − raise, top = top row on row 0, hover = lowest row on row 55, centre =
// box centre on (32, 32). The pivot goes to column 32, clamped so the box stays inside the
// frame. A texel is opaque when at least half its footprint is; its colour is the mean of the
// opaque source pixels under it. Throws when the box is wider than 64 at that scale.
RgbImage PlaceSprite(const RgbImage &img, int pivot, double s, Anchor anchor, int raise = 0);
// Quantised and encoded as the game's sprite page.
Bytes SpritePage(const RgbImage &frame64);
// An image fitted (aspect kept, area-averaged, at most 64 texels on its longer side) and
// centred into a w x h row-major picture over `fill`.
Bytes FitPicture(const RgbImage &img, int w, int h, uint8_t fill);

// Hue shift of every pixel with HSV saturation >= 0.25 to `hue` (0..1).
RgbImage Tinted(const RgbImage &img, double hue);
// Greens (hue 0.20..0.45, saturation > 0.2) turned to red, value and saturation kept.
RgbImage GreenToRed(const RgbImage &img);
// Reds (hue within 0.08 of 0) turned to green, value and saturation kept.
RgbImage RedToGreen(const RgbImage &img);

// A first-person weapon picture layer: the picture and its offsets as Doom places it on
// its 320 x 168 view (x = 1 − left + shift, y = 16 − top).
struct WeaponLayer {
  Picture picture;
  int shift = 0;
};
// Composes the layers on the Doom view and maps (160, 168) to frame (32, 64) at 64/168.
RgbImage WeaponFrame(const std::vector<WeaponLayer> &layers, const Palette &pal);

}  // namespace freedoom
}  // namespace mkdata

// Image work of the Freedoom conversion (see images.h).
#include "mkdata/freedoom/images.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <stdexcept>

#include "frame/builtin_art.h"

namespace mkdata {
namespace freedoom {

// Decodes palette-indexed pictures and flats into float RGB images with an opacity mask, reshapes
// them, and encodes them back into palette indices. Source colours go in through the palette the
// caller passes. The way out is QuantiseLab, which picks from gamepal_rgb, so scaling, darkening
// and hue changes must happen between the two, while pixels are still RGB. Pixels never set count
// as transparent, and the sprite, picture and weapon steps rely on that mask. Walls ignore it.
RgbImage ToRgb(const Picture &p, const Palette &pal) {
  RgbImage img(p.width, p.height);
  for (int y = 0; y < p.height; y++)
    for (int x = 0; x < p.width; x++) {
      const int v = p.at(x, y);
      if (v >= 0) img.set(x, y, pal[v][0], pal[v][1], pal[v][2]);
    }
  return img;
}

// The flat is read as 64 rows of 64 indices and every pixel becomes opaque. Bytes past 4096 are
// ignored.
RgbImage FlatToRgb(const Bytes &flat, const Palette &pal) {
  if (flat.size() < 4096) throw std::runtime_error("flat shorter than 4096 bytes");
  RgbImage img(64, 64);
  for (int y = 0; y < 64; y++)
    for (int x = 0; x < 64; x++) {
      const int v = flat[static_cast<size_t>(y) * 64 + x];
      img.set(x, y, pal[v][0], pal[v][1], pal[v][2]);
    }
  return img;
}

// ---------------------------------------------------------------- CIELAB quantiser

static std::array<double, 3> Lab(double r, double g, double b) {
  // Undoes the sRGB curve first, because the matrix below holds only for linear light.
  auto lin = [](double c) {
    c /= 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  const double R = lin(r), G = lin(g), B = lin(b);
  // X and Z are divided by the reference white, so white gives 1, 1, 1 and ends as L = 100 with a
  // and b near 0.
  const double X = (0.4124564 * R + 0.3575761 * G + 0.1804375 * B) / 0.95047;
  const double Y = 0.2126729 * R + 0.7151522 * G + 0.0721750 * B;
  const double Z = (0.0193339 * R + 0.1191920 * G + 0.9503041 * B) / 1.08883;
  // The straight branch near zero replaces the cube root's endless slope. Black gives 16/116,
  // hence L = 0.
  auto f = [](double t) { return t > 216.0 / 24389.0 ? std::cbrt(t) : (24389.0 / 27.0 * t + 16.0) / 116.0; };
  const double fx = f(X), fy = f(Y), fz = f(Z);
  return {116.0 * fy - 16.0, 500.0 * (fx - fy), 200.0 * (fy - fz)};
}

// Finds the palette entry with the smallest squared distance in Lab, where distances follow the
// eye better than in RGB. The static tables are filled by the first call without a lock, so this
// needs single-threaded use.
uint8_t QuantiseLab(float r, float g, float b) {
  static std::vector<std::array<double, 3>> palette;
  static std::vector<int16_t> cache;
  if (palette.empty()) {
    for (size_t i = 0; i < 256; i++) {
      // GUARD: a short palette file leaves the missing entries black rather than read past it.
      const bool have = 3 * i + 2 < gamepal_rgb_size;
      palette.push_back(have ? Lab(gamepal_rgb[3 * i], gamepal_rgb[3 * i + 1], gamepal_rgb[3 * i + 2]) : Lab(0, 0, 0));
    }
    // One slot for each 21-bit key. -1 means not yet computed, which is why the cache is int16_t
    // and not uint8_t.
    cache.assign(1u << 21, -1);
  }
  auto clamp = [](float v) { return v < 0.f ? 0 : v > 255.f ? 255 : static_cast<int>(v + 0.5f); };
  const int ri = clamp(r), gi = clamp(g), bi = clamp(b);
  // Seven bits per channel: red 100 and 101 both become 50 and share a slot. The first colour
  // asked for decides the index of all that share it, so results can depend on the order of calls.
  const size_t key = (static_cast<size_t>(ri >> 1) << 14) | (static_cast<size_t>(gi >> 1) << 7) | static_cast<size_t>(bi >> 1);
  if (cache[key] >= 0) return static_cast<uint8_t>(cache[key]);
  const auto lab = Lab(ri, gi, bi);
  double best = 1e30;
  int pick = 0;
  for (int i = 0; i < 256; i++) {
    const double dl = lab[0] - palette[i][0], da = lab[1] - palette[i][1], db = lab[2] - palette[i][2];
    const double d = dl * dl + da * da + db * db;
    // The strict comparison lets the lowest index win when palette entries are duplicated.
    if (d < best) best = d, pick = i;
  }
  cache[key] = static_cast<int16_t>(pick);
  return static_cast<uint8_t>(pick);
}

// ---------------------------------------------------------------- walls

RgbImage ReduceWall(const RgbImage &t) {
  // The height sets the shrink factor for both axes: 64 copies pixels one to one, 128 averages
  // blocks of 2 x 2.
  if (t.height != 64 && t.height != 128) throw std::runtime_error("wall texture neither 64 nor 128 tall");
  const int f = t.height / 64;
  RgbImage out(64, 64);
  for (int y = 0; y < 64; y++)
    for (int x = 0; x < 64; x++) {
      float acc[3] = {0, 0, 0};
      for (int dy = 0; dy < f; dy++)
        for (int dx = 0; dx < f; dx++) {
          // Narrow textures repeat sideways: at 64 wide and 128 tall, x = 40 reads column 80 % 64
          // = 16. Wider ones keep only their first 64 * f columns.
          const size_t i = t.index((x * f + dx) % t.width, y * f + dy);
          for (int c = 0; c < 3; c++) acc[c] += t.rgb[3 * i + c];
        }
      out.set(x, y, acc[0] / (f * f), acc[1] / (f * f), acc[2] / (f * f));
    }
  return out;
}

// Opacity is kept by the copy. A k above 1 may push values over 255, which QuantiseLab clamps
// later.
RgbImage Darkened(const RgbImage &img, float k) {
  RgbImage out = img;
  for (float &v : out.rgb) v *= k;
  return out;
}

// Pages are stored column by column, so x = 2, y = 5 lands at byte 133. Expects an image of at
// least 64 x 64.
Bytes WallPage(const RgbImage &img) {
  Bytes page(4096);
  for (int x = 0; x < 64; x++)
    for (int y = 0; y < 64; y++) {
      const size_t i = img.index(x, y);
      page[static_cast<size_t>(x) * 64 + y] = QuantiseLab(img.rgb[3 * i], img.rgb[3 * i + 1], img.rgb[3 * i + 2]);
    }
  return page;
}

// ---------------------------------------------------------------- sprites

bool OpaqueBox(const RgbImage &img, int *x0, int *y0, int *x1, int *y1) {
  *x0 = img.width, *y0 = img.height, *x1 = -1, *y1 = -1;
  // The box starts inside out, so the first opaque pixel sets all four bounds. They are inclusive.
  for (int y = 0; y < img.height; y++)
    for (int x = 0; x < img.width; x++)
      if (img.opaque[img.index(x, y)]) {
        *x0 = std::min(*x0, x), *x1 = std::max(*x1, x);
        *y0 = std::min(*y0, y), *y1 = std::max(*y1, y);
      }
  // x1 is still -1 if nothing was opaque. Callers must test this before using the box.
  return *x1 >= 0;
}

// Scales the opaque box by s and puts source column `pivot` at frame column 32. It works
// backwards, averaging the source area under each frame pixel, so shrinking skips no pixels.
// `raise` counts only for Anchor::ground.
RgbImage PlaceSprite(const RgbImage &img, int pivot, double s, Anchor anchor, int raise) {
  RgbImage out(64, 64);
  int x0, y0, x1, y1;
  if (!OpaqueBox(img, &x0, &y0, &x1, &y1)) return out;
  const double bw = (x1 - x0 + 1) * s, bh = (y1 - y0 + 1) * s;
  if (bw > 64.0 + 1e-9) throw std::runtime_error("sprite wider than the frame");
  double left = 32.0 - (pivot - x0) * s;
  // Keeping the whole box in the frame outranks centring: a far-off pivot shifts away from column
  // 32. With a box from 10 to 29, pivot 20 and s = 1, left is 22 and nothing moves.
  left = std::min(std::max(left, 0.0), 64.0 - bw);
  double top = 0;
  switch (anchor) {
    case Anchor::ground: top = 64.0 - bh - raise; break;
    case Anchor::top: top = 0; break;
    case Anchor::hover: top = 56.0 - bh; break;
    case Anchor::centre: top = 32.0 - bh / 2; break;
  }
  // A box taller than the frame keeps its top and loses its lowest rows.
  top = std::max(top, 0.0);
  for (int fy = 0; fy < 64; fy++)
    for (int fx = 0; fx < 64; fx++) {
      // The source span of this frame pixel: at s = 0.5 it is two source pixels wide.
      const double sx0 = x0 + (fx - left) / s, sx1 = x0 + (fx + 1 - left) / s;
      const double sy0 = y0 + (fy - top) / s, sy1 = y0 + (fy + 1 - top) / s;
      if (sx1 <= x0 || sy1 <= y0 || sx0 > x1 + 1 || sy0 > y1 + 1) continue;
      double acc[3] = {0, 0, 0}, cov = 0, area = 0;
      for (int yy = static_cast<int>(std::floor(sy0)); yy < sy1; yy++) {
        const double hy = std::min(sy1, yy + 1.0) - std::max(sy0, static_cast<double>(yy));
        if (hy <= 0) continue;
        for (int xx = static_cast<int>(std::floor(sx0)); xx < sx1; xx++) {
          const double hx = std::min(sx1, xx + 1.0) - std::max(sx0, static_cast<double>(xx));
          if (hx <= 0) continue;
          const double a = hx * hy;
          area += a;
          // Transparent and outside pixels add to area but not to cov, which is how edges are told
          // apart.
          if (yy >= 0 && yy < img.height && xx >= 0 && xx < img.width && img.opaque[img.index(xx, yy)]) {
            const size_t i = img.index(xx, yy);
            cov += a;
            for (int c = 0; c < 3; c++) acc[c] += img.rgb[3 * i + c] * a;
          }
        }
      }
      // Half coverage makes a pixel opaque, and the small tolerance keeps an exact half from being
      // lost to rounding. Dividing by cov, not area, stops transparent pixels from darkening the
      // outline.
      if (area > 0 && cov / area >= 0.5 - 1e-9)
        out.set(fx, fy, static_cast<float>(acc[0] / cov), static_cast<float>(acc[1] / cov), static_cast<float>(acc[2] / cov));
    }
  return out;
}

// Opacity travels in its own mask, since index 0 is both the filler and a possible colour.
Bytes SpritePage(const RgbImage &f) {
  Bytes px(4096, 0);
  std::vector<bool> op(4096, false);
  for (int y = 0; y < 64; y++)
    for (int x = 0; x < 64; x++) {
      const size_t i = f.index(x, y);
      if (!f.opaque[i]) continue;
      px[static_cast<size_t>(y) * 64 + x] = QuantiseLab(f.rgb[3 * i], f.rgb[3 * i + 1], f.rgb[3 * i + 2]);
      op[static_cast<size_t>(y) * 64 + x] = true;
    }
  return EncodeSprite(px, op);
}

Bytes FitPicture(const RgbImage &img, int w, int h, uint8_t fill) {
  Bytes px(static_cast<size_t>(w) * h, fill);
  if (img.width <= 0 || img.height <= 0) return px;
  // Leaves one pixel free on each side and keeps the proportions: 44 x 30 into 24 x 32 gives
  // min(0.5, 1.0) = 0.5. Small pictures are enlarged.
  const double s = std::min(static_cast<double>(w - 2) / img.width, static_cast<double>(h - 2) / img.height);
  // Scaled inside a 64 x 64 frame first (the sprite fitting), then centred in the picture.
  const RgbImage scaled = PlaceSprite(img, img.width / 2, std::min(s, 64.0 / std::max(img.width, img.height)), Anchor::centre);
  int x0, y0, x1, y1;
  if (!OpaqueBox(scaled, &x0, &y0, &x1, &y1)) return px;
  // Centres the opaque box, not the frame: columns 20 to 41 in a width of 24 give dx = -19, so
  // they land on 1 to 22.
  const int dx = (w - (x1 - x0 + 1)) / 2 - x0, dy = (h - (y1 - y0 + 1)) / 2 - y0;
  for (int y = y0; y <= y1; y++)
    for (int x = x0; x <= x1; x++) {
      const size_t i = scaled.index(x, y);
      const int tx = x + dx, ty = y + dy;
      if (scaled.opaque[i] && tx >= 0 && ty >= 0 && tx < w && ty < h)
        px[static_cast<size_t>(ty) * w + tx] = QuantiseLab(scaled.rgb[3 * i], scaled.rgb[3 * i + 1], scaled.rgb[3 * i + 2]);
    }
  return px;
}

// ---------------------------------------------------------------- colour transforms

static void RgbToHsv(double r, double g, double b, double *h, double *s, double *v) {
  const double mx = std::max({r, g, b}), mn = std::min({r, g, b});
  *v = mx;
  *s = mx > 0 ? (mx - mn) / mx : 0;
  // Grey has no hue, and leaving here avoids dividing by zero.
  if (mx == mn) {
    *h = 0;
    return;
  }
  const double d = mx - mn;
  double hh;
  if (mx == r) hh = (g - b) / d;
  else if (mx == g) hh = 2.0 + (b - r) / d;
  else hh = 4.0 + (r - g) / d;
  hh /= 6.0;
  // Hue is a fraction of the circle. Reds leaning to blue come out negative and wrap: (1, 0, 0.5)
  // gives -0.083, then 0.917.
  if (hh < 0) hh += 1.0;
  *h = hh;
}

static void HsvToRgb(double h, double s, double v, double *r, double *g, double *b) {
  // The remainder sends a hue of exactly 1.0 to sector 0, the same red as 0.0.
  const int i = static_cast<int>(h * 6.0) % 6;
  const double f = h * 6.0 - std::floor(h * 6.0);
  const double p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
  switch (i) {
    case 0: *r = v, *g = t, *b = p; break;
    case 1: *r = q, *g = v, *b = p; break;
    case 2: *r = p, *g = v, *b = t; break;
    case 3: *r = p, *g = q, *b = v; break;
    case 4: *r = t, *g = p, *b = v; break;
    default: *r = v, *g = p, *b = q; break;
  }
}

// Runs `change` on each opaque pixel. Only the hue can be altered, so saturation and brightness,
// and with them the shading, survive. Returning false leaves the pixel's exact values, without a
// round trip through HSV.
template <typename Change>
static RgbImage MapHue(const RgbImage &img, Change change) {
  RgbImage out = img;
  for (size_t i = 0; i < out.opaque.size(); i++) {
    if (!out.opaque[i]) continue;
    double h, s, v;
    RgbToHsv(out.rgb[3 * i] / 255.0, out.rgb[3 * i + 1] / 255.0, out.rgb[3 * i + 2] / 255.0, &h, &s, &v);
    if (!change(&h, s)) continue;
    double r, g, b;
    HsvToRgb(h, s, v, &r, &g, &b);
    out.rgb[3 * i] = static_cast<float>(std::round(r * 255)), out.rgb[3 * i + 1] = static_cast<float>(std::round(g * 255));
    out.rgb[3 * i + 2] = static_cast<float>(std::round(b * 255));
  }
  return out;
}

// Gives one hue to all sufficiently coloured pixels: (200, 100, 100) has saturation 0.5 and
// changes, (200, 160, 160) has 0.2 and stays.
RgbImage Tinted(const RgbImage &img, double hue) {
  return MapHue(img, [hue](double *h, double s) {
    if (s < 0.25) return false;  // bone and grey stay as they are
    *h = hue;
    return true;
  });
}

RgbImage GreenToRed(const RgbImage &img) {
  return MapHue(img, [](double *h, double s) {
    // Pure yellow (0.167) and cyan (0.5) fall outside the range. (40, 200, 40) becomes (200, 40,
    // 40).
    if (!(*h > 0.20 && *h < 0.45 && s > 0.2)) return false;
    *h = 0.0;
    return true;
  });
}

RgbImage RedToGreen(const RgbImage &img) {
  return MapHue(img, [](double *h, double s) {
    // Red lies at both ends of the hue circle, hence two tests. (200, 40, 40) becomes (43, 200,
    // 40), so this does not exactly undo GreenToRed.
    if (!((*h < 0.08 || *h > 0.92) && s > 0.3)) return false;
    *h = 0.33;
    return true;
  });
}

// ---------------------------------------------------------------- weapons

RgbImage WeaponFrame(const std::vector<WeaponLayer> &layers, const Palette &pal) {
  // The Doom view: 320 x 168 plus room on both sides for pictures that stick out.
  const int kMinX = -512, kWidth = 1344, kHeight = 168;
  // Layers are painted in the given order, later ones covering earlier ones. View x = 0 is stored
  // at column 512.
  RgbImage view(kWidth, kHeight);
  for (const WeaponLayer &l : layers) {
    const int ox = 1 - l.picture.left + l.shift, oy = 16 - l.picture.top;
    for (int y = 0; y < l.picture.height; y++)
      for (int x = 0; x < l.picture.width; x++) {
        const int v = l.picture.at(x, y);
        const int vx = ox + x - kMinX, vy = oy + y;
        if (v >= 0 && vy >= 0 && vy < kHeight && vx >= 0 && vx < kWidth) view.set(vx, vy, pal[v][0], pal[v][1], pal[v][2]);
      }
  }
  // The full 168 rows fit the 64 of the frame, so one frame pixel covers 2.625 view pixels each
  // way.
  const double s = 64.0 / 168.0;
  RgbImage out(64, 64);
  for (int fy = 0; fy < 64; fy++)
    for (int fx = 0; fx < 64; fx++) {
      // Column 32 of the frame starts at view x = 160. The frame shows x from 76 to 244, and
      // anything beyond is cut off.
      const double xa = 160 + (fx - 32) / s, xb = 160 + (fx + 1 - 32) / s;
      const double ya = 168 - (64 - fy) / s, yb = 168 - (63 - fy) / s;
      double acc[3] = {0, 0, 0}, cov = 0, area = 0;
      // The inclusive end catches a partly covered last row. When yb is whole, as 168 for the
      // bottom row, the extra step has no height and is skipped.
      for (int yy = static_cast<int>(std::floor(ya)); yy <= static_cast<int>(yb); yy++) {
        const double hy = std::min(yb, yy + 1.0) - std::max(ya, static_cast<double>(yy));
        if (hy <= 0) continue;
        for (int xx = static_cast<int>(std::floor(xa)); xx <= static_cast<int>(xb); xx++) {
          const double hx = std::min(xb, xx + 1.0) - std::max(xa, static_cast<double>(xx));
          if (hx <= 0) continue;
          const double a = hx * hy;
          area += a;
          const int vx = xx - kMinX;
          if (yy >= 0 && yy < kHeight && vx >= 0 && vx < kWidth && view.opaque[view.index(vx, yy)]) {
            const size_t i = view.index(vx, yy);
            cov += a;
            for (int c = 0; c < 3; c++) acc[c] += view.rgb[3 * i + c] * a;
          }
        }
      }
      if (area > 0 && cov / area >= 0.5)
        out.set(fx, fy, static_cast<float>(acc[0] / cov), static_cast<float>(acc[1] / cov), static_cast<float>(acc[2] / cov));
    }
  return out;
}

}  // namespace freedoom
}  // namespace mkdata

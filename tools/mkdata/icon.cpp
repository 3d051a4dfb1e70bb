// The program's icon (see icon.h). Coordinates are fractions of the icon's side, y downwards; the
// corridor's vanishing point is the centre and its far end a square around it.
#include "mkdata/icon.h"

#include <algorithm>
#include <cmath>

namespace mkdata {

namespace {

struct Colour {
  float r, g, b, a;  // linear light, alpha not premultiplied
};

constexpr float kTileMargin = 0.03f;   // transparent border around the tile
constexpr float kTileCorner = 0.17f;   // corner radius
constexpr float kTileRim = 0.022f;     // dark rim inside the tile's edge

float FromSrgb(float c) { return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); }
float ToSrgb(float c) { return c <= 0.0031308f ? c * 12.92f : 1.055f * std::pow(c, 1.0f / 2.4f) - 0.055f; }

Colour Hex(unsigned rgb) {
  return {FromSrgb(((rgb >> 16) & 255) / 255.0f), FromSrgb(((rgb >> 8) & 255) / 255.0f), FromSrgb((rgb & 255) / 255.0f), 1};
}

Colour Mix(Colour a, Colour b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

Colour Scale(Colour c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

// Signed distance from (0.5 + dx, 0.5 + dy) to the tile's edge: negative inside.
float TileDistance(float dx, float dy) {
  const float half = 0.5f - kTileMargin - kTileCorner;
  const float qx = std::max(std::fabs(dx) - half, 0.0f), qy = std::max(std::fabs(dy) - half, 0.0f);
  const float outside = std::sqrt(qx * qx + qy * qy);
  const float inside = std::min(std::max(std::fabs(dx) - half, std::fabs(dy) - half), 0.0f);
  return outside + inside - kTileCorner;
}

// Distance of `v` to the nearest multiple of `step`.
float ToGrid(float v, float step) {
  const float f = v / step - std::floor(v / step);
  return std::min(f, 1 - f) * step;
}

// The guard in the doorway, a silhouette: a helmet with its brim, the head, the body with the
// arms held a little apart from it, and two legs reaching the corridor's floor.
// Drawn for a doorway of half-side 0.15 and scaled about the feet to one of `far_half`.
bool InGuard(float dx, float y, float far_half) {
  const float feet = 0.5f + 0.15f;
  const float scale = far_half / 0.15f;
  const float ax = std::fabs(dx) / scale;
  y = feet + (y - (0.5f + far_half)) / scale;
  auto ellipse = [&](float cy, float rx, float ry) {
    const float ex = ax / rx, ey = (y - cy) / ry;
    return ex * ex + ey * ey <= 1;
  };
  if (y <= 0.402f && ellipse(0.402f, 0.040f, 0.030f)) return true;  // helmet
  if (y > 0.398f && y <= 0.409f && ax <= 0.047f) return true;       // brim
  if (ellipse(0.418f, 0.026f, 0.030f)) return true;                  // head
  if (y >= 0.447f && y <= 0.565f) {
    const float shoulder = std::min(1.0f, (y - 0.447f) / 0.014f);   // rounded shoulders
    if (ax <= 0.030f + 0.014f * shoulder) return true;               // body
    if (y >= 0.456f && y <= 0.552f && ax >= 0.050f && ax <= 0.050f + 0.016f * shoulder) return true;  // arms
  }
  return y > 0.565f && y <= feet && ax >= 0.007f && ax <= 0.040f - 0.006f * (y - 0.565f) / (feet - 0.565f);  // legs
}

// How the icon is drawn at one size.
struct Style {
  float far_half;  // half-side of the doorway at the corridor's end
  bool detail;     // masonry and floor joints
};

// The colour seen at (0.5 + dx, 0.5 + dy) on the tile.
Colour Sample(float dx, float dy, const Style &style) {
  const float far_half = style.far_half;
  const bool detail = style.detail;
  const Colour light_near = Hex(0xffd27a), light_far = Hex(0xfff6d8);
  const float ax = std::fabs(dx), ay = std::fabs(dy);
  if (ax <= far_half && ay <= far_half) {
    if (InGuard(dx, 0.5f + dy, far_half)) return Hex(0x14121c);
    const float r = std::sqrt(dx * dx + dy * dy) / (far_half * 1.41421f);
    return Mix(light_far, light_near, r);
  }
  // Nearness to the lit end: 1 at the doorway, far_half / 0.5 at the tile's edge.
  Colour c;
  if (ax > ay) {  // a side wall: world depth 1 / ax, height dy / ax in -1..1
    const float near = far_half / ax;
    c = Scale(Hex(0x4f73b0), 0.45f + 0.55f * near);
    if (detail) {
      const float depth = 1.0f / ax, height = dy / ax;
      const float row = std::floor((height + 1) / 0.5f);
      const float joint = ToGrid(depth + (static_cast<int>(row) % 2 ? 0.5f : 0.0f), 1.0f);
      if (ToGrid(height + 1, 0.5f) < 0.035f || joint < 0.03f) c = Scale(c, 0.55f);
    }
    c = Mix(c, light_near, 0.45f * near * near * near);
  } else if (dy < 0) {  // the ceiling
    const float near = far_half / ay;
    c = Scale(Hex(0x232a40), 0.5f + 0.5f * near);
    c = Mix(c, light_near, 0.25f * near * near * near);
  } else {  // the floor: world depth 1 / ay, across dx / ay
    const float near = far_half / ay;
    c = Scale(Hex(0x6b5a48), 0.45f + 0.55f * near);
    if (detail) {
      const float depth = 1.0f / ay, across = ax / ay;  // |dx|: the two halves mirror exactly
      if (ToGrid(across + 0.5f, 1.0f) < 0.03f || ToGrid(depth, 1.0f) < 0.03f) c = Scale(c, 0.6f);
    }
    c = Mix(c, light_near, 0.5f * near * near * near);
  }
  return c;
}

}  // namespace

PngImage DrawIcon(int size) {
  PngImage image;
  if (size < kIconMinSize || size > kIconMaxSize) return image;
  image.width = image.height = size;
  image.channels = 4;
  image.pixels.resize(static_cast<size_t>(size) * size * 4);
  // The small sizes get a larger doorway and guard, and no joints, which would only blur.
  const Style style = size >= 64 ? Style{0.15f, true} : Style{0.175f, false};
  const int grid = 6;  // samples per pixel side
  const Colour rim = Hex(0x0b0d14);
  for (int py = 0; py < size; py++) {
    for (int px = 0; px < size; px++) {
      float r = 0, g = 0, b = 0, a = 0;
      for (int sy = 0; sy < grid; sy++) {
        for (int sx = 0; sx < grid; sx++) {
          // Offsets from the centre, exact half-integers over the sample count before the
          // division, so the samples of the two halves mirror each other exactly.
          const float samples_across = static_cast<float>(size * grid);
          const float dx = (px * grid + sx + 0.5f - samples_across / 2) / samples_across;
          const float dy = (py * grid + sy + 0.5f - samples_across / 2) / samples_across;
          const float edge = TileDistance(dx, dy);
          if (edge > 0) continue;
          // The rim is at least one pixel wide, so the tile keeps its outline at the small sizes.
          const Colour c = edge > -std::max(kTileRim, 1.0f / size) ? rim : Sample(dx, dy, style);
          r += c.r * c.a, g += c.g * c.a, b += c.b * c.a, a += c.a;
        }
      }
      uint8_t *out = &image.pixels[(static_cast<size_t>(py) * size + px) * 4];
      const float samples = static_cast<float>(grid * grid);
      auto channel = [&](float v) {
        return static_cast<uint8_t>(std::lround(std::clamp(ToSrgb(a > 0 ? v / a : 0), 0.0f, 1.0f) * 255));
      };
      out[0] = channel(r), out[1] = channel(g), out[2] = channel(b);
      out[3] = static_cast<uint8_t>(std::lround(a / samples * 255));
    }
  }
  return image;
}

}  // namespace mkdata

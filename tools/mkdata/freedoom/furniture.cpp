// Drawn furniture (see furniture.h). Every piece is built from a few shaded primitives: flat
// faces (a top lit brighter than the front), round bodies shaded across as lit from the upper
// left, strokes and discs; a faint per-texel grain keeps large faces from banding, and a darker
// rim closes the outline as the converted pictures have one. The eye sits on row 32, so a low
// piece shows a little of its top.
#include "mkdata/freedoom/furniture.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace mkdata {
namespace freedoom {

namespace {

struct Rgb {
  float r, g, b;
};

// Materials.
constexpr Rgb kWood{125, 82, 45}, kDarkWood{86, 54, 30}, kLightWood{165, 118, 70};
constexpr Rgb kIron{70, 70, 78}, kSteel{150, 152, 162}, kBrass{190, 150, 70}, kCopper{182, 102, 58};
constexpr Rgb kLinen{214, 208, 192}, kRedCloth{160, 30, 28}, kGoldCloth{215, 175, 60};
constexpr Rgb kStone{132, 126, 116}, kTerracotta{176, 96, 56}, kLeaf{58, 124, 42}, kDarkLeaf{34, 84, 28};
constexpr Rgb kWater{50, 82, 132}, kBone{216, 206, 176}, kGlow{255, 236, 150}, kFire{255, 160, 40};
constexpr Rgb kBread{200, 148, 78}, kApple{176, 40, 30}, kWicker{186, 142, 82}, kPorcelain{222, 222, 214};

// A small fixed hash of a texel: the grain.
float Grain(int x, int y, int salt) {
  uint32_t h = static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(y) * 19349663u ^ static_cast<uint32_t>(salt) * 83492791u;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  h ^= h >> 15;
  return static_cast<float>(h & 0xFFFF) / 65535.0f;  // 0 .. 1
}

// Brightness across a round body at u (0 = its left edge, 1 = its right): brightest left of
// the middle, falling off to the shadowed right.
float RoundShade(float u) {
  const float d = std::fabs(u - 0.36f);
  return std::clamp(1.15f - 1.35f * d * d * 2.2f - 0.25f * u, 0.32f, 1.15f);
}

struct Pen {
  RgbImage img{64, 64};
  int salt = 0;
  // One texel of colour c at brightness k, with a faint grain (`grain` its strength).
  void Dot(int x, int y, Rgb c, float k, float grain = 0.07f) {
    if (x < 0 || y < 0 || x > 63 || y > 63) return;
    const float n = 1.0f + grain * (2.0f * Grain(x, y, salt) - 1.0f);
    img.set(x, y, std::min(255.f, c.r * k * n), std::min(255.f, c.g * k * n), std::min(255.f, c.b * k * n));
  }
  // Glowing texels: no grain, no shading.
  void Light(int x, int y, Rgb c) { Dot(x, y, c, 1.0f, 0.0f); }
  void Rect(int x0, int y0, int x1, int y1, Rgb c, float k, float grain = 0.07f) {
    for (int y = y0; y <= y1; y++)
      for (int x = x0; x <= x1; x++) Dot(x, y, c, k, grain);
  }
  // Wood: the grain runs along rows (horizontal pieces) or columns.
  void Plank(int x0, int y0, int x1, int y1, Rgb c, float k, bool along_rows = true) {
    for (int y = y0; y <= y1; y++)
      for (int x = x0; x <= x1; x++) {
        const float streak = along_rows ? Grain(x / 7, y, salt + 5) : Grain(x, y / 7, salt + 5);
        Dot(x, y, c, k * (0.9f + 0.18f * streak), 0.04f);
      }
  }
  // A round upright body (post, leg, pipe) from column x0 to x1.
  void Post(int x0, int x1, int y0, int y1, Rgb c, float k = 1.0f) {
    const float w = static_cast<float>(x1 - x0 + 1);
    for (int y = y0; y <= y1; y++)
      for (int x = x0; x <= x1; x++) Dot(x, y, c, k * RoundShade((x - x0 + 0.5f) / w));
  }
  // A body turned about column cx (urn, barrel, pot): half width radius(t) at t = 0 (row y0)
  // .. 1 (row y1); `band`, when given, scales the colour by row.
  void Turned(int cx, int y0, int y1, const std::function<float(float)> &radius, Rgb c, float k = 1.0f,
              const std::function<float(float)> &band = nullptr) {
    for (int y = y0; y <= y1; y++) {
      const float t = y1 == y0 ? 0.f : static_cast<float>(y - y0) / static_cast<float>(y1 - y0);
      const float r = radius(t);
      if (r <= 0) continue;
      const float kb = band ? band(t) : 1.0f;
      for (int x = static_cast<int>(std::floor(cx - r + 0.5f)); x <= static_cast<int>(std::ceil(cx + r - 0.5f)); x++)
        Dot(x, y, c, k * kb * RoundShade((x - (cx - r)) / (2 * r)));
    }
  }
  void Ellipse(float cx, float cy, float rx, float ry, Rgb c, float k, bool shaded = false) {
    for (int y = static_cast<int>(cy - ry - 1); y <= static_cast<int>(cy + ry + 1); y++)
      for (int x = static_cast<int>(cx - rx - 1); x <= static_cast<int>(cx + rx + 1); x++) {
        const float dx = (x + 0.5f - cx) / rx, dy = (y + 0.5f - cy) / ry;
        if (dx * dx + dy * dy > 1.0f) continue;
        Dot(x, y, c, shaded ? k * std::clamp(1.05f - 0.35f * dx - 0.35f * dy, 0.45f, 1.2f) : k);
      }
  }
  void GlowEllipse(float cx, float cy, float rx, float ry, Rgb c) {
    for (int y = static_cast<int>(cy - ry - 1); y <= static_cast<int>(cy + ry + 1); y++)
      for (int x = static_cast<int>(cx - rx - 1); x <= static_cast<int>(cx + rx + 1); x++) {
        const float dx = (x + 0.5f - cx) / rx, dy = (y + 0.5f - cy) / ry, d = dx * dx + dy * dy;
        if (d > 1.0f) continue;
        Dot(x, y, Rgb{c.r, c.g - 40 * d, c.b - 60 * d}, 1.0f, 0.0f);
      }
  }
  // A stroke `width` texels wide from (x0, y0) to (x1, y1).
  void Stroke(float x0, float y0, float x1, float y1, float width, Rgb c, float k) {
    const int steps = static_cast<int>(std::max(std::fabs(x1 - x0), std::fabs(y1 - y0)) * 2) + 1;
    for (int s = 0; s <= steps; s++) {
      const float t = static_cast<float>(s) / steps, x = x0 + (x1 - x0) * t, y = y0 + (y1 - y0) * t;
      for (int j = 0; j < static_cast<int>(width + 0.5f); j++)
        for (int i = 0; i < static_cast<int>(width + 0.5f); i++) Dot(static_cast<int>(x - width / 2 + i + 0.5f), static_cast<int>(y - width / 2 + j + 0.5f), c, k);
    }
  }
  // The closing rim: every drawn texel beside an undrawn one darkened, as the converted
  // pictures are outlined.
  RgbImage Finish() {
    RgbImage out = img;
    for (int y = 0; y < 64; y++)
      for (int x = 0; x < 64; x++) {
        const size_t i = img.index(x, y);
        if (!img.opaque[i]) continue;
        bool edge = false;
        for (const auto &d : {std::make_pair(-1, 0), std::make_pair(1, 0), std::make_pair(0, -1), std::make_pair(0, 1)}) {
          const int nx = x + d.first, ny = y + d.second;
          if (nx < 0 || ny < 0 || nx > 63 || ny > 63) continue;  // the frame's edge is the floor or the ceiling
          if (!img.opaque[img.index(nx, ny)]) edge = true;
        }
        if (edge)
          for (int ch = 0; ch < 3; ch++) out.rgb[3 * i + ch] *= 0.62f;
      }
    return out;
  }
};

// ---------------------------------------------------------------- the pieces

void Table(Pen &p, int x0, int x1, int top) {
  // Back legs first (in shadow), then the top: its upper face, the front edge and the apron.
  p.Post(x0 + 6, x0 + 7, top + 6, 60, kDarkWood, 0.55f);
  p.Post(x1 - 7, x1 - 6, top + 6, 60, kDarkWood, 0.55f);
  for (int y = top - 3; y < top; y++) {
    const int inset = top - y;
    p.Plank(x0 + inset, y, x1 - inset, y, kLightWood, 1.05f);
  }
  p.Plank(x0, top, x1, top + 2, kWood, 0.85f);
  p.Plank(x0 + 2, top + 3, x1 - 2, top + 5, kDarkWood, 0.7f);
  p.Post(x0 + 2, x0 + 4, top + 3, 63, kWood);
  p.Post(x1 - 4, x1 - 2, top + 3, 63, kWood);
}

void Chair(Pen &p, bool left) {
  // Seen from the side, its back to the room's edge.
  auto X = [&](int x) { return left ? x : 63 - x; };
  const int a = std::min(X(2), X(4)), b = std::max(X(2), X(4));
  p.Post(a, b, 27, 63, kDarkWood, 0.9f);                            // back post and back leg
  p.Plank(std::min(X(2), X(7)), 27, std::max(X(2), X(7)), 29, kWood, 0.95f);  // top rail
  p.Plank(std::min(X(2), X(6)), 33, std::max(X(2), X(6)), 34, kWood, 0.8f);
  p.Plank(std::min(X(2), X(14)), 44, std::max(X(2), X(14)), 46, kWood, 0.95f);  // seat
  p.Post(std::min(X(12), X(14)), std::max(X(12), X(14)), 47, 63, kDarkWood, 0.85f);
}

RgbImage DrawTable() {
  Pen p;
  Table(p, 8, 55, 37);
  return p.Finish();
}

RgbImage DrawTableAndChairs() {
  Pen p;
  Chair(p, true);
  Chair(p, false);
  Table(p, 15, 48, 38);
  // A plate, a cup and a candle on it.
  p.Ellipse(27, 35, 5, 1.3f, kPorcelain, 1.0f);
  p.Post(36, 38, 31, 35, kPorcelain, 0.9f);
  p.Post(42, 43, 27, 35, kLinen, 1.0f);
  p.Light(42, 25, kFire), p.Light(42, 26, kGlow), p.Light(43, 26, kGlow);
  return p.Finish();
}

RgbImage DrawBed() {
  Pen p;
  p.Post(3, 7, 28, 63, kDarkWood, 0.95f);                      // headboard
  p.Ellipse(5, 28, 3, 2, kDarkWood, 1.0f, true);
  p.Plank(8, 50, 55, 55, kWood, 0.8f);                         // side rail
  p.Ellipse(31.5f, 44, 24, 4, kLinen, 0.95f, true);            // mattress top
  p.Rect(8, 44, 55, 49, kLinen, 0.85f, 0.03f);
  p.Ellipse(14, 42, 6, 3, kPorcelain, 1.05f, true);            // pillow
  for (int y = 42; y <= 51; y++)                               // blanket, its fold turned back
    for (int x = 22; x <= 57; x++) {
      if (y == 42 && (x < 24 || x > 55)) continue;
      const float fold = x <= 24 ? 1.15f : 0.8f + 0.12f * std::sin(x * 0.5f);
      p.Dot(x, y, kRedCloth, y <= 43 ? fold * 1.1f : fold * 0.85f, 0.05f);
    }
  p.Post(56, 60, 38, 63, kDarkWood, 0.9f);                     // footboard
  p.Ellipse(58, 38, 3, 2, kDarkWood, 1.0f, true);
  p.Post(9, 11, 56, 63, kDarkWood, 0.7f);                      // legs
  p.Post(52, 54, 56, 63, kDarkWood, 0.7f);
  return p.Finish();
}

RgbImage DrawBasin() {
  Pen p;
  // A wash stand: a slab on two legs with a shelf, a porcelain bowl and a jug.
  p.Post(17, 19, 42, 63, kWood);
  p.Post(44, 46, 42, 63, kWood);
  p.Plank(18, 55, 45, 56, kDarkWood, 0.75f);
  p.Plank(15, 39, 48, 41, kWood, 0.9f);
  p.Plank(17, 37, 46, 38, kLightWood, 1.05f);
  p.Turned(28, 30, 38, [](float t) { return 10.0f - 3.5f * t * t; }, kPorcelain, 1.0f);
  p.Ellipse(28, 30, 10, 1.8f, kPorcelain, 1.1f);
  p.Ellipse(28, 30.3f, 8, 1.2f, kWater, 0.9f);
  p.Turned(42, 27, 37, [](float t) { return t < 0.15f ? 2.5f : 2.5f + 2.0f * std::sin(3.1416f * (t - 0.15f) / 0.85f); }, kPorcelain, 0.95f);
  p.Stroke(45, 29, 47, 33, 1, kPorcelain, 0.8f);
  return p.Finish();
}

RgbImage DrawUrn() {
  Pen p;
  auto radius = [](float t) {
    if (t < 0.05f) return 9.0f;                                                   // lip
    if (t < 0.16f) return 6.0f;                                                   // neck
    if (t > 0.93f) return 8.0f;                                                   // foot
    return 6.0f + 9.5f * std::sin(3.1416f * std::min(1.0f, (t - 0.16f) / 0.8f));  // body
  };
  auto bands = [](float t) { return (t > 0.36f && t < 0.41f) || (t > 0.75f && t < 0.78f) ? 0.45f : 1.0f; };
  p.Turned(32, 20, 63, radius, kTerracotta, 1.0f, bands);
  // A key pattern between the dark bands: gold dots.
  for (int k = 0; k < 5; k++) p.Dot(24 + 4 * k, 38, kGoldCloth, 1.0f);
  p.Ellipse(32, 20.5f, 8, 1.5f, kTerracotta, 0.5f);
  return p.Finish();
}

void Pot(Pen &p, int top, float r_top, float r_foot, Rgb c) {
  p.Turned(32, top + 2, 63, [=](float t) { return r_top + (r_foot - r_top) * t; }, c);
  p.Turned(32, top, top + 2, [=](float) { return r_top + 1.5f; }, c, 1.05f);
  p.Ellipse(32, top + 0.5f, r_top, 1.4f, Rgb{60, 40, 25}, 0.9f);  // the soil
}

RgbImage DrawPlant() {
  Pen p;
  // Long leaves from the pot's middle, the back ones darker.
  const float angles[] = {-1.25f, 1.2f, -0.8f, 0.75f, -0.35f, 0.3f, 0.0f, -1.0f, 0.95f};
  for (int i = 0; i < 9; i++) {
    const float a = angles[i], len = 26.0f - 6.0f * std::fabs(a);
    const float ex = 32 + std::sin(a) * len, ey = 46 - std::cos(a) * len;
    const Rgb c = i < 4 ? kDarkLeaf : kLeaf;
    p.Stroke(32, 46, (32 + ex) / 2 + std::sin(a) * 3, (46 + ey) / 2 - 2, 2.5f, c, 0.9f + 0.04f * i);
    p.Stroke((32 + ex) / 2 + std::sin(a) * 3, (46 + ey) / 2 - 2, ex, ey, 1.6f, c, 1.0f + 0.04f * i);
  }
  Pot(p, 46, 10, 7, kTerracotta);
  return p.Finish();
}

RgbImage DrawPottedTree() {
  Pen p;
  p.Post(30, 33, 18, 46, kDarkWood);
  p.Stroke(32, 30, 24, 22, 2, kDarkWood, 0.9f);
  p.Stroke(32, 27, 40, 20, 2, kDarkWood, 0.9f);
  // The crown: overlapping clumps, lighter to the upper left, speckled with shadow.
  const struct { float x, y, r; } clumps[] = {{22, 22, 9}, {42, 21, 9}, {32, 13, 11}, {25, 11, 7}, {40, 10, 7}, {32, 24, 8}};
  for (const auto &c : clumps) p.Ellipse(c.x, c.y, c.r, c.r * 0.85f, kLeaf, 1.0f, true);
  for (int y = 0; y < 34; y++)
    for (int x = 10; x < 54; x++)
      if (p.img.opaque[p.img.index(x, y)] && Grain(x, y, 9) < 0.18f) p.Dot(x, y, kDarkLeaf, 0.8f);
  p.Turned(32, 46, 63, [](float t) { return 12.0f - 2.0f * t; }, kWood, 0.95f,
           [](float t) { return (t > 0.15f && t < 0.23f) || (t > 0.75f && t < 0.83f) ? 0.5f : 1.0f; });
  p.Ellipse(32, 46.5f, 12, 1.6f, Rgb{60, 40, 25}, 0.9f);
  return p.Finish();
}

void Chain(Pen &p, int x, int y0, int y1) {
  for (int y = y0; y <= y1; y++) {
    const bool link = (y / 2) % 2 == 0;
    p.Dot(x, y, kIron, link ? 1.1f : 0.7f);
    if (link) p.Dot(x + 1, y, kIron, 0.6f);
  }
}

RgbImage DrawCeilingLight() {
  Pen p;
  Chain(p, 31, 0, 9);
  p.Turned(32, 10, 17, [](float t) { return 3.0f + 8.0f * std::sqrt(t); }, kBrass, 1.0f);
  p.GlowEllipse(32, 18.5f, 6, 2.5f, kGlow);
  return p.Finish();
}

RgbImage DrawLantern() {
  Pen p;
  Chain(p, 31, 0, 12);
  p.Turned(32, 13, 17, [](float t) { return 1.0f + 6.0f * t; }, kIron, 0.9f);  // cap
  for (int y = 18; y <= 30; y++)
    for (int x = 26; x <= 37; x++) {
      const bool frame = x == 26 || x == 37 || x == 31 || x == 32 || y == 18 || y == 30;
      if (frame) p.Dot(x, y, kIron, x == 26 ? 1.1f : 0.8f);
      else p.Light(x, y, Rgb{255.f, 236.f - 6.f * std::abs(y - 24), 150.f - 10.f * std::abs(y - 24)});
    }
  p.Turned(32, 31, 33, [](float t) { return 4.0f - 2.0f * t; }, kIron, 0.9f);
  return p.Finish();
}

RgbImage DrawChandelier() {
  Pen p;
  Chain(p, 31, 0, 6);
  p.Post(31, 33, 6, 18, kBrass);
  // The ring: its far half first, thinner and darker.
  for (int x = 12; x <= 52; x++) {
    const float u = (x - 32) / 20.0f, dy = 3.0f * std::sqrt(std::max(0.f, 1 - u * u));
    p.Dot(x, static_cast<int>(15 - dy), kBrass, 0.6f);
    p.Dot(x, static_cast<int>(15 + dy), kBrass, RoundShade((x - 12) / 40.0f));
    p.Dot(x, static_cast<int>(16 + dy), kBrass, 0.7f * RoundShade((x - 12) / 40.0f));
  }
  for (int k = 0; k < 5; k++) {
    const int x = 14 + 9 * k;
    const float u = (x - 32) / 20.0f;
    const int base = static_cast<int>(15 + 3.0f * std::sqrt(std::max(0.f, 1 - u * u)));
    p.Post(x - 1, x, base - 5, base - 1, kLinen, 1.0f);
    p.Light(x, base - 7, kFire), p.Light(x, base - 6, kGlow), p.Light(x - 1, base - 6, kGlow);
  }
  return p.Finish();
}

RgbImage DrawPans() {
  Pen p;
  Chain(p, 9, 0, 2);
  Chain(p, 53, 0, 2);
  p.Post(4, 59, 3, 4, kIron, 1.0f);
  // A frying pan, a ladle, a pot lid and a cleaver on hooks.
  p.Stroke(14, 5, 14, 14, 2, kIron, 0.9f);
  p.Ellipse(14, 22, 8, 8, kIron, 1.0f, true);
  p.Ellipse(14, 22, 5.5f, 5.5f, kIron, 0.6f);
  p.Stroke(26, 5, 26, 24, 1.5f, kSteel, 0.9f);
  p.Ellipse(26, 27, 3.5f, 3, kSteel, 1.0f, true);
  p.Stroke(38, 5, 38, 10, 1, kIron, 0.9f);
  p.Ellipse(38, 19, 8, 9, kCopper, 1.0f, true);
  p.Ellipse(38, 19, 2, 2, kBrass, 1.1f);
  p.Stroke(51, 5, 51, 12, 2, kDarkWood, 1.0f);
  p.Rect(47, 13, 54, 22, kSteel, 0.95f);
  p.Rect(47, 13, 47, 22, kSteel, 1.2f);
  return p.Finish();
}

RgbImage DrawStove() {
  Pen p;
  p.Post(43, 48, 0, 26, kIron, 0.95f);                       // flue
  p.Rect(42, 8, 49, 9, kIron, 0.7f);
  p.Rect(9, 27, 54, 29, kIron, 1.1f);                        // top plate
  for (int x = 12; x <= 51; x++) p.Dot(x, 26, kIron, 1.3f);
  p.Rect(11, 30, 52, 60, kIron, 0.8f);                       // body
  p.Rect(11, 30, 12, 60, kIron, 1.05f);
  p.Rect(15, 40, 30, 54, kIron, 0.5f);                       // fire door with its grate
  for (int y = 42; y <= 52; y++)
    for (int x = 17; x <= 28; x++)
      if (x % 3 != 0) p.Light(x, y, Rgb{255.f, 100.f + 10.f * (52 - y), 20.f});
  p.Rect(34, 34, 49, 56, kIron, 0.95f);                      // oven door
  p.Rect(35, 35, 48, 55, kIron, 0.7f);
  p.Rect(40, 44, 44, 45, kBrass, 1.1f);
  p.Rect(12, 61, 16, 63, kIron, 0.6f), p.Rect(47, 61, 51, 63, kIron, 0.6f);
  p.Turned(23, 17, 26, [](float t) { return 7.0f + 1.0f * t; }, kCopper, 1.0f);  // a pot on the plate
  p.Ellipse(23, 17, 7, 1.5f, kCopper, 0.6f);
  p.Stroke(13, 19, 16, 19, 1, kIron, 1.0f), p.Stroke(30, 19, 33, 19, 1, kIron, 1.0f);
  return p.Finish();
}

RgbImage DrawArmour() {
  Pen p;
  p.Plank(40, 4, 41, 58, kDarkWood, 0.9f, false);                 // halberd shaft
  p.Rect(18, 59, 45, 63, kStone, 0.85f);                          // plinth
  p.Rect(16, 58, 47, 58, kStone, 1.05f);
  p.Post(25, 30, 43, 57, kSteel), p.Post(33, 38, 43, 57, kSteel);  // legs and sabatons
  p.Ellipse(27, 57, 4, 1.6f, kSteel, 0.9f), p.Ellipse(36, 57, 4, 1.6f, kSteel, 0.9f);
  p.Turned(32, 37, 45, [](float t) { return 9.0f + 1.0f * t; }, kSteel, 0.9f,  // tassets
           [](float t) { return t > 0.45f && t < 0.55f ? 0.6f : 1.0f; });
  p.Turned(32, 21, 37, [](float t) { return 10.0f - 3.0f * t * t; }, kSteel, 1.05f);  // breastplate
  p.Post(17, 21, 23, 37, kSteel, 0.9f);                           // arms
  p.Post(43, 47, 23, 33, kSteel, 0.9f);
  p.Ellipse(19, 39, 3, 2.5f, kIron, 1.0f, true);                  // gauntlets
  p.Ellipse(42, 33, 3, 2.5f, kIron, 1.0f, true);
  p.Ellipse(20, 23, 5, 4, kSteel, 1.05f, true);                   // pauldrons
  p.Ellipse(44, 23, 5, 4, kSteel, 1.0f, true);
  p.Turned(32, 9, 21, [](float t) { return t < 0.5f ? 4.0f + 6.0f * std::sqrt(t) : 7.0f - 1.5f * (t - 0.5f); }, kSteel, 1.1f);
  p.Rect(28, 14, 36, 15, kIron, 0.35f);                           // visor slit
  p.Stroke(32, 9, 30, 4, 2, kRedCloth, 1.0f);                     // plume
  p.Stroke(30, 4, 26, 6, 2, kRedCloth, 0.9f);
  // The halberd's head above the hand.
  for (int y = 2; y <= 13; y++)
    for (int x = 42; x <= 41 + std::min(7, (y - 1)); x++) p.Dot(x, y, kSteel, 1.1f - 0.05f * (x - 42));
  p.Stroke(40, 0, 41, 3, 1.5f, kSteel, 1.2f);
  return p.Finish();
}

// A cage of bars round column cx from row top to row bottom, radius r; `inside` draws what sits in it.
void Cage(Pen &p, int top, int bottom, float r, const std::function<void(Pen &)> &inside) {
  const int bars = 12;
  auto bar = [&](bool front) {
    for (int k = 0; k < bars; k++) {
      const float a = 6.2832f * (k + 0.5f) / bars;
      const bool is_front = std::sin(a) > 0;
      if (is_front != front) continue;
      const int x = static_cast<int>(32 + r * std::cos(a));
      const float k_light = front ? 1.0f - 0.3f * (std::cos(a) + 1) / 2 : 0.45f;
      for (int y = top + 3; y <= bottom - 2; y++) p.Dot(x, y, kIron, k_light * 1.2f);
    }
  };
  bar(false);
  if (inside) inside(p);
  bar(true);
  p.Turned(32, top - 4, top + 3, [&](float t) { return 2.0f + (r - 1.0f) * std::sqrt(t); }, kIron, 1.0f);  // roof
  p.Stroke(32, top - 7, 32, top - 4, 2, kIron, 0.8f);                                                    // the ring
  p.Turned(32, (top + bottom) / 2, (top + bottom) / 2 + 1, [&](float) { return r + 0.5f; }, kIron, 0.9f);  // band
  p.Turned(32, bottom - 2, bottom, [&](float) { return r + 1.0f; }, kIron, 0.85f);                        // floor
}

void Skeleton(Pen &p, int y_seat) {
  p.Ellipse(31, y_seat - 17, 4, 4, kBone, 1.0f, true);  // skull, sunk on the chest
  p.Dot(29, y_seat - 17, kIron, 0.3f), p.Dot(32, y_seat - 17, kIron, 0.3f);
  p.Stroke(31, y_seat - 13, 31, y_seat - 3, 1.5f, kBone, 0.85f);  // spine
  for (int k = 0; k < 4; k++) p.Stroke(27, y_seat - 11 + 2 * k, 35, y_seat - 11 + 2 * k, 1, kBone, 0.9f - 0.05f * k);
  p.Stroke(31, y_seat - 2, 22, y_seat, 1.5f, kBone, 0.9f);  // legs along the floor
  p.Stroke(31, y_seat - 2, 40, y_seat - 1, 1.5f, kBone, 0.8f);
  p.Stroke(27, y_seat - 11, 24, y_seat - 4, 1, kBone, 0.8f);  // an arm
}

RgbImage DrawCage(bool bones) {
  Pen p;
  Cage(p, 12, 63, 19, bones ? [](Pen &q) { Skeleton(q, 60); } : std::function<void(Pen &)>());
  return p.Finish();
}

RgbImage DrawHangingCage() {
  Pen p;
  Chain(p, 31, 0, 6);
  Cage(p, 12, 46, 13, [](Pen &q) { q.Ellipse(30, 43, 3, 2.5f, kBone, 0.9f, true); q.Stroke(33, 44, 39, 43, 1, kBone, 0.8f); });
  return p.Finish();
}

RgbImage DrawBanner() {
  Pen p;
  p.Plank(24, 61, 39, 63, kDarkWood, 0.8f);   // stand
  p.Post(30, 33, 4, 62, kDarkWood);           // pole
  p.Ellipse(31.5f, 3, 2.5f, 2.5f, kBrass, 1.1f, true);
  p.Post(15, 48, 6, 7, kBrass, 1.0f);         // cross bar
  // The cloth, folded in soft vertical waves, cut into a swallowtail.
  for (int y = 8; y <= 50; y++)
    for (int x = 17; x <= 46; x++) {
      const int cut = y - 42;  // below row 42 the tail is cut to a notch in the middle
      if (cut > 0 && std::abs(x - 31) < cut) continue;
      if (cut > 0 && (x - 17 < cut - 8 || 46 - x < cut - 8)) continue;
      const float wave = 0.85f + 0.2f * std::sin((x - 17) * 0.55f) - 0.1f * (x - 17) / 29.0f;
      p.Dot(x, y, kRedCloth, wave, 0.04f);
    }
  // The emblem: a gold tower on the cloth.
  for (int y = 18; y <= 34; y++)
    for (int x = 26; x <= 37; x++) {
      const bool crenel = y < 21 && (x - 26) % 4 == 3;
      const bool gate = y > 28 && x >= 30 && x <= 33;
      const bool body = (y >= 18 && y <= 20 && !crenel) || (y > 20 && x >= 27 && x <= 36);
      if (body && !gate) p.Dot(x, y, kGoldCloth, 0.95f + 0.2f * std::sin((x - 17) * 0.55f));
    }
  for (int x = 17; x <= 46; x++) p.Dot(x, 9, kGoldCloth, 0.9f), p.Dot(x, 10, kGoldCloth, 0.7f);
  return p.Finish();
}

void Barrel(Pen &p, int top, float r_mid, float r_end, Rgb wood, bool tap) {
  auto radius = [=](float t) { return r_end + (r_mid - r_end) * std::sin(3.1416f * t); };
  auto hoops = [](float t) { return (t > 0.1f && t < 0.16f) || (t > 0.3f && t < 0.35f) || (t > 0.65f && t < 0.7f) || (t > 0.84f && t < 0.9f); };
  for (int y = top; y <= 63; y++) {
    const float t = static_cast<float>(y - top) / static_cast<float>(63 - top), r = radius(t);
    for (int x = static_cast<int>(32 - r + 0.5f); x <= static_cast<int>(32 + r - 0.5f); x++) {
      const float u = (x - (32 - r)) / (2 * r);
      const float stave = ((x - static_cast<int>(32 - r)) % 5 == 0) ? 0.7f : 1.0f;
      if (hoops(t)) p.Dot(x, y, kIron, RoundShade(u) * 1.1f);
      else p.Dot(x, y, wood, RoundShade(u) * stave * (0.92f + 0.14f * Grain(x, y / 5, 3)), 0.03f);
    }
  }
  p.Ellipse(32, top + 0.5f, r_end, 2.0f, wood, 0.95f);
  p.Ellipse(32, top + 0.5f, r_end - 1.5f, 1.2f, wood, 0.7f);
  if (tap) {
    p.Rect(30, 50, 33, 51, kBrass, 1.0f);
    p.Rect(31, 52, 32, 54, kBrass, 0.8f);
  }
}

RgbImage DrawBarrel() {
  Pen p;
  Barrel(p, 28, 14, 11, kDarkWood, false);
  return p.Finish();
}

RgbImage DrawWoodBarrel() {
  Pen p;
  Barrel(p, 31, 15, 12, kLightWood, true);
  return p.Finish();
}

// The stone ring of a well: rows top .. 63, its rim an ellipse, the inside water or dark.
void WellRing(Pen &p, int top, bool water) {
  for (int y = top; y <= 63; y++)
    for (int x = 6; x <= 57; x++) {
      const float u = (x - 6) / 52.0f;
      const int row = (y - top) / 6;
      const bool mortar = (y - top) % 6 == 5 || ((x + (row % 2) * 5) % 10 == 0);
      p.Dot(x, y, kStone, RoundShade(u) * (mortar ? 0.6f : 0.95f + 0.1f * Grain(x / 10, row, 4)));
    }
  p.Ellipse(31.5f, top, 26, 4.5f, kStone, 1.05f, true);
  p.Ellipse(31.5f, top, 21, 2.8f, water ? kWater : Rgb{40, 32, 26}, water ? 0.8f : 0.6f);
  if (water) p.Ellipse(26, top - 0.5f, 6, 0.9f, kWater, 1.3f);
}

RgbImage DrawWell() {
  Pen p;
  p.Post(8, 11, 6, 42, kWood), p.Post(52, 55, 6, 42, kWood);
  for (int y = 0; y <= 6; y++) p.Plank(3 + y, y, 60 - y, y, kDarkWood, 0.9f + 0.03f * y);  // roof
  p.Post(8, 55, 7, 8, kWood, 0.9f);                                                        // windlass
  Chain(p, 31, 9, 24);
  p.Turned(31, 24, 31, [](float t) { return 4.0f - 1.0f * t; }, kWood, 0.95f, [](float t) { return t > 0.4f && t < 0.55f ? 0.5f : 1.0f; });
  WellRing(p, 42, true);
  return p.Finish();
}

RgbImage DrawDryWell() {
  Pen p;
  WellRing(p, 44, false);
  // A broken plank across it and a fallen stone.
  p.Stroke(14, 41, 47, 46, 3, kWood, 0.85f);
  p.Ellipse(50, 60, 4, 3, kStone, 1.0f, true);
  return p.Finish();
}

RgbImage DrawBasket() {
  Pen p;
  p.Stroke(21, 49, 25, 39, 1.5f, kWicker, 0.8f);
  p.Stroke(25, 39, 38, 39, 1.5f, kWicker, 0.9f);
  p.Stroke(38, 39, 42, 49, 1.5f, kWicker, 0.8f);
  p.Ellipse(27, 49, 6, 3.5f, kBread, 1.0f, true);
  p.Ellipse(37, 48, 5, 3, kBread, 0.95f, true);
  p.Ellipse(32, 47, 2.5f, 2.5f, kApple, 1.0f, true);
  for (int y = 50; y <= 63; y++) {
    const float t = (y - 50) / 13.0f, r = 12.0f - 2.0f * t;
    for (int x = static_cast<int>(32 - r); x <= static_cast<int>(32 + r); x++) {
      const bool weave = ((x / 2) + (y / 2)) % 2 == 0;
      p.Dot(x, y, kWicker, RoundShade((x - (32 - r)) / (2 * r)) * (weave ? 1.0f : 0.72f));
    }
  }
  return p.Finish();
}

RgbImage DrawBonePile() {
  Pen p;
  const struct { float x0, y0, x1, y1; } bones[] = {{14, 61, 30, 58}, {24, 62.5f, 44, 61}, {34, 57, 50, 61}, {20, 57, 34, 55}};
  for (const auto &b : bones) {
    p.Stroke(b.x0, b.y0, b.x1, b.y1, 2, kBone, 0.85f);
    p.Ellipse(b.x0, b.y0, 1.8f, 1.5f, kBone, 1.0f), p.Ellipse(b.x1, b.y1, 1.8f, 1.5f, kBone, 0.9f);
  }
  p.Ellipse(39, 55, 5, 4.5f, kBone, 1.0f, true);
  p.Dot(37, 55, kIron, 0.3f), p.Dot(40, 55, kIron, 0.3f), p.Dot(38, 58, kIron, 0.4f);
  return p.Finish();
}

RgbImage DrawRubble() {
  Pen p;
  const struct { float x, y, rx, ry; float k; } stones[] = {
      {18, 60, 7, 4, 0.9f}, {33, 61, 9, 3.5f, 0.85f}, {48, 60, 6, 4, 0.8f}, {25, 55, 6, 4, 1.0f}, {40, 55, 7, 4.5f, 0.95f}, {32, 50, 5, 3.5f, 1.05f}};
  for (const auto &s : stones) p.Ellipse(s.x, s.y, s.rx, s.ry, kStone, s.k, true);
  p.Stroke(12, 62, 20, 57, 2, kWood, 0.7f);
  return p.Finish();
}

RgbImage DrawSpearRack() {
  Pen p;
  for (int k = 0; k < 5; k++) {
    const int x = 18 + 7 * k;
    p.Plank(x, 8, x + 1, 60, kWood, 0.95f, false);
    for (int y = 0; y <= 7; y++) {
      const int half = y < 2 ? 0 : y < 6 ? 1 : 0;
      for (int i = -half; i <= half + 1; i++) p.Dot(x + i, y, kSteel, i <= 0 ? 1.2f : 0.85f);
    }
  }
  p.Post(12, 14, 28, 63, kDarkWood), p.Post(49, 51, 28, 63, kDarkWood);
  p.Plank(12, 28, 51, 30, kDarkWood, 1.0f);
  p.Plank(12, 56, 51, 60, kDarkWood, 0.85f);
  p.Plank(14, 54, 49, 55, kDarkWood, 1.05f);
  return p.Finish();
}

RgbImage DrawVines() {
  Pen p;
  const struct { int x; int len; float phase; } strands[] = {{10, 30, 0.0f}, {19, 44, 1.7f}, {29, 24, 3.1f}, {37, 40, 0.9f}, {46, 28, 2.4f}, {54, 36, 4.0f}};
  for (const auto &s : strands) {
    for (int y = 0; y <= s.len; y++) {
      const int x = s.x + static_cast<int>(std::lround(2.0f * std::sin(y / 6.0f + s.phase)));
      p.Dot(x, y, kDarkLeaf, 0.9f);
      if (y % 5 == 2) p.Ellipse(x + ((y / 5) % 2 ? 2.5f : -1.5f), y + 0.5f, 2.5f, 1.6f, kLeaf, 1.0f, true);
    }
  }
  for (int x = 4; x <= 59; x++) p.Dot(x, 0, kDarkLeaf, 0.8f);
  return p.Finish();
}

RgbImage DrawPole() {
  Pen p;
  p.Turned(32, 56, 63, [](float t) { return 5.0f + 2.0f * t; }, kStone, 0.95f);
  p.Post(29, 34, 6, 56, kDarkWood);
  for (int y : {16, 17, 40, 41}) p.Post(28, 35, y, y, kIron, 1.0f);
  p.Turned(32, 2, 6, [](float t) { return 2.0f + 2.5f * t; }, kIron, 1.05f);
  p.Stroke(32, 7, 40, 12, 1, kLinen, 0.8f);  // a rope tied to it
  p.Stroke(40, 12, 41, 28, 1, kLinen, 0.7f);
  return p.Finish();
}

RgbImage DrawFloorLamp() {
  Pen p;
  // A tall iron stand on three feet, a lantern with its flame at the top.
  p.Stroke(31.5f, 56, 24, 63, 2, kIron, 0.9f);
  p.Stroke(31.5f, 56, 39, 63, 2, kIron, 0.7f);
  p.Post(30, 33, 14, 58, kIron, 1.1f);
  p.Turned(32, 44, 46, [](float) { return 3.5f; }, kBrass, 1.0f);
  p.Turned(32, 12, 14, [](float t) { return 4.0f + 2.0f * t; }, kBrass, 1.0f);
  p.Turned(32, 2, 5, [](float t) { return 1.0f + 4.0f * t; }, kIron, 0.9f);
  for (int y = 6; y <= 11; y++)
    for (int x = 28; x <= 35; x++) {
      if (x == 28 || x == 35) p.Dot(x, y, kIron, x == 28 ? 1.1f : 0.7f);
      else p.Light(x, y, Rgb{255.f, 230.f - 8.f * std::abs(x - 31), 140.f - 12.f * std::abs(y - 8)});
    }
  return p.Finish();
}

using Drawer = RgbImage (*)();
struct Drawn {
  int code;
  Drawer draw;
};
// The decorations drawn here, by map code; the rest keep their converted pictures.
const Drawn kDrawn[] = {
    {24, DrawBarrel},        {25, DrawTable},         {26, DrawFloorLamp},         {27, DrawChandelier}, {28, DrawHangingCage},
    {31, DrawPlant},         {33, DrawBasin},         {34, DrawPottedTree}, {35, DrawUrn},
    {36, DrawTableAndChairs}, {37, DrawCeilingLight}, {38, DrawPans},       {39, DrawArmour},
    {40, [] { return DrawCage(false); }},             {41, [] { return DrawCage(true); }},
    {42, DrawBonePile},      {45, DrawBed},           {46, DrawBasket},     {58, DrawWoodBarrel},
    {59, DrawWell},          {60, DrawDryWell},       {62, DrawBanner},     {63, DrawPole},
    {64, DrawLantern},       {65, DrawRubble},        {68, DrawStove},      {69, DrawSpearRack},
    {70, DrawVines},
};

}  // namespace

std::optional<RgbImage> DrawnFurniture(int code) {
  for (const Drawn &d : kDrawn)
    if (d.code == code) return d.draw();
  return std::nullopt;
}

bool IsDrawnFurniture(int code) {
  for (const Drawn &d : kDrawn)
    if (d.code == code) return true;
  return false;
}

}  // namespace freedoom
}  // namespace mkdata

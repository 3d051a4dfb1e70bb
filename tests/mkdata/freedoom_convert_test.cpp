// The Freedoom converter on tiny WADs made in the test: the lump directory, Doom pictures and
// textures, wall reduction, sprite fitting, DMX sounds and resampling, MIDI rendering to
// synthesizer writes, the music chunk layout, the allow-list and the licence file. None of these
// needs the Freedoom package.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>
#include <stdexcept>

#include "mkdata/art.h"
#include "mkdata/freedoom/convert.h"
#include "mkdata/freedoom/images.h"
#include "mkdata/lettering.h"
#include "mkdata/freedoom/music.h"
#include "mkdata/freedoom/screens.h"
#include "mkdata/freedoom/sound.h"
#include "mkdata/freedoom/wad.h"

using namespace mkdata;
using namespace mkdata::freedoom;

namespace {

// Builds a WAD from (name, bytes) lumps.
Bytes MakeWad(const std::vector<std::pair<std::string, Bytes>> &lumps) {
  Bytes w = {'P', 'W', 'A', 'D'};
  PutU32(w, static_cast<uint32_t>(lumps.size()));
  PutU32(w, 0);  // directory offset, set below
  std::vector<std::pair<uint32_t, uint32_t>> at;
  for (const auto &l : lumps) {
    at.emplace_back(static_cast<uint32_t>(w.size()), static_cast<uint32_t>(l.second.size()));
    w.insert(w.end(), l.second.begin(), l.second.end());
  }
  SetU32(w, 8, static_cast<uint32_t>(w.size()));
  for (size_t i = 0; i < lumps.size(); i++) {
    PutU32(w, at[i].first);
    PutU32(w, at[i].second);
    std::string n = lumps[i].first;
    n.resize(8, '\0');
    w.insert(w.end(), n.begin(), n.end());
  }
  return w;
}

// A Doom picture from rows of characters: '.' transparent, else the character's code as index.
// Each column is stored as posts of its opaque runs.
Bytes MakePicture(const std::vector<std::string> &rows, int left, int top) {
  const int w = static_cast<int>(rows[0].size()), h = static_cast<int>(rows.size());
  Bytes p;
  PutU16(p, static_cast<uint16_t>(w));
  PutU16(p, static_cast<uint16_t>(h));
  PutU16(p, static_cast<uint16_t>(left));
  PutU16(p, static_cast<uint16_t>(top));
  const size_t table = p.size();
  for (int x = 0; x < w; x++) PutU32(p, 0);
  for (int x = 0; x < w; x++) {
    SetU32(p, table + 4 * x, static_cast<uint32_t>(p.size()));
    for (int y = 0; y < h;) {
      if (rows[y][x] == '.') {
        y++;
        continue;
      }
      int n = 0;
      while (y + n < h && rows[y + n][x] != '.') n++;
      p.push_back(static_cast<uint8_t>(y));
      p.push_back(static_cast<uint8_t>(n));
      p.push_back(0);
      for (int k = 0; k < n; k++) p.push_back(static_cast<uint8_t>(rows[y + k][x]));
      p.push_back(0);
      y += n;
    }
    p.push_back(0xFF);
  }
  return p;
}

Palette GreyPalette() {
  Palette pal;
  for (int i = 0; i < 256; i++) pal[i] = {static_cast<uint8_t>(i), static_cast<uint8_t>(i), static_cast<uint8_t>(i)};
  return pal;
}

}  // namespace

// ---------------------------------------------------------------- WAD and pictures

TEST(FreedoomWad, DirectoryLastLumpWinsAndDamageIsRefused) {
  const Bytes good = MakeWad({{"PLAYPAL", Bytes(768, 7)}, {"A", {1, 2}}, {"a", {3}}});
  Wad w(good, "tiny.wad");
  EXPECT_TRUE(w.Has("A"));
  EXPECT_EQ(w.Get("A"), Bytes({3}));  // the later lump of the same name (names are upper-cased)
  EXPECT_THROW(w.Get("B"), std::runtime_error);
  EXPECT_EQ(ReadPlaypal(w)[5][1], 7);

  struct Case {
    const char *what;
    std::function<void(Bytes &)> damage;
  };
  const Case cases[] = {
      {"not a WAD", [](Bytes &b) { b[0] = 'X'; }},
      {"too short", [](Bytes &b) { b.resize(10); }},
      {"directory past the end", [](Bytes &b) { SetU32(b, 8, static_cast<uint32_t>(b.size())); }},
      {"negative count", [](Bytes &b) { SetU32(b, 4, 0x80000000u); }},
      {"lump past the end", [](Bytes &b) { SetU32(b, GetU32(b, 8) + 4, 100000); }},
  };
  for (const Case &c : cases) {
    Bytes b = good;
    c.damage(b);
    EXPECT_THROW(Wad(b, "bad.wad"), std::runtime_error) << c.what;
  }
}

TEST(FreedoomWad, PicturesDecodePostsTallPatchesAndMirrorThePivot) {
  const Bytes pic = MakePicture({".A.", "BA.", "B.C"}, 1, 3);
  const Picture p = DecodePicture(pic, "tiny");
  EXPECT_EQ(p.width, 3);
  EXPECT_EQ(p.height, 3);
  EXPECT_EQ(p.at(0, 0), -1);
  EXPECT_EQ(p.at(1, 0), 'A');
  EXPECT_EQ(p.at(0, 2), 'B');
  EXPECT_EQ(p.at(2, 2), 'C');
  const Picture m = Mirrored(p);
  EXPECT_EQ(m.left, 2);  // width − left
  EXPECT_EQ(m.at(0, 2), 'C');
  EXPECT_EQ(m.at(2, 1), 'B');

  // A top delta not above the previous post's is relative to it: a 1-wide picture 300 tall
  // with posts at 0 (length 1), 200 (length 1) and 200 + 50 (a relative 50).
  Bytes tall;
  PutU16(tall, 1), PutU16(tall, 300), PutU16(tall, 0), PutU16(tall, 0), PutU32(tall, 12);
  for (int delta : {0, 200, 50}) tall.insert(tall.end(), {static_cast<uint8_t>(delta), 1, 0, 9, 0});
  tall.push_back(0xFF);
  const Picture t = DecodePicture(tall, "tall");
  EXPECT_EQ(t.at(0, 200), 9);
  EXPECT_EQ(t.at(0, 250), 9);
  EXPECT_EQ(t.at(0, 50), -1);

  Bytes runaway = pic;
  runaway.pop_back();  // the last column's end marker is gone
  EXPECT_THROW(DecodePicture(runaway, "runaway"), std::runtime_error);
  Bytes past = pic;
  SetU32(past, 8, 5000);
  EXPECT_THROW(DecodePicture(past, "past"), std::runtime_error);
  EXPECT_THROW(DecodePicture(Bytes(4), "short"), std::runtime_error);
}

TEST(FreedoomWalls, TexturesComposeReduceAndLandColumnMajor) {
  // A 32 x 128 texture made of one patch: columns alternate 10 and 30, rows in pairs 0/100.
  std::vector<std::string> rows(128, std::string(32, '.'));
  for (int y = 0; y < 128; y++)
    for (int x = 0; x < 32; x++) rows[y][x] = static_cast<char>(y < 64 ? (x % 2 ? 30 : 10) : 200);
  Bytes pnames;
  PutU32(pnames, 1);
  for (char ch : std::string("PATCH1\0\0", 8)) pnames.push_back(static_cast<uint8_t>(ch));
  Bytes tex1;
  PutU32(tex1, 1);
  PutU32(tex1, 8);
  for (char ch : std::string("WALLA\0\0\0", 8)) tex1.push_back(static_cast<uint8_t>(ch));
  PutU32(tex1, 0), PutU16(tex1, 32), PutU16(tex1, 128), PutU32(tex1, 0), PutU16(tex1, 1);
  PutU16(tex1, 0), PutU16(tex1, 0), PutU16(tex1, 0), PutU16(tex1, 1), PutU16(tex1, 0);
  Wad w(MakeWad({{"PNAMES", pnames}, {"TEXTURE1", tex1}, {"PATCH1", MakePicture(rows, 0, 0)}}), "t.wad");
  const auto textures = ReadTextures(w, "TEXTURE1");
  ASSERT_EQ(textures.count("WALLA"), 1u);
  const RgbImage img = ToRgb(ComposeTexture(w, textures.at("WALLA")), GreyPalette());
  const RgbImage page = ReduceWall(img);
  // 2 x 2 boxes: each texel the mean of a 10 and a 30 column; the 16 reduced columns repeat.
  for (int x : {0, 15, 16, 63}) {
    EXPECT_FLOAT_EQ(page.rgb[3 * page.index(x, 0)], 20.f) << x;
    EXPECT_FLOAT_EQ(page.rgb[3 * page.index(x, 40)], 200.f) << x;
  }
  const Bytes bytes = WallPage(Darkened(page, 0.5f));
  ASSERT_EQ(bytes.size(), 4096u);
  EXPECT_EQ(bytes[5 * 64 + 40], QuantiseLab(100, 100, 100));  // column 5, row 40
  EXPECT_EQ(bytes[5 * 64 + 2], QuantiseLab(10, 10, 10));
  // A texture neither 64 nor 128 tall is not a wall; a broken patch index is refused.
  EXPECT_THROW(ReduceWall(RgbImage(64, 96)), std::runtime_error);
  Bytes bad = tex1;
  SetU16(bad, 8 + 22 + 4, 5);
  EXPECT_THROW(ReadTextures(Wad(MakeWad({{"PNAMES", pnames}, {"TEXTURE1", bad}}), "b.wad"), "TEXTURE1"), std::runtime_error);
}

TEST(FreedoomWalls, QuantiserPicksTheNearestColourInLab) {
  // Pure colours of the palette's EGA part come back as themselves.
  EXPECT_EQ(QuantiseLab(0, 0, 0), 0);
  EXPECT_EQ(QuantiseLab(255, 255, 255), 15);
  // Out-of-range averages are clamped, not wrapped.
  EXPECT_EQ(QuantiseLab(-40, -3, -100), 0);
  EXPECT_EQ(QuantiseLab(300, 999, 256), 15);
}

// ---------------------------------------------------------------- sprites

TEST(FreedoomSprites, FramesStandOnRowSixtyThreeWithThePivotOnColumnThirtyTwo) {
  // A 5-wide, 10-tall figure whose pivot is column 1 and whose last 2 rows hang below the
  // floor line: the fitting puts its lowest opaque row on row 63 anyway (the box decides).
  std::vector<std::string> rows(10, "XXXXX");
  rows[0] = "X....";
  const RgbImage img = ToRgb(DecodePicture(MakePicture(rows, 1, 8), "fig"), GreyPalette());
  const RgbImage f = PlaceSprite(img, 1, 1.0, Anchor::ground);
  int x0, y0, x1, y1;
  ASSERT_TRUE(OpaqueBox(f, &x0, &y0, &x1, &y1));
  EXPECT_EQ(y1, 63);
  EXPECT_EQ(y0, 54);
  EXPECT_EQ(x0, 31);  // pivot column 1 of the picture on column 32
  EXPECT_TRUE(f.opaque[f.index(31, 54)]);
  EXPECT_FALSE(f.opaque[f.index(32, 54)]);
  // Raised, hung, hovering and centred frames.
  struct Case {
    Anchor anchor;
    int raise, top, bottom;
  };
  const Case cases[] = {{Anchor::ground, 6, 48, 57}, {Anchor::top, 0, 0, 9}, {Anchor::hover, 0, 46, 55}, {Anchor::centre, 0, 27, 36}};
  for (const Case &c : cases) {
    ASSERT_TRUE(OpaqueBox(PlaceSprite(img, 1, 1.0, c.anchor, c.raise), &x0, &y0, &x1, &y1));
    EXPECT_EQ(y0, c.top) << static_cast<int>(c.anchor);
    EXPECT_EQ(y1, c.bottom) << static_cast<int>(c.anchor);
  }
  // Half scale: area averaging halves the box; a pivot near the edge is clamped inside.
  ASSERT_TRUE(OpaqueBox(PlaceSprite(img, 1, 0.5, Anchor::ground), &x0, &y0, &x1, &y1));
  EXPECT_EQ(y1, 63);
  EXPECT_EQ(y1 - y0 + 1, 5);
  ASSERT_TRUE(OpaqueBox(PlaceSprite(img, 100, 1.0, Anchor::ground), &x0, &y0, &x1, &y1));
  EXPECT_EQ(x0, 0);
  ASSERT_TRUE(OpaqueBox(PlaceSprite(img, -100, 1.0, Anchor::ground), &x0, &y0, &x1, &y1));
  EXPECT_EQ(x1, 63);
  const RgbImage none = PlaceSprite(RgbImage(100, 10), 0, 1.0, Anchor::ground);  // nothing opaque: an empty frame
  EXPECT_FALSE(OpaqueBox(none, &x0, &y0, &x1, &y1));
  RgbImage wide(100, 4);
  for (int x = 0; x < 100; x++) wide.set(x, 0, 1, 1, 1);
  EXPECT_THROW(PlaceSprite(wide, 50, 1.0, Anchor::ground), std::runtime_error);
  // The encoded page decodes back to the frame's opacity.
  const auto decoded = DecodeSprite(SpritePage(f));
  ASSERT_TRUE(decoded);
  for (int i = 0; i < 4096; i++) ASSERT_EQ(decoded->second[i], f.opaque[i] != 0) << i;
}

TEST(FreedoomSprites, GhostTintsKeepGreysAndTheFinalBossTurnsRed) {
  RgbImage img(3, 1);
  img.set(0, 0, 200, 40, 40);   // saturated red
  img.set(1, 0, 120, 120, 120); // grey
  img.set(2, 0, 40, 200, 40);   // green
  const RgbImage cyan = Tinted(img, 0.5);
  EXPECT_LT(cyan.rgb[0], cyan.rgb[1]);            // red became cyan: green and blue above red
  EXPECT_FLOAT_EQ(cyan.rgb[3], 120.f);            // grey kept
  const RgbImage red = GreenToRed(img);
  EXPECT_GT(red.rgb[6], red.rgb[7]);               // green became red
  EXPECT_FLOAT_EQ(red.rgb[0], 200.f);              // red kept
}

// ---------------------------------------------------------------- sounds

TEST(FreedoomSounds, DmxLumpsDropTheirPaddingAndDamageIsRefused) {
  Bytes lump;
  PutU16(lump, 3), PutU16(lump, 11025), PutU32(lump, 100);
  for (int i = 0; i < 100; i++) lump.push_back(static_cast<uint8_t>(i));
  const auto parsed = ParseDmxSound(lump, "DSTEST");
  EXPECT_EQ(parsed.first, 11025);
  ASSERT_EQ(parsed.second.size(), 68u);
  EXPECT_EQ(parsed.second.front(), 16);
  EXPECT_EQ(parsed.second.back(), 83);
  Bytes bad = lump;
  SetU32(bad, 4, 200);
  EXPECT_THROW(ParseDmxSound(bad, "DSBAD"), std::runtime_error);
  bad = lump;
  SetU16(bad, 2, 0);
  EXPECT_THROW(ParseDmxSound(bad, "DSBAD"), std::runtime_error);
  EXPECT_THROW(ParseDmxSound(Bytes(5), "DSBAD"), std::runtime_error);
}

TEST(FreedoomSounds, ResamplerKeepsLowTonesRemovesHighOnesAndGetsTheLength) {
  auto tone = [](double hz, int rate, int n) {
    Bytes b(static_cast<size_t>(n));
    for (int i = 0; i < n; i++) b[i] = static_cast<uint8_t>(std::lround(128 + 100 * std::sin(2 * M_PI * hz * i / rate)));
    return b;
  };
  auto rms = [](const Bytes &b) {
    double s = 0;
    for (size_t i = 200; i + 200 < b.size(); i++) s += (b[i] - 128.0) * (b[i] - 128.0);
    return std::sqrt(s / (b.size() - 400));
  };
  const Bytes low = ResampleTo7042(tone(1000, 22050, 10994), 22050);
  EXPECT_EQ(low.size(), 10994u * 7042 / 22050);
  EXPECT_NEAR(rms(low), 70.7, 2.0);
  EXPECT_LT(rms(ResampleTo7042(tone(5000, 22050, 10994), 22050)), 1.0);  // above the output's Nyquist: gone
  EXPECT_NEAR(rms(ResampleTo7042(tone(440, 11025, 5000), 11025)), 70.7, 2.0);
  // A pitch factor plays faster: fewer samples.
  EXPECT_EQ(ResampleTo7042(tone(440, 11025, 5000), 11025, 1.25).size(),
            static_cast<size_t>(5000.0 * 7042 / (11025 * 1.25)));
}

TEST(FreedoomSounds, SpeakerTonesBecomeAdlibEffectsThePlayerAccepts) {
  Bytes lump;
  PutU16(lump, 0), PutU16(lump, 4);
  lump.insert(lump.end(), {0, 1, 60, 95});  // the lumps' tones run 0 ... 95
  const Bytes tones = ParseSpeakerTones(lump, "DPTEST");
  ASSERT_EQ(tones, Bytes({0, 1, 60, 95}));
  const Bytes chunk = AdlibEffectFromTones(70, tones);
  EXPECT_EQ(GetU32(chunk, 0), 4u);
  EXPECT_EQ(GetU16(chunk, 4), 70);
  EXPECT_TRUE(chunk[6 + 6] != 0 || chunk[6 + 7] != 0);  // sustain / release: not a refused instrument
  const int block = chunk[22];
  EXPECT_EQ(chunk[23], 0);  // silence stays silence
  // Every note byte gives back its tone's frequency within a semitone at that block.
  for (int k = 1; k < 4; k++) {
    const double hz = chunk[23 + k] * 49716.0 / std::pow(2.0, 20 - block);
    EXPECT_NEAR(12 * std::log2(hz / SpeakerToneHz(tones[k])), 0.0, 1.0) << k;
  }
  Bytes bad = lump;
  SetU16(bad, 2, 50);
  EXPECT_THROW(ParseSpeakerTones(bad, "DPBAD"), std::runtime_error);
}

// ---------------------------------------------------------------- music

namespace {

// A GENMIDI bank: every instrument a plain 2-operator voice; instrument 128 + 3 (note 38) has a
// fixed pitch, instrument 5 a note offset of −12.
Bytes MakeGenmidi() {
  Bytes b = {'#', 'O', 'P', 'L', '_', 'I', 'I', '#'};
  for (int k = 0; k < 175; k++) {
    PutU16(b, k == 131 ? 1 : 0);
    b.push_back(128);
    b.push_back(k == 131 ? 60 : 0);
    for (int v = 0; v < 2; v++) {
      b.insert(b.end(), {0x21, 0xF2, 0x53, 0x00, 0x40, 0x10});  // modulator
      b.push_back(0x0E);                                        // feedback 7, FM
      b.insert(b.end(), {0x21, 0xF2, 0x53, 0x00, 0x00, 0x00});  // carrier
      b.push_back(0);
      PutU16(b, static_cast<uint16_t>(k == 5 ? -12 : 0));
    }
  }
  b.resize(b.size() + 175 * 32, 0);
  return b;
}

// A format-1 MIDI file: track 0 sets the tempo (µs per quarter), track 1 holds `events`
// (delta ticks, then bytes), 100 ticks a quarter.
Bytes MakeMidi(uint32_t tempo, const std::vector<std::pair<uint32_t, Bytes>> &events) {
  auto vlq = [](Bytes &b, uint32_t v) {
    Bytes t;
    t.push_back(v & 0x7F);
    while (v >>= 7) t.push_back(static_cast<uint8_t>(0x80 | (v & 0x7F)));
    b.insert(b.end(), t.rbegin(), t.rend());
  };
  auto be32 = [](Bytes &b, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) b.push_back(static_cast<uint8_t>(v >> s));
  };
  Bytes f = {'M', 'T', 'h', 'd'};
  be32(f, 6);
  f.insert(f.end(), {0, 1, 0, 2, 0, 100});
  Bytes t0 = {0, 0xFF, 0x51, 3, static_cast<uint8_t>(tempo >> 16), static_cast<uint8_t>(tempo >> 8), static_cast<uint8_t>(tempo),
              0, 0xFF, 0x2F, 0};
  Bytes t1;
  for (const auto &e : events) {
    vlq(t1, e.first);
    t1.insert(t1.end(), e.second.begin(), e.second.end());
  }
  t1.insert(t1.end(), {0, 0xFF, 0x2F, 0});
  for (const Bytes *t : {&t0, &t1}) {
    f.insert(f.end(), {'M', 'T', 'r', 'k'});
    be32(f, static_cast<uint32_t>(t->size()));
    f.insert(f.end(), t->begin(), t->end());
  }
  return f;
}

// The absolute tick of every command.
std::vector<std::pair<uint32_t, MusicCommand>> Timed(const std::vector<MusicCommand> &cmds) {
  std::vector<std::pair<uint32_t, MusicCommand>> out;
  uint32_t t = 0;
  for (const MusicCommand &c : cmds) {
    out.emplace_back(t, c);
    t += c.delay;
  }
  return out;
}

}  // namespace

TEST(FreedoomMusic, NotesBecomeWritesOnChannelsOneToEightAtSevenHundredTicksASecond) {
  const auto bank = ParseGenmidi(MakeGenmidi());
  // Tempo 500000 µs a quarter, 100 ticks a quarter: 1 MIDI tick = 5 ms = 3.5 of our ticks.
  const Bytes smf = MakeMidi(500000, {
      {0, {0xC0, 5}},         // program 5 (offset −12) on channel 0
      {0, {0x90, 81, 100}},   // A5 − 12 = A4: 440 Hz
      {100, {0x80, 81, 0}},   // off after 0.5 s
      {0, {0x99, 38, 90}},    // percussion note 38: instrument 131, fixed note 60
      {0, {38, 0}},           // running status, velocity 0 = off
      {0, {0xFF, 0x06, 1, 'x'}},  // a marker in between
      {100, {0x90, 69, 64}},  // A4 again on program 5: 220 Hz, at 1 s
  });
  double end = 0;
  const auto events = ParseMidiFile(smf, "D_TEST", &end);
  ASSERT_EQ(events.size(), 6u);
  EXPECT_DOUBLE_EQ(events[2].seconds, 0.5);
  EXPECT_DOUBLE_EQ(end, 1.0);
  RenderStats stats;
  const auto cmds = RenderMusic(events, end, bank, &stats);
  EXPECT_EQ(stats.notes, 3);
  EXPECT_EQ(stats.stolen, 0);
  ASSERT_FALSE(cmds.empty());
  EXPECT_EQ(cmds.front().reg, 0xBD);
  EXPECT_EQ(cmds.back().reg, 0xBD);
  EXPECT_EQ(cmds.back().value, 0);
  const auto timed = Timed(cmds);
  // The first note: A440 is fnum 580 (0x244) at block 4 on channel 1, keyed on at tick 0.
  bool a440 = false, off_at_350 = false, low_a = false, fixed = false;
  for (size_t i = 0; i + 1 < timed.size(); i++) {
    const MusicCommand &c = timed[i].second, &n = timed[i + 1].second;
    if (c.reg >= 0xA1 && c.reg <= 0xA8 && n.reg == c.reg + 0x10 && (n.value & 0x20)) {
      const int fnum = c.value | ((n.value & 3) << 8), block = (n.value >> 2) & 7;
      const double hz = fnum * 49716.0 / std::pow(2.0, 20 - block);
      if (timed[i].first == 0 && fnum == 580 && block == 4) a440 = true;
      if (timed[i].first == 700 && std::fabs(hz - 220) < 1) low_a = true;
      if (std::fabs(hz - 261.6) < 1) fixed = true;  // note 60 whatever note was played
    }
    if (c.reg >= 0xB1 && c.reg <= 0xB8 && !(c.value & 0x20) && timed[i].first == 350) off_at_350 = true;
  }
  EXPECT_TRUE(a440);
  EXPECT_TRUE(off_at_350);
  EXPECT_TRUE(low_a);
  EXPECT_TRUE(fixed);
  for (const auto &tc : timed) {
    const int r = tc.second.reg;
    for (int ch0 : {0x20, 0x23, 0x40, 0x43, 0x60, 0x63, 0x80, 0x83, 0xE0, 0xE3, 0xA0, 0xB0, 0xC0}) ASSERT_NE(r, ch0);
    if (r == 0xBD) {
      ASSERT_EQ(tc.second.value, 0);
    }
    if (r >= 0xA0 && r <= 0xC8 && r != 0xBD) {
      ASSERT_GE(r & 0x0F, 1);
      ASSERT_LE(r & 0x0F, 8);
    }
  }
}

TEST(FreedoomMusic, NineNotesStealTheOldestVoiceAndBendFollowsTheRange) {
  const auto bank = ParseGenmidi(MakeGenmidi());
  std::vector<std::pair<uint32_t, Bytes>> ev;
  for (int k = 0; k < 9; k++) ev.push_back({10, {0x90, static_cast<uint8_t>(50 + k), 100}});
  // RPN 0 = 12 semitones, then full bend up on channel 0: the sounding notes go up an octave.
  ev.push_back({10, {0xB0, 101, 0}});
  ev.push_back({0, {0xB0, 100, 0}});
  ev.push_back({0, {0xB0, 6, 12}});
  ev.push_back({0, {0xE0, 0x7F, 0x7F}});
  double end = 0;
  RenderStats stats;
  const auto cmds = RenderMusic(ParseMidiFile(MakeMidi(500000, ev), "D_STEAL", &end), end, bank, &stats);
  EXPECT_EQ(stats.notes, 9);
  EXPECT_EQ(stats.stolen, 1);
  // The ninth note took channel 1 (the first started); the bend rewrote it close to 2x.
  const auto timed = Timed(cmds);
  int last_fnum_ch1 = -1, last_block_ch1 = -1;
  for (size_t i = 0; i + 1 < timed.size(); i++)
    if (timed[i].second.reg == 0xA1 && timed[i + 1].second.reg == 0xB1 && (timed[i + 1].second.value & 0x20))
      last_fnum_ch1 = timed[i].second.value | ((timed[i + 1].second.value & 3) << 8), last_block_ch1 = (timed[i + 1].second.value >> 2) & 7;
  ASSERT_GE(last_fnum_ch1, 0);
  const double hz = last_fnum_ch1 * 49716.0 / std::pow(2.0, 20 - last_block_ch1);
  const double want = 440.0 * std::pow(2.0, (58 - 69 + 12 * 8191.0 / 8192.0) / 12.0);
  EXPECT_NEAR(hz, want, want * 0.01);
}

TEST(FreedoomMusic, DamagedFilesAndBanksAreRefused) {
  const Bytes good = MakeMidi(500000, {{0, {0x90, 60, 100}}});
  double end;
  EXPECT_NO_THROW(ParseMidiFile(good, "ok", &end));
  struct Case {
    const char *what;
    std::function<void(Bytes &)> damage;
  };
  const Case cases[] = {
      {"not a MIDI file", [](Bytes &b) { b[0] = 'X'; }},
      {"SMPTE division", [](Bytes &b) { b[12] = 0x80; }},
      {"track past the end", [](Bytes &b) { b[14 + 4] = 0x7F; }},
      {"cut inside a track", [](Bytes &b) { b.resize(b.size() - 5); }},
      {"data byte without status", [](Bytes &b) { b[b.size() - 7] = 0x40; }},
  };
  for (const Case &c : cases) {
    Bytes b = good;
    c.damage(b);
    EXPECT_THROW(ParseMidiFile(b, c.what, &end), std::runtime_error) << c.what;
  }
  EXPECT_THROW(ParseGenmidi(Bytes(100, 0)), std::runtime_error);
  EXPECT_THROW(RenderMusic({}, 0, {}, nullptr), std::runtime_error);
}

TEST(FreedoomMusic, LongPiecesLoseTheLengthWordForALeadingZeroCommand) {
  std::vector<MusicCommand> shortp(10, MusicCommand{0xA1, 1, 2});
  const Bytes s = MusicChunk(shortp);
  EXPECT_EQ(GetU16(s, 0), 40);
  EXPECT_EQ(s.size(), 42u);
  std::vector<MusicCommand> longp(16384, MusicCommand{0xA1, 1, 2});  // 65536 bytes of commands
  const Bytes l = MusicChunk(longp);
  EXPECT_EQ(l.size(), 65540u);
  EXPECT_EQ(GetU32(l, 0), 0u);
  EXPECT_EQ(l[4], 0xA1);
  std::vector<MusicCommand> edge(16383, MusicCommand{0xA1, 1, 2});  // 65532: still fits the word
  EXPECT_EQ(GetU16(MusicChunk(edge), 0), 65532);
}

// ---------------------------------------------------------------- allow-list and licence

TEST(FreedoomSource, OnlyLumpsOnTheAllowListAreRead) {
  struct Case {
    const char *lump;
    bool allowed;
  };
  const Case cases[] = {{"STONE2", true},   {"POSSA2A8", true}, {"SKULA1", true},  {"STFST31", true}, {"STFST50", false},
                        {"DSPOSIT1", true}, {"DPPOSIT1", true}, {"D_INTRO", true}, {"GENMIDI", true}, {"TITLEPIC", false},
                        {"HELP1", false},   {"D_RUNNIN", false}, {"CREDIT", false}, {"STBAR", false}, {"M_DOOM", false},
                        {"SW2S1", true},    {"SPIDA1D1", false}, {"TEXTURE2", true}, {"DSBOSPIT", false}, {"BOSSBACK", false},
                        {"PLAYPAL", true},  {"PLAYW0", true},   {"MISLB0", true}};
  for (const Case &c : cases) EXPECT_EQ(Allowed(c.lump), c.allowed) << c.lump;
  const Wad w(MakeWad({{"TITLEPIC", Bytes(10)}, {"STONE2", Bytes(3, 1)}}), "freedoom2.wad");
  Source src(nullptr, w);
  EXPECT_THROW(src.Get("TITLEPIC"), std::runtime_error);
  EXPECT_EQ(src.Get("STONE2"), Bytes(3, 1));
  EXPECT_THROW(src.Get("STONE3"), std::runtime_error);  // allowed but absent
  EXPECT_EQ(src.used(), std::set<std::string>({"freedoom2.wad STONE2"}));
}

TEST(FreedoomSource, LicenceFileCarriesTheBlockVersionAndLumps) {
  const std::string copyright =
      "Format: x\n\nFiles: *\nCopyright: 2001 Someone\nLicense: free\n\n"
      "License: free\n Copyright (c) 2001 Someone.\n .\n Redistribution and use are permitted.\n"
      " THIS SOFTWARE IS PROVIDED \"AS IS\".\n";
  const std::string text = LicenceText(copyright, "9.9", {"freedoom2.wad STONE2", "freedoom1.wad D_INTRO"});
  EXPECT_NE(text.find("Copyright (c) 2001 Someone.\n\nRedistribution and use are permitted.\nTHIS SOFTWARE IS PROVIDED \"AS IS\".\n"),
            std::string::npos);
  EXPECT_NE(text.find("Freedoom 9.9"), std::string::npos);
  EXPECT_NE(text.find("  freedoom2.wad STONE2\n"), std::string::npos);
  EXPECT_NE(text.find("CREDITS"), std::string::npos);
  EXPECT_THROW(LicenceText("Format: x\n", "9.9", {}), std::runtime_error);
}

TEST(FreedoomSource, WithoutAFolderTheProceduralSetIsWrittenAndAFolderWithoutTheFilesIsRefused) {
  TempDir out, empty;
  WriteDataSetWithFreedoom(out.path(), {DataSet::bk1, 1, false}, "");
  EXPECT_EQ(ReadFileBytes(out.file("vswap.bk1")), EncodeDataSet(MakeDataSetContent({DataSet::bk1, 1, false})).at("vswap.bk1"));
  // A folder named that holds no Freedoom files is an error naming it and the file looked for,
  // from the library and from the command alike, and the command writes nothing.
  TempDir other;
  try {
    WriteDataSetWithFreedoom(other.path(), {DataSet::bk1, 1, false}, empty.path());
    ADD_FAILURE() << "accepted";
  } catch (const std::runtime_error &e) {
    EXPECT_NE(std::string(e.what()).find(empty.path() + "/freedoom2.wad"), std::string::npos) << e.what();
  }
  EXPECT_FALSE(std::filesystem::exists(other.file("vswap.bk1")));
  const HeadlessRun run = RunHeadless(other.path(), TARNVALE_BINARY_DIR "/mkdata",
                                      {other.file("set"), "--set", "bk1", "--freedoom", empty.path()});
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_NE(run.err.find("no Freedoom files in " + empty.path() + ": looked for " + empty.path() + "/freedoom2.wad"), std::string::npos)
      << run.err;
  EXPECT_FALSE(std::filesystem::exists(other.file("set"))) << "something was written";
  // A directory whose freedoom2.wad is damaged is an error, not a silent fallback.
  WriteFileBytes(empty.file("freedoom2.wad"), Bytes(20, 0));
  WriteFileBytes(empty.file("copyright"), Bytes());
  WriteFileBytes(empty.file("CREDITS"), Bytes());
  EXPECT_THROW(WriteDataSetWithFreedoom(out.path(), {DataSet::bk1, 1, false}, empty.path()), std::runtime_error);
}

// ---------------------------------------------------------------- our screens and lettering

// A font chunk read back: i16 height, u16 location[256], i8 width[256], glyph rows.
struct ReadFont {
  int height = 0;
  const Bytes *chunk = nullptr;
  explicit ReadFont(const Bytes &c) : height(GetU16(c, 0)), chunk(&c) {}
  int Width(int ch) const { return static_cast<int8_t>((*chunk)[514 + ch]); }
  // True when glyph `ch` has a set pixel in a row >= `row`.
  bool InkFromRow(int ch, int row) const {
    const int w = Width(ch);
    const size_t at = GetU16(*chunk, 2 + 2 * ch);
    for (int r = row; r < height; r++)
      for (int x = 0; x < w; x++)
        if ((*chunk)[at + static_cast<size_t>(r) * w + x]) return true;
    return false;
  }
};

TEST(FreedoomLettering, BothFontsHoldEveryCharacterOfTheTextsWithDescendersBelowTheLine) {
  // Every character of the help and end texts, and every printable code besides.
  const DataSetContent content = MakeDataSetContent({DataSet::bk6, 1, false});
  std::set<unsigned char> used;
  for (unsigned char ch : content.help_text) used.insert(ch);
  for (const std::string &t : content.end_texts)
    for (unsigned char ch : t) used.insert(ch);
  for (int ch = 32; ch <= 126; ch++) used.insert(static_cast<unsigned char>(ch));
  struct Case {
    Bytes font;
    int height, baseline;  // rows, and the last row a letter without descender reaches
  };
  const Case cases[] = {{SmallFont(), 10, 7}, {BigFont(), 13, 9}};
  for (const Case &c : cases) {
    const ReadFont f(c.font);
    ASSERT_EQ(f.height, c.height);
    for (unsigned char ch : used) {
      if (ch < 32) continue;  // line ends and tabs are layout, not glyphs
      ASSERT_GT(f.Width(ch), 0) << "no glyph for code " << int(ch) << " in the " << c.height << "-row font";
      const size_t end = GetU16(c.font, 2 + 2 * ch) + static_cast<size_t>(f.Width(ch)) * c.height;
      ASSERT_LE(end, c.font.size()) << int(ch);
    }
    for (char ch : std::string("gjpqy,;")) EXPECT_TRUE(f.InkFromRow(ch, c.baseline + 1)) << ch << " has no descender";
    for (char ch : std::string("anxAZ09.")) EXPECT_FALSE(f.InkFromRow(ch, c.baseline + 1)) << ch << " hangs below the line";
    EXPECT_GT(f.Width('m'), f.Width('i'));  // proportional
    EXPECT_GT(f.Width(128), 0);             // the line-input cursor
    for (int d = 0; d < 10; d++) EXPECT_EQ(f.Width(129 + d), 8) << "fixed-width digit " << d;
  }
  EXPECT_TRUE(CellPixel('g', 1, 8));
  EXPECT_FALSE(CellPixel('g', 5, 0));
  EXPECT_EQ(CellWidth(' '), 0);
}

TEST(FreedoomScreens, EveryPictureTheGameDrawsIsRedrawnAndTheTableFitsThem) {
  DataSetContent c = MakeDataSetContent({DataSet::bk6, 1, false});
  const DataSetContent placeholder = c;
  DrawScreens(c);
  // Chunks the program draws (the faces 109..132 come from the faces conversion, the unused
  // chunks 3..5, 23, 36, 41, 42 stay as they are; the blank digit 98 is black in both).
  std::vector<int> drawn = {1, 2};
  for (int p = 6; p <= 134; p++)
    if (p != 23 && p != 36 && p != 41 && p != 42 && p != 98 && (p < 19 || p > 22) && (p < 109 || p > 132) && (p < 43 || p > 85 || (p >= 44 && p <= 83)))
      drawn.push_back(p);
  for (int p : drawn) {
    ASSERT_TRUE(c.graphics[p]) << p;
    EXPECT_TRUE(*c.graphics[p] != *placeholder.graphics[p]) << "chunk " << p << " is still the placeholder";
  }
  // Every picture's bytes match the size the picture table gives it, in four planes.
  const Bytes &table = *c.graphics[0];
  for (int p = 3; p <= 134; p++) {
    if (!c.graphics[p] || p == 87 || p == 89) continue;
    const size_t w = GetU16(table, 4 * (p - 3)), h = GetU16(table, 4 * (p - 3) + 2);
    EXPECT_EQ(c.graphics[p]->size(), w * h) << "picture " << p;
    EXPECT_EQ(w % 4, 0u) << "picture " << p << " is not a whole number of planar columns";
  }
  // The window border tiles 0..7 are new, the unused tiles stay.
  const Bytes &tiles = *c.graphics[kTileChunk], &old_tiles = *placeholder.graphics[kTileChunk];
  ASSERT_EQ(tiles.size(), 72u * 64);
  for (int t = 0; t < 8; t++)
    EXPECT_FALSE(std::equal(tiles.begin() + 64 * t, tiles.begin() + 64 * (t + 1), old_tiles.begin() + 64 * t)) << "tile " << t;
  EXPECT_TRUE(std::equal(tiles.begin() + 64 * 8, tiles.end(), old_tiles.begin() + 64 * 8));
  // Sprites 0 and 1 are words along the top of the view, with nothing drawn lower down.
  for (int s = 0; s < 2; s++) {
    EXPECT_TRUE(c.sprite_pages[s] != placeholder.sprite_pages[s]) << "sprite " << s;
    const auto shape = DecodeSprite(c.sprite_pages[s]);
    ASSERT_TRUE(shape) << s;
    int inked = 0, lowest = -1;
    for (int i = 0; i < 4096; i++)
      if (shape->second[i]) inked++, lowest = std::max(lowest, i / 64);
    EXPECT_GT(inked, 60) << s;
    EXPECT_LT(lowest, 24) << s;
  }
}

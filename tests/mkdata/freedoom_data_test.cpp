// The data set converted from Freedoom, when its files are at hand ($FREEDOOM_DIR with
// freedoom2.wad, freedoom1.wad, copyright and CREDITS): the program's readers accept it at every
// size, contact sheets of every actor kind's views and every wall code's faces are drawn through
// the game's own sprite and page code, every digitized sound is audible, and every piece of music
// plays through the synthesizer on channels 1..8 only. Without the files every test here skips.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>

#include "../world/sprites_fixture.h"
#include "data/cache.h"
#include "data/page_file.h"
#include "frame/builtin_art.h"
#include "frame/command_line.h"
#include "frame/quit.h"
#include "frame/startup.h"
#include "mkdata/art.h"
#include "mkdata/fixtures.h"
#include "mkdata/freedoom/convert.h"
#include "readers_on.h"
#include "sound/opl/opl_synth.h"
#include "world/sprites.h"

using namespace mkdata;
using mkdatatest::ReadersOn;

namespace {

// The directory is taken out of the environment before any test runs: the other tests of this
// program run the mkdata command, which would pick it up and convert, and they expect the
// procedural set.
std::string TakeFreedoomDir() {
  const char *d = std::getenv("FREEDOOM_DIR");
  std::string dir = d ? d : "";
  unsetenv("FREEDOOM_DIR");
  struct stat st;
  if (dir.empty() || stat((dir + "/freedoom2.wad").c_str(), &st) != 0) return "";
  return dir;
}
const std::string kFreedoomDir = TakeFreedoomDir();

const std::string &FreedoomDir() { return kFreedoomDir; }

#define NEED_FREEDOOM()                                                     \
  const std::string fd_dir = FreedoomDir();                                 \
  if (fd_dir.empty()) GTEST_SKIP() << "FREEDOOM_DIR is not set: no Freedoom files to convert"

// The converted content per set, made once per process.
const DataSetContent &Converted(DataSet set) {
  static std::map<int, DataSetContent> made;
  auto it = made.find(static_cast<int>(set));
  if (it == made.end()) it = made.emplace(static_cast<int>(set), freedoom::ConvertedDataSet({set, 1, false}, FreedoomDir())).first;
  return it->second;
}

std::string OutputDir() {
  const std::string d = std::string(TARNVALE_BINARY_DIR) + "/freedoom_sheets";
  mkdir(d.c_str(), 0777);
  return d;
}

// An 8-bit BMP of `pixels` (w x h, row 0 at the top) with the game palette.
void WriteBmp(const std::string &path, const std::vector<uint8_t> &pixels, int w, int h) {
  const int stride = (w + 3) & ~3;
  Bytes b;
  b.push_back('B'), b.push_back('M');
  PutU32(b, static_cast<uint32_t>(54 + 1024 + stride * h));
  PutU32(b, 0);
  PutU32(b, 54 + 1024);
  PutU32(b, 40);
  PutU32(b, static_cast<uint32_t>(w));
  PutU32(b, static_cast<uint32_t>(h));
  PutU16(b, 1), PutU16(b, 8);
  PutU32(b, 0), PutU32(b, static_cast<uint32_t>(stride * h)), PutU32(b, 2835), PutU32(b, 2835), PutU32(b, 256), PutU32(b, 0);
  for (int i = 0; i < 256; i++) {
    const bool have = static_cast<size_t>(3 * i + 2) < gamepal_rgb_size;
    b.push_back(have ? gamepal_rgb[3 * i + 2] : 0), b.push_back(have ? gamepal_rgb[3 * i + 1] : 0);
    b.push_back(have ? gamepal_rgb[3 * i] : 0), b.push_back(0);
  }
  for (int y = h - 1; y >= 0; y--) {
    for (int x = 0; x < w; x++) b.push_back(pixels[static_cast<size_t>(y) * w + x]);
    for (int x = w; x < stride; x++) b.push_back(0);
  }
  WriteFileBytes(path, b);
}

// Each sprite as the game draws it: SimpleScaleShape at one screen pixel per picture pixel
// into a 64 x 64 view over a background colour; `drawn` marks the pixels it wrote.
struct DrawnSprites {
  std::vector<std::vector<uint8_t>> pixels;
  std::vector<std::vector<bool>> drawn;
};
constexpr uint8_t kBackdrop = 0;  // black; a second pass over white tells drawn pixels apart

DrawnSprites DrawAllSprites() {
  std::vector<Bytes> pages;
  for (int s = 0; s < kSpriteCount; s++) {
    const uint8_t *p = PM_GetPage(PMSpriteStart + s);
    pages.emplace_back(p, p + PM_GetPageSize(PMSpriteStart + s));
  }
  DrawnSprites out;
  spritetest::Harness h(pages);
  h.SetView(64, 64, 0);
  const uint8_t white = 15;
  for (int s = 0; s < kSpriteCount; s++) {
    std::fill(h.Screen().begin(), h.Screen().end(), kBackdrop);
    SimpleScaleShape(32, s, 64);
    const std::vector<uint8_t> first = h.Screen();
    std::fill(h.Screen().begin(), h.Screen().end(), white);
    SimpleScaleShape(32, s, 64);
    std::vector<bool> drawn(4096);
    for (int i = 0; i < 4096; i++) drawn[i] = !(first[i] == kBackdrop && h.Screen()[i] == white);
    out.pixels.push_back(first);
    out.drawn.push_back(drawn);
  }
  return out;
}

}  // namespace

TEST(FreedoomData, ReadersAcceptTheConvertedSetAtEverySize) {
  NEED_FREEDOOM();
  for (DataSet set : {DataSet::bk6, DataSet::bk3, DataSet::bk1}) {
    const DataSetContent &c = Converted(set);
    TempDir dir;
    WriteFileSet(dir.path(), EncodeDataSet(c));
    ScopedChdir here(dir.path());
    try {
      ReadersOn readers(set);
      EXPECT_EQ(PMSpriteStart, kSpriteStart);
      for (int p = 0; p < PMSpriteStart; p++) ASSERT_EQ(std::memcmp(PM_GetPage(p), c.wall_pages[p].data(), 4096), 0) << p;
      for (int s = 0; s < kSpriteCount; s++)
        ASSERT_TRUE(DecodeSprite(Bytes(PM_GetPage(PMSpriteStart + s), PM_GetPage(PMSpriteStart + s) + PM_GetPageSize(PMSpriteStart + s))))
            << "sprite " << s;
      PMDigitizedSound sounds[100];
      ASSERT_EQ(PM_ReadDigitizedSounds(sounds, 100), 46);
      for (int i = 0; i < 46; i++) EXPECT_EQ(sounds[i].length, static_cast<int32_t>(c.digitized[i].size())) << i;
      for (int ch = 109; ch <= 132; ch++) {
        CA_CacheGrChunk(ch);
        ASSERT_NE(grsegs[ch], nullptr) << ch;
      }
      for (int ch = 87; ch < 174; ch++) {
        CA_CacheAdlibSoundChunk(ch);
        ASSERT_NE(audiosegs[ch], nullptr) << ch;
      }
      for (int m = 0; m < kMusicCount; m++) {
        const int size = CA_CacheAudioChunk(261 + m);
        ASSERT_EQ(size, static_cast<int>(c.audio[261 + m].size())) << m;
        const int len = audiosegs[261 + m][0] | (audiosegs[261 + m][1] << 8);
        EXPECT_TRUE(len == 0 ? size > 65534 : len + 2 == size) << "music " << m;
      }
    } catch (const QuitCalled &q) {
      FAIL() << Extension(set) << ": the readers refused the converted set: " << q.message;
    }
  }
}

TEST(FreedoomData, ContactSheetsShowEightViewsStandingOnTheFloorAndBothWallFaces) {
  NEED_FREEDOOM();
  const DataSetContent &c = Converted(DataSet::bk6);
  TempDir dir;
  WriteFileSet(dir.path(), EncodeDataSet(c));
  ScopedChdir here(dir.path());
  ReadersOn readers(DataSet::bk6);
  const DrawnSprites sprites = DrawAllSprites();

  // Actor sheet: one row per group of eight views (stand and walk frames of every kind).
  const std::vector<int> groups = {50, 58, 66, 74, 82, 99, 107, 115, 123, 138, 146, 154, 162, 170,
                                   187, 195, 203, 211, 219, 238, 246, 254, 262, 270, 370};
  const int cell = 68, sheet_w = 8 * cell, sheet_h = static_cast<int>(groups.size()) * cell;
  std::vector<uint8_t> sheet(static_cast<size_t>(sheet_w) * sheet_h, 8);
  for (size_t g = 0; g < groups.size(); g++) {
    std::set<std::vector<uint8_t>> distinct;
    for (int v = 0; v < 8; v++) {
      const int s = groups[g] + v;
      distinct.insert(sprites.pixels[s]);
      for (int y = 0; y < 64; y++)
        for (int x = 0; x < 64; x++)
          sheet[static_cast<size_t>(g * cell + 2 + y) * sheet_w + v * cell + 2 + x] =
              sprites.drawn[s][y * 64 + x] ? sprites.pixels[s][y * 64 + x] : (y == 63 ? 4 : 0);
    }
    EXPECT_EQ(distinct.size(), 8u) << "views of group " << groups[g];
    if (groups[g] == 370) continue;
    // View 6 is view 2 seen from the other side: the same picture mirrored about column 32.
    int same = 0, total = 0;
    for (int y = 0; y < 64; y++)
      for (int x = 0; x < 64; x++) {
        const bool a = sprites.drawn[groups[g] + 2][y * 64 + x], b = sprites.drawn[groups[g] + 6][y * 64 + 63 - x];
        total += a || b;
        same += a && b;
      }
    EXPECT_GT(same, total * 8 / 10) << "view 6 of group " << groups[g] << " is not view 2 mirrored";
  }
  WriteBmp(OutputDir() + "/actor_views.bmp", sheet, sheet_w, sheet_h);

  // Every walking kind, its pain, dying and dead pictures, and the statics stand on row 63.
  for (int s = 2; s <= 287; s++) {
    if (s == 6 || s == 7 || s == 16 || s == 17 || s == 43 || s == 49) continue;  // hung from the ceiling
    bool feet = false;
    for (int x = 0; x < 64; x++) feet = feet || sprites.drawn[s][63 * 64 + x];
    EXPECT_TRUE(feet) << "sprite " << s << " does not stand on the floor line";
  }
  // All sprites, 20 to a row.
  const int per_row = 20, rows = (kSpriteCount + per_row - 1) / per_row;
  std::vector<uint8_t> all(static_cast<size_t>(per_row * cell) * rows * cell, 8);
  for (int s = 0; s < kSpriteCount; s++)
    for (int y = 0; y < 64; y++)
      for (int x = 0; x < 64; x++)
        all[static_cast<size_t>((s / per_row) * cell + 2 + y) * per_row * cell + (s % per_row) * cell + 2 + x] =
            sprites.drawn[s][y * 64 + x] ? sprites.pixels[s][y * 64 + x] : 0;
  WriteBmp(OutputDir() + "/all_sprites.bmp", all, per_row * cell, rows * cell);

  // Walls: each code's horizontal and vertical face side by side, eight codes to a row, then
  // the door pages; read back through the page file (column-major).
  const int wrows = 9, wcell = 66, ww = 16 * wcell, wh = wrows * wcell;
  std::vector<uint8_t> walls(static_cast<size_t>(ww) * wh, 8);
  for (int p = 0; p < kSpriteStart; p++) {
    const uint8_t *page = PM_GetTexture(p);
    const int col = p % 16, row = p / 16;
    for (int x = 0; x < 64; x++)
      for (int y = 0; y < 64; y++) walls[static_cast<size_t>(row * wcell + 1 + y) * ww + col * wcell + 1 + x] = page[x * 64 + y];
    if (p % 2 == 1) {
      EXPECT_NE(std::memcmp(PM_GetTexture(p - 1), page, 4096), 0) << "faces of page pair " << p - 1;
      // The vertical face is the darker one.
      long lum_h = 0, lum_v = 0;
      for (int i = 0; i < 4096; i++) {
        const uint8_t a = PM_GetTexture(p - 1)[i], b = page[i];
        lum_h += gamepal_rgb[3 * a] + gamepal_rgb[3 * a + 1] + gamepal_rgb[3 * a + 2];
        lum_v += gamepal_rgb[3 * b] + gamepal_rgb[3 * b + 1] + gamepal_rgb[3 * b + 2];
      }
      EXPECT_LT(lum_v, lum_h) << "page " << p << " should be darker than page " << p - 1;
    }
  }
  WriteBmp(OutputDir() + "/wall_faces.bmp", walls, ww, wh);
  // The faces.
  std::vector<uint8_t> faces(24 * 26 * 32, 0);
  for (int f = 0; f < 24; f++) {
    const Bytes &pic = *c.graphics[109 + f];
    for (int y = 0; y < 32; y++)
      for (int x = 0; x < 24; x++) faces[static_cast<size_t>(y) * 24 * 26 + f * 26 + x] = pic[6 * (y + 32 * (x % 4)) + x / 4];
  }
  WriteBmp(OutputDir() + "/faces.bmp", faces, 24 * 26, 32);
  // Title and credits screens and the status bar, as the graphics file holds them.
  for (int chunk : {87, 89}) {
    const Bytes &scr = *c.graphics[chunk];
    ASSERT_EQ(scr.size(), 64000u);
    std::vector<uint8_t> px(64000);
    for (int y = 0; y < 200; y++)
      for (int x = 0; x < 320; x++) px[y * 320 + x] = scr[(x % 4) * 16000 + y * 80 + x / 4];
    WriteBmp(OutputDir() + "/screen_" + std::to_string(chunk) + ".bmp", px, 320, 200);
  }
  const Bytes &bar = *c.graphics[86];
  std::vector<uint8_t> barpx(320 * 40);
  for (int y = 0; y < 40; y++)
    for (int x = 0; x < 320; x++) barpx[y * 320 + x] = bar[80 * (y + 40 * (x % 4)) + x / 4];
  WriteBmp(OutputDir() + "/status_bar.bmp", barpx, 320, 40);
  // Every picture the game draws besides the faces and full screens, in a column, at the size
  // the set's own picture table gives.
  std::vector<int> pics;
  for (int p = 6; p <= 134; p++)
    if (p != 23 && (p < 36 || p > 42 || (p >= 37 && p <= 40)) && (p < 86 || p > 89 || p == 88) && (p < 109 || p > 132))
      pics.push_back(p);
  const Bytes &table = *c.graphics[0];
  auto size_of = [&](int p) { return std::make_pair(static_cast<int>(GetU16(table, 4 * (p - 3))), static_cast<int>(GetU16(table, 4 * (p - 3) + 2))); };
  int total_h = 0;
  for (int p : pics) total_h += size_of(p).second + 2;
  std::vector<uint8_t> column(static_cast<size_t>(320) * total_h, 8);
  int y0 = 0;
  for (int p : pics) {
    const auto [w, h] = size_of(p);
    ASSERT_TRUE(c.graphics[p]) << p;
    const Bytes &pic = *c.graphics[p];
    ASSERT_EQ(pic.size(), static_cast<size_t>(w * h)) << p;
    for (int y = 0; y < h; y++)
      for (int x = 0; x < w; x++) column[static_cast<size_t>(y0 + y) * 320 + x] = pic[(w / 4) * (y + h * (x % 4)) + x / 4];
    y0 += h + 2;
  }
  WriteBmp(OutputDir() + "/pictures.bmp", column, 320, total_h);
}

// Writes the converted bk6 set with map 0 replaced by a small hall where a guard, an officer
// and a few statics stand right in front of the start, for screenshots of the game itself.
TEST(FreedoomData, ShowcaseSetForScreenshotsIsWritten) {
  NEED_FREEDOOM();
  DataSetFixture data(DataSet::bk6);
  data.content = Converted(DataSet::bk6);
  data.SetLevel(0,
                "##############\n"
                "#............#\n"
                "#..o..g...o..#\n"
                "#.....f......#\n"
                "#..+.....a...#\n"
                "#............#\n"
                "#......^.....#\n"
                "##############\n"
                "g = guard stand south\n"
                "f = officer stand south\n",
                SketchOptions{20, 20, 1, "showcase"});
  const std::string dir = OutputDir() + "/showcase";
  mkdir(dir.c_str(), 0777);
  data.WriteTo(dir);
  EXPECT_EQ(ReadFileBytes(dir + "/gamemaps.bk6").empty(), false);
}

TEST(FreedoomData, EveryDigitizedSoundIsAudibleAndTheBossScreamsLastForTheirWait) {
  NEED_FREEDOOM();
  const DataSetContent &c = Converted(DataSet::bk6);
  ASSERT_EQ(c.digitized.size(), 46u);
  for (size_t i = 0; i < c.digitized.size(); i++) {
    const Bytes &d = c.digitized[i];
    ASSERT_GT(d.size(), 700u) << "sound " << i << " is shorter than 0.1 s";
    double sum = 0;
    int peak = 0;
    for (uint8_t v : d) {
      sum += (v - 128.0) * (v - 128.0);
      peak = std::max(peak, std::abs(v - 128));
    }
    EXPECT_GT(std::sqrt(sum / d.size()), 3.0) << "sound " << i << " is too quiet";
    EXPECT_GT(peak, 30) << "sound " << i;
  }
  // The death screams the bosses wait 140 tics (2 s) for (Schabb 24, Gift 36, Fat 45, decoy 26,
  // final boss on foot 19): they fill at least 70 % of the wait, and none is longer than 65535
  // bytes.
  for (int i : {24, 36, 45, 26, 19}) EXPECT_GE(c.digitized[i].size(), 7042u * 2 * 7 / 10) << "death scream " << i;
  for (const Bytes &d : c.digitized) EXPECT_LE(d.size(), 65535u);
}

TEST(FreedoomData, EveryPieceOfMusicPlaysThroughTheSynthesizerOnChannelsOneToEight) {
  NEED_FREEDOOM();
  const DataSetContent &c = Converted(DataSet::bk6);
  const int rate = 22050, seconds = 20;
  ASSERT_EQ(oplsynth_emulator.init(1, 3579545, rate), 0);
  for (int m = 0; m < kMusicCount; m++) {
    const Bytes &chunk = c.audio[261 + m];
    ASSERT_GE(chunk.size(), 6u);
    const int word = chunk[0] | (chunk[1] << 8);
    const size_t start = word == 0 ? 0 : 2, end = word == 0 ? chunk.size() : 2 + static_cast<size_t>(word);
    ASSERT_LE(end, chunk.size());
    // Every write stays off channel 0 and off the rhythm register.
    std::set<int> keyed;
    for (size_t at = start; at + 4 <= end; at += 4) {
      const int reg = chunk[at], value = chunk[at + 1];
      if (at == 0 && word == 0) continue;  // the leading (0, 0, 0) command of a long chunk
      for (int r : {0x20, 0x23, 0x40, 0x43, 0x60, 0x63, 0x80, 0x83, 0xE0, 0xE3, 0xA0, 0xB0, 0xC0}) {
        ASSERT_NE(reg, r) << "music " << m << " writes channel 0";
      }
      if (reg == 0xBD) {
        ASSERT_EQ(value, 0) << "music " << m << " sets rhythm mode";
      }
      if (reg >= 0xB0 && reg <= 0xB8 && (value & 0x20)) keyed.insert(reg - 0xB0);
    }
    ASSERT_FALSE(keyed.empty()) << "music " << m << " plays no note";
    for (int ch : keyed) {
      EXPECT_TRUE(ch >= 1 && ch <= 8) << m;
    }
    // Play 20 s: all commands due on a tick, then rate / 700 frames.
    for (int r = 0x20; r <= 0xF5; r++) oplsynth_emulator.write(0, r, 0);
    oplsynth_emulator.write(0, 1, 0x20);
    std::vector<int16_t> pcm;
    std::vector<int16_t> block(2 * 64);
    size_t at = start;
    uint32_t due = 0;
    double carry = 0;
    for (uint32_t tick = 0; tick < static_cast<uint32_t>(seconds * 700); tick++) {
      while (at + 4 <= end && due <= tick) {
        oplsynth_emulator.write(0, chunk[at], chunk[at + 1]);
        due = tick + (chunk[at + 2] | (chunk[at + 3] << 8));
        at += 4;
        if (at + 4 > end) at = start, due = tick + 1;
      }
      carry += rate / 700.0;
      const int frames = static_cast<int>(carry);
      carry -= frames;
      block.resize(2 * static_cast<size_t>(frames));
      oplsynth_emulator.update(0, block.data(), frames);
      for (int f = 0; f < frames; f++) pcm.push_back(block[2 * f]);
    }
    // Audible as sound, not as a constant offset: the rectified waveforms of the bank leave a
    // DC level (up to a sixth of full scale), so the level is measured about the mean.
    double sum = 0, sum2 = 0;
    for (int16_t v : pcm) sum += v, sum2 += static_cast<double>(v) * v;
    const double mean = sum / pcm.size(), rms = std::sqrt(std::max(0.0, sum2 / pcm.size() - mean * mean));
    EXPECT_GT(rms, 200.0) << "music " << m << " is not audible";
    // WAV, mono 16-bit.
    Bytes wav;
    for (char ch : std::string("RIFF")) wav.push_back(static_cast<uint8_t>(ch));
    PutU32(wav, static_cast<uint32_t>(36 + 2 * pcm.size()));
    for (char ch : std::string("WAVEfmt ")) wav.push_back(static_cast<uint8_t>(ch));
    PutU32(wav, 16), PutU16(wav, 1), PutU16(wav, 1), PutU32(wav, rate), PutU32(wav, 2 * rate), PutU16(wav, 2), PutU16(wav, 16);
    for (char ch : std::string("data")) wav.push_back(static_cast<uint8_t>(ch));
    PutU32(wav, static_cast<uint32_t>(2 * pcm.size()));
    for (int16_t v : pcm) PutU16(wav, static_cast<uint16_t>(v));
    WriteFileBytes(OutputDir() + "/music_" + std::to_string(m) + ".wav", wav);
  }
  YM3812Shutdown();
}

// Every data set the builder writes is accepted by the program's readers, and holds every
// chunk, page, sound and level with content of the right kind and size.
#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "data/audio_file.h"
#include "data/cache.h"
#include "data/graphics_file.h"
#include "data/map_file.h"
#include "data/page_file.h"
#include "frame/command_line.h"
#include "frame/quit.h"
#include "frame/startup.h"
#include "mkdata/art.h"
#include "mkdata/fixtures.h"
#include "mkdata/levels.h"
#include "readers_on.h"

using namespace mkdata;
using mkdatatest::ReadersOn;

namespace {

// Builds data sets in memory and checks them in two ways: by writing a set to a temporary
// directory and comparing what the program's loaders return, and by inspecting the built pages,
// chunks and planes directly. The parameterised tests run once for each of three sets, while the
// others use one set or call a single maker function. The loaders work on global tables and on the
// current directory, so files must be written and the directory changed before they start. The
// level tests read each map as two 64 by 64 planes, plane 0 for walls, doors and floor and plane 1
// for objects, and flood-fill from the player start.
class EverySet : public ::testing::TestWithParam<DataSet> {};

}  // namespace

TEST_P(EverySet, ProgramReadersGiveBackEveryPageChunkAndLevelAsBuilt) {
  const DataSet set = GetParam();
  // The 1 is the seed, and false keeps the ordinary wall pages instead of the coded ones. The same
  // content object is both encoded and compared below, so both sides come from one build.
  const DataSetContent content = MakeDataSetContent(DataSetOptions{set, 1, false});
  TempDir dir;
  WriteFileSet(dir.path(), EncodeDataSet(content));
  ScopedChdir here(dir.path());
  try {
    // The loaders open their files by name in the current directory, so this must follow the
    // directory change. It stands inside the try so that a refusal during startup is reported with
    // its message too.
    ReadersOn readers(set);
    // Page file: walls and door pages, sprites, digitized sounds.
    EXPECT_EQ(PMSpriteStart, kSpriteStart);
    EXPECT_EQ(PMSoundStart - PMSpriteStart, kSpriteCount);
    for (int p = 0; p < PMSpriteStart; p++) {
      ASSERT_EQ(PM_GetPageSize(p), 4096u) << p;
      ASSERT_EQ(std::memcmp(PM_GetPage(p), content.wall_pages[p].data(), 4096), 0) << "page " << p;
    }
    for (int s = 0; s < kSpriteCount; s++) {
      const Bytes &shape = content.sprite_pages[s];
      // A loaded page may be longer than the sprite by a pad byte, hence "at least" here and a
      // comparison over the built length only.
      ASSERT_GE(PM_GetPageSize(PMSpriteStart + s), shape.size());
      ASSERT_EQ(std::memcmp(PM_GetPage(PMSpriteStart + s), shape.data(), shape.size()), 0) << "sprite " << s;
      // Each sprite must start an even number of bytes into the loaded page data, whatever its
      // distance in the file.
      ASSERT_EQ((PM_GetPage(PMSpriteStart + s) - PMPageData) % 2, 0) << "sprite " << s;
    }
    PMDigitizedSound sounds[100];
    const int count = PM_ReadDigitizedSounds(sounds, 100);
    ASSERT_EQ(count, static_cast<int>(content.digitized.size()));
    EXPECT_GE(count, 46);
    for (int i = 0; i < count; i++) {
      const Bytes &d = content.digitized[i];
      ASSERT_EQ(sounds[i].length, static_cast<int32_t>(d.size())) << i;
      // Sounds span whole 4096-byte pages, so their bytes lie back to back from the first page.
      size_t at = 0;
      // The first page is relative to PMSoundStart. A sound of 10000 bytes is compared in pieces
      // of 4096, 4096 and 1808, and the loop stops once all its bytes are covered.
      for (int p = PMSoundStart + sounds[i].firstpage; at < d.size(); p++) {
        const size_t n = std::min<size_t>(4096, d.size() - at);
        ASSERT_EQ(std::memcmp(PM_GetPage(p), d.data() + at, n), 0) << "sound " << i;
        at += n;
      }
    }
    // Sprite pages: the pad-byte rule had to act (some sprites lie at odd distances in the file).
    const Bytes vswap = ReadFileBytes(FileName("vswap", set));
    // The page offsets start at byte 6, four bytes each, so entry 0 is where the page data begins.
    // Distances are measured from there because the loader's own copy starts at that point.
    const uint32_t data_start = GetU32(vswap, 6);
    int odd_sprites = 0;
    for (int s = 0; s < kSpriteCount; s++) odd_sprites += (GetU32(vswap, 6 + 4 * (kSpriteStart + s)) - data_start) % 2;
    // With no sprite at an odd distance the evenness check above would pass without any padding,
    // so the data must contain such a case.
    EXPECT_GT(odd_sprites, 0);
    // Pad bytes make the loaded data strictly larger than the page bytes in the file.
    EXPECT_GT(PMPageDataSize, vswap.size() - data_start);
    // Graphics: the picture table, then every chunk the program uses, byte for byte.
    for (int c = 3; c <= 134; c++) {
      // The table has no entries for chunks 0 to 2: chunk 3 is entry 0 and chunk 134 is entry 131.
      EXPECT_EQ(pictable[c - 3].width, PictureSize(c).first) << c;
      EXPECT_EQ(pictable[c - 3].height, PictureSize(c).second) << c;
    }
    EXPECT_EQ(pictable[86 - 3].width, 320);
    EXPECT_EQ(pictable[86 - 3].height, 40);
    for (int c = 1; c <= 142; c++) {
      // Chunks 136 to 138 are checked for absence below. Every chunk that passes this line must
      // exist in the built content, because its optional is dereferenced without a test.
      if (c == 87 || c == 89 || (c >= 136 && c <= 138)) continue;
      CA_CacheGrChunk(c);
      ASSERT_NE(grsegs[c], nullptr) << "chunk " << c;
      const Bytes &want = *content.graphics[c];
      ASSERT_EQ(std::memcmp(grsegs[c], want.data(), want.size()), 0) << "chunk " << c;
    }
    for (int c : {136, 137, 138}) {
      CA_CacheGrChunk(c);
      EXPECT_EQ(grsegs[c], nullptr) << "unused chunk " << c << " should be absent";
    }
    // Maps: every level of the set loads as built; the rest do not exist.
    for (int m = 0; m < 60; m++) {
      if (m < LevelCount(set)) {
        ASSERT_NE(mapheaderseg[m], nullptr) << m;
        CA_CacheMap(m);
        // A plane is 64 * 64 tiles of two bytes, 8192 in all. The comparison comes straight after
        // the load because each map is read through the same mapsegs pointers.
        ASSERT_EQ(std::memcmp(mapsegs[0], content.levels[m]->plane0.data(), 8192), 0) << "map " << m;
        ASSERT_EQ(std::memcmp(mapsegs[1], content.levels[m]->plane1.data(), 8192), 0) << "map " << m;
      } else {
        EXPECT_EQ(mapheaderseg[m], nullptr) << m;
      }
    }
    // Audio: every effect and piece of music, byte for byte.
    for (int c = 0; c < 87; c++) {
      ASSERT_EQ(CA_CacheAudioChunk(c), static_cast<int>(content.audio[c].size())) << c;
      EXPECT_EQ(std::memcmp(audiosegs[c], content.audio[c].data(), content.audio[c].size()), 0) << c;
    }
    // These effects have their own loader, whose result is not used as a size here, so the chunk
    // pointer is tested before the bytes are compared.
    for (int c = 87; c < 174; c++) {
      CA_CacheAdlibSoundChunk(c);
      ASSERT_NE(audiosegs[c], nullptr);
      EXPECT_EQ(std::memcmp(audiosegs[c], content.audio[c].data(), content.audio[c].size()), 0) << c;
    }
    for (int m = 0; m < kMusicCount; m++) {
      const int size = CA_CacheAudioChunk(261 + m);
      ASSERT_EQ(size, static_cast<int>(content.audio[261 + m].size()));
      const uint8_t *mus = audiosegs[261 + m];
      // A piece starts with its length, low byte first, not counting those two bytes. It must be a
      // multiple of 4 because each command takes four bytes: register, value and a 16-bit delay.
      const int len = mus[0] | (mus[1] << 8);
      EXPECT_EQ(len % 4, 0);
      EXPECT_EQ(len + 2, size);
    }
  } catch (const QuitCalled &q) {
    FAIL() << "the readers refused the set: " << q.message;
  }
}

TEST_P(EverySet, FilesAndSizesFollowTheSet) {
  const DataSet set = GetParam();
  const DataSetContent c = MakeDataSetContent(DataSetOptions{set, 1, false});
  const FileSet files = EncodeDataSet(c);
  const std::string ext = Extension(set);
  for (const char *stem : {"vswap", "maphead", "gamemaps", "vgahead", "vgadict", "vgagraph", "audiohed", "audiot", "HELPART"})
    EXPECT_EQ(files.count(std::string(stem) + "." + ext), 1u) << stem;
  // A set has one end text per episode it contains, and the files of the other episodes must be
  // missing, not empty.
  for (int e = 1; e <= 6; e++)
    EXPECT_EQ(files.count("ENDART" + std::to_string(e) + "." + ext), e <= EpisodeCount(set) ? 1u : 0u) << e;
  EXPECT_EQ(files.at("vgahead." + ext).size(), 3u * mkdata::GraphicsHeaderEntries(set));
  // 289 offsets serve 288 chunks: the extra one marks the end of the last chunk.
  EXPECT_EQ(files.at("audiohed." + ext).size(), 4u * 289);
  EXPECT_EQ(files.at("maphead." + ext).size(), 242u);
  // 1020 bytes are 255 tree nodes of two 16-bit values each.
  EXPECT_EQ(files.at("vgadict." + ext).size(), 1020u);
}

INSTANTIATE_TEST_SUITE_P(Sets, EverySet, ::testing::Values(DataSet::bk6, DataSet::bk3, DataSet::bk1),
                         [](const auto &info) { return std::string(Extension(info.param)); });

TEST(Content, WallFacesDifferAndDoorPagesFollowTheWalls) {
  const std::vector<Bytes> walls = MakeWallPages();
  ASSERT_EQ(walls.size(), 134u);
  // Wall code n owns pages 2(n - 1) and 2(n - 1) + 1, so code 1 has pages 0 and 1 and code 63 has
  // 124 and 125. The eight pages from 126 on are left for the doors.
  for (int code = 1; code <= 63; code++) EXPECT_NE(walls[2 * (code - 1)], walls[2 * (code - 1) + 1]) << code;
  std::set<Bytes> distinct(walls.begin(), walls.end());
  EXPECT_EQ(distinct.size(), walls.size());
}

TEST(Content, CodedTexelsNamePageAndColumn) {
  for (int p : {0, 1, 77, 133}) {
    const Bytes page = CodedWallPage(p);
    for (int col : {0, 31, 63}) {
      // Pages are stored column by column. Rows 0 to 31 of a column carry the page number and rows
      // 32 to 63 the column number, so both ends of each half are probed; column 31, row 32 is
      // byte 2016.
      EXPECT_EQ(CodedTexelPage(page[col * 64 + 0]), p);
      EXPECT_EQ(CodedTexelPage(page[col * 64 + 31]), p);
      EXPECT_EQ(CodedTexelColumn(page[col * 64 + 32]), col);
      EXPECT_EQ(CodedTexelColumn(page[col * 64 + 63]), col);
    }
  }
  // The third option swaps the ordinary walls for coded ones, which lets a test tell from a drawn
  // texel where it came from.
  DataSetContent c = MakeDataSetContent(DataSetOptions{DataSet::bk1, 1, true});
  EXPECT_EQ(c.wall_pages[5], CodedWallPage(5));
}

TEST(Content, SpritesStandOnRowSixtyThreeAndViewsDiffer) {
  const std::vector<Bytes> sprites = MakeSpritePages();
  ASSERT_EQ(sprites.size(), 436u);
  for (int s = 2; s < 436; s++) {  // every figure, object and weapon picture
    auto shape = DecodeSprite(sprites[s]);
    ASSERT_TRUE(shape) << s;
    bool feet = false;
    // The decoded picture is indexed row first, unlike wall pages, so row 63 is the last 64
    // entries. One set entry there is enough.
    for (int x = 0; x < 64; x++) feet = feet || shape->second[63 * 64 + x];
    EXPECT_TRUE(feet) << "sprite " << s << " does not reach row 63";
  }
  // The eight views of every walking and standing group differ from each other.
  for (int first : {50, 58, 66, 74, 82, 99, 107, 115, 123, 138, 146, 154, 162, 170, 187, 195, 203, 211, 219, 238, 246, 254, 262, 270, 370}) {
    // Each number is the first of eight consecutive sprites. Equal views would collapse in the set
    // and bring its size below 8.
    std::set<Bytes> views(sprites.begin() + first, sprites.begin() + first + 8);
    EXPECT_EQ(views.size(), 8u) << first;
  }
}

TEST(Content, FontsHoldEveryPrintedGlyph) {
  const auto g = MakeGraphicsChunks();
  for (int f : {1, 2}) {
    const Bytes &font = *g[f];
    const int height = GetU16(font, 0);
    EXPECT_GT(height, 7);
    // A font is a 16-bit height, 256 16-bit glyph offsets (512 bytes) and then one width byte per
    // character. For character 65 the offset is at byte 132 and the width at byte 579.
    for (int ch = 32; ch < 127; ch++) EXPECT_GT(static_cast<int8_t>(font[2 + 512 + ch]), 0) << f << " " << ch;
    EXPECT_GT(static_cast<int8_t>(font[2 + 512 + 128]), 0);
    for (int d = 129; d <= 138; d++) EXPECT_EQ(static_cast<int8_t>(font[2 + 512 + d]), 8) << d;
    for (int ch = 32; ch <= 138; ch++) {
      const int w = static_cast<int8_t>(font[2 + 512 + ch]);
      // A character of width zero has no glyph to draw, so its offset is not checked. The others
      // need width times height bytes inside the chunk, one per pixel.
      if (w > 0) {
        EXPECT_LE(GetU16(font, 2 + 2 * ch) + static_cast<size_t>(w) * height, font.size());
      }
    }
  }
  EXPECT_EQ(g[kTileChunk]->size(), 4608u);
  EXPECT_EQ(g[87]->size(), 64000u);
  EXPECT_EQ(g[89]->size(), 64000u);
  EXPECT_EQ(g[0]->size(), 528u);
  for (int c = 3; c <= 134; c++) {
    if (c == 87 || c == 89) continue;
    EXPECT_EQ(g[c]->size(), static_cast<size_t>(PictureSize(c).first) * PictureSize(c).second) << c;
  }
}

TEST(Content, DemosAreValidRecordings) {
  const DataSetContent c = MakeDataSetContent(DataSetOptions{DataSet::bk1, 1, false});
  for (int d = 0; d < 4; d++) {
    const Bytes &demo = *c.graphics[139 + d];
    EXPECT_EQ(demo[0], d);
    // The header is four bytes: map, 16-bit length of the whole demo including the header, and a
    // zero. Three-byte frame records follow, so 150 frames make 454 bytes.
    EXPECT_EQ(GetU16(demo, 1), demo.size());
    EXPECT_EQ(demo[3], 0);
    EXPECT_EQ((demo.size() - 4) % 3, 0u);
    EXPECT_TRUE(c.levels[demo[0]].has_value());
  }
}

TEST(Content, EffectsHaveValidInstrumentsAndMusicUsesChannelsOneToEight) {
  const DataSetContent c = MakeDataSetContent(DataSetOptions{DataSet::bk1, 1, false});
  ASSERT_EQ(c.audio.size(), 288u);
  for (int s = 0; s < 87; s++) {
    const Bytes &a = c.audio[87 + s];
    ASSERT_GE(a.size(), 23u);
    // The first four bytes count the note bytes, which start at byte 23. The sum must match
    // exactly, so neither missing notes nor trailing bytes pass.
    EXPECT_EQ(GetU32(a, 0) + 23, a.size());
    // Bytes 12 and 13 are the sustain and release settings of the instrument's two operators, and
    // at least one must be set.
    EXPECT_TRUE(a[6 + 6] != 0 || a[6 + 7] != 0) << s;
    EXPECT_LE(a[22], 7);
  }
  for (int m = 0; m < 27; m++) {
    const Bytes &mus = c.audio[261 + m];
    const size_t len = GetU16(mus, 0);
    std::set<int> keyed;
    uint32_t ticks = 0;
    for (size_t at = 2; at + 4 <= 2 + len; at += 4) {
      const uint8_t reg = mus[at], val = mus[at + 1];
      ticks += GetU16(mus, at + 2);
      // Registers 0xB0 to 0xB8 belong to the nine channels, and bit 0x20 switches the note on. A
      // value of 0x31 written to 0xB3 therefore records channel 3; writes that only release a key
      // are not counted.
      if (reg >= 0xB0 && reg <= 0xB8 && (val & 0x20)) keyed.insert(reg - 0xB0);
    }
    EXPECT_EQ(keyed.count(0), 0u) << "channel 0 belongs to the effects";
    EXPECT_GE(keyed.size(), 4u);
    EXPECT_GT(ticks, 700u * 5) << "piece " << m << " lasts at least five seconds";
  }
}

namespace {

// Walks a level's floor from the player start through doors, ignoring locks; returns the
// reachable floor tiles.
std::set<int> Reachable(const LevelPlanes &lv, int sx, int sy) {
  // Tiles are numbered y * 64 + x, so (50, 3) is 242. Neighbours are looked up without a bounds
  // test, which relies on the solid border the caller has already asserted.
  std::set<int> seen{sy * 64 + sx};
  std::vector<int> todo{sy * 64 + sx};
  while (!todo.empty()) {
    const int t = todo.back();
    todo.pop_back();
    const int x = t % 64, y = t / 64;
    const int nb[4][2] = {{x + 1, y}, {x - 1, y}, {x, y + 1}, {x, y - 1}};
    for (auto &n : nb) {
      const uint16_t c = lv.at0(n[0], n[1]);
      const bool pass = c >= 106 || (c >= 90 && c <= 101);
      // The insert succeeds only on the first visit, so a tile enters the work list once and the
      // walk ends even where corridors form loops.
      if (pass && seen.insert(n[1] * 64 + n[0]).second) todo.push_back(n[1] * 64 + n[0]);
    }
  }
  return seen;
}

}  // namespace

TEST(Levels, EveryLevelIsPlayableByTheLayoutRules) {
  const auto levels = MakeLevels(6, 1);
  for (int m = 0; m < 60; m++) {
    SCOPED_TRACE("map " + std::to_string(m));
    ASSERT_TRUE(levels[m]);
    const LevelPlanes &lv = *levels[m];
    // Maps are numbered ten to an episode: map 48 is level 8 of episode 4, both counted from zero.
    const int level = m % 10, episode = m / 10;
    int starts = 0, sx = 0, sy = 0, pushwalls = 0, switches = 0, secret_switches = 0, triggers = 0;
    std::set<int> tiers;
    bool gold_key = false, gold_lock = false;
    for (int y = 0; y < 64; y++)
      for (int x = 0; x < 64; x++) {
        const uint16_t p0 = lv.at0(x, y), p1 = lv.at1(x, y);
        // This is an assertion because later steps need it: a door can then not lie on the edge,
        // so its four neighbours exist, and the flood fill cannot leave the map.
        if (x == 0 || y == 0 || x == 63 || y == 63) {
          ASSERT_TRUE(p0 >= 1 && p0 <= 63) << x << "," << y;
        }
        if (p1 >= 19 && p1 <= 22) starts++, sx = x, sy = y;
        if (p1 == 98) {
          pushwalls++;
          EXPECT_TRUE(p0 >= 1 && p0 <= 63 && p0 != 21);
          EXPECT_TRUE(x > 0 && y > 0 && x < 63 && y < 63) << "a push wall is never part of the border";
          // Pushed from a floor side, it needs two free tiles on the far side to slide into.
          static const int kDirs[4][2] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
          int room = 0;
          for (auto &d : kDirs) {
            // The player stands on the side opposite to the push direction, so a direction without
            // floor there cannot be used. For a push east from (x - 1, y), the tiles x + 1 and x +
            // 2 must be clear.
            if (lv.at0(x - d[0], y - d[1]) < 107) continue;
            bool free = true;
            for (int k = 1; k <= 2; k++) {
              const int ax = x + k * d[0], ay = y + k * d[1];
              // The range tests come before the plane lookups so that they cut off tiles outside
              // the map. Both planes count: an object on the floor blocks the wall as well.
              free = free && ax > 0 && ay > 0 && ax < 63 && ay < 63 && lv.at0(ax, ay) >= 107 && lv.at1(ax, ay) == 0;
            }
            room += free;
          }
          EXPECT_GE(room, 1) << "push wall at " << x << "," << y << " has no room to move";
        }
        if (p1 == 99) triggers++;
        if (p1 == 43) gold_key = true;
        if (p0 == 92 || p0 == 93) gold_lock = true;
        // The three object ranges have the same width and lie 36 codes apart. Each map must use
        // all three, which is checked after the scan.
        if (p1 >= 108 && p1 <= 141) tiers.insert(1);
        if (p1 >= 144 && p1 <= 177) tiers.insert(2);
        if (p1 >= 180 && p1 <= 213) tiers.insert(3);
        if (p0 >= 90 && p0 <= 101) {
          // A door in proper jambs: walls on the two sides it does not open to.
          const bool vertical = p0 % 2 == 0;
          const uint16_t a = vertical ? lv.at0(x, y - 1) : lv.at0(x - 1, y);
          const uint16_t b = vertical ? lv.at0(x, y + 1) : lv.at0(x + 1, y);
          EXPECT_TRUE(a >= 1 && a <= 63 && b >= 1 && b <= 63) << "door at " << x << "," << y;
          const uint16_t c = vertical ? lv.at0(x - 1, y) : lv.at0(x, y - 1);
          const uint16_t d = vertical ? lv.at0(x + 1, y) : lv.at0(x, y + 1);
          EXPECT_TRUE(c >= 106 && d >= 106) << "door at " << x << "," << y << " opens onto floor";
        }
        if (p0 == 21) {
          // A switch is used facing east or west: floor beside it on one of those sides.
          const bool west_floor = lv.at0(x - 1, y) >= 107, east_floor = x < 63 && lv.at0(x + 1, y) >= 107;
          if (west_floor || east_floor) {
            // The floor code beside the switch decides its kind: 107 makes it the secret elevator,
            // a higher code the ordinary exit. Switch tiles with no floor to the east or west are
            // not counted.
            const uint16_t floor = west_floor ? lv.at0(x - 1, y) : lv.at0(x + 1, y);
            (floor == 107 ? secret_switches : switches)++;
          }
        }
        // Patrols: the tile ahead is free.
        int base = -1;
        // Each number starts a group of four codes, one per direction: east, north, west, south.
        // Code 114 belongs to base 112 with offset 2, so the tile to the west is examined.
        for (int g : {112, 120, 130, 138, 148, 156, 166, 174, 184, 192, 202, 210, 220, 238, 256})
          if (p1 >= g && p1 < g + 4) base = g;
        if (base >= 0) {
          static const int kStep[4][2] = {{1, 0}, {0, -1}, {-1, 0}, {0, 1}};
          const int f = p1 - base;
          const uint16_t ahead0 = lv.at0(x + kStep[f][0], y + kStep[f][1]);
          const uint16_t ahead1 = lv.at1(x + kStep[f][0], y + kStep[f][1]);
          // The tile ahead may be empty or hold an object code from 90 to 97; another object or a
          // door there would fail.
          EXPECT_TRUE(ahead0 >= 106 && (ahead1 == 0 || (ahead1 >= 90 && ahead1 <= 97))) << "patrol at " << x << "," << y;
        }
      }
    // Exactly one start also makes sx and sy unambiguous for the reachability walk below.
    EXPECT_EQ(starts, 1);
    EXPECT_GE(pushwalls, 1);
    EXPECT_EQ(tiers, (std::set<int>{1, 2, 3}));
    EXPECT_TRUE(gold_key && gold_lock);
    if (level == 8) {
      EXPECT_EQ(switches, 0) << "a boss level ends the episode, not through an elevator";
      if (episode == 0 || episode == 4) {
        EXPECT_EQ(triggers, 1);
      }
    } else {
      EXPECT_EQ(switches, 1);
    }
    EXPECT_EQ(secret_switches, level == SecretElevatorLevel(episode) ? 1 : 0);
    // Every floor tile and door is reachable from the start.
    const std::set<int> reach = Reachable(lv, sx, sy);
    for (int t = 0; t < 4096; t++)
      if (lv.plane0[t] >= 106 || (lv.plane0[t] >= 90 && lv.plane0[t] <= 101)) {
        // Floor code 125 is exempt because the walk treats push walls as solid and so cannot enter
        // the area behind one.
        const bool behind_push = lv.plane0[t] >= 107 && lv.plane0[t] == 107 + 18;
        if (!behind_push) {
          EXPECT_TRUE(reach.count(t)) << "tile " << t % 64 << "," << t / 64 << " unreachable";
        }
      }
  }
}

TEST(Levels, VictoryTriggerHasRoomForTheRun) {
  const auto levels = MakeLevels(6, 1);
  for (int e : {0, 4}) {
    const LevelPlanes &lv = *levels[e * 10 + 8];
    for (int y = 1; y < 63; y++)
      for (int x = 1; x < 63; x++)
        if (lv.at1(x, y) == 99) {
          EXPECT_GE(lv.at0(x, y + 1), 107);  // the figure appears south of the player
          // With the trigger at (50, 50), rows 49 down to 44 must be floor without objects, and
          // row 51 must be floor.
          for (int k = 1; k <= 6; k++) {
            EXPECT_GE(lv.at0(x, y - k), 107) << "the figure runs six tiles north";
            EXPECT_EQ(lv.at1(x, y - k), 0);
          }
        }
  }
}

TEST(PageFixtures, LongSoundAndOddSpritePageReachTheReaderAsBuilt) {
  TempDir dir;
  DataSetFixture data(DataSet::bk1);
  // Seventeen pages hold 69632 bytes and the last one 368. The stored length is only 4464, so the
  // reader has to recover the full size from the pages the sound spans.
  data.content.digitized[0] = Bytes(70000, 0x80);  // 18 pages; the stored length is 70000 mod 65536
  data.WriteTo(dir.path());
  // A hand-made page file: one wall page, two sprites, the second at an odd distance.
  PageFileContent pf;
  pf.sprite_start = 1;
  pf.sound_start = 3;
  // The first sprite's 7 bytes put the second at distance 4103 from the start, which is odd. The
  // last page is the sound table, with one sound of 10 bytes.
  pf.pages = {Bytes(4096, 1), Bytes(7, 2), Bytes(8, 3), Bytes(10, 4), EncodeSoundInfo({{0, 10}})};
  ScopedChdir here(dir.path());
  // Refusals become exceptions for this test, so that a rejected file ends in a failure message.
  // The previous handler is kept because the setting is global.
  const QuitHandler old = SetQuitHandler(QuitThrowingHandler);
  std::strcpy(extension, "bk1");
  try {
    PM_Startup();
    PMDigitizedSound sounds[64];
    ASSERT_GE(PM_ReadDigitizedSounds(sounds, 64), 46);
    EXPECT_EQ(sounds[0].length, 70000);
    // The 70000-byte sound fills pages 0 to 17, so the next one must begin at 18.
    EXPECT_EQ(sounds[1].firstpage, 18);
    // The first page file is closed before it is overwritten, and the second startup then reads
    // the new file under the same name.
    PM_Shutdown();
    WriteFileBytes("vswap.bk1", EncodePageFile(pf));
    PM_Startup();
    EXPECT_EQ(PM_GetPageSize(1), 8u);  // 7 bytes and the pad in front of the odd sprite
    EXPECT_EQ(PM_GetPage(2)[0], 3);
    EXPECT_EQ((PM_GetPage(2) - PMPageData) % 2, 0);
    PM_Shutdown();
  } catch (const QuitCalled &q) {
    ADD_FAILURE() << q.message;
  }
  SetQuitHandler(old);
}

TEST(Levels, TheLayoutDocumentedForTestsHolds) {
  const auto levels = MakeLevels(6, 1);
  for (int m = 0; m < 60; m++) {
    SCOPED_TRACE("map " + std::to_string(m));
    const LevelPlanes &lv = *levels[m];
    const int level = m % 10, episode = m / 10;
    EXPECT_EQ(lv.at1(50, 3), 22);          // player facing west
    EXPECT_EQ(lv.at0(50, 3), 107 + 1);     // in the first room's area
    EXPECT_EQ(lv.at1(17, 52), 98);         // the push wall
    if (level != 8) {
      // Door, one floor tile and switch lie in a row eastwards. The floor code must be at least
      // 108, since 107 would turn this exit into the secret one.
      EXPECT_EQ(lv.at0(52, 46), 100);
      EXPECT_GE(lv.at0(53, 46), 108);
      EXPECT_EQ(lv.at0(54, 46), 21);
    }
    if (level == SecretElevatorLevel(episode)) {
      EXPECT_EQ(lv.at0(52, 20), 100);
      EXPECT_EQ(lv.at0(53, 20), 107);
      EXPECT_EQ(lv.at0(54, 20), 21);
    }
    if (level == 8 && (episode == 0 || episode == 4)) {
      EXPECT_EQ(lv.at1(50, 50), 99);
    }
  }
}

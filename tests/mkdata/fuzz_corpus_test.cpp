// The fuzz targets' seed corpus: every target gets its folder, the raw form carries each file whole,
// and the small page and map files it makes for the readers are files the readers take.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "data/map_file.h"
#include "data/page_file.h"
#include "frame/config_file.h"
#include "mkdata/builtin_levels.h"
#include "mkdata/fixtures.h"
#include "mkdata/fuzz_corpus.h"
#include "mkdata/level_text.h"
#include "mkdata/room_library.h"
#include "readers_on.h"

namespace {

using mkdata::Bytes;

// The files of a raw input (fuzz/fuzz_support.h's reading of an even first byte), `count` of them.
std::vector<Bytes> SplitRaw(const Bytes &input, size_t count)
{
  std::vector<Bytes> files;
  // Starts past the mode byte. Each file but the last has its four-byte length before it; the last
  // runs to the end of the input. With two files in 13 bytes and a first length of 3, the first
  // file is bytes 5 to 7 and the second the 5 bytes from 8 on. `count` must be the number of files
  // the input was made with.
  size_t at = 1;
  for (size_t i = 0; i < count; i++) {
    size_t take = input.size() - at;
    if (i + 1 < count) {
      take = mkdata::GetU32(input, at);
      at += 4;
    }
    files.emplace_back(input.begin() + at, input.begin() + at + take);
    at += take;
  }
  return files;
}

class FuzzCorpus : public testing::Test {
 protected:
  // Runs once before the first test of the suite. The tests share this one corpus and just read
  // it, so their order does not matter.
  static void SetUpTestSuite()
  {
    dir_ = new mkdata::TempDir;
    written_ = mkdata::WriteFuzzCorpus(dir_->path());
  }
  static void TearDownTestSuite()
  {
    // Deleted by hand because a static pointer's object would otherwise never be destroyed.
    delete dir_;
    dir_ = nullptr;
  }
  static Bytes Input(const std::string &target, const std::string &name)
  {
    return mkdata::ReadFileBytes(dir_->path() + "/" + target + "/" + name);
  }
  static mkdata::TempDir *dir_;
  static int written_;
};
mkdata::TempDir *FuzzCorpus::dir_ = nullptr;
int FuzzCorpus::written_ = 0;

TEST_F(FuzzCorpus, EveryTargetHasItsBaselineAndValidInputs)
{
  int counted = 0;
  for (const char *target : {"audio_file", "config_file", "demo", "expansions", "graphics_file", "level_text",
                             "map_file", "page_file", "saved_game", "text_pages"}) {
    const std::string folder = dir_->path() + "/" + target;
    ASSERT_TRUE(std::filesystem::is_directory(folder)) << target;
    int inputs = 0;
    for (const auto &entry : std::filesystem::directory_iterator(folder)) {
      EXPECT_GT(entry.file_size(), 0u) << entry.path();
      inputs++;
    }
    counted += inputs;
    EXPECT_GE(inputs, 3) << target;
    if (std::string(target) != "expansions" && std::string(target) != "level_text") {
      EXPECT_EQ(Input(target, "baseline"), Bytes{1}) << target;
    }
  }
  EXPECT_EQ(counted, written_);
}

TEST_F(FuzzCorpus, RawInputsCarryTheDataSetsFilesWhole)
{
  for (mkdata::DataSet set : {mkdata::DataSet::bk6, mkdata::DataSet::bk1}) {
    const std::string name = set == mkdata::DataSet::bk6 ? "bk6" : "bk1";
    // Encoded afresh here, so the comparisons also rely on the fixture giving the same bytes each
    // time.
    const mkdata::FileSet files = mkdata::DataSetFixture(set).Encode();
    const auto file = [&](const char *stem) { return files.at(mkdata::FileName(stem, set)); };
    EXPECT_EQ(SplitRaw(Input("page_file", name + "-vswap"), 1), std::vector<Bytes>{file("vswap")});
    EXPECT_EQ(SplitRaw(Input("map_file", name + "-maps"), 2), (std::vector<Bytes>{file("maphead"), file("gamemaps")}));
    const std::vector<Bytes> graphics{file("vgadict"), file("vgahead"), file("vgagraph")};
    EXPECT_EQ(SplitRaw(Input("graphics_file", name + "-graphics"), 3), graphics);
    // 6 is even, so this is still a raw input.
    EXPECT_EQ(Input("graphics_file", name + "-graphics-screens")[0], 6);  // the full screens drawn too
    EXPECT_EQ(SplitRaw(Input("audio_file", name + "-audio"), 2), (std::vector<Bytes>{file("audiohed"), file("audiot")}));
  }
  for (const char *variant : {"defaults", "smallest-view", "largest-view", "mid"})
    EXPECT_EQ(Input("config_file", std::string("config-") + variant).size(), 1 + ConfigFileSize) << variant;
  // A saved-game body is far longer than the input's mode byte.
  EXPECT_GT(Input("saved_game", "bk6-map0").size(), 1000u);
}

// The level text target starts from files the reader takes: every room of the library and every
// hand-made level as built in, and whole levels of each set written as level files, which read back into the same walls,
// doors, push walls and objects (the areas are numbered anew; objects left out only when the
// legend runs out of glyphs, which these levels do not reach).
TEST_F(FuzzCorpus, LevelTextSeedsAreRoomsAndWholeLevelsTheReaderTakes)
{
  for (size_t r = 0; r < mkdata::kEmbeddedRoomFileCount; r++) {
    const mkdata::EmbeddedFile &room = mkdata::kEmbeddedRoomFiles[r];
    const Bytes seed = Input("level_text", std::string("room-") + room.name);
    EXPECT_EQ(seed, Bytes(room.data, room.data + room.size)) << room.name;
    EXPECT_NO_THROW(mkdata::ParseRoomText(room.name, std::string(seed.begin(), seed.end()))) << room.name;
  }
  ASSERT_GE(mkdata::kEmbeddedLevelFileCount, 1u);
  for (size_t l = 0; l < mkdata::kEmbeddedLevelFileCount; l++) {
    const mkdata::EmbeddedFile &level = mkdata::kEmbeddedLevelFiles[l];
    const Bytes seed = Input("level_text", std::string("level-") + level.name);
    EXPECT_EQ(seed, Bytes(level.data, level.data + level.size)) << level.name;
    EXPECT_NO_THROW(mkdata::ParseLevelText(level.name, std::string(seed.begin(), seed.end()))) << level.name;
  }
  for (mkdata::DataSet set : {mkdata::DataSet::bk6, mkdata::DataSet::bk3, mkdata::DataSet::bk1}) {
    const std::string name = set == mkdata::DataSet::bk6 ? "bk6" : set == mkdata::DataSet::bk3 ? "bk3" : "bk1";
    const mkdata::DataSetContent content = mkdata::MakeDataSetContent({set, 1, false});
    int levels = 0;
    for (int m = 0; m < 4; m++) {
      SCOPED_TRACE(name + " map " + std::to_string(m));
      ASSERT_TRUE(content.levels[static_cast<size_t>(m)].has_value());
      const mkdata::LevelPlanes &made = *content.levels[static_cast<size_t>(m)];
      const Bytes seed = Input("level_text", name + "-map" + std::to_string(m));
      mkdata::LevelPlanes read;
      try {
        read = mkdata::ParseLevelText("seed.txt", std::string(seed.begin(), seed.end()));
      } catch (const mkdata::LevelTextError &e) {
        ADD_FAILURE() << e.what();
        continue;
      }
      levels++;
      for (int i = 0; i < 4096; i++) {
        const bool floor = made.plane0[static_cast<size_t>(i)] >= 108 && made.plane0[static_cast<size_t>(i)] <= 143;
        if (floor) EXPECT_GE(read.plane0[static_cast<size_t>(i)], 108) << "tile " << i;
        else EXPECT_EQ(read.plane0[static_cast<size_t>(i)], made.plane0[static_cast<size_t>(i)]) << "tile " << i;
        EXPECT_EQ(read.plane1[static_cast<size_t>(i)], made.plane1[static_cast<size_t>(i)]) << "tile " << i;
      }
    }
    EXPECT_EQ(levels, 4);
  }
}

TEST_F(FuzzCorpus, SmallPageAndMapFilesAreTakenByTheReaders)
{
  mkdata::TempDir home;
  mkdata::ScopedChdir here(home.path());
  // The full set comes first, to supply the other files the readers open; the small files then
  // replace three of its own. The other way round, the full set would overwrite them. The bare
  // names below land in `home` because it is the current directory.
  mkdata::DataSetFixture(mkdata::DataSet::bk6).WriteTo(home.path());
  const Bytes vswap = SplitRaw(Input("page_file", "bk6-vswap-small"), 1)[0];
  const std::vector<Bytes> maps = SplitRaw(Input("map_file", "bk6-maps-small"), 2);
  mkdata::WriteFileBytes("vswap.bk6", vswap);
  mkdata::WriteFileBytes("maphead.bk6", maps[0]);
  mkdata::WriteFileBytes("gamemaps.bk6", maps[1]);
  try {
    // Built inside the try block, so that a quit while the readers start up is reported as well.
    mkdatatest::ReadersOn readers(mkdata::DataSet::bk6);
    EXPECT_EQ(PMSpriteStart, 4);
    EXPECT_EQ(PMSoundStart, 8);
    // That is at least 10 pages: with sounds starting at page 8, pages 8 and 9 are both there.
    EXPECT_GT(ChunksInFile, PMSoundStart + 1);  // sound pages, then the sound-info page
    for (int page = 0; page < ChunksInFile; page++) EXPECT_NE(PM_GetPage(page), nullptr) << page;
    // Slots without a map have a null header and are skipped; a map that cannot be loaded ends in
    // the catch below.
    int levels = 0;
    for (int map = 0; map < NUMMAPS; map++)
      if (mapheaderseg[map]) {
        CA_CacheMap(map);
        levels++;
      }
    EXPECT_EQ(levels, 3);
  } catch (const QuitCalled &quit) {
    ADD_FAILURE() << quit.message;
  }
}

}  // namespace

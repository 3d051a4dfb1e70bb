// The map files: header and records, both planes of a level through the two expansions, levels
// that do not exist, and planes too large for the shared scratch buffer.
#include "data_test_support.h"

#include <random>

namespace {

using datatest::DataFileTest;
using mkdata::Bytes;

// A level whose planes hold a pattern unique to `seed`, with runs (for the run-length stage) and
// repeats (for the near and far copies).
mkdata::LevelPlanes PatternLevel(int seed, const std::string &name)
{
    mkdata::LevelPlanes level;
    for (int y = 0; y < 64; y++)
        for (int x = 0; x < 64; x++)
        {
            level.at0(x, y) = (uint16_t)(x == 0 || y == 0 || x == 63 || y == 63 ? 1 : 107 + (x / 8 + y / 8 + seed) % 30);
            level.at1(x, y) = (uint16_t)((x * 7 + y * 3 + seed) % 11 == 0 ? 23 + seed : 0);
        }
    level.name = name;
    return level;
}

// A level of random words: its planes compress to more than the 4096-byte scratch buffer.
mkdata::LevelPlanes NoiseLevel(uint32_t seed)
{
    std::mt19937 random(seed);
    mkdata::LevelPlanes level;
    for (uint16_t &w : level.plane0)
        w = (uint16_t)random();
    for (uint16_t &w : level.plane1)
        w = (uint16_t)random();
    return level;
}

class MapFileTest : public DataFileTest
{
  protected:
    void WriteMaps(const std::vector<std::optional<mkdata::LevelPlanes>> &levels, uint16_t tag = 0xABCD)
    {
        files = mkdata::EncodeMaps(levels, tag);
        Write("maphead.bk6", files.maphead);
        Write("gamemaps.bk6", files.gamemaps);
    }

    void ExpectLevel(const mkdata::LevelPlanes &level)
    {
        EXPECT_TRUE(std::equal(level.plane0.begin(), level.plane0.end(), mapsegs[0]));
        EXPECT_TRUE(std::equal(level.plane1.begin(), level.plane1.end(), mapsegs[1]));
    }

    mkdata::MapFiles files;
};

TEST_F(MapFileTest, LevelsExpandIntoBothPlanes)
{
    std::vector<std::optional<mkdata::LevelPlanes>> levels(60);
    levels[0] = PatternLevel(0, "first");
    levels[1] = PatternLevel(5, "second");
    levels[59] = PatternLevel(9, "last");
    WriteMaps(levels, 0x1234);
    CAL_SetupMapFile();

    EXPECT_EQ(RLEWtag, 0x1234);
    EXPECT_NE(mapheaderseg[0], nullptr);
    EXPECT_EQ(mapheaderseg[2], nullptr); // a negative offset: no such level
    EXPECT_EQ(std::string((const char *)mapheaderseg[1]->unused + 4), "second");
    for (int map : {1, 59, 0})
    {
        CA_CacheMap(map);
        EXPECT_EQ(mapon, map);
        ExpectLevel(*levels[map]);
    }
}

TEST_F(MapFileTest, PlanesLargerThanTheScratchBufferExpand)
{
    std::vector<std::optional<mkdata::LevelPlanes>> levels(60);
    levels[3] = NoiseLevel(17);
    WriteMaps(levels);
    CAL_SetupMapFile();
    ASSERT_GT(mapheaderseg[3]->planelength[0], BufferSegBytes);
    CA_CacheMap(3);
    ExpectLevel(*levels[3]);
}

TEST_F(MapFileTest, MapsThatDoNotExistAreRefused)
{
    std::vector<std::optional<mkdata::LevelPlanes>> levels(60);
    levels[0] = PatternLevel(0, "only");
    WriteMaps(levels);
    for (int map : {1, 59, 60, -1})
    {
        CAL_SetupMapFile();
        EXPECT_QUIT_WITH(CA_CacheMap(map), "CA_CacheMap: map " + std::to_string(map) + " does not exist in gamemaps.bk6");
    }
}

TEST_F(MapFileTest, StartupOpensTheMapFilesOfTheExtension)
{
    datatest::UseExtension("bk1", 5);
    EXPECT_QUIT_WITH(CAL_SetupMapFile(), "Can't open maphead.bk1!\n");
    std::vector<std::optional<mkdata::LevelPlanes>> levels(60);
    files = mkdata::EncodeMaps(levels, 0xABCD);
    Write("maphead.bk1", files.maphead);
    EXPECT_QUIT_WITH(CAL_SetupMapFile(), "Can't open gamemaps.bk1!\n");
}

} // namespace

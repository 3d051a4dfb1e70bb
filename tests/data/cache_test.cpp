// The cache manager's file helpers and its start-up order.
#include "data_test_support.h"

#include <cstdlib>

namespace {

using datatest::DataFileTest;
using mkdata::Bytes;

class CacheTest : public DataFileTest
{
};

TEST_F(CacheTest, WriteThenLoadReturnsTheBytes)
{
    const char first[] = "a longer first version";
    ASSERT_TRUE(CA_WriteFile("DEMO0.bk6", first, sizeof first - 1));
    // A shorter second write replaces the file whole: nothing of the first version stays behind it.
    ASSERT_TRUE(CA_WriteFile("DEMO0.bk6", "short", 5));
    EXPECT_EQ(mkdata::ReadFileBytes(directory->file("DEMO0.bk6")), (Bytes{'s', 'h', 'o', 'r', 't'}));

    void *block = nullptr;
    int32_t size = -1;
    ASSERT_TRUE(CA_LoadFile("DEMO0.bk6", &block, &size));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(size, 5);
    EXPECT_EQ(std::string((const char *)block), "short"); // a zero byte follows the data
    free(block);
}

TEST_F(CacheTest, LoadFileRefusesMissingAndEmptyFiles)
{
    void *block = (void *)1;
    EXPECT_FALSE(CA_LoadFile("HELPART.bk6", &block));
    EXPECT_EQ(block, nullptr);
    Write("HELPART.bk6", Bytes());
    block = (void *)1;
    EXPECT_FALSE(CA_LoadFile("HELPART.bk6", &block));
    EXPECT_EQ(block, nullptr);
}

TEST_F(CacheTest, WriteFileFailsWhereItCannotWrite)
{
    EXPECT_FALSE(CA_WriteFile("no-such-directory/DEMO1.bk6", "x", 1));
}

TEST_F(CacheTest, StartupReadsMapThenGraphicsThenAudio)
{
    // With nothing present the map header is asked for first; with the map files present, the
    // graphics dictionary; then the audio header.
    EXPECT_QUIT_WITH(CA_Startup(), "Can't open maphead.bk6!\n");
    mkdata::MapFiles maps = mkdata::EncodeMaps({}, 0xABCD);
    Write("maphead.bk6", maps.maphead);
    Write("gamemaps.bk6", maps.gamemaps);
    EXPECT_QUIT_WITH(CA_Startup(), "Can't open vgadict.bk6!\n");
    datatest::WriteGraphics(directory->path(), datatest::SmallGraphicsChunks());
    EXPECT_QUIT_WITH(CA_Startup(), "Can't open audiohed.bk6!\n");
    datatest::WriteAudio(directory->path(), datatest::SmallAudioChunks());
    CA_Startup();
    EXPECT_EQ(mapon, -1);
    EXPECT_GE(grhandle, 0);
    EXPECT_GE(audiohandle, 0);
    EXPECT_GE(maphandle, 0);
    CA_Shutdown();
    EXPECT_EQ(grhandle, -1);
    EXPECT_EQ(audiohandle, -1);
    EXPECT_EQ(maphandle, -1);
    EXPECT_EQ(pictable, nullptr);
}

} // namespace

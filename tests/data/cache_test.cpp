// The cache manager's file helpers and its start-up order.
#include "data_test_support.h"

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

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

TEST_F(CacheTest, DataFilesThatAreNotPlainFilesCountAsMissing)
{
    // A FIFO would block a plain open until something writes to it; a directory opens but cannot be
    // read. A reader's file made one or the other is reported as missing.
    struct
    {
        const char *name;
        std::function<void()> reader;
    } cases[] = {
        {"vswap.bk6", [] { PM_Startup(); }},
        {"maphead.bk6", [] { CA_Startup(); }},
        {"audiohed.bk6", [] { CAL_SetupAudioFile(); }}, // read whole through CA_LoadFile
    };
    // Should an open block on the FIFO after all, the alarm ends the test program in 20 s instead of
    // leaving it to the two-minute limit; it is taken back however the test ends.
    struct Watchdog
    {
        Watchdog() { alarm(20); }
        ~Watchdog() { alarm(0); }
    } watchdog;
    for (const auto &c : cases)
    {
        const std::string path = directory->file(c.name);
        ASSERT_EQ(mkfifo(path.c_str(), 0644), 0) << c.name;
        EXPECT_QUIT_WITH(c.reader(), std::string("Can't open ") + c.name + "!\n");
        ASSERT_EQ(remove(path.c_str()), 0);
        ASSERT_EQ(mkdir(path.c_str(), 0755), 0) << c.name;
        EXPECT_QUIT_WITH(c.reader(), std::string("Can't open ") + c.name + "!\n");
        ASSERT_EQ(rmdir(path.c_str()), 0);
    }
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

// The cache manager's file helpers and its start-up order.
#include "data_test_support.h"

#include <cerrno>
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
    EXPECT_EQ(errno, ENOENT) << "the failure's reason is left for the caller's message";
}

// A temporary file an interrupted write left behind (cut contents, or a link put in its place) is
// removed when the next write starts: the new file is whole, nothing is written through the link,
// and no temporary file stays.
TEST_F(CacheTest, StaleTemporaryFileIsRemovedWhenTheNextWriteStarts)
{
    Write("DEMO2.bk6", Bytes{'o', 'l', 'd'});
    Write("DEMO2.bk6.tmp", Bytes(5000, 0xEE));
    ASSERT_TRUE(CA_WriteFile("DEMO2.bk6", "new", 3));
    EXPECT_EQ(mkdata::ReadFileBytes(directory->file("DEMO2.bk6")), (Bytes{'n', 'e', 'w'}));
    EXPECT_NE(access(directory->file("DEMO2.bk6.tmp").c_str(), F_OK), 0);

    Write("victim", Bytes{'k', 'e', 'e', 'p'});
    ASSERT_EQ(symlink("victim", "DEMO2.bk6.tmp"), 0);
    ASSERT_TRUE(CA_WriteFile("DEMO2.bk6", "newer", 5));
    EXPECT_EQ(mkdata::ReadFileBytes(directory->file("victim")), (Bytes{'k', 'e', 'e', 'p'}));
    struct stat info;
    ASSERT_EQ(lstat("DEMO2.bk6", &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode)) << "the new file is a plain file, not the stale link";
    EXPECT_EQ(mkdata::ReadFileBytes(directory->file("DEMO2.bk6")), (Bytes{'n', 'e', 'w', 'e', 'r'}));
    EXPECT_NE(access(directory->file("DEMO2.bk6.tmp").c_str(), F_OK), 0);

    // Something that cannot be removed in the temporary's place: the write fails, the old file stays.
    ASSERT_EQ(mkdir("DEMO2.bk6.tmp", 0755), 0);
    Write("DEMO2.bk6.tmp/inside", Bytes{1});
    EXPECT_FALSE(CA_WriteFile("DEMO2.bk6", "lost", 4));
    EXPECT_EQ(mkdata::ReadFileBytes(directory->file("DEMO2.bk6")), (Bytes{'n', 'e', 'w', 'e', 'r'}));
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

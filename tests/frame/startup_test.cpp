// Data-set detection, the configuration directory, and the exit paths through Quit.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "frame/clock.h"
#include "frame/command_line.h"
#include "frame/quit.h"
#include "frame/startup.h"
#include "menu/new_game.h"

namespace {

// A fresh temporary directory made current for the test, removed afterwards.
class InTemporaryDirectory : public testing::Test
{
protected:
    // Order matters here: the old working directory is recorded before the move so TearDown can
    // return to it, and parameters and episodes are reset so nothing set by an earlier test
    // reaches this one. The clock starts at a virtual 1000 ms, which lets tests measure a pause
    // exactly without really waiting.
    void SetUp() override
    {
        // mkdtemp overwrites the six X's in place, so this must be a writable array, not a pointer
        // to a string literal.
        char pattern[] = "/tmp/tarnvale-frame-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        char cwd[4096];
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        previousDir = cwd;
        ASSERT_EQ(chdir(dir.c_str()), 0);
        ResetParameters();
        ResetEpisodes();
        // With this handler a Quit arrives as a thrown QuitCalled instead of ending the test
        // process; ExpectQuit depends on it.
        previousHandler = SetQuitHandler(QuitThrowingHandler);
        SetVirtualClock(true, 1000);
    }
    // Undoes SetUp. The process leaves the temporary directory before it is deleted, so later
    // tests don't start in a directory that no longer exists.
    void TearDown() override
    {
        SetVirtualClock(false);
        SetQuitHandler(previousHandler);
        ASSERT_EQ(chdir(previousDir.c_str()), 0);
        std::string command = "rm -rf '" + dir + "'";
        ASSERT_EQ(system(command.c_str()), 0);
        ResetParameters();
        ResetEpisodes();
    }
    // Creates an empty file, or empties an existing one. That is enough for these tests: detection
    // goes by the file's name, and CheckForEpisodes accepts a page file of zero bytes.
    static void Touch(const char *name)
    {
        FILE *f = fopen(name, "wb");
        ASSERT_NE(f, nullptr);
        fclose(f);
    }
    // Runs `body`, expecting it to Quit; returns what Quit saw, and what was printed in `output`.
    template <typename Body>
    QuitCalled ExpectQuit(Body body, std::string *output)
    {
        // GoogleTest allows one stdout capture at a time, so calls to this helper must not be
        // nested; both the catch path and the path without a Quit end the capture before
        // returning.
        testing::internal::CaptureStdout();
        try
        {
            body();
        }
        catch (const QuitCalled &quit)
        {
            *output = testing::internal::GetCapturedStdout();
            return quit;
        }
        *output = testing::internal::GetCapturedStdout();
        // ADD_FAILURE records the failure and carries on; the fatal FAIL can't be used in a
        // function that returns a value.
        ADD_FAILURE() << "Quit was not called";
        return {};
    }

    std::string dir, previousDir;
    QuitHandler previousHandler = nullptr;
};

using DataSetDetection = InTemporaryDirectory;

TEST_F(DataSetDetection, EachPageFileDecidesExtensionAndEpisodes)
{
    struct
    {
        const char *pageFile, *ext;
        // Episodes absent out of six, which equals the zeros in `select`: bk3 has 1, 1, 1, 0, 0,
        // 0, so 3 are missing.
        int missing;
        int select[6];
    } cases[] = {
        {"vswap.bk6", "bk6", 0, {1, 1, 1, 1, 1, 1}},
        {"vswap.bk3", "bk3", 3, {1, 1, 1, 0, 0, 0}},
        {"vswap.bk1", "bk1", 5, {1, 0, 0, 0, 0, 0}},
    };
    for (const auto &c : cases)
    {
        ResetEpisodes();
        Touch(c.pageFile);
        CheckForEpisodes();
        EXPECT_STREQ(extension, c.ext);
        EXPECT_STREQ(graphext, c.ext);
        EXPECT_STREQ(audioext, c.ext);
        EXPECT_EQ(numEpisodesMissing, c.missing) << c.ext;
        for (int e = 0; e < 6; e++)
        {
            // Episode entries sit at every second menu index, so e = 2, the third episode, is
            // checked at NewEitems[4].
            EXPECT_EQ(EpisodeSelect[e], c.select[e]) << c.ext << " episode " << e + 1;
            // The new-game menu offers exactly the episodes of the set (active 1), the others
            // cannot be chosen (active 3).
            EXPECT_EQ(NewEitems[2 * e].active, c.select[e] ? 1 : 3) << c.ext << " menu entry of episode " << e + 1;
        }
        EXPECT_EQ(std::string(configname), std::string("config.") + c.ext);
        EXPECT_EQ(std::string(SaveName), std::string("savegam?.") + c.ext);
        EXPECT_EQ(std::string(demoname), std::string("DEMO?.") + c.ext);
        EXPECT_EQ(std::string(helpfilename), std::string("HELPART.") + c.ext);
        EXPECT_EQ(std::string(endfilename), std::string("ENDART1.") + c.ext);
        // The cases run from the largest set to the smallest and a larger set wins, so a bk6 file
        // left behind would make the bk3 case detect bk6.
        remove(c.pageFile);
    }
}

TEST_F(DataSetDetection, TheLargerSetWinsWhenSeveralArePresent)
{
    Touch("vswap.bk1");
    Touch("vswap.bk3");
    CheckForEpisodes();
    EXPECT_STREQ(extension, "bk3");
    Touch("vswap.bk6");
    // Clears the bk3 result, so the second detection starts as a fresh program would.
    ResetEpisodes();
    CheckForEpisodes();
    EXPECT_STREQ(extension, "bk6");
}

// Matching is case-sensitive, so the upper-case name isn't found, and bk2 isn't a known set. With
// both ignored, the outcome is the same as in an empty directory.
TEST_F(DataSetDetection, OtherNamesDoNotCount)
{
    Touch("VSWAP.BK6");
    Touch("vswap.bk2");
    std::string output;
    QuitCalled quit = ExpectQuit([] { CheckForEpisodes(); }, &output);
    EXPECT_EQ(quit.message, "NO BRACKMOOR 3-D DATA FILES to be found!");
}

TEST_F(DataSetDetection, NoDataSetQuitsWithCodeOneAfterAPause)
{
    std::string output;
    uint32_t before = GetMilliseconds();
    QuitCalled quit = ExpectQuit([] { CheckForEpisodes(); }, &output);
    EXPECT_EQ(quit.exitCode, 1);
    EXPECT_EQ(quit.message, "NO BRACKMOOR 3-D DATA FILES to be found!");
    EXPECT_EQ(output, "NO BRACKMOOR 3-D DATA FILES to be found!\n");
    // Exact equality holds because the clock is virtual: it goes from 1000 to 1800 ms.
    EXPECT_EQ(GetMilliseconds() - before, 800u) << "the message stays 800 ms before the exit";
}

TEST_F(DataSetDetection, ConfigurationDirectoryIsCreated)
{
    Touch("vswap.bk6");
    strcpy(configdir, "saves/");
    CheckForEpisodes();
    struct stat info;
    ASSERT_EQ(stat("saves", &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    // An existing directory is fine too.
    ResetEpisodes();
    // The first call made the directory, so this one meets it already there and must still finish
    // detection.
    CheckForEpisodes();
    EXPECT_STREQ(extension, "bk6");
}

// A regular file stands where a parent directory is needed, so creation fails whatever rights the
// test runs with; a permission-based set-up would not fail for root.
TEST_F(DataSetDetection, UncreatableConfigurationDirectoryQuits)
{
    Touch("vswap.bk6");
    Touch("plainfile");
    strcpy(configdir, "plainfile/saves/");
    std::string output;
    QuitCalled quit = ExpectQuit([] { CheckForEpisodes(); }, &output);
    EXPECT_EQ(quit.exitCode, 1);
    EXPECT_EQ(quit.message, "The configuration directory \"plainfile/saves/\" could not be created.");
    EXPECT_EQ(output, quit.message + "\n");
}

using ExitPaths = InTemporaryDirectory;

TEST_F(ExitPaths, MessagesAreFormattedAndPrinted)
{
    std::string output;
    QuitCalled quit = ExpectQuit([] { Quit("Out of memory at %s:%i", "display.cpp", 42); }, &output);
    EXPECT_EQ(quit.exitCode, 1);
    EXPECT_EQ(quit.message, "Out of memory at display.cpp:42");
    EXPECT_EQ(output, "Out of memory at display.cpp:42\n");
}

// Only the part after the last slash is reported, and a name without a slash is kept whole.
TEST_F(ExitPaths, OutOfMemoryNamesTheModuleAndLine)
{
    const struct {
        const char *file;
        int line;
        const char *message;
    } cases[] = {
        {"/home/builder/tarnvale/src/video/display.cpp", 76, "Out of memory at display.cpp:76"},
        {"../../src/video/pictures.cpp", 24, "Out of memory at pictures.cpp:24"},
        {"cache.cpp", 88, "Out of memory at cache.cpp:88"},
    };
    std::string output;
    for (const auto &c : cases) {
        QuitCalled quit = ExpectQuit([&c] { QuitOutOfMemory(c.file, c.line); }, &output);
        EXPECT_EQ(quit.exitCode, 1);
        EXPECT_EQ(quit.message, c.message);
        EXPECT_EQ(output, std::string(c.message) + "\n");
    }
    // Written at a source line, the macro names this file and that line, whatever the build path.
    int line = 0;
    // The assignment and the macro must stay on one source line: __LINE__ gives the same number to
    // both only there, and splitting them would break the comparison.
    QuitCalled quit = ExpectQuit([&line] { line = __LINE__; QUIT_OUT_OF_MEMORY(); }, &output);
    EXPECT_EQ(quit.message, "Out of memory at startup_test.cpp:" + std::to_string(line));
}

// The formatted text is 401 characters, 400 x's and the exclamation mark. The first 255 survive,
// and the newline is added after the cut, so 256 characters are printed.
TEST_F(ExitPaths, LongMessagesAreCutToTheBuffer)
{
    std::string longText(400, 'x');
    std::string output;
    QuitCalled quit = ExpectQuit([&] { Quit("%s!", longText.c_str()); }, &output);
    EXPECT_EQ(quit.message, std::string(255, 'x'));
    EXPECT_EQ(output, std::string(255, 'x') + "\n");
}

TEST_F(ExitPaths, EmptyMessageBeforeThePicturesLoadPrintsNothing)
{
    // Before the graphics file's picture table is loaded every exit has code 1 and no pause.
    for (const char *message : {(const char *)nullptr, ""})
    {
        std::string output;
        uint32_t before = GetMilliseconds();
        QuitCalled quit = ExpectQuit([&] { Quit(message); }, &output);
        EXPECT_EQ(quit.exitCode, 1);
        EXPECT_EQ(quit.message, "");
        EXPECT_EQ(output, "");
        EXPECT_EQ(GetMilliseconds(), before);
    }
}

// EndProgram hands its code over unchanged, so 0 stays 0 here, although a Quit at this stage gives
// 1.
TEST_F(ExitPaths, DirectExitsReachTheHandlerWithTheirCode)
{
    std::string output;
    QuitCalled quit = ExpectQuit([] { EndProgram(1); }, &output);
    EXPECT_EQ(quit.exitCode, 1);
    EXPECT_EQ(quit.message, "");
    quit = ExpectQuit([] { EndProgram(0); }, &output);
    EXPECT_EQ(quit.exitCode, 0);
}

TEST_F(ExitPaths, AReplacedShutDownRunsInPlaceOfTheManagersAndTheHandlerStillEnds)
{
    // The fuzz targets keep the engine up through a Quit: their shut-down runs once per Quit, for a
    // message and for a normal exit alike, and the handler still gets the message and the code.
    static int calls;
    // The counter is static so that the lambda needs no capture and can convert to a plain
    // function pointer. A static keeps its value if the test is repeated in one process, hence the
    // reset.
    calls = 0;
    const QuitShutdown counting = [] { calls++; };
    const QuitShutdown previous = SetQuitShutdown(counting);
    EXPECT_EQ(previous, nullptr);
    std::string output;
    QuitCalled quit = ExpectQuit([] { Quit("Broken chunk %d", 7); }, &output);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(quit.exitCode, 1);
    EXPECT_EQ(quit.message, "Broken chunk 7");
    EXPECT_EQ(output, "Broken chunk 7\n");
    quit = ExpectQuit([] { Quit(nullptr); }, &output);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(quit.message, "");
    // Null puts the managers' own shut-down back.
    EXPECT_EQ(SetQuitShutdown(nullptr), counting);
    quit = ExpectQuit([] { Quit("Again"); }, &output);
    // Still 2 after a third Quit, which shows that the replacement is no longer called.
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(quit.message, "Again");
}

} // namespace

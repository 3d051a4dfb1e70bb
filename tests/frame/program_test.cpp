// The built program run as a user runs it: a child process in a temporary directory, headless.
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "mkdata/fixtures.h"

namespace {

const char programPath[] = TARNVALE_BINARY_DIR "/tarnvale";

// Runs the program in `dir`. With `stopAfterSleepingLooks` above 0, once the program sits in a key
// wait (asleep on that many looks in a row) it gets SIGINT, which SDL turns into a close request.
mkdata::HeadlessRun RunProgram(const std::string &dir, std::vector<std::string> args, int stopAfterSleepingLooks = 0)
{
    mkdata::HeadlessRun run = mkdata::RunHeadless(dir, programPath, std::move(args), stopAfterSleepingLooks);
    EXPECT_TRUE(run.finished) << "the program did not end";
    return run;
}

TEST(Program, EmptyDirectoryHasNoDataSet)
{
    mkdata::TempDir dir;
    mkdata::HeadlessRun r = RunProgram(dir.path(), {"--windowed"});
    EXPECT_EQ(r.out, "NO BRACKMOOR 3-D DATA FILES to be found!\n");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.exit_code, 1);
}

TEST(Program, HelpAndBadOptionsEndWithCodeOne)
{
    mkdata::TempDir dir;
    mkdata::HeadlessRun help = RunProgram(dir.path(), {"--help"});
    EXPECT_EQ(help.exit_code, 1);
    EXPECT_EQ(help.out.rfind("Tarnvale v1.7 ($Revision: 256 $)\n", 0), 0u) << help.out;
    EXPECT_NE(help.out.find("default: 44100)\n"), std::string::npos);

    mkdata::HeadlessRun bad = RunProgram(dir.path(), {"--bits", "15"});
    EXPECT_EQ(bad.exit_code, 1);
    EXPECT_EQ(bad.out.rfind("Screen color depth must be 8, 16, 24, or 32!\n\nTarnvale v1.7", 0), 0u);
    EXPECT_EQ(bad.out.substr(help.out.size() > 0 ? bad.out.size() - help.out.size() : 0),
              help.out)
        << "the same help text follows the message";
}

TEST(Program, ReachesTheSignonWaitAndLeavesCleanlyOnAQuitRequest)
{
    mkdata::TempDir dir;
    mkdata::DataSetFixture data(mkdata::DataSet::bk1);
    data.WriteTo(dir.path());
    mkdata::HeadlessRun r = RunProgram(dir.path(), {"--windowed", "--res", "320", "200"}, 5);
    EXPECT_TRUE(r.reached_wait);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.exit_code, 0);
}

TEST(Program, TedlevelGoesStraightIntoTheLevelAndAQuitRequestWritesTheConfiguration)
{
    mkdata::TempDir dir;
    mkdata::DataSetFixture data(mkdata::DataSet::bk6);
    data.WriteTo(dir.path());
    // The play loop sleeps between its frames; a close request there ends the program normally.
    mkdata::HeadlessRun r = RunProgram(dir.path(), {"--windowed", "--tedlevel", "0", "--nowait"}, 2);
    EXPECT_TRUE(r.reached_wait);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(access(dir.file("config.bk6").c_str(), F_OK), 0) << "a normal exit writes the configuration";
}

TEST(Program, ExtraDelayHasACeilingAndStillAnswersAQuitRequest)
{
    mkdata::TempDir dir;
    mkdata::DataSetFixture data(mkdata::DataSet::bk6);
    data.WriteTo(dir.path());
    mkdata::HeadlessRun refused = RunProgram(dir.path(), {"--extravbls", "2147483647", "--tedlevel", "0"});
    EXPECT_EQ(refused.exit_code, 1);
    EXPECT_EQ(refused.out.rfind("Extravbls must be at most 100!\n\nTarnvale v1.7", 0), 0u) << refused.out;

    // At the ceiling the play loop sleeps 800 ms after each frame; SIGINT there ends the game.
    mkdata::HeadlessRun r =
        RunProgram(dir.path(), {"--windowed", "--tedlevel", "0", "--nowait", "--extravbls", "100"}, 10);
    EXPECT_TRUE(r.reached_wait);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.exit_code, 0);
}

TEST(Program, TedlevelOutsideTheDataSetIsRefused)
{
    mkdata::TempDir dir;
    mkdata::DataSetFixture data(mkdata::DataSet::bk1);
    data.WriteTo(dir.path());
    mkdata::HeadlessRun r = RunProgram(dir.path(), {"--windowed", "--tedlevel", "10", "--nowait"});
    EXPECT_EQ(r.out, "The tedlevel option must name a level between 0 and 9 of this data set!\n");
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(access(dir.file("config.bk1").c_str(), F_OK), 0) << "an error exit writes no configuration";
}

// A set whose last maps are missing gives the range it really holds; a missing map inside the range
// is refused with the same range.
TEST(Program, TedlevelRangeIsTheOneTheSetHolds)
{
    mkdata::TempDir dir;
    mkdata::DataSetFixture data(mkdata::DataSet::bk3);
    data.RemoveLevel(29);
    data.RemoveLevel(28);
    data.RemoveLevel(12);
    data.WriteTo(dir.path());
    for (const char *level : {"29", "12"}) {
        mkdata::HeadlessRun r = RunProgram(dir.path(), {"--windowed", "--tedlevel", level, "--nowait"});
        EXPECT_EQ(r.out, "The tedlevel option must name a level between 0 and 27 of this data set!\n") << level;
        EXPECT_EQ(r.exit_code, 1) << level;
    }
}

TEST(Program, DamagedPageFileIsNamed)
{
    mkdata::TempDir dir;
    std::ofstream(dir.file("vswap.bk6")).put(0);
    mkdata::HeadlessRun r = RunProgram(dir.path(), {"--windowed"});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.out.find("vswap.bk6"), std::string::npos) << r.out;
}

} // namespace

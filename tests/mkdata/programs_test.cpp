// The two programs on sets written by the builder: the mkdata command writes a complete set,
// and the game starts on each of the three sets, reaches its first key wait and prints nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "mkdata/fixtures.h"

using namespace mkdata;

namespace {

// Runs `program` in `dir` headless; with `stop_at_wait`, once the program sleeps in a key wait
// (five looks in a row) it gets SIGINT, which it takes as a close request.
HeadlessRun RunIn(const std::string &dir, const std::string &program, std::vector<std::string> args, bool stop_at_wait) {
  HeadlessRun r = RunHeadless(dir, program, std::move(args), stop_at_wait ? 5 : 0);
  EXPECT_TRUE(r.finished) << program << " did not end";
  return r;
}

const std::string kGame = TARNVALE_BINARY_DIR "/tarnvale";
const std::string kBuilder = TARNVALE_BINARY_DIR "/mkdata";

}  // namespace

TEST(MkdataCommand, WritesTheWholeSetAndRefusesBadArguments) {
  TempDir dir;
  const std::string out = dir.path() + "/set";
  HeadlessRun r = RunIn(dir.path(), kBuilder, {out, "--set", "bk3", "--seed", "5"}, false);
  EXPECT_EQ(r.exit_code, 0) << r.err;
  const FileSet expected = EncodeDataSet(MakeDataSetContent(DataSetOptions{DataSet::bk3, 5, false}));
  for (const auto &f : expected) EXPECT_EQ(ReadFileBytes(out + "/" + f.first), f.second) << f.first;
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(out), std::filesystem::directory_iterator{}),
            static_cast<long>(expected.size()));
  for (const std::vector<std::string> &bad : std::vector<std::vector<std::string>>{
           {}, {out}, {out, "--set", "bk2"}, {out, "--set"}, {out, "--set", "bk6", "--seed", "x"}, {"--set", "bk6"}}) {
    HeadlessRun b = RunIn(dir.path(), kBuilder, bad, false);
    EXPECT_EQ(b.exit_code, 2);
    EXPECT_NE(b.err.find("usage: mkdata"), std::string::npos);
  }
}

TEST(MkdataCommand, RecordsTheDemosIntoADirectoryNamedRelatively) {
  // The recording children play inside the set's directory; a relative name given to the command
  // must still reach the same files.
  TempDir dir;
  HeadlessRun r = RunIn(dir.path(), kBuilder, {"set", "--set", "bk1", "--levels", "playable", "--record-demos"}, false);
  EXPECT_EQ(r.exit_code, 0) << r.err;
  const Bytes written = ReadFileBytes(dir.path() + "/set/vgagraph.bk1");
  const FileSet unrecorded =
      EncodeDataSet(MakeDataSetContent(DataSetOptions{DataSet::bk1, DataSetOptions{}.seed, false, true}));
  EXPECT_NE(written, unrecorded.at("vgagraph.bk1")) << "the recorded demos replace the synthetic ones";
  EXPECT_FALSE(std::filesystem::exists(dir.path() + "/set/.recorded-demos"));
}

class GameOnSet : public ::testing::TestWithParam<DataSet> {};

TEST_P(GameOnSet, StartsAndPrintsNothing) {
  TempDir dir;
  WriteDataSet(dir.path(), DataSetOptions{GetParam(), 1, false});
  HeadlessRun r = RunIn(dir.path(), kGame, {"--windowed", "--res", "320", "200"}, true);
  EXPECT_TRUE(r.reached_wait);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.exit_code, 0);
}

INSTANTIATE_TEST_SUITE_P(Sets, GameOnSet, ::testing::Values(DataSet::bk6, DataSet::bk3, DataSet::bk1),
                         [](const auto &info) { return std::string(Extension(info.param)); });

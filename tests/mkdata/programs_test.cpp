// The two programs on sets written by the builder: the mkdata command writes a complete set,
// and the game starts on each of the three sets, reaches its first key wait and prints nothing.
#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "mkdata/fixtures.h"

using namespace mkdata;

namespace {

struct ProgramRun {
  std::string out, err;
  int exit_code = -1;  // -1: did not exit normally
  bool reached_wait = false;
};

bool Sleeping(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/syscall");
  long number = -1;
  if (!(in >> number)) return false;
#ifdef SYS_nanosleep
  if (number == SYS_nanosleep) return true;
#endif
  return number == SYS_clock_nanosleep;
}

// Runs `program` in `dir` headless. With `stop_at_wait`, once the program sleeps in a key
// wait (five looks in a row) it gets SIGINT, which it takes as a close request. A run that
// does not end within 30 s of polling is killed and reported (a hang, not a measurement).
ProgramRun RunIn(const std::string &dir, const std::string &program, std::vector<std::string> args, bool stop_at_wait) {
  ProgramRun r;
  int out[2], err[2];
  if (pipe(out) != 0 || pipe(err) != 0) {
    ADD_FAILURE() << "pipe";
    return r;
  }
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(out[1], 1);
    dup2(err[1], 2);
    close(out[0]);
    close(err[0]);
    if (chdir(dir.c_str()) != 0) _exit(126);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::vector<char *> argv{const_cast<char *>(program.c_str())};
    for (std::string &a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  close(out[1]);
  close(err[1]);
  bool out_open = true, err_open = true;
  int looks = 0;
  for (int polls = 0; (out_open || err_open) && polls < 1500;) {
    pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    if (poll(fds, 2, 20) == 0) {
      polls++;
      if (stop_at_wait && !r.reached_wait) {
        looks = Sleeping(pid) ? looks + 1 : 0;
        if (looks >= 5) {
          r.reached_wait = true;
          kill(pid, SIGINT);
        }
      }
      continue;
    }
    char buf[4096];
    if (fds[0].revents) {
      const ssize_t n = read(out[0], buf, sizeof buf);
      if (n > 0) r.out.append(buf, static_cast<size_t>(n));
      else out_open = false;
    }
    if (fds[1].revents) {
      const ssize_t n = read(err[0], buf, sizeof buf);
      if (n > 0) r.err.append(buf, static_cast<size_t>(n));
      else err_open = false;
    }
  }
  if (out_open || err_open) {
    ADD_FAILURE() << program << " did not end";
    kill(pid, SIGKILL);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  close(out[0]);
  close(err[0]);
  if (WIFEXITED(status)) r.exit_code = WEXITSTATUS(status);
  return r;
}

const std::string kGame = TARNVALE_BINARY_DIR "/tarnvale";
const std::string kBuilder = TARNVALE_BINARY_DIR "/mkdata";

}  // namespace

TEST(MkdataCommand, WritesTheWholeSetAndRefusesBadArguments) {
  TempDir dir;
  const std::string out = dir.path() + "/set";
  ProgramRun r = RunIn(dir.path(), kBuilder, {out, "--set", "bk3", "--seed", "5"}, false);
  EXPECT_EQ(r.exit_code, 0) << r.err;
  const FileSet expected = EncodeDataSet(MakeDataSetContent(DataSetOptions{DataSet::bk3, 5, false}));
  for (const auto &f : expected) EXPECT_EQ(ReadFileBytes(out + "/" + f.first), f.second) << f.first;
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(out), std::filesystem::directory_iterator{}),
            static_cast<long>(expected.size()));
  for (const std::vector<std::string> &bad : std::vector<std::vector<std::string>>{
           {}, {out}, {out, "--set", "bk2"}, {out, "--set"}, {out, "--set", "bk6", "--seed", "x"}, {"--set", "bk6"}}) {
    ProgramRun b = RunIn(dir.path(), kBuilder, bad, false);
    EXPECT_EQ(b.exit_code, 2);
    EXPECT_NE(b.err.find("usage: mkdata"), std::string::npos);
  }
}

class GameOnSet : public ::testing::TestWithParam<DataSet> {};

TEST_P(GameOnSet, StartsAndPrintsNothing) {
  TempDir dir;
  WriteDataSet(dir.path(), DataSetOptions{GetParam(), 1, false});
  ProgramRun r = RunIn(dir.path(), kGame, {"--windowed", "--res", "320", "200"}, true);
  EXPECT_TRUE(r.reached_wait);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.exit_code, 0);
}

INSTANTIATE_TEST_SUITE_P(Sets, GameOnSet, ::testing::Values(DataSet::bk6, DataSet::bk3, DataSet::bk1),
                         [](const auto &info) { return std::string(Extension(info.param)); });

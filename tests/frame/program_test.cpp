// The built program run as a user runs it: a child process in a temporary directory, headless.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "mkdata/fixtures.h"

namespace {

const char programPath[] = TARNVALE_BINARY_DIR "/tarnvale";

// How long any one run may take before the test gives up on it (a hang, not a measurement).
const int runLimitMs = 30000;

struct RunResult
{
    std::string output; // standard output
    std::string errors; // standard error
    int exitCode = -1;  // -1 when it did not exit normally
    bool reachedWait = false;
};

// The main thread of `pid` is asleep in a timed sleep (the key waits sleep in short steps).
bool IsSleeping(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/syscall");
    long number = -1;
    if (!(in >> number))
        return false;
#ifdef SYS_nanosleep
    if (number == SYS_nanosleep)
        return true;
#endif
    return number == SYS_clock_nanosleep;
}

// Reads what is available from `fd` into `text`; false at end of file.
bool Drain(int fd, std::string &text)
{
    char buffer[4096];
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n > 0)
        text.append(buffer, (size_t)n);
    return n > 0;
}

// Runs the program in `dir`. With `interruptAtWait`, once the program sits in a key wait
// (asleep for several looks in a row) it gets SIGINT, which SDL turns into a close request.
RunResult RunProgram(const std::string &dir, std::vector<std::string> args, bool interruptAtWait = false,
                     int sleepingLooksNeeded = 5)
{
    int out[2], err[2];
    EXPECT_EQ(pipe(out), 0);
    EXPECT_EQ(pipe(err), 0);
    pid_t pid = fork();
    if (pid == 0)
    {
        dup2(out[1], 1);
        dup2(err[1], 2);
        close(out[0]);
        close(err[0]);
        if (chdir(dir.c_str()) != 0)
            _exit(126);
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        std::vector<char *> argv;
        argv.push_back(const_cast<char *>(programPath));
        for (std::string &a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(programPath, argv.data());
        _exit(127);
    }
    close(out[1]);
    close(err[1]);

    RunResult result;
    int sleepingLooks = 0, waitedMs = 0;
    bool outOpen = true, errOpen = true;
    while ((outOpen || errOpen) && waitedMs < runLimitMs)
    {
        pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
        int ready = poll(fds, 2, 20);
        if (ready == 0)
        {
            waitedMs += 20;
            if (interruptAtWait && !result.reachedWait)
            {
                sleepingLooks = IsSleeping(pid) ? sleepingLooks + 1 : 0;
                if (sleepingLooks >= sleepingLooksNeeded)
                {
                    result.reachedWait = true;
                    kill(pid, SIGINT);
                }
            }
            continue;
        }
        if (fds[0].revents && !Drain(out[0], result.output))
            outOpen = false;
        if (fds[1].revents && !Drain(err[0], result.errors))
            errOpen = false;
    }
    if (outOpen || errOpen)
    {
        ADD_FAILURE() << "the program did not end";
        kill(pid, SIGKILL);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    close(out[0]);
    close(err[0]);
    if (WIFEXITED(status))
        result.exitCode = WEXITSTATUS(status);
    return result;
}

TEST(Program, EmptyDirectoryHasNoDataSet)
{
    mkdata::TempDir dir;
    RunResult r = RunProgram(dir.path(), {"--windowed"});
    EXPECT_EQ(r.output, "NO BRACKMOOR 3-D DATA FILES to be found!\n");
    EXPECT_EQ(r.errors, "");
    EXPECT_EQ(r.exitCode, 1);
}

TEST(Program, HelpAndBadOptionsEndWithCodeOne)
{
    mkdata::TempDir dir;
    RunResult help = RunProgram(dir.path(), {"--help"});
    EXPECT_EQ(help.exitCode, 1);
    EXPECT_EQ(help.output.rfind("Tarnvale v1.7 ($Revision: 256 $)\n", 0), 0u) << help.output;
    EXPECT_NE(help.output.find("default: 44100)\n"), std::string::npos);

    RunResult bad = RunProgram(dir.path(), {"--bits", "15"});
    EXPECT_EQ(bad.exitCode, 1);
    EXPECT_EQ(bad.output.rfind("Screen color depth must be 8, 16, 24, or 32!\n\nTarnvale v1.7", 0), 0u);
    EXPECT_EQ(bad.output.substr(help.output.size() > 0 ? bad.output.size() - help.output.size() : 0),
              help.output)
        << "the same help text follows the message";
}

TEST(Program, ReachesTheSignonWaitAndLeavesCleanlyOnAQuitRequest)
{
    mkdata::TempDir dir;
    mkdata::DataSetFixture data(mkdata::DataSet::bk1);
    data.WriteTo(dir.path());
    RunResult r = RunProgram(dir.path(), {"--windowed", "--res", "320", "200"}, true);
    EXPECT_TRUE(r.reachedWait);
    EXPECT_EQ(r.output, "");
    EXPECT_EQ(r.errors, "");
    EXPECT_EQ(r.exitCode, 0);
}

TEST(Program, TedlevelGoesStraightIntoTheLevelAndAQuitRequestWritesTheConfiguration)
{
    mkdata::TempDir dir;
    mkdata::DataSetFixture data(mkdata::DataSet::bk6);
    data.WriteTo(dir.path());
    // The play loop sleeps between its frames; a close request there ends the program normally.
    RunResult r = RunProgram(dir.path(), {"--windowed", "--tedlevel", "0", "--nowait"}, true, 2);
    EXPECT_TRUE(r.reachedWait);
    EXPECT_EQ(r.output, "");
    EXPECT_EQ(r.errors, "");
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(access(dir.file("config.bk6").c_str(), F_OK), 0) << "a normal exit writes the configuration";
}

TEST(Program, TedlevelOutsideTheDataSetIsRefused)
{
    mkdata::TempDir dir;
    mkdata::DataSetFixture data(mkdata::DataSet::bk1);
    data.WriteTo(dir.path());
    RunResult r = RunProgram(dir.path(), {"--windowed", "--tedlevel", "10", "--nowait"});
    EXPECT_EQ(r.output, "The tedlevel option must name a level between 0 and 9 of this data set!\n");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(access(dir.file("config.bk1").c_str(), F_OK), 0) << "an error exit writes no configuration";
}

TEST(Program, DamagedPageFileIsNamed)
{
    mkdata::TempDir dir;
    std::ofstream(dir.file("vswap.bk6")).put(0);
    RunResult r = RunProgram(dir.path(), {"--windowed"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.output.find("vswap.bk6"), std::string::npos) << r.output;
}

} // namespace

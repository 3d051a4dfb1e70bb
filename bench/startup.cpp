// Start-up cost: from process start to the sign-on key wait, for the built program on our free
// data set, headless. The roofline beside it is the same program started with --help, which
// only loads, parses the command line and exits: the floor no start-up can go below.
#include <benchmark/benchmark.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "mkdata/fixtures.h"

namespace {

#ifndef TARNVALE_PROGRAM
#define TARNVALE_PROGRAM "tarnvale"
#endif

using Clock = std::chrono::steady_clock;

pid_t Start(const std::string &dir, const char *option)
{
    pid_t pid = fork();
    if (pid == 0)
    {
        if (chdir(dir.c_str()) != 0)
            _exit(126);
        if (!freopen("/dev/null", "w", stdout))
            _exit(126);
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        execl(TARNVALE_PROGRAM, TARNVALE_PROGRAM, "--windowed", option, (char *)nullptr); // option may be null
        _exit(127);
    }
    return pid;
}

const std::string &DataDirectory()
{
    static mkdata::TempDir dir;
    static bool written = [] {
        mkdata::DataSetFixture data(mkdata::DataSet::bk6);
        data.WriteTo(dir.path());
        return true;
    }();
    (void)written;
    return dir.path();
}

void BM_StartupToSignonWait(benchmark::State &state)
{
    const std::string &dir = DataDirectory();
    for (auto _ : state)
    {
        Clock::time_point start = Clock::now();
        pid_t pid = Start(dir, nullptr);
        Clock::time_point firstSleep = start;
        int sleepingLooks = 0;
        while (sleepingLooks < 3)
        {
            if (mkdata::MainThreadSleeping(pid))
            {
                if (sleepingLooks++ == 0)
                    firstSleep = Clock::now();
            }
            else
                sleepingLooks = 0;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
            int status;
            if (waitpid(pid, &status, WNOHANG) == pid)
            {
                state.SkipWithError("the program ended before its key wait");
                return;
            }
        }
        state.SetIterationTime(std::chrono::duration<double>(firstSleep - start).count());
        kill(pid, SIGINT);
        waitpid(pid, nullptr, 0);
    }
}
BENCHMARK(BM_StartupToSignonWait)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// Roofline: load the program, parse --help, print, exit.
void BM_RooflineProcessStartAndExit(benchmark::State &state)
{
    const std::string &dir = DataDirectory();
    for (auto _ : state)
    {
        Clock::time_point start = Clock::now();
        pid_t pid = Start(dir, "--help");
        waitpid(pid, nullptr, 0);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
}
BENCHMARK(BM_RooflineProcessStartAndExit)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

BENCHMARK_MAIN();

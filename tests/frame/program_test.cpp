// The built program run as a user runs it: a child process in a temporary directory, headless.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "mkdata/fixtures.h"

namespace {

const char programPath[] = TARNVALE_BINARY_DIR "/tarnvale";

// Runs the program in `dir`. With `stopAfterSleepingLooks` above 0, once the program sits in a key
// wait (asleep on that many looks in a row) it gets SIGINT, which SDL turns into a close request.
mkdata::HeadlessRun RunProgram(const std::string &dir, std::vector<std::string> args, int stopAfterSleepingLooks = 0,
                              const std::vector<std::pair<std::string, std::string>> &environment = {})
{
    mkdata::HeadlessRun run =
        mkdata::RunHeadless(dir, programPath, std::move(args), stopAfterSleepingLooks, environment);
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

    // A level number that is not wholly a number starts no level: its message and the help text.
    mkdata::HeadlessRun loose = RunProgram(dir.path(), {"--tedlevel", "12x", "--nowait"});
    EXPECT_EQ(loose.exit_code, 1);
    EXPECT_EQ(loose.out, "The tedlevel option must be between 0 and 59!\n\n" + help.out);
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

// A run where the sound device cannot be opened plays silently and says so once; the configuration
// it writes keeps the player's sound modes, so the next run with a device sounds again.
TEST(Program, ARunWithoutASoundDeviceKeepsTheSoundSettings)
{
    mkdata::TempDir dir;
    mkdata::DataSetFixture data(mkdata::DataSet::bk1);
    data.WriteTo(dir.path());
    // A first run with a device writes the player's modes: AdLib effects and music, digitized sound.
    mkdata::HeadlessRun first = RunProgram(dir.path(), {"--res", "320", "200"}, 5);
    ASSERT_TRUE(first.reached_wait);
    ASSERT_EQ(first.exit_code, 0);
    auto modes = [&] {
        const std::vector<uint8_t> config = mkdata::ReadFileBytes(dir.file("config.bk1"));
        std::vector<int> m;
        for (size_t at = 464; at < 476 && config.size() >= 476; at += 4)
            m.push_back(config[at] | config[at + 1] << 8 | config[at + 2] << 16 | config[at + 3] << 24);
        return m;
    };
    ASSERT_EQ(modes(), (std::vector<int>{2, 1, 2}));

    for (int run = 0; run < 2; run++)
    {
        SCOPED_TRACE(run == 0 ? "run without a device" : "the next run without one");
        mkdata::HeadlessRun silent =
            RunProgram(dir.path(), {"--res", "320", "200"}, 5, {{"SDL_AUDIODRIVER", "no-such-driver"}});
        EXPECT_TRUE(silent.reached_wait);
        EXPECT_EQ(silent.exit_code, 0);
        EXPECT_EQ(silent.out.rfind("Unable to open audio: ", 0), 0u) << silent.out;
        EXPECT_EQ(silent.err, "No sound device: sound is off for this run; the sound settings in config.bk1 are kept.\n");
        EXPECT_EQ(modes(), (std::vector<int>{2, 1, 2})) << "the configuration keeps the player's sound modes";
    }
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

// ---- A real window: a virtual X server, keys typed with xdotool, sound through SDL's disk driver,
// whose thread runs the mixer (and so the music hook) as a sound card's would ----

bool OnPath(const std::string &name)
{
    return std::system(("command -v " + name + " > /dev/null 2>&1").c_str()) == 0;
}

std::string ReadWholeFile(const std::string &path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void Pause(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// An X server of its own on the first free display, ended with the object.
class VirtualDisplay
{
  public:
    VirtualDisplay()
    {
        int numberPipe[2];
        if (pipe(numberPipe) != 0)
            return;
        pid_ = fork();
        if (pid_ == 0)
        {
            close(numberPipe[0]);
            const std::string fd = std::to_string(numberPipe[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-noreset", "-nolisten", "tcp", "-screen", "0",
                   "3300x2100x24", static_cast<char *>(nullptr));
            _exit(127);
        }
        close(numberPipe[1]);
        char digits[16] = {};
        size_t got = 0;
        ssize_t n;
        while (got < sizeof digits - 1 && (n = read(numberPipe[0], digits + got, sizeof digits - 1 - got)) > 0)
        {
            got += static_cast<size_t>(n);
            if (digits[got - 1] == '\n')
                break;
        }
        close(numberPipe[0]);
        if (got > 0 && digits[0] >= '0' && digits[0] <= '9')
            name_ = ":" + std::string(digits, digits + strcspn(digits, "\n"));
    }
    ~VirtualDisplay()
    {
        if (pid_ > 0)
        {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    const std::string &name() const { return name_; }

  private:
    pid_t pid_ = -1;
    std::string name_;
};

// Whether the main thread of `pid` is seen in a key wait within `limitMs`: asleep on at least 35 of
// 50 looks 20 ms apart. A key wait sleeps in short steps and does nothing else (asleep on about 9
// looks in 10); the play loop draws between its sleeps, at 3200 x 2000 for most of its time (asleep
// on about 2 in 10 in the release build, fewer in slower builds).
bool SeenInAKeyWait(pid_t pid, int limitMs)
{
    for (int ms = 0; ms < limitMs; ms += 1000)
    {
        int asleep = 0;
        for (int look = 0; look < 50; look++)
        {
            asleep += mkdata::MainThreadSleeping(pid) ? 1 : 0;
            Pause(20);
        }
        if (asleep >= 35)
            return true;
    }
    return false;
}

// Starts the program in `dir` in a window on `display`, sound through SDL's disk driver, standard
// output and error into out.txt and err.txt there. With `interruptIgnored`, it starts as a job put in
// the background by a shell script does: with SIGINT ignored.
pid_t StartInWindow(const std::string &dir, const std::string &display, const std::vector<std::string> &args,
                    bool interruptIgnored = false)
{
    const pid_t pid = fork();
    if (pid != 0)
        return pid;
    if (chdir(dir.c_str()) != 0 || !freopen("out.txt", "w", stdout) || !freopen("err.txt", "w", stderr))
        _exit(126);
    setenv("DISPLAY", display.c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
    setenv("SDL_DISKAUDIODELAY", "5", 1);
    // The X library's own allocations at exit are no concern of these tests.
    const char *asan = getenv("ASAN_OPTIONS");
    setenv("ASAN_OPTIONS", ((asan && *asan ? std::string(asan) + ":" : std::string()) + "detect_leaks=0").c_str(), 1);
    signal(SIGINT, interruptIgnored ? SIG_IGN : SIG_DFL);
    std::vector<char *> argv{const_cast<char *>(programPath)};
    for (const std::string &a : args)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    execv(programPath, argv.data());
    _exit(127);
}

// Waits up to `limitMs` for `pid` to end; kills it when it has not. True when it ended by itself.
bool WaitForEnd(pid_t pid, int &status, int limitMs)
{
    for (int ms = 0; ms < limitMs; ms += 50)
    {
        if (waitpid(pid, &status, WNOHANG) == pid)
            return true;
        Pause(50);
    }
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return false;
}

// SIGINT at the sign-on wait ends the program normally in a real window, also when the program was
// started with SIGINT ignored (a job a shell script puts in the background), where SDL would leave
// the signal ignored and the game would go on for ever.
TEST(Program, InterruptAtTheSignonWaitInAWindowEndsTheGame)
{
    if (!OnPath("Xvfb"))
        GTEST_SKIP() << "needs Xvfb (in the set-up's package list)";
    VirtualDisplay display;
    ASSERT_FALSE(display.name().empty()) << "Xvfb did not start";
    mkdata::TempDir dir;
    mkdata::DataSetFixture data(mkdata::DataSet::bk1);
    data.WriteTo(dir.path());
    for (bool ignored : {false, true})
    {
        SCOPED_TRACE(ignored ? "started with SIGINT ignored" : "started with SIGINT at its default");
        std::remove(dir.file("config.bk1").c_str());
        const pid_t pid = StartInWindow(dir.path(), display.name(), {"--windowed", "--res", "640", "400"}, ignored);
        ASSERT_GT(pid, 0);
        EXPECT_TRUE(SeenInAKeyWait(pid, 20000)) << "the sign-on wait was not reached";
        kill(pid, SIGINT);
        int status = 0;
        EXPECT_TRUE(WaitForEnd(pid, status, 10000)) << "the program went on after SIGINT";
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadWholeFile(dir.file("err.txt"));
        EXPECT_EQ(ReadWholeFile(dir.file("out.txt")), "");
        EXPECT_EQ(access(dir.file("config.bk1").c_str(), F_OK), 0) << "a normal exit writes the configuration";
    }
}

// The sanitizer build used to read the piece of music still playing after the help pages had freed
// it, in the mixer's thread, on every try. The program runs in a real window with a sound thread: F1
// in play opens the help pages, Escape leaves them, and the game must end cleanly with nothing
// reported.
TEST(Program, HelpPagesFromPlayAndBackWithTheSoundThreadRunning)
{
    if (!OnPath("Xvfb") || !OnPath("xdotool"))
        GTEST_SKIP() << "needs Xvfb and xdotool (both in the set-up's package list)";
    VirtualDisplay display;
    ASSERT_FALSE(display.name().empty()) << "Xvfb did not start";

    mkdata::TempDir dir;
    mkdata::DataSetFixture data(mkdata::DataSet::bk6);
    data.WriteTo(dir.path());
    // A large screen makes the play loop's frames long enough to tell play from a key wait. The
    // pointer stands in the middle of the server's screen, inside the window, which so gets the keys.
    const pid_t pid = StartInWindow(dir.path(), display.name(),
                                    {"--windowed", "--res", "3200", "2000", "--tedlevel", "0", "--nowait"});
    ASSERT_GE(pid, 0);
    const std::string xdotool = "DISPLAY=" + display.name() + " xdotool ";
    auto typeKey = [&](const char *key) {
        std::system((xdotool + "key " + key + " > /dev/null 2>&1").c_str());
    };

    // F1 until the help pages wait for a key (a press made while the level still loads is lost).
    int status = 0;
    bool ended = false;
    auto endedNow = [&] { return ended || (ended = waitpid(pid, &status, WNOHANG) == pid); };
    bool inHelp = false;
    for (int attempt = 0; attempt < 10 && !inHelp && !endedNow(); attempt++)
    {
        Pause(1500);
        typeKey("F1");
        inHelp = SeenInAKeyWait(pid, 3000);
    }
    EXPECT_TRUE(inHelp) << "the help pages were not reached";
    typeKey("Escape");
    // Back in play, the level's music plays again; the freed piece would be read meanwhile.
    Pause(2000);
    if (!endedNow())
    {
        kill(pid, SIGTERM);
        ended = WaitForEnd(pid, status, 20000);
    }
    EXPECT_TRUE(ended) << "the program did not end on the close request";
    const std::string report = ReadWholeFile(dir.file("err.txt"));
    EXPECT_EQ(report.find("Sanitizer"), std::string::npos) << report;
    EXPECT_EQ(report.find("runtime error"), std::string::npos) << report;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << report << ReadWholeFile(dir.file("out.txt"));
    EXPECT_EQ(access(dir.file("config.bk6").c_str(), F_OK), 0) << "a normal exit writes the configuration";
}

// Runs the program in `dir` with `args`, sends it SIGTERM `delayms` after the start, and waits up to
// `limit` for it to end (killing it after that); its wait status, or -1 when it did not end.
int RunAndTerminate(const std::string &dir, const std::vector<std::string> &args, int delayms,
                    std::chrono::seconds limit)
{
    std::vector<char *> argv;
    argv.push_back(const_cast<char *>(programPath));
    for (const std::string &a : args)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid < 0)
        return -1;
    if (pid == 0) {
        if (chdir(dir.c_str()) != 0)
            _exit(127);
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        if (!freopen("/dev/null", "w", stdout) || !freopen("/dev/null", "w", stderr))
            _exit(127);
        execv(programPath, argv.data());
        _exit(127);
    }
    const auto start = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::milliseconds(delayms));
    kill(pid, SIGTERM);
    int status = 0;
    while (std::chrono::steady_clock::now() - start < limit) {
        if (waitpid(pid, &status, WNOHANG) == pid)
            return status;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return -1;
}

// A close request made while the sign-on is still being drawn (SIGTERM, which SDL posts as one, with
// the sign-on scaled to the largest size allowed) survives the input manager's start, which empties
// SDL's queue as it switches mouse motion off: the program ends at once instead of waiting for a key.
// The sign-on takes a fraction of a second, so the request is sent at several moments of it (the
// earliest may come before SDL listens, and then ends the program by the signal itself).
TEST(Program, AQuitRequestDuringTheSignonIsNotLost)
{
    mkdata::TempDir dir;
    mkdata::DataSetFixture data(mkdata::DataSet::bk1);
    data.WriteTo(dir.path());
    for (const int delayms : {40, 70, 100, 150, 300}) {
        const int status =
            RunAndTerminate(dir.path(), {"--windowed", "--res", "16000", "12000"}, delayms, std::chrono::seconds(20));
        EXPECT_NE(status, -1) << "SIGTERM after " << delayms << " ms: the close request was lost";
        EXPECT_TRUE((WIFEXITED(status) && WEXITSTATUS(status) == 0) || (WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM))
            << "SIGTERM after " << delayms << " ms: status " << status;
    }
}

} // namespace

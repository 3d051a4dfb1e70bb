// Start-up in this process on a built data set: the sign-on screen, its key wait, the title loop
// and the exits, with synthetic events on virtual time.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>
#include <functional>
#include <map>

#include "data/graphics_file.h"
#include "frame/builtin_art.h"
#include "frame/clock.h"
#include "frame/command_line.h"
#include "frame/quit.h"
#include "frame/startup.h"
#include "frame/title_loop.h"
#include "input/input_manager.h"
#include "mkdata/fixtures.h"
#include "video/display.h"
#include "video/fonts.h"
#include "video/screen_capture.h"

namespace {

void PushKey(int sym, bool down)
{
    SDL_Event event = {};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.sym = (SDLKey)sym;
    SDL_PushEvent(&event);
}

std::multimap<uint32_t, std::function<void()>> timeline;
void RunTimeline(uint32_t now)
{
    while (!timeline.empty() && timeline.begin()->first <= now)
    {
        auto action = timeline.begin()->second;
        timeline.erase(timeline.begin());
        action();
    }
}

uint8_t Pixel(int x, int y)
{
    return ((const uint8_t *)screenBuffer->pixels)[y * bufferPitch + x];
}

class Startup : public testing::Test
{
protected:
    void SetUp() override
    {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        data.WriteTo(dir.path());
        here = std::make_unique<mkdata::ScopedChdir>(dir.path());
        ResetParameters();
        ResetEpisodes();
        fullscreen = false;
        previousHandler = SetQuitHandler(QuitThrowingHandler);
        SetVirtualClock(true, 0);
        SetSleepHook(RunTimeline);
        timeline.clear();
        // A menu shown by an earlier test leaves another font chosen; a fresh program starts on 0.
        fontnumber = 0;
    }
    void TearDown() override
    {
        SetSleepHook(nullptr);
        SetVirtualClock(false);
        SetQuitHandler(previousHandler);
        here.reset();
        ResetParameters();
        ResetEpisodes();
    }
    // Runs `body` until it quits; returns what Quit saw.
    QuitCalled RunUntilQuit(std::function<void()> body)
    {
        try
        {
            body();
        }
        catch (const QuitCalled &quit)
        {
            return quit;
        }
        ADD_FAILURE() << "no Quit";
        return {};
    }

    mkdata::TempDir dir;
    mkdata::DataSetFixture data{mkdata::DataSet::bk6};
    std::unique_ptr<mkdata::ScopedChdir> here;
    QuitHandler previousHandler = nullptr;
};

void PushQuitRequest()
{
    SDL_Event event = {};
    event.type = SDL_QUIT;
    SDL_PushEvent(&event);
}

TEST_F(Startup, SignonWaitsForAKeyThenTheMenuLeavesOnACloseRequest)
{
    CheckForEpisodes();
    // The key wait of the sign-on screen ends on a key pressed at 3 s.
    timeline.emplace(3000, [] { PushKey(SDLK_SPACE, true); });
    InitGame();
    EXPECT_GE(GetMilliseconds(), 3000u) << "the sign-on screen waited for the key";
    EXPECT_FALSE(jukeboxran);
    EXPECT_NE(pictable, nullptr);
    ASSERT_NE(screenBuffer, nullptr);
    EXPECT_EQ(scaleFactor, 2u);

    // The strip is the colour of pixel (0, 0) with "Betoltes..." in colour 10 on it; the last
    // 20 screen pixels (layout x 300 to 319) are not part of the bar.
    const uint8_t strip = Pixel(0, 0);
    EXPECT_EQ(strip, signon[0]);
    int text = 0, other = 0;
    for (int y = 189 * 2; y < 400; y++)
        for (int x = 0; x < 600; x++)
        {
            uint8_t p = Pixel(x, y);
            text += p == 10;
            other += p != 10 && p != strip;
        }
    EXPECT_GT(text, 0) << "the loading line is printed";
    EXPECT_EQ(other, 0);
    EXPECT_EQ(fontcolor, 0);
    EXPECT_EQ(backcolor, 15);

    // --nowait makes the title loop go straight to the menu; closing the window there ends the
    // program normally: exit code 0 now that the pictures are loaded, configuration written.
    param_nowait = true;
    timeline.emplace(GetMilliseconds() + 2000, PushQuitRequest);
    QuitCalled quit = RunUntilQuit(DemoLoop);
    EXPECT_EQ(quit.exitCode, 0);
    EXPECT_EQ(quit.message, "");
    EXPECT_EQ(pictable, nullptr) << "Quit shut the managers down";
    EXPECT_EQ(access((dir.path() + "/config.bk6").c_str(), F_OK), 0) << "the configuration was written";
}

// Pixel hashes of the screen sampled every half second, for the attract-sequence test.
std::vector<std::string> samples;
void SampleScreen()
{
    samples.push_back(ScreenHash());
}

TEST_F(Startup, AttractSequenceShowsItsScreensInTurn)
{
    param_nowait = true;
    CheckForEpisodes();
    InitGame();
    EXPECT_EQ(GetMilliseconds(), 0u) << "no wait with --nowait";

    // Rating screen, title (15 s), credits (10 s), high scores (10 s): sampled for 45 s, then the
    // window is closed.
    param_nowait = false;
    samples.clear();
    uint32_t start = GetMilliseconds();
    for (uint32_t t = 500; t <= 45000; t += 500)
        timeline.emplace(start + t, SampleScreen);
    timeline.emplace(start + 45100, PushQuitRequest);
    QuitCalled quit = RunUntilQuit(DemoLoop);
    EXPECT_EQ(quit.exitCode, 0);

    // A screen shown and held: two samples in a row alike. Each held screen differs from the one
    // held before it.
    std::vector<std::string> held;
    for (size_t i = 1; i < samples.size(); i++)
        if (samples[i] == samples[i - 1] && (held.empty() || held.back() != samples[i]))
            held.push_back(samples[i]);
    EXPECT_GE(held.size(), 4u) << "rating, title, credits and high scores";
}

TEST_F(Startup, FatalErrorAfterStartUpPausesLongerAndExitsWithOne)
{
    param_nowait = true;
    CheckForEpisodes();
    InitGame();
    uint32_t before = GetMilliseconds();
    testing::internal::CaptureStdout();
    QuitCalled quit = RunUntilQuit([] { Quit("64+ doors on level!"); });
    std::string output = testing::internal::GetCapturedStdout();
    EXPECT_EQ(quit.exitCode, 1);
    EXPECT_EQ(output, "64+ doors on level!\n");
    EXPECT_EQ(GetMilliseconds() - before, 1600u);
    EXPECT_EQ(pictable, nullptr) << "shut down before the message";
    EXPECT_NE(access((dir.path() + "/config.bk6").c_str(), F_OK), 0) << "an error writes no configuration";
}

TEST_F(Startup, JukeboxKeyHeldAtStartRunsTheMusicPlayerInsteadOfTheSignonWait)
{
    CheckForEpisodes();
    // Pressed while the managers start: its event is in SDL's queue when the key is tested. (The
    // input manager is started first here because its start flushes SDL's queue; InitGame's own
    // IN_Startup then does nothing.)
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0);
    IN_Startup();
    PushKey(SDLK_z, true);
    timeline.emplace(2000, [] { PushKey(SDLK_ESCAPE, true); });
    InitGame();
    EXPECT_TRUE(jukeboxran);
    ShutdownId();
}

TEST_F(Startup, CloseRequestDuringTheSignonQuitsNormally)
{
    CheckForEpisodes();
    timeline.emplace(1000, [] {
        SDL_Event event = {};
        event.type = SDL_QUIT;
        SDL_PushEvent(&event);
    });
    QuitCalled quit = RunUntilQuit(InitGame);
    EXPECT_EQ(quit.exitCode, 0);
    EXPECT_EQ(quit.message, "");
}

TEST_F(Startup, JoystickIndexIsCheckedAgainstTheJoysticksPresent)
{
    // The dummy driver has no joystick: 0 and -1 pass, any other index ends with code 1.
    for (int index : {0, -1})
    {
        ResetEpisodes();
        CheckForEpisodes();
        param_joystickindex = index;
        param_nowait = true;
        EXPECT_NO_THROW(InitGame()) << index;
        ShutdownId();
    }
    for (int index : {1, 3, -2})
    {
        param_joystickindex = index;
        testing::internal::CaptureStdout();
        QuitCalled quit = RunUntilQuit(InitGame);
        std::string output = testing::internal::GetCapturedStdout();
        EXPECT_EQ(quit.exitCode, 1) << index;
        EXPECT_EQ(output, "No joysticks are available to SDL!\n") << index;
    }
}

TEST_F(Startup, TedlevelOutsideTheDataSetIsRefused)
{
    for (int level : {60, 99, -5})
    {
        ResetEpisodes();
        CheckForEpisodes();
        param_nowait = true;
        param_tedlevel = level;
        InitGame();
        QuitCalled quit = RunUntilQuit(DemoLoop);
        EXPECT_EQ(quit.exitCode, 1) << level;
        EXPECT_EQ(quit.message, "The tedlevel option must name a level between 0 and 59 of this data set!");
    }
}

} // namespace

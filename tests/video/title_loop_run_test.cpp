// The whole program on the free data set under the dummy driver, in this process on virtual time:
// start-up, the sign-on key wait, then the title loop's pictures. Every sleep samples which picture
// the screen buffer holds and how bright the palette in force is, so the test sees the title and
// the credits in turn, each faded in from black, held for its time and faded out again.
#include "drawing_support.h"

#include <cmath>
#include <functional>
#include <map>
#include <memory>

#include "frame/builtin_art.h"
#include "frame/title_loop.h"
#include "input/input_manager.h"
#include "mkdata/fixtures.h"

namespace {

using namespace drawing_test;

// Sum of the components of the palette in force: 0 when black.
long Brightness()
{
    long sum = 0;
    for (const SDL_Color &c : curpal)
        sum += c.r + c.g + c.b;
    return sum;
}

// A fingerprint of the screen buffer's pixels (every fourth row), independent of the palette.
uint64_t PictureFingerprint()
{
    uint64_t hash = 1469598103934665603ull;
    const uint8_t *pixels = static_cast<const uint8_t *>(screenBuffer->pixels);
    for (int y = 0; y < screenBuffer->h; y += 4)
        for (int x = 0; x < screenBuffer->w; x++)
            hash = (hash ^ pixels[size_t(y) * screenBuffer->pitch + x]) * 1099511628211ull;
    return hash;
}

struct Sample
{
    uint32_t ms;
    uint64_t picture; // the screen buffer's pixels, independent of the palette
    long brightness;
};

TEST(TitleLoopRun, TitleAndCreditsInTurnWithTheirFades)
{
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    mkdata::TempDir dir;
    mkdata::DataSetFixture data(mkdata::DataSet::bk6);
    data.WriteTo(dir.path());
    mkdata::ScopedChdir here(dir.path());
    ResetParameters();
    ResetEpisodes();
    fullscreen = false;
    QuitHandler previous = SetQuitHandler(QuitThrowingHandler);
    SetVirtualClock(true, 0);
    timeline.clear();
    everySleep = nullptr;
    SetSleepHook(RunTimeline);

    std::vector<Sample> samples;
    long full = 0;
    for (const SDL_Color &c : gamepal)
        full += c.r + c.g + c.b;
    timeline.emplace(2000, [] { PushKey(SDLK_SPACE, true); }); // ends the sign-on key wait
    timeline.emplace(2100, [] { PushKey(SDLK_SPACE, false); });
    // Stop after the title, the credits and the start of what follows them: a normal exit from
    // inside the wait, as closing the window would (the title loop itself never ends).
    timeline.emplace(40000, [] { Quit(nullptr); });
    everySleep = [&samples](uint32_t now) {
        if (screenBuffer)
            samples.push_back({now, PictureFingerprint(), Brightness()});
    };
    std::string message = "no Quit";
    try
    {
        CheckForEpisodes();
        InitGame();
        DemoLoop();
    }
    catch (const QuitCalled &quit)
    {
        message = quit.message;
        EXPECT_EQ(quit.exitCode, 0);
    }
    everySleep = nullptr;
    timeline.clear();
    SetSleepHook(nullptr);
    SetVirtualClock(false);
    SetQuitHandler(previous);
    ResetParameters();
    ResetEpisodes();
    EXPECT_EQ(message, "");

    // Runs of the same picture at full brightness: (picture, first ms, last ms).
    struct Run
    {
        uint64_t picture;
        uint32_t first, last;
    };
    std::vector<Run> held;
    for (const Sample &s : samples)
    {
        if (s.brightness != full)
            continue;
        if (held.empty() || held.back().picture != s.picture)
            held.push_back({s.picture, s.ms, s.ms});
        else
            held.back().last = s.ms;
    }
    // Whatever comes before it (the sign-on screen), the title is the first picture held for
    // 1050 tics (15 s); then the credits for 700 tics (10 s), then the next picture of the attract
    // sequence. (The first title may show at full brightness during its fade-in as well, 30 steps
    // of 8 ms, when no fade-out came before it.)
    auto seconds = [](const Run &run) { return (run.last - run.first) / 1000.0; };
    size_t start = 0;
    while (start < held.size() && std::abs(seconds(held[start]) - 15.1) > 0.2)
        start++;
    ASSERT_LE(start + 3, held.size()) << "no title held for 15 s followed by two more pictures";
    held.erase(held.begin(), held.begin() + long(start) - (start > 0 ? 1 : 0));
    if (start == 0)
        held.insert(held.begin(), Run{0, 0, 0});
    EXPECT_NE(held[1].picture, held[2].picture);
    EXPECT_NE(held[2].picture, held[3].picture);
    EXPECT_NEAR(seconds(held[1]), 15.1, 0.2);
    EXPECT_NEAR(seconds(held[2]), 10.0, 0.05);
    // Between two pictures the palette goes down to black and comes back up in steps: a fade out
    // of the old picture and a fade in of the new one, each of 30 steps.
    for (size_t i = 2; i <= 3; i++)
    {
        int down = 0, up = 0;
        bool black = false;
        long last = full;
        for (const Sample &s : samples)
        {
            if (s.ms <= held[i - 1].last || s.ms >= held[i].first)
                continue;
            if (s.brightness == 0)
                black = true;
            if (s.brightness < last && s.brightness > 0) // black may already show the next one
            {
                down++;
                EXPECT_EQ(s.picture, held[i - 1].picture) << "the old picture fades out";
            }
            if (s.brightness > last)
            {
                up++;
                EXPECT_EQ(s.picture, held[i].picture) << "the new picture fades in";
            }
            last = s.brightness;
        }
        EXPECT_TRUE(black) << "between run " << i - 1 << " and " << i;
        EXPECT_GE(down, 25) << "fade-out steps before run " << i;
        EXPECT_GE(up, 25) << "fade-in steps before run " << i;
    }
}

} // namespace

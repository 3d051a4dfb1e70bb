// The fizzle fade: the shift registers, the fade pattern for the screen size, the pixel-by-pixel
// dissolve at several sizes and depths, its pacing on the virtual clock, and Delay.
#include "drawing_support.h"

#include "input/input_manager.h"
#include "video/drawing.h"

namespace {

using namespace drawing_test;

TEST(FizzleRegister, EveryMaskHasItsFullPeriod)
{
    // From 0, a register of n bits visits every value but one before it returns to 0.
    for (int i = 0; i < 9; i++)
    {
        const int bits = 17 + i;
        const uint32_t mask = rndmasks[i];
        std::vector<bool> seen(size_t(1) << bits, false);
        uint32_t value = 0;
        uint64_t steps = 0;
        do
        {
            ASSERT_LT(value, uint32_t(1) << bits) << "mask of " << bits << " bits leaves its width";
            seen[value] = true;
            value = (value & 1) ? value >> 1 : (value >> 1) ^ mask;
            steps++;
        } while (value != 0 && steps <= (uint64_t(1) << bits));
        EXPECT_EQ(steps, (uint64_t(1) << bits) - 1) << bits << " bits";
        size_t unseen = 0;
        for (bool s : seen)
            unseen += !s;
        EXPECT_EQ(unseen, 1u) << bits << " bits";
    }
}

TEST(FizzleRegister, Log2Ceil)
{
    const std::pair<uint32_t, int> cases[] = {{0, 0},   {1, 0},   {2, 1},    {3, 2},    {200, 8},
                                              {256, 8}, {257, 9}, {320, 9},  {1200, 11}, {1920, 11},
                                              {2048, 11}, {2049, 12}};
    for (const auto &c : cases)
        EXPECT_EQ(log2_ceil(c.first), c.second) << c.first;
}

class Fizzle : public VideoTest
{
protected:
    void TearDown() override
    {
        IN_ClearKeysDown();
        VideoTest::TearDown();
    }
    // Fills the screen buffer with a pattern and the display with colour 0.
    void PrepareScreens()
    {
        uint8_t *pixels = static_cast<uint8_t *>(screenBuffer->pixels);
        for (int y = 0; y < screenBuffer->h; y++)
            for (int x = 0; x < screenBuffer->w; x++)
                pixels[size_t(y) * screenBuffer->pitch + x] = uint8_t(1 + (x * 7 + y * 3) % 250);
        SDL_FillRect(screen, nullptr, 0);
    }
};

// The display's pixel at (x, y) as 32 bits (8-bit displays: the palette index).
uint32_t DisplayPixel(int x, int y)
{
    const uint8_t *row = static_cast<const uint8_t *>(screen->pixels) + size_t(y) * screen->pitch;
    switch (screen->format->BytesPerPixel)
    {
    case 1:
        return row[x];
    case 2:
        return reinterpret_cast<const uint16_t *>(row)[x];
    case 4:
        return reinterpret_cast<const uint32_t *>(row)[x];
    default:
        return uint32_t(row[3 * x]) | uint32_t(row[3 * x + 1]) << 8 | uint32_t(row[3 * x + 2]) << 16;
    }
}

// What the display must show for the buffer's pixel (x, y).
uint32_t ExpectedPixel(int x, int y)
{
    uint8_t index = PixelAt(x, y);
    if (screen->format->BytesPerPixel == 1)
        return index;
    return SDL_MapRGB(screen->format, curpal[index].r, curpal[index].g, curpal[index].b);
}

// Counts the display pixels that already show the buffer, and those changed outside a rectangle.
struct Progress
{
    std::vector<size_t> copied; // after each frame
    size_t changedOutside = 0;
    int x1 = 0, y1 = 0, w = 0, h = 0;
};
Progress *progress = nullptr;

// Pixels of the top-left width x height of the display that do not show the source yet.
size_t PixelsNotShown(int width, int height)
{
    size_t wrong = 0;
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++)
            wrong += DisplayPixel(x, y) != ExpectedPixel(x, y);
    return wrong;
}

void RecordProgress(uint32_t)
{
    size_t copied = 0;
    for (int y = 0; y < screen->h; y++)
        for (int x = 0; x < screen->w; x++)
        {
            bool same = DisplayPixel(x, y) == ExpectedPixel(x, y);
            bool inside = x >= progress->x1 && x < progress->x1 + progress->w &&
                          y >= progress->y1 && y < progress->y1 + progress->h;
            copied += same;
            if (!inside && DisplayPixel(x, y) != 0)
                progress->changedOutside++;
        }
    progress->copied.push_back(copied);
}

TEST_F(Fizzle, PatternFollowsTheScreenSize)
{
    const struct
    {
        unsigned w, h;
        int bitsY;
        uint32_t mask;
    } cases[] = {{320, 200, 8, 0x00012000}, {640, 400, 9, 0x00040023}, {1920, 1200, 11, 0x00300000}};
    for (const auto &c : cases)
    {
        OpenMode(c.w, c.h);
        EXPECT_EQ(rndbits_y, c.bitsY) << c.w;
        EXPECT_EQ(rndmask, c.mask) << c.w;
    }
    // A tiny screen is clamped to 17 bits.
    screenWidth = 1;
    screenHeight = 1;
    VH_Startup();
    EXPECT_EQ(rndmask, 0x00012000u);
}

TEST_F(Fizzle, WholeScreenCopiesEveryPixelAndEndsWithTheSource)
{
    for (auto size : {std::pair<unsigned, unsigned>{320, 200}, {640, 400}, {1920, 1200}})
    {
        OpenMode(size.first, size.second);
        PrepareScreens();
        Progress seen;
        seen.w = int(size.first);
        seen.h = int(size.second);
        progress = &seen;
        SetSleepHook(RecordProgress);
        const uint32_t before = GetTimeCount();
        EXPECT_FALSE(FizzleFade(screenBuffer, 0, 0, size.first, size.second, 20, false));
        SetSleepHook(nullptr);
        const size_t total = size_t(size.first) * size.second;
        const size_t perFrame = total / 20;
        // Frame by frame (one batch per frame: the dummy display is not double-buffered), each
        // frame adds exactly one batch of new pixels, and none is copied twice.
        ASSERT_GE(seen.copied.size(), 19u);
        for (size_t f = 0; f < seen.copied.size(); f++)
            EXPECT_EQ(seen.copied[f], std::min(total, perFrame * (f + 1)))
                << size.first << "x" << size.second << " frame " << f;
        // It paces itself: about one tic per frame on the virtual clock.
        const uint32_t elapsed = GetTimeCount() - before;
        EXPECT_NEAR(double(elapsed), double(seen.copied.size()), 1.0);
        // The end: the whole source on the display.
        SDL_LockSurface(screen);
        size_t wrong = 0;
        for (int y = 0; y < screen->h; y++)
            for (int x = 0; x < screen->w; x++)
                wrong += DisplayPixel(x, y) != ExpectedPixel(x, y);
        SDL_UnlockSurface(screen);
        EXPECT_EQ(wrong, 0u) << size.first << "x" << size.second;
    }
}

TEST_F(Fizzle, DoubleBufferedDisplaysGetTwoBatchesAFrame)
{
    // From the second frame on, each frame redraws the batch the previous frame drew ahead (for
    // the other buffer) and draws one more ahead; the dummy display is single-buffered, so the
    // flag is set by hand after the mode.
    OpenMode(320, 200);
    usedoublebuffering = true;
    PrepareScreens();
    Progress seen;
    seen.w = 320;
    seen.h = 200;
    progress = &seen;
    SetSleepHook(RecordProgress);
    FizzleFade(screenBuffer, 0, 0, 320, 200, 20, false);
    SetSleepHook(nullptr);
    const size_t batch = 64000 / 20;
    ASSERT_GE(seen.copied.size(), 10u);
    EXPECT_EQ(seen.copied[0], batch);
    for (size_t f = 1; f < seen.copied.size(); f++)
        EXPECT_EQ(seen.copied[f], std::min<size_t>(64000, batch * (f + 2))) << "frame " << f;
    EXPECT_EQ(DisplayPixel(319, 199), ExpectedPixel(319, 199));
}

TEST_F(Fizzle, DeeperDisplaysGetThePaletteColours)
{
    for (unsigned bits : {16u, 24u, 32u})
    {
        OpenMode(320, 200, bits);
        if (screen->format->BitsPerPixel == 8)
            GTEST_SKIP() << "the dummy display gives no deeper surface";
        PrepareScreens();
        Progress seen;
        seen.w = 320;
        seen.h = 200;
        progress = &seen;
        SetSleepHook(RecordProgress);
        FizzleFade(screenBuffer, 0, 0, 320, 200, 70, false);
        SetSleepHook(nullptr);
        ASSERT_FALSE(seen.copied.empty());
        // Half-way through, exactly the pixels drawn so far show the palette colour.
        EXPECT_EQ(seen.copied[seen.copied.size() / 2], size_t(64000 / 70) * (seen.copied.size() / 2 + 1))
            << bits << " bits";
        EXPECT_EQ(PixelsNotShown(320, 200), 0u) << bits << " bits";
    }
}

TEST_F(Fizzle, APartOfTheScreenLeavesTheRestUntilTheEnd)
{
    OpenMode(640, 400);
    PrepareScreens();
    Progress seen;
    seen.x1 = 16;
    seen.y1 = 8;
    seen.w = 304;
    seen.h = 160;
    progress = &seen;
    SetSleepHook(RecordProgress);
    FizzleFade(screenBuffer, 16, 8, 304, 160, 70, false);
    SetSleepHook(nullptr);
    ASSERT_GE(seen.copied.size(), 60u);
    EXPECT_EQ(seen.changedOutside, 0u);
    EXPECT_EQ(seen.copied.back(), size_t(304 * 160 / 70) * seen.copied.size());
    // A rectangle reaching past the screen is cut to it, and frames 0 still ends.
    EXPECT_FALSE(FizzleFade(screenBuffer, 600, 380, 100, 100, 0, false));
    EXPECT_EQ(DisplayPixel(639, 399), ExpectedPixel(639, 399));
}

// Records the progress of each frame and, after the third, puts a close request in the queue.
void CloseAfterThreeFrames(uint32_t now)
{
    RecordProgress(now);
    if (progress->copied.size() == 3)
    {
        SDL_Event quit = {};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
    }
}

// A close request arriving during the dissolve (which reads no input) cuts it short: no more frame
// waits, the whole picture shows at once, and the request stays queued for the input manager.
TEST_F(Fizzle, ACloseRequestShowsTheWholePictureAtOnce)
{
    OpenMode(320, 200);
    PrepareScreens();
    Progress seen;
    seen.w = 320;
    seen.h = 200;
    progress = &seen;
    SetSleepHook(CloseAfterThreeFrames);
    const uint32_t before = GetTimeCount();
    EXPECT_FALSE(FizzleFade(screenBuffer, 0, 0, 320, 200, 70, false));
    SetSleepHook(nullptr);
    EXPECT_LE(GetTimeCount() - before, 4u);
    EXPECT_EQ(seen.copied.size(), 3u) << "no frame was waited for after the request";
    EXPECT_EQ(PixelsNotShown(320, 200), 0u);
    SDL_Event left;
    ASSERT_EQ(SDL_PollEvent(&left), 1);
    EXPECT_EQ(left.type, SDL_QUIT);
}

void PressKeyAfterThreeFrames(uint32_t)
{
    static int frames = 0;
    if (++frames == 3)
    {
        SDL_Event event = {};
        event.type = SDL_KEYDOWN;
        event.key.state = SDL_PRESSED;
        event.key.keysym.sym = SDLK_SPACE;
        SDL_PushEvent(&event);
    }
}

TEST_F(Fizzle, AKeyCutsAnAbortableFadeShort)
{
    OpenMode(320, 200);
    PrepareScreens();
    SetSleepHook(PressKeyAfterThreeFrames);
    const uint32_t before = GetTimeCount();
    EXPECT_TRUE(FizzleFade(screenBuffer, 0, 0, 320, 200, 70, true));
    SetSleepHook(nullptr);
    EXPECT_LE(GetTimeCount() - before, 4u);
    EXPECT_EQ(DisplayPixel(319, 199), ExpectedPixel(319, 199));
    EXPECT_EQ(DisplayPixel(0, 0), ExpectedPixel(0, 0));
}

TEST_F(Fizzle, DelaySleepsWholeTics)
{
    const uint32_t start = GetMilliseconds();
    Delay(0);
    Delay(-5);
    EXPECT_EQ(GetMilliseconds(), start);
    Delay(7);
    EXPECT_EQ(GetMilliseconds() - start, 100u);
    Delay(70);
    EXPECT_EQ(GetMilliseconds() - start, 1100u);
}

} // namespace

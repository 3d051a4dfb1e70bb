// The display, the screen buffer and palette, the fades, surface locking, and the screen capture.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "frame/builtin_art.h"
#include "frame/clock.h"
#include "frame/command_line.h"
#include "frame/quit.h"
#include "video/display.h"
#include "video/screen_capture.h"

namespace {

// Runs the display layer on SDL's dummy driver and checks the global state it leaves: surfaces,
// scale, palettes, fades and captures. The fixture starts SDL video once for the suite, then gives
// each test reset parameters, a virtual clock at 0 and a quit handler that throws. A test sets its
// options, calls OpenMode and reads the globals. The fade tests install RecordStep as the sleep
// hook, so each virtual wait copies the work palette into recordedSteps, which is compared with
// the step formula once the fade has returned.
class Display : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The final 0 keeps a driver already chosen in the environment. The variable must be set
        // before SDL_InitSubSystem, which picks the driver.
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    }
    static void TearDownTestSuite()
    {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    void SetUp() override
    {
        ResetParameters();
        fullscreen = false;
        previousHandler = SetQuitHandler(QuitThrowingHandler);
        SetVirtualClock(true, 0);
    }
    void TearDown() override
    {
        // A Quit thrown out of a fade skips the test's own SetSleepHook(nullptr), so the hook is
        // removed here too; otherwise the next test would go on recording.
        SetSleepHook(nullptr);
        SetVirtualClock(false);
        SetQuitHandler(previousHandler);
    }
    // The size travels in globals, so it must be assigned before VL_SetVGAPlaneMode. The depth is
    // not set here: a test that needs 8 bits sets screenBits before the call.
    void OpenMode(unsigned width, unsigned height)
    {
        screenWidth = width;
        screenHeight = height;
        VL_SetVGAPlaneMode();
        ASSERT_NE(screen, nullptr);
        ASSERT_NE(screenBuffer, nullptr);
    }
    QuitHandler previousHandler = nullptr;
};

TEST_F(Display, ModeSetsBufferPaletteAndScale)
{
    // The expected scale is the smaller of w / 320 and h / 200, rounded down: 1024 x 768 gives 3
    // and 3, while 321 x 399 stays at 1 because 399 / 200 is just below 2.
    struct
    {
        unsigned w, h, scale;
    } cases[] = {{320, 200, 1}, {640, 400, 2}, {640, 480, 2}, {960, 720, 3}, {1024, 768, 3}, {321, 399, 1}};
    for (const auto &c : cases)
    {
        // The modes are opened one after another in the same test, so surfaces, pitches and scale
        // must all follow the newest mode.
        OpenMode(c.w, c.h);
        EXPECT_EQ(scaleFactor, c.scale) << c.w << "x" << c.h;
        EXPECT_EQ(screenBuffer->w, (int)c.w);
        EXPECT_EQ(screenBuffer->h, (int)c.h);
        EXPECT_EQ(screenBuffer->format->BitsPerPixel, 8);
        EXPECT_EQ(curSurface, screenBuffer);
        EXPECT_EQ(bufferPitch, (unsigned)screenBuffer->pitch);
        EXPECT_EQ(curPitch, bufferPitch);
        EXPECT_EQ(screenPitch, (unsigned)screen->pitch);
        EXPECT_EQ(memcmp(curpal, gamepal, sizeof curpal), 0);
        // One sampled entry shows that the palette also reached the SDL surface and not only
        // curpal.
        EXPECT_EQ(screenBuffer->format->palette->colors[41].r, gamepal[41].r);
    }
}

TEST_F(Display, RefusedDoubleBufferingIsCleared)
{
    // The dummy display gives no double-buffered surface, so the fades pace themselves.
    usedoublebuffering = true;
    OpenMode(320, 200);
    EXPECT_FALSE(usedoublebuffering);
}

TEST_F(Display, ConvertPaletteScalesSixBitComponents)
{
    const uint8_t source[] = {0, 1, 63, 43, 32, 62};
    SDL_Color out[2];
    // The division drops the fraction instead of rounding: 62 * 255 / 63 is 250.95 and gives 250.
    VL_ConvertPalette(source, out, 2);
    EXPECT_EQ(out[0].r, 0);
    EXPECT_EQ(out[0].g, 4);   // 255 / 63
    EXPECT_EQ(out[0].b, 255);
    EXPECT_EQ(out[1].r, 174);
    EXPECT_EQ(out[1].g, 129); // 32 * 255 / 63 = 129.5
    EXPECT_EQ(out[1].b, 250);
}

TEST_F(Display, SetAndGetColours)
{
    OpenMode(320, 200);
    // These components are already 8-bit and come back unscaled, unlike the 0 to 63 values that
    // VL_ConvertPalette and VL_FadeOut take.
    VL_SetColor(5, 10, 20, 30);
    int r, g, b;
    VL_GetColor(5, &r, &g, &b);
    EXPECT_EQ(r, 10);
    EXPECT_EQ(g, 20);
    EXPECT_EQ(b, 30);
    VL_FillPalette(1, 2, 3);
    SDL_Color pal[256];
    VL_GetPalette(pal);
    for (const SDL_Color &c : pal)
        ASSERT_TRUE(c.r == 1 && c.g == 2 && c.b == 3);
}

// Records the work palette at every sleep: the fades sleep 8 ms once before starting and then
// before showing each step, so entry k + 1 is step k as it is about to be shown.
std::vector<std::vector<SDL_Color>> recordedSteps;
void RecordStep(uint32_t)
{
    // The entries are copied because the fade reuses palette2 for its next step.
    recordedSteps.emplace_back(palette2, palette2 + 256);
}

TEST_F(Display, FadeOutToMenuRedFollowsTheStepFormula)
{
    OpenMode(320, 200);
    // The timing below holds only when the fade waits by the clock, so this is checked first.
    ASSERT_FALSE(usedoublebuffering);
    VL_SetPalette(gamepal, true);
    recordedSteps.clear();
    SetSleepHook(RecordStep);
    uint32_t before = GetMilliseconds();
    VL_FadeOut(0, 255, 43, 0, 0, 10);
    SetSleepHook(nullptr);

    EXPECT_EQ(GetMilliseconds() - before, 8u * 11) << "one 8 ms wait first, one per step";
    ASSERT_EQ(recordedSteps.size(), 11u);
    for (int i = 0; i < 10; i++)
        for (int j = 0; j < 256; j++)
        {
            const SDL_Color &step = recordedSteps[i + 1][j];
            // Whole division truncates toward zero: a red of 255 at step 5 becomes 255 + (-81 * 5)
            // / 10 = 255 - 40 = 215. The red 43 passed in counts as 174 after scaling.
            ASSERT_EQ(step.r, gamepal[j].r + (174 - gamepal[j].r) * i / 10) << "step " << i << " entry " << j;
            ASSERT_EQ(step.g, gamepal[j].g + (0 - gamepal[j].g) * i / 10) << "step " << i << " entry " << j;
            ASSERT_EQ(step.b, gamepal[j].b + (0 - gamepal[j].b) * i / 10) << "step " << i << " entry " << j;
        }
    // Step 0 shows the palette unchanged.
    EXPECT_EQ(memcmp(recordedSteps[1].data(), gamepal, sizeof gamepal), 0);
    // The last recorded step is only 9/10 of the way, so the exact target has to be set after the
    // steps.
    for (int j = 0; j < 256; j++)
    {
        ASSERT_EQ(curpal[j].r, 174);
        ASSERT_EQ(curpal[j].g, 0);
        ASSERT_EQ(curpal[j].b, 0);
    }
    EXPECT_TRUE(screenfaded);
}

TEST_F(Display, FadeStepsAreExactForEveryDistanceAndStepCount)
{
    // Every distance from -255 to 255 in each component, step counts on both sides of the longest
    // fade whose division is a multiplication (4095 steps), at 8 bits where a step costs little.
    screenBits = 8;
    OpenMode(320, 200);
    SDL_Color start[256];
    // Red covers the distances 0 to 255 and green 0 to -255. Blue takes each value from 0 to 255
    // once, in mixed order, because 37 is odd.
    for (int j = 0; j < 256; j++)
        start[j] = {Uint8(j), Uint8(255 - j), Uint8(j * 37 % 256), 0};
    const int target[3] = {255, 0, 31 * 255 / 63};
    for (int steps : {1, 2, 7, 30, 4095, 4096})
    {
        VL_SetPalette(start, true);
        recordedSteps.clear();
        SetSleepHook(RecordStep);
        VL_FadeOut(0, 255, 63, 0, 31, steps);
        SetSleepHook(nullptr);
        ASSERT_EQ(recordedSteps.size(), size_t(steps) + 1);
        // Mismatches are counted and reported once per step count; 4096 steps alone make over
        // three million comparisons.
        size_t wrong = 0;
        for (int i = 0; i < steps; i++)
            for (int j = 0; j < 256; j++)
            {
                // The address of r serves as the start of three bytes, relying on r, g and b lying
                // next to each other in SDL_Color.
                const Uint8 *shown = &recordedSteps[size_t(i) + 1][size_t(j)].r;
                const Uint8 *from = &start[j].r;
                for (int k = 0; k < 3; k++)
                    wrong += shown[k] != from[k] + (target[k] - from[k]) * i / steps;
            }
        EXPECT_EQ(wrong, 0u) << steps << " steps";
    }
}

TEST_F(Display, FadeOutOfPartOfThePaletteStillFillsAll)
{
    OpenMode(320, 200);
    VL_SetPalette(gamepal, true);
    // The range names 16 entries, yet all 256 must end black: a range does not keep the other
    // colours visible.
    VL_FadeOut(16, 31, 0, 0, 0, 30);
    for (int j = 0; j < 256; j++)
        ASSERT_TRUE(curpal[j].r == 0 && curpal[j].g == 0 && curpal[j].b == 0) << j;
}

TEST_F(Display, FadeInReachesThePaletteAndClearsFaded)
{
    OpenMode(320, 200);
    VL_FillPalette(0, 0, 0);
    recordedSteps.clear();
    SetSleepHook(RecordStep);
    VL_FadeIn(0, 255, gamepal, 30);
    SetSleepHook(nullptr);
    // One wait before the fade and one for each of the 30 steps.
    ASSERT_EQ(recordedSteps.size(), 31u);
    // Step i is i / 30 of the way from black: check the middle step.
    for (int j = 0; j < 256; j++)
        ASSERT_EQ(recordedSteps[16][j].g, 15 * gamepal[j].g / 30) << j;
    EXPECT_EQ(memcmp(curpal, gamepal, sizeof curpal), 0);
    EXPECT_FALSE(screenfaded);

    // Fading the same palette in again changes nothing at any step.
    recordedSteps.clear();
    SetSleepHook(RecordStep);
    VL_FadeIn(0, 255, gamepal, 30);
    SetSleepHook(nullptr);
    // Entry 0 is skipped because it was recorded in the wait before the first step.
    for (size_t k = 1; k < recordedSteps.size(); k++)
        ASSERT_EQ(memcmp(recordedSteps[k].data(), gamepal, sizeof gamepal), 0) << "step " << k - 1;
}

TEST_F(Display, FadesAtEightBitsAlsoWaitPerStep)
{
    screenBits = 8;
    usedoublebuffering = true;
    OpenMode(320, 200);
    uint32_t before = GetMilliseconds();
    VL_FadeOut(0, 255, 0, 0, 0, 30);
    // One wait first and 30 for the steps make 248 ms, even though double buffering was requested.
    EXPECT_EQ(GetMilliseconds() - before, 8u * 31);
}

TEST_F(Display, SoftwareBufferNeedsNoLock)
{
    OpenMode(320, 200);
    uint8_t *pixels = VL_LockSurface(screenBuffer);
    EXPECT_EQ(pixels, screenBuffer->pixels);
    VL_UnlockSurface(screenBuffer);
    EXPECT_EQ(screenBuffer->locked, 0u);
    // A null surface is accepted and gives a null pointer back.
    EXPECT_EQ(VL_LockSurface(nullptr), nullptr);
}

TEST_F(Display, ScreenHashSeesPixelsAndPaletteButNotPadding)
{
    OpenMode(320, 200);
    memset(screenBuffer->pixels, 0, (size_t)screenBuffer->pitch * screenBuffer->h);
    VL_SetPalette(gamepal, false);
    std::string blank = ScreenHash();
    EXPECT_EQ(blank.size(), 16u);
    EXPECT_EQ(ScreenHash(), blank);

    ((uint8_t *)screenBuffer->pixels)[199 * bufferPitch + 319] = 3;
    std::string onePixel = ScreenHash();
    EXPECT_NE(onePixel, blank);

    // No pixel has the value 200, so the hash must cover the whole palette and not just the
    // colours in use.
    VL_SetColor(200, 1, 2, 3);
    EXPECT_NE(ScreenHash(), onePixel);

    // A width whose rows are padded: the padding bytes are not part of the picture.
    OpenMode(322, 200);
    // Without padding, byte 322 of row 5 would be the first pixel of row 6, and the check below
    // would prove nothing.
    ASSERT_GT(bufferPitch, 322u);
    memset(screenBuffer->pixels, 0, (size_t)screenBuffer->pitch * screenBuffer->h);
    std::string unpadded = ScreenHash();
    ((uint8_t *)screenBuffer->pixels)[5 * bufferPitch + 322] = 9;
    EXPECT_EQ(ScreenHash(), unpadded);
}

TEST_F(Display, BmpDumpHoldsPixelsAndThePaletteInForce)
{
    OpenMode(320, 200);
    uint8_t *pixels = (uint8_t *)screenBuffer->pixels;
    for (int y = 0; y < 200; y++)
        for (int x = 0; x < 320; x++)
            pixels[y * bufferPitch + x] = (uint8_t)(x ^ y);
    VL_SetPalette(gamepal, false);
    // Changing one entry makes the palette in force differ from gamepal, so a dump that wrote
    // gamepal would fail.
    VL_SetColor(7, 11, 22, 33);

    char path[] = "/tmp/tarnvale-shot-XXXXXX";
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    ASSERT_TRUE(SaveScreenBMP(path));
    SDL_Surface *loaded = SDL_LoadBMP(path);
    ASSERT_NE(loaded, nullptr);
    ASSERT_EQ(loaded->format->BitsPerPixel, 8);
    EXPECT_EQ(HashScreenPixels(loaded, loaded->format->palette->colors), HashScreenPixels(screenBuffer, curpal));
    SDL_FreeSurface(loaded);

    // A stale temporary name that is a link to another file: the link goes, the file it names is
    // not written through it, and the picture is still saved.
    char victim[] = "/tmp/tarnvale-victim-XXXXXX";
    int victimfd = mkstemp(victim);
    ASSERT_GE(victimfd, 0);
    ASSERT_EQ(write(victimfd, "keep", 4), 4);
    close(victimfd);
    const std::string temporary = std::string(path) + ".tmp";
    ASSERT_EQ(symlink(victim, temporary.c_str()), 0);
    // With the first picture gone, the file loaded below can only come from the second save.
    remove(path);
    ASSERT_TRUE(SaveScreenBMP(path));
    struct stat info;
    // lstat does not follow links, so a link left behind would be found even if its target were
    // missing.
    EXPECT_NE(lstat(temporary.c_str(), &info), 0) << "the temporary name is gone";
    ASSERT_EQ(stat(victim, &info), 0);
    EXPECT_EQ(info.st_size, 4) << "the linked file is untouched";
    loaded = SDL_LoadBMP(path);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(HashScreenPixels(loaded, loaded->format->palette->colors), HashScreenPixels(screenBuffer, curpal));
    SDL_FreeSurface(loaded);
    remove(victim);
    remove(path);
}

} // namespace

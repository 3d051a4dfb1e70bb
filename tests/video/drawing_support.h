// Shared helpers of the drawing and text tests: a display at a chosen size on the dummy driver,
// chunks and fonts built in memory, and golden screen hashes kept under tests/video/golden/.
#ifndef TARNVALE_TESTS_VIDEO_DRAWING_SUPPORT_H
#define TARNVALE_TESTS_VIDEO_DRAWING_SUPPORT_H

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "data/graphics_file.h"
#include "frame/clock.h"
#include "frame/command_line.h"
#include "frame/quit.h"
#include "frame/startup.h"
#include "mkdata/encoders.h"
#include "video/display.h"
#include "video/drawing.h"
#include "video/fizzle_fade.h"
#include "video/fonts.h"
#include "video/screen_capture.h"

namespace drawing_test {

// Actions RunTimeline runs once virtual time (ms) reaches their moment. A test that uses it clears it
// (and everySleep) before and after.
inline std::multimap<uint32_t, std::function<void()>> timeline;
// A check RunTimeline runs at every sleep, given the virtual time (ms); empty for none.
inline std::function<void(uint32_t)> everySleep;

// The sleep hook of the tests on virtual time (SetSleepHook(RunTimeline)): runs the actions that are
// due, in time order, then everySleep.
inline void RunTimeline(uint32_t now)
{
    while (!timeline.empty() && timeline.begin()->first <= now)
    {
        auto action = timeline.begin()->second;
        timeline.erase(timeline.begin());
        action();
    }
    if (everySleep)
        everySleep(now);
}

// A key press or release of `sym` into SDL's event queue, as the window would deliver it.
inline void PushKey(int sym, bool down)
{
    SDL_Event event = {};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.sym = SDLKey(sym);
    SDL_PushEvent(&event);
}

// A display on the dummy driver, virtual time, and Quit turned into an exception.
class VideoTest : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    }
    static void TearDownTestSuite() { SDL_QuitSubSystem(SDL_INIT_VIDEO); }
    void SetUp() override
    {
        ResetParameters();
        fullscreen = false;
        screenBits = 8;
        strcpy(graphext, "bk6");
        previousHandler = SetQuitHandler(QuitThrowingHandler);
        SetVirtualClock(true, 0);
        fontnumber = 0;
        fontcolor = 15;
        backcolor = 0;
    }
    void TearDown() override
    {
        CAL_ShutdownGrFile(); // frees every chunk and the picture table a test installed
        SetSleepHook(nullptr);
        SetVirtualClock(false);
        SetQuitHandler(previousHandler);
    }
    // Opens a screen of width x height at `bits` and computes the fade pattern for it.
    void OpenMode(unsigned width, unsigned height, unsigned bits = 8)
    {
        screenWidth = width;
        screenHeight = height;
        screenBits = bits;
        VL_SetVGAPlaneMode();
        ASSERT_NE(screenBuffer, nullptr);
        VH_Startup();
        VL_ClearScreen(0);
    }
    QuitHandler previousHandler = nullptr;
};

// Puts a copy of `bytes` into grsegs[chunk] (freed by CAL_ShutdownGrFile at tear-down).
inline void InstallChunk(int chunk, const std::vector<uint8_t> &bytes)
{
    free(grsegs[chunk]);
    grsegs[chunk] = static_cast<uint8_t *>(malloc(bytes.size() ? bytes.size() : 1));
    memcpy(grsegs[chunk], bytes.data(), bytes.size());
    grsegsize[chunk] = int32_t(bytes.size());
    grsegschanges++;
}

// Sets the picture-table entry of picture chunk `chunk`, allocating the table when needed.
inline void SetPictureSize(int chunk, int width, int height)
{
    if (!pictable)
        pictable = static_cast<pictabletype *>(calloc(NUMPICS, sizeof(pictabletype)));
    pictable[chunk - STARTPICS].width = int16_t(width);
    pictable[chunk - STARTPICS].height = int16_t(height);
}

// A linear width x height picture whose pixel (x, y) is (x + 16 * y + seed) mod 256, never 0.
inline std::vector<uint8_t> PatternPicture(int width, int height, int seed = 1)
{
    std::vector<uint8_t> linear(size_t(width) * height);
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++)
            linear[size_t(y) * width + x] = uint8_t(1 + (x + 16 * y + seed) % 255);
    return linear;
}

// The test font: `height` rows; every character 32..128 has a glyph of `width` columns whose
// pixel (column, row) is set when (column + row + c) is odd, except the space, which is empty;
// glyph 128 (the cursor) is one full column.
inline std::vector<uint8_t> TestFont(int height = 5, int width = 3)
{
    mkdata::FontContent font;
    font.height = int16_t(height);
    for (int c = 32; c <= 128; c++)
    {
        int w = c == 128 ? 1 : width;
        font.widths[c] = int8_t(w);
        mkdata::Bytes rows(size_t(w) * height, 0);
        for (int row = 0; row < height; row++)
            for (int column = 0; column < w; column++)
                rows[size_t(row) * w + column] =
                    c == 128 ? 1 : (c != ' ' && (column + row + c) % 2 == 1) ? 1 : 0;
        font.glyphs[c] = rows;
    }
    return mkdata::EncodeFont(font);
}

// The screen buffer as a width x height array of bytes (without pitch).
inline std::vector<uint8_t> ScreenPixels()
{
    std::vector<uint8_t> pixels(size_t(screenBuffer->w) * screenBuffer->h);
    const uint8_t *source = static_cast<const uint8_t *>(screenBuffer->pixels);
    for (int y = 0; y < screenBuffer->h; y++)
        memcpy(&pixels[size_t(y) * screenBuffer->w], source + size_t(y) * screenBuffer->pitch,
               size_t(screenBuffer->w));
    return pixels;
}

inline uint8_t PixelAt(int x, int y)
{
    return static_cast<const uint8_t *>(screenBuffer->pixels)[size_t(y) * screenBuffer->pitch + x];
}

// Number of screen pixels equal to `color`.
inline size_t CountColor(uint8_t color)
{
    size_t count = 0;
    for (uint8_t p : ScreenPixels())
        count += p == color;
    return count;
}

// Compares the screen hash with the line `key` of tests/video/golden/<file>. With the
// environment variable TARNVALE_UPDATE_GOLDEN set the line is written instead; with
// TARNVALE_GOLDEN_BMP_DIR set the screen is also saved there as <key>.bmp, to look at.
inline void ExpectGoldenScreen(const std::string &file, const std::string &key)
{
    if (const char *bmpDir = getenv("TARNVALE_GOLDEN_BMP_DIR"))
        SaveScreenBMP((std::string(bmpDir) + "/" + key + ".bmp").c_str());
    const std::string path = std::string(TARNVALE_SOURCE_DIR) + "/tests/video/golden/" + file;
    const std::string hash = ScreenHash();
    std::map<std::string, std::string> lines;
    {
        std::ifstream in(path);
        std::string k, v;
        while (in >> k >> v)
            lines[k] = v;
    }
    if (getenv("TARNVALE_UPDATE_GOLDEN"))
    {
        lines[key] = hash;
        std::ofstream out(path, std::ios::trunc);
        for (const auto &line : lines)
            out << line.first << ' ' << line.second << '\n';
        return;
    }
    auto found = lines.find(key);
    ASSERT_NE(found, lines.end()) << "no golden hash for " << key << " in " << path;
    EXPECT_EQ(found->second, hash) << "screen differs from the golden result " << key;
}

} // namespace drawing_test

#endif

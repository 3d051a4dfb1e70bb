// The built-in palette and sign-on picture.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <iterator>
#include <vector>

#include "frame/builtin_art.h"
#include "video/screen_capture.h"

namespace {

TEST(BuiltinArt, PaletteIsThePaletteFileAndHoldsTheEgaColours)
{
    std::ifstream in(TARNVALE_SOURCE_DIR "/data/gamepal.rgb", std::ios::binary);
    std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_EQ(file.size(), 768u);
    ASSERT_EQ(gamepal_rgb_size, 768u);
    for (int i = 0; i < 256; i++)
    {
        ASSERT_EQ(gamepal[i].r, file[3 * i]) << i;
        ASSERT_EQ(gamepal[i].g, file[3 * i + 1]) << i;
        ASSERT_EQ(gamepal[i].b, file[3 * i + 2]) << i;
        ASSERT_EQ(gamepal_rgb[3 * i], file[3 * i]) << i;
    }
    // The 16 EGA colours come first.
    const uint8_t ega[16][3] = {{0, 0, 0},       {0, 0, 170},    {0, 170, 0},    {0, 170, 170},
                                {170, 0, 0},     {170, 0, 170},  {170, 85, 0},   {170, 170, 170},
                                {85, 85, 85},    {85, 85, 255},  {85, 255, 85},  {85, 255, 255},
                                {255, 85, 85},   {255, 85, 255}, {255, 255, 85}, {255, 255, 255}};
    for (int i = 0; i < 16; i++)
        EXPECT_TRUE(gamepal[i].r == ega[i][0] && gamepal[i].g == ega[i][1] && gamepal[i].b == ega[i][2]) << i;
    // The menu screen colour is what the 10-step fade to 6-bit (43, 0, 0) ends on.
    EXPECT_TRUE(gamepal[41].r == 174 && gamepal[41].g == 0 && gamepal[41].b == 0);
}

TEST(BuiltinArt, SignonLeavesRoomForTheStripAndTheDeviceMarks)
{
    const uint8_t strip = signon[0];
    for (int y = 189; y < 200; y++)
        for (int x = 0; x < 320; x++)
            ASSERT_EQ(signon[y * 320 + x], strip) << x << "," << y;
    // The places IntroScreen fills (bars at x 49, 89, 129 from y 91 to 167; marks at x 164) are
    // clear of the title, so a lit bar or mark always shows against the panel.
    for (int column : {49, 89, 129})
        for (int i = 0; i < 10; i++)
            for (int dy = 0; dy < 5; dy++)
                for (int dx = 0; dx < 6; dx++)
                    ASSERT_NE(signon[(163 - 8 * i + dy) * 320 + column + dx], 108 - i);
    for (int y : {82, 105, 128, 151})
        for (int dx = 0; dx < 12; dx++)
            for (int dy = 0; dy < 2; dy++)
                ASSERT_NE(signon[(y + dy) * 320 + 164 + dx], 14);
    // More than a blank page: the picture uses several colours.
    bool seen[256] = {};
    int colours = 0;
    for (int i = 0; i < 320 * 200; i++)
        if (!seen[signon[i]])
            seen[signon[i]] = true, colours++;
    EXPECT_GE(colours, 6);
}

TEST(BuiltinArt, SignonMatchesItsGoldenHash)
{
    // The picture with the game palette; a deliberate change of the design updates golden/signon.txt.
    std::ifstream golden(TARNVALE_SOURCE_DIR "/tests/frame/golden/signon.txt");
    std::string expected;
    ASSERT_TRUE(golden >> expected);
    SDL_Surface *surface = SDL_CreateRGBSurfaceFrom(const_cast<uint8_t *>(signon), signonWidth, signonHeight,
                                                    8, signonWidth, 0, 0, 0, 0);
    ASSERT_NE(surface, nullptr);
    char actual[17];
    snprintf(actual, sizeof actual, "%016llx", (unsigned long long)HashScreenPixels(surface, gamepal));
    SDL_FreeSurface(surface);
    EXPECT_EQ(actual, expected);
}

} // namespace

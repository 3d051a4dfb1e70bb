// The title loop's two full screens from the free data set, shown as the title loop shows them
// (expanded onto the screen buffer, updated, faded in; faded out before the next), at several
// scale factors; and the device marks on the sign-on screen.
#include "drawing_support.h"

#include "frame/builtin_art.h"
#include "input/input_manager.h"
#include "menu/control_reading.h"
#include "menu/intro_screen.h"
#include "mkdata/fixtures.h"
#include "sound/sound_manager.h"
#include "game/play_loop.h"
#include "video/pictures.h"

namespace {

using namespace drawing_test;

class TitleScreens : public VideoTest
{
protected:
    static void SetUpTestSuite()
    {
        VideoTest::SetUpTestSuite();
        dir = new mkdata::TempDir;
        content = new mkdata::DataSetContent(mkdata::MakeDataSetContent());
        mkdata::WriteFileSet(dir->path(), mkdata::EncodeDataSet(*content));
    }
    static void TearDownTestSuite()
    {
        delete content;
        delete dir;
        VideoTest::TearDownTestSuite();
    }
    static mkdata::TempDir *dir;
    static mkdata::DataSetContent *content;
};
mkdata::TempDir *TitleScreens::dir = nullptr;
mkdata::DataSetContent *TitleScreens::content = nullptr;

bool PaletteIs(const SDL_Color *palette)
{
    for (int i = 0; i < 256; i++)
        if (curpal[i].r != palette[i].r || curpal[i].g != palette[i].g || curpal[i].b != palette[i].b)
            return false;
    return true;
}

TEST_F(TitleScreens, TitleAndCreditsWithTheirFades)
{
    mkdata::ScopedChdir here(dir->path());
    for (unsigned scale : {1u, 2u, 6u})
    {
        OpenMode(320 * scale, 200 * scale);
        CAL_SetupGrFile();
        SDL_Color black[256] = {};
        VL_FadeOut(0, 255, 0, 0, 0, 30);
        ASSERT_TRUE(PaletteIs(black));
        for (int chunk : {TitleScreenChunk, CreditsScreenChunk})
        {
            CA_CacheScreen(chunk);
            VH_UpdateScreen();
            const uint32_t before = GetMilliseconds();
            VL_FadeIn(0, 255, gamepal, 30);
            EXPECT_TRUE(PaletteIs(gamepal));
            EXPECT_FALSE(screenfaded);
            EXPECT_GE(GetMilliseconds() - before, 30u * 8) << "the fade paces its 30 steps";
            // Every screen pixel is its image pixel, the image being the planar 320 x 200 picture.
            const mkdata::Bytes &image = *content->graphics[chunk];
            const int s = int(scale);
            size_t wrong = 0;
            for (int y = 0; y < 200 * s; y++)
                for (int x = 0; x < 320 * s; x++)
                    wrong += PixelAt(x, y) != image[size_t((x / s) % 4) * 16000 + (y / s) * 80 + (x / s) / 4];
            EXPECT_EQ(wrong, 0u) << "chunk " << chunk << " at scale " << s;
            // The same image through the scaled planar copy.
            VL_ClearScreen(0);
            VL_MemToScreen(image.data(), 320, 200, 0, 0);
            for (int y = 0; y < 200 * s; y += 7)
                for (int x = 0; x < 320 * s; x += 3)
                    ASSERT_EQ(PixelAt(x, y), image[size_t((x / s) % 4) * 16000 + (y / s) * 80 + (x / s) / 4]);
            VL_FadeOut(0, 255, 0, 0, 0, 30);
            EXPECT_TRUE(PaletteIs(black));
            EXPECT_TRUE(screenfaded);
        }
        CAL_ShutdownGrFile();
    }
}

TEST_F(TitleScreens, IntroScreenMarksTheDevicesFound)
{
    OpenMode(320, 200);
    VL_ClearScreen(0);
    MousePresent = true;
    AdLibPresent = true;
    SoundBlasterPresent = false;
    IntroScreen();
    for (int i = 0; i < 10; i++)
        for (int x : {49, 89, 129})
        {
            EXPECT_EQ(PixelAt(x, 163 - 8 * i), 108 - i);
            EXPECT_EQ(PixelAt(x + 5, 163 - 8 * i + 4), 108 - i);
            EXPECT_EQ(PixelAt(x + 6, 163 - 8 * i), 0);
        }
    EXPECT_EQ(PixelAt(164, 82), 14);  // mouse
    EXPECT_EQ(PixelAt(175, 83), 14);
    EXPECT_EQ(PixelAt(164, 105), 0); // no joystick
    EXPECT_EQ(PixelAt(164, 128), 14); // AdLib without Sound Blaster
    EXPECT_EQ(PixelAt(164, 151), 0);
    EXPECT_EQ(CountColor(14), size_t(2 * 24));
    SoundBlasterPresent = true;
    MousePresent = false;
    VL_ClearScreen(0);
    IntroScreen();
    EXPECT_EQ(PixelAt(164, 82), 0);
    EXPECT_EQ(PixelAt(164, 128), 0);
    EXPECT_EQ(PixelAt(164, 151), 14);
    AdLibPresent = SoundBlasterPresent = false;
}

// SDL's mouse buttons as the tests set them.
uint8_t mouseMask = 0;
uint8_t ReadMouse()
{
    return mouseMask;
}

TEST_F(TitleScreens, ReadAnyControlMergesKeyboardAndMouse)
{
    OpenMode(320, 200);
    IN_ClearKeysDown();
    mouseenabled = false;
    joystickenabled = false;
    CursorInfo ci;
    ReadAnyControl(&ci);
    EXPECT_EQ(ci.direction, ctl_none);
    EXPECT_FALSE(ci.button0 || ci.button1 || ci.button2 || ci.button3);
    // The keyboard: arrows give directions, left Ctrl and left Alt buttons 0 and 1.
    Keyboard[SDLK_UP] = 1;
    Keyboard[SDLK_RIGHT] = 1;
    Keyboard[SDLK_LALT] = 1;
    ReadAnyControl(&ci);
    EXPECT_EQ(ci.direction, ctl_northeast);
    EXPECT_TRUE(ci.button1);
    IN_ClearKeysDown();
    // The mouse counts only when enabled and input is grabbed; its right button is button 1 and
    // its middle button button 2.
    IN_SetMouseStateReader(ReadMouse);
    mouseMask = SDL_BUTTON(SDL_BUTTON_RIGHT) | SDL_BUTTON(SDL_BUTTON_MIDDLE);
    MousePresent = true;
    mouseenabled = true;
    GrabInput = false;
    ReadAnyControl(&ci);
    EXPECT_FALSE(ci.button1);
    GrabInput = true;
    IN_CenterMouse();
    IN_ProcessEvents();
    ReadAnyControl(&ci);
    EXPECT_FALSE(ci.button0);
    EXPECT_TRUE(ci.button1);
    EXPECT_TRUE(ci.button2);
    EXPECT_FALSE(ci.button3);
    GrabInput = false;
    mouseenabled = false;
    mouseMask = 0;
    IN_SetMouseStateReader(nullptr);
}

} // namespace

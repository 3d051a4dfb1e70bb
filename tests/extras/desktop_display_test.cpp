// Desktop fullscreen: the game size chosen for a screen, the mode opened at the screen's size with the
// picture centred in black, and Alt+Enter flipping window and full screen with the picture and the
// palette kept (SDL's dummy display, which grants any size), or left to the game as a key when off.
#include <gtest/gtest.h>

#include <SDL/SDL.h>

#include <cstring>

#include "extras/aspect.h"
#include "extras/desktop_display.h"
#include "extras/lifecycle.h"
#include "extras/settings.h"
#include "extras/widescreen.h"
#include "frame/clock.h"
#include "frame/command_line.h"
#include "game/play_loop_world.h"
#include "input/input_manager.h"
#include "video/display.h"
#include "video/fizzle_fade.h"

namespace {

TEST(DesktopGameSize, TheLargestAllowedSizeThatFits)
{
    struct Case {
        int width, height;
        bool any;
        unsigned gamewidth, gameheight;
    };
    const Case cases[] = {
        {1920, 1080, false, 1600, 1000},  // 5 × 320 x 200 beats 4 × 320 x 240
        {2560, 1440, false, 2240, 1400},
        {3840, 2160, false, 3200, 2000},
        {1280, 1024, false, 1280, 960},   // 4 × 320 x 240 beats 4 × 320 x 200
        {640, 480, false, 640, 480},
        {800, 600, false, 640, 480},
        {320, 200, false, 320, 200},      // 320 x 240 does not fit at all
        {1920, 1080, true, 1920, 1080},   // any size: the whole screen
        {300, 180, false, 320, 200},      // a screen below the smallest size: the smallest
        {300, 180, true, 320, 200},
    };
    for (const Case &c : cases) {
        unsigned w = 0, h = 0;
        DesktopGameSize(c.width, c.height, c.any, &w, &h);
        EXPECT_EQ(w, c.gamewidth) << c.width << "x" << c.height << (c.any ? " any" : "");
        EXPECT_EQ(h, c.gameheight) << c.width << "x" << c.height << (c.any ? " any" : "");
    }
}

// With the aspect stretch the frame is the size whose rows shown 6/5 as tall fit the screen; with
// widescreen it takes the screen's whole width at that height.
TEST(DesktopFrameSize, TheStretchedRowsFitAndWidescreenTakesTheWholeWidth)
{
    struct Case {
        int width, height;
        bool any, aspect, wide;
        unsigned framewidth, frameheight;
    };
    const Case cases[] = {
        {1920, 1080, true, true, false, 1440, 900},    // shown 1440 x 1080, centred
        {1920, 1080, false, true, false, 1280, 800},   // 4 x 320 x 200, shown as 4 x 320 x 240
        {1920, 1200, true, true, false, 1600, 1000},   // shown 1600 x 1200
        {1920, 1080, true, true, true, 1920, 900},     // the whole width, the stretched height
        {1920, 1080, false, true, true, 1920, 800},
        {2560, 1080, false, false, true, 2560, 1000},  // 5 x 320 x 200 widened
        {2560, 1080, true, false, true, 2560, 1080},
        {1280, 1024, true, true, false, 1280, 853},    // a tall screen: the whole width, shown 1024 rows
        {1920, 1080, false, false, false, 1600, 1000}, // neither: the size the game has always had
        {320, 200, false, true, false, 320, 200},      // stretched rows do not fit: the smallest size
    };
    for (const Case &c : cases) {
        unsigned w = 0, h = 0;
        DesktopFrameSize(c.width, c.height, c.any, c.aspect, c.wide, &w, &h);
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << (c.any ? " any" : "") << (c.aspect ? " aspect" : "")
                                        << (c.wide ? " wide" : ""));
        EXPECT_EQ(w, c.framewidth);
        EXPECT_EQ(h, c.frameheight);
    }
}

// vsync = off takes the hardware double buffer (whose flips wait for the retrace) out of the mode
// asked for; at the defaults the flags are the game's own.
TEST(DesktopModeFlags, VsyncOffAsksForNoHardwareDoubleBuffer)
{
    const Uint32 asked = SDL_HWSURFACE | SDL_DOUBLEBUF | SDL_FULLSCREEN;
    struct Case {
        fullscreen_t fullscreensetting;
        bool vsync;
        Uint32 expected;
    };
    const Case cases[] = {
        {fs_mode, true, asked},
        {fs_desktop, true, asked},
        {fs_mode, false, SDL_FULLSCREEN},
        {fs_desktop, false, SDL_FULLSCREEN},
    };
    for (const Case &c : cases) {
        SettingsReset();
        settings::fullscreen.Change(c.fullscreensetting);
        settings::vsync.Change(c.vsync);
        DesktopDisplaySetScreenSize(1000, 700);
        const unsigned oldwidth = screenWidth, oldheight = screenHeight;
        Uint32 flags = asked;
        int w = 640, h = 400;
        DesktopDisplayChooseSizes(&flags, &w, &h);
        EXPECT_EQ(flags, c.expected) << "fullscreen " << c.fullscreensetting << " vsync " << c.vsync;
        EXPECT_EQ(w, c.fullscreensetting == fs_desktop ? 1000 : 640);
        screenWidth = oldwidth;
        screenHeight = oldheight;
    }
    SettingsReset();
    DesktopDisplaySetScreenSize(0, 0);
}

// The colour of the display's pixel (x, y).
SDL_Color DisplayColour(int x, int y)
{
    SDL_Color colour{};
    if (SDL_MUSTLOCK(screen))
        SDL_LockSurface(screen);
    const uint8_t *row = static_cast<const uint8_t *>(screen->pixels) + y * screen->pitch;
    const int bytes = screen->format->BytesPerPixel;
    Uint32 pixel = 0;
    std::memcpy(&pixel, row + x * bytes, static_cast<size_t>(bytes));  // little-endian machine
    SDL_GetRGB(pixel, screen->format, &colour.r, &colour.g, &colour.b);
    if (SDL_MUSTLOCK(screen))
        SDL_UnlockSurface(screen);
    return colour;
}

bool SameColour(SDL_Color a, SDL_Color b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b;
}

using playtest::PushKey;

void PushAltEnter()
{
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    event.key.keysym.sym = SDLK_RETURN;
    event.key.keysym.mod = KMOD_LALT;
    SDL_PushEvent(&event);
}

class DesktopFullscreen : public ::testing::Test {
 protected:
    static void SetUpTestSuite() { SDL_InitSubSystem(SDL_INIT_VIDEO); }
    static void TearDownTestSuite() { SDL_QuitSubSystem(SDL_INIT_VIDEO); }
    void SetUp() override
    {
        SettingsReset();
        ExtrasSettingsChosen();
        ResetParameters();
        screenBits = 32;  // a true-colour desktop: the colours on the display are the palette's own
        IN_ClearKeysDown();
    }
    void TearDown() override
    {
        SettingsReset();
        AspectChoose();
        WidescreenReset();
        DesktopDisplaySetScreenSize(0, 0);
        ResetParameters();
    }

    // Opens the display as the game does, a 1000 x 700 screen reported, and paints the buffer with
    // colour 40 and its top-left pixel with colour 15, then shows it.
    static void OpenAndPaint()
    {
        DesktopDisplaySetScreenSize(1000, 700);
        VL_SetVGAPlaneMode();
        uint8_t *pixels = VL_LockSurface(screenBuffer);
        for (unsigned y = 0; y < screenHeight; y++)
            std::memset(pixels + y * bufferPitch, 40, screenWidth);
        pixels[0] = 15;
        VL_UnlockSurface(screenBuffer);
        VH_UpdateScreen();
    }

    // The picture is shown with its top-left corner at (x, y) and black around it.
    static void ExpectPictureAt(int x, int y)
    {
        EXPECT_TRUE(SameColour(DisplayColour(x, y), curpal[15]));
        EXPECT_TRUE(SameColour(DisplayColour(x + 1, y), curpal[40]));
        EXPECT_TRUE(SameColour(DisplayColour(x + static_cast<int>(screenWidth) - 1, y + static_cast<int>(screenHeight) - 1), curpal[40]));
        const SDL_Color black{0, 0, 0, 0};
        if (x > 0)
        {
            EXPECT_TRUE(SameColour(DisplayColour(x - 1, y), black));
        }
        if (y > 0)
        {
            EXPECT_TRUE(SameColour(DisplayColour(x, y - 1), black));
        }
    }
};

TEST_F(DesktopFullscreen, OpensAtTheScreensSizeWithTheGameCentred)
{
    settings::fullscreen.Change(fs_desktop);
    fullscreen = true;
    OpenAndPaint();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->w, 1000);
    EXPECT_EQ(screen->h, 700);
    EXPECT_EQ(screenWidth, 960u);  // 3 × 320 x 200
    EXPECT_EQ(screenHeight, 600u);
    EXPECT_EQ(scaleFactor, 3u);
    ExpectPictureAt(20, 50);

    // The fizzle fade writes the display's pixels itself: at the same place.
    uint8_t *pixels = VL_LockSurface(screenBuffer);
    for (unsigned y = 0; y < screenHeight; y++)
        std::memset(pixels + y * bufferPitch, 15, screenWidth);
    VL_UnlockSurface(screenBuffer);
    SetVirtualClock(true, 1000);
    VH_Startup();  // the fade's register for this size
    FizzleFade(screenBuffer, 0, 0, screenWidth, screenHeight, 2, false);
    SetVirtualClock(false);
    EXPECT_TRUE(SameColour(DisplayColour(20 + 959, 50 + 599), curpal[15]));
    EXPECT_TRUE(SameColour(DisplayColour(19, 50), SDL_Color{0, 0, 0, 0}));
    EXPECT_TRUE(SameColour(DisplayColour(20 + 960, 50 + 599), SDL_Color{0, 0, 0, 0}));
}

// Aspect on a 1000 x 700 screen: 2 x 320 x 200 (3 x 320 x 240 does not fit), shown 640 x 480
// centred; with widescreen the frame takes the screen's width and the game its 8:5 part. In a window
// the display is the picture's size.
TEST_F(DesktopFullscreen, AspectAndWidescreenChooseTheFrameAndTheGamesPartOfIt)
{
    struct Case {
        bool wide, full;
        int displaywidth, displayheight;
        unsigned gamewidth, gameheight;
        int framewidth;
    };
    const Case cases[] = {
        {false, true, 1000, 700, 640, 400, 640},
        {true, true, 1000, 700, 640, 400, 1000},
        {false, false, 640, 480, 640, 400, 640},
        {true, false, 1000, 480, 640, 400, 1000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << (c.wide ? "wide" : "") << (c.full ? " full screen" : " window"));
        settings::fullscreen.Change(fs_desktop);
        settings::aspect.Change(as_4_3);
        settings::widescreen.Change(c.wide);
        fullscreen = c.full;
        OpenAndPaint();
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(screen->w, c.displaywidth);
        EXPECT_EQ(screen->h, c.displayheight);
        EXPECT_EQ(screenWidth, c.gamewidth);
        EXPECT_EQ(screenHeight, c.gameheight);
        EXPECT_EQ(WideFrameWidth(), c.framewidth);
        EXPECT_EQ(WidescreenOn(), c.wide);
        // A 2D screen (nothing of the view drawn): the game's frame centred, its rows stretched.
        const int left = (c.displaywidth - 640) / 2, top = (c.displayheight - 480) / 2;
        EXPECT_TRUE(SameColour(DisplayColour(left, top), curpal[15]));
        EXPECT_TRUE(SameColour(DisplayColour(left + 1, top), curpal[40]));
        EXPECT_TRUE(SameColour(DisplayColour(left + 639, top + 479), curpal[40]));
        if (left > 0)
        {
            EXPECT_TRUE(SameColour(DisplayColour(left - 1, top), SDL_Color{0, 0, 0, 0}));
        }
        if (top > 0)
        {
            EXPECT_TRUE(SameColour(DisplayColour(left, top - 1), SDL_Color{0, 0, 0, 0}));
            EXPECT_TRUE(SameColour(DisplayColour(left, top + 480), SDL_Color{0, 0, 0, 0}));
        }
        SettingsReset();
        ExtrasSettingsChosen();
    }
}

TEST_F(DesktopFullscreen, AltEnterFlipsWindowAndFullScreenKeepingThePicture)
{
    settings::fullscreen.Change(fs_desktop);
    fullscreen = true;
    OpenAndPaint();
    // A palette in force that is not the game's: it must survive the flips.
    SDL_Color palette[256];
    VL_GetPalette(palette);
    palette[40] = SDL_Color{12, 200, 34, 0};
    VL_SetPalette(palette, true);

    PushAltEnter();
    IN_ProcessEvents();
    EXPECT_FALSE(screen->flags & SDL_FULLSCREEN);
    EXPECT_EQ(screen->w, 960);
    EXPECT_EQ(screen->h, 600);
    EXPECT_FALSE(Keyboard[SDLK_RETURN]) << "the flip's Enter reached the game";
    ExpectPictureAt(0, 0);
    EXPECT_TRUE(SameColour(DisplayColour(5, 5), SDL_Color{12, 200, 34, 0}));

    PushAltEnter();
    IN_ProcessEvents();
    EXPECT_TRUE(screen->flags & SDL_FULLSCREEN);
    EXPECT_EQ(screen->w, 1000);
    ExpectPictureAt(20, 50);
    EXPECT_TRUE(SameColour(DisplayColour(25, 55), SDL_Color{12, 200, 34, 0}));
}

TEST_F(DesktopFullscreen, OffTheModeIsTheSizeAskedForAndAltEnterIsAKey)
{
    fullscreen = true;
    OpenAndPaint();
    EXPECT_EQ(screen->w, 640);
    EXPECT_EQ(screen->h, 400);
    ExpectPictureAt(0, 0);
    PushAltEnter();
    IN_ProcessEvents();
    EXPECT_EQ(screen->w, 640);
    EXPECT_TRUE(Keyboard[SDLK_RETURN]);
    EXPECT_EQ(LastScan, SDLK_RETURN);
}

// Started in a window or full screen, the full screen shows the game at the largest allowed size for
// the screen (the game's size is chosen for the screen from the start, the window shows it too).
TEST_F(DesktopFullscreen, StartedInAWindowTheFullScreenShowsTheLargestAllowedSize)
{
    for (const bool startfull : {false, true}) {
        SCOPED_TRACE(startfull ? "started full screen" : "started in a window");
        settings::fullscreen.Change(fs_desktop);
        fullscreen = startfull;
        screenWidth = 640;
        screenHeight = 400;
        OpenAndPaint();
        EXPECT_EQ(screenWidth, 960u);
        EXPECT_EQ(screenHeight, 600u);
        EXPECT_EQ(scaleFactor, 3u);
        EXPECT_EQ(screen->w, startfull ? 1000 : 960);
        EXPECT_EQ(screen->h, startfull ? 700 : 600);
        for (int flip = 0; flip < 2; flip++) {
            EXPECT_TRUE(DesktopDisplayToggle());
            const bool full = (screen->flags & SDL_FULLSCREEN) != 0;
            EXPECT_EQ(full, startfull == (flip == 1));
            EXPECT_EQ(screen->w, full ? 1000 : 960);
            EXPECT_EQ(screen->h, full ? 700 : 600);
            EXPECT_EQ(screenWidth, 960u);
            ExpectPictureAt(full ? 20 : 0, full ? 50 : 0);
        }
    }
}

// The Alt key is a button of the game's own (it leaves a text page): a press that Enter follows flips
// the display and never reaches the game; a press alone reaches it, late by at most 500 ms, and is
// seen down for at least one poll even when released at once.
TEST_F(DesktopFullscreen, AnAltPressReachesTheGameUnlessEnterFollows)
{
    settings::fullscreen.Change(fs_desktop);
    fullscreen = true;
    SetVirtualClock(true, 1000);
    OpenAndPaint();

    PushKey(SDLK_LALT, true);
    IN_ProcessEvents();
    EXPECT_FALSE(Keyboard[SDLK_LALT]);
    PushAltEnter();
    IN_ProcessEvents();
    EXPECT_FALSE(screen->flags & SDL_FULLSCREEN);
    PushKey(SDLK_LALT, false);
    IN_ProcessEvents();
    IN_ProcessEvents();
    EXPECT_FALSE(Keyboard[SDLK_LALT]);
    EXPECT_NE(LastScan, SDLK_LALT) << "the flip's Alt reached the game";

    // Held alone: through after 500 ms.
    PushKey(SDLK_LALT, true);
    IN_ProcessEvents();
    AdvanceVirtualClock(450);
    IN_ProcessEvents();
    EXPECT_FALSE(Keyboard[SDLK_LALT]);
    AdvanceVirtualClock(60);
    IN_ProcessEvents();  // handed back
    IN_ProcessEvents();  // read
    EXPECT_TRUE(Keyboard[SDLK_LALT]);
    EXPECT_EQ(LastScan, SDLK_LALT);
    PushKey(SDLK_LALT, false);
    IN_ProcessEvents();
    EXPECT_FALSE(Keyboard[SDLK_LALT]);

    // Tapped: down for one poll, then up; and a key pressed with Alt held comes after the Alt.
    PushKey(SDLK_LALT, true);
    PushKey(SDLK_LALT, false);
    IN_ProcessEvents();
    EXPECT_TRUE(Keyboard[SDLK_LALT]);
    IN_ProcessEvents();
    EXPECT_FALSE(Keyboard[SDLK_LALT]);
    PushKey(SDLK_LALT, true);
    PushKey(SDLK_LEFT, true);
    IN_ProcessEvents();
    EXPECT_TRUE(Keyboard[SDLK_LALT]);
    EXPECT_TRUE(Keyboard[SDLK_LEFT]);
    EXPECT_EQ(LastScan, SDLK_LEFT);
    EXPECT_FALSE(screen->flags & SDL_FULLSCREEN) << "no flip without Enter";
    SetVirtualClock(false);
}

}  // namespace

// The present step: the frame at its place on a display larger than it, in the display's colours; the
// volume note drawn on the display only, the screen buffer left as it was drawn; the fizzle fade's
// batches and its final picture put where a plain present puts them.
#include <gtest/gtest.h>

#include <SDL/SDL.h>

#include <cstring>
#include <vector>

#include "extras/aspect.h"
#include "extras/present.h"
#include "extras/settings.h"
#include "extras/volumes.h"
#include "extras/widescreen.h"
#include "frame/clock.h"
#include "game/play_loop_engine.h"
#include "video/display.h"
#include "video/fizzle_fade.h"
#include "video/screen_capture.h"

namespace {

constexpr Uint32 kMarker = 0x00123456;  // what the display holds where nothing was presented

SDL_Surface *MakeDisplay(int width, int height, int bits)
{
    SDL_Surface *display = SDL_CreateRGBSurface(SDL_SWSURFACE, width, height, bits, 0, 0, 0, 0);
    if (display && bits > 8)
        SDL_FillRect(display, nullptr, kMarker & (bits == 16 ? 0xFFFF : 0xFFFFFFFF));
    return display;
}

Uint32 PixelAt(const SDL_Surface *surface, int x, int y)
{
    Uint32 pixel = 0;
    const int bytes = surface->format->BytesPerPixel;
    std::memcpy(&pixel, static_cast<const uint8_t *>(surface->pixels) + y * surface->pitch + x * bytes,
                static_cast<size_t>(bytes));
    return pixel;
}

std::vector<uint8_t> Pixels(const SDL_Surface *surface)
{
    const uint8_t *p = static_cast<const uint8_t *>(surface->pixels);
    return std::vector<uint8_t>(p, p + static_cast<size_t>(surface->pitch) * static_cast<size_t>(surface->h));
}

// The display pixel the frame's pixel (x, y) should give: its palette colour in the display's format.
Uint32 Expected(SDL_Surface *display, int x, int y)
{
    const uint8_t index = static_cast<const uint8_t *>(screenBuffer->pixels)[y * screenBuffer->pitch + x];
    const SDL_Color &c = screenBuffer->format->palette->colors[index];
    return SDL_MapRGB(display->format, c.r, c.g, c.b);
}

class PresentStep : public ::testing::Test {
 protected:
    static void SetUpTestSuite() { playengine::StartEngine(320, 200); }
    static void TearDownTestSuite() { playengine::StopEngine(); }
    void SetUp() override
    {
        SettingsReset();
        AspectChoose();
        WidescreenReset();
        VolumesReset();
        SetVirtualClock(true, 50000);
        // A pattern every row and column of which differs.
        uint8_t *pixels = VL_LockSurface(screenBuffer);
        for (unsigned y = 0; y < screenHeight; y++)
            for (unsigned x = 0; x < screenWidth; x++)
                pixels[y * bufferPitch + x] = static_cast<uint8_t>(1 + (x * 7 + y * 13) % 250);
        VL_UnlockSurface(screenBuffer);
        savedscreen = screen;
    }
    void TearDown() override
    {
        screen = savedscreen;
        for (SDL_Surface *display : displays)
            SDL_FreeSurface(display);
        VolumesReset();
        SettingsReset();
        AspectChoose();
    }
    SDL_Surface *Display(int width, int height, int bits)
    {
        displays.push_back(MakeDisplay(width, height, bits));
        return displays.back();
    }
    static void Present(SDL_Surface *display) { ExtrasPresent({screenBuffer, display, nullptr, 0, curpal}); }

    // Every frame pixel is at (left + x, top + y) in its colour, and the display's marker around it.
    static void ExpectFrameAt(SDL_Surface *display, int left, int top)
    {
        size_t wrong = 0, overwritten = 0;
        for (int y = 0; y < display->h; y++)
            for (int x = 0; x < display->w; x++) {
                const int fx = x - left, fy = y - top;
                const bool inside = fx >= 0 && fy >= 0 && fx < static_cast<int>(screenWidth) && fy < static_cast<int>(screenHeight);
                if (inside)
                    wrong += PixelAt(display, x, y) != Expected(display, fx, fy);
                else
                    overwritten += PixelAt(display, x, y) != (kMarker & (display->format->BytesPerPixel == 2 ? 0xFFFF : ~0u));
            }
        EXPECT_EQ(wrong, 0u) << "frame pixels in the wrong colour";
        EXPECT_EQ(overwritten, 0u) << "display pixels outside the frame written";
    }

    SDL_Surface *savedscreen = nullptr;
    std::vector<SDL_Surface *> displays;
};

TEST_F(PresentStep, TheFrameGoesToItsPlaceOnTheDisplayInTheDisplaysColours)
{
    struct Case {
        fullscreen_t fullscreen;
        int width, height, bits, threads;
        int left, top;  // where the frame lands
    };
    const Case cases[] = {
        {fs_mode, 320, 200, 32, 1, 0, 0},      // the game as made: SDL's blit
        {fs_mode, 320, 200, 32, 4, 0, 0},      // the render threads' conversion, to the same pixels
        {fs_desktop, 400, 300, 32, 1, 40, 50}, // centred on a desktop-sized screen
        {fs_desktop, 400, 300, 32, 4, 40, 50}, // the threads cannot place it: SDL's blit, centred
        {fs_desktop, 321, 200, 16, 1, 0, 0},   // a 16-bit display, an odd margin rounded down
        {fs_desktop, 320, 200, 32, 4, 0, 0},   // desktop mode at the game's own size
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << "x" << c.bits << ", " << c.threads
                                        << " threads, " << (c.fullscreen == fs_desktop ? "desktop" : "mode"));
        settings::fullscreen.Change(c.fullscreen);
        settings::render_threads.Change(c.threads);
        SDL_Surface *display = Display(c.width, c.height, c.bits);
        const std::string before = ScreenHash();
        Present(display);
        ExpectFrameAt(display, c.left, c.top);
        EXPECT_EQ(ScreenHash(), before);
    }
}

// A frame of width x height whose every row has its own colours (row y, column x: 1 + (y * 3 + x) % 250,
// so no two neighbouring rows share a pixel), with the game's palette.
SDL_Surface *RowPatternFrame(int width, int height)
{
    SDL_Surface *frame = SDL_CreateRGBSurface(SDL_SWSURFACE, width, height, 8, 0, 0, 0, 0);
    SDL_SetPalette(frame, SDL_LOGPAL, curpal, 0, 256);
    auto *pixels = static_cast<uint8_t *>(frame->pixels);
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++)
            pixels[y * frame->pitch + x] = static_cast<uint8_t>(1 + (y * 3 + x) % 250);
    return frame;
}

// The display colour of frame pixel (x, y).
Uint32 FrameColour(SDL_Surface *frame, SDL_Surface *display, int x, int y)
{
    const uint8_t index = static_cast<const uint8_t *>(frame->pixels)[y * frame->pitch + x];
    const SDL_Color &c = frame->format->palette->colors[index];
    return SDL_MapRGB(display->format, c.r, c.g, c.b);
}

// aspect = 4:3: display row y' of the H' = 6/5 H rows shows frame row floor((y' + 1/2) H / H'), each
// column as it is; the picture is centred on a desktop-sized screen, the marker left around it; a
// 320 x 240 multiple is shown as it is; the screen buffer is never changed.
TEST_F(PresentStep, TheAspectStretchShowsEachRowOnTheRowsThatRoundToIt)
{
    struct Case {
        fullscreen_t fullscreen;
        int framewidth, frameheight, displaywidth, displayheight;
        int left, top, rows;  // where the picture lands and how many rows it takes
    };
    const Case cases[] = {
        {fs_mode, 320, 200, 320, 240, 0, 0, 240},          // every fifth row shown twice
        {fs_mode, 1600, 1000, 1600, 1200, 0, 0, 1200},
        {fs_desktop, 1440, 900, 1920, 1080, 240, 0, 1080}, // desktop_scale = any on 1920 x 1080
        {fs_desktop, 1280, 800, 1920, 1080, 320, 60, 960}, // 4 x 320 x 200 on it
        {fs_desktop, 427, 200, 500, 300, 36, 30, 240},     // a wide frame, odd margins rounded down
        {fs_desktop, 640, 480, 800, 600, 80, 60, 480},     // a 320 x 240 multiple: as it is
        {fs_mode, 321, 200, 321, 240, 0, 0, 240},          // not quite a 320 x 240 multiple's shape
    };
    const std::string before = ScreenHash();
    for (const Case &c : cases) {
        for (int threads : {1, 4}) {
            SCOPED_TRACE(testing::Message() << c.framewidth << "x" << c.frameheight << " on " << c.displaywidth << "x"
                                            << c.displayheight << ", " << threads << " threads");
            settings::aspect.Change(as_4_3);
            AspectChoose();  // as the video set-up takes it
            settings::fullscreen.Change(c.fullscreen);
            settings::render_threads.Change(threads);
            SDL_Surface *frame = RowPatternFrame(c.framewidth, c.frameheight);
            SDL_Surface *display = Display(c.displaywidth, c.displayheight, 32);
            ExtrasPresent({frame, display, nullptr, 0, curpal});
            size_t wrong = 0, overwritten = 0;
            for (int y = 0; y < display->h; y++) {
                const int row = y - c.top;
                // The rule, worked in exact integers.
                const int source = static_cast<int>((2LL * row + 1) * c.frameheight / (2LL * c.rows));
                for (int x = 0; x < display->w; x++) {
                    const int column = x - c.left;
                    if (row >= 0 && row < c.rows && column >= 0 && column < c.framewidth)
                        wrong += PixelAt(display, x, y) != FrameColour(frame, display, column, source);
                    else
                        overwritten += PixelAt(display, x, y) != kMarker;
                }
            }
            EXPECT_EQ(wrong, 0u) << "display pixels not showing their row";
            EXPECT_EQ(overwritten, 0u) << "display pixels outside the picture written";
            if (c.frameheight == 200 && c.rows == 240) {
                // Rows 2 and 7 of each five are the ones shown twice.
                EXPECT_EQ(PixelAt(display, c.left, c.top + 2), PixelAt(display, c.left, c.top + 3));
                EXPECT_NE(PixelAt(display, c.left, c.top + 3), PixelAt(display, c.left, c.top + 4));
                EXPECT_EQ(PixelAt(display, c.left, c.top + 8), PixelAt(display, c.left, c.top + 9));
                EXPECT_EQ(PixelAt(display, c.left, c.top + 239), FrameColour(frame, display, 0, 199));
            }
            SDL_FreeSurface(frame);
        }
    }
    EXPECT_EQ(ScreenHash(), before);
}

// A fizzle fade's pixels land on the rows a whole present puts their frame rows on.
TEST_F(PresentStep, TheAspectStretchPutsTheFizzlesPixelsOnTheirRows)
{
    settings::aspect.Change(as_4_3);
    AspectChoose();
    settings::fullscreen.Change(fs_desktop);
    SDL_Surface *whole = Display(400, 300, 32);
    Present(whole);
    SDL_Surface *pixels = Display(400, 300, 32);
    std::vector<uint32_t> all;
    for (uint32_t y = 0; y < screenHeight; y++)
        for (uint32_t x = 0; x < screenWidth; x++)
            all.push_back((x << 16) | y);
    ExtrasPresent({screenBuffer, pixels, all.data(), all.size(), curpal});
    EXPECT_TRUE(Pixels(pixels) == Pixels(whole));
    EXPECT_NE(PixelAt(whole, 40, 30), kMarker);       // the picture's corner: 40, 30 on 400 x 300
    EXPECT_EQ(PixelAt(whole, 40, 29), kMarker);
    EXPECT_NE(PixelAt(whole, 40, 30 + 239), kMarker);
    EXPECT_EQ(PixelAt(whole, 40, 30 + 240), kMarker);
}

TEST_F(PresentStep, TheVolumeNoteIsOnTheDisplayOnlyAndGoesAway)
{
    settings::fullscreen.Change(fs_desktop);
    settings::volume_keys.Change(true);
    SDL_Surface *plain = Display(400, 300, 32);
    Present(plain);
    ASSERT_TRUE(VolumeKeyDown(MusicVolumeDownKey));
    const std::string before = ScreenHash();
    for (int threads : {1, 4}) {
        SCOPED_TRACE(testing::Message() << threads << " threads");
        settings::render_threads.Change(threads);
        SDL_Surface *noted = Display(400, 300, 32);
        Present(noted);
        EXPECT_EQ(ScreenHash(), before) << "the note stays out of the screen buffer";
        // The note differs from the plain picture inside the frame's top rows only.
        size_t inside = 0, outside = 0;
        for (int y = 0; y < 300; y++)
            for (int x = 0; x < 400; x++)
                if (PixelAt(noted, x, y) != PixelAt(plain, x, y))
                    (y >= 50 && y < 50 + 20 && x >= 40 && x < 360 ? inside : outside)++;
        EXPECT_GT(inside, 50u) << "the note is drawn";
        EXPECT_EQ(outside, 0u) << "nothing else changed";
    }
    // Past its time the note is gone: the present is the plain one again.
    AdvanceVirtualClock(VolumeNoteTics * 1000 / 70 + 20);
    SDL_Surface *after = Display(400, 300, 32);
    Present(after);
    EXPECT_TRUE(Pixels(after) == Pixels(plain)) << "the plain picture again";
    EXPECT_EQ(ScreenHash(), before);
}

// Called on every sleep of the fade: the first batch is looked at.
SDL_Surface *fizzledisplay;
std::vector<uint8_t> firstbatch;
void KeepFirstBatch(uint32_t)
{
    if (firstbatch.empty())
        firstbatch = Pixels(fizzledisplay);
}

TEST_F(PresentStep, TheFizzleFadesBatchesAndItsEndAreWhereAPlainPresentPutsThem)
{
    settings::fullscreen.Change(fs_desktop);
    VH_Startup();
    for (int bits : {32, 16}) {
        SCOPED_TRACE(testing::Message() << bits << " bits");
        SDL_Surface *plain = Display(400, 300, bits);
        screen = plain;
        VH_UpdateScreen();

        SDL_Surface *faded = Display(400, 300, bits);
        const std::vector<uint8_t> untouched = Pixels(faded);
        screen = fizzledisplay = faded;
        firstbatch.clear();
        const SleepHook oldhook = SetSleepHook(KeepFirstBatch);
        // A part of the frame dissolves: its pixels land at the same place as in a plain present.
        EXPECT_FALSE(FizzleFade(screenBuffer, 16, 8, 200, 100, 20, false));
        SetSleepHook(oldhook);
        screen = savedscreen;

        ASSERT_FALSE(firstbatch.empty());
        size_t shown = 0, misplaced = 0;
        const size_t bytes = static_cast<size_t>(faded->format->BytesPerPixel);
        for (int y = 0; y < 300; y++)
            for (int x = 0; x < 400; x++) {
                const size_t at = static_cast<size_t>(y) * static_cast<size_t>(faded->pitch) + static_cast<size_t>(x) * bytes;
                if (std::memcmp(&firstbatch[at], &untouched[at], bytes) == 0)
                    continue;
                shown++;
                const bool inrectangle = x >= 40 + 16 && x < 40 + 16 + 200 && y >= 50 + 8 && y < 50 + 8 + 100;
                misplaced += !inrectangle || std::memcmp(&firstbatch[at], static_cast<uint8_t *>(plain->pixels) + at, bytes) != 0;
            }
        EXPECT_GT(shown, 200u * 100u / 40u) << "the first of about 20 batches";
        EXPECT_LT(shown, 200u * 100u / 4u);
        EXPECT_EQ(misplaced, 0u);
        // Afterwards the whole frame is shown, as a plain present shows it.
        EXPECT_TRUE(Pixels(faded) == Pixels(plain));
    }
}

}  // namespace

// Widescreen: the wide drawing at 1280 x 400 (the game at 640 x 400) against the game's own view: the
// same wall heights at the same angle, its middle columns the game's, sprites drawn in the side parts
// and across the game's edge while the game's pass does not see them, the weapon centred, nothing
// drawn past the edges; the automap marks what only the sides saw; and the wide frame the present step
// makes: the game's frame in the middle, the border's pattern beside the status bar, the 2D screens
// left narrow.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "actors/actor_pool.h"
#include "data/cache.h"
#include "data/page_file.h"
#include "extras/automap.h"
#include "extras/lifecycle.h"
#include "extras/present.h"
#include "extras/render_threads.h"
#include "extras/settings.h"
#include "extras/widescreen.h"
#include "frame/clock.h"
#include "frame/quit.h"
#include "frame/startup.h"
#include "game/play_loop.h"
#include "player/status_bar.h"
#include "hall_test.h"
#include "render_scene.h"
#include "world/level_grid.h"
#include "world/raycast.h"
#include "world/view.h"
#include "world/view_geometry.h"

namespace {

using renderscene::Global;

class Widescreen : public renderscene::HallTest {
protected:
    void SetUp() override
    {
        HallTest::SetUp();
        WidescreenReset();
    }
    void TearDown() override
    {
        WidescreenReset();
        AutomapReset();
        HallTest::TearDown();
    }

    // The hall at width x 400 (8-bit), widescreen as asked, the player at (x, y) facing `angle`.
    static void Open(unsigned width, bool wide, double x, double y, int angle)
    {
        settings::widescreen.Change(wide);
        renderscene::OpenHall(width, 400, 8);
        playstate = ps_playing;
        fizzlein = false;
        tics = 1;
        renderscene::PlacePlayer(Global(x), Global(y), angle);
    }

    // One tic's view, as the play loop draws it.
    static void PlayTic()
    {
        lasttimecount = static_cast<int32_t>(GetTimeCount());
        ThreeDRefresh();
        AdvanceVirtualClock(15);
    }

};

// The wide drawing's pixels, row by row.
std::vector<uint8_t> WidePixels()
{
    const widewindow_t window = WidescreenViewWindow();
    int pitch = 0;
    const uint8_t *pixels = WidescreenViewPixels(window, &pitch);
    std::vector<uint8_t> copy;
    for (int y = 0; y < window.height; y++)
        copy.insert(copy.end(), pixels + y * pitch, pixels + y * pitch + window.width);
    return copy;
}

// The game's view window of the screen buffer, row by row.
std::vector<uint8_t> GameViewPixels()
{
    const uint8_t *pixels = VL_LockSurface(screenBuffer);
    std::vector<uint8_t> copy;
    for (int y = 0; y < viewheight; y++) {
        const uint8_t *row = pixels + (viewscreeny + y) * bufferPitch + viewscreenx;
        copy.insert(copy.end(), row, row + viewwidth);
    }
    VL_UnlockSurface(screenBuffer);
    return copy;
}

TEST_F(Widescreen, AWallAtTheSameAngleIsAsTallAsInTheGamesOwnView)
{
    // Facing the hall's south-east at a slant, so that the heights change from column to column.
    Open(640, false, 10.5, 7.5, 330);
    PlayTic();
    ASSERT_EQ(viewwidth, 640);
    const std::vector<int32_t> classic(wallheight, wallheight + 640);
    const int32_t classicat160 = classic[centerx + 160];

    // Without widescreen the 1280-column view keeps the 72 degrees across: the wall there is taller.
    Open(1280, false, 10.5, 7.5, 330);
    PlayTic();
    ASSERT_EQ(viewwidth, 1280);
    EXPECT_GT(wallheight[centerx + 160], classicat160 * 3 / 2);

    Open(1280, true, 10.5, 7.5, 330);
    ASSERT_EQ(screenWidth, 640u) << "the game runs at the 8:5 part of the frame";
    ASSERT_EQ(WideFrameWidth(), 1280);
    const uint64_t drawings = WidescreenDrawings();
    PlayTic();
    ASSERT_EQ(WidescreenDrawings(), drawings + 1);
    const ViewDrawing &d = WidescreenLastDrawing();
    ASSERT_EQ(d.projection.viewwidth, 1280);
    EXPECT_EQ(d.projection.centerx, 639);
    EXPECT_EQ(d.wallheight[d.projection.centerx + 160], classicat160);
    // Its middle 640 columns are the game's, angle for angle, height for height and pixel for pixel.
    for (int x = 0; x < 640; x++) {
        ASSERT_EQ(d.projection.pixelangle[320 + x], pixelangle[x]) << "column " << x;
        ASSERT_EQ(d.wallheight[320 + x], classic[x]) << "column " << x;
    }
    const std::vector<uint8_t> wide = WidePixels(), game = GameViewPixels();
    size_t differ = 0;
    for (int y = 0; y < 400; y++)
        differ += std::memcmp(&wide[y * 1280 + 320], &game[y * 640], 640) != 0;
    EXPECT_EQ(differ, 0u) << "rows whose middle is not the game's view";
    // The sides show more: the angles go on past the game's 36 degrees to each side.
    EXPECT_GT(d.projection.pixelangle[0], 500);
    EXPECT_EQ(d.projection.pixelangle[0], -d.projection.pixelangle[1279]);
}

// The guard at (14, 2) stands 46 degrees left of the view from (12.5, 7.5) facing 19 degrees: outside
// the game's 36 degrees, inside the wide view's 55, with nothing between.
TEST_F(Widescreen, ASpriteAtTheSideIsDrawnThereWhileTheGamesPassStaysItsOwn)
{
    Open(640, false, 12.5, 7.5, 19);
    PlayTic();
    const std::vector<uint8_t> classicseen(&spotvis[0][0], &spotvis[0][0] + sizeof spotvis);
    uint32_t classicflags = 0;
    int16_t classicscreenx = 0;
    for (objstruct *ob = player->next; ob; ob = ob->next)
        if (ob->tilex == 14 && ob->tiley == 2) {
            classicflags = ob->flags;
            classicscreenx = ob->screenx;
        }
    for (int threads : {1, 4}) {
        SCOPED_TRACE(testing::Message() << threads << " threads");
        settings::automap.Change(true);
        AutomapReset();
        settings::render_threads.Change(threads);
        Open(1280, true, 12.5, 7.5, 19);
        settings::render_threads.Change(threads);
        settings::automap.Change(true);
        objstruct *guard = nullptr;
        for (objstruct *ob = player->next; ob; ob = ob->next)
            if (ob->tilex == 14 && ob->tiley == 2)
                guard = ob;
        ASSERT_NE(guard, nullptr);
        PlayTic();
        const std::vector<uint8_t> with = WidePixels();
        // The game's pass is the one of the game at 640 x 400 without widescreen.
        EXPECT_EQ(std::memcmp(spotvis, classicseen.data(), sizeof spotvis), 0) << "the seen tiles changed";
        EXPECT_EQ(guard->flags, classicflags);
        EXPECT_EQ(guard->screenx, classicscreenx);
        EXPECT_FALSE(spotvis[14][2]);
        EXPECT_TRUE(AutomapSeen(14, 2)) << "the automap did not note what the side saw";
        const ViewDrawing &d = WidescreenLastDrawing();
        EXPECT_TRUE(d.seen[14][2]);

        // The same view with the guard away behind the player: only the left side part changes.
        const int32_t x = guard->x, y = guard->y;
        guard->x = Global(2.5);
        guard->y = Global(7.5);
        PlayTic();
        const std::vector<uint8_t> without = WidePixels();
        guard->x = x;
        guard->y = y;
        size_t left = 0, elsewhere = 0;
        for (int row = 0; row < 400; row++)
            for (int column = 0; column < 1280; column++)
                if (with[row * 1280 + column] != without[row * 1280 + column])
                    (column < 320 ? left : elsewhere)++;
        EXPECT_GT(left, 200u) << "the guard is not drawn in the side part";
        EXPECT_EQ(elsewhere, 0u);
    }
}

// A sprite standing across the game's edge is drawn whole: its columns on both sides of the edge.
TEST_F(Widescreen, ASpriteAcrossTheGamesEdgeIsNotCut)
{
    Open(1280, true, 12.5, 7.5, 0);
    objstruct *guard = nullptr;
    for (objstruct *ob = player->next; ob; ob = ob->next)
        if (ob->tilex == 14 && ob->tiley == 2)
            guard = ob;
    ASSERT_NE(guard, nullptr);
    // Turn until the guard's middle is at the wide view's column 320, the game's left edge.
    int found = -1;
    for (int angle = 0; angle < 90 && found < 0; angle++) {
        renderscene::PlacePlayer(Global(12.5), Global(7.5), angle);
        PlayTic();
        const ViewDrawing &d = WidescreenLastDrawing();
        for (int i = 0; i < d.numvisible; i++)
            if (std::abs(d.vislist[i].screenx - 320) <= 10 && d.vislist[i].screenheight > 64)
                found = angle;
    }
    ASSERT_GE(found, 0) << "no angle puts the guard on the edge";
    const std::vector<uint8_t> with = WidePixels();
    guard->x = Global(2.5);
    guard->y = Global(7.5);
    PlayTic();
    const std::vector<uint8_t> without = WidePixels();
    size_t leftofedge = 0, rightofedge = 0;
    for (int row = 0; row < 400; row++)
        for (int column = 290; column < 350; column++)
            if (with[row * 1280 + column] != without[row * 1280 + column])
                (column < 320 ? leftofedge : rightofedge)++;
    EXPECT_GT(leftofedge, 20u);
    EXPECT_GT(rightofedge, 20u);
}

// Drawn into a buffer with margins around the window, a wide view of guards up close at both edges
// writes nothing in the margins, on one thread and on four.
TEST_F(Widescreen, NothingIsDrawnPastTheEdges)
{
    Open(1280, true, 10.5, 7.5, 0);
    PlayTic();
    const widewindow_t window = WidescreenViewWindow();
    ASSERT_EQ(window.width, 1280);
    constexpr int kMargin = 48;
    const int pitch = window.width + 2 * kMargin;
    for (const int angle : {35, 50, 60, 300, 310, 325}) {
        for (int threads : {1, 4}) {
            SCOPED_TRACE(testing::Message() << "angle " << angle << ", " << threads << " threads");
            settings::render_threads.Change(threads);
            // Close to the guard at (14, 2), facing past it so that it stands at a side.
            renderscene::PlacePlayer(Global(13.5), Global(3.4), angle);
            CalcViewVariables();
            ViewDrawing d = WidescreenViewRecord(TicView(), window);
            ViewStorage storage;
            storage.Attach(d);
            std::vector<uint8_t> buffer(static_cast<size_t>(pitch) * (window.height + 2 * kMargin), 0xEE);
            d.vbuf = buffer.data() + kMargin * pitch + kMargin;
            d.vbufPitch = pitch;
            DrawViewOnThreads(d, false);
            size_t outside = 0, inside = 0;
            for (int y = 0; y < window.height + 2 * kMargin; y++)
                for (int x = 0; x < pitch; x++) {
                    const bool in = x >= kMargin && x < kMargin + window.width && y >= kMargin && y < kMargin + window.height;
                    if (buffer[y * pitch + x] != 0xEE)
                        (in ? inside : outside)++;
                    else if (!in)
                        continue;
                }
            EXPECT_EQ(outside, 0u);
            EXPECT_GT(inside, static_cast<size_t>(window.width) * window.height / 2);
        }
    }
}

// The columns of the bottom rows that are not floor: the weapon.
std::pair<int, int> WeaponColumns(const std::vector<uint8_t> &pixels, int width, int height)
{
    int first = width, last = -1;
    for (int y = height - 8; y < height; y++)
        for (int x = 0; x < width; x++)
            if (pixels[y * width + x] != FLOORCOLOR) {
                first = std::min(first, x);
                last = std::max(last, x);
            }
    return {first, last};
}

TEST_F(Widescreen, TheWeaponIsCentred)
{
    // Facing the hall's east wall from close by: floor under the weapon, nothing else near the bottom.
    for (const unsigned width : {1280u, 1024u}) {
        SCOPED_TRACE(width);
        Open(width, true, 30.5, 7.5, 0);
        PlayTic();
        const std::vector<uint8_t> game = GameViewPixels();
        const std::pair<int, int> gameweapon = WeaponColumns(game, viewwidth, viewheight);
        ASSERT_LT(gameweapon.first, gameweapon.second) << "no weapon in the game's view";
        const widewindow_t window = WidescreenViewWindow();
        const std::pair<int, int> wideweapon = WeaponColumns(WidePixels(), window.width, window.height);
        const int shift = (window.width - viewwidth) / 2;
        EXPECT_EQ(wideweapon.first, gameweapon.first + shift);
        EXPECT_EQ(wideweapon.second, gameweapon.second + shift);
        EXPECT_NEAR(wideweapon.first + wideweapon.second, window.width - 1, 2) << "not centred";
    }
}

// The wide frame at view size 19: the game's frame in the middle (its status bar, its view window),
// the wide view beside the game's window, the border's colour beside the status bar and around the
// wide window with the bevel; a frame changed outside the view (a menu) is shown alone, one changed
// only inside the view (a message) or not at all (a palette flash) keeps the wide frame.
TEST_F(Widescreen, TheWideFrameAroundTheGamesFrameAndTheNarrow2DScreens)
{
    Open(1280, true, 10.5, 7.5, 0);
    NewViewSize(19);
    const int s = static_cast<int>(scaleFactor);
    ASSERT_EQ(s, 2);
    const widewindow_t window = WidescreenViewWindow();
    const int left = WidescreenFrameLeft();
    ASSERT_EQ(left, 320);
    EXPECT_EQ(window.height, viewheight);
    EXPECT_EQ(window.y, static_cast<int>(viewscreeny));
    EXPECT_EQ(window.width - viewwidth, (window.width - viewwidth) & ~1);
    EXPECT_NEAR(window.width, viewwidth * 2, 2) << "a bordered window grows as the frame did";
    EXPECT_EQ(window.x + window.width / 2, left + static_cast<int>(viewscreenx) + viewwidth / 2);

    // The game's frame: a pattern that is never the border's colours.
    uint8_t *pixels = VL_LockSurface(screenBuffer);
    for (unsigned y = 0; y < screenHeight; y++)
        for (unsigned x = 0; x < screenWidth; x++)
            pixels[y * bufferPitch + x] = static_cast<uint8_t>(1 + (x + 3 * y) % 100);
    VL_UnlockSurface(screenBuffer);
    int pitch = 0;
    uint8_t *view = WidescreenViewPixels(window, &pitch);
    for (int y = 0; y < window.height; y++)
        std::memset(view + y * pitch, 200, window.width);
    WidescreenViewDrawn();
    SDL_Surface *wide = WidescreenCompose(screenBuffer, screenBuffer);
    ASSERT_NE(wide, screenBuffer);
    ASSERT_EQ(wide->w, 1280);
    ASSERT_EQ(wide->h, 400);
    const auto *out = static_cast<const uint8_t *>(wide->pixels);
    const auto *game = static_cast<const uint8_t *>(screenBuffer->pixels);
    auto at = [&](int x, int y) { return out[y * wide->pitch + x]; };
    auto gameat = [&](int x, int y) { return game[y * screenBuffer->pitch + x]; };
    const int barrow = 400 - 40 * s;
    size_t wrong = 0;
    for (int y = barrow; y < 400; y++)
        for (int x = 0; x < 1280; x++)
            wrong += at(x, y) != (x >= left && x < left + 640 ? gameat(x - left, y) : bordercol);
    EXPECT_EQ(wrong, 0u) << "status bar rows";
    wrong = 0;
    for (int y = window.y; y < window.y + window.height; y++)
        for (int x = window.x; x < window.x + window.width; x++) {
            const int gx = x - left;
            const bool gamewindow = gx >= static_cast<int>(viewscreenx) && gx < static_cast<int>(viewscreenx) + viewwidth;
            wrong += at(x, y) != (gamewindow ? gameat(gx, y) : 200);
        }
    EXPECT_EQ(wrong, 0u) << "view window";
    EXPECT_EQ(at(5, 5), bordercol);
    EXPECT_EQ(at(window.x - 1, window.y), 0) << "the bevel's dark side";
    EXPECT_EQ(at(window.x + window.width, window.y + 4), bordercol - 2) << "the bevel's light side";
    EXPECT_EQ(at(window.x + 4, window.y + window.height), bordercol - 2);

    // A palette change shows the same frame: still wide.
    EXPECT_EQ(WidescreenCompose(screenBuffer, screenBuffer), wide);
    // A message over the view: still wide, the message in the middle.
    pixels = VL_LockSurface(screenBuffer);
    pixels[(viewscreeny + 10) * bufferPitch + viewscreenx + 10] = 250;
    VL_UnlockSurface(screenBuffer);
    EXPECT_EQ(WidescreenCompose(screenBuffer, screenBuffer), wide);
    EXPECT_EQ(at(left + viewscreenx + 10, viewscreeny + 10), 250);
    // A menu drawn over everything: the game's frame alone, until a view is drawn again.
    pixels = VL_LockSurface(screenBuffer);
    std::memset(pixels, 251, bufferPitch * 4);
    VL_UnlockSurface(screenBuffer);
    EXPECT_EQ(WidescreenCompose(screenBuffer, screenBuffer), screenBuffer);
    EXPECT_EQ(WidescreenCompose(screenBuffer, screenBuffer), screenBuffer);
    WidescreenViewDrawn();
    EXPECT_EQ(WidescreenCompose(screenBuffer, screenBuffer), wide);

    // At the whole-screen size the edges' strips tell: the pause picture in the middle keeps the wide
    // frame, a menu over the edges does not.
    NewViewSize(21);
    const widewindow_t whole = WidescreenViewWindow();
    EXPECT_EQ(whole.x, 0);
    EXPECT_EQ(whole.width, 1280);
    view = WidescreenViewPixels(whole, &pitch);
    for (int y = 0; y < whole.height; y++)
        std::memset(view + y * pitch, 201, whole.width);
    WidescreenViewDrawn();
    EXPECT_EQ(WidescreenCompose(screenBuffer, screenBuffer), wide);
    EXPECT_EQ(at(5, 5), 201) << "the wide view at the side";
    pixels = VL_LockSurface(screenBuffer);
    for (int y = 100; y < 140; y++)
        std::memset(pixels + y * bufferPitch + 16 * s, 252, 640 - 32 * s);
    VL_UnlockSurface(screenBuffer);
    EXPECT_EQ(WidescreenCompose(screenBuffer, screenBuffer), wide);
    EXPECT_EQ(at(left + 16 * s, 100), 252);
    pixels = VL_LockSurface(screenBuffer);
    pixels[300 * bufferPitch + 2] = 253;
    VL_UnlockSurface(screenBuffer);
    EXPECT_EQ(WidescreenCompose(screenBuffer, screenBuffer), screenBuffer);
}

// The death fills the game's view with one colour and fizzles it in: over the wide frame the wide
// window's sides take the colour too, pixel batch by pixel batch and in the whole present after it;
// the border and the status bar rows are left as they were.
TEST_F(Widescreen, TheDeathsFillOfTheViewFillsTheSidesToo)
{
    for (const int size : {21, 19}) {
        SCOPED_TRACE(testing::Message() << "view size " << size);
        Open(1280, true, 12.5, 7.5, 19);
        NewViewSize(size);
        SDL_Surface *display = SDL_CreateRGBSurface(SDL_SWSURFACE, 1280, 400, 32, 0, 0, 0, 0);
        ASSERT_NE(display, nullptr);
        PlayTic();
        ExtrasPresent({screenBuffer, display, nullptr, 0, curpal});
        const std::vector<uint8_t> before(static_cast<uint8_t *>(display->pixels),
                                          static_cast<uint8_t *>(display->pixels) + display->pitch * display->h);
        constexpr uint8_t kFill = 4;
        uint8_t *pixels = VL_LockSurface(screenBuffer);
        std::vector<uint32_t> batch;
        for (int y = static_cast<int>(viewscreeny); y < static_cast<int>(viewscreeny) + viewheight; y++)
            for (int x = static_cast<int>(viewscreenx); x < static_cast<int>(viewscreenx) + viewwidth; x++) {
                pixels[y * bufferPitch + x] = kFill;
                batch.push_back(static_cast<uint32_t>(x) << 16 | static_cast<uint32_t>(y));
            }
        VL_UnlockSurface(screenBuffer);
        const widewindow_t window = WidescreenViewWindow();
        const Uint32 fill = SDL_MapRGB(display->format, curpal[kFill].r, curpal[kFill].g, curpal[kFill].b);
        for (const bool whole : {false, true}) {
            SCOPED_TRACE(whole ? "the whole present" : "the fizzle's batch");
            ExtrasPresent({screenBuffer, display, whole ? nullptr : batch.data(), whole ? 0 : batch.size(), curpal});
            size_t unfilled = 0, changed = 0;
            for (int y = 0; y < 400; y++)
                for (int x = 0; x < 1280; x++) {
                    const size_t at = static_cast<size_t>(y) * display->pitch + static_cast<size_t>(x) * 4;
                    Uint32 pixel;
                    std::memcpy(&pixel, static_cast<uint8_t *>(display->pixels) + at, 4);
                    const bool inwindow = x >= window.x && x < window.x + window.width && y >= window.y &&
                                          y < window.y + window.height;
                    if (inwindow)
                        unfilled += pixel != fill;
                    else
                        changed += std::memcmp(&pixel, &before[at], 4) != 0;
                }
            EXPECT_EQ(unfilled, 0u) << "wide window pixels not filled";
            EXPECT_EQ(changed, 0u) << "pixels outside the wide window changed";
        }
        SDL_FreeSurface(display);
    }
}

}  // namespace

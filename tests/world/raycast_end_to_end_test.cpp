// The first level of a builder-made data set set up from its files and drawn by ThreeDRefresh on a
// (dummy) display: the level's walls and doors come out of the real page file and map file.
#include <gtest/gtest.h>

#include <SDL/SDL.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "actors/actor_pool.h"
#include "data/cache.h"
#include "data/graphics_file.h"
#include "data/page_file.h"
#include "frame/clock.h"
#include "frame/command_line.h"
#include "frame/quit.h"
#include "frame/startup.h"
#include "game/game_state.h"
#include "game/level_setup.h"
#include "game/play_loop.h"
#include "mkdata/fixtures.h"
#include "video/display.h"
#include "video/screen_capture.h"
#include "world/doors.h"
#include "world/level_grid.h"
#include "world/raycast.h"
#include "world/view_geometry.h"

namespace {

class RaycastEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        previousQuit_ = SetQuitHandler(QuitThrowingHandler);
        SetVirtualClock(true, 0);
    }
    void TearDown() override
    {
        fpscounter = false;
        CA_Shutdown();
        PM_Shutdown();
        SetVirtualClock(false);
        SetQuitHandler(previousQuit_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    QuitHandler previousQuit_ = nullptr;
};

TEST_F(RaycastEndToEnd, FirstLevelOfTheFreeSetShowsWallsAndDoors)
{
    mkdata::TempDir dir;
    mkdata::WriteDataSet(dir.path());
    mkdata::ScopedChdir here(dir.path());
    std::strcpy(extension, "bk6");
    std::strcpy(graphext, "bk6");
    std::strcpy(audioext, "bk6");
    try {
        PM_Startup();
        CA_Startup();
        ResetParameters();
        fullscreen = false;
        screenWidth = 640;
        screenHeight = 400;
        VL_SetVGAPlaneMode();
        BuildTables();
        SetupWalls();
        NewViewSize(20);
        NewGame(1, 0);
        SetupGameLevel();
        ThreeDRefresh();
    } catch (const QuitCalled &q) {
        FAIL() << "Quit: " << q.message;
    }

    // The view shows walls from the page file: most columns have texels other than ceiling and floor
    // in their middle rows, and the player's own tile is marked.
    const uint8_t *pixels = static_cast<const uint8_t *>(screenBuffer->pixels);
    const uint8_t ceiling = vgaCeiling[0];
    int wallcolumns = 0;
    for (int x = 0; x < viewwidth; x++) {
        const uint8_t p = pixels[screenofs + (viewheight / 2) * bufferPitch + x];
        if (p != ceiling && p != FLOORCOLOR)
            wallcolumns++;
    }
    EXPECT_GT(wallcolumns, viewwidth / 2);
    EXPECT_EQ(spotvis[player->tilex][player->tiley], 1);
    EXPECT_GT(doornum, 0) << "the first level has doors";
    EXPECT_EQ(pixels[screenofs + 1 * bufferPitch + 5], ceiling);
    EXPECT_EQ(pixels[screenofs + (viewheight - 2) * bufferPitch + 5], FLOORCOLOR);

    // Drawing the same pose again gives the same frame.
    const std::string first = ScreenHash();
    ThreeDRefresh();
    EXPECT_EQ(ScreenHash(), first);

    // The frame-rate counter: twice the frames drawn in the last stretch of more than 35 tics.
    CA_CacheGrChunk(Font0Chunk);  // the counter is printed in font 0
    fpscounter = true;
    fps = fps_frames = fps_time = 0;
    tics = 4;
    for (int i = 0; i < 8; i++)
        ThreeDRefresh();
    EXPECT_EQ(fps, 0);  // 32 tics so far
    ThreeDRefresh();    // 36 tics: the stretch ends
    EXPECT_EQ(fps, 18);
    EXPECT_EQ(fps_frames, 0);
    EXPECT_EQ(fps_time, 1);
    fpscounter = false;

    if (const char *out = std::getenv("TARNVALE_SCREENSHOT_DIR")) {
        // Look-around pictures for a person to check: the start pose and three turns.
        for (int turn = 0; turn < 4; turn++) {
            player->angle = static_cast<int16_t>((player->angle + 90 * (turn ? 1 : 0)) % 360);
            ThreeDRefresh();
            const std::string path = std::string(out) + "/level0_view" + std::to_string(turn) + ".bmp";
            EXPECT_TRUE(SaveScreenBMP(path.c_str())) << path;
        }
    }
}

TEST_F(RaycastEndToEnd, AWholeScreenViewOnAnOddSizedScreenLeavesNothingUndrawn)
{
    mkdata::TempDir dir;
    mkdata::WriteDataSet(dir.path());
    mkdata::ScopedChdir here(dir.path());
    std::strcpy(extension, "bk6");
    std::strcpy(graphext, "bk6");
    std::strcpy(audioext, "bk6");
    try {
        PM_Startup();
        CA_Startup();
        ResetParameters();
        fullscreen = false;
        screenWidth = 330;  // the view is 320 wide: a multiple of 16
        screenHeight = 201; // and 200 high: even
        VL_SetVGAPlaneMode();
        BuildTables();
        SetupWalls();
        NewViewSize(21);
        ASSERT_EQ(viewwidth, 320);
        ASSERT_EQ(viewheight, 200);
        ASSERT_EQ(screenofs, 0);
        NewGame(1, 0);
        SetupGameLevel();
        std::memset(screenBuffer->pixels, 0x77, static_cast<size_t>(screenBuffer->pitch) * screenHeight);
        ThreeDRefresh();
    } catch (const QuitCalled &q) {
        FAIL() << "Quit: " << q.message;
    }
    const uint8_t *pixels = static_cast<const uint8_t *>(screenBuffer->pixels);
    for (unsigned y = 0; y < screenHeight; y++)
        for (unsigned x = 0; x < screenWidth; x++) {
            const uint8_t p = pixels[y * bufferPitch + x];
            if (x >= 320 || y >= 200) {
                ASSERT_EQ(p, 0) << x << ", " << y;
            }
        }
    int leftover = 0;
    for (unsigned y = 0; y < 200; y++)
        for (unsigned x = 0; x < 320; x++)
            leftover += pixels[y * bufferPitch + x] == 0x77;
    EXPECT_LT(leftover, 320 * 200 / 50) << "the view itself is drawn";
}

}  // namespace

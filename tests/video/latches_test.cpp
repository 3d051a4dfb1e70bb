// The latch surfaces: built from a data set, the latch-size check, and the copies to the screen.
#include "drawing_support.h"

#include <functional>

#include "mkdata/art.h"
#include "mkdata/fixtures.h"
#include "video/drawing.h"
#include "video/latches.h"
#include "video/pictures.h"

namespace {

using namespace drawing_test;

// Latch surfaces live in a global array that the base fixture's tear-down does not walk, so this
// fixture frees them itself. A test may therefore hand a surface over by storing it in a latchpics
// slot.
class Latches : public VideoTest
{
protected:
    void TearDown() override
    {
        // The loop variable is a reference so that the null reaches the array itself; a stale
        // pointer would be freed again at the next tear-down.
        for (SDL_Surface *&latch : latchpics)
        {
            if (latch)
                SDL_FreeSurface(latch);
            latch = nullptr;
        }
        VideoTest::TearDown();
    }
};

// For 8-bit surfaces only, and without a bounds check. Rows are stepped by pitch, since SDL may
// pad them beyond the width.
uint8_t SurfacePixel(SDL_Surface *surface, int x, int y)
{
    return static_cast<const uint8_t *>(surface->pixels)[size_t(y) * surface->pitch + x];
}

// Works only while QuitThrowingHandler is installed, which VideoTest::SetUp does. The whole
// message must match, and any other exception passes through and fails the test.
void ExpectQuit(const std::function<void()> &draw, const std::string &message)
{
    try
    {
        draw();
        ADD_FAILURE() << "no Quit; expected \"" << message << "\"";
    }
    catch (const QuitCalled &quit)
    {
        EXPECT_EQ(quit.message, message);
    }
}

TEST_F(Latches, LoadedFromTheDataSet)
{
    // Twice the 320x200 layout in both directions, which gives the factor 2 in the drawing checks
    // below.
    OpenMode(640, 400);
    mkdata::TempDir dir;
    mkdata::DataSetFixture data(mkdata::DataSet::bk6);
    data.WriteTo(dir.path());
    // Declared after dir, so the working directory is restored before the temporary directory
    // object is destroyed.
    mkdata::ScopedChdir here(dir.path());
    CAL_SetupGrFile();
    LoadLatchMem();

    ASSERT_NE(latchpics[0], nullptr);
    // Tiles of 8x8 in 8 columns and 9 rows: 72 tiles, numbered 0 to 71.
    EXPECT_EQ(latchpics[0]->w, 64);
    EXPECT_EQ(latchpics[0]->h, 72);
    EXPECT_EQ(latchpics[0]->format->BitsPerPixel, 8);
    EXPECT_EQ(latchpics[1], nullptr);
    const mkdata::Bytes &tiles = *data.content.graphics[STARTTILE8];
    // The chunk holds 64 planar bytes per tile, while the latch is linear. Tile 9 starts at byte
    // 576 and lands at (8, 8).
    for (int t = 0; t < NUMTILE8; t++)
        for (int y = 0; y < 8; y++)
            for (int x = 0; x < 8; x++)
                ASSERT_EQ(SurfacePixel(latchpics[0], 8 * (t % 8) + x, 8 * (t / 8) + y),
                          tiles[size_t(t) * 64 + PlanarOffset(8, 8, x, y)])
                    << "tile " << t;
    for (int chunk = LATCHPICS_LUMP_START; chunk <= LATCHPICS_LUMP_END; chunk++)
    {
        // Pictures start at slot 2; slot 0 holds the tiles and slot 1 stays empty.
        SDL_Surface *latch = latchpics[2 + chunk - LATCHPICS_LUMP_START];
        ASSERT_NE(latch, nullptr) << chunk;
        auto size = mkdata::PictureSize(chunk);
        ASSERT_EQ(latch->w, size.first);
        ASSERT_EQ(latch->h, size.second);
        const mkdata::Bytes &picture = *data.content.graphics[chunk];
        for (int y = 0; y < latch->h; y++)
            for (int x = 0; x < latch->w; x++)
                ASSERT_EQ(SurfacePixel(latch, x, y),
                          picture[PlanarOffset(unsigned(latch->w), unsigned(latch->h), unsigned(x),
                                               unsigned(y))])
                    << "chunk " << chunk;
        EXPECT_EQ(grsegs[chunk], nullptr) << "chunk " << chunk << " was not released";
    }
    EXPECT_EQ(grsegs[STARTTILE8], nullptr);
    EXPECT_EQ(latchpics[46], nullptr);

    // Every picture of the free data set matches its table entry and draws (cut at the edges).
    for (int chunk = STARTPICS; chunk <= LASTPIC; chunk++)
    {
        CA_CacheGrChunk(chunk);
        VWB_DrawPic(0, 0, chunk);
        CA_UnCacheGrChunk(chunk);
    }
    VL_ClearScreen(0);

    // Tile 9 at layout (3, 4) and a status-bar picture at (x * 8, y), both scaled by 2.
    VWB_DrawTile8(3, 4, 9);
    // The position is in layout pixels, not tiles: (3, 4) becomes (6, 8). Each latch pixel covers
    // a 2x2 block, hence x / 2 and y / 2.
    for (int y = 0; y < 16; y++)
        for (int x = 0; x < 16; x++)
            ASSERT_EQ(PixelAt(6 + x, 8 + y), SurfacePixel(latchpics[0], 8 + x / 2, 8 + y / 2));
    SDL_Surface *face = latchpics[2 + 100 - LATCHPICS_LUMP_START];
    LatchDrawPic(2, 150, 100);
    // LatchDrawPic takes x in units of 8 layout pixels: 2 * 8 * 2 = 32 across and 150 * 2 = 300
    // down.
    for (int y = 0; y < face->h * 2; y++)
        for (int x = 0; x < face->w * 2; x++)
            ASSERT_EQ(PixelAt(32 + x, 300 + y), SurfacePixel(face, x / 2, y / 2));
    VL_ClearScreen(0);
    LatchDrawPicScaledCoord(2, 150, 100); // screen pixel (16, 150)
    EXPECT_EQ(PixelAt(16, 150), SurfacePixel(face, 0, 0));
    // Only the position is left unscaled; the picture is still drawn at double size, so its last
    // column ends 2 * w pixels on.
    EXPECT_EQ(PixelAt(16 + 2 * face->w - 1, 150), SurfacePixel(face, face->w - 1, 0));
}

TEST_F(Latches, MemToLatchIsCheckedAgainstTheLatchNotTheScreen)
{
    OpenMode(320, 200);
    // One latch is smaller than the 320x200 screen and the other wider, so a check against the
    // screen would give wrong answers for both.
    SDL_Surface *small = SDL_CreateRGBSurface(SDL_SWSURFACE, 16, 8, 8, 0, 0, 0, 0);
    SDL_Surface *wide = SDL_CreateRGBSurface(SDL_SWSURFACE, 400, 4, 8, 0, 0, 0, 0);
    latchpics[50] = small; // freed at tear-down
    latchpics[51] = wide;
    std::vector<uint8_t> linear = PatternPicture(8, 4), planar = linear;
    VL_MungePic(planar.data(), 8, 4);
    VL_MemToLatch(planar.data(), 8, 4, small, 8, 4);
    // An 8x4 picture at (8, 4) exactly fills the 16x8 latch's lower right quarter, so its last
    // pixel (7, 3) lands at (15, 7).
    EXPECT_EQ(SurfacePixel(small, 15, 7), linear[3 * 8 + 7]);
    EXPECT_EQ(SurfacePixel(small, 8, 4), linear[0]);
    const char *message = "VL_MemToLatch: Destination rectangle out of bounds!";
    // Each call breaks one limit: 9 + 8 = 17 columns, 5 + 4 = 9 rows, then a negative x.
    ExpectQuit([&] { VL_MemToLatch(planar.data(), 8, 4, small, 9, 4); }, message);
    ExpectQuit([&] { VL_MemToLatch(planar.data(), 8, 4, small, 8, 5); }, message);
    ExpectQuit([&] { VL_MemToLatch(planar.data(), 8, 4, small, -1, 0); }, message);
    // Past the screen's width but inside the latch.
    VL_MemToLatch(planar.data(), 8, 4, wide, 390, 0);
    EXPECT_EQ(SurfacePixel(wide, 397, 3), linear[3 * 8 + 7]);
}

TEST_F(Latches, CopiesToTheScreenAreChecked)
{
    OpenMode(640, 400);
    SDL_Surface *latch = SDL_CreateRGBSurface(SDL_SWSURFACE, 16, 8, 8, 0, 0, 0, 0);
    latchpics[50] = latch;
    std::vector<uint8_t> linear = PatternPicture(16, 8), planar = linear;
    VL_MungePic(planar.data(), 16, 8);
    VL_MemToLatch(planar.data(), 16, 8, latch, 0, 0);
    // Part (4, 2, 5 x 3) at layout (10, 20).
    VL_LatchToScreen(latch, 4, 2, 5, 3, 10, 20);
    for (int y = 0; y < 6; y++)
        for (int x = 0; x < 10; x++)
            ASSERT_EQ(PixelAt(20 + x, 40 + y), linear[size_t(2 + y / 2) * 16 + 4 + x / 2]);
    // The pattern never contains 0, so this count proves that just the 10 x 6 = 60 pixels of the
    // scaled part were touched.
    EXPECT_EQ(CountColor(0), size_t(640 * 400 - 60));
    VL_LatchToScreen(latch, 304, 192); // the whole latch fits exactly in the corner
    EXPECT_EQ(PixelAt(639, 399), linear[7 * 16 + 15]);
    ExpectQuit([&] { VL_LatchToScreen(latch, 305, 192); },
               "VL_LatchToScreenScaledCoord: Destination rectangle out of bounds!");
    // Columns 12 to 16 are asked of a latch whose last column is 15.
    ExpectQuit([&] { VL_LatchToScreen(latch, 12, 0, 5, 1, 0, 0); },
               "VL_LatchToScreenScaledCoord: Source rectangle out of bounds!");
    latchpics[0] = SDL_CreateRGBSurface(SDL_SWSURFACE, 64, 72, 8, 0, 0, 0, 0);
    VWB_DrawTile8(39, 24, 71); // the last tile in the corner
    // Tile 72 would begin at row 72, just below the latch's last row.
    ExpectQuit([] { VWB_DrawTile8(0, 0, 72); },
               "VL_LatchToScreenScaledCoord: Source rectangle out of bounds!");
    ExpectQuit([] { LatchDrawPic(0, 0, 90); }, "LatchDrawPic: graphics chunk 90 of vgagraph.bk6 has no latch!");
    // A latch that was never built draws nothing.
    SDL_FreeSurface(latchpics[0]);
    // Without the null, tear-down would free the surface a second time.
    latchpics[0] = nullptr;
    VL_ClearScreen(0);
    VWB_DrawTile8(0, 0, 3);
    EXPECT_EQ(CountColor(0), size_t(640 * 400));
}

} // namespace

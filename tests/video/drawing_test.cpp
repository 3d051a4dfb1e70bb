// Screen-pixel primitives, layout wrappers, planar pictures and the memory-to-screen copies.
#include "drawing_support.h"

#include <functional>

#include "mkdata/fixtures.h"
#include "video/drawing.h"
#include "video/pictures.h"

namespace {

using namespace drawing_test;

// Draws with the pixel, layout and picture routines and reads the screen buffer back to check
// place, size and colour. OpenMode clears the screen to 0 and PatternPicture never produces 0, so
// counting zeros tells exactly how many pixels a picture covered. Pictures start as linear rows,
// are put into plane order by VL_MungePic, and are drawn directly or through grsegs and the
// picture table; the linear copy remains the reference. Bad arguments end in Quit, which the
// VideoTest fixture turns into a QuitCalled exception.
class Drawing : public VideoTest
{
};

struct ScaleCase
{
    unsigned width, height, scale;
};
// Each size is exactly 320 x 200 times its scale, so the layout fills the screen without a margin;
// the full-screen counts depend on this.
const ScaleCase kScales[] = {{320, 200, 1}, {640, 400, 2}, {960, 600, 3}};

TEST_F(Drawing, LayoutBarFillsTheWholeScreenAtEveryScale)
{
    for (const ScaleCase &c : kScales)
    {
        OpenMode(c.width, c.height);
        ASSERT_EQ(scaleFactor, c.scale);
        VWB_Bar(0, 0, 320, 200, 77);
        EXPECT_EQ(CountColor(77), size_t(c.width) * c.height) << c.width << "x" << c.height;
    }
}

TEST_F(Drawing, LayoutLinesAndPointsAreScaleBlocks)
{
    for (const ScaleCase &c : kScales)
    {
        OpenMode(c.width, c.height);
        const int s = int(c.scale);
        // The first two arguments are the inclusive ends and the third is the row, so 10 to 10 is
        // one pixel and 20 to 29 is ten.
        VWB_Hlin(10, 10, 5, 9); // one layout pixel: a block at (10 s, 5 s)
        EXPECT_EQ(CountColor(9), size_t(s * s));
        EXPECT_EQ(PixelAt(10 * s, 5 * s), 9);
        EXPECT_EQ(PixelAt(10 * s + s - 1, 5 * s + s - 1), 9);
        VWB_Hlin(20, 29, 100, 10); // ten pixels wide
        EXPECT_EQ(CountColor(10), size_t(10 * s * s));
        EXPECT_EQ(PixelAt(29 * s + s - 1, 100 * s), 10);
        EXPECT_EQ(PixelAt(30 * s, 100 * s), 0);
        // Here the two ends are rows and the third argument is the column.
        VWB_Vlin(50, 59, 300, 11);
        EXPECT_EQ(CountColor(11), size_t(10 * s * s));
        EXPECT_EQ(PixelAt(300 * s, 59 * s + s - 1), 11);
        VWB_Plot(319, 199, 12);
        EXPECT_EQ(CountColor(12), size_t(s * s));
        // The width is 320 * s, so the bracket is 0 and x is the last screen column.
        EXPECT_EQ(PixelAt(int(c.width) - 1 - (int(c.width) - 320 * s), 199 * s), 12);
    }
    // At scale 2 the example of a single layout pixel: a 2 x 2 block at (20, 10).
    OpenMode(640, 400);
    VWB_Hlin(10, 10, 5, 200);
    // The 4 x 4 area has a one-pixel border around the expected block, so a block that is shifted
    // or too large fails.
    for (int y = 9; y <= 12; y++)
        for (int x = 19; x <= 22; x++)
            EXPECT_EQ(PixelAt(x, y), (x >= 20 && x <= 21 && y >= 10 && y <= 11) ? 200 : 0)
                << x << "," << y;
}

TEST_F(Drawing, MungeExamplesAndWidthCheck)
{
    std::vector<uint8_t> four = {1, 2, 3, 4};
    VL_MungePic(four.data(), 4, 1);
    EXPECT_EQ(four, (std::vector<uint8_t>{1, 2, 3, 4}));
    std::vector<uint8_t> eight = {1, 2, 3, 4, 5, 6, 7, 8};
    // Plane by plane, every fourth column is gathered: columns 0 and 4 give 1, 5, then columns 1
    // and 5 give 2, 6.
    VL_MungePic(eight.data(), 8, 1);
    EXPECT_EQ(eight, (std::vector<uint8_t>{1, 5, 2, 6, 3, 7, 4, 8}));
    // Against the data-set builder's independent encoder, at several sizes.
    for (auto size : {std::pair<int, int>{12, 5}, {4, 9}, {320, 200}})
    {
        // The one-row examples cannot show how a plane goes on from row to row, so taller pictures
        // are compared as well.
        std::vector<uint8_t> linear = PatternPicture(size.first, size.second, 7);
        std::vector<uint8_t> planar = linear;
        VL_MungePic(planar.data(), unsigned(size.first), unsigned(size.second));
        EXPECT_EQ(planar, mkdata::MungePicture(linear, size.first, size.second));
    }
    std::vector<uint8_t> odd(6);
    try
    {
        VL_MungePic(odd.data(), 6, 1);
        FAIL() << "a width of 6 was munged";
    }
    catch (const QuitCalled &quit)
    {
        EXPECT_EQ(quit.message, "VL_MungePic: Not divisable by 4!");
    }
}

TEST_F(Drawing, MemToScreenRoundTripsALinearPicture)
{
    for (const ScaleCase &c : kScales)
    {
        OpenMode(c.width, c.height);
        const int s = int(c.scale);
        std::vector<uint8_t> linear = PatternPicture(24, 7);
        std::vector<uint8_t> planar = linear;
        VL_MungePic(planar.data(), 24, 7);
        VL_MemToScreen(planar.data(), 24, 7, 17, 30);
        // Dividing a screen offset by s gives the source pixel: at scale 3, offset 7 shows column
        // 2. The start at 17 * s also shows that this routine does not round x.
        for (int y = 0; y < 7 * s; y++)
            for (int x = 0; x < 24 * s; x++)
                ASSERT_EQ(PixelAt(17 * s + x, 30 * s + y), linear[size_t(y / s) * 24 + x / s])
                    << "scale " << s << " at " << x << "," << y;
        // Everything outside the picture must still be 0; at scale 2 that is 256000 - 672 = 255328
        // pixels.
        EXPECT_EQ(CountColor(0), size_t(c.width) * c.height - size_t(24 * 7 * s * s));
    }
}

TEST_F(Drawing, PartialCopyReadsWithThePicturesOwnWidth)
{
    for (const ScaleCase &c : kScales)
    {
        OpenMode(c.width, c.height);
        const int s = int(c.scale);
        std::vector<uint8_t> linear = PatternPicture(16, 8, 3);
        std::vector<uint8_t> planar = linear;
        VL_MungePic(planar.data(), 16, 8);
        // The 7 x 3 part at (5, 2), at screen pixel (40, 20).
        VL_MemToScreenScaledCoord(planar.data(), 16, 8, 5, 2, 40, 20, 7, 3);
        // The destination stays at screen pixel (40, 20) while the part grows with the scale, to
        // 21 x 9 at scale 3. There the last pixel, offset (20, 8), comes from column 5 + 6 = 11
        // and row 2 + 2 = 4. The rows are found with the full width of 16; stepping by the part's
        // 7 would read the wrong bytes.
        for (int y = 0; y < 3 * s; y++)
            for (int x = 0; x < 7 * s; x++)
                ASSERT_EQ(PixelAt(40 + x, 20 + y), linear[size_t(2 + y / s) * 16 + 5 + x / s])
                    << "scale " << s << " at " << x << "," << y;
        EXPECT_EQ(CountColor(0), size_t(c.width) * c.height - size_t(7 * 3 * s * s));
    }
}

TEST_F(Drawing, DrawPicRoundsXDownToEight)
{
    for (const ScaleCase &c : kScales)
    {
        OpenMode(c.width, c.height);
        const int s = int(c.scale);
        std::vector<uint8_t> linear = PatternPicture(8, 4);
        std::vector<uint8_t> planar = linear;
        VL_MungePic(planar.data(), 8, 4);
        // VWB_DrawPic takes the size from the picture table and the pixels from grsegs, so both
        // must be filled in first.
        SetPictureSize(10, 8, 4);
        InstallChunk(10, planar);
        // An x of 13 becomes 8, while y stays 3; both are layout coordinates.
        VWB_DrawPic(13, 3, 10);
        EXPECT_EQ(PixelAt(8 * s, 3 * s), linear[0]);
        EXPECT_EQ(PixelAt(8 * s + 8 * s - 1, 3 * s), linear[7]);
        EXPECT_EQ(PixelAt(16 * s, 3 * s), 0);
        EXPECT_EQ(PixelAt(8 * s - 1, 3 * s), 0);
        // The screen-pixel form does not round.
        VL_ClearScreen(0);
        VWB_DrawPicScaledCoord(13, 3, 10);
        EXPECT_EQ(PixelAt(13, 3), linear[0]);
        EXPECT_EQ(PixelAt(12, 3), 0);
    }
}

TEST_F(Drawing, ScreensAtEachScaleMatchTheirGoldenHashes)
{
    for (const ScaleCase &c : kScales)
    {
        OpenMode(c.width, c.height);
        std::vector<uint8_t> planar = PatternPicture(32, 16, 5);
        VL_MungePic(planar.data(), 32, 16);
        SetPictureSize(20, 32, 16);
        InstallChunk(20, planar);
        // The full bar comes first because it would cover anything drawn earlier. The golden hash
        // depends on the pixels and the palette, so a changed coordinate, colour or order here
        // needs new golden lines.
        VWB_Bar(0, 0, 320, 200, 41);
        VWB_Bar(20, 30, 100, 50, 3);
        VWB_Hlin(5, 300, 190, 15);
        VWB_Vlin(10, 180, 310, 14);
        VWB_Plot(1, 1, 200);
        VWB_DrawPic(157, 100, 20);
        VL_MemToScreenScaledCoord(planar.data(), 32, 16, 4, 4, 0, 0, 20, 10);
        // Each size has its own key, such as scene_640x400.
        ExpectGoldenScreen("drawing.txt", "scene_" + std::to_string(c.width) + "x" +
                                              std::to_string(c.height));
    }
}

// Runs `draw` and expects Quit with `message`.
void ExpectQuit(const std::function<void()> &draw, const std::string &message)
{
    try
    {
        draw();
        // Reached only when draw returns normally. ADD_FAILURE records the failure without
        // stopping the test, so later cases still run; an exception of another type is not caught
        // here.
        ADD_FAILURE() << "no Quit; expected \"" << message << "\"";
    }
    catch (const QuitCalled &quit)
    {
        EXPECT_EQ(quit.message, message);
        EXPECT_EQ(quit.exitCode, 1);
    }
}

TEST_F(Drawing, DestinationsOffTheScreenStopWithTheRoutinesMessage)
{
    OpenMode(640, 400);
    // 64 bytes make an 8 x 8 picture, and since all are equal their plane order does not matter.
    const std::vector<uint8_t> picture(64, 1);
    // VL_Bar and VWB_Hlin are expected to report this message too, since their check happens in
    // VL_BarScaledCoord.
    const char *bar = "VL_BarScaledCoord: Destination rectangle out of bounds!";
    const char *mem = "VL_MemToScreenScaledCoord: Destination rectangle out of bounds!";
    // The screen is 640 x 400 at scale 2, and many cases miss by the least possible amount: 630 +
    // 11 = 641 columns, 395 + 6 = 401 rows, 625 + 8 * 2 = 641. In layout pixels, row 193 plus 8
    // rows ends at 402. The last case fails at the source instead: column 4 plus 5 passes the
    // width of 8.
    struct
    {
        std::function<void()> draw;
        const char *message;
    } cases[] = {
        {[] { VL_Plot(640, 0, 1); }, "VL_Plot: Pixel out of bounds!"},
        {[] { VL_Plot(0, -1, 1); }, "VL_Plot: Pixel out of bounds!"},
        {[] { VL_GetPixel(0, 400); }, "VL_GetPixel: Pixel out of bounds!"},
        {[] { VL_Hlin(630, 0, 11, 1); }, "VL_Hlin: Destination rectangle out of bounds!"},
        {[] { VL_Vlin(0, 395, 6, 1); }, "VL_Vlin: Destination rectangle out of bounds!"},
        {[] { VL_Vlin(0, 0, -2, 1); }, "VL_Vlin: Destination rectangle out of bounds!"},
        {[=] { VL_BarScaledCoord(-1, 0, 2, 2, 1); }, bar},
        {[=] { VL_Bar(0, 0, 321, 1, 1); }, bar},
        {[=] { VWB_Hlin(0, 320, 0, 1); }, bar},
        {[&] { VL_MemToScreenScaledCoord(picture.data(), 8, 8, 625, 0); }, mem},
        {[&] { VL_MemToScreen(picture.data(), 8, 8, 0, 193); }, mem},
        {[&] { VL_MemToScreenScaledCoord(picture.data(), 8, 8, 4, 0, 0, 0, 5, 1); },
         "VL_MemToScreenScaledCoord: Source rectangle out of bounds!"},
    };
    for (const auto &c : cases)
        ExpectQuit(c.draw, c.message);
    // The edges themselves are inside.
    VL_Plot(639, 399, 5);
    VL_Hlin(630, 399, 10, 5);
    VL_Vlin(639, 390, 10, 5);
    // Drawn last, this bar covers the lines and the point above, so the count must be the whole
    // screen.
    VL_Bar(0, 0, 320, 200, 6);
    EXPECT_EQ(CountColor(6), size_t(640 * 400));
}

TEST_F(Drawing, PicturesDamagedOrAbsentAreRefused)
{
    OpenMode(320, 200);
    // Absent (not loaded) picture, and a chunk that is no picture.
    SetPictureSize(10, 8, 4);
    // Chunk 10 has a size in the table but no bytes yet, which separates an absent picture from a
    // bad entry.
    ExpectQuit([] { VWB_DrawPic(0, 0, 10); },
               "vgagraph.bk6: picture chunk 10 is absent or not loaded!");
    ExpectQuit([] { VWB_DrawPic(0, 0, 135); }, "vgagraph.bk6: graphics chunk 135 is not a picture!");
    // 32 bytes are right for 8 x 4, so the zero width set next is the only thing wrong.
    InstallChunk(10, std::vector<uint8_t>(32, 1));
    SetPictureSize(10, 0, 4);
    ExpectQuit([] { VWB_DrawPic(0, 0, 10); },
               "vgagraph.bk6: picture chunk 10 has the size 0 x 4 in the picture table!");
    // The refused draws left the screen untouched, so the checks must come before the first pixel
    // is written.
    EXPECT_EQ(CountColor(0), size_t(320 * 200));

    // From a graphics file: a table entry that does not match the expanded size.
    mkdata::TempDir dir;
    mkdata::DataSetFixture data(mkdata::DataSet::bk6);
    mkdata::Bytes &table = *data.content.graphics[0];
    // A table entry is four bytes, the width and then the height, each 16 bits.
    mkdata::SetU16(table, size_t(10 - STARTPICS) * 4, 8);
    mkdata::SetU16(table, size_t(10 - STARTPICS) * 4 + 2, 4);
    data.SetGraphicsChunk(10, mkdata::Bytes(36, 7)); // 8 x 4 needs 32 bytes
    // Entry 8 belongs to chunk 11; its size is read from the table, so this chunk matches whatever
    // the fixture put there.
    data.SetGraphicsChunk(11, mkdata::Bytes(size_t(mkdata::GetU16(table, 4 * 8)) *
                                                mkdata::GetU16(table, 4 * 8 + 2),
                                            9));
    data.WriteTo(dir.path());
    mkdata::ScopedChdir here(dir.path());
    // Drops the chunk and table installed by hand, so that what follows comes from the files just
    // written to the current directory.
    CAL_ShutdownGrFile();
    CAL_SetupGrFile();
    // A chunk that matches its entry draws (first: Quit shuts the graphics file).
    CA_CacheGrChunk(11);
    VWB_DrawPic(0, 0, 11);
    EXPECT_EQ(PixelAt(0, 0), 9);
    CA_CacheGrChunk(10);
    // The wrong size does not stop the chunk from loading; it is only refused when drawn.
    ASSERT_NE(grsegs[10], nullptr);
    ExpectQuit([] { VWB_DrawPic(0, 0, 10); },
               "vgagraph.bk6: picture chunk 10 holds 36 bytes, but the picture table makes it 8 x 4!");
}

TEST_F(Drawing, PicturesPastTheScreenEdgeAreCut)
{
    for (const ScaleCase &c : kScales)
    {
        OpenMode(c.width, c.height);
        const int s = int(c.scale);
        std::vector<uint8_t> linear = PatternPicture(16, 8);
        std::vector<uint8_t> planar = linear;
        VL_MungePic(planar.data(), 16, 8);
        SetPictureSize(10, 16, 8);
        InstallChunk(10, planar);
        // The picture would end at column 328 and row 204. VWB_DrawPic cuts it, whereas
        // VL_MemToScreen quits on such a destination. As 312 is a multiple of 8, x is not rounded.
        VWB_DrawPic(312, 196, 10); // 8 x 4 of it fits
        EXPECT_EQ(PixelAt(312 * s, 196 * s), linear[0]);
        EXPECT_EQ(PixelAt(320 * s - 1, 200 * s - 1), linear[3 * 16 + 7]);
        EXPECT_EQ(CountColor(0), size_t(c.width) * c.height - size_t(8 * 4 * s * s));
        VL_ClearScreen(0);
        VWB_DrawPicScaledCoord(-3 * s, -2 * s, 10); // the first 3 columns and 2 rows are cut
        EXPECT_EQ(PixelAt(0, 0), linear[2 * 16 + 3]);
        // 16 - 3 columns and 8 - 2 rows remain, 78 picture pixels; at scale 2 they cover 312
        // screen pixels.
        EXPECT_EQ(CountColor(0), size_t(c.width) * c.height - size_t(13 * 6 * s * s));
    }
}

} // namespace

// Fonts, printing, centred lines, windows with their tile frames, and the random table.
#include "drawing_support.h"

#include <functional>

#include "video/drawing.h"
#include "video/latches.h"
#include "video/pictures.h"
#include "video/random_table.h"
#include "video/text_windows.h"

namespace {

using namespace drawing_test;

// Every string the print hooks were asked to draw, with the drawing position.
struct DrawnString
{
    std::string text;
    int x, y;
};
std::vector<DrawnString> drawn;
// Records the position before drawing, because VWB_DrawPropString moves px past the text. It still
// draws, so a test can check both the recorded calls and the pixels.
void RecordDraw(const char *s)
{
    drawn.push_back({s, px, py});
    VWB_DrawPropString(s);
}

// Puts a recording draw hook and a font of known size in place for each test, and takes the hook
// and the tile latches away again afterwards.
class Text : public VideoTest
{
protected:
    void SetUp() override
    {
        VideoTest::SetUp();
        drawn.clear();
        US_SetPrintRoutines(nullptr, RecordDraw);
        // Glyphs are 5 high and 3 wide, which the expected positions build on: a line break adds 5
        // to PrintY, and "AB" is 6 wide.
        InstallChunk(STARTFONT, TestFont(5, 3));
        fontnumber = 0;
        fontcolor = 14;
    }
    void TearDown() override
    {
        US_SetPrintRoutines(nullptr, nullptr);
        // The loop variable is a reference, so the reset to null reaches the global array.
        // Otherwise a later MakeTileLatch would see a stale pointer in latchpics[0] and free it a
        // second time.
        for (SDL_Surface *&latch : latchpics)
        {
            if (latch)
                SDL_FreeSurface(latch);
            latch = nullptr;
        }
        VideoTest::TearDown();
    }
    // Builds the tile latch with tile t filled with colour 100 + t.
    void MakeTileLatch()
    {
        std::vector<uint8_t> tiles(Tile8Bytes);
        for (int t = 0; t < NUMTILE8; t++)
            memset(&tiles[size_t(t) * 64], 100 + t, 64);
        if (latchpics[0])
            SDL_FreeSurface(latchpics[0]);
        // 64 x 72 pixels give 8 tiles to a row and 9 rows. Tile t goes to column t % 8 and row t /
        // 8, so tile 10 lies at (16, 8).
        latchpics[0] = SDL_CreateRGBSurface(SDL_SWSURFACE, 64, 72, 8, 0, 0, 0, 0);
        for (int t = 0; t < NUMTILE8; t++)
            VL_MemToLatch(&tiles[size_t(t) * 64], 8, 8, latchpics[0], 8 * (t % 8), 8 * (t / 8));
    }
};

TEST_F(Text, PrintBreaksLinesAtTheWindowEdge)
{
    OpenMode(320, 200);
    // WindowX differs from PrintX, so the test can tell a return to the window's left edge from a
    // return to where the text began.
    WindowX = 16;
    PrintX = 40;
    PrintY = 20;
    US_Print("AB\nC");
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0].text, "AB");
    EXPECT_EQ(drawn[0].x, 40);
    EXPECT_EQ(drawn[0].y, 20);
    EXPECT_EQ(drawn[1].text, "C");
    EXPECT_EQ(drawn[1].x, 16);
    EXPECT_EQ(drawn[1].y, 25);
    // "C" started at 16 and is 3 wide. PrintY stays at 25 because no line break followed it.
    EXPECT_EQ(PrintX, 19);
    EXPECT_EQ(PrintY, 25);
    // A text ending in a line break leaves the print position at the start of the next line.
    US_Print("D\n");
    EXPECT_EQ(PrintX, 16);
    EXPECT_EQ(PrintY, 30);
    // The pixels of "C" at (16, 25): glyph pixel (column, row) set when column + row + 'C' is odd.
    for (int row = 0; row < 5; row++)
        for (int column = 0; column < 3; column++)
            EXPECT_EQ(PixelAt(16 + column, 25 + row), (column + row + 'C') % 2 ? 14 : 0);
}

TEST_F(Text, PrintedNumbersAndFormattedTextIsCutAt255)
{
    OpenMode(320, 200);
    WindowX = PrintX = 0;
    PrintY = 0;
    // This is above 2147483647, so a conversion through a signed 32-bit value would come out
    // negative.
    US_PrintUnsigned(4000000000ul);
    US_PrintSigned(-42);
    US_Printf("%s=%d", "x", 7);
    ASSERT_EQ(drawn.size(), 3u);
    EXPECT_EQ(drawn[0].text, "4000000000");
    EXPECT_EQ(drawn[1].text, "-42");
    EXPECT_EQ(drawn[2].text, "x=7");
    drawn.clear();
    WindowW = 320;
    fontnumber = 0;
    InstallChunk(STARTFONT, TestFont(5, 0)); // glyphs 0 wide, so any length fits the window
    // At the usual 3 pixels a glyph, even the 255 characters that remain would be 765 wide, and
    // the centred print would quit on the 320 wide window before the cut could be seen.
    US_CPrintf("%s", std::string(400, 'a').c_str());
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].text.size(), 255u);
}

TEST_F(Text, CentredLinesMustFitTheWindow)
{
    OpenMode(320, 200);
    WindowX = 10;
    WindowW = 30;
    PrintY = 50;
    US_CPrintLine("ABCDEFGHIJ"); // exactly 30 wide
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].x, 10);
    EXPECT_EQ(drawn[0].y, 50);
    EXPECT_EQ(PrintY, 55);
    // Eleven glyphs are 33 wide against a window of 30. Quit arrives here as a QuitCalled
    // exception, so the test can read its message and carry on.
    try
    {
        US_CPrintLine("ABCDEFGHIJK"); // one glyph wider
        FAIL() << "a line wider than the window was printed";
    }
    catch (const QuitCalled &quit)
    {
        EXPECT_EQ(quit.message, "US_CPrintLine() - String exceeds width");
    }
    InstallChunk(STARTFONT, TestFont(5, 3)); // Quit shut the graphics cache down
    drawn.clear();
    // An odd width makes the centring round: (41 - 6) / 2 is 17, so "AB" starts at 27, and (41 -
    // 12) / 2 is 14, so "ABCD" starts at 24.
    WindowW = 41;
    PrintY = 0;
    US_CPrint("AB\n\nABCD\n");
    // The empty middle line is still drawn, as an empty string, and takes its 5 rows, so the lines
    // lie at 0, 5 and 10. The closing line break moves PrintY to 15 but draws no fourth line.
    ASSERT_EQ(drawn.size(), 3u);
    EXPECT_EQ(drawn[0].x, 10 + (41 - 6) / 2);
    EXPECT_EQ(drawn[1].text, "");
    EXPECT_EQ(drawn[2].x, 10 + (41 - 12) / 2);
    EXPECT_EQ(drawn[2].y, 10);
    EXPECT_EQ(PrintY, 15);
}

TEST_F(Text, PrintInCenterOfARectangle)
{
    OpenMode(320, 200);
    // The right and bottom edges are exclusive: 131 - 100 is 31 wide and 70 - 50 is 20 high. "AB"
    // therefore lands at (112, 57).
    Rect r{100, 50, 131, 70}; // 31 x 20
    USL_PrintInCenter("AB", r);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].x, 100 + (31 - 6) / 2);
    EXPECT_EQ(drawn[0].y, 50 + (20 - 5) / 2);
    // Wider than the rectangle: the division truncates towards zero.
    Rect narrow{100, 50, 101, 52};
    USL_PrintInCenter("ABCD", narrow);
    // -11 / 2 gives -5, so x is 95, and below -3 / 2 gives -1, so y is 49. Rounding downwards
    // would give 94 and 48 instead.
    EXPECT_EQ(drawn[1].x, 100 + (1 - 12) / 2);
    EXPECT_EQ(drawn[1].y, 50 + (2 - 5) / 2);
    WindowX = 20;
    WindowY = 30;
    WindowW = 40;
    WindowH = 10;
    US_PrintCentered("A");
    EXPECT_EQ(drawn[2].x, 20 + (40 - 3) / 2);
    EXPECT_EQ(drawn[2].y, 30 + (10 - 5) / 2);
}

TEST_F(Text, GlyphsAreScaledAndTransparent)
{
    for (unsigned scale : {1u, 2u, 3u})
    {
        OpenMode(320 * scale, 200 * scale);
        // With a background of neither 0 nor the font colour, a glyph's unset pixels show whether
        // they were left alone or painted over.
        VL_ClearScreen(7);
        px = 20;
        py = 10;
        VWB_DrawPropString("AB");
        // px counts in 320 x 200 layout units, so two glyphs move it by 6 at each scale.
        EXPECT_EQ(px, 26);
        const int s = int(scale);
        for (int ch = 0; ch < 2; ch++)
            for (int row = 0; row < 5; row++)
                for (int column = 0; column < 3; column++)
                {
                    const int c = "AB"[ch];
                    const uint8_t want = (column + row + c) % 2 ? 14 : 7;
                    // Each glyph pixel becomes an s x s block, and k walks it row by row: at scale
                    // 3, k = 5 is column 2 of row 1.
                    for (int k = 0; k < s * s; k++)
                        ASSERT_EQ(PixelAt((20 + 3 * ch + column) * s + k % s, (10 + row) * s + k / s),
                                  want);
                }
        ExpectGoldenScreen("text.txt", "glyphs_scale" + std::to_string(scale));
    }
}

TEST_F(Text, TextIsClippedAtTheScreenEdge)
{
    for (unsigned scale : {1u, 2u})
    {
        OpenMode(320 * scale, 200 * scale);
        InstallChunk(STARTFONT, TestFont(5, 3));
        // Count the set pixels of the glyphs that fall on the screen, drawn at each corner.
        auto setPixels = [](int c, int columnFrom, int columnTo, int rowFrom, int rowTo) {
            size_t n = 0;
            for (int row = rowFrom; row < rowTo; row++)
                for (int column = columnFrom; column < columnTo; column++)
                    n += (column + row + c) % 2;
            return n;
        };
        // Glyph pixels are counted in layout units, while CountColor counts screen pixels, which
        // are scale * scale times as many.
        const size_t block = size_t(scale) * scale;
        px = 318;
        py = 197; // two columns and three rows of "A" are on the screen
        VWB_DrawPropString("AAAA");
        // Clipping affects only the pixels: px still moves by four whole glyphs, 318 + 12.
        EXPECT_EQ(px, 330);
        // 'A' is 65, so a pixel is set where column + row is even. Of the two columns and three
        // rows visible, that is (0,0), (1,1) and (0,2): 3 pixels, or 12 at scale 2.
        EXPECT_EQ(CountColor(14), setPixels('A', 0, 2, 0, 3) * block);
        VL_ClearScreen(0);
        px = -2;
        py = -3; // the last column and two rows
        VWB_DrawPropString("A");
        // Of column 2 in rows 3 and 4, only row 4 is set (2 + 4 + 65 is odd), so one block is
        // expected.
        EXPECT_EQ(CountColor(14), setPixels('A', 2, 3, 3, 5) * block);
        VL_ClearScreen(0);
        px = -1000;
        py = 5000;
        VWB_DrawPropString("AB");
        EXPECT_EQ(CountColor(14), 0u);
    }
}

TEST_F(Text, MeasuringAddsWidthsIn16Bits)
{
    OpenMode(320, 200);
    mkdata::FontContent wide;
    wide.height = 9;
    // 127 is the largest width a signed byte holds. Two such glyphs add up to 254, which shows
    // that the sum itself is not kept in a signed byte.
    wide.widths['A'] = wide.widths['B'] = 127;
    wide.glyphs['A'] = wide.glyphs['B'] = mkdata::Bytes(127 * 9, 1);
    InstallChunk(STARTFONT, mkdata::EncodeFont(wide));
    uint16_t w, h;
    VW_MeasurePropString("AB", &w, &h);
    EXPECT_EQ(w, 254);
    EXPECT_EQ(h, 9);
    const std::string long600(600, 'A');
    VW_MeasurePropString(long600.c_str(), &w, &h);
    // 600 * 127 is 76200, which wraps to 10664 in 16 bits.
    EXPECT_EQ(w, uint16_t(600 * 127));
    // Codes above 127 are negative where plain char is signed, so this also checks that the
    // character is not used as a negative index into the widths.
    VW_MeasurePropString("\x81", &w, &h); // no glyph
    EXPECT_EQ(w, 0);
}

TEST_F(Text, DamagedOrAbsentFontsAreRefused)
{
    OpenMode(320, 200);
    auto expectQuit = [](const std::string &message) {
        try
        {
            uint16_t w, h;
            // Measuring "A" is enough to trigger the check of the whole font: the damage reported
            // below is in 'Q', which is not measured.
            VW_MeasurePropString("A", &w, &h);
            ADD_FAILURE() << "no Quit; expected " << message;
        }
        catch (const QuitCalled &quit)
        {
            EXPECT_EQ(quit.message, message);
        }
    };
    std::vector<uint8_t> font = TestFont();
    // A font already found sound is checked again once the cache has changed: here the same block,
    // damaged where it lies and then counted as a change.
    InstallChunk(STARTFONT, font);
    uint16_t w, h;
    // This first measurement must succeed, so that the font has already passed the check before it
    // is damaged.
    VW_MeasurePropString("A", &w, &h);
    // The font begins with a 2-byte height and 256 2-byte glyph offsets, then one width byte per
    // character. The width of 'Q' (81) is thus byte 595, and its offset is the little-endian pair
    // at 164.
    grsegs[STARTFONT][2 + 512 + 'Q'] = uint8_t(-3);
    // Writing into the block directly does not touch the change counter, so the test has to count
    // the change itself.
    grsegschanges++;
    expectQuit("vgagraph.bk6: font 0 (graphics chunk 1) has a damaged glyph 81 (at " +
               std::to_string(int16_t(font[2 + 2 * 'Q'] | font[3 + 2 * 'Q'] << 8)) +
               ", -3 wide)!");
    font[2 + 512 + 'Q'] = uint8_t(-3); // a negative width
    InstallChunk(STARTFONT, font);
    expectQuit("vgagraph.bk6: font 0 (graphics chunk 1) has a damaged glyph 81 (at " +
               std::to_string(int16_t(font[2 + 2 * 'Q'] | font[3 + 2 * 'Q'] << 8)) +
               ", -3 wide)!");
    // Starting again from a sound font leaves the height as the only fault, so the message cannot
    // come from the glyph damaged above.
    font = TestFont();
    font[0] = 0xFF;
    font[1] = 0xFF; // height -1
    InstallChunk(STARTFONT, font);
    expectQuit("vgagraph.bk6: font 0 (graphics chunk 1) has the height -1!");
    CA_UnCacheGrChunk(STARTFONT);
    expectQuit("vgagraph.bk6: font 0 (graphics chunk 1) is absent or not loaded!");
    fontnumber = 2;  // past the fonts the graphics file holds
    expectQuit("VWL_CurrentFont: vgagraph.bk6 has no font 2!");
    fontnumber = 0;
}

TEST_F(Text, DrawWindowFramesTheWindowWithTiles)
{
    for (unsigned scale : {1u, 2u})
    {
        OpenMode(320 * scale, 200 * scale);
        MakeTileLatch();
        // Position and size are in tiles of 8 pixels: (1, 1, 2, 1) gives a 16 x 8 window at (8,
        // 8). The frame lies one tile outside it, so it starts at the screen's corner.
        US_DrawWindow(1, 1, 2, 1);
        EXPECT_EQ(WindowX, 8);
        EXPECT_EQ(WindowY, 8);
        EXPECT_EQ(WindowW, 16);
        EXPECT_EQ(WindowH, 8);
        EXPECT_EQ(PrintX, 8);
        EXPECT_EQ(PrintY, 8);
        // Layout cells of 8 x 8: the colour each must show (100 + tile, 15 inside, 0 outside).
        const int expected[3][5] = {{100, 101, 101, 102, 0}, {103, 15, 15, 104, 0}, {105, 106, 106, 107, 0}};
        const int s = int(scale);
        for (int cy = 0; cy < 3; cy++)
            for (int cx = 0; cx < 5; cx++)
                for (int k = 0; k < 64 * s * s; k++)
                    ASSERT_EQ(PixelAt(cx * 8 * s + k % (8 * s), cy * 8 * s + k / (8 * s)), expected[cy][cx])
                        << "cell " << cx << "," << cy << " scale " << s;
        // Window and frame together cover 4 x 3 tiles, or 32 x 24 layout pixels. The rest of the
        // whole screen must be untouched, not just the cells checked above.
        EXPECT_EQ(CountColor(0), size_t(320 * 200 - 32 * 24) * s * s);
    }
}

TEST_F(Text, CenterWindowAndSaveRestore)
{
    OpenMode(320, 200);
    MakeTileLatch();
    US_CenterWindow(10, 5);
    // The screen is 40 x 25 tiles, so a 10 x 5 window starts at tile ((40 - 10) / 2, (25 - 5) /
    // 2), which is (15, 10).
    EXPECT_EQ(WindowX, 15 * 8);
    EXPECT_EQ(WindowY, 10 * 8);
    EXPECT_EQ(WindowW, 80);
    EXPECT_EQ(WindowH, 40);
    // The frame's opposite corners: tile 100 just above and left of the window, and tile 107 just
    // below and right of it.
    EXPECT_EQ(PixelAt(14 * 8, 9 * 8), 100);
    EXPECT_EQ(PixelAt(25 * 8, 15 * 8), 107);
    // Moves the print position off the window's edge, so that saving PrintX can be told from
    // saving WindowX.
    PrintX = 123;
    WindowRec saved;
    US_SaveWindow(&saved);
    EXPECT_EQ(saved.x, 120);
    EXPECT_EQ(saved.px, 123);
    EXPECT_EQ(saved.py, 80);
    // Changes the window and print position, so the values checked below can only come from the
    // restore.
    US_DrawWindow(2, 2, 3, 3);
    US_RestoreWindow(&saved);
    EXPECT_EQ(WindowX, 120);
    EXPECT_EQ(WindowY, 80);
    EXPECT_EQ(WindowW, 80);
    EXPECT_EQ(WindowH, 40);
    EXPECT_EQ(PrintX, 123);
    EXPECT_EQ(PrintY, 80);
}

TEST(RandomTable, ResetStartsAtTheSecondEntryAndWraps)
{
    // The index starts at 0 and moves on before each read, so the first number is entry 1.
    US_InitRndT(false);
    EXPECT_EQ(US_RndT(), 8);
    EXPECT_EQ(US_RndT(), 109);
    EXPECT_EQ(US_RndT(), 220);
    // Three numbers are already drawn, and these 252 bring the total to 255, up to entry 255. The
    // next draw wraps to entry 0.
    for (int i = 3; i < 255; i++)
        US_RndT();
    EXPECT_EQ(US_RndT(), 0); // entry 0 comes last
    EXPECT_EQ(US_RndT(), 8);
    EXPECT_EQ(rndtable[255], 249);
    EXPECT_EQ(rndtable[128], 11);
    // Randomised: the index comes from the clock (milliseconds >> 4).
    SetVirtualClock(true, 0x1234);
    US_InitRndT(true);
    // 0x1234 >> 4 is 0x123, of which the low byte is kept as the index. The next draw steps on to
    // 0x24 before reading.
    EXPECT_EQ(rndindex, 0x23);
    EXPECT_EQ(US_RndT(), rndtable[0x24]);
    SetVirtualClock(false);
}

} // namespace

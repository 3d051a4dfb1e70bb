// The play screen and the status bar drawn through the latches of the free data set: golden
// screens at three scale factors, number padding and dropped digits, and the face pictures.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/graphics_file.h"
#include "game/game_state.h"
#include "mkdata/fixtures.h"
#include "player/status_bar.h"
#include "video/display.h"
#include "video/drawing.h"
#include "video/drawing_support.h"
#include "video/latches.h"
#include "video/screen_capture.h"
#include "world/view_geometry.h"

namespace {

// What PlayingSound reports to the face drawing: 38 brings up the grin, and 0 leaves the face to
// health and look.
uint16_t playingsound = 0;

// Keeps the drawing tests silent; none of them looks at which sounds are asked for.
int NoSound(soundnames)
{
    return 0;
}

uint16_t PlayingSound()
{
    return playingsound;
}

// The altered data set is written once for the whole suite, and each test then works from inside
// its directory. Tests must call Open before drawing, since SetUp sets the game state but loads no
// graphics.
class StatusBarScreen : public drawing_test::VideoTest {
protected:
    static void SetUpTestSuite()
    {
        drawing_test::VideoTest::SetUpTestSuite();
        data_ = new mkdata::TempDir;
        // The status-bar pictures are replaced by patterns of the same sizes, so that the golden
        // screens do not change with the data set's artwork.
        mkdata::DataSetFixture data(mkdata::DataSet::bk6);
        // The picture table holds four bytes for each picture, width then height, low byte first.
        // The sizes are taken from it so that each pattern fits the place of the picture it
        // replaces.
        const mkdata::Bytes &table = *data.content.graphics[PictureTableChunk];
        for (int chunk : {86, 91, 92, 93, 94, 95, 96, 97, 98, 99, 100, 101, 102, 103, 104, 105, 106, 107, 108, 109,
                          110, 111, 112, 113, 114, 115, 116, 117, 118, 119, 120, 121, 122, 123, 124, 125, 126,
                          127, 128, 129, 130, 131, 132}) {
            // The table begins with chunk STARTPICS, so the chunk two places after it has its
            // entry at byte 8.
            const size_t entry = 4 * static_cast<size_t>(chunk - STARTPICS);
            const int width = table[entry] | table[entry + 1] << 8;
            const int height = table[entry + 2] | table[entry + 3] << 8;
            // The chunk number goes into the pattern, so that two pictures of the same size still
            // differ; the digit and face tests rely on telling them apart.
            data.SetGraphicsChunk(chunk, mkdata::MungePicture(drawing_test::PatternPicture(width, height, chunk),
                                                              width, height));
        }
        data.WriteTo(data_->path());
    }
    static void TearDownTestSuite()
    {
        // Taken down in the reverse order of SetUpTestSuite, with the base class last.
        delete data_;
        data_ = nullptr;
        drawing_test::VideoTest::TearDownTestSuite();
    }
    void SetUp() override
    {
        drawing_test::VideoTest::SetUp();
        previousSound_ = SetStatusSoundRoutines({NoSound, PlayingSound});
        playingsound = 0;
        // The graphics file is opened without a path, so the directory has to be changed before a
        // test calls Open.
        here_ = new mkdata::ScopedChdir(data_->path());
        gamestate = gametype{};
        gamestate.level = 3;
        // Six different digits, so that one in the wrong place alters the golden screen.
        gamestate.score = 123456;
        gamestate.lives = 3;
        gamestate.health = 77;
        gamestate.ammo = 42;
        gamestate.keys = 1;
        gamestate.weapon = 2;
        gamestate.facepic = 1;
        LastAttacker = nullptr;
        ingame = false;
        // The border colour of the plain play screen; the golden test switches to another to get
        // the bevelled border.
        bordercol = 127;
    }
    void TearDown() override
    {
        SetStatusSoundRoutines(previousSound_);
        delete here_;
        drawing_test::VideoTest::TearDown();
    }
    // A screen of scale factor s with the graphics and latches loaded and a view of size `size`.
    void Open(unsigned s, int size = 19)
    {
        // The mode comes first because scaleFactor and the screen size follow from it. The
        // graphics file is then opened before the latches and the cached chunk are loaded, and the
        // view is sized last.
        OpenMode(320 * s, 200 * s);
        CAL_SetupGrFile();
        LoadLatchMem();
        CA_CacheGrChunk(86);
        NewViewSize(size);
    }
    // The pixels of the status bar's rectangle (the bottom 40 rows of the layout).
    std::vector<uint8_t> Bar() const
    {
        const std::vector<uint8_t> all = drawing_test::ScreenPixels();
        // At scale 2 the screen is 640 by 400, so the bar starts at row 320, which is pixel
        // 204800, and runs to the end of the screen.
        const size_t from = size_t(screenHeight - 40 * scaleFactor) * screenWidth;
        return std::vector<uint8_t>(all.begin() + from, all.end());
    }
    static mkdata::TempDir *data_;
    mkdata::ScopedChdir *here_ = nullptr;
    StatusSoundRoutines previousSound_{};
};

mkdata::TempDir *StatusBarScreen::data_ = nullptr;

TEST_F(StatusBarScreen, GoldenPlayScreenAtScaleOneTwoAndThree)
{
    for (unsigned s = 1; s <= 3; s++) {
        SCOPED_TRACE(s);
        Open(s);
        DrawPlayScreen();
        if (const char *dir = std::getenv("TARNVALE_SAVE_VIEWS"))  // for looking at the screens
            SaveScreenBMP((std::string(dir) + "/play_screen_x" + std::to_string(s) + ".bmp").c_str());
        // The golden file keeps one entry per scale factor, found by this name.
        drawing_test::ExpectGoldenScreen("../../player/golden/status_bar.txt", "play_screen_x" + std::to_string(s));
        // Another border colour draws the status border and its bevels instead.
        bordercol = 30;
        DrawPlayScreen();
        if (const char *dir = std::getenv("TARNVALE_SAVE_VIEWS"))
            SaveScreenBMP((std::string(dir) + "/coloured_border_x" + std::to_string(s) + ".bmp").c_str());
        drawing_test::ExpectGoldenScreen("../../player/golden/status_bar.txt", "coloured_border_x" + std::to_string(s));
        // Set back so that the next scale factor starts with the plain border again.
        bordercol = 127;
        // Open opens the graphics file anew on each pass, so it is closed here first.
        CAL_ShutdownGrFile();
    }
}

TEST_F(StatusBarScreen, NumbersArePaddedWithBlanksAndLoseTheirLeadingDigits)
{
    Open(2);
    struct Case { int x; unsigned width; int number; std::vector<unsigned> pictures; };
    // Picture 98 is the blank and 99 to 108 are the digits 0 to 9, so 7 in three cells is 98, 98,
    // 106. A number too long for its cells keeps its last digits: 10 in one cell shows 0. Zero
    // itself is drawn as a digit and not left blank.
    const Case cases[] = {
        {6, 6, 1234567, {101, 102, 103, 104, 105, 106}},  // 234567
        {21, 3, 7, {98, 98, 106}},
        {21, 3, 100, {100, 99, 99}},
        {14, 1, 10, {99}},
        {2, 2, 0, {98, 99}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.number);
        // Cleared before each of the two drawings, so that the bars differ only in what was drawn
        // last.
        VL_ClearScreen(0);
        LatchNumber(c.x, 16, c.width, c.number);
        const std::vector<uint8_t> drawn = Bar();
        VL_ClearScreen(0);
        for (size_t i = 0; i < c.pictures.size(); i++)
            StatusDrawPic(static_cast<unsigned>(c.x) + static_cast<unsigned>(i), 16, c.pictures[i]);
        EXPECT_EQ(drawn, Bar());
    }
    // The cells are told apart: a different number is a different picture.
    VL_ClearScreen(0);
    // Without this the comparisons above could pass even if nothing were drawn or the digits all
    // looked alike.
    LatchNumber(21, 16, 3, 8);
    const std::vector<uint8_t> eight = Bar();
    VL_ClearScreen(0);
    LatchNumber(21, 16, 3, 7);
    EXPECT_NE(eight, Bar());
}

TEST_F(StatusBarScreen, TheFaceFollowsTheHealthBandsAndTheGrin)
{
    Open(1);
    struct Band { int16_t health; unsigned firstpicture; };
    // Each band is 16 points of health wide and has three looks: the first picture is 109 + 3 *
    // ((100 - health) / 16) in whole numbers. Health 85 gives 15 / 16 = 0 and picture 109, while
    // 84 gives 1 and picture 112. The pairs are the two ends of each band.
    const Band bands[] = {{100, 109}, {85, 109}, {84, 112}, {69, 112}, {68, 115}, {53, 115}, {52, 118},
                          {37, 118}, {36, 121}, {21, 121}, {20, 124}, {5, 124}, {4, 127}, {1, 127}};
    // Draws the face by the rules and then the expected picture directly, and compares the bars.
    // The third drawing, of a different picture, must not match, which shows that the comparison
    // can fail.
    auto expectFace = [&](unsigned picture) {
        VL_ClearScreen(0);
        DrawFace();
        const std::vector<uint8_t> drawn = Bar();
        VL_ClearScreen(0);
        StatusDrawFace(picture);
        EXPECT_EQ(drawn, Bar()) << "picture " << picture;
        VL_ClearScreen(0);
        StatusDrawFace(picture == 109 ? 110 : 109);
        EXPECT_NE(drawn, Bar()) << "picture " << picture << " cannot be told from its neighbour";
    };
    for (const Band &b : bands)
        for (int16_t look = 0; look < 3; look++) {
            SCOPED_TRACE(testing::Message() << "health " << b.health << " look " << look);
            gamestate.health = b.health;
            gamestate.facepic = look;
            expectFace(b.firstpicture + static_cast<unsigned>(look));
        }
    gamestate.health = 0;
    // At health 0 the look no longer counts: there is a single picture, replaced by 132 when the
    // last attacker was a needle.
    expectFace(130);
    objstruct needle{};
    needle.kind = ak_needle;
    LastAttacker = &needle;
    expectFace(132);
    // Health 50 with the last look, 2, would give picture 120, so 131 can come only from the
    // sound. LastAttacker is still the needle, which has no effect while the player lives.
    gamestate.health = 50;
    playingsound = 38;  // the chain gun was just picked up
    expectFace(131);
}

TEST_F(StatusBarScreen, BorderSidesRestoreTheBorderAroundAnUntouchedView)
{
    for (unsigned s = 1; s <= 3; s++)
        for (int size : {19, 16, 12}) {
            SCOPED_TRACE(testing::Message() << "scale " << s << ", view size " << size);
            Open(s, size);
            DrawPlayScreen();
            // The untouched screen, kept as the pattern that the repaired border must match.
            const std::vector<uint8_t> screen = drawing_test::ScreenPixels();
            const int sw = static_cast<int>(screenWidth);
            const int H = static_cast<int>(screenHeight - 40 * s);
            // The view is centred across the screen and in the rows above the bar, the same
            // placing the play screen uses.
            const int xl = sw / 2 - viewwidth / 2, yl = (H - viewheight) / 2;
            // A message or menu covered everything above the bar; the view holds a picture of its own.
            VL_BarScaledCoord(0, 0, sw, H, 0x55);
            // Two different fill colours tell the failures apart: 0x55 left over means border not
            // restored, and a changed 0x66 means the view was drawn over.
            VL_BarScaledCoord(xl, yl, viewwidth, viewheight, 0x66);
            DrawPlayBorderSides();
            const std::vector<uint8_t> after = drawing_test::ScreenPixels();
            for (int y = 0; y < static_cast<int>(screenHeight); y++)
                for (int x = 0; x < sw; x++) {
                    const bool view = x >= xl && x < xl + viewwidth && y >= yl && y < yl + viewheight;
                    const size_t at = static_cast<size_t>(y) * sw + x;
                    // The bar is compared too. It was never covered, so DrawPlayBorderSides must
                    // leave it as it was.
                    ASSERT_EQ(after[at], view ? 0x66 : screen[at]) << "pixel " << x << "," << y;
                }
            CAL_ShutdownGrFile();
        }
}

TEST_F(StatusBarScreen, NothingIsDrawnOverAFullScreenViewInAGame)
{
    // Size 21 hides the bar only together with ingame, so both are set before the drawing calls.
    Open(2, 21);
    ingame = true;
    VL_ClearScreen(0);
    DrawFace();
    DrawHealth();
    DrawLives();
    DrawLevel();
    DrawAmmo();
    DrawKeys();
    DrawWeapon();
    DrawScore();
    // The screen was cleared to 0, so a single pixel drawn in another colour by one of the calls
    // lowers the count.
    EXPECT_EQ(drawing_test::CountColor(0), size_t(screenWidth) * screenHeight);
    // Tab shows the bar over the view all the same.
    ShowActStatus();
    EXPECT_LT(drawing_test::CountColor(0), size_t(screenWidth) * screenHeight);
    // The bar is drawn although ingame is set, and the flag must still be true afterwards for the
    // game to go on.
    EXPECT_TRUE(ingame);
    ingame = false;
}

}  // namespace

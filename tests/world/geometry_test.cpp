// View geometry: the tables' check values, the projection, the view window for every size.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "frame/command_line.h"
#include "video/display.h"
#include "world/view_geometry.h"

namespace {

// Screen size and the two per-column tables for one test, put back afterwards.
class ViewGeometry : public ::testing::Test {
protected:
    void SetUp() override
    {
        savedWidth_ = screenWidth;
        savedHeight_ = screenHeight;
        savedScale_ = scaleFactor;
        savedPitch_ = bufferPitch;
        savedAngles_ = pixelangle;
        BuildTables();
        SetupWalls();
    }
    void TearDown() override
    {
        screenWidth = savedWidth_;
        screenHeight = savedHeight_;
        scaleFactor = savedScale_;
        bufferPitch = savedPitch_;
        pixelangle = savedAngles_;
    }
    void Screen(unsigned width, unsigned height, unsigned pitch = 0)
    {
        screenWidth = width;
        screenHeight = height;
        scaleFactor = std::min(width / 320, height / 200);
        bufferPitch = pitch ? pitch : width;
        angles_.assign(width, 0x7777);
        pixelangle = angles_.data();
    }

    std::vector<int16_t> angles_;
    unsigned savedWidth_ = 0, savedHeight_ = 0, savedScale_ = 0, savedPitch_ = 0;
    int16_t *savedAngles_ = nullptr;
};

TEST_F(ViewGeometry, TablesHoldTheirCheckValues)
{
    EXPECT_EQ(sintable[0], 0);
    EXPECT_EQ(sintable[1], 1143);
    EXPECT_EQ(sintable[30], 32767);  // the single-precision accumulation, not 32768
    EXPECT_EQ(sintable[45], 46340);
    EXPECT_EQ(sintable[89], 65526);
    EXPECT_EQ(sintable[90], 65536);
    EXPECT_EQ(sintable[270], -65536);
    EXPECT_EQ(sintable[180 - 30], 32767);
    EXPECT_EQ(sintable[180 + 30], -32767);
    EXPECT_EQ(sintable[360 - 30], -32767);
    EXPECT_EQ(sintable[360 + 89], 65526);
    EXPECT_EQ(costable[0], 65536);
    EXPECT_EQ(costable[60], 32767);
    EXPECT_EQ(costable[180], -65536);
    EXPECT_EQ(finetangent[0], 57);
    EXPECT_EQ(finetangent[449], 65421);
    EXPECT_EQ(finetangent[450], 65650);
    EXPECT_EQ(finetangent[899], 75098708);
    for (int i = 1; i < 900; i++)
        EXPECT_GT(finetangent[i], finetangent[i - 1]) << i;
}

TEST_F(ViewGeometry, FixedMulRoundsToNearest)
{
    struct Case {
        int32_t a, b, product;
    };
    const Case cases[] = {
        {0x8000, 1, 1},                  // one half rounds up
        {-0x10000, 0x10000, -0x10000},
        {0x10000, 0x10000, 0x10000},
        {0x18000, 0x18000, 0x24000},
        {-0x8000, 1, 0},                 // −0.5 rounds toward +∞
        {-0x8001, 1, -1},
        {0x7FFFFFFF, 0x10000, 0x7FFFFFFF},
        {0x40000000, 0x40000, 0},        // the 32-bit truncation of 0x100000000
        {-75098708, 0xFFFF, -75097562},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FixedMul(c.a, c.b), c.product) << c.a << " * " << c.b;
}

TEST(AngleBetween, WholeDegreesTowardsAPoint)
{
    const struct {
        int32_t dx, dy;  // the target relative to the start at (10, 10) tiles, 16.16 (y grows south)
        int expected;
    } cases[] = {
        {0x30000, 0, 0},            // east
        {0x20000, -0x20000, 45},    // north-east
        {0, -0x30000, 90},          // north
        {-0x20000, -0x20000, 135},  // north-west
        {-0x30000, 0, 180},         // west
        {-0x10000, 0x10000, 224},   // south-west: the single-precision angle is 224.99999°, truncated
        {-0x20000, 0x20000, 224},   // the same at twice the distance
        {0, 0x30000, 270},          // south
        {0x10000, 0x10000, 314},    // south-east: 314.99999°, truncated
        {0x20000, -0x10000, 26},    // atan2(1, 2) = 26.57°
        {-0x10000, -0x30000, 108},  // atan2(3, -1) = 108.43°
        {-0x30000, 0x10000, 198},   // atan2(-1, -3) = 198.43°
        {0x10000, 0x20000, 296},    // atan2(-2, 1) = 296.57°
        {0, 0, 0},                  // on the same spot
        {0x700000, 1, 359},         // a hair south of east: just below a whole turn
        {0x40000000, 1, 0},         // closer still rounds to a whole turn in single precision: 0, never 360
    };
    const int32_t x = 0xA0000, y = 0xA0000;
    for (const auto &c : cases) {
        const int angle = AngleBetween(x, y, x + c.dx, y + c.dy);
        EXPECT_EQ(angle, c.expected) << c.dx << ", " << c.dy;
    }
    // The differences are taken in 64 bits: opposite corners of the 32-bit range still give a direction.
    EXPECT_EQ(AngleBetween(INT32_MIN, INT32_MAX, INT32_MAX, INT32_MIN), 45);
    EXPECT_EQ(AngleBetween(0, 0, 0x7FFFFFFF, 1), 0);
}

TEST_F(ViewGeometry, ProjectionAt320Columns)
{
    Screen(320, 200);
    NewViewSize(20);
    EXPECT_EQ(viewwidth, 320);
    EXPECT_EQ(scale, 218);
    EXPECT_EQ(heightnumerator, 223232);
    EXPECT_EQ(focallength, 0x5700);
    EXPECT_EQ(centerx, 159);
    EXPECT_EQ(shootdelta, 32);
    EXPECT_EQ(pixelangle[0], 360);
    EXPECT_EQ(pixelangle[319], -360);
    EXPECT_EQ(pixelangle[159], 0);
    EXPECT_EQ(pixelangle[160], 0);
    for (int i = 0; i < 160; i++)
        EXPECT_EQ(pixelangle[159 - i], -pixelangle[160 + i]) << i;
    for (int i = 1; i < 160; i++)
        EXPECT_GE(pixelangle[159 - i], pixelangle[160 - i]) << i;
}

TEST_F(ViewGeometry, FieldOfViewIsAbout72DegreesAtEveryWidth)
{
    // The edge column's offset tends to atan(32768 / 44800) = 361.8 tenths of a degree as the view
    // widens: 360 up to 640 columns, 361 beyond.
    struct Case {
        unsigned width;
        int edge;
    };
    for (const Case c : {Case{640, 360}, Case{1920, 361}, Case{3840, 361}}) {
        const unsigned w = c.width;
        Screen(w, w * 200 / 320);
        NewViewSize(21);
        EXPECT_EQ(pixelangle[0], c.edge) << w;
        EXPECT_EQ(pixelangle[w - 1], -c.edge) << w;
        EXPECT_EQ(pixelangle[w / 2 - 1], 0) << w;
        EXPECT_EQ(pixelangle[w / 2], 0) << w;
        EXPECT_EQ(heightnumerator, scale * 1024);
    }
}

TEST_F(ViewGeometry, ViewWindowForEachSize)
{
    struct Case {
        unsigned sw, sh;
        int size;
        int width, height;
        uint32_t x, y;
    };
    const Case cases[] = {
        {320, 200, 21, 320, 200, 0, 0},
        {320, 200, 20, 320, 160, 0, 0},
        {320, 200, 19, 304, 152, 8, 4},
        {320, 200, 4, 64, 32, 128, 64},
        {640, 400, 21, 640, 400, 0, 0},
        {640, 400, 20, 640, 320, 0, 0},
        {640, 400, 19, 608, 304, 16, 8},
        {640, 480, 19, 608, 364, 16, 18},
        {1920, 1200, 20, 1920, 960, 0, 0},
        {1920, 1200, 13, 1248, 624, 336, 168},
        {330, 200, 19, 304, 152, 13, 4},  // 313 columns asked: rounded down to a multiple of 16
        {330, 200, 21, 320, 200, 0, 0},
    };
    for (const Case &c : cases) {
        Screen(c.sw, c.sh);
        NewViewSize(c.size);
        EXPECT_EQ(viewsize, c.size);
        EXPECT_EQ(viewwidth, c.width) << c.sw << "x" << c.sh << " size " << c.size;
        EXPECT_EQ(viewheight, c.height) << c.sw << "x" << c.sh << " size " << c.size;
        EXPECT_EQ(viewscreenx, c.x) << c.sw << "x" << c.sh << " size " << c.size;
        EXPECT_EQ(viewscreeny, c.y) << c.sw << "x" << c.sh << " size " << c.size;
        EXPECT_EQ(screenofs, static_cast<int32_t>(c.y * c.sw + c.x));
        EXPECT_EQ(viewwidth % 16, 0);
        EXPECT_EQ(viewheight % 2, 0);
    }
}

TEST_F(ViewGeometry, OddScreenHeightStillGivesTheWholeScreenAtSize21)
{
    Screen(320, 201);
    NewViewSize(21);
    EXPECT_EQ(viewheight, 200);
    EXPECT_EQ(viewscreenx, 0u);
    EXPECT_EQ(viewscreeny, 0u);
    EXPECT_EQ(screenofs, 0);
}

TEST_F(ViewGeometry, WindowOffsetCountsRowsInBufferPitch)
{
    Screen(320, 200, 352);
    NewViewSize(19);
    EXPECT_EQ(viewscreeny, 4u);
    EXPECT_EQ(screenofs, static_cast<int32_t>(4 * 352 + 8));
}

TEST_F(ViewGeometry, WallCodesUseTexturePairs)
{
    EXPECT_EQ(horizwall[0], 0);
    EXPECT_EQ(vertwall[0], 0);
    EXPECT_EQ(horizwall[1], 0);
    EXPECT_EQ(vertwall[1], 1);
    EXPECT_EQ(horizwall[21], 40);
    EXPECT_EQ(vertwall[21], 41);
    EXPECT_EQ(horizwall[63], 124);
    EXPECT_EQ(vertwall[63], 125);
}

}  // namespace

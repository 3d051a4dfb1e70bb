// The sprite pass: projection against a double-precision reference, the view picture of an actor,
// clipping behind walls, the draw order, damaged and unusual sprite pages, the game logic of the
// pass (waking actors, pick-ups) and golden hashes of a furnished view at three sizes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>

#include "actors/state_table.h"
#include "data/map_file.h"
#include "frame/clock.h"
#include "game/game_state.h"
#include "game/play_loop.h"
#include "world/sprites.h"
#include "world/view.h"
#include "world/sprites_fixture.h"

namespace {

using spritetest::Harness;
using spritetest::PatternSprite;
using spritetest::SolidSprite;

constexpr double kTile = 65536.0;

// Restores a state-table row changed by a test.
class StateRowOverride {
public:
    StateRowOverride(statenum_t state, int16_t sprite, uint8_t rotation) : state_(state), saved_(statetable[state])
    {
        statetable[state].sprite = sprite;
        statetable[state].rotation = rotation;
    }
    ~StateRowOverride() { statetable[state_] = saved_; }

private:
    statenum_t state_;
    statestruct saved_;
};

class SpritePass : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::memset(spotvis, 0, sizeof spotvis);
        std::memset(tilemap, 0, sizeof tilemap);
        std::memset(actorat, 0, sizeof actorat);
        gamestate = gametype{};
        gamestate.health = 50;
        gamestate.weapon = -1;
        demorecord = demoplayback = false;
        InitActorList();
        InitStaticList();
    }
};

// ---- projection ----

struct Projected {
    double screenx, height, depth;
};

// The projection in doubles, from the same sine and cosine the view uses.
Projected Reference(double gx, double gy, double back)
{
    const double c = viewcos / kTile, s = viewsin / kTile;
    const double nx = gx * c - gy * s - back;
    const double ny = gx * s + gy * c;
    Projected p;
    p.depth = nx;
    p.screenx = centerx + ny * scale / nx;
    p.height = heightnumerator / (nx * 256.0);
    return p;
}

TEST_F(SpritePass, ActorProjectionMatchesADoublePrecisionReference)
{
    Harness h({});
    for (int width : {320, 640, 1920, 3840}) {
        h.SetView(width, width * 5 / 8);
        for (int angle = 0; angle < 360; angle += 13) {
            h.SetEye(0x200000 + 0x1234, 0x200000 - 0x4321, angle);
            const double a = angle * M_PI / 180.0;
            for (double depth : {0.4, 0.7, 1.5, 3.0, 8.0, 25.0, 60.0})
                for (double lateral : {-45.0, -7.5, -1.0, 0.0, 0.3, 2.0, 12.0, 45.0}) {
                    SCOPED_TRACE(testing::Message() << width << " px, angle " << angle << ", depth " << depth
                                                    << ", lateral " << lateral);
                    // Forward is (cos a, -sin a) on the map (y grows south); lateral is (sin a, cos a).
                    const double d = depth + 0.25;
                    objstruct ob{};
                    ob.x = viewx + static_cast<int32_t>(std::lround((d * std::cos(a) + lateral * std::sin(a)) * kTile));
                    ob.y = viewy + static_cast<int32_t>(std::lround((-d * std::sin(a) + lateral * std::cos(a)) * kTile));
                    TransformActor(&ob);
                    const Projected ref = Reference((ob.x - viewx) / kTile, (ob.y - viewy) / kTile, 0.25);
                    EXPECT_NEAR(ob.depth / kTile, ref.depth, 1e-4);
                    if (ref.depth < 0x5800 / kTile + 1e-3) {
                        EXPECT_EQ(ob.screenheight, 0);
                        continue;
                    }
                    ASSERT_GT(ob.screenheight, 0);
                    EXPECT_NEAR(ob.screenheight, ref.height, ref.height * 0.015 + 1);
                    if (std::fabs(ref.screenx) < 30000) {
                        EXPECT_NEAR(ob.screenx, ref.screenx, 2.0);
                    }
                }
        }
    }
}

TEST_F(SpritePass, ColumnsBeyondSixteenBitsStayOffTheView)
{
    Harness h({});
    h.SetView(320, 200);
    h.SetEye(0x100000, 0x100000, 0);  // looking east: lateral is +y
    // Depth 0.35 tile and so far to the side that the column is 65536 + 160: wrapped to 16 bits
    // it would land in the middle of the view.
    const double depth = 0.35;
    const double lateral = (65536.0 + 160 - centerx) * depth / scale;
    objstruct ob{};
    ob.x = viewx + static_cast<int32_t>((depth + 0.25) * kTile);
    ob.y = viewy + static_cast<int32_t>(lateral * kTile);
    TransformActor(&ob);
    ASSERT_GT(ob.screenheight, 0);
    EXPECT_EQ(ob.screenx, 32767);
    ob.y = viewy - static_cast<int32_t>(lateral * kTile);
    TransformActor(&ob);
    EXPECT_EQ(ob.screenx, -32768);
}

TEST_F(SpritePass, TileProjectionAndGrabbingReach)
{
    Harness h({});
    h.SetView(640, 400);
    h.SetEye(10 * 0x10000 + 0x8000, 20 * 0x10000 + 0x8000, 0);  // at a tile centre, looking east
    // Tile centres around the eye: the reference decides reach (depth below one tile after the
    // 1/8 tile pulled back, less than half a tile to the side) and the projection.
    struct Case { int tx, ty; };
    const Case cases[] = {{10, 20}, {11, 20}, {12, 20}, {11, 21}, {11, 19}, {9, 20}, {30, 25}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.tx << "," << c.ty);
        int16_t sx = 0, sh = 0;
        const bool grab = TransformTile(c.tx, c.ty, &sx, &sh);
        const Projected ref = Reference(c.tx + 0.5 - viewx / kTile, c.ty + 0.5 - viewy / kTile, 0.125);
        const bool inreach = ref.depth < 1.0 && std::fabs((c.ty + 0.5 - viewy / kTile)) < 0.5;
        EXPECT_EQ(grab, inreach);
        if (ref.depth >= 0x5800 / kTile) {
            EXPECT_NEAR(sh, ref.height, ref.height * 0.015 + 1);
            EXPECT_NEAR(sx, ref.screenx, 2.0);
        } else {
            EXPECT_EQ(sh, 0);
        }
    }
    // The reach in front ends just below one tile of depth after the 1/8 tile pulled back.
    h.SetEye(11 * 0x10000 + 0x8000 - 0x12000 + 1, 20 * 0x10000 + 0x8000, 0);
    int16_t sx, sh;
    EXPECT_TRUE(TransformTile(11, 20, &sx, &sh));
    h.SetEye(11 * 0x10000 + 0x8000 - 0x12000, 20 * 0x10000 + 0x8000, 0);
    EXPECT_FALSE(TransformTile(11, 20, &sx, &sh));
    // And sideways at half a tile: -0x8000 is out, 0x7FFF is in.
    h.SetEye(11 * 0x10000 + 0x8000 - 0x8000, 20 * 0x10000 + 0x8000 + 0x8000, 0);
    EXPECT_FALSE(TransformTile(11, 20, &sx, &sh));
    h.SetEye(11 * 0x10000 + 0x8000 - 0x8000, 20 * 0x10000 + 0x8000 + 0x7FFF, 0);
    EXPECT_TRUE(TransformTile(11, 20, &sx, &sh));
    h.SetEye(11 * 0x10000 + 0x8000 - 0x8000, 20 * 0x10000 + 0x8000 - 0x7FFF, 0);
    EXPECT_TRUE(TransformTile(11, 20, &sx, &sh));
}

// ---- the view picture ----

TEST_F(SpritePass, CalcRotateGivesTheEightViewsAndTheirBoundaries)
{
    Harness h({});
    h.SetView(320, 200);
    objstruct ob{};
    ob.kind = ak_guard;
    ob.state = s_none;
    for (int view = 0; view < 360; view += 45)
        for (int k = 0; k < 8; k++) {
            // The actor faces the viewer turned by k eighths: k = 0 shows its front (0), 4 its back.
            player->angle = static_cast<int16_t>(view);
            ob.dir = static_cast<dir_t>(((view + 180) / 45 + k) % 8);
            ob.screenx = centerx;
            EXPECT_EQ(CalcRotate(&ob), (8 - k) % 8) << "view " << view << " k " << k;
        }
    // Off-centre the viewing direction turns by (centerx - screenx) / 8 degrees, truncated; the
    // picture changes 23 degrees either side of straight on.
    player->angle = 0;
    ob.dir = dir_west;
    struct Case { int offset; int picture; };
    const Case cases[] = {{0, 0}, {-8 * 23 + 1, 0}, {-8 * 23, 1}, {8 * 23 - 1, 0}, {8 * 23, 7},
                          {-8 * 68, 2}, {-8 * 67 - 7, 1}, {8 * 68, 6}};
    for (const Case &c : cases) {
        ob.screenx = static_cast<int16_t>(centerx + c.offset);
        EXPECT_EQ(CalcRotate(&ob), c.picture) << "offset " << c.offset;
    }
    // A rocket turns by its flight angle, not its direction.
    ob.kind = ak_rocket;
    ob.dir = dir_north;
    ob.angle = 90;
    ob.screenx = centerx;
    player->angle = 270;
    EXPECT_EQ(CalcRotate(&ob), 0);
    ob.angle = 135;
    EXPECT_EQ(CalcRotate(&ob), 7);
    // A pain picture (rotation 2) is the same from every side.
    StateRowOverride pain(s_grdpain, 50, 2);
    ob.kind = ak_guard;
    ob.state = s_grdpain;
    ob.dir = dir_east;
    EXPECT_EQ(CalcRotate(&ob), 0);
}

// ---- clipping ----

TEST_F(SpritePass, SpritesHideBehindNearerWallColumnsAndShowInFrontOfFartherOnes)
{
    Harness h({{}, {}, {}, {}, {}, SolidSprite(77)});
    h.SetView(320, 200);
    const uint32_t height = 8 * 64;  // 64 pixels half-height: columns 96 ... 223, rows 36 ... 163
    for (int x = 0; x < 320; x++)
        h.Heights()[x] = x < 150 ? height + 1 : x < 200 ? static_cast<int32_t>(height) : 0;
    h.Heights()[210] = height + 100;  // a door jamb in front of one column
    ScaleShape(160, 5, height, 0);
    for (int x = 0; x < 320; x++)
        for (int y = 0; y < 200; y++) {
            const bool inside = x >= 96 && x < 224 && y >= 36 && y < 164;
            const bool shown = inside && x >= 150 && x != 210;
            ASSERT_EQ(h.Pixel(x, y), shown ? 77 : 0) << x << "," << y;
        }
}

TEST_F(SpritePass, SpritesClipAtTheViewEdges)
{
    Harness h({SolidSprite(9), SolidSprite(10)});
    h.SetView(320, 200);
    ScaleShape(5, 0, 8 * 150, 0);    // 300 pixels tall, mostly left of the view
    ScaleShape(318, 1, 8 * 150, 0);  // and right of it
    EXPECT_EQ(h.Pixel(0, 0), 9);
    EXPECT_EQ(h.Pixel(0, 199), 9);
    EXPECT_EQ(h.Pixel(154, 100), 9);
    EXPECT_EQ(h.Pixel(155, 100), 0);
    EXPECT_EQ(h.Pixel(168, 100), 10);
    EXPECT_EQ(h.Pixel(319, 199), 10);
    // Heights of zero draw nothing.
    h.Screen().assign(h.Screen().size(), 0);
    ScaleShape(160, 0, 7, 0);
    SimpleScaleShape(160, 0, 1);
    for (uint8_t p : h.Screen())
        ASSERT_EQ(p, 0);
}

// The render threads draw a frame's recorded sprites in bands of rows and ranges of columns; the
// pieces together are the picture drawn whole: sprites overlapping in their order, hidden behind
// nearer wall columns, past every edge of the view, and one far taller than it.
TEST_F(SpritePass, RecordedSpritesDrawnInPiecesAreThePictureDrawnWhole)
{
    Harness h({PatternSprite(1), PatternSprite(2), PatternSprite(3), SolidSprite(40, 3, 60, 0, 63)});
    h.SetView(333, 211);
    std::mt19937 random(5);
    for (int x = 0; x < 333; x++)
        h.Heights()[x] = static_cast<int32_t>(random() % 2600);
    ViewDrawing &d = TicView();
    d.recordsprites = true;
    d.numspritedraws = 0;
    ScaleShape(160, 0, 8 * 90, 0);
    ScaleShape(200, 1, 8 * 120, 0);
    ScaleShape(10, 2, 8 * 70, 0);     // past the left edge
    ScaleShape(330, 3, 8 * 60, 0);    // past the right edge
    ScaleShape(100, 2, 8 * 400, 0);   // taller than the view
    SimpleScaleShape(166, 1, 106);    // the weapon: no wall clips it
    ASSERT_EQ(d.numspritedraws, 6);
    DrawRecordedSprites(d, 0, 333);
    const std::vector<uint8_t> whole = h.Screen();
    for (int round = 0; round < 4; round++) {
        h.Screen().assign(h.Screen().size(), 0);
        // Bands of rows, each split into ranges of columns; the last band's rows run past the view.
        for (int y0 = 0; y0 < 211;) {
            const int y1 = round == 3 ? 1000 : y0 + 1 + static_cast<int>(random() % 90);
            for (int x0 = 0; x0 < 333;) {
                const int x1 = std::min(333, x0 + 1 + static_cast<int>(random() % 200));
                DrawRecordedSprites(d, x0, x1, y0, y1);
                x0 = x1;
            }
            y0 = y1;
        }
        ASSERT_EQ(h.Screen(), whole) << "round " << round;
    }
    // A piece draws inside its own rows and columns only (the threads draw pieces side by side).
    for (int round = 0; round < 12; round++) {
        const int x0 = static_cast<int>(random() % 333), x1 = x0 + 1 + static_cast<int>(random() % (333 - x0));
        const int y0 = static_cast<int>(random() % 211), y1 = y0 + 1 + static_cast<int>(random() % (211 - y0));
        h.Screen().assign(h.Screen().size(), 0);
        DrawRecordedSprites(d, x0, x1, y0, y1);
        for (int y = 0; y < 211; y++)
            for (int x = 0; x < 333; x++) {
                const bool inside = x >= x0 && x < x1 && y >= y0 && y < y1;
                ASSERT_EQ(h.Pixel(x, y), inside ? whole[static_cast<size_t>(y) * 333 + x] : 0)
                    << x << "," << y << " drawing rows " << y0 << "…" << y1 << ", columns " << x0 << "…" << x1;
            }
    }
    size_t drawn = 0;
    for (uint8_t p : whole)
        drawn += p != 0;
    EXPECT_GT(drawn, 333u * 211u / 4) << "the sprites cover much of the view";
    d.recordsprites = false;
    d.numspritedraws = 0;
}

// Recording more sprites than the records hold draws the first ones at once; while the walls wait to
// be painted (the render threads record before they paint), they are painted first, so the sprites
// still land over them.
TEST_F(SpritePass, AFullRecordDrawsOverTheWallsStillToBePainted)
{
    Harness h({SolidSprite(77)});
    h.SetView(320, 200);  // no posts: the walls are the ceiling and the floor
    gamestate.episode = 0;
    mapon = 0;
    ViewDrawing &d = TicView();
    d.recordsprites = true;
    d.wallspending = true;
    d.numspritedraws = 0;
    for (int i = 0; i < kViewSpriteDraws; i++)
        ScaleShape(40, 0, 8 * 10, 0);  // columns 30 … 49, rows 89 … 108
    EXPECT_EQ(h.Pixel(40, 100), 0) << "recorded, not drawn";
    ScaleShape(160, 0, 8 * 10, 0);
    EXPECT_FALSE(d.wallspending);
    EXPECT_EQ(d.numspritedraws, 1);
    EXPECT_EQ(h.Pixel(40, 100), 77) << "the first sprites, over the walls";
    EXPECT_NE(h.Pixel(5, 5), 0) << "the ceiling painted";
    EXPECT_NE(h.Pixel(5, 195), 0) << "the floor painted";
    EXPECT_NE(h.Pixel(5, 5), h.Pixel(5, 195));
    d.recordsprites = false;
    d.wallspending = false;
    d.numspritedraws = 0;
}

// ---- sprite pages ----

// A page with one column (10) holding rows 20 ... 39, whose pixel offset is negative: the pixel
// bytes sit right after the post list at byte 14, so row r is byte r - 6.
mkdata::Bytes NegativeOffsetPage()
{
    mkdata::Bytes page;
    mkdata::PutU16(page, 10);  // first column
    mkdata::PutU16(page, 10);  // last column
    mkdata::PutU16(page, 6);   // column 10's post list
    mkdata::PutU16(page, 80);  // end row * 2
    mkdata::PutU16(page, static_cast<uint16_t>(-6));  // pixel offset
    mkdata::PutU16(page, 40);  // start row * 2
    mkdata::PutU16(page, 0);
    for (int r = 20; r < 40; r++)
        page.push_back(static_cast<uint8_t>(100 + r));
    return page;
}

TEST_F(SpritePass, PostsWithNegativePixelOffsetsDrawTheirRows)
{
    ASSERT_EQ(NegativeOffsetPage().size(), 14u + 20u);
    Harness h({NegativeOffsetPage()});
    h.SetView(320, 200);
    SimpleScaleShape(100, 0, 64);  // one screen pixel per picture pixel: left 68, top 68
    for (int x = 0; x < 320; x++)
        for (int y = 0; y < 200; y++) {
            const int r = y - 68;
            const uint8_t want = (x == 78 && r >= 20 && r < 40) ? static_cast<uint8_t>(100 + r) : 0;
            ASSERT_EQ(h.Pixel(x, y), want) << x << "," << y;
        }
}

TEST_F(SpritePass, DamagedPagesAreClippedToThePage)
{
    std::vector<mkdata::Bytes> sprites(spritetest::kSprites);
    // Each damaged page is the last one so that any read past it leaves the page store.
    auto draw = [&](const mkdata::Bytes &page) {
        sprites[spritetest::kSprites - 1] = page;
        Harness h(sprites);
        h.SetView(320, 200);
        ScaleShape(160, spritetest::kSprites - 1, 8 * 100, 0);
        SimpleScaleShape(160, spritetest::kSprites - 1, 200);
        int drawn = 0;
        for (uint8_t p : h.Screen())
            drawn += p != 0;
        return drawn;
    };
    mkdata::Bytes good = NegativeOffsetPage();
    EXPECT_GT(draw(good), 0);
    mkdata::Bytes post_outside = good;
    post_outside[4] = 0xF0;  // column table points past the end
    post_outside[5] = 0x7F;
    EXPECT_EQ(draw(post_outside), 0);
    mkdata::Bytes pixels_before = good;
    pixels_before[8] = 0x00;  // pixel offset -4096
    pixels_before[9] = 0xF0;
    EXPECT_EQ(draw(pixels_before), 0);
    mkdata::Bytes pixels_after = good;
    pixels_after[8] = 0x10;  // pixel offset +16: rows 20 ... 39 would be bytes 36 ... 55 of 34
    pixels_after[9] = 0x00;
    EXPECT_EQ(draw(pixels_after), 0);
    mkdata::Bytes wide = good;
    wide[2] = 0xFF;  // last column 255: the column table would run off the page
    EXPECT_GE(draw(wide), draw(good)) << "column 10 is still drawn; the columns past the page are not";
    mkdata::Bytes tall = good;
    tall[6] = 0xFE;  // end row 32767
    tall[7] = 0xFF;
    EXPECT_EQ(draw(tall), draw(good)) << "rows past the page's pixel bytes are not drawn";
    mkdata::Bytes unterminated = good;
    unterminated.resize(12);  // the post list runs off the page
    EXPECT_EQ(draw(unterminated), 0);
    EXPECT_EQ(draw(mkdata::Bytes{1, 0}), 0);  // shorter than the header
}

// ---- the pass ----

// Puts a decoration of sprite `sprite` on a seen tile.
statstruct *PutDecoration(int tx, int ty, int sprite)
{
    statstruct *st = laststatobj++;
    st->tilex = static_cast<uint8_t>(tx);
    st->tiley = static_cast<uint8_t>(ty);
    st->sprite = static_cast<int16_t>(sprite);
    st->seenspot = &spotvis[tx][ty];
    st->flags = 0;
    st->itemkind = 0;
    spotvis[tx][ty] = 1;
    return st;
}

TEST_F(SpritePass, FartherThingsAreDrawnFirstAndEqualHeightsInListOrder)
{
    Harness h({{}, {}, SolidSprite(50), SolidSprite(60), SolidSprite(70, 20, 43)});
    h.SetView(320, 200);
    h.SetEye(10 * 0x10000 + 0x8000, 10 * 0x10000 + 0x8000, 0);
    PutDecoration(14, 10, 2);
    PutDecoration(14, 10, 3);
    DrawScaleds();
    EXPECT_EQ(h.Pixel(centerx, 100), 60) << "of two equal heights the later record is drawn last";

    std::swap(statobjlist[0].sprite, statobjlist[1].sprite);
    DrawScaleds();
    EXPECT_EQ(h.Pixel(centerx, 100), 50);

    // A nearer thing covers a farther one whatever the list order.
    InitStaticList();
    PutDecoration(13, 10, 4);  // nearer, narrow
    PutDecoration(16, 10, 2);  // farther, wide
    DrawScaleds();
    EXPECT_EQ(h.Pixel(centerx, 100), 70);
    EXPECT_EQ(visptr - vislist, 2);
}

TEST_F(SpritePass, HeightsBeyondSixteenBitsStillSortAndDraw)
{
    // At this width a thing at the nearest depth is more than 32000 units tall.
    Harness h({{}, {}, SolidSprite(50), SolidSprite(60)});
    h.SetView(4096, 64);
    h.SetEye(10 * 0x10000 + 0x8000, 10 * 0x10000 + 0x8000, 0);
    PutDecoration(11, 10, 3);
    PutDecoration(15, 10, 2);
    // The near one's depth is just above the nearest drawn: 0x5800 + 0x2000 short of its centre.
    h.SetEye(11 * 0x10000 + 0x8000 - 0x7800, 10 * 0x10000 + 0x8000, 0);
    DrawScaleds();
    ASSERT_EQ(visptr - vislist, 2);
    EXPECT_GT(vislist[0].screenheight, 32000);
    EXPECT_EQ(h.Pixel(centerx, 32), 60) << "the nearest thing is drawn last";
}

TEST_F(SpritePass, ActorsInAnUnseenTileBesideASeenOpenTileAreDrawnAndWoken)
{
    Harness h({{}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, SolidSprite(33)});
    h.SetView(320, 200);
    h.SetEye(10 * 0x10000 + 0x8000, 10 * 0x10000 + 0x8000, 0);
    StateRowOverride row(s_grdstand, 20, 0);
    GetNewActor();
    objstruct *guard = newobj;
    guard->state = s_grdstand;
    guard->x = 15 * 0x10000 + 0x8000;
    guard->y = 10 * 0x10000 + 0x8000;
    guard->tilex = 15;
    guard->tiley = 10;
    guard->dir = dir_west;

    // Only a wall beside it was seen: not drawn, still dormant.
    tilemap[14][10] = 1;
    spotvis[14][10] = 1;
    guard->flags = OF_VISIBLE;
    DrawScaleds();
    EXPECT_EQ(guard->activity, act_dormant);
    EXPECT_EQ(guard->flags & OF_VISIBLE, 0u);
    EXPECT_EQ(visptr, vislist);

    // An open seen neighbour makes it visible.
    tilemap[14][10] = 0;
    DrawScaleds();
    EXPECT_EQ(guard->activity, act_awake);
    EXPECT_EQ(guard->flags & OF_VISIBLE, OF_VISIBLE);
    EXPECT_EQ(h.Pixel(centerx, 100), 33);
    EXPECT_GT(guard->screenheight, 0);
}

TEST_F(SpritePass, ActorsOnTheMapEdgeReadNoTilesBeyondIt)
{
    Harness h({{}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, SolidSprite(33)});
    h.SetView(320, 200);
    h.SetEye(10 * 0x10000 + 0x8000, 60 * 0x10000 + 0x8000, 270);  // looking south
    StateRowOverride row(s_grdstand, 20, 0);
    GetNewActor();
    objstruct *guard = newobj;
    guard->state = s_grdstand;
    guard->tilex = 10;
    guard->tiley = 63;
    guard->x = 10 * 0x10000 + 0x8000;
    guard->y = 63 * 0x10000 + 0x8000;
    // Row 64 of column 10 would be column 11's row 0 in memory: seen and open there.
    spotvis[11][0] = 1;
    spotvis[12][0] = 1;
    DrawScaleds();
    EXPECT_EQ(guard->activity, act_dormant);
    EXPECT_EQ(guard->flags & OF_VISIBLE, 0u);
    // Tiles beyond the grid are no neighbours either for an actor at the other corner.
    guard->tilex = 0;
    guard->tiley = 0;
    DrawScaleds();
    EXPECT_EQ(guard->activity, act_dormant);
}

TEST_F(SpritePass, PickUpsWithinReachAreTakenEvenTooNearToBeDrawn)
{
    Harness h({});
    h.SetView(320, 200);
    statstruct *food = PutDecoration(12, 10, 26);
    food->flags = SF_PICKUP;
    food->itemkind = st_heal10;
    // The eye 0.3 tile short of the tile centre: depth 0.175 tile, too near to be drawn.
    h.SetEye(12 * 0x10000 + 0x8000 - 0x4CCD, 10 * 0x10000 + 0x8000, 0);
    gamestate.health = 50;
    DrawScaleds();
    EXPECT_EQ(food->sprite, -1);
    EXPECT_EQ(gamestate.health, 60);
    EXPECT_EQ(visptr, vislist);

    // Refused pick-ups stay and are not drawn from this near.
    statstruct *medkit = PutDecoration(12, 10, 27);
    medkit->flags = SF_PICKUP;
    medkit->itemkind = st_heal25;
    gamestate.health = 100;
    DrawScaleds();
    EXPECT_EQ(medkit->sprite, 27);
    // Unseen tiles hand nothing over.
    gamestate.health = 10;
    spotvis[12][10] = 0;
    DrawScaleds();
    EXPECT_EQ(medkit->sprite, 27);
}

TEST_F(SpritePass, OnlyTwoHundredFortyNineThingsAreDrawnButAllPickUpsAreTaken)
{
    Harness h({{}, {}, SolidSprite(40)});
    h.SetView(320, 200);
    h.SetEye(10 * 0x10000 + 0x8000 - 0x4CCD, 10 * 0x10000 + 0x8000, 0);
    for (int i = 0; i < 255; i++)
        PutDecoration(20 + i % 30, 2 + i / 30, 2);
    for (int i = 0; i < 5; i++) {
        statstruct *st = PutDecoration(10, 10, 31);
        st->flags = SF_PICKUP;
        st->itemkind = st_treasure100;
    }
    DrawScaleds();
    EXPECT_EQ(visptr - vislist, MAXVISABLE - 1);
    EXPECT_EQ(gamestate.score, 500);
    EXPECT_EQ(gamestate.treasuresfound, 5);
    for (statstruct *st = statobjlist + 255; st < laststatobj; st++)
        EXPECT_EQ(st->sprite, -1);
}

TEST_F(SpritePass, TheWeaponTheDemoMarkerAndTheDeathCamCaption)
{
    std::vector<mkdata::Bytes> sprites(spritetest::kSprites);
    sprites[0] = SolidSprite(5, 0, 63, 0, 3);    // demo marker: a strip at the top
    sprites[1] = SolidSprite(6, 0, 63, 30, 33);  // death-cam caption: a strip across the middle
    sprites[weaponscale[1] + 2] = SolidSprite(7, 20, 43, 40, 63);
    Harness h(sprites);
    h.SetView(320, 200);
    gamestate.weapon = 1;
    gamestate.weaponpic = 2;
    DrawPlayerWeapon();
    // viewheight + 1 = 201 pixels tall: scale 100, one picture row is about 3 screen rows.
    EXPECT_EQ(h.Pixel(160, 190), 7);
    EXPECT_EQ(h.Pixel(160, 2), 0);
    demoplayback = true;
    DrawPlayerWeapon();
    EXPECT_EQ(h.Pixel(160, 2), 5);
    demoplayback = false;

    // The death cam: no weapon, and the caption blinks every 32 tics.
    h.Screen().assign(h.Screen().size(), 0);
    gamestate.victory = 1;
    player->state = s_deathcam;
    SetVirtualClock(true, 458);  // 32 tics
    DrawPlayerWeapon();
    EXPECT_EQ(h.Pixel(160, 100), 6);
    EXPECT_EQ(h.Pixel(160, 190), 0);
    h.Screen().assign(h.Screen().size(), 0);
    SetVirtualClock(true, 915);  // 64 tics
    DrawPlayerWeapon();
    EXPECT_EQ(h.Pixel(160, 100), 0);
    // After the death cam, in the victory run, nothing at all.
    player->state = s_player;
    SetVirtualClock(true, 458);
    DrawPlayerWeapon();
    for (uint8_t p : h.Screen())
        ASSERT_EQ(p, 0);
    SetVirtualClock(false);
}

// ---- golden views ----

std::map<std::string, std::string> ReadGolden(const std::string &path)
{
    std::map<std::string, std::string> golden;
    std::ifstream in(path);
    std::string key, value;
    while (in >> key >> value)
        golden[key] = value;
    return golden;
}

TEST_F(SpritePass, GoldenViewsAtThreeSizes)
{
    std::vector<mkdata::Bytes> sprites(spritetest::kSprites);
    for (int i = 2; i < 50; i++)
        sprites[i] = PatternSprite(i);
    for (int i = 50; i < 58; i++)
        sprites[i] = PatternSprite(i * 7);
    for (int i = 416; i < 436; i++)  // the weapon: a bar from the bottom middle
        sprites[i] = SolidSprite(static_cast<uint8_t>(i - 200), 26 + (i & 3), 37, 36, 63);
    const std::string path = std::string(TARNVALE_SOURCE_DIR) + "/tests/world/golden/sprites.txt";
    const auto golden = ReadGolden(path);
    std::ostringstream update;
    StateRowOverride row(s_grdstand, 50, 1);
    for (auto [w, hgt] : {std::pair{320, 200}, std::pair{640, 400}, std::pair{1920, 1200}}) {
        SCOPED_TRACE(testing::Message() << w << "x" << hgt);
        SetUp();
        Harness h(sprites);
        h.SetView(w, hgt - 40 * (w / 320));  // the view above the status bar
        for (int x = 0; x < viewwidth; x++)  // walls: near at the left, far in the middle, a jamb
            h.Heights()[x] = x < viewwidth / 5 ? heightnumerator / 0x80 : (x % 97 == 0 ? 0x7FFFFFF : 0);
        h.SetEye(20 * 0x10000 + 0x3000, 30 * 0x10000 + 0x9000, 10);
        player->angle = 10;
        for (int i = 0; i < 40; i++)
            PutDecoration(21 + i % 8, 26 + i / 8 + (i % 3), 2 + i);
        for (int i = 0; i < 4; i++) {
            GetNewActor();
            newobj->state = s_grdstand;
            newobj->tilex = static_cast<uint16_t>(22 + i);
            newobj->tiley = static_cast<uint16_t>(29 + (i & 1));
            newobj->x = newobj->tilex * 0x10000 + 0x4000 * i;
            newobj->y = newobj->tiley * 0x10000 + 0x8000;
            newobj->dir = static_cast<dir_t>(i * 2 + 1);
        }
        gamestate.weapon = 2;
        gamestate.weaponpic = 3;
        DrawScaleds();
        DrawPlayerWeapon();
        char hash[32];
        std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(h.Hash()));
        const std::string key = std::to_string(w) + "x" + std::to_string(hgt);
        update << key << " " << hash << "\n";
        if (const char *dir = std::getenv("TARNVALE_SAVE_VIEWS")) {  // for looking at the views
            std::ofstream out(std::string(dir) + "/sprites_" + key + ".pgm", std::ios::binary);
            out << "P5 " << viewwidth << " " << viewheight << " 255\n";
            out.write(reinterpret_cast<const char *>(h.Screen().data()), h.Screen().size());
        }
        if (!std::getenv("TARNVALE_UPDATE_GOLDEN")) {
            auto it = golden.find(key);
            ASSERT_NE(it, golden.end()) << "no golden hash for " << key << " in " << path;
            EXPECT_EQ(hash, it->second);
        }
    }
    if (std::getenv("TARNVALE_UPDATE_GOLDEN")) {
        std::ofstream out(path);
        out << update.str();
    }
}

}  // namespace

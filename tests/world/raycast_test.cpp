// The wall ray caster against an independent double-precision reference on fixture maps, its edge
// cases, the post drawing against a row-by-row transcription, and golden hashes of whole frames.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sstream>

#include "world/raycast_support.h"

namespace {

using raytest::ColumnAngle;
using raytest::ReferenceHit;
using raytest::ReferenceRay;
using raytest::RenderSetup;

// ---- fixture maps ----

// A box room with pillars of different wall codes.
const char *const kBoxRoom =
    "################\n"
    "#..............#\n"
    "#..2.......A...#\n"
    "#..............#\n"
    "#......5.......#\n"
    "#..............#\n"
    "#..Z........9..#\n"
    "#..............#\n"
    "################\n";

// Rooms joined by doors of every kind: vertical and horizontal, plain, locked and elevator.
const char *const kDoorCorridor =
    "####################\n"
    "#......#.....#.....#\n"
    "#......|.....(.....#\n"
    "#......#.....#.....#\n"
    "###-#######]####}###\n"
    "#..................#\n"
    "#..................#\n"
    "#......3...........#\n"
    "####################\n";

// A room with a push wall in it.
const char *const kPushRoom =
    "##############\n"
    "#............#\n"
    "#............#\n"
    "#.....7......#\n"
    "#............#\n"
    "#............#\n"
    "##############\n";

// An open field: nothing around it, so rays leave the map.
const char *const kOpenField =
    "......\n"
    ".2..3.\n"
    "......\n";

// Random poses on the floor tiles of the loaded map, at least 0x5800 from the tile's edges, so the eye
// point stays on the player's tile.
std::vector<std::array<int32_t, 3>> FloorPoses(std::mt19937 &rng, int count)
{
    std::vector<std::pair<int, int>> floor;
    for (int x = 0; x < MAPSIZE; x++)
        for (int y = 0; y < MAPSIZE; y++)
            if (tilemap[x][y] == 0)
                floor.emplace_back(x, y);
    std::vector<std::array<int32_t, 3>> poses;
    std::uniform_int_distribution<int32_t> within(0x5800, 0x10000 - 0x5800);
    std::uniform_int_distribution<int> angle(0, 359);
    for (int i = 0; i < count && !floor.empty(); i++) {
        const auto t = floor[std::uniform_int_distribution<size_t>(0, floor.size() - 1)(rng)];
        poses.push_back({(t.first << 16) + within(rng), (t.second << 16) + within(rng), angle(rng)});
    }
    return poses;
}

// Renders one pose and compares every column and spotvis with the reference. Returns the number of
// columns compared (not near a tie).
int CompareWithReference(RenderSetup &setup, int32_t x, int32_t y, int angle, const std::string &what)
{
    RenderSetup::Pose(x, y, angle);
    setup.RenderWalls();
    std::set<int> must, maybe;
    int compared = 0;
    int failures = 0;
    const int mid = viewheight / 2;
    std::vector<ReferenceHit> refs;
    for (int col = 0; col < viewwidth; col++)
        refs.push_back(ReferenceRay(ColumnAngle(col)));
    auto refHeight = [&](int col) {
        const double z = std::max(refs[col].depth, MINDIST / 65536.0);
        return heightnumerator / std::floor(z * 256);
    };
    for (int col = 0; col < viewwidth; col++) {
        const ReferenceHit &ref = refs[col];
        for (int spot : ref.passed)
            (ref.tie ? maybe : must).insert(spot);
        if (ref.tie)
            continue;
        compared++;
        const int page = mkdata::CodedTexelPage(setup.ViewPixel(col, mid - 1));
        const int column = mkdata::CodedTexelColumn(setup.ViewPixel(col, mid));
        const bool ok = page == ref.page && (ref.offmap || column == ref.column);
        if (!ok && failures++ < 5)
            ADD_FAILURE() << what << " pose (" << x << ", " << y << ", " << angle << ") column " << col
                          << ": page " << page << " texture column " << column << ", reference page " << ref.page
                          << " column " << ref.column << (ref.offmap ? " (off the map)" : "");
        if (!ref.offmap && ok) {
            // The height follows the depth; inside an aligned group of four columns it may be the height
            // of an earlier column of the group.
            const double got = wallheight[col];
            double expected = refHeight(col);
            for (int c = col & ~3; c < col; c++)
                if (std::fabs(got - refHeight(c)) < std::fabs(got - expected))
                    expected = refHeight(c);
            if (std::fabs(got - expected) > 2 + expected * 0.01 && failures++ < 5)
                ADD_FAILURE() << what << " pose (" << x << ", " << y << ", " << angle << ") column " << col
                              << ": wall height " << got << ", reference " << expected;
        }
    }
    const int playerspot = player->tilex * 64 + player->tiley;
    for (int spot = 0; spot < MAPAREA; spot++) {
        const bool seen = (&spotvis[0][0])[spot] != 0;
        if (spot == playerspot) {
            EXPECT_TRUE(seen);
            continue;
        }
        if (must.count(spot) && !seen && failures++ < 5)
            ADD_FAILURE() << what << " pose (" << x << ", " << y << ", " << angle << ") tile (" << spot / 64 << ", "
                          << spot % 64 << ") passed by a ray but not marked";
        if (seen && !must.count(spot) && !maybe.count(spot) && failures++ < 5)
            ADD_FAILURE() << what << " pose (" << x << ", " << y << ", " << angle << ") tile (" << spot / 64 << ", "
                          << spot % 64 << ") marked but no ray passed it";
    }
    return compared;
}

struct ScreenCase {
    unsigned width, height;
    int size;
};

class RayCaster : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(RayCaster, BoxRoomMatchesTheReference)
{
    const ScreenCase sc = GetParam();
    RenderSetup setup(sc.width, sc.height);
    NewViewSize(sc.size);
    setup.LoadSketch(kBoxRoom);
    std::mt19937 rng(11);
    int compared = 0;
    for (const auto &p : FloorPoses(rng, 40))
        compared += CompareWithReference(setup, p[0], p[1], p[2], "box room");
    // Also the four axis directions and the diagonals, where the tangents are extreme.
    for (int a : {0, 45, 90, 135, 180, 225, 270, 315, 1, 89, 91, 359})
        compared += CompareWithReference(setup, 0x58000, 0x38000, a, "box room");
    EXPECT_GT(compared, 45 * viewwidth);  // near ties are rare
}

TEST_P(RayCaster, DoorsAtEveryPositionMatchTheReference)
{
    const ScreenCase sc = GetParam();
    RenderSetup setup(sc.width, sc.height);
    NewViewSize(sc.size);
    setup.LoadSketch(kDoorCorridor);
    ASSERT_EQ(doornum, 5);
    const uint16_t positions[] = {0, 0x1000, 0x4000, 0x8000, 0xC000, 0xF000, 0xFFFF};
    std::mt19937 rng(5);
    int compared = 0;
    int k = 0;
    for (const auto &p : FloorPoses(rng, 60)) {
        for (int d = 0; d < doornum; d++)
            doorposition[d] = positions[(k + d) % 7];
        k++;
        compared += CompareWithReference(setup, p[0], p[1], p[2], "doors");
    }
    // Looking along the corridor through the open doors and at the jambs from close by.
    for (int d = 0; d < doornum; d++)
        doorposition[d] = 0x8000;
    for (int a : {0, 10, 350, 180, 170, 190, 90, 270})
        compared += CompareWithReference(setup, 0x28000, 0x28000, a, "doors");
    EXPECT_GT(compared, 50 * viewwidth);
}

TEST_P(RayCaster, PushWallMidSlideMatchesTheReference)
{
    const ScreenCase sc = GetParam();
    RenderSetup setup(sc.width, sc.height);
    NewViewSize(sc.size);
    setup.LoadSketch(kPushRoom);
    std::mt19937 rng(7);
    static const int step[4][2] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
    int compared = 0;
    for (int dir = 0; dir < 4; dir++) {
        for (int pos : {0, 1, 17, 32, 50, 63}) {
            setup.LoadSketch(kPushRoom);
            // The wall code 7 at (6, 3) moving toward dir, pos/64 of the way.
            pwallx = 6;
            pwally = 3;
            pwalldir = static_cast<uint8_t>(dir);
            pwallpos = static_cast<uint16_t>(pos);
            pwalltile = 7;
            pwallstate = 1;
            tilemap[6][3] = 64;
            tilemap[6 + step[dir][0]][3 + step[dir][1]] = 64;
            for (const auto &p : FloorPoses(rng, 8))
                compared += CompareWithReference(setup, p[0], p[1], p[2], "push wall");
            // Standing in the part of the back tile the wall has left, facing it and away from it.
            if (pos >= 40) {
                const int32_t bx = (6 << 16) + 0x8000 - step[dir][0] * 0x4000;
                const int32_t by = (3 << 16) + 0x8000 - step[dir][1] * 0x4000;
                const int facing = dir == 0 ? 90 : dir == 1 ? 0 : dir == 2 ? 270 : 180;
                for (int a : {facing, facing + 20, facing + 340, facing + 180, facing + 90})
                    compared += CompareWithReference(setup, bx, by, a % 360, "push wall, eye in its tile");
            }
        }
    }
    pwallstate = pwallpos = 0;
    EXPECT_GT(compared, 150 * viewwidth);
}

TEST_P(RayCaster, MapWithoutBorderEndsAtTheEdgeOnPageZero)
{
    const ScreenCase sc = GetParam();
    RenderSetup setup(sc.width, sc.height);
    NewViewSize(sc.size);
    setup.LoadSketch(kOpenField, 0);
    std::mt19937 rng(3);
    int compared = 0;
    for (const auto &p : FloorPoses(rng, 20))
        compared += CompareWithReference(setup, p[0], p[1], p[2], "open field");
    // Standing on the edge tiles looking out.
    for (int a : {0, 60, 90, 135, 180, 250, 270, 300})
        compared += CompareWithReference(setup, 0x8000 * 3, 0x8000, a, "open field edge");
    EXPECT_GT(compared, 20 * viewwidth);
}

INSTANTIATE_TEST_SUITE_P(Screens, RayCaster,
                         ::testing::Values(ScreenCase{320, 200, 20}, ScreenCase{320, 200, 19},
                                           ScreenCase{640, 400, 21}, ScreenCase{1920, 1200, 20}),
                         [](const ::testing::TestParamInfo<ScreenCase> &info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height) +
                                    "_size" + std::to_string(info.param.size);
                         });

// ---- edge cases ----

// Sets the view variables directly (eye at (vx, vy), every column looking along fine angle a) and casts.
void CastFixed(RenderSetup &setup, int32_t vx, int32_t vy, int angle)
{
    std::memset(spotvis, 0, sizeof spotvis);
    uint8_t *pixels = static_cast<uint8_t *>(setup.surface()->pixels);
    vbuf = pixels + screenofs;
    vbufPitch = static_cast<int>(bufferPitch);
    for (int i = 0; i < viewwidth; i++)
        pixelangle[i] = 0;
    viewangle = static_cast<int16_t>(angle / 10);
    midangle = static_cast<int16_t>(angle);
    viewsin = sintable[viewangle];
    viewcos = costable[viewangle];
    viewx = vx;
    viewy = vy;
    focaltx = static_cast<int16_t>(vx >> 16);
    focalty = static_cast<int16_t>(vy >> 16);
    VGAClearScreen();
    WallRefresh();
    vbuf = nullptr;
}

TEST(RayCasterEdges, AFullyOpenDoorStillStopsARayAtFraction0xFFFF)
{
    RenderSetup setup(320, 200);
    NewViewSize(20);
    setup.LoadSketch(kDoorCorridor);  // door 0 is the vertical door at (7, 2)
    ASSERT_EQ(tilemap[7][2], 0x80);
    doorposition[0] = 0xFFFF;
    // Fine angle 3599 looks east, falling by finetangent[0] = 57 per tile: choose the eye's y so that
    // the crossing with the door plane (x = 7.5) has the fraction 0xFFFF.
    const int32_t vx = (3 << 16) + 0x8000;  // xpartialup = 0x8000
    const int32_t ystep = finetangent[0];
    const int32_t atdoor = FixedMul(ystep, 0x8000) + ystep * (7 - 4) + (ystep >> 1);  // from viewy to x = 7.5
    const int32_t vy = (2 << 16) + 0xFFFF - atdoor;
    ASSERT_EQ((vy + atdoor) & 0xFFFF, 0xFFFF);
    CastFixed(setup, vx, vy, 3599);
    EXPECT_EQ(mkdata::CodedTexelPage(setup.ViewPixel(0, viewheight / 2 - 1)), PMSpriteStart - DOORWALL_VERT);
    EXPECT_EQ(mkdata::CodedTexelColumn(setup.ViewPixel(0, viewheight / 2)), 0);
    EXPECT_EQ(spotvis[7][2], 0);

    // One unit higher on the door plane the ray goes through the open door and marks its tile.
    CastFixed(setup, vx, vy - 1, 3599);
    EXPECT_NE(mkdata::CodedTexelPage(setup.ViewPixel(0, viewheight / 2 - 1)), PMSpriteStart - DOORWALL_VERT);
    EXPECT_EQ(spotvis[7][2], 1);

    // A closed door stops every ray that reaches its plane inside the tile.
    doorposition[0] = 0;
    for (int32_t dy : {0x0100, 0x4000, 0x8000, 0xFF00}) {
        CastFixed(setup, vx, (2 << 16) + dy - atdoor, 3599);
        EXPECT_EQ(mkdata::CodedTexelPage(setup.ViewPixel(0, viewheight / 2 - 1)), PMSpriteStart - DOORWALL_VERT) << dy;
        EXPECT_EQ(spotvis[7][2], 0) << dy;
    }
}

TEST(RayCasterEdges, ARayLeavingTheDoorsRowBeforeItsPlanePassesBeside)
{
    // A door tile with open floor north and south of it, so that a steep ray can enter the door tile
    // through its west line and leave through its north line before reaching the door plane.
    const char *const map =
        "########\n"
        "#......#\n"
        "#......#\n"
        "#...|..#\n"
        "#......#\n"
        "########\n";
    RenderSetup setup(320, 200);
    NewViewSize(20);
    setup.LoadSketch(map);
    ASSERT_EQ(tilemap[4][3], 0x80);
    doorposition[0] = 0;
    // From (3.99, 3.2) at 80 degrees: enters (4, 3) at y 3.14, would meet the door plane at y 0.3.
    CastFixed(setup, (3 << 16) + 0xFD70, (3 << 16) + 0x3333, 800);
    EXPECT_EQ(spotvis[4][3], 1);
    EXPECT_NE(mkdata::CodedTexelPage(setup.ViewPixel(0, viewheight / 2 - 1)), PMSpriteStart - DOORWALL_VERT);
}

TEST(RayCasterEdges, JambsOnlyOnTheFaceTowardTheDoor)
{
    RenderSetup setup(320, 200);
    NewViewSize(20);
    setup.LoadSketch(kDoorCorridor);
    // The walls framing the vertical door at (7, 2) are (7, 1) and (7, 3).
    ASSERT_EQ(tilemap[7][1], 0x40 | 1);
    ASSERT_EQ(tilemap[7][3], 0x40 | 1);
    doorposition[0] = 0xFFFF;
    // In the open doorway looking north: the south face of (7, 1), toward the door, is the jamb.
    CastFixed(setup, (7 << 16) + 0x8000, (2 << 16) + 0x8000, 900);
    EXPECT_EQ(mkdata::CodedTexelPage(setup.ViewPixel(0, viewheight / 2 - 1)), PMSpriteStart - JAMB_HORIZ);
    // From the room west of it, looking east at the west face of (7, 1): its own texture.
    CastFixed(setup, (4 << 16) + 0x8000, (1 << 16) + 0x8000, 0);
    EXPECT_EQ(mkdata::CodedTexelPage(setup.ViewPixel(0, viewheight / 2 - 1)), vertwall[1]);
    // From the doorway looking south: the north face of (7, 3), toward the door, is the jamb too.
    CastFixed(setup, (7 << 16) + 0x8000, (2 << 16) + 0x8000, 2700);
    EXPECT_EQ(mkdata::CodedTexelPage(setup.ViewPixel(0, viewheight / 2 - 1)), PMSpriteStart - JAMB_HORIZ);
    // From the room east of it, looking west at the east face of (7, 1), which faces floor: its own
    // texture (the tile on the viewer's side is found for a ray moving toward -x as well).
    CastFixed(setup, (10 << 16) + 0x8000, (1 << 16) + 0x8000, 1800);
    EXPECT_EQ(mkdata::CodedTexelPage(setup.ViewPixel(0, viewheight / 2 - 1)), vertwall[1]);
}

TEST(RayCasterEdges, StoppingTilesAreNotMarked)
{
    RenderSetup setup(320, 200);
    NewViewSize(20);
    setup.LoadSketch(kBoxRoom);
    for (int a = 0; a < 360; a += 30) {
        RenderSetup::Pose(0x48000, 0x48000, a);
        setup.RenderWalls();
        for (int x = 0; x < MAPSIZE; x++)
            for (int y = 0; y < MAPSIZE; y++)
                if (tilemap[x][y] != 0) {
                    EXPECT_EQ(spotvis[x][y], 0) << x << ", " << y << " at " << a;
                }
    }
}

TEST(RayCasterEdges, TheFirstColumnOfAFrameStartsANewPost)
{
    RenderSetup setup(320, 200);
    NewViewSize(20);
    setup.LoadSketch(kDoorCorridor);
    for (int d = 0; d < doornum; d++)
        doorposition[d] = 0;
    // The game's view cast by a caster of our own, so that what it leaves can be seen and set.
    const auto cast = [&](::RayCaster &caster) {
        setup.RenderWalls();  // the view variables for the pose
        setup.FillScreen(0);
        vbuf = static_cast<uint8_t *>(setup.surface()->pixels) + screenofs;
        vbufPitch = static_cast<int>(bufferPitch);
        TicView();  // the caster's drawing is the game's own, refreshed for the pose
        caster.Refresh();
        PaintViewColumns(caster.view, 0, viewwidth);
        vbuf = nullptr;
        TicView();
        return setup.ScreenHash();
    };
    // Frame A: from the west room its last column sees the closed door at (7, 2).
    ::RayCaster frameA(TicView());
    for (int a = 30; a < 40 && frameA.lastside != 2; a++) {
        RenderSetup::Pose(0x38000, 0x28000, a);
        cast(frameA);
    }
    ASSERT_EQ(frameA.lastside, 2);
    ASSERT_EQ(frameA.lasttilehit, 0x80);
    // Frame B: its first column sees the same door.
    RenderSetup::Pose(0x58000, 0x28000, 330);
    ::RayCaster fresh(TicView());
    const uint64_t afresh = cast(fresh);
    // The same frame cast by the caster frame A left with the door's post waiting, and one left with a
    // waiting post that would draw a full column if continued.
    EXPECT_EQ(cast(frameA), afresh);
    ::RayCaster leftover(TicView());
    leftover.postx = viewwidth - 1;
    leftover.lastside = 2;
    leftover.lasttilehit = 0x80;
    leftover.postsource = frameA.postsource;
    leftover.lasttexture = frameA.lasttexture;
    EXPECT_EQ(cast(leftover), afresh);
    // And the same as the game's own frame.
    setup.RenderWalls();
    EXPECT_EQ(setup.ScreenHash(), afresh);
    EXPECT_EQ(mkdata::CodedTexelPage(setup.ViewPixel(0, viewheight / 2 - 1)), PMSpriteStart - DOORWALL_VERT);
}

// The post drawing of the frame, transcribed row by row; the caster's ScalePost must give the same pixels.
void ScalePostRowByRow(uint8_t *buffer, int pitch, int height, int x, int32_t wallh, const uint8_t *source)
{
    const int h = wallh >> 3;
    int count = h;
    const int step = h > 0 ? h : 100;
    int top = (height / 2 - count) * pitch;
    if (top < 0)
        top = 0;
    top += x;
    int bottom = height / 2 + count - 1;
    int t = 63;
    while (bottom >= height) {
        count -= 32;
        while (count <= 0) {
            count += step;
            t--;
        }
        bottom--;
    }
    if (t < 0)
        return;
    uint8_t colour = source[t];
    int position = bottom * pitch + x;
    while (top <= position) {
        buffer[position] = colour;
        count -= 32;
        if (count <= 0) {
            do {
                count += step;
                t--;
            } while (count <= 0);
            if (t < 0)
                break;
            colour = source[t];
        }
        position -= pitch;
    }
}

TEST(RayCasterEdges, ScalePostDrawsWhatTheRowByRowPostDraws)
{
    uint8_t source[64];
    for (int i = 0; i < 64; i++)
        source[i] = static_cast<uint8_t>(i * 3 + 1);
    std::vector<int32_t> heights(1, 0);
    ViewDrawing view{};
    view.wallheight = heights.data();
    view.projection.viewwidth = 1;
    for (int height : {32, 152, 160, 200, 400, 1200, 2400}) {
        const int pitch = 7;
        std::vector<uint8_t> mine(static_cast<size_t>(pitch) * height), theirs(static_cast<size_t>(pitch) * height);
        for (int32_t wh = 0; wh < 8 * (height * 3 + 40); wh += (wh < 800 ? 1 : 37)) {
            std::fill(mine.begin(), mine.end(), 0);
            std::fill(theirs.begin(), theirs.end(), 0);
            heights[0] = wh;
            view.projection.viewheight = height;
            view.vbuf = mine.data();
            view.vbufPitch = pitch;
            ::RayCaster caster(view);  // no post buffer: the post is drawn straight into vbuf
            caster.postx = 0;
            caster.postsource = source;
            caster.ScalePost();
            ScalePostRowByRow(theirs.data(), pitch, height, 0, wh, source);
            ASSERT_EQ(mine, theirs) << "height " << height << " wall height " << wh;
        }
    }
}

// A large view is painted through the column buffer and turned into rows in 16 × 16 blocks, whole or
// in bands of rows; each of its columns must be what the column-by-column painting of a small view gives for it (posts of every height: none, below and past the view, runs of
// one height and single columns, on views and parts whose width and height are not multiples of 16).
TEST(RayCasterEdges, TheColumnBufferPaintsWhatTheColumnByColumnPaintingPaints)
{
    std::mt19937 random(12345);
    std::vector<uint8_t> textures(64 * 8);
    for (uint8_t &t : textures)
        t = static_cast<uint8_t>(random() % 250 + 3);
    gamestate.episode = 1;
    mapon = 4;
    struct Case {
        int width, height, first, end;
    };
    for (const Case &c : {Case{600, 1000, 0, 600}, Case{613, 1003, 0, 613}, Case{613, 1003, 64, 613},
                          Case{1920, 1200, 640, 1283}, Case{700, 760, 0, 700}, Case{1024, 520, 0, 1024}}) {
        const int pitch = c.width + 5;
        ASSERT_GT(static_cast<size_t>(pitch) * c.height, size_t{512 * 1024}) << "a view painted through the column buffer";
        std::vector<int32_t> heights(c.width);
        std::vector<const uint8_t *> sources(c.width);
        for (int round = 0; round < 6; round++) {
            // Runs of one height (walls seen flat), single odd columns, nothing, and posts past the view.
            for (int x = 0; x < c.width;) {
                const int run = 1 + static_cast<int>(random() % (round < 3 ? 40 : 3));
                const int kind = static_cast<int>(random() % 10);
                int32_t wh = static_cast<int32_t>(random() % (8 * (c.height / 2 + 8)));
                if (kind == 0)
                    wh = 0;
                else if (kind == 1)
                    wh = -static_cast<int32_t>(random() % 100);
                else if (kind == 2)
                    wh = 8 * c.height + static_cast<int32_t>(random() % 100000);
                else if (kind == 3 || round == 5)
                    wh = static_cast<int32_t>(random() % 64);  // short posts: most blocks ceiling or floor
                for (int k = 0; k < run && x < c.width; k++, x++) {
                    heights[x] = wh + (round == 4 ? static_cast<int32_t>(random() % 24) : 0);
                    sources[x] = textures.data() + 64 * (random() % 8);
                }
            }
            std::vector<uint8_t> screen(static_cast<size_t>(pitch) * c.height, 1);
            std::vector<uint8_t> columns(static_cast<size_t>(c.width) * ((c.height + 15) & ~15), 2);
            ViewDrawing big{};
            big.projection.viewwidth = c.width;
            big.projection.viewheight = c.height;
            big.vbuf = screen.data();
            big.vbufPitch = pitch;
            big.wallheight = heights.data();
            big.postsources = sources.data();
            big.columnbuffer = columns.data();
            big.columnpitch = (c.height + 15) & ~15;
            PaintViewColumns(big, c.first, c.end);
            // The whole view painted in bands of rows, as the render threads paint it, is the same
            // picture (bands of whole blocks of 16 rows, the last one the rest).
            if (c.first == 0 && c.end == c.width) {
                std::vector<uint8_t> banded(screen.size(), 1);
                ViewDrawing rows = big;
                rows.vbuf = banded.data();
                for (int y0 = 0; y0 < c.height;) {
                    const int y1 = std::min(c.height, y0 + 16 * (1 + static_cast<int>(random() % 12)));
                    PaintViewRows(rows, y0, y1);
                    y0 = y1;
                }
                ASSERT_EQ(banded, screen) << c.width << " x " << c.height << " in bands, round " << round;
            }
            std::vector<uint8_t> column(c.height);
            for (int x = 0; x < c.width; x++) {
                for (int y = 0; y < c.height; y++)
                    column[y] = screen[static_cast<size_t>(y) * pitch + x];
                if (x < c.first || x >= c.end) {
                    ASSERT_EQ(column, std::vector<uint8_t>(c.height, 1)) << "column " << x << " outside the part";
                    continue;
                }
                std::vector<uint8_t> expected(c.height, 7);
                ViewDrawing one{};
                one.projection.viewwidth = 1;
                one.projection.viewheight = c.height;
                one.vbuf = expected.data();
                one.vbufPitch = 1;  // small: painted straight in
                one.wallheight = heights.data() + x;
                one.postsources = sources.data() + x;
                PaintViewColumns(one, 0, 1);
                ASSERT_EQ(column, expected) << c.width << " x " << c.height << " part " << c.first << " … " << c.end
                                            << " column " << x << " wall height " << heights[x] << " round " << round;
            }
        }
    }
}

// ---- golden frames ----

struct GoldenPose {
    const char *map;
    const char *name;
    int32_t x, y;
    int angle;
    uint16_t doorpos;
};

std::string GoldenPath() { return std::string(TARNVALE_SOURCE_DIR) + "/tests/world/golden/raycast_frames.txt"; }

std::map<std::string, std::string> ReadGolden()
{
    std::map<std::string, std::string> golden;
    std::ifstream in(GoldenPath());
    std::string name, hash;
    while (in >> name >> hash)
        golden[name] = hash;
    return golden;
}

TEST(RayCasterGolden, WholeFramesKeepTheirHashes)
{
    const GoldenPose poses[] = {
        {kBoxRoom, "box_corner", 0x18000, 0x18000, 315, 0},
        {kBoxRoom, "box_pillars", 0xE8000, 0x78000, 160, 0},
        {kDoorCorridor, "doors_half_open", 0x28000, 0x28000, 5, 0x8000},
        {kDoorCorridor, "doors_closed_close", 0x64000, 0x28000, 0, 0},
        {kPushRoom, "push_wall", 0x28000, 0x58000, 30, 0},
    };
    const ScreenCase screens[] = {{320, 200, 19}, {320, 200, 20}, {320, 200, 21}, {640, 400, 19},
                                  {640, 400, 20}, {640, 400, 21}, {1920, 1200, 19}, {1920, 1200, 20},
                                  {1920, 1200, 21}};
    std::map<std::string, std::string> results;
    for (const ScreenCase &sc : screens) {
        RenderSetup setup(sc.width, sc.height);
        NewViewSize(sc.size);
        for (const GoldenPose &p : poses) {
            setup.LoadSketch(p.map);
            for (int d = 0; d < doornum; d++)
                doorposition[d] = p.doorpos;
            if (p.map == kPushRoom) {
                pwallx = 6;
                pwally = 3;
                pwalldir = 2;
                pwallpos = 24;
                pwalltile = 7;
                pwallstate = 1;
                tilemap[6][3] = tilemap[6][4] = 64;
            }
            gamestate.episode = 1;
            mapon = 4;  // a level with its own ceiling colour
            setup.FillScreen(0);
            RenderSetup::Pose(p.x, p.y, p.angle);
            setup.RenderWalls();
            const uint64_t painted = setup.ScreenHash();
            setup.FillScreen(0);
            setup.RenderWalls(true);  // ceiling and floor painted first: the same frame
            EXPECT_EQ(setup.ScreenHash(), painted) << p.name << " " << sc.width;
            pwallstate = pwallpos = 0;
            char hash[17];
            std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(setup.ScreenHash()));
            results[std::string(p.name) + "_" + std::to_string(sc.width) + "x" + std::to_string(sc.height) + "_size" +
                    std::to_string(sc.size)] = hash;
        }
    }
    if (std::getenv("TARNVALE_UPDATE_GOLDEN")) {
        std::ofstream out(GoldenPath());
        for (const auto &r : results)
            out << r.first << " " << r.second << "\n";
        GTEST_SKIP() << "golden hashes written to " << GoldenPath();
    }
    const std::map<std::string, std::string> golden = ReadGolden();
    ASSERT_FALSE(golden.empty()) << "no golden file " << GoldenPath() << " (run with TARNVALE_UPDATE_GOLDEN=1)";
    for (const auto &r : results) {
        const auto it = golden.find(r.first);
        ASSERT_NE(it, golden.end()) << r.first << " has no golden hash";
        EXPECT_EQ(r.second, it->second) << r.first;
    }
}

}  // namespace

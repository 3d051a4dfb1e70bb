// Push walls: the position sequence, where the wall comes to rest, the areas of the vacated tiles, long
// frames across a tile boundary, the player's body in the way, the secret count and the map edge.
#include <gtest/gtest.h>

#include <vector>

#include "game/play_loop_world.h"

using playtest::RunWorldFrames;
using playtest::TestWorld;

namespace {

// A push wall at (3, 1) with the player west of it facing east, and `free` floor tiles east of it.
std::string Corridor(int freeTiles)
{
    std::string row = "#>.*";
    row += std::string(freeTiles, '.');
    row += "#";
    const std::string wall(row.size(), '#');
    return wall + "\n" + row + "\n" + wall + "\n";
}

constexpr int kWallX = 3, kWallY = 1;
constexpr int kEast = 1;

struct RestCase {
    int freeTiles;
    int restx;          // tile where the wall comes to rest
    int lastState;      // the last pwallstate before it rests (frame of 1 tic)
};

class PushWallRest : public ::testing::TestWithParam<RestCase> {};

TEST_P(PushWallRest, SequenceAndRestingTile)
{
    const RestCase &c = GetParam();
    TestWorld world(Corridor(c.freeTiles));
    const int playerArea = player->area;
    const uint8_t wallcode = tilemap[kWallX][kWallY];
    ASSERT_EQ(MapPlaneCode(1, kWallX, kWallY), PUSHABLETILE);

    PushWall(kWallX, kWallY, kEast);
    if (c.freeTiles == 0) {
        // Nothing free ahead: the wall stays, no secret is counted.
        EXPECT_EQ(pwallstate, 0);
        EXPECT_EQ(tilemap[kWallX][kWallY], wallcode);
        EXPECT_EQ(gamestate.secretsfound, 0);
        EXPECT_EQ(MapPlaneCode(1, kWallX, kWallY), PUSHABLETILE);
        return;
    }
    EXPECT_EQ(gamestate.secretsfound, 1);
    EXPECT_EQ(MapPlaneCode(1, kWallX, kWallY), 0);  // cannot be pushed again
    EXPECT_EQ(tilemap[kWallX][kWallY], 64);
    EXPECT_EQ(tilemap[kWallX + 1][kWallY], 64);
    EXPECT_EQ(actorat[kWallX + 1][kWallY], wallcode);

    // One 64th of a tile every 2 tics, one tile per 128 tics.
    std::vector<int> positions;
    int frames = 0;
    while (pwallstate && frames < 1000) {
        RunWorldFrames(1, 1);
        frames++;
        if (pwallstate) {
            positions.push_back(pwallpos);
            EXPECT_EQ(pwallpos, (pwallstate >> 1) & 63) << "frame " << frames;
        }
    }
    EXPECT_EQ(frames, c.lastState);
    EXPECT_EQ(positions.front(), 1);  // state 2 after the first tic
    EXPECT_EQ(positions[124], 63);    // state 126 / 127 just before the boundary

    EXPECT_EQ(tilemap[c.restx][kWallY], wallcode);
    EXPECT_EQ(actorat[c.restx][kWallY], wallcode);
    for (int x = kWallX; x < c.restx; x++) {
        EXPECT_EQ(tilemap[x][kWallY], 0) << x;
        EXPECT_EQ(actorat[x][kWallY], 0u) << x;
        EXPECT_EQ(MapPlaneCode(0, x, kWallY), FIRSTAREATILE + playerArea) << x;
    }
}

INSTANTIATE_TEST_SUITE_P(FreeTiles, PushWallRest,
                         ::testing::Values(RestCase{2, kWallX + 2, 255}, RestCase{3, kWallX + 2, 255},
                                           RestCase{1, kWallX + 1, 127}, RestCase{0, 0, 0}));

TEST(PushWall, LongFrameCrossesTheBoundaryOnce)
{
    TestWorld world(Corridor(3));
    PushWall(kWallX, kWallY, kEast);
    pwallstate = 121;  // 7 tics before the first boundary
    RunWorldFrames(1, 10);
    EXPECT_EQ(pwallstate, 131);
    EXPECT_EQ(pwallx, kWallX + 1);
    EXPECT_EQ(tilemap[kWallX][kWallY], 0);
    EXPECT_EQ(tilemap[kWallX + 2][kWallY], 64);
    EXPECT_EQ(pwallpos, (131 >> 1) & 63);
    // Frames of 10 tics: the second boundary (state 256) is not skipped either.
    int frames = 0;
    while (pwallstate && frames < 100) {
        RunWorldFrames(1, 10);
        frames++;
    }
    EXPECT_EQ(frames, 13);  // 131 + 130 = 261 > 255
    EXPECT_EQ(tilemap[kWallX + 2][kWallY], pwalltile);
}

TEST(PushWall, PlayersBodyStopsItAfterOneTile)
{
    TestWorld world(
        "########\n"
        "#>.*...#\n"
        "########\n");
    PushWall(kWallX, kWallY, kEast);
    // The player stands in (6, 1) near its west side: the body (x - 0x5800) reaches back into (5, 1),
    // the second tile ahead, when the first tile is done.
    TestWorld::PlacePlayer((6 << 16) + 0x5000, (1 << 16) + 0x8000, 0);
    RunWorldFrames(128, 1);
    EXPECT_EQ(pwallstate, 0);
    EXPECT_EQ(tilemap[kWallX + 1][kWallY], pwalltile);
    EXPECT_EQ(tilemap[kWallX + 2][kWallY], 0);
    EXPECT_EQ(actorat[kWallX + 2][kWallY], 0u);

    // One 16.16 unit further east and the body is clear of (5, 1): the wall goes on to it.
    TestWorld again(
        "########\n"
        "#>.*...#\n"
        "########\n");
    PushWall(kWallX, kWallY, kEast);
    TestWorld::PlacePlayer((6 << 16) + 0x5800, (1 << 16) + 0x8000, 0);
    RunWorldFrames(128, 1);
    EXPECT_NE(pwallstate, 0);
    EXPECT_EQ(pwallx, kWallX + 1);
}

TEST(PushWall, SecondPushWhileOneMovesDoesNothing)
{
    TestWorld world(
        "########\n"
        "#>.*...#\n"
        "###*####\n"
        "###.####\n"
        "########\n");
    PushWall(kWallX, kWallY, kEast);
    RunWorldFrames(10, 1);
    const uint16_t state = pwallstate;
    PushWall(3, 2, 2);
    EXPECT_EQ(pwallx, kWallX);
    EXPECT_EQ(pwallstate, state);
    EXPECT_EQ(gamestate.secretsfound, 1);
    EXPECT_EQ(MapPlaneCode(1, 3, 2), PUSHABLETILE);
}

TEST(PushWall, AnythingInActoratAheadRefuses)
{
    TestWorld world(Corridor(3));
    TestWorld::AddActor(kWallX + 1, kWallY);
    PushWall(kWallX, kWallY, kEast);
    EXPECT_EQ(pwallstate, 0);
    EXPECT_EQ(gamestate.secretsfound, 0);
}

TEST(PushWall, WallOnTheMapEdgeDoesNotMoveOffIt)
{
    mkdata::LevelPlanes planes = mkdata::ParseMapSketch("#>.#\n");
    planes.at1(0, 5) = PUSHABLETILE;
    planes.at0(1, 5) = FIRSTAREATILE;
    planes.at0(2, 5) = FIRSTAREATILE;
    TestWorld world(planes);
    PushWall(0, 5, 3);  // west, off the map
    EXPECT_EQ(pwallstate, 0);
    EXPECT_EQ(tilemap[0][5], 1);

    // A wall pushed east toward the east edge rests against it after one tile.
    planes = mkdata::ParseMapSketch("#>.#\n");
    planes.at1(62, 5) = PUSHABLETILE;
    planes.at0(63, 5) = FIRSTAREATILE;
    TestWorld edge(planes);
    PushWall(62, 5, kEast);
    ASSERT_NE(pwallstate, 0);
    RunWorldFrames(200, 1);
    EXPECT_EQ(pwallstate, 0);
    EXPECT_EQ(tilemap[63][5], pwalltile);
}

TEST(PushWall, VacatedTilesTakeThePlayersAreaAtThatMoment)
{
    TestWorld world(Corridor(2));
    PushWall(kWallX, kWallY, kEast);
    player->area = 7;
    RunWorldFrames(127, 1);
    EXPECT_EQ(MapPlaneCode(0, kWallX, kWallY), FIRSTAREATILE + 7);
    player->area = 9;
    RunWorldFrames(128, 1);
    EXPECT_EQ(MapPlaneCode(0, kWallX + 1, kWallY), FIRSTAREATILE + 9);
}

}  // namespace

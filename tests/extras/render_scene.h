// A level made for the renderer: a hall of pillars with things to draw near and far (guards,
// pick-ups, decorations), a door at its end, a push wall in its south wall, and a yard whose door
// stands free of walls so rays meet it from both grid lines; opened on a display of any size with
// the door half open and the push wall half way. Shared by the render-thread tests and the
// whole-frame benchmark. No GoogleTest in here.
#pragma once

#include <cstdint>
#include <string>

#include "actors/actor_pool.h"
#include "frame/command_line.h"
#include "game/game_state.h"
#include "game/level_setup.h"
#include "mkdata/fixtures.h"
#include "video/display.h"
#include "world/doors.h"
#include "world/push_walls.h"
#include "world/view_geometry.h"

namespace renderscene {

// Map 0. The player starts at (1, 7) facing east down the hall; the push wall is at (4, 11).
inline const char *kHallLevel =
    "#####################################\n"
    "#...............................#...#\n"
    "#..o....$.....g.....a.....o.....#...#\n"
    "#...............................#...#\n"
    "#...2C....3D....4E....5F........#...#\n"
    "#...C2....D3....E4....F5........#...#\n"
    "#...............................#...#\n"
    "#>.....g......+......s.....d....|.g.#\n"
    "#...............................#...#\n"
    "#..x....k.....o.....$.....+.....#...#\n"
    "#...............................#...#\n"
    "####*############.###############...#\n"
    "###...####......|......#####...######\n"
    "#########.......a.......#############\n"
    "#########...............#############\n"
    "#########################\n";

// The free-standing door's tile, and a floor tile south-west of it looking at it.
constexpr int kYardDoorX = 16, kYardDoorY = 12;

// Writes the data set with the hall as map 0 into `directory`.
inline void WriteHallDataSet(const std::string &directory)
{
    mkdata::DataSetFixture data(mkdata::DataSet::bk6);
    data.SetLevel(0, kHallLevel);
    data.WriteTo(directory);
}

// Opens a display of width × height at `bits` (8 or 32) and sets up map 0 of the current data set
// (its files started) at the hardest difficulty, whole-screen view.
inline void OpenLevel(unsigned width, unsigned height, unsigned bits)
{
    screenWidth = width;
    screenHeight = height;
    screenBits = bits;
    fullscreen = false;
    VL_SetVGAPlaneMode();
    BuildTables();
    SetupWalls();
    NewViewSize(21);
    NewGame(3, 0);
    SetupGameLevel();
}

// OpenLevel on the hall's data set, every door half open and the push wall moving south half way.
inline void OpenHall(unsigned width, unsigned height, unsigned bits)
{
    OpenLevel(width, height, bits);
    for (int door = 0; door < doornum; door++)
        doorposition[door] = 0x8000;
    PushWall(4, 11, 2);  // south, into the room behind
    pwallpos = 31;
}

// Puts the player at global (x, y) facing `angle` degrees.
inline void PlacePlayer(int32_t x, int32_t y, int angle)
{
    player->x = x;
    player->y = y;
    player->angle = static_cast<int16_t>(angle);
    player->tilex = static_cast<uint16_t>(x >> 16);
    player->tiley = static_cast<uint16_t>(y >> 16);
}

}  // namespace renderscene

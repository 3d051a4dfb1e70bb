// Figures that tell how a level plays out on the map: how much of it is floor, how many rooms
// and loops it has, how much of it is corridor, its doors, secrets and wall codes. `mkdata
// --level-stats` prints them for a whole set; the tests hold the generator to the goals below.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "mkdata/encoders.h"

namespace mkdata {

struct LevelFigures {
  double floor_share = 0;     // floor, door and push-wall tiles over the 62 x 62 interior
  int rooms = 0;              // regions of two or more floor tiles that walls and doors part
  int loops = 0;              // independent loops of the graph of regions (nodes) and doors (edges)
  double corridor_share = 0;  // floor tiles walled in on both sides along a row or column, over all floor tiles
  int doors = 0;              // door tiles, elevator doors included
  int push_walls = 0;         // secret push walls
  int wall_codes = 0;         // distinct codes of the walls next to floor or doors (the switch aside)
};

// The goals the generated levels are held to (medians over a set).
constexpr double kGoalFloorShare = 0.30;
constexpr double kGoalFloorShareMax = 0.55;  // open ground between the rooms, at least the rest
constexpr int kGoalRooms = 20;
constexpr int kGoalLoops = 3;
constexpr double kGoalCorridorShare = 0.25;
constexpr int kGoalDoors = 20;
constexpr int kGoalPushWalls = 3;
constexpr int kGoalWallCodes = 5;

// Measures one level. Floor is plane-0 106 and up; doors 90..101; walls 1..63.
LevelFigures MeasureLevel(const LevelPlanes &level);
// The median of each figure over `figures` (the upper of the two middle values for an even count).
LevelFigures MedianFigures(std::vector<LevelFigures> figures);
// A table of the figures of every present map, then the medians, the minimums and the goals.
std::string LevelFiguresTable(const std::vector<std::optional<LevelPlanes>> &levels);

}  // namespace mkdata

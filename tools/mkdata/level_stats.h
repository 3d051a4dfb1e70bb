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
  // The plan, as the map shows it:
  int largest_room = 0;       // floor tiles of the largest region
  double key_depth = -1;      // of the keys, the least walk from its wing's way in over the wing's deepest walk (-1: no key); the wings as the keys found open them
  int start_clearance = 0;    // bare floor tiles straight ahead of the player's start
  int twin_doors = 0;         // pairs of doors within 3 tiles along one wall joining the same two regions
  int enemies = 0;            // actors on the hardest tier (soldiers, dogs, mutants, bosses, ghosts)
  int ambush_wings = 0;       // wings (parts the locked doors close off) with a waiting (ambush) enemy or a boss
  int wings = 0;              // the wings (of 30 tiles or more)
  int unwatched = 0;          // rooms with guards where none stands seeing, and facing, the door the player comes in by
  int short_cuts = 0;         // push walls with ground reached without secrets on both sides
  int unhinted = 0;           // push walls with no hint: a code of their own beside their jambs, a decoration in front, or a dead end before them
  int poor_secrets = 0;       // push walls onto a secret of fewer than 12 floor tiles or without a prize
  int landmark_doors = -1;    // the fewest doors on a way from the start's region to a landmark (-1: none)
  int areas = 0;              // numbered floor areas in use (codes 108 and up)
};
// What only the generator knows of a level it made: the kind of its largest room, the floor of
// the corridor before the boss's arena (0: no boss) and the most rooms of one design.
struct PlanNotes {
  std::string largest_kind;
  int boss_approach = 0;
  int most_of_one_design = 0;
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
// The plan's bounds, every map.
constexpr int kGoalLandmarkFloor = 150;      // largest room, at least
constexpr double kGoalCorridorShareMin = 0.08;
constexpr double kGoalCorridorShareMax = 0.20;
constexpr double kGoalKeyDepth = 0.60;
constexpr int kGoalStartClearance = 3;
constexpr int kGoalBossApproach = 8;
constexpr int kGoalDesignRepeats = 3;        // rooms of one design on a map, at most
constexpr int kGoalEnemies = 25;             // on the hardest tier, at least
constexpr int kGoalShortCuts = 1;
constexpr int kGoalSecretFloor = 12;
constexpr int kGoalLandmarkDoors = 3;        // doors from the start's room to a landmark, at most

// A bound of the plan: a figure the map shows, and the range every playable level keeps it in,
// generated or made by hand.
struct PlanBound {
  const char *figure;
  double (*get)(const LevelFigures &);
  double lo, hi;
};
// The plan's bounds (what only the generator's records tell, such as its kinds of room, aside).
const std::vector<PlanBound> &PlanBounds();
// One line for each figure of `f` outside its bound ("key depth 0.42 not in 0.6 .. 1").
std::vector<std::string> PlanFaults(const LevelFigures &f);

// The first code of the four-code group (one a facing: east, north, west, south) of a soldier,
// dog or mutant code, or -1; *patrol tells a patrolling group.
int EnemyGroupFirst(uint16_t code, bool *patrol = nullptr);
// True when nothing but floor lies on the line between the centres of tiles a and b (y * 64 + x).
bool SightLine(const LevelPlanes &level, int a, int b);
// A room's way in that no enemy of the room watches: the door tile and the direction into the room.
struct UnwatchedEntry {
  int x, y, in;  // in: 0 east, 1 north, 2 west, 3 south
};
// The rooms with guards (soldiers, dogs, mutants) whose way in (the door nearest the start on
// foot, secrets aside) none of them sees while facing it (a patrol only needs the sight line).
std::vector<UnwatchedEntry> UnwatchedEntries(const LevelPlanes &level);

// Measures one level. Floor is plane-0 106 and up; doors 90..101; walls 1..63.
LevelFigures MeasureLevel(const LevelPlanes &level);
// The median of each figure over `figures` (the upper of the two middle values for an even count).
LevelFigures MedianFigures(std::vector<LevelFigures> figures);
// A table of the figures of every present map, then the medians, the minimums and the goals.
// With `notes` (by map, when the generator made the levels) the generator's figures too.
std::string LevelFiguresTable(const std::vector<std::optional<LevelPlanes>> &levels, const std::vector<std::optional<PlanNotes>> &notes = {});

}  // namespace mkdata

// The level solver: checks a generated (or sketched) level before it is written. It walks the
// level as the player can: from the start, through doors (locked ones once their key has been
// picked up on the way), pushing secret walls, and reports the first fault it finds.
#pragma once

#include <string>
#include <vector>

#include "mkdata/encoders.h"

namespace mkdata {

// What a level must end in.
enum class LevelGoal {
  exit_elevator,  // an elevator switch reached standing outside area 0
  boss,           // every boss reachable (no exit elevator needed); a victory trigger, if any, too
  any,            // an exit elevator or, failing that, the bosses
};

// The game's limits on one level.
constexpr int kMaxDoors = 64;        // door records
constexpr int kMaxStatics = 399;     // the 400th static object stops the program
constexpr int kMaxActors = 149;      // actor records beside the player's
constexpr int kMaxAreas = 37;        // floor codes 107 .. 143

// The verdict on a level.
struct SolverReport {
  bool ok = true;
  std::vector<std::string> faults;  // one line per fault; empty when ok
  int doors = 0, statics = 0, actors = 0, areas = 0;  // counts (actors on the hardest tier)
  int secrets = 0;                  // push walls
  int path_tiles = 0;               // steps of the shortest walk from the start to the goal
  bool secret_exit = false;         // a secret elevator (switch reached from area 0) is reachable
};

// Checks `level`: one player start; counts within the limits; every door between two walls
// (its jambs) with passable tiles on both sides; no blocking static on a tile walled in on
// both sides (a corridor) or in front of a door; the goal reachable from the start, with the
// keys found on the way (a reached first boss or Gretel counts as the gold key it drops);
// every push wall reachable and pushable; every treasure and every room (a region of floor that
// walls, doors and push walls part) reachable; on a boss level, a victory
// trigger out of reach until the key-dropping boss has fallen.
SolverReport SolveLevel(const LevelPlanes &level, LevelGoal goal = LevelGoal::any);

// True for the static map codes (23 .. 72) that block movement.
bool BlockingStatic(uint16_t code);

}  // namespace mkdata

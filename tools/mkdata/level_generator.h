// The playable level generator: seeded levels packed densely from the library of designed rooms
// (room_library.h), wings behind silver and gold doors, loops, zones of the episode's wall codes,
// secret rooms and short cuts behind push walls, enemies by the rooms' spots and difficulty tier,
// the boss in an arena on level 9 (with the victory trigger behind a gold door where the boss drops
// the gold key) and the secret elevator to level 10. Every level is checked by the solver
// (level_solver.h) before it is returned, and held to the figures of level_stats.h.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "mkdata/encoders.h"
#include "mkdata/level_stats.h"

namespace mkdata {

// Thrown when no layout the solver accepts was found for a level; what() names the level.
struct LevelRejected : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Par time in minutes of map `episode` * 10 + `level` (the game's fixed table; 0 for 8, 9).
double ParMinutes(int episode, int level);
// Rooms of a level's three wings (start, behind the silver door, behind the gold door) before the
// rest of the map is filled: more for a longer par time, so the walk to the exit grows with it.
int RoomsForLevel(int episode, int level);
// Wall code (1..63, never 21 or 22) of the main walls of a level: the episode's set, varied by
// the level's ceiling colour.
uint16_t LevelWallCode(int episode, int level);

// Runs the solver on map `episode` * 10 + `level` as the generator's levels must pass it (the
// boss on level 9, an exit elevator elsewhere, the secret elevator on its level); throws
// LevelRejected with "level E<e> L<l> (map <m>): <first fault>".
void CheckLevel(const LevelPlanes &planes, int episode, int level);
// What a generated level is made of.
struct LevelMakeup {
  std::vector<std::string> kinds;  // the kind of every designed room placed (cabins and secrets aside)
  int shaped = 0;                  // of those, the rooms that are not plain rectangles (an outline of
                                   // their own, pillars or inner walls)
  int secret_rooms = 0;            // rooms reached only through a push wall
  bool secret_area = false;        // a secret of more than one room (a room behind a secret room)
  std::string outline;             // the plan's outline: L, U, ring, halves, court
  std::vector<std::string> landmarks;  // the kinds of the wings' landmark rooms
  PlanNotes notes;                 // for the figures table
};
// One level (0-based `level` within `episode`), checked by the solver; throws LevelRejected.
// Its make-up goes to `makeup` when given.
LevelPlanes GenerateLevel(int episode, int level, uint32_t seed, LevelMakeup *makeup = nullptr);
// True when map `episode` * 10 + `level` of `seed` hides a secret of more than one room (two maps in three).
bool WantsSecretArea(int episode, int level, uint32_t seed);
// Maps 0 .. 10 * episodes - 1 (slots 0..59); throws LevelRejected naming the first bad level.
// With `notes`, each map's PlanNotes go there (by map).
std::vector<std::optional<LevelPlanes>> GeneratePlayableLevels(int episodes, uint32_t seed, std::vector<std::optional<PlanNotes>> *notes = nullptr);

}  // namespace mkdata

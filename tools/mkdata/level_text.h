// The level text format (docs/LEVEL_FORMAT.md): a grid of glyphs, one a tile, under a few
// "key: value" header lines and over a legend of "X = words" lines. One parser reads both whole
// levels (exactly 64 x 64, written by level makers) and the designed rooms the generator packs
// (smaller, with door places, a room wall that the generator colours, and enemy spots by tier
// whose kind the generator chooses).
#pragma once

#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "mkdata/encoders.h"

namespace mkdata {

// A fault in a level or room file; what() is "FILE:LINE:COLUMN: what is wrong" (1-based).
struct LevelTextError : std::runtime_error {
  LevelTextError(const std::string &file, int line, int column, const std::string &what);
  std::string file;
  int line, column;
};

// Plane-0 values of a parsed room that the generator resolves when it places the room.
constexpr uint16_t kTextOutside = 0xFFFF;     // not part of the room (':')
constexpr uint16_t kTextRoomWall = 0xFFF0;    // the room's own wall ('#')
constexpr uint16_t kTextAccentWall = 0xFFF1;  // the room's second wall code ('%')
constexpr uint16_t kTextDoorPlace = 0xFFF2;   // a wall where a door or push wall may be cut ('D')
constexpr uint16_t kTextFloor = 0xFFF3;       // floor; the generator gives it the room's area
// Plane-1 values of a parsed room: an enemy spot (the generator picks the kind),
// kTextEnemy | patrol << 8 | tier << 4 | facing (tier 1 all, 2 from difficulty 2, 3 hardest only;
// facing 0 east, 1 north, 2 west, 3 south); a prize spot; the boss's spot.
constexpr uint16_t kTextEnemy = 0xE000;
constexpr uint16_t kTextPrize = 0xE900;
constexpr uint16_t kTextBoss = 0xEA00;
inline bool IsTextEnemy(uint16_t c) { return (c & 0xF000) == kTextEnemy && c < kTextPrize; }

// How a room may be turned when it is placed.
enum class RoomTurns { all, mirror, none };  // all eight ways; mirrored only (east stays east-west); as drawn

// A parsed file. Level files give `width` = `height` = 64 and plane codes as the game reads
// them; room files keep the kText* values above where the generator decides.
struct LevelText {
  std::string file;                          // as named in messages
  std::map<std::string, std::string> header;  // "key: value" lines (keys in lower case)
  int width = 0, height = 0;
  std::vector<uint16_t> plane0, plane1;      // row-major, width * height
  uint16_t at0(int x, int y) const { return plane0[static_cast<size_t>(y * width + x)]; }
  uint16_t at1(int x, int y) const { return plane1[static_cast<size_t>(y * width + x)]; }
};

// A room of the library, checked: closed by walls, door places on its rim, nothing blocking in
// front of a door place.
struct RoomTemplate {
  std::string name;  // the file name without ".txt"
  std::string kind;  // what the room is ("barracks", "kennel", ...): the generator mixes kinds
  std::string use;   // room, start, elevator, arena, victory-arena, secret
  std::vector<std::string> enemies;  // enemy kinds the room calls for, best first
  RoomTurns turns = RoomTurns::all;
  bool rectangular = true;  // its floor fills its bounding box inside the walls (pillars aside)
  LevelText grid;
};

// Reads a whole level: 64 lines of 64 glyphs, one player start, at most 37 areas. Floor areas
// are numbered by connection (doors and walls part them) from 1; '_' is area 0, the secret
// elevator's floor. Throws LevelTextError.
LevelPlanes ParseLevelText(const std::string &file, const std::string &text);
// Reads a room file. Throws LevelTextError.
RoomTemplate ParseRoomText(const std::string &file, const std::string &text);

// The all-tier standing code of an enemy kind: "guard" 108, "officer" 116, "ss" 126, "dog" 134,
// "mutant" 216; -1 for any other word.
int EnemyBase(const std::string &kind);
// The plane-1 code of a soldier, dog or mutant: `base` its kind's all-tier standing code, standing
// or patrolling, tier 1 (all difficulties) to 3, facing 0..3 (east, north, west, south); mutants
// step by 18 a tier, the others by 36.
uint16_t EnemyCode(int base, bool patrol, int tier, int facing);

// The code of a static-object name of the legend ("barrel" -> 24, ...), for the documentation's
// table and the tests; 0 when unknown.
uint16_t StaticCodeByName(const std::string &name);
// The legend's name of static code `code` (45 -> "bed"); empty when it has none.
std::string StaticNameByCode(uint16_t code);

}  // namespace mkdata

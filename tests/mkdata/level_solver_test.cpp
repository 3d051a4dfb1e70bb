// The level solver on drawn sketches: a sound level passes; each broken one is refused with the
// reason that names its fault.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "mkdata/fixtures.h"
#include "mkdata/level_solver.h"

using namespace mkdata;

namespace {

// Two rooms: the gold key in the first, the gold door between them, the exit elevator
// (door, cabin, switch) off the second; a push wall in the second room's south wall hides a
// closet with treasure.
const char *const kSound =
    "###############\n"
    "#>..#....######\n"
    "#.k.(....[.L###\n"
    "#...#....######\n"
    "#####*#########\n"
    "#####.$########\n"
    "#####.#########\n"
    "###############\n";

// Each fault ends in a newline, so a searched reason can only match inside one fault, never across
// two. A report without faults gives an empty string. The tests use the result both as the text to
// search and as the message of a failed check.
std::string Joined(const SolverReport &r) {
  std::string all;
  for (const std::string &f : r.faults) all += f + "\n";
  return all;
}

// A row of `n` doors, each with walls north and south, all floor one area.
std::string DoorRows(int rows) {
  std::string s = "################################################################\n";
  // Only the first row gets the player start, so adding rows adds doors without a second start
  // fault.
  for (int r = 0; r < rows; r++) {
    // The line starts two characters long and grows by two up to 62, which makes 30 doors per row.
    // Three rows therefore give the 90 doors expected by the "too many doors" case, and two rows
    // would give 60, still under the limit of 64.
    std::string line = r == 0 ? "#>" : "#.";
    while (line.size() < 62) line += "|.";
    s += line + "L\n";
    s += "################################################################\n";
  }
  // This legend line puts the floor cells between the doors into one shared area.
  s += ". = floor area 1\n";
  return s;
}

// The sound level with a hall below it filled, row after row, with `count` copies of `symbol`.
std::string Crowded(char symbol, int count) {
  // The key and the treasure of the sound level stay in the sketch, so static objects added here
  // count on top of those two: 398 copies of '+' are reported as 400, one over the limit.
  std::string s(kSound);
  s.resize(s.size() - 16);  // the bottom wall goes: the hall opens below the closet
  // The gap at column 5 lines up with the closet's floor above it, so the hall is joined to the
  // closet. The 49 extra wall characters widen this row from 15 to the hall's 64.
  s += "#####.#########" + std::string(49, '#') + "\n";
  while (count > 0) {
    // A row holds at most 62 symbols between its two side walls, and the last one is padded with
    // floor to keep the width. For 150 copies the rows hold 62, 62 and 26, the last followed by 36
    // floor cells.
    const int n = std::min(count, 62);
    s += "#" + std::string(static_cast<size_t>(n), symbol) + std::string(static_cast<size_t>(62 - n), '.') + "#\n";
    count -= n;
  }
  s += std::string(64, '#') + "\n";
  return s;
}

}  // namespace

TEST(LevelSolver, ASoundLevelPassesWithItsCountsAndSecret) {
  const SolverReport r = SolveLevel(ParseMapSketch(kSound), LevelGoal::exit_elevator);
  EXPECT_TRUE(r.ok) << Joined(r);
  EXPECT_EQ(r.doors, 2);
  EXPECT_EQ(r.secrets, 1);
  EXPECT_EQ(r.statics, 2);  // the key and the treasure
  EXPECT_FALSE(r.secret_exit);
  // Start (1, 1) to the cabin (10, 2): 9 steps east and 1 south.
  EXPECT_EQ(r.path_tiles, 10);
}

TEST(LevelSolver, BrokenSketchesAreRefusedWithTheirReason) {
  // The reason is a part of the expected fault text, down to its coordinates and counts.
  // Coordinates are column then row, both from zero: (6, 2) is the seventh character of the third
  // sketch line. Moving anything in a sketch means updating its reason.
  struct Case {
    const char *name;
    std::string sketch;
    const char *reason;
  };
  // Some faults surface only through their effect. When two locked doors hide each other's keys,
  // neither key is reported as expected here, but the exit behind them is. In the last case the
  // legend puts the cabin floor in area 0, and such a cabin does not satisfy the exit_elevator
  // goal even though the way to it is open.
  const Case cases[] = {
      {"key behind its own door",
       "###############\n"
       "#>..#....######\n"
       "#...(.k..[.L###\n"
       "#...#....######\n"
       "###############\n",
       "the gold key at (6, 2) cannot be reached before its door"},
      {"silver key behind the gold door, gold key behind the silver door",
       "####################\n"
       "#>..#....#....######\n"
       "#...{..k.(.y..[.L###\n"
       "#...#....#....######\n"
       "####################\n",
       "the exit elevator cannot be reached from the start"},
      {"secret unreachable",
       "###############\n"
       "#>..#....######\n"
       "#.k.(....[.L###\n"
       "#...#....######\n"
       "##########*.$##\n"
       "###############\n",
       "the secret push wall at (10, 4) cannot be reached and pushed"},
      {"secret that cannot move (rock behind it)",
       "###############\n"
       "#>..#....######\n"
       "#.k.(....[.L###\n"
       "#...#....######\n"
       "#####*#########\n"
       "###############\n",
       "the secret push wall at (5, 4) cannot be reached and pushed"},
      {"static blocking a corridor",
       "#################\n"
       "#>..#############\n"
       "#.k.|..o...[.L###\n"
       "#...#############\n"
       "#################\n",
       "static 24 at (7, 2) blocks a corridor"},
      {"static in front of a door",
       "###############\n"
       "#>..#....######\n"
       "#.ko(....[.L###\n"
       "#...#....######\n"
       "###############\n",
       "static 24 at (3, 2) blocks a corridor"},
      {"too many doors", DoorRows(3), "too many doors: 90 (at most 64)"},
      {"too many actors", Crowded('g', 150), "too many actors: 150 (at most 149)"},
      {"too many static objects", Crowded('+', 398), "too many static objects: 400 (at most 399)"},
      {"door without walls beside it",
       "###############\n"
       "#>.........####\n"
       "#....|....[.L##\n"
       "#.........#####\n"
       "###############\n",
       "the door at (5, 2) has no wall on both sides"},
      {"no exit at all",
       "###############\n"
       "#>..#....######\n"
       "#.k.(....######\n"
       "#...#....######\n"
       "###############\n",
       "the exit elevator cannot be reached from the start"},
      {"exit walled off",
       "###############\n"
       "#>..#....######\n"
       "#...#....[.L###\n"
       "#...#....######\n"
       "###############\n",
       "the exit elevator cannot be reached from the start"},
      {"no player start",
       "###############\n"
       "#...#....######\n"
       "#...|....[.L###\n"
       "#...#....######\n"
       "###############\n",
       "the level has 0 player starts (must be 1)"},
      {"a room no door leads to",
       "###############\n"
       "#>..|....[.L###\n"
       "#...#....######\n"
       "###############\n"
       "#####..########\n"
       "###############\n",
       "the room at (5, 4) cannot be reached"},
      {"switch reached only from the secret cabin",
       "###############\n"
       "#>..#....######\n"
       "#...|....[,L###\n"
       "#...#....######\n"
       "###############\n"
       ", = floor area 0\n",
       "the exit elevator cannot be reached from the start"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const SolverReport r = SolveLevel(ParseMapSketch(c.sketch), LevelGoal::exit_elevator);
    EXPECT_FALSE(r.ok);
    // Searching the joined text lets a sketch raise further faults beside the expected one. The
    // whole report is printed if the reason is absent.
    EXPECT_NE(Joined(r).find(c.reason), std::string::npos) << Joined(r);
  }
}

TEST(LevelSolver, CountsActorsOnTheHardestTierAndStaticsAgainstTheLimits) {
  // 150 guards of tier 3 only: set-up on the hardest tier would run out of actor records.
  std::string many = "#>" + std::string(47, 'g') + "#\n";
  // The start takes one cell of the first row, so the total is 47 + 3 * 48 = 191 guards.
  for (int row = 0; row < 3; row++) many += "#" + std::string(48, 'g') + "#\n";
  many += "g = guard stand east tier 3\n";
  // The sketch has no elevator and no closing walls above or below, so the test checks only the
  // actor count and its fault, not whether these are the sole complaint.
  SolverReport r = SolveLevel(ParseMapSketch(many), LevelGoal::any);
  EXPECT_GT(r.actors, 149);
  EXPECT_NE(Joined(r).find("too many actors"), std::string::npos) << Joined(r);
  // A sound level with 400 dressing statics.
  LevelPlanes lv = ParseMapSketch(kSound);
  int placed = 0;
  // Row 10 lies below the eight rows of the sketch, so the drawn level stays untouched. The
  // counter advances with x and stops both loops at 400: six full rows of 62 and 28 cells of a
  // seventh.
  for (int y = 10; y < 63 && placed < 400; y++)
    for (int x = 1; x < 63 && placed < 400; x++, placed++) {
      // Both planes are written directly, without the sketch parser, so this checks the count on
      // raw level data.
      lv.at0(x, y) = 108;
      lv.at1(x, y) = 23;
    }
  r = SolveLevel(lv, LevelGoal::exit_elevator);
  EXPECT_EQ(r.statics, 402);  // the key and the treasure besides
  EXPECT_NE(Joined(r).find("too many static objects: 402 (at most 399)"), std::string::npos) << Joined(r);
}

TEST(LevelSolver, BossLevelsNeedTheirBossAndTriggerReachable) {
  // The boss leaves the gold key; the trigger waits behind the gold door.
  const std::string hall =
      "##############\n"
      "#>..#......#.#\n"
      "#...|..B...(.#\n"
      "#...#......#!#\n"
      "##############\n"
      "B = boss\n";
  EXPECT_TRUE(SolveLevel(ParseMapSketch(hall), LevelGoal::boss).ok) << Joined(SolveLevel(ParseMapSketch(hall), LevelGoal::boss));
  std::string shut = hall;
  // Walling up the only door of the start room cuts off the boss, and with him the key to the gold
  // door, so both the boss and the trigger must be reported.
  shut[shut.find('|')] = '#';
  const SolverReport r = SolveLevel(ParseMapSketch(shut), LevelGoal::boss);
  EXPECT_FALSE(r.ok);
  EXPECT_NE(Joined(r).find("a boss cannot be reached"), std::string::npos) << Joined(r);
  EXPECT_NE(Joined(r).find("the victory trigger at (12, 3) cannot be reached"), std::string::npos) << Joined(r);
}

TEST(LevelSolver, AVictoryTriggerMustWaitForTheKeyItsBossDrops) {
  struct Case {
    const char *name;
    const char *sketch;
    bool ok;
  };
  // The trigger must be out of reach until the boss is dead and within reach afterwards. A key
  // lying in the start room opens the gold door too early, while a boss who drops none leaves it
  // shut for good.
  const Case cases[] = {
      {"trigger behind the gold door, the first boss holds the key",
       "##############\n#>..|..B...(!#\n##############\nB = boss\n", true},
      {"the same with Gretel", "##############\n#>..|..B...(!#\n##############\nB = gretel\n", true},
      {"trigger in the open hall", "##############\n#>..|..B....!#\n##############\nB = boss\n", false},
      {"gold key lying on the way", "##############\n#>.k|..B...(!#\n##############\nB = boss\n", false},
      {"trigger behind a plain door", "##############\n#>..|..B...|!#\n##############\nB = gretel\n", false},
      {"a boss without a key cannot open the gold door",
       "##############\n#>..|..B...(!#\n##############\nB = schabbs\n", false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const SolverReport r = SolveLevel(ParseMapSketch(c.sketch), LevelGoal::boss);
    EXPECT_EQ(r.ok, c.ok) << Joined(r);
    if (!c.ok) {
      // The trigger stands at column 12 of row 1 in all these sketches, so this prefix matches
      // whether it is reached too soon or not at all.
      EXPECT_NE(Joined(r).find("the victory trigger at (12, 1)"), std::string::npos) << Joined(r);
    }
  }
}

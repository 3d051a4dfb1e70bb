// The hand-made first floors of the free set (tools/mkdata/levels): each is read and passes the
// solver, keeps to the plan's bounds as the generated maps do (one table, level_stats.h: a
// landmark near the start, loops, corridors and fill, a locked wing with its key in the far part of
// the wing it lies in, a clear view from the start, no doubled doors, enough enemies, an ambush in
// every wing and a guard watching every room's way in, hinted push walls onto prize rooms and a
// short cut), and has what a first floor needs besides: the way out behind the lock, two secrets,
// the secret elevator where the episode needs it, and an outline of its own. The figures of every
// level are printed as a table.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "mkdata/builtin_levels.h"
#include "mkdata/fixtures.h"
#include "mkdata/level_folder.h"
#include "mkdata/level_generator.h"
#include "mkdata/level_solver.h"
#include "mkdata/level_stats.h"
#include "mkdata/level_text.h"
#include "mkdata/levels.h"

using namespace mkdata;

namespace {

// The maps the six openers are made for: each episode's first floor.
const std::vector<int> kOpenerMaps = {0, 10, 20, 30, 40, 50};

bool IsFloor(uint16_t c0) { return c0 >= 106; }
bool IsDoor(uint16_t c0) { return c0 >= 90 && c0 <= 101; }
bool IsWall(uint16_t c0) { return c0 >= 1 && c0 <= 63; }
bool IsPushWall(const LevelPlanes &lv, int x, int y) { return lv.at1(x, y) == 98; }
int DoorLock(uint16_t c0) { return (c0 - 90) / 2; }  // 0 none, 1 gold, 2 silver, 5 elevator

// The tier (1 all, 2 from difficulty 2, 3 hardest only) of an enemy code; 0 for anything else.
int EnemyTier(uint16_t code) {
  static const std::map<uint16_t, int> tiers = [] {
    std::map<uint16_t, int> t;
    for (const char *kind : {"guard", "officer", "ss", "dog", "mutant"})
      for (int tier = 1; tier <= 3; tier++)
        for (bool patrol : {false, true})
          for (int f = 0; f < 4; f++) t[EnemyCode(EnemyBase(kind), patrol, tier, f)] = tier;
    return t;
  }();
  const auto it = tiers.find(code);
  return it == tiers.end() ? 0 : it->second;
}

// Steps from (sx, sy) to every tile reached through floor and the doors `passable` allows
// (push walls count as walls unless `through_push_walls`); -1 where not reached.
template <typename Passable>
std::vector<int> Distances(const LevelPlanes &lv, int sx, int sy, Passable passable, bool through_push_walls = false) {
  std::vector<int> d(4096, -1);
  std::vector<int> queue = {sy * 64 + sx};
  d[static_cast<size_t>(sy * 64 + sx)] = 0;
  for (size_t q = 0; q < queue.size(); q++) {
    const int x = queue[q] % 64, y = queue[q] / 64;
    const int n[4][2] = {{x + 1, y}, {x - 1, y}, {x, y + 1}, {x, y - 1}};
    for (const auto &p : n) {
      if (p[0] < 0 || p[1] < 0 || p[0] > 63 || p[1] > 63) continue;
      const size_t j = static_cast<size_t>(p[1] * 64 + p[0]);
      if (d[j] >= 0) continue;
      const uint16_t c = lv.at0(p[0], p[1]);
      const bool push = IsPushWall(lv, p[0], p[1]);
      const bool ok = push ? through_push_walls : IsFloor(c) || (IsDoor(c) && passable(c));
      if (!ok) continue;
      d[j] = d[static_cast<size_t>(queue[q])] + 1;
      queue.push_back(static_cast<int>(j));
    }
  }
  return d;
}

// What the plan's table leaves to a hand-made level: the way out behind a lock, more enemies on
// the hardest tier than on the easiest, and the parts reached only through push walls.
struct OpenerFigures {
  int enemies_easy = 0, enemies_hard = 0;
  int secrets = 0;           // parts of the level reached only through push walls
  bool exit_locked = false;  // the exit elevator lies beyond a locked door
};

OpenerFigures Measure(const LevelPlanes &lv) {
  OpenerFigures f;
  int sx = -1, sy = -1;
  for (int y = 0; y < 64; y++)
    for (int x = 0; x < 64; x++) {
      const uint16_t c1 = lv.at1(x, y);
      if (c1 >= 19 && c1 <= 22) sx = x, sy = y;
      if (const int tier = EnemyTier(c1)) {
        f.enemies_hard++;
        f.enemies_easy += tier == 1;
      }
    }
  if (sx < 0) return f;
  // The exit behind a lock: the switch is out of reach with the locked doors shut.
  {
    const std::vector<int> d = Distances(lv, sx, sy, [](uint16_t c) { return DoorLock(c) == 0 || DoorLock(c) == 5; });
    bool reached = false;
    for (int y = 1; y < 63; y++)
      for (int x = 1; x < 63; x++)
        if (lv.at0(x, y) == 21 && lv.at0(x - 1, y) != 107 && lv.at0(x + 1, y) != 107)
          reached |= d[static_cast<size_t>(y * 64 + x - 1)] >= 0 || d[static_cast<size_t>(y * 64 + x + 1)] >= 0;
    f.exit_locked = !reached;
  }
  // Secrets: the parts of the level reached only through push walls, each part by itself.
  const auto any = [](uint16_t) { return true; };
  const std::vector<int> open = Distances(lv, sx, sy, any), all = Distances(lv, sx, sy, any, true);
  std::vector<bool> done(4096, false);
  for (int i = 0; i < 4096; i++) {
    if (done[static_cast<size_t>(i)] || all[static_cast<size_t>(i)] < 0 || open[static_cast<size_t>(i)] >= 0) continue;
    if (!IsFloor(lv.plane0[static_cast<size_t>(i)])) continue;
    const std::vector<int> part = Distances(lv, i % 64, i / 64, any);
    for (int j = 0; j < 4096; j++)
      if (part[static_cast<size_t>(j)] >= 0 && open[static_cast<size_t>(j)] < 0) done[static_cast<size_t>(j)] = true;
    f.secrets++;
  }
  return f;
}

}  // namespace

TEST(BuiltinLevels, TheSixOpenersAreBuiltInEachForItsEpisodesFirstFloor) {
  EXPECT_EQ(BuiltinLevelMaps(), kOpenerMaps);
  EXPECT_FALSE(BuiltinLevel(1).has_value());
  EXPECT_FALSE(BuiltinLevel(59).has_value());
}

// Each opener keeps to the plan's bounds, the same table the generated maps are held to
// (level_stats.h), and to what a first floor needs besides.
TEST(BuiltinLevels, EachOpenerKeepsToThePlanAndHasWhatADesignedLevelNeeds) {
  std::vector<std::optional<LevelPlanes>> set(60);
  for (int map : BuiltinLevelMaps()) {
    SCOPED_TRACE("map " + std::to_string(map));
    std::optional<LevelPlanes> lv;
    ASSERT_NO_THROW(lv = BuiltinLevel(map));
    ASSERT_TRUE(lv.has_value());
    for (const std::string &fault : PlanFaults(MeasureLevel(*lv))) ADD_FAILURE() << fault;
    const OpenerFigures f = Measure(*lv);
    EXPECT_TRUE(f.exit_locked) << "the way out lies in the locked wing";
    EXPECT_LT(f.enemies_easy, f.enemies_hard);
    EXPECT_GE(f.secrets, 2);
    // The episodes whose secret level is reached from their first floor have the secret elevator.
    const SolverReport rep = SolveLevel(*lv, LevelGoal::exit_elevator);
    EXPECT_TRUE(rep.ok) << (rep.faults.empty() ? "" : rep.faults.front());
    if (SecretElevatorLevel(map / 10) == map % 10) {
      EXPECT_TRUE(rep.secret_exit) << "the secret elevator";
    }
    set[static_cast<size_t>(map)] = std::move(lv);
  }
  std::printf("%s", LevelFiguresTable(set).c_str());
}

// The plan's table catches what a designer's slip would take from a level: each edit of the first
// opener breaks the one bound it names.
TEST(BuiltinLevels, TheTableNamesWhatAnEditTakesFromAnOpener) {
  const LevelPlanes opener = *BuiltinLevel(0);
  ASSERT_TRUE(PlanFaults(MeasureLevel(opener)).empty());
  const struct {
    const char *fault;
    void (*edit)(LevelPlanes &);
  } kCases[] = {
      // The push wall between the two rooms by the start becomes plain wall.
      {"short cuts 0 ", [](LevelPlanes &lv) { lv.at1(41, 48) = 0; }},
      // The keep's ambush guard is made to walk about like the others.
      {"wings without an ambush 1 ", [](LevelPlanes &lv) { lv.at0(31, 22) = lv.at0(30, 22); }},
      // The officer who watches the east hall's passage turns his back on it.
      {"rooms whose way in no enemy watches 1 ", [](LevelPlanes &lv) { lv.at1(48, 18) = static_cast<uint16_t>(EnemyGroupFirst(lv.at1(48, 18))); }},
      // A barrel right before the start.
      {"start clearance 0 ", [](LevelPlanes &lv) { lv.at1(31, 58) = 24; }},
  };
  for (const auto &c : kCases) {
    LevelPlanes lv = opener;
    c.edit(lv);
    const std::vector<std::string> faults = PlanFaults(MeasureLevel(lv));
    ASSERT_EQ(faults.size(), 1u) << c.fault << (faults.empty() ? "" : ": " + faults.front());
    EXPECT_EQ(faults.front().rfind(c.fault, 0), 0u) << faults.front();
  }
}

TEST(BuiltinLevels, EveryOpenerHasAnOutlineAndWallsOfItsOwn) {
  std::vector<LevelPlanes> levels;
  for (int map : BuiltinLevelMaps()) levels.push_back(*BuiltinLevel(map));
  std::set<std::string> names;
  for (size_t a = 0; a < levels.size(); a++) {
    names.insert(levels[a].name);
    for (size_t b = a + 1; b < levels.size(); b++) {
      int differ = 0;
      for (int i = 0; i < 4096; i++) differ += IsFloor(levels[a].plane0[static_cast<size_t>(i)]) != IsFloor(levels[b].plane0[static_cast<size_t>(i)]);
      EXPECT_GE(differ, 800) << "maps " << BuiltinLevelMaps()[a] << " and " << BuiltinLevelMaps()[b] << " share their outline";
      // The main wall code of each (the most common wall) differs.
      auto main_code = [](const LevelPlanes &lv) {
        std::map<uint16_t, int> n;
        for (int y = 1; y < 63; y++)
          for (int x = 1; x < 63; x++)
            if (IsWall(lv.at0(x, y))) n[lv.at0(x, y)]++;
        return std::max_element(n.begin(), n.end(), [](auto &p, auto &q) { return p.second < q.second; })->first;
      };
      EXPECT_NE(main_code(levels[a]), main_code(levels[b])) << "maps " << BuiltinLevelMaps()[a] << " and " << BuiltinLevelMaps()[b];
    }
  }
  EXPECT_EQ(names.size(), levels.size());
}

// The playable set takes the openers for their maps; a level folder (here: map 20) replaces them as it replaces
// any map, and the fixed layout of the test fixtures keeps its own.
TEST(BuiltinLevels, ThePlayableSetTakesThemAndALevelFolderReplacesThem) {
  const std::vector<std::optional<LevelPlanes>> playable = MakeDataSetLevels(DataSetOptions{DataSet::bk6, 1, false, true});
  for (int map : BuiltinLevelMaps()) {
    ASSERT_TRUE(playable[static_cast<size_t>(map)].has_value());
    EXPECT_EQ(playable[static_cast<size_t>(map)]->plane0, BuiltinLevel(map)->plane0) << map;
  }
  const std::vector<std::optional<LevelPlanes>> fixed = MakeDataSetLevels(DataSetOptions{DataSet::bk1, 1, false, false});
  EXPECT_NE(fixed[0]->plane0, BuiltinLevel(0)->plane0);

  TempDir dir;
  {
    std::ofstream out(dir.file("map20.txt"));
    out << "name: Mine\n";
    for (int y = 0; y < 64; y++) {
      std::string line(64, '#');
      if (y == 1) line.replace(1, 6, ">...[.");
      if (y == 1) line[7] = 'E';
      out << line << "\n";
    }
  }
  DataSetOptions options{DataSet::bk3, 1, false, true};
  const std::string path = dir.path();
  options.levels_dir = path.c_str();
  const std::vector<std::optional<LevelPlanes>> mine = DrawDataSetLevels(options);
  ASSERT_TRUE(mine[20].has_value());
  EXPECT_EQ(mine[20]->name, "Mine");
  // The other openers stay.
  EXPECT_EQ(mine[0]->plane0, BuiltinLevel(0)->plane0);
}

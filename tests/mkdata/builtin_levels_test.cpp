// The hand-made first floors of the free set (tools/mkdata/levels): each is read and passes the
// solver, and is held to what a designed level must have: a landmark room, loops, corridors and
// fill within bounds, two hinted secrets with reward rooms, a locked wing whose key lies in the far
// part of the wing it is found in, a clear view from the start, no doubled doors, enough enemies on
// the hardest tier with an ambush among them, the secret elevator where the episode needs it, and
// an outline of its own. The figures of every level are printed as a table.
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

// Floor regions parted by walls, doors and push walls: the region of every tile (-1 elsewhere).
std::vector<int> Regions(const LevelPlanes &lv, std::vector<int> *sizes) {
  std::vector<int> r(4096, -1);
  for (int i = 0; i < 4096; i++) {
    if (r[static_cast<size_t>(i)] >= 0 || !IsFloor(lv.plane0[static_cast<size_t>(i)]) || lv.plane1[static_cast<size_t>(i)] == 98) continue;
    const int id = static_cast<int>(sizes->size());
    sizes->push_back(0);
    const std::vector<int> d = Distances(lv, i % 64, i / 64, [](uint16_t) { return false; });
    for (int j = 0; j < 4096; j++)
      if (d[static_cast<size_t>(j)] >= 0) r[static_cast<size_t>(j)] = id, sizes->back()++;
  }
  return r;
}

struct OpenerFigures {
  LevelFigures base;
  int largest_room = 0;
  int key_path = 0, wing_deepest = 0;  // steps to the key, and to the wing's farthest tile
  int start_clear = 0;                 // free floor tiles straight ahead of the start (up to 3)
  int doubled_doors = 0;               // doors within 3 tiles along one wall joining the same rooms
  int areas = 0, doors = 0;
  int enemies_easy = 0, enemies_hard = 0, ambushes = 0;
  std::vector<int> secret_sizes;       // the tiles of each part reached only through push walls
  int secrets_rewarded = 0;            // of those, the parts holding treasure, ammunition or health
  int hinted_push_walls = 0, push_walls = 0;
  bool exit_locked = false;            // the exit elevator lies beyond a locked door
  bool secret_exit = false;
};

OpenerFigures Measure(const LevelPlanes &lv) {
  OpenerFigures f;
  f.base = MeasureLevel(lv);
  std::vector<int> sizes;
  const std::vector<int> region = Regions(lv, &sizes);
  f.largest_room = sizes.empty() ? 0 : *std::max_element(sizes.begin(), sizes.end());
  int sx = -1, sy = -1, facing = 0;
  std::set<uint16_t> areas;
  for (int y = 0; y < 64; y++)
    for (int x = 0; x < 64; x++) {
      const uint16_t c0 = lv.at0(x, y), c1 = lv.at1(x, y);
      if (c1 >= 19 && c1 <= 22) sx = x, sy = y, facing = c1 - 19;
      if (c0 >= 107 && c0 <= 143) areas.insert(c0);
      if (IsDoor(c0)) f.doors++;
      if (const int tier = EnemyTier(c1)) {
        f.enemies_hard++;
        f.enemies_easy += tier == 1;
        f.ambushes += c0 == 106;
      }
    }
  f.areas = static_cast<int>(areas.size());
  if (sx < 0) return f;
  // The view from the start: north, east, south, west.
  const int dx[4] = {0, 1, 0, -1}, dy[4] = {-1, 0, 1, 0};
  for (int k = 1; k <= 3; k++) {
    const int x = sx + dx[facing] * k, y = sy + dy[facing] * k;
    if (!IsFloor(lv.at0(x, y)) || BlockingStatic(lv.at1(x, y)) || EnemyTier(lv.at1(x, y))) break;
    f.start_clear = k;
  }
  // The key of each lock present: its path against the deepest tile of the wing it lies in (the
  // tiles reached from the start without passing that lock).
  for (const auto &key : {std::make_pair(43, 1), std::make_pair(44, 2)}) {
    const std::vector<int> d = Distances(lv, sx, sy, [&](uint16_t c) { return DoorLock(c) != key.second; });
    for (int i = 0; i < 4096; i++) {
      if (lv.plane1[static_cast<size_t>(i)] != key.first) continue;
      f.key_path = std::max(f.key_path, d[static_cast<size_t>(i)]);
      f.wing_deepest = std::max(f.wing_deepest, *std::max_element(d.begin(), d.end()));
    }
  }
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
  {
    const auto any = [](uint16_t) { return true; };
    const std::vector<int> open = Distances(lv, sx, sy, any), all = Distances(lv, sx, sy, any, true);
    std::vector<bool> done(4096, false);
    for (int i = 0; i < 4096; i++) {
      if (done[static_cast<size_t>(i)] || all[static_cast<size_t>(i)] < 0 || open[static_cast<size_t>(i)] >= 0) continue;
      if (!IsFloor(lv.plane0[static_cast<size_t>(i)])) continue;
      const std::vector<int> part = Distances(lv, i % 64, i / 64, any);
      int tiles = 0;
      bool reward = false;
      for (int j = 0; j < 4096; j++) {
        if (part[static_cast<size_t>(j)] < 0 || open[static_cast<size_t>(j)] >= 0) continue;
        done[static_cast<size_t>(j)] = true;
        tiles += IsFloor(lv.plane0[static_cast<size_t>(j)]);
        const uint16_t c1 = lv.plane1[static_cast<size_t>(j)];
        reward |= c1 == 29 || (c1 >= 47 && c1 <= 56);
      }
      f.secret_sizes.push_back(tiles);
      f.secrets_rewarded += reward;
    }
  }
  // Every push wall hinted: its code differs from a wall beside it, a decoration stands in front,
  // or it ends a dead-end passage (the tile in front walled on both sides across the way in).
  for (int y = 1; y < 63; y++)
    for (int x = 1; x < 63; x++) {
      if (!IsPushWall(lv, x, y)) continue;
      f.push_walls++;
      bool hint = false;
      for (int k = 0; k < 4; k++) {
        const int nx = x + dx[k], ny = y + dy[k];
        if (IsWall(lv.at0(nx, ny)) && !IsPushWall(lv, nx, ny) && lv.at0(nx, ny) != lv.at0(x, y)) hint = true;
      }
      for (int k = 0; k < 4; k++) {
        const int fx = x + dx[k], fy = y + dy[k];
        if (!IsFloor(lv.at0(fx, fy))) continue;
        const uint16_t c1 = lv.at1(fx, fy);
        if (c1 >= 23 && c1 <= 70 && !(c1 >= 43 && c1 <= 56)) hint = true;
        // A passage that ends in the push wall: walled on both sides across the way in.
        if (IsWall(lv.at0(fx + dy[k], fy + dx[k])) && IsWall(lv.at0(fx - dy[k], fy - dx[k]))) hint = true;
      }
      f.hinted_push_walls += hint;
    }
  // Doors in one wall: two doors of one orientation, 3 tiles apart or less along the wall, joining
  // the same two regions.
  {
    std::vector<std::tuple<int, int, bool, std::pair<int, int>>> doors;
    for (int y = 1; y < 63; y++)
      for (int x = 1; x < 63; x++) {
        const uint16_t c = lv.at0(x, y);
        if (!IsDoor(c)) continue;
        const bool vertical = c % 2 == 0;
        const int a = region[static_cast<size_t>(vertical ? y * 64 + x - 1 : (y - 1) * 64 + x)];
        const int b = region[static_cast<size_t>(vertical ? y * 64 + x + 1 : (y + 1) * 64 + x)];
        doors.emplace_back(x, y, vertical, std::make_pair(std::min(a, b), std::max(a, b)));
      }
    for (size_t i = 0; i < doors.size(); i++)
      for (size_t j = i + 1; j < doors.size(); j++) {
        const auto &[x0, y0, v0, r0] = doors[i];
        const auto &[x1, y1, v1, r1] = doors[j];
        if (v0 != v1 || r0 != r1) continue;
        if (v0 ? (x0 == x1 && std::abs(y0 - y1) <= 3) : (y0 == y1 && std::abs(x0 - x1) <= 3)) f.doubled_doors++;
      }
  }
  return f;
}

}  // namespace

TEST(BuiltinLevels, TheSixOpenersAreBuiltInEachForItsEpisodesFirstFloor) {
  EXPECT_EQ(BuiltinLevelMaps(), kOpenerMaps);
  EXPECT_FALSE(BuiltinLevel(1).has_value());
  EXPECT_FALSE(BuiltinLevel(59).has_value());
}

TEST(BuiltinLevels, EachOpenerHasWhatADesignedLevelNeeds) {
  std::string table =
      "| map | name | fill | corridor | largest | loops | areas | doors | key path | wing | start clear | easy | hard | ambush | "
      "secrets (tiles) |\n";
  for (int map : BuiltinLevelMaps()) {
    SCOPED_TRACE("map " + std::to_string(map));
    std::optional<LevelPlanes> lv;
    ASSERT_NO_THROW(lv = BuiltinLevel(map));
    ASSERT_TRUE(lv.has_value());
    const OpenerFigures f = Measure(*lv);
    char row[512];
    std::string secrets;
    for (int s : f.secret_sizes) secrets += (secrets.empty() ? "" : " ") + std::to_string(s);
    std::snprintf(row, sizeof row, "| %02d | %s | %.3f | %.3f | %d | %d | %d | %d | %d | %d | %d | %d | %d | %d | %s |\n", map,
                  lv->name.c_str(), f.base.floor_share, f.base.corridor_share, f.largest_room, f.base.loops, f.areas, f.doors,
                  f.key_path, f.wing_deepest, f.start_clear, f.enemies_easy, f.enemies_hard, f.ambushes, secrets.c_str());
    table += row;
    EXPECT_GE(f.largest_room, 150) << "a landmark room";
    EXPECT_GE(f.base.loops, 2);
    EXPECT_GE(f.base.corridor_share, 0.08);
    EXPECT_LE(f.base.corridor_share, 0.20);
    EXPECT_GE(f.base.floor_share, 0.30);
    EXPECT_LE(f.base.floor_share, 0.55);
    EXPECT_LE(f.areas, 36);
    EXPECT_LE(f.doors, 64);
    EXPECT_GT(f.wing_deepest, 0) << "a key and its locked wing";
    EXPECT_GE(f.key_path * 10, f.wing_deepest * 6) << "the key in the far part of its wing";
    EXPECT_TRUE(f.exit_locked) << "the way out lies in the locked wing";
    EXPECT_EQ(f.start_clear, 3) << "the start faces into the room";
    EXPECT_EQ(f.doubled_doors, 0);
    EXPECT_GE(f.enemies_hard, 25);
    EXPECT_LT(f.enemies_easy, f.enemies_hard);
    EXPECT_GE(f.ambushes, 1);
    EXPECT_GE(f.push_walls, 2);
    EXPECT_EQ(f.hinted_push_walls, f.push_walls);
    EXPECT_GE(f.secret_sizes.size(), 2u);
    for (int s : f.secret_sizes) EXPECT_GE(s, 12) << "a secret's reward room";
    EXPECT_EQ(f.secrets_rewarded, static_cast<int>(f.secret_sizes.size()));
    // The episodes whose secret level is reached from their first floor have the secret elevator.
    const SolverReport rep = SolveLevel(*lv, LevelGoal::exit_elevator);
    EXPECT_TRUE(rep.ok) << (rep.faults.empty() ? "" : rep.faults.front());
    if (SecretElevatorLevel(map / 10) == map % 10) {
      EXPECT_TRUE(rep.secret_exit) << "the secret elevator";
    }
  }
  std::printf("%s", table.c_str());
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

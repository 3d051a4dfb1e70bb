// The playable level generator: every level of every set at several seeds passes the solver and
// the game's own level set-up; the levels keep the episode rules (boss on level 9, secret
// elevator on its level, wall sets), patrols and push walls are placed soundly, and the walk to
// the exit grows with the par time. Over seeds 1 to 3 every level meets the figures it is built
// for (density, rooms, loops, corridors, doors, secrets, wall codes), mixes kinds and shapes of
// room, hides secrets worth finding behind its push walls, and locks its wings with its keys.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "actors/actor_pool.h"
#include "data/cache.h"
#include "frame/clock.h"
#include "frame/quit.h"
#include "frame/startup.h"
#include "game/game_loop.h"
#include "game/game_state.h"
#include "game/level_setup.h"
#include "game/play_loop.h"
#include "mkdata/fixtures.h"
#include "mkdata/level_folder.h"
#include "mkdata/level_generator.h"
#include "mkdata/level_solver.h"
#include "mkdata/level_stats.h"
#include "mkdata/levels.h"
#include "world/doors.h"
#include "world/level_grid.h"
#include "world/push_walls.h"
#include "world/statics.h"

using namespace mkdata;

namespace {

const uint32_t kSeeds[] = {1, 2, 977};

bool IsBoss(uint16_t c) { return c == 160 || c == 178 || c == 179 || c == 196 || c == 197 || c == 214 || c == 215; }

// Wall codes each episode's main walls may take (its own set, or the set its ceilings call for).
bool Walled(int code) { return code >= 1 && code <= 63 && code != 21 && code != 22; }


// The tier (1 all, 2 from difficulty 2, 3 hardest only; 0 for no soldier, dog or mutant) of a
// plane-1 code, whether it patrols, and its facing.
struct EnemyCode {
  int tier = 0;
  bool patrol = false;
  int facing = -1;  // 0 east, 1 north, 2 west, 3 south
};
EnemyCode ClassifyEnemy(uint16_t c) {
  struct Group {
    int first, tier;
    bool patrol;
  };
  static const Group kGroups[] = {
      {108, 1, false}, {112, 1, true}, {116, 1, false}, {120, 1, true}, {126, 1, false}, {130, 1, true},
      {134, 1, false}, {138, 1, true}, {216, 1, false}, {220, 1, true}, {144, 2, false}, {148, 2, true},
      {152, 2, false}, {156, 2, true}, {162, 2, false}, {166, 2, true}, {170, 2, false}, {174, 2, true},
      {234, 2, false}, {238, 2, true}, {180, 3, false}, {184, 3, true}, {188, 3, false}, {192, 3, true},
      {198, 3, false}, {202, 3, true}, {206, 3, false}, {210, 3, true}, {252, 3, false}, {256, 3, true},
  };
  for (const Group &g : kGroups)
    if (c >= g.first && c < g.first + 4) return EnemyCode{g.tier, g.patrol, c - g.first};
  return EnemyCode{};
}

// Tiles the player can walk to from the start through floor and doors (keys aside), without
// pushing any wall: row-major, index y * 64 + x.
std::vector<bool> ReachableWithoutSecrets(const LevelPlanes &lv) {
  std::vector<bool> reach(4096, false);
  std::vector<int> todo;
  for (int i = 0; i < 4096; i++)
    if (lv.plane1[static_cast<size_t>(i)] >= 19 && lv.plane1[static_cast<size_t>(i)] <= 22) reach[static_cast<size_t>(i)] = true, todo.push_back(i);
  while (!todo.empty()) {
    const int i = todo.back();
    todo.pop_back();
    for (int n : {i - 1, i + 1, i - 64, i + 64}) {
      if (n < 0 || n >= 4096 || reach[static_cast<size_t>(n)]) continue;
      const uint16_t c0 = lv.plane0[static_cast<size_t>(n)];
      if (c0 >= 90) reach[static_cast<size_t>(n)] = true, todo.push_back(n);
    }
  }
  return reach;
}

}  // namespace

class GeneratedSet : public ::testing::TestWithParam<DataSet> {};

TEST_P(GeneratedSet, EveryLevelPassesTheSolverAndKeepsTheEpisodeRules) {
  const int episodes = EpisodeCount(GetParam());
  int set_patrols = 0, set_ambushes = 0;
  for (uint32_t seed : kSeeds) {
    const auto levels = GeneratePlayableLevels(episodes, seed);
    for (int m = 0; m < 60; m++) {
      SCOPED_TRACE("seed " + std::to_string(seed) + " map " + std::to_string(m));
      ASSERT_EQ(levels[static_cast<size_t>(m)].has_value(), m < 10 * episodes);
      if (m >= 10 * episodes) continue;
      const LevelPlanes &lv = *levels[static_cast<size_t>(m)];
      const int e = m / 10, l = m % 10;
      if (const char *out = std::getenv("TARNVALE_LEVEL_MAPS"))
        if (GetParam() == DataSet::bk6 && seed == 1) {
          // For a look at the levels: TARNVALE_LEVEL_MAPS=DIR saves their overview pictures there.
          std::string error;
          EXPECT_TRUE(WritePng(std::string(out) + "/" + LevelFileName(m).substr(0, 5) + ".png", LevelOverview(lv), &error)) << error;
        }
      const SolverReport r = SolveLevel(lv, l == 8 ? LevelGoal::boss : LevelGoal::exit_elevator);
      ASSERT_TRUE(r.ok) << r.faults.front();
      EXPECT_GE(r.secrets, 1);
      EXPECT_LE(r.doors, kMaxDoors);
      EXPECT_LE(r.statics, kMaxStatics);
      EXPECT_LE(r.actors, kMaxActors);
      EXPECT_LE(r.areas, kMaxAreas);
      // The secret elevator stands on the level before the one the game continues at after
      // the secret level, and nowhere else.
      EXPECT_EQ(r.secret_exit, l == ElevatorBackTo[e] - 1);
      int bosses = 0, switches = 0, gold = 0, silver = 0, gold_doors = 0, silver_doors = 0, triggers = 0;
      int tiers[4] = {0, 0, 0, 0}, standing = 0, patrolling = 0, ambushed = 0;
      for (int y = 0; y < 64; y++)
        for (int x = 0; x < 64; x++) {
          const uint16_t c0 = lv.at0(x, y), c1 = lv.at1(x, y);
          bosses += IsBoss(c1);
          const EnemyCode enemy = ClassifyEnemy(c1);
          if (enemy.tier > 0) {
            tiers[enemy.tier]++;
            (enemy.patrol ? patrolling : standing)++;
            ambushed += c0 == 106;
          }
          triggers += c1 == 99;
          switches += c0 == 21;
          gold += c1 == 43, silver += c1 == 44;
          gold_doors += c0 == 92 || c0 == 93, silver_doors += c0 == 94 || c0 == 95;
          if (c0 <= 63) {
            EXPECT_TRUE(c0 == 21 || Walled(c0)) << x << "," << y;
          }
          // Patrols walk off onto a free tile: the one ahead is floor without a blocking object.
          const int facing = enemy.patrol ? enemy.facing : -1;
          if (facing >= 0) {
            const int dx[4] = {1, 0, -1, 0}, dy[4] = {0, -1, 0, 1};
            const int ax = x + dx[facing], ay = y + dy[facing];
            EXPECT_GE(lv.at0(ax, ay), 106) << "patrol at " << x << "," << y;
            EXPECT_FALSE(BlockingStatic(lv.at1(ax, ay))) << "patrol at " << x << "," << y;
          }
          // Push walls stand in a plain wall: the same code on both sides along it, floor
          // in front and behind.
          if (c1 == 98) {
            const bool ns = lv.at0(x, y - 1) >= 106 || lv.at0(x, y + 1) >= 106;
            const uint16_t a = ns ? lv.at0(x - 1, y) : lv.at0(x, y - 1), b = ns ? lv.at0(x + 1, y) : lv.at0(x, y + 1);
            EXPECT_TRUE(Walled(a) && Walled(b)) << "push wall at " << x << "," << y;
          }
        }
      EXPECT_EQ(bosses > 0, l == 8);
      EXPECT_EQ(switches > 0, l != 8);
      // Keys only where their doors are, and each door's key on the level. The first boss and
      // Gretel bring the gold key themselves: their levels hold no other, a gold door keeps
      // their victory trigger, and the episode's end is reached only past the fight.
      const bool key_boss = l == 8 && (e == 0 || e == 4);
      EXPECT_EQ(triggers, key_boss ? 1 : 0);
      if (key_boss) {
        EXPECT_EQ(gold, 0);
        EXPECT_EQ(gold_doors, 1);
      } else {
        EXPECT_EQ(gold > 0, gold_doors > 0);
      }
      EXPECT_EQ(silver > 0, silver_doors > 0);
      // Soldiers for every difficulty: some on all tiers, more from tier 2 and tier 3 on.
      EXPECT_GT(tiers[1], 0);
      EXPECT_GT(tiers[2], 0);
      EXPECT_GT(tiers[3], 0);
      EXPECT_GT(standing, 0);
      set_patrols += patrolling;
      set_ambushes += ambushed;
    }
  }
  // Patrols along arrows and soldiers in ambush appear across the levels.
  EXPECT_GT(set_patrols, 3 * episodes);
  EXPECT_GT(set_ambushes, 3 * episodes);
}

INSTANTIATE_TEST_SUITE_P(Sets, GeneratedSet, ::testing::Values(DataSet::bk6, DataSet::bk3, DataSet::bk1),
                         [](const auto &info) { return std::string(Extension(info.param)); });

TEST(LevelGenerator, SeedsVaryTheLevelsAndTheSameSeedRepeatsThem) {
  const LevelPlanes a = GenerateLevel(2, 4, 11), b = GenerateLevel(2, 4, 11), c = GenerateLevel(2, 4, 12);
  EXPECT_EQ(a.plane0, b.plane0);
  EXPECT_EQ(a.plane1, b.plane1);
  EXPECT_NE(a.plane0, c.plane0);
  EXPECT_EQ(a.name, "E3 L5");
}

TEST(LevelGenerator, LongerParTimesGetLongerWalks) {
  // Averaged over seeds: the 8.5-minute level against the 1-minute ones and the 1.5-minute ones.
  auto walk = [](int e, int l) {
    double sum = 0;
    for (uint32_t seed = 1; seed <= 8; seed++) sum += SolveLevel(GenerateLevel(e, l, seed)).path_tiles;
    return sum / 8;
  };
  const double short1 = walk(1, 6), short2 = walk(3, 3), mid = walk(0, 0), longest = walk(5, 7);
  EXPECT_LT(short1, mid + 10);
  EXPECT_LT(short2, mid + 10);
  EXPECT_GT(longest, 1.5 * mid);
  EXPECT_LT(RoomsForLevel(0, 0), RoomsForLevel(5, 7));
  EXPECT_DOUBLE_EQ(ParMinutes(5, 7), 8.5);
  EXPECT_DOUBLE_EQ(ParMinutes(0, 8), 0);
}

TEST(LevelGenerator, WallsFollowTheEpisodeSetUnderThePlainCeiling) {
  // Levels with the plain grey ceiling take the episode's own set.
  const int lo[6] = {1, 11, 23, 33, 43, 53}, hi[6] = {10, 20, 32, 42, 52, 60};
  EXPECT_GE(LevelWallCode(0, 0), lo[0]);
  EXPECT_LE(LevelWallCode(0, 0), hi[0]);
  EXPECT_GE(LevelWallCode(1, 3), lo[1]);
  EXPECT_LE(LevelWallCode(1, 3), hi[1]);
  EXPECT_GE(LevelWallCode(5, 0), lo[5]);
  EXPECT_LE(LevelWallCode(5, 0), hi[5]);
  // The dark red ceilings go with the cave walls.
  EXPECT_GE(LevelWallCode(2, 6), 61);
  std::set<uint16_t> codes;
  for (int e = 0; e < 6; e++)
    for (int l = 0; l < 10; l++) {
      EXPECT_NE(LevelWallCode(e, l), 21);
      EXPECT_NE(LevelWallCode(e, l), 22);
      codes.insert(LevelWallCode(e, l));
    }
  EXPECT_GE(codes.size(), 20u);
}

// The game's own level set-up on every generated level of a written set, on the easiest and the
// hardest tier: it never stops the program, and what it creates matches what the solver counted.
class GeneratedSetup : public ::testing::TestWithParam<DataSet> {
 protected:
  void SetUp() override {
    previous_ = SetQuitHandler(QuitThrowingHandler);
    SetVirtualClock(true, 0);
    loadedgame = false;
    demorecord = demoplayback = false;
    std::memset(&gamestate, 0, sizeof gamestate);
  }
  void TearDown() override {
    here_.reset();
    if (started_) CA_Shutdown();
    SetVirtualClock(false);
    SetQuitHandler(previous_);
    numEpisodesMissing = 0;
  }
  QuitHandler previous_ = nullptr;
  TempDir dir_;
  std::unique_ptr<ScopedChdir> here_;
  bool started_ = false;
};

TEST_P(GeneratedSetup, SetupGameLevelTakesEveryLevel) {
  const DataSet set = GetParam();
  const std::string ext = Extension(set);
  std::strcpy(extension, ext.c_str());
  std::strcpy(graphext, ext.c_str());
  std::strcpy(audioext, ext.c_str());
  numEpisodesMissing = 6 - EpisodeCount(set);  // the graphics header is shorter in the smaller sets
  DataSetOptions options;
  options.set = set;
  options.seed = 5;
  options.playable_levels = true;
  DataSetFixture data(options);
  data.WriteTo(dir_.path());
  here_ = std::make_unique<ScopedChdir>(dir_.path());
  CA_Startup();
  started_ = true;
  for (int m = 0; m < LevelCount(set); m++) {
    const SolverReport r = SolveLevel(*data.content.levels[static_cast<size_t>(m)]);
    for (int16_t difficulty : {int16_t{0}, int16_t{3}}) {
      SCOPED_TRACE("map " + std::to_string(m) + " difficulty " + std::to_string(difficulty));
      std::memset(&gamestate, 0, sizeof gamestate);
      gamestate.difficulty = difficulty;
      gamestate.episode = static_cast<int16_t>(m / 10);
      gamestate.level = static_cast<int16_t>(m % 10);
      try {
        SetupGameLevel();
      } catch (const QuitCalled &q) {
        FAIL() << "set-up stopped: " << q.message;
      }
      EXPECT_EQ(doornum, r.doors);
      EXPECT_EQ(laststatobj - statobjlist, r.statics);
      EXPECT_EQ(gamestate.secretstotal, r.secrets);
      if (difficulty == 3) {
        EXPECT_EQ(objcount, r.actors + 1);  // the player besides
      }
      EXPECT_GT(gamestate.killstotal, 0);
      EXPECT_GT(gamestate.treasurestotal, 0);
      EXPECT_NE(player, nullptr);
    }
    // Every push wall, pushed by the game from the side the player walks up to, opens its
    // passage; pushed into a closet (ground the player cannot reach before), it slides two
    // tiles on, so the closet's side passage off the first tile is open.
    const LevelPlanes &lv = *data.content.levels[static_cast<size_t>(m)];
    const std::vector<bool> reach = ReachableWithoutSecrets(lv);
    int closets = 0;
    for (int y = 1; y < 63; y++)
      for (int x = 1; x < 63; x++) {
        if (lv.at1(x, y) != 98) continue;
        SCOPED_TRACE("push wall at " + std::to_string(x) + "," + std::to_string(y));
        const int dx[4] = {0, 1, 0, -1}, dy[4] = {-1, 0, 1, 0};
        int dir = -1;
        bool closet = false;
        for (int d = 0; d < 4; d++) {
          const int fx = x - dx[d], fy = y - dy[d], ax = x + dx[d], ay = y + dy[d];
          if (!reach[static_cast<size_t>(fy * 64 + fx)] || lv.at0(ax, ay) < 106) continue;
          if (dir < 0 || !reach[static_cast<size_t>(ay * 64 + ax)]) {
            dir = d;
            closet = !reach[static_cast<size_t>(ay * 64 + ax)];
          }
        }
        ASSERT_GE(dir, 0) << "no side to push it from";
        const int16_t found = gamestate.secretsfound;
        PushWall(x, y, dir);
        for (int step = 0; step < 100 && pwallstate != 0; step++) {
          tics = 4;
          MovePWalls();
        }
        EXPECT_EQ(pwallstate, 0);
        EXPECT_EQ(gamestate.secretsfound, found + 1);
        EXPECT_EQ(tilemap[x][y], 0);
        if (closet) {
          closets++;
          EXPECT_EQ(tilemap[x + dx[dir]][y + dy[dir]], 0);
          EXPECT_EQ(tilemap[x + 2 * dx[dir]][y + 2 * dy[dir]], lv.at0(x, y)) << "the wall rests two tiles on";
        }
      }
    EXPECT_GE(closets, 1) << "map " << m << " hides no treasure closet";
  }
}

INSTANTIATE_TEST_SUITE_P(Sets, GeneratedSetup, ::testing::Values(DataSet::bk6, DataSet::bk3, DataSet::bk1),
                         [](const auto &info) { return std::string(Extension(info.param)); });

// The command writes the playable levels on request: the map files are those of the playable
// content, the rest of the set unchanged; a wrong generator name is a usage error.
TEST(LevelGenerator, MkdataWritesThePlayableLevelsOnRequest) {
  TempDir dir;
  const std::string builder = TARNVALE_BINARY_DIR "/mkdata";
  const std::string quiet = " > " + dir.file("out.txt") + " 2>&1";
  int status = std::system((builder + " " + dir.file("set") + " --set bk1 --seed 3 --levels playable" + quiet).c_str());
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0) << std::string(ReadFileBytes(dir.file("out.txt")).begin(), ReadFileBytes(dir.file("out.txt")).end());
  DataSetOptions playable{DataSet::bk1, 3, false, true};
  const FileSet expected = EncodeDataSet(MakeDataSetContent(playable));
  for (const char *name : {"gamemaps.bk1", "maphead.bk1", "vswap.bk1", "HELPART.bk1", "ENDART1.bk1"})
    EXPECT_EQ(ReadFileBytes(dir.file(std::string("set/") + name)), expected.at(name)) << name;
  const FileSet fixed = EncodeDataSet(MakeDataSetContent(DataSetOptions{DataSet::bk1, 3, false}));
  EXPECT_NE(fixed.at("gamemaps.bk1"), expected.at("gamemaps.bk1"));
  status = std::system((builder + " " + dir.file("set2") + " --set bk1 --levels random" + quiet).c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 2);
}

// The last check before a level is written names the level and its fault.
TEST(LevelGenerator, ARefusedLevelIsNamedWithItsFault) {
  const LevelPlanes walled = ParseMapSketch(
      "##########\n"
      "#>..#.[.L#\n"
      "##########\n");
  try {
    CheckLevel(walled, 0, 2);
    FAIL() << "accepted";
  } catch (const LevelRejected &e) {
    EXPECT_STREQ(e.what(), "level E1 L3 (map 2): the exit elevator cannot be reached from the start");
  }
  // The secret elevator's level without one; the boss level without its boss.
  const LevelPlanes plain = ParseMapSketch(
      "##########\n"
      "#>...[.L##\n"
      "##########\n");
  EXPECT_NO_THROW(CheckLevel(plain, 0, 3));
  EXPECT_THROW(CheckLevel(plain, 0, SecretElevatorLevel(0)), LevelRejected);
  EXPECT_THROW(CheckLevel(plain, 1, 8), LevelRejected);
}

// ---- The levels' figures, make-up, secrets, locks and enemies, over seeds 1 to 3 ----

namespace {

struct MadeLevel {
  LevelPlanes planes;
  LevelMakeup makeup;
};

// The 60 maps of `seed`, generated once per test program.
const std::vector<MadeLevel> &Made(uint32_t seed) {
  static std::map<uint32_t, std::vector<MadeLevel>> made;
  auto it = made.find(seed);
  if (it == made.end()) {
    std::vector<MadeLevel> levels;
    for (int m = 0; m < 60; m++) {
      MadeLevel l;
      l.planes = GenerateLevel(m / 10, m % 10, seed, &l.makeup);
      levels.push_back(std::move(l));
    }
    it = made.emplace(seed, std::move(levels)).first;
  }
  return it->second;
}

const uint32_t kFigureSeeds[] = {1, 2, 3};

// Codes on the tiles of the region around (x, y), through floor and doors, not through walls or
// push walls.
std::vector<uint16_t> WhatLiesAround(const LevelPlanes &lv, int x, int y) {
  std::vector<uint16_t> codes;
  std::vector<bool> seen(4096, false);
  std::vector<int> todo = {y * 64 + x};
  seen[static_cast<size_t>(y * 64 + x)] = true;
  while (!todo.empty()) {
    const int i = todo.back();
    todo.pop_back();
    codes.push_back(lv.plane1[static_cast<size_t>(i)]);
    for (int n : {i - 1, i + 1, i - 64, i + 64}) {
      if (n < 0 || n >= 4096 || seen[static_cast<size_t>(n)] || lv.plane0[static_cast<size_t>(n)] < 90 || lv.plane1[static_cast<size_t>(n)] == 98) continue;
      seen[static_cast<size_t>(n)] = true;
      todo.push_back(n);
    }
  }
  return codes;
}

}  // namespace

TEST(GeneratedFigures, EveryLevelMeetsTheGoalsAndSoDoTheMedians) {
  for (uint32_t seed : kFigureSeeds) {
    std::vector<LevelFigures> all;
    for (int m = 0; m < 60; m++) {
      SCOPED_TRACE("seed " + std::to_string(seed) + " map " + std::to_string(m));
      const LevelFigures f = MeasureLevel(Made(seed)[static_cast<size_t>(m)].planes);
      EXPECT_GE(f.floor_share, kGoalFloorShare);
      EXPECT_LE(f.floor_share, kGoalFloorShareMax);
      EXPECT_GE(f.rooms, kGoalRooms);
      EXPECT_GE(f.loops, kGoalLoops);
      EXPECT_LE(f.corridor_share, kGoalCorridorShare);
      EXPECT_GE(f.doors, kGoalDoors);
      EXPECT_GE(f.push_walls, kGoalPushWalls);
      EXPECT_GE(f.wall_codes, kGoalWallCodes);
      all.push_back(f);
    }
    // The medians stand well above the goals.
    const LevelFigures m = MedianFigures(all);
    EXPECT_GE(m.floor_share, 0.36) << "seed " << seed;
    EXPECT_GE(m.rooms, 30) << "seed " << seed;
    EXPECT_GE(m.loops, 4) << "seed " << seed;
    EXPECT_GE(m.doors, 30) << "seed " << seed;
  }
}

// ---- The plan of every map, over seeds 1 to 3: each figure within its bounds ----

TEST(GeneratedPlan, EveryMapKeepsToThePlan) {
  // The plan's bounds on what the map shows (the same table the hand-made openers are held to),
  // then what only the generator's records tell.
  struct Bound {
    const char *figure;
    double (*get)(const LevelFigures &, const LevelMakeup &, int map);
    double lo, hi;
  };
  static const Bound kGeneratorBounds[] = {
      {"repeats of one design", [](const LevelFigures &, const LevelMakeup &k, int) { return double(k.notes.most_of_one_design); }, 1, kGoalDesignRepeats},
      {"boss approach", [](const LevelFigures &, const LevelMakeup &k, int m) { return m % 10 == 8 ? double(k.notes.boss_approach) : kGoalBossApproach; },
       kGoalBossApproach, 64},
      {"wings", [](const LevelFigures &f, const LevelMakeup &, int m) { return double(f.wings) - (m == 8 || m == 48 ? 2 : 3); }, 0, 0},
      {"landmarks", [](const LevelFigures &, const LevelMakeup &k, int m) { return double(k.landmarks.size()) - (m % 10 == 8 ? 2 : 3); }, 0, 0},
  };
  for (uint32_t seed : kFigureSeeds) {
    std::set<std::string> outlines;
    for (int m = 0; m < 60; m++) {
      const MadeLevel &made = Made(seed)[static_cast<size_t>(m)];
      const LevelFigures f = MeasureLevel(made.planes);
      for (const std::string &fault : PlanFaults(f)) ADD_FAILURE() << "seed " << seed << " map " << m << ": " << fault;
      for (const Bound &b : kGeneratorBounds) {
        const double v = b.get(f, made.makeup, m);
        EXPECT_TRUE(v >= b.lo && v <= b.hi) << "seed " << seed << " map " << m << ": " << b.figure << " " << v << " not in " << b.lo << " .. " << b.hi;
      }
      // Each map's largest room differs in kind from the one before's.
      if (m > 0) {
        EXPECT_NE(made.makeup.notes.largest_kind, Made(seed)[static_cast<size_t>(m - 1)].makeup.notes.largest_kind) << "seed " << seed << " map " << m;
      }
      outlines.insert(made.makeup.outline);
    }
    EXPECT_EQ(outlines.size(), 5u) << "seed " << seed;
  }
}

// Across the 60 maps no design stands on more than half of them (the start room, arenas and
// corridors aside).
TEST(GeneratedPlan, NoDesignOnMoreThanHalfTheMaps) {
  for (uint32_t seed : kFigureSeeds) {
    std::map<std::string, int> maps;
    for (int m = 0; m < 60; m++) {
      const std::vector<std::string> &kinds = Made(seed)[static_cast<size_t>(m)].makeup.kinds;
      std::set<std::string> here(kinds.begin() + (kinds.empty() ? 0 : 1), kinds.end());
      here.erase("arena");
      for (const std::string &k : here) maps[k]++;
    }
    for (const auto &[kind, count] : maps) EXPECT_LE(count, 30) << "seed " << seed << ": " << kind;
  }
}

TEST(GeneratedFigures, EveryLevelMixesKindsOfRoomAndShapes) {
  for (uint32_t seed : kFigureSeeds)
    for (int m = 0; m < 60; m++) {
      SCOPED_TRACE("seed " + std::to_string(seed) + " map " + std::to_string(m));
      const LevelMakeup &k = Made(seed)[static_cast<size_t>(m)].makeup;
      std::set<std::string> kinds(k.kinds.begin(), k.kinds.end());
      // A secret floor is built of its own rooms (cells, galleries and a forest of pillars), four
      // kinds all of them; the others mix eight kinds or more.
      if (m % 10 == 9) {
        EXPECT_EQ(kinds, (std::set<std::string>{"cell-court", "cell-ring", "pillar-forest", "pillar-gallery"}));
      } else {
        EXPECT_GE(kinds.size(), 8u);
        EXPECT_EQ(kinds.count("pillar-forest") + kinds.count("cell-ring"), 0u);
      }
      EXPECT_GE(10 * k.shaped, 4 * static_cast<int>(k.kinds.size()));
      EXPECT_GE(k.secret_rooms, 2);
      // The boss fights in an arena of its own.
      EXPECT_EQ(kinds.count("arena"), m % 10 == 8 ? 1u : 0u);
    }
}

// Each push wall opens onto something worth it: a secret holding a prize (treasure, ammunition,
// food, an extra life) or a short cut between two rooms already reached. Two maps in three hide a
// secret of more than one room; later levels hide extra lives.
TEST(GeneratedFigures, SecretsAreWorthFinding) {
  auto prize = [](uint16_t c) { return (c >= 52 && c <= 56) || c == 49 || c == 29 || c == 47 || c == 48; };
  for (uint32_t seed : kFigureSeeds) {
    int areas = 0, lives = 0;
    for (int m = 0; m < 60; m++) {
      SCOPED_TRACE("seed " + std::to_string(seed) + " map " + std::to_string(m));
      const MadeLevel &made = Made(seed)[static_cast<size_t>(m)];
      const LevelPlanes &lv = made.planes;
      EXPECT_EQ(made.makeup.secret_area, WantsSecretArea(m / 10, m % 10, seed));
      areas += made.makeup.secret_area;
      const std::vector<bool> reach = ReachableWithoutSecrets(lv);
      for (int y = 1; y < 63; y++)
        for (int x = 1; x < 63; x++) {
          if (lv.at1(x, y) != 98) continue;
          int sides = 0;
          bool worth = false;
          for (int n : {y * 64 + x - 1, y * 64 + x + 1, y * 64 + x - 64, y * 64 + x + 64}) {
            if (lv.plane0[static_cast<size_t>(n)] < 106) continue;
            if (reach[static_cast<size_t>(n)]) {
              sides++;
              continue;
            }
            for (uint16_t c : WhatLiesAround(lv, n % 64, n / 64)) {
              worth |= prize(c);
              lives += c == 56 && m % 10 >= 3;
            }
          }
          EXPECT_TRUE(worth || sides == 2) << "push wall at " << x << "," << y;
        }
    }
    EXPECT_GE(3 * areas, 2 * 60) << "seed " << seed;
    EXPECT_GE(lives, 3) << "seed " << seed;
  }
}

// The silver and gold keys lock wings: without a key the exit (or the boss) is out of reach.
// Enemies grow in number through each episode and on the harder tiers.
TEST(GeneratedFigures, KeysLockTheWingsAndEnemiesRiseThroughTheEpisode) {
  for (uint32_t seed : kFigureSeeds) {
    int early = 0, late = 0;
    for (int m = 0; m < 60; m++) {
      SCOPED_TRACE("seed " + std::to_string(seed) + " map " + std::to_string(m));
      const LevelPlanes &lv = Made(seed)[static_cast<size_t>(m)].planes;
      const int l = m % 10;
      const LevelGoal goal = l == 8 ? LevelGoal::boss : LevelGoal::exit_elevator;
      const bool key_boss = l == 8 && (m / 10 == 0 || m / 10 == 4);
      for (uint16_t key : {uint16_t{43}, uint16_t{44}}) {
        if (key == 43 && key_boss) continue;  // the boss brings the gold key
        LevelPlanes without = lv;
        for (uint16_t &c : without.plane1)
          if (c == key) c = 0;
        EXPECT_FALSE(SolveLevel(without, goal).ok) << "the level is done without key " << key;
      }
      int tier[4] = {0, 0, 0, 0};
      for (uint16_t c : lv.plane1) {
        const EnemyCode e = ClassifyEnemy(c);
        tier[e.tier]++;
      }
      EXPECT_GT(tier[2], 0);
      EXPECT_GT(tier[3], 0);
      const int hardest = tier[1] + tier[2] + tier[3];
      if (l <= 2) early += hardest;
      if (l >= 5 && l <= 7) late += hardest;
    }
    EXPECT_GT(late, early + early / 5) << "seed " << seed;
  }
}

// Rooms share a floor area only with a room a door joins them to (an elevator cabin and its hall,
// a room beyond the 36th and the one it opens from): a shot is never heard across the map.
TEST(GeneratedFigures, RoomsShareAnAreaOnlyWithARoomNextDoor) {
  for (uint32_t seed : kFigureSeeds)
    for (int m = 0; m < 60; m++) {
      SCOPED_TRACE("seed " + std::to_string(seed) + " map " + std::to_string(m));
      const LevelPlanes &lv = Made(seed)[static_cast<size_t>(m)].planes;
      // Regions of floor parted by walls, doors and push walls; each with its area.
      std::vector<int> region(4096, -1), area;
      for (int i = 0; i < 4096; i++) {
        if (region[static_cast<size_t>(i)] >= 0 || lv.plane0[static_cast<size_t>(i)] < 106 || lv.plane1[static_cast<size_t>(i)] == 98) continue;
        const int id = static_cast<int>(area.size());
        area.push_back(-1);
        std::vector<int> todo = {i};
        region[static_cast<size_t>(i)] = id;
        while (!todo.empty()) {
          const int t = todo.back();
          todo.pop_back();
          const uint16_t c = lv.plane0[static_cast<size_t>(t)];
          if (c >= 107) {
            EXPECT_TRUE(area[static_cast<size_t>(id)] < 0 || area[static_cast<size_t>(id)] == c) << "two areas in one room at " << t % 64 << "," << t / 64;
            area[static_cast<size_t>(id)] = c;
          }
          for (int n : {t - 1, t + 1, t - 64, t + 64}) {
            if (n < 0 || n >= 4096 || region[static_cast<size_t>(n)] >= 0 || lv.plane0[static_cast<size_t>(n)] < 106 || lv.plane1[static_cast<size_t>(n)] == 98) continue;
            region[static_cast<size_t>(n)] = id;
            todo.push_back(n);
          }
        }
      }
      // Joined: regions of one area that a door links; each area's regions must all be joined.
      std::vector<int> parent(area.size());
      for (size_t r = 0; r < parent.size(); r++) parent[r] = static_cast<int>(r);
      std::function<int(int)> find = [&](int r) { return parent[static_cast<size_t>(r)] == r ? r : parent[static_cast<size_t>(r)] = find(parent[static_cast<size_t>(r)]); };
      for (int i = 0; i < 4096; i++) {
        const uint16_t c = lv.plane0[static_cast<size_t>(i)];
        if (c < 90 || c > 101) continue;
        const int a = c % 2 == 0 ? i - 1 : i - 64, b = c % 2 == 0 ? i + 1 : i + 64;
        const int ra = region[static_cast<size_t>(a)], rb = region[static_cast<size_t>(b)];
        if (ra >= 0 && rb >= 0 && area[static_cast<size_t>(ra)] == area[static_cast<size_t>(rb)]) parent[static_cast<size_t>(find(ra))] = find(rb);
      }
      std::map<int, int> group;  // area -> the joined group its regions belong to
      for (size_t r = 0; r < area.size(); r++) {
        if (area[r] < 0) continue;
        auto it = group.emplace(area[r], find(static_cast<int>(r))).first;
        EXPECT_EQ(it->second, find(static_cast<int>(r))) << "area " << area[r] - 107 << " is shared by rooms no door joins";
      }
    }
}

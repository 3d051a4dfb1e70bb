// The level solver (see level_solver.h). The walk is a flood fill over the 64 x 64 tiles,
// repeated until nothing changes: after each fill the keys lying on reached tiles are taken
// and the push walls next to reached tiles are pushed, which may open more of the level.
#include "mkdata/level_solver.h"

#include <algorithm>
#include <array>
#include <deque>
#include <set>
#include <string>

namespace mkdata {

namespace {

constexpr int kN = 64;

bool WallCode(uint16_t c) { return (c >= 1 && c <= 89) || (c >= 102 && c <= 105); }
bool DoorCode(uint16_t c) { return c >= 90 && c <= 101; }
int DoorLock(uint16_t c) { return (c - 90) / 2; }
bool VerticalDoor(uint16_t c) { return (c - 90) % 2 == 0; }
bool FloorCode(uint16_t c) { return c == 0 || c >= 106; }
bool BossCode(uint16_t c) {
  return c == 160 || c == 178 || c == 179 || c == 196 || c == 197 || c == 214 || c == 215;
}
// Plane-1 codes that create an actor on the hardest tier (the level set-up table).
bool ActorCode(uint16_t c) {
  return (c >= 108 && c <= 124) || (c >= 126 && c <= 141) || (c >= 144 && c <= 160) || (c >= 162 && c <= 227) ||
         (c >= 234 && c <= 241) || (c >= 252 && c <= 259);
}
bool TreasureCode(uint16_t c) { return c >= 52 && c <= 56; }
// The bosses that fall as corpses dropping the gold key (the first boss, Gretel).
bool KeyDroppingBoss(uint16_t c) { return c == 214 || c == 197; }

std::string At(int x, int y) { return "(" + std::to_string(x) + ", " + std::to_string(y) + ")"; }

const int kDx[4] = {0, 1, 0, -1};  // north, east, south, west
const int kDy[4] = {-1, 0, 1, 0};

bool Inside(int x, int y) { return x >= 0 && y >= 0 && x < kN && y < kN; }

struct Walk {
  const LevelPlanes &lv;
  std::array<uint8_t, kN * kN> solid{};  // 1: wall, pushed wall at rest, or blocking static
  std::array<uint8_t, kN * kN> door{};   // 1 + lock for door tiles
  std::array<int, kN * kN> dist{};       // steps from the start, -1 unreached
  std::set<int> pushwalls;               // tiles still holding an unpushed push wall
  bool gold = false, silver = false;
  bool boss_drops = true;                // a key-dropping boss reached gives the gold key

  explicit Walk(const LevelPlanes &level, bool drops = true) : lv(level), boss_drops(drops) {
    for (int y = 0; y < kN; y++)
      for (int x = 0; x < kN; x++) {
        const uint16_t c0 = lv.at0(x, y), c1 = lv.at1(x, y);
        const int i = y * kN + x;
        if (WallCode(c0)) solid[i] = 1;
        if (DoorCode(c0)) door[i] = static_cast<uint8_t>(1 + DoorLock(c0));
        if (FloorCode(c0) && c1 >= 23 && c1 <= 72 && BlockingStatic(c1)) solid[i] = 1;
        if (WallCode(c0) && c1 == 98) pushwalls.insert(i);
      }
  }
  bool Passable(int i) const {
    if (solid[i]) return false;
    if (!door[i]) return true;
    const int lock = door[i] - 1;
    if (lock == 0 || lock == 5) return true;
    if (lock == 1) return gold;
    if (lock == 2) return silver;
    return false;  // locks 3 and 4: no key in the game opens them
  }
  // A tile a push wall can slide into: free floor (no wall, door or blocking static).
  bool Free(int x, int y) const {
    if (!Inside(x, y)) return false;
    const int i = y * kN + x;
    return !solid[i] && !door[i];
  }
  void Fill(int start) {
    dist.fill(-1);
    std::deque<int> q;
    dist[start] = 0;
    q.push_back(start);
    while (!q.empty()) {
      const int i = q.front();
      q.pop_front();
      const int x = i % kN, y = i / kN;
      for (int d = 0; d < 4; d++) {
        const int nx = x + kDx[d], ny = y + kDy[d];
        if (!Inside(nx, ny)) continue;
        const int n = ny * kN + nx;
        if (dist[n] >= 0 || !Passable(n)) continue;
        dist[n] = dist[i] + 1;
        q.push_back(n);
      }
    }
  }
  // Takes keys and pushes walls reachable now; true when anything changed.
  bool Advance() {
    bool changed = false;
    for (int i = 0; i < kN * kN; i++) {
      if (dist[i] < 0) continue;
      const uint16_t c1 = lv.plane1[static_cast<size_t>(i)];
      if ((c1 == 43 || (boss_drops && KeyDroppingBoss(c1))) && !gold) gold = changed = true;
      if (c1 == 44 && !silver) silver = changed = true;
    }
    for (auto it = pushwalls.begin(); it != pushwalls.end();) {
      const int w = *it, wx = w % kN, wy = w / kN;
      bool pushed = false;
      for (int d = 0; d < 4 && !pushed; d++) {
        // The player stands on (wx - dx, wy - dy) facing direction d.
        const int px = wx - kDx[d], py = wy - kDy[d];
        if (!Inside(px, py) || dist[py * kN + px] < 0 || door[py * kN + px]) continue;
        const int ax = wx + kDx[d], ay = wy + kDy[d];
        if (!Free(ax, ay)) continue;
        solid[w] = 0;
        if (Free(ax + kDx[d], ay + kDy[d])) {
          solid[(ay + kDy[d]) * kN + ax + kDx[d]] = 1;  // comes to rest two tiles on
        } else {
          solid[ay * kN + ax] = 1;                      // stops after one tile
        }
        pushed = true;
      }
      if (pushed) {
        it = pushwalls.erase(it);
        changed = true;
      } else {
        ++it;
      }
    }
    return changed;
  }
};

}  // namespace

bool BlockingStatic(uint16_t code) {
  switch (code) {
    case 24: case 25: case 26: case 28: case 30: case 31: case 33: case 34: case 35: case 36:
    case 39: case 40: case 41: case 45: case 58: case 59: case 60: case 62: case 63: case 68: case 69:
      return true;
    default:
      return false;
  }
}

SolverReport SolveLevel(const LevelPlanes &lv, LevelGoal goal) {
  SolverReport r;
  auto fault = [&r](const std::string &what) {
    r.ok = false;
    r.faults.push_back(what);
  };
  // Counts and codes.
  std::set<int> areas;
  int start = -1, starts = 0;
  std::vector<int> bosses, triggers, treasures, switches;
  for (int y = 0; y < kN; y++)
    for (int x = 0; x < kN; x++) {
      const uint16_t c0 = lv.at0(x, y), c1 = lv.at1(x, y);
      if (DoorCode(c0)) r.doors++;
      if (c0 >= 107 && c0 <= 143) areas.insert(c0 - 107);
      if (c0 > 143) fault("floor code " + std::to_string(c0) + " at " + At(x, y) + " is beyond the last area");
      if (c1 >= 23 && c1 <= 72) r.statics++;
      if (ActorCode(c1)) r.actors++;
      if (c1 == 98 && WallCode(c0)) r.secrets++;
      if (c1 == 98 && !WallCode(c0)) fault("push wall code on a non-wall tile at " + At(x, y));
      if (c1 >= 19 && c1 <= 22) {
        starts++;
        start = y * kN + x;
        if (!FloorCode(c0)) fault("the player start at " + At(x, y) + " is inside a wall");
      }
      if (!FloorCode(c0) && c1 != 0 && c1 != 98) {
        if ((c1 >= 23 && c1 <= 72) || ActorCode(c1))
          fault("object code " + std::to_string(c1) + " at " + At(x, y) + " stands inside a wall or door");
      }
      if (BossCode(c1)) bosses.push_back(y * kN + x);
      if (c1 == 99) triggers.push_back(y * kN + x);
      if (TreasureCode(c1) && FloorCode(c0)) treasures.push_back(y * kN + x);
      if (c0 == 21) switches.push_back(y * kN + x);
    }
  r.areas = static_cast<int>(areas.size());
  if (r.doors > kMaxDoors) fault("too many doors: " + std::to_string(r.doors) + " (at most 64)");
  if (r.statics > kMaxStatics) fault("too many static objects: " + std::to_string(r.statics) + " (at most 399)");
  if (r.actors > kMaxActors) fault("too many actors: " + std::to_string(r.actors) + " (at most 149)");
  if (starts != 1) fault("the level has " + std::to_string(starts) + " player starts (must be 1)");
  // Door frames: a door stands between two walls and opens onto passable tiles.
  for (int y = 0; y < kN; y++)
    for (int x = 0; x < kN; x++) {
      const uint16_t c0 = lv.at0(x, y);
      if (!DoorCode(c0)) continue;
      const bool vertical = VerticalDoor(c0);
      const int sx = vertical ? 0 : 1, sy = vertical ? 1 : 0;  // along the door's frame
      auto wall = [&](int tx, int ty) { return !Inside(tx, ty) || WallCode(lv.at0(tx, ty)); };
      auto open = [&](int tx, int ty) { return Inside(tx, ty) && FloorCode(lv.at0(tx, ty)); };
      if (!wall(x - sx, y - sy) || !wall(x + sx, y + sy))
        fault("the door at " + At(x, y) + " has no wall on both sides");
      if (!open(x - sy, y - sx) || !open(x + sy, y + sx))
        fault("the door at " + At(x, y) + " does not open onto floor on both sides");
    }
  // Blocking statics: never in a one-tile passage or in front of a door.
  for (int y = 0; y < kN; y++)
    for (int x = 0; x < kN; x++) {
      const uint16_t c0 = lv.at0(x, y), c1 = lv.at1(x, y);
      if (!FloorCode(c0) || !BlockingStatic(c1)) continue;
      auto closed = [&](int tx, int ty) {
        return !Inside(tx, ty) || WallCode(lv.at0(tx, ty)) || DoorCode(lv.at0(tx, ty));
      };
      bool by_door = false;
      for (int d = 0; d < 4; d++)
        if (Inside(x + kDx[d], y + kDy[d]) && DoorCode(lv.at0(x + kDx[d], y + kDy[d]))) by_door = true;
      if (by_door || (closed(x - 1, y) && closed(x + 1, y)) || (closed(x, y - 1) && closed(x, y + 1)))
        fault("static " + std::to_string(c1) + " at " + At(x, y) + " blocks a corridor");
    }
  if (start < 0 || starts != 1) return r;
  // The walk: fill, take keys, push walls, until nothing changes.
  auto walk_level = [&](bool boss_drops) {
    Walk w(lv, boss_drops);
    w.solid[start] = 0;
    for (;;) {
      w.Fill(start);
      if (!w.Advance()) break;
    }
    return w;
  };
  const Walk walk = walk_level(true);
  // A victory trigger on a level whose boss leaves the gold key must wait for that key: walked
  // to past a living boss, it would end the episode before the fight.
  const bool drops = std::any_of(bosses.begin(), bosses.end(), [&lv](int b) {
    return KeyDroppingBoss(lv.plane1[static_cast<size_t>(b)]);
  });
  if (goal == LevelGoal::boss && drops && !triggers.empty()) {
    const Walk before = walk_level(false);
    for (int t : triggers)
      if (before.dist[t] >= 0)
        fault("the victory trigger at " + At(t % kN, t / kN) + " can be reached without the boss's key");
  }
  auto reached = [&walk](int i) { return walk.dist[i] >= 0; };
  for (int w : walk.pushwalls) fault("the secret push wall at " + At(w % kN, w / kN) + " cannot be reached and pushed");
  for (int t : treasures)
    if (!reached(t)) fault("the treasure at " + At(t % kN, t / kN) + " cannot be reached");
  for (int i = 0; i < kN * kN; i++) {
    const uint16_t c1 = lv.plane1[static_cast<size_t>(i)];
    if ((c1 == 43 || c1 == 44) && !reached(i))
      fault(std::string(c1 == 43 ? "the gold key" : "the silver key") + " at " + At(i % kN, i / kN) +
            " cannot be reached before its door");
  }
  // Exits: a reached floor tile beside an elevator switch, on its east or west side.
  int exit_dist = -1;
  for (int s : switches) {
    const int sx = s % kN, sy = s / kN;
    for (int dx : {-1, 1}) {
      if (!Inside(sx + dx, sy)) continue;
      const int t = sy * kN + sx + dx;
      if (!reached(t) || !FloorCode(lv.at0(sx + dx, sy))) continue;
      if (lv.at0(sx + dx, sy) == 107) {
        r.secret_exit = true;
      } else if (exit_dist < 0 || walk.dist[t] < exit_dist) {
        exit_dist = walk.dist[t];
      }
    }
  }
  int boss_dist = -1;
  bool bosses_ok = !bosses.empty();
  for (int b : bosses) {
    if (!reached(b)) bosses_ok = false;
    boss_dist = std::max(boss_dist, walk.dist[b]);
  }
  for (int t : triggers)
    if (!reached(t)) fault("the victory trigger at " + At(t % kN, t / kN) + " cannot be reached");
  const bool want_boss = goal == LevelGoal::boss || (goal == LevelGoal::any && exit_dist < 0 && !bosses.empty());
  if (want_boss) {
    if (!bosses_ok) fault(bosses.empty() ? "the level has no boss" : "a boss cannot be reached");
    r.path_tiles = boss_dist;
  } else {
    if (exit_dist < 0) fault("the exit elevator cannot be reached from the start");
    r.path_tiles = exit_dist;
  }
  // Every room: each region of floor (walls, doors and push walls part them) has a reached tile.
  // A tile a pushed wall came to rest on may be lost; its room is reached around it.
  {
    std::array<int, kN * kN> region;
    region.fill(-1);
    int regions = 0;
    for (int i = 0; i < kN * kN; i++) {
      if (region[i] >= 0 || !FloorCode(lv.plane0[static_cast<size_t>(i)]) || lv.plane0[static_cast<size_t>(i)] == 0) continue;
      bool reached_any = false;
      std::vector<int> todo = {i};
      region[i] = regions;
      while (!todo.empty()) {
        const int t = todo.back();
        todo.pop_back();
        reached_any |= walk.dist[t] >= 0;
        for (int d = 0; d < 4; d++) {
          const int nx = t % kN + kDx[d], ny = t / kN + kDy[d];
          if (!Inside(nx, ny)) continue;
          const int n = ny * kN + nx;
          const uint16_t c = lv.plane0[static_cast<size_t>(n)];
          if (region[n] >= 0 || !FloorCode(c) || c == 0) continue;
          region[n] = regions;
          todo.push_back(n);
        }
      }
      regions++;
      if (!reached_any) fault("the room at " + At(i % kN, i / kN) + " cannot be reached");
    }
  }
  return r;
}

}  // namespace mkdata

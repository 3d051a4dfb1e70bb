// Level figures (see level_stats.h).
#include "mkdata/level_stats.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <set>
#include <type_traits>

#include "mkdata/level_solver.h"

namespace mkdata {

namespace {

// Unlike the solver's FloorCode, this leaves code 0 out, so a tile of code 0 belongs to no region
// and stops every walk in this file. The ambush floor 106 does count as floor.
bool Floor(uint16_t c) { return c >= 106; }
bool Door(uint16_t c) { return c >= 90 && c <= 101; }
// Narrower than the solver's WallCode: codes 64..89 and 102..105 are neither floor, door nor wall
// here. They still part regions, but they make no corridor and add no wall code.
bool Wall(uint16_t c) { return c >= 1 && c <= 63; }

// Root of i's set, halving the path on the way: each step points i at its grandparent. With 0 -> 1
// -> 2 -> 3, Find(0) sets parent[0] to 2, moves to 2 and returns 3, so later lookups are shorter.
int Find(std::vector<int> &parent, int i) {
  while (parent[static_cast<size_t>(i)] != i) i = parent[static_cast<size_t>(i)] = parent[static_cast<size_t>(parent[static_cast<size_t>(i)])];
  return i;
}

// Everything that fights, for the enemy count and the ambush test. UnwatchedEntries asks
// EnemyGroupFirst instead, which knows neither bosses nor ghosts.
bool Enemy(uint16_t c) {
  static const uint16_t kOthers[] = {160, 178, 179, 196, 197, 214, 215, 224, 225, 226, 227};  // bosses, ghosts
  return EnemyGroupFirst(c) >= 0 || std::find(std::begin(kOthers), std::end(kOthers), c) != std::end(kOthers);
}

// East, north, west, south, with y growing downwards. UnwatchedEntries indexes these by an enemy
// code's offset in its group of four, so the order has to match the facing order of the codes; the
// solver's tables start at north.
constexpr int kDx[4] = {1, 0, -1, 0}, kDy[4] = {0, -1, 0, 1};

// An object that is there to be looked at: the statics but the keys, food, health, ammunition,
// weapons, treasure and extra lives a player takes.
bool Decoration(uint16_t o) { return o >= 23 && o <= 70 && o != 29 && (o < 43 || o > 56); }

// Floor regions parted by walls, doors and push walls (-1 elsewhere).
std::vector<int> Regions(const LevelPlanes &lv, std::vector<int> *sizes) {
  // Region ids are indices into sizes, numbered in the order their first tiles turn up, so the
  // caller must pass an empty vector. Each entry ends as the region's tile count.
  std::vector<int> region(4096, -1);
  for (int i = 0; i < 4096; i++) {
    if (region[static_cast<size_t>(i)] >= 0 || !Floor(lv.plane0[static_cast<size_t>(i)]) || lv.plane1[static_cast<size_t>(i)] == 98) continue;
    const int id = static_cast<int>(sizes->size());
    sizes->push_back(0);
    std::vector<int> todo = {i};
    region[static_cast<size_t>(i)] = id;
    while (!todo.empty()) {
      const int t = todo.back();
      todo.pop_back();
      sizes->back()++;
      for (int n : {t - 1, t + 1, t - 64, t + 64}) {
        // The column test stops the fill from wrapping round the map's edge: from tile 64 (column
        // 0) the neighbour 63 lies in column 63, a difference of 63, and is refused.
        if (n < 0 || n >= 4096 || (std::abs(n % 64 - t % 64) > 1) || region[static_cast<size_t>(n)] >= 0 || !Floor(lv.plane0[static_cast<size_t>(n)]) ||
            lv.plane1[static_cast<size_t>(n)] == 98)
          continue;
        region[static_cast<size_t>(n)] = id;
        todo.push_back(n);
      }
    }
  }
  return region;
}

// Steps from `from` over floor and the doors `door` lets through (push walls never); -1 unreached.
std::vector<int> Walk(const LevelPlanes &lv, const std::vector<int> &from, bool (*door)(uint16_t), const std::vector<int> *keep_out = nullptr) {
  // Breadth-first from all of `from` at once, so a tile's value is its distance to the nearest
  // source. The sources are not tested themselves, which lets a walk begin on a locked door; tiles
  // with a value of 0 or more in `keep_out` are not entered. Blocking statics are ignored, unlike
  // in the solver.
  std::vector<int> dist(4096, -1);
  std::vector<int> todo = from;
  for (int s : from) dist[static_cast<size_t>(s)] = 0;
  for (size_t h = 0; h < todo.size(); h++) {
    const int i = todo[h];
    for (int n : {i - 1, i + 1, i - 64, i + 64}) {
      if (n < 0 || n >= 4096 || std::abs(n % 64 - i % 64) > 1 || dist[static_cast<size_t>(n)] >= 0 || (keep_out && (*keep_out)[static_cast<size_t>(n)] >= 0)) continue;
      const uint16_t c = lv.plane0[static_cast<size_t>(n)];
      if (!((Floor(c) && lv.plane1[static_cast<size_t>(n)] != 98) || (Door(c) && door(c)))) continue;
      dist[static_cast<size_t>(n)] = dist[static_cast<size_t>(i)] + 1;
      todo.push_back(n);
    }
  }
  return dist;
}
// The two orientations of lock 0. Codes 100 and 101, which the solver opens without a key, stop a
// walk made with this test.
bool PlainDoor(uint16_t c) { return c == 90 || c == 91; }
// Walks as if both keys were in hand; push walls still stop the walk.
bool AnyDoor(uint16_t) { return true; }

// Gives every start found; callers go on only when there is exactly one, as distances from none or
// several would mean nothing.
std::vector<int> StartTiles(const LevelPlanes &lv) {
  std::vector<int> start;
  for (int i = 0; i < 4096; i++)
    if (lv.plane1[static_cast<size_t>(i)] >= 19 && lv.plane1[static_cast<size_t>(i)] <= 22) start.push_back(i);
  return start;
}

}  // namespace

// Samples the line between the two tile centres about four times per tile of its longer axis: 3
// tiles apart gives 13 steps, samples 1 to 12. A tile merely clipped at a corner may fall between
// samples. Neighbouring tiles always see each other.
bool SightLine(const LevelPlanes &lv, int a, int b) {
  const double ax = a % 64 + 0.5, ay = a / 64 + 0.5, bx = b % 64 + 0.5, by = b / 64 + 0.5;
  const int steps = 4 * static_cast<int>(std::max(std::abs(bx - ax), std::abs(by - ay))) + 1;
  for (int k = 1; k < steps; k++) {
    const int x = static_cast<int>(ax + (bx - ax) * k / steps), y = static_cast<int>(ay + (by - ay) * k / steps);
    const int i = y * 64 + x;
    // The ends are exempt so that b may be a door, which would otherwise block the view as any
    // door in between does.
    if (i == a || i == b) continue;
    if (!Floor(lv.plane0[static_cast<size_t>(i)]) || lv.plane1[static_cast<size_t>(i)] == 98) return false;
  }
  return true;
}

// First code of the group of four that c belongs to, or -1; c minus the result is the facing, 0 to
// 3. Code 118 gives 116, standing, facing 2 (west); code 114 gives 112, a patrol.
int EnemyGroupFirst(uint16_t c, bool *patrol) {
  // Stand and patrol groups by turns: guards, officers, SS, dogs on the three tiers, then mutants.
  static const int kFirst[] = {108, 112, 116, 120, 126, 130, 134, 138, 144, 148, 152, 156, 162, 166, 170,
                               174, 180, 184, 188, 192, 198, 202, 206, 210, 216, 220, 234, 238, 252, 256};
  for (size_t k = 0; k < std::size(kFirst); k++)
    if (c >= kFirst[k] && c < kFirst[k] + 4) {
      // Odd places in the table are patrols, so groups must be added in stand and patrol pairs.
      // `patrol` is left untouched when no group matches, so the caller has to set it first.
      if (patrol) *patrol = k % 2 == 1;
      return kFirst[k];
    }
  return -1;
}

// Lists the rooms that hold enemies none of whom looks at the way in. It finds each region's entry
// door from the walk distances, then tests every enemy of the region against that door; one
// watcher is enough.
std::vector<UnwatchedEntry> UnwatchedEntries(const LevelPlanes &lv) {
  std::vector<UnwatchedEntry> out;
  std::vector<int> sizes;
  const std::vector<int> region = Regions(lv, &sizes);
  const std::vector<int> start = StartTiles(lv);
  if (start.size() != 1) return out;
  const std::vector<int> dist = Walk(lv, start, AnyDoor);
  // Each region's way in: its door tile nearest the start.
  std::vector<int> entry(sizes.size(), -1), entry_in(sizes.size(), 0);
  for (int i = 0; i < 4096; i++) {
    // A door the walk never reached lies behind a push wall and is nobody's way in.
    if (!Door(lv.plane0[static_cast<size_t>(i)]) || dist[static_cast<size_t>(i)] < 0) continue;
    for (int d = 0; d < 4; d++) {
      const int x = i % 64 + kDx[d], y = i / 64 + kDy[d];
      if (x < 0 || y < 0 || x > 63 || y > 63) continue;
      const int r = region[static_cast<size_t>(y * 64 + x)];
      // Distance tells the two sides of a door apart: with the door at 10 steps, the side at 9 is
      // the one left and the side at 11 the one entered. A room first reached by another door can
      // have the lower distance here, and then this door is not its entry.
      if (r < 0 || dist[static_cast<size_t>(y * 64 + x)] <= dist[static_cast<size_t>(i)]) continue;  // the side walked in from
      // The nearest door wins; of two equally near, the first in row order stays.
      if (entry[static_cast<size_t>(r)] < 0 || dist[static_cast<size_t>(i)] < dist[static_cast<size_t>(entry[static_cast<size_t>(r)])])
        entry[static_cast<size_t>(r)] = i, entry_in[static_cast<size_t>(r)] = d;
    }
  }
  // Left out of the result because the player begins inside it. It can still have an entry when a
  // loop leads back into it.
  const int start_region = region[static_cast<size_t>(start[0])];
  std::vector<int> enemies(sizes.size(), 0), watched(sizes.size(), 0);
  for (int i = 0; i < 4096; i++) {
    const int r = region[static_cast<size_t>(i)];
    const uint16_t c = lv.plane1[static_cast<size_t>(i)];
    bool patrol = false;
    const int g = EnemyGroupFirst(c, &patrol);  // guards of a room: soldiers, dogs, mutants (not bosses, not ghosts)
    // Enemies in a region without an entry, such as a secret room reached by a push wall, are not
    // judged.
    if (r < 0 || g < 0 || entry[static_cast<size_t>(r)] < 0) continue;
    enemies[static_cast<size_t>(r)]++;
    const int door = entry[static_cast<size_t>(r)];
    const int vx = door % 64 - i % 64, vy = door / 64 - i / 64;
    // The dot product of the facing and the vector to the door. For an enemy at (10, 10) and a
    // door at (14, 8) the vector is (4, -2): east gives 4 and north 2, so both face it; west gives
    // -4 and south -2. A door exactly to the side gives 0 and is not faced. A patrol counts
    // whatever its direction.
    const bool facing = patrol || vx * kDx[c - g] + vy * kDy[c - g] > 0;
    // Seen: the door itself, or the doorway's first tile in (the door of a corridor's side).
    const int inner = door + kDx[entry_in[static_cast<size_t>(r)]] + 64 * kDy[entry_in[static_cast<size_t>(r)]];
    if (facing && (SightLine(lv, i, door) || (i != inner && SightLine(lv, i, inner)))) watched[static_cast<size_t>(r)]++;
  }
  for (size_t r = 0; r < sizes.size(); r++)
    if (static_cast<int>(r) != start_region && enemies[r] > 0 && watched[r] == 0)
      out.push_back({entry[r] % 64, entry[r] / 64, entry_in[r]});
  return out;
}

// Takes all figures of one map. The regions come first, since loops, twin doors and the landmark's
// reach all work on the graph of regions joined by doors; wings and secrets then use walks from
// the start, and need exactly one start to mean anything. A negative key_depth or landmark_doors
// is read as not set yet.
LevelFigures MeasureLevel(const LevelPlanes &lv) {
  LevelFigures f;
  // Beyond the map reads as wall 1, so tests of neighbours at the rim need no bounds checks.
  auto c0 = [&lv](int x, int y) -> uint16_t { return x < 0 || y < 0 || x > 63 || y > 63 ? 1 : lv.at0(x, y); };
  // Regions of floor, parted by walls, doors and push walls.
  std::vector<int> region(4096, -1), sizes;
  for (int i = 0; i < 4096; i++) {
    if (region[static_cast<size_t>(i)] >= 0 || !Floor(lv.plane0[static_cast<size_t>(i)]) || lv.plane1[static_cast<size_t>(i)] == 98) continue;
    const int id = static_cast<int>(sizes.size());
    sizes.push_back(0);
    std::vector<int> todo = {i};
    region[static_cast<size_t>(i)] = id;
    while (!todo.empty()) {
      const int t = todo.back();
      todo.pop_back();
      sizes.back()++;
      const int x = t % 64, y = t / 64;
      // Neighbours as x, y pairs, so the bounds test below also keeps the fill from wrapping from
      // one row to the next.
      const int n[4][2] = {{x + 1, y}, {x - 1, y}, {x, y + 1}, {x, y - 1}};
      for (const auto &p : n) {
        if (p[0] < 0 || p[1] < 0 || p[0] > 63 || p[1] > 63) continue;
        const int j = p[1] * 64 + p[0];
        if (region[static_cast<size_t>(j)] >= 0 || !Floor(lv.plane0[static_cast<size_t>(j)]) || lv.plane1[static_cast<size_t>(j)] == 98) continue;
        region[static_cast<size_t>(j)] = id;
        todo.push_back(j);
      }
    }
  }
  // A single floor tile is no room, but it stays a node of the region graph, as the loop formula
  // needs every region.
  f.rooms = static_cast<int>(std::count_if(sizes.begin(), sizes.end(), [](int s) { return s >= 2; }));
  // Loops: edges - nodes + components of the graph of regions joined by doors.
  std::vector<int> parent(sizes.size());
  std::iota(parent.begin(), parent.end(), 0);
  int edges = 0, components = static_cast<int>(sizes.size());
  int floor = 0, corridor = 0, counted = 0;
  std::set<uint16_t> codes;
  for (int y = 0; y < 64; y++)
    for (int x = 0; x < 64; x++) {
      const uint16_t c = lv.at0(x, y);
      // The outermost ring of tiles is left out, to match the 62 x 62 that floor_share divides by.
      const bool interior = x >= 1 && y >= 1 && x <= 62 && y <= 62;
      if (Door(c)) {
        f.doors++;
        if (interior) counted++;
        // Even codes are doors passed from west to east. A door 90 at (10, 5) joins the regions at
        // (9, 5) and (11, 5), a door 91 there those at (10, 4) and (10, 6).
        const bool vertical = c % 2 == 0;
        const int ax = vertical ? x - 1 : x, ay = vertical ? y : y - 1, bx = vertical ? x + 1 : x, by = vertical ? y : y + 1;
        if (ax >= 0 && ay >= 0 && bx <= 63 && by <= 63) {
          const int ra = region[static_cast<size_t>(ay * 64 + ax)], rb = region[static_cast<size_t>(by * 64 + bx)];
          if (ra >= 0 && rb >= 0) {
            edges++;
            const int pa = Find(parent, ra), pb = Find(parent, rb);
            // Only a door between parts not yet joined lowers the component count; a door between
            // parts already joined is the extra edge that makes a loop.
            if (pa != pb) parent[static_cast<size_t>(pa)] = pb, components--;
          }
        }
      }
      if (lv.at1(x, y) == 98 && Wall(c)) {
        f.push_walls++;
        if (interior) counted++;
      }
      if (Floor(c) && lv.at1(x, y) != 98) {
        floor++;
        if (interior) counted++;
        // Doors do not close a side, so a tile between a door and a wall is no corridor by that
        // pair, while a push wall at rest closes it like any wall.
        auto closed = [&](int tx, int ty) { return Wall(c0(tx, ty)) || lv.at1(std::clamp(tx, 0, 63), std::clamp(ty, 0, 63)) == 98; };
        if ((closed(x - 1, y) && closed(x + 1, y)) || (closed(x, y - 1) && closed(x, y + 1))) corridor++;
      }
      // The elevator switch 21 is no part of a level's wall variety, and a wall buried among walls
      // is not seen, so neither adds a code.
      if (Wall(c) && c != 21) {
        bool seen = false;
        const int n[4][2] = {{x + 1, y}, {x - 1, y}, {x, y + 1}, {x, y - 1}};
        for (const auto &p : n) seen |= Floor(c0(p[0], p[1])) || Door(c0(p[0], p[1]));
        if (seen) codes.insert(c);
      }
    }
  // Three rooms in a ring with three doors: 3 edges - 3 regions + 1 component = 1 loop. The same
  // rooms in a row have 2 doors and give 0. Push walls are no edges, so a short cut adds no loop.
  f.loops = edges - static_cast<int>(sizes.size()) + components;
  for (int s : sizes) f.largest_room = std::max(f.largest_room, s);
  // Twin doors: two doors on one row or column, 3 tiles apart at most, between the same regions.
  std::vector<std::array<int, 4>> joins;  // x, y, lower region, higher region
  for (int y = 0; y < 64; y++)
    for (int x = 0; x < 64; x++) {
      const uint16_t c = lv.at0(x, y);
      if (!Door(c)) continue;
      const bool vertical = c % 2 == 0;
      const int ax = vertical ? x - 1 : x, ay = vertical ? y : y - 1, bx = vertical ? x + 1 : x, by = vertical ? y : y + 1;
      if (ax < 0 || ay < 0 || bx > 63 || by > 63) continue;
      const int ra = region[static_cast<size_t>(ay * 64 + ax)], rb = region[static_cast<size_t>(by * 64 + bx)];
      // The lower region goes first so that two doors between the same rooms compare equal
      // whichever side each room is on.
      if (ra >= 0 && rb >= 0) joins.push_back({x, y, std::min(ra, rb), std::max(ra, rb)});
    }
  // Counts pairs, not doors: three doors at x = 10, 12 and 13 on one row between the same two
  // regions make 3 twins, the widest gap being 3.
  for (size_t i = 0; i < joins.size(); i++)
    for (size_t j = i + 1; j < joins.size(); j++)
      if (joins[i][2] == joins[j][2] && joins[i][3] == joins[j][3] &&
          ((joins[i][0] == joins[j][0] && std::abs(joins[i][1] - joins[j][1]) <= 3) || (joins[i][1] == joins[j][1] && std::abs(joins[i][0] - joins[j][0]) <= 3)))
        f.twin_doors++;
  // The start's clearance and the keys' depth in their wings.
  const int kDx[4] = {1, 0, -1, 0}, kDy[4] = {0, -1, 0, 1};
  // Turns the start codes' clockwise order into the order of kDx and kDy: 19 (north) gives index
  // 1, 20 (east) 0, 21 (south) 3 and 22 (west) 2.
  static const int kFacingOf[4] = {1, 0, 3, 2};  // starts 19..22 (north, east, south, west) as east/north/west/south
  std::vector<int> start;
  for (int i = 0; i < 4096; i++) {
    const uint16_t o = lv.plane1[static_cast<size_t>(i)];
    if (o < 19 || o > 22) continue;
    start.push_back(i);
    const int d = kFacingOf[o - 19];
    for (int k = 1; k < 64; k++) {
      const int tx = i % 64 + kDx[d] * k, ty = i / 64 + kDy[d] * k;
      if (tx < 0 || ty < 0 || tx > 63 || ty > 63) break;
      const uint16_t a = lv.at0(tx, ty), b = lv.at1(tx, ty);
      // Stops at the first tile that is not free: wall, door, push wall, blocking static or actor.
      // With a guard on the third tile ahead the clearance is 2; statics that can be walked
      // through do not end it.
      if (!Floor(a) || b == 98 || BlockingStatic(b) || (b >= 108 && b < 300)) break;
      f.start_clearance++;
    }
  }
  // The landmark's reach: the fewest doors on a way from the start's region to a landmark (a
  // region of kGoalLandmarkFloor tiles or more).
  if (start.size() == 1) {
    // May be -1 when the start is not on floor. No join matches -1, so the search then ends at
    // once with nothing reached.
    const int from = region[static_cast<size_t>(start[0])];
    std::vector<int> doors_to(sizes.size(), -1);
    std::vector<int> todo = {from};
    if (from >= 0) doors_to[static_cast<size_t>(from)] = 0;
    for (size_t h = 0; h < todo.size(); h++)
      for (const auto &j : joins) {
        // The region across door j, or -1 when j does not touch this one. Locks are ignored, and
        // because regions are taken in order of distance the first count a region gets is its
        // lowest.
        const int here = todo[h], there = j[2] == here ? j[3] : j[3] == here ? j[2] : -1;
        if (there < 0 || doors_to[static_cast<size_t>(there)] >= 0) continue;
        doors_to[static_cast<size_t>(there)] = doors_to[static_cast<size_t>(here)] + 1;
        todo.push_back(there);
      }
    // A start room that is large enough is itself a landmark at 0 doors. Regions behind push walls
    // stay at -1 and are passed over.
    for (size_t r = 0; r < sizes.size(); r++)
      if (sizes[r] >= kGoalLandmarkFloor && doors_to[r] >= 0 && (f.landmark_doors < 0 || doors_to[r] < f.landmark_doors)) f.landmark_doors = doors_to[r];
  }
  // Areas: the floor codes the map numbers its rooms by (the ambush floor and area 0, the secret
  // elevator's, aside).
  {
    std::set<uint16_t> areas;
    for (int i = 0; i < 4096; i++)
      if (lv.plane0[static_cast<size_t>(i)] >= 108 && lv.plane0[static_cast<size_t>(i)] <= 143 && lv.plane1[static_cast<size_t>(i)] != 98) areas.insert(lv.plane0[static_cast<size_t>(i)]);
    // Counts codes, not rooms: two rooms sharing one floor code are one area.
    f.areas = static_cast<int>(areas.size());
  }
  // Floor, doors and push walls inside the border over 3844 tiles; 1922 of them give 0.5.
  f.floor_share = counted / (62.0 * 62.0);
  f.corridor_share = floor > 0 ? static_cast<double>(corridor) / floor : 0;
  f.wall_codes = static_cast<int>(codes.size());
  // Fights: enemies, the wings and their ambushes, the rooms' watched ways in.
  for (int i = 0; i < 4096; i++) f.enemies += Enemy(lv.plane1[static_cast<size_t>(i)]);
  if (start.size() == 1) {
    // The wings, as the map opens them: the part reached from the start through plain doors, then
    // the part behind each lock once its key lies in a part already open (silver and gold in
    // whatever order the map has them); a lock whose key lies nowhere open (a boss drops it) opens
    // last, silver before gold. A key's depth is its walk from its wing's way in (the start, or the
    // wing's locked doors) over the wing's deepest walk.
    std::vector<int> reached = Walk(lv, start, PlainDoor);
    // The first wing is the part open from the start; each lock with doors on the map adds at most
    // one more.
    std::vector<std::vector<int>> wings = {reached};
    struct Lock {
      uint16_t door, key;
      bool open;
    };
    // Each lock names the lower of its two door codes and its key's plane-1 code. Silver stands
    // first, which settles the choice when both keys, or neither, lie in an open part.
    Lock locks[2] = {{94, 44, false}, {92, 43, false}};
    auto key_open = [&](const Lock &k) {
      for (int i = 0; i < 4096; i++)
        if (lv.plane1[static_cast<size_t>(i)] == k.key && reached[static_cast<size_t>(i)] >= 0) return true;
      return false;
    };
    for (;;) {
      Lock *next = nullptr;
      for (Lock &k : locks)
        if (!next && !k.open && key_open(k)) next = &k;
      for (Lock &k : locks)
        if (!next && !k.open) next = &k;
      if (!next) break;
      // Set before the check for doors, so a lock without doors is not picked again; the loop ends
      // after two locks at the latest.
      next->open = true;
      std::vector<int> doors;
      for (int i = 0; i < 4096; i++) {
        const uint16_t c = lv.plane0[static_cast<size_t>(i)];
        if ((c == next->door || c == next->door + 1) && reached[static_cast<size_t>(i)] < 0) doors.push_back(i);
      }
      if (doors.empty()) continue;
      // Starts on the locked doors themselves, and the parts already open are kept out, so the
      // walk spreads only into new ground and its distances count from the doors.
      std::vector<int> wing = Walk(lv, doors, PlainDoor, &reached);
      // From here on only the sign of `reached` matters: it lets key_open find keys in this wing
      // and keeps the next wing's walk out of it.
      for (int i = 0; i < 4096; i++)
        if (wing[static_cast<size_t>(i)] >= 0) reached[static_cast<size_t>(i)] = 0;
      wings.push_back(std::move(wing));
    }
    for (const std::vector<int> &wing : wings) {
      const int deepest = *std::max_element(wing.begin(), wing.end());
      for (int i = 0; i < 4096; i++) {
        const uint16_t o = lv.plane1[static_cast<size_t>(i)];
        if ((o != 43 && o != 44) || wing[static_cast<size_t>(i)] < 0 || deepest == 0) continue;
        // A key 30 steps into a wing whose deepest tile is at 40 has depth 0.75. With several keys
        // the shallowest one sets the figure.
        const double d = static_cast<double>(wing[static_cast<size_t>(i)]) / deepest;
        f.key_depth = f.key_depth < 0 ? d : std::min(f.key_depth, d);
      }
    }
    static const uint16_t kBosses[] = {160, 178, 179, 196, 197, 214, 215};
    for (const std::vector<int> &wing : wings) {
      bool ambush = false;
      int tiles = 0;
      for (int i = 0; i < 4096; i++) {
        const uint16_t c = lv.plane1[static_cast<size_t>(i)];
        if (wing[static_cast<size_t>(i)] < 0) continue;
        tiles++;
        // A boss counts as an ambush wherever it stands; other enemies only on the ambush floor
        // 106.
        ambush |= (Enemy(c) && lv.plane0[static_cast<size_t>(i)] == 106) || std::find(std::begin(kBosses), std::end(kBosses), c) != std::end(kBosses);
      }
      if (tiles < 30) continue;  // a closet behind a lock (the victory run's) is no wing
      f.wings++;
      f.ambush_wings += ambush;
    }
  }
  f.unwatched = static_cast<int>(UnwatchedEntries(lv).size());
  // Secrets: short cuts, hints, rewards.
  const std::vector<int> open = start.size() == 1 ? Walk(lv, start, AnyDoor) : std::vector<int>(4096, -1);
  // `open` holds what can be reached with all keys but without pushing a wall, so a side with -1
  // there is secret ground.
  for (int i = 0; i < 4096; i++) {
    if (lv.plane1[static_cast<size_t>(i)] != 98 || !Wall(lv.plane0[static_cast<size_t>(i)])) continue;
    const int x = i % 64, y = i / 64;
    // Axis 0 tries the tiles west and east of the push wall, axis 1 those south and north. The
    // first axis with floor on both sides is taken and the break below ends the search, so a wall
    // is judged once.
    for (int axis = 0; axis < 2; axis++) {
      const int ax = x - kDx[axis], ay = y - kDy[axis], bx = x + kDx[axis], by = y + kDy[axis];
      if (ax < 0 || ay < 0 || bx > 63 || by > 63 || !Floor(lv.at0(ax, ay)) || !Floor(lv.at0(bx, by))) continue;
      const bool ra = open[static_cast<size_t>(ay * 64 + ax)] >= 0, rb = open[static_cast<size_t>(by * 64 + bx)] >= 0;
      // The hint, as seen from the open side: the wall's own code beside its jambs, a decoration
      // on a tile in front, or a dead end (the tile in front walled in across the way in, so a
      // passage runs into the push wall and seems to stop there).
      const uint16_t j1 = c0(x + kDy[axis], y + kDx[axis]), j2 = c0(x - kDy[axis], y - kDx[axis]);
      // The push wall must differ from both jambs; matching even one of them is no hint.
      bool hinted = lv.at0(x, y) != j1 && lv.at0(x, y) != j2;
      for (int side : {1, -1}) {
        const int fx = x + side * kDx[axis], fy = y + side * kDy[axis];
        // A hint seen only from the secret side helps nobody find the wall, so that side is
        // skipped.
        if (open[static_cast<size_t>(fy * 64 + fx)] < 0) continue;
        hinted |= Wall(c0(fx + kDy[axis], fy + kDx[axis])) && Wall(c0(fx - kDy[axis], fy - kDx[axis]));
        for (int k = 1; k <= 2; k++) {
          const int tx = x + side * k * kDx[axis], ty = y + side * k * kDy[axis];
          if (tx >= 0 && ty >= 0 && tx <= 63 && ty <= 63 && open[static_cast<size_t>(ty * 64 + tx)] >= 0) hinted |= Decoration(lv.at1(tx, ty));
        }
      }
      f.unhinted += !hinted;
      // Both sides open already means the push wall only shortens a way; one side open means it
      // hides a secret. With neither open it lies deeper inside a secret and counts as neither,
      // though its hint was still looked for.
      if (ra && rb) {
        f.short_cuts++;
      } else if (ra || rb) {
        // The secret behind: its regions through doors but not other push walls.
        const int behind = ra ? by * 64 + bx : ay * 64 + ax;
        // Cannot spill into the open part: doors work both ways in these walks, so a room joined
        // to it by doors would be open itself.
        std::vector<int> seen = Walk(lv, {behind}, AnyDoor);
        int tiles = 0;
        bool prize = false;
        for (int t = 0; t < 4096; t++) {
          if (seen[static_cast<size_t>(t)] < 0 || !Floor(lv.plane0[static_cast<size_t>(t)])) continue;
          tiles++;
          const uint16_t o = lv.plane1[static_cast<size_t>(t)];
          prize |= (o >= 52 && o <= 56) || o == 47 || o == 48 || o == 49 || o == 29;
        }
        // Either failing is enough, and a secret that fails both still counts once. Door tiles are
        // not part of its size.
        f.poor_secrets += tiles < kGoalSecretFloor || !prize;
      }
      break;
    }
  }
  return f;
}

// The table PlanFaults checks a map against: a name, how to read the figure, and the lowest and
// highest value allowed, both included. Rows with 0 and 0 demand that the thing does not occur at
// all, and the lower bound 0 on the landmark's doors refuses a negative count.
const std::vector<PlanBound> &PlanBounds() {
  static const std::vector<PlanBound> bounds = {
      {"largest room", [](const LevelFigures &f) { return double(f.largest_room); }, kGoalLandmarkFloor, 4096},
      {"doors to a landmark", [](const LevelFigures &f) { return double(f.landmark_doors); }, 0, kGoalLandmarkDoors},
      {"loops", [](const LevelFigures &f) { return double(f.loops); }, 2, 4096},
      {"corridor share", [](const LevelFigures &f) { return f.corridor_share; }, kGoalCorridorShareMin, kGoalCorridorShareMax},
      {"floor share", [](const LevelFigures &f) { return f.floor_share; }, kGoalFloorShare, kGoalFloorShareMax},
      {"areas", [](const LevelFigures &f) { return double(f.areas); }, 1, kMaxAreas - 1},  // area 0 is the secret elevator's
      {"doors", [](const LevelFigures &f) { return double(f.doors); }, 1, kMaxDoors},
      {"key depth", [](const LevelFigures &f) { return f.key_depth; }, kGoalKeyDepth, 1},
      {"wings", [](const LevelFigures &f) { return double(f.wings); }, 2, 3},
      {"start clearance", [](const LevelFigures &f) { return double(f.start_clearance); }, kGoalStartClearance, 64},
      {"twin doors", [](const LevelFigures &f) { return double(f.twin_doors); }, 0, 0},
      {"enemies on the hardest tier", [](const LevelFigures &f) { return double(f.enemies); }, kGoalEnemies, 149},
      {"wings without an ambush", [](const LevelFigures &f) { return double(f.wings - f.ambush_wings); }, 0, 0},
      {"rooms whose way in no enemy watches", [](const LevelFigures &f) { return double(f.unwatched); }, 0, 0},
      {"short cuts", [](const LevelFigures &f) { return double(f.short_cuts); }, kGoalShortCuts, 64},
      {"push walls without a hint", [](const LevelFigures &f) { return double(f.unhinted); }, 0, 0},
      {"secrets too small or without a prize", [](const LevelFigures &f) { return double(f.poor_secrets); }, 0, 0},
  };
  return bounds;
}

std::vector<std::string> PlanFaults(const LevelFigures &f) {
  std::vector<std::string> faults;
  char line[160];
  for (const PlanBound &b : PlanBounds()) {
    const double v = b.get(f);
    // A value equal to a bound passes. One loop against 2 .. 4096 gives the line "loops 1 not in 2
    // .. 4096".
    if (v >= b.lo && v <= b.hi) continue;
    std::snprintf(line, sizeof line, "%s %g not in %g .. %g", b.figure, v, b.lo, b.hi);
    faults.push_back(line);
  }
  return faults;
}

// Takes the median of each figure by itself, so the result need not match any one map. For an even
// number of maps it is the upper of the two middle values: 1, 2, 3, 4 gives 3. No maps give the
// default figures.
LevelFigures MedianFigures(std::vector<LevelFigures> all) {
  LevelFigures m;
  if (all.empty()) return m;
  const size_t mid = all.size() / 2;
  auto median = [&](auto field) {
    // Works for whole and fractional figures alike, as the element type follows the member passed
    // in. The values are copied out so that nth_element does not reorder the maps.
    std::vector<std::decay_t<decltype(all[0].*field)>> v;
    for (const LevelFigures &f : all) v.push_back(f.*field);
    std::nth_element(v.begin(), v.begin() + static_cast<long>(mid), v.end());
    return v[mid];
  };
  // A figure added to LevelFigures needs its line here too, or the median row shows its default.
  m.floor_share = median(&LevelFigures::floor_share);
  m.rooms = median(&LevelFigures::rooms);
  m.loops = median(&LevelFigures::loops);
  m.corridor_share = median(&LevelFigures::corridor_share);
  m.doors = median(&LevelFigures::doors);
  m.push_walls = median(&LevelFigures::push_walls);
  m.wall_codes = median(&LevelFigures::wall_codes);
  m.largest_room = median(&LevelFigures::largest_room);
  m.key_depth = median(&LevelFigures::key_depth);
  m.start_clearance = median(&LevelFigures::start_clearance);
  m.twin_doors = median(&LevelFigures::twin_doors);
  m.enemies = median(&LevelFigures::enemies);
  m.ambush_wings = median(&LevelFigures::ambush_wings);
  m.wings = median(&LevelFigures::wings);
  m.unwatched = median(&LevelFigures::unwatched);
  m.short_cuts = median(&LevelFigures::short_cuts);
  m.unhinted = median(&LevelFigures::unhinted);
  m.poor_secrets = median(&LevelFigures::poor_secrets);
  m.landmark_doors = median(&LevelFigures::landmark_doors);
  m.areas = median(&LevelFigures::areas);
  return m;
}

// Builds a table with a row for each map present, then the rows "median", "worst" and "goal". Both
// vectors are indexed by map number, and `notes` may be shorter or have gaps.
std::string LevelFiguresTable(const std::vector<std::optional<LevelPlanes>> &levels, const std::vector<std::optional<PlanNotes>> &notes) {
  std::string out =
      "| map | floor | rooms | loops | corridor | doors | push walls | wall codes | largest room | key depth | start clearance | twin doors |"
      " enemies | wings with an ambush | unwatched rooms | short cuts | unhinted push walls | poor secrets | doors to a landmark | areas |"
      " largest kind | boss approach | most of one design |\n|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|\n";
  char line[400];
  auto row = [&](const std::string &name, const LevelFigures &f, const PlanNotes *n) {
    std::snprintf(line, sizeof line, "| %s | %.2f | %d | %d | %.2f | %d | %d | %d | %d | %.2f | %d | %d | %d | %d/%d | %d | %d | %d | %d | %d | %d |", name.c_str(),
                  f.floor_share, f.rooms, f.loops, f.corridor_share, f.doors, f.push_walls, f.wall_codes, f.largest_room, f.key_depth,
                  f.start_clearance, f.twin_doors, f.enemies, f.ambush_wings, f.wings, f.unwatched, f.short_cuts, f.unhinted, f.poor_secrets,
                  f.landmark_doors, f.areas);
    out += line;
    // The last three columns come from the generator's notes and cannot be measured from the
    // planes, so rows without notes get dashes to keep the column count.
    if (n) {
      std::snprintf(line, sizeof line, " %s | %d | %d |\n", n->largest_kind.c_str(), n->boss_approach, n->most_of_one_design);
      out += line;
    } else {
      out += " - | - | - |\n";
    }
  };
  std::vector<LevelFigures> all;
  for (size_t m = 0; m < levels.size(); m++) {
    if (!levels[m]) continue;
    all.push_back(MeasureLevel(*levels[m]));
    std::snprintf(line, sizeof line, "%02zu", m);
    // `line` becomes a std::string of its own in this call, which is needed because row writes its
    // output into the same buffer while reading the name.
    row(line, all.back(), m < notes.size() && notes[m] ? &*notes[m] : nullptr);
  }
  if (all.empty()) return out;
  row("median", MedianFigures(all), nullptr);
  // Starts from the first map and then takes the worst of each figure separately: the lowest where
  // more is better, the highest where less is better, as with the corridor share.
  LevelFigures lo = all.front();
  for (const LevelFigures &f : all) {
    lo.floor_share = std::min(lo.floor_share, f.floor_share);
    lo.rooms = std::min(lo.rooms, f.rooms);
    lo.loops = std::min(lo.loops, f.loops);
    lo.corridor_share = std::max(lo.corridor_share, f.corridor_share);
    lo.doors = std::min(lo.doors, f.doors);
    lo.push_walls = std::min(lo.push_walls, f.push_walls);
    lo.wall_codes = std::min(lo.wall_codes, f.wall_codes);
    lo.largest_room = std::min(lo.largest_room, f.largest_room);
    // A negative depth means no key was measured, so it must not pass for the shallowest key.
    if (f.key_depth >= 0) lo.key_depth = lo.key_depth < 0 ? f.key_depth : std::min(lo.key_depth, f.key_depth);
    lo.start_clearance = std::min(lo.start_clearance, f.start_clearance);
    lo.twin_doors = std::max(lo.twin_doors, f.twin_doors);
    lo.enemies = std::min(lo.enemies, f.enemies);
    // The worst map here is the one with most wings lacking an ambush; both numbers are taken
    // together so that the printed pair belongs to one map. 1/3 (two lacking) replaces 1/2 (one
    // lacking).
    if (f.wings - f.ambush_wings > lo.wings - lo.ambush_wings) lo.wings = f.wings, lo.ambush_wings = f.ambush_wings;
    lo.unwatched = std::max(lo.unwatched, f.unwatched);
    lo.short_cuts = std::min(lo.short_cuts, f.short_cuts);
    lo.unhinted = std::max(lo.unhinted, f.unhinted);
    lo.poor_secrets = std::max(lo.poor_secrets, f.poor_secrets);
    lo.landmark_doors = std::max(lo.landmark_doors, f.landmark_doors);
    lo.areas = std::max(lo.areas, f.areas);
  }
  row("worst", lo, nullptr);
  // Filled by position, so the values must follow the order of the members of LevelFigures;
  // inserting or moving a member there shifts the goals without an error where the types still
  // fit.
  LevelFigures goal{kGoalFloorShare, kGoalRooms, kGoalLoops, kGoalCorridorShare, kGoalDoors, kGoalPushWalls, kGoalWallCodes,
                    kGoalLandmarkFloor, kGoalKeyDepth, kGoalStartClearance, 0, kGoalEnemies, 3, 3, 0, kGoalShortCuts, 0, 0,
                    kGoalLandmarkDoors, kMaxAreas - 1};
  row("goal", goal, nullptr);
  // The goals that are ranges, or that concern the notes, do not fit the single values of the goal
  // row and are written out below the table.
  std::snprintf(line, sizeof line, "goals of the plan: corridor %.2f to %.2f, floor up to %.2f, boss approach %d, one design at most %d times\n",
                kGoalCorridorShareMin, kGoalCorridorShareMax, kGoalFloorShareMax, kGoalBossApproach, kGoalDesignRepeats);
  out += line;
  return out;
}

}  // namespace mkdata

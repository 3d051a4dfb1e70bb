// The playable level generator (see level_generator.h).
//
// Layout: the map is cut into a 4 x 4 grid of 16 x 16 slots. A level takes some of them
// (more for a longer par time), each slot holding one room of its own size that always covers
// the slot's middle row and column. The rooms form a tree grown from the start room: each
// branch is a one-tile corridor along the middle row or column between two neighbouring
// slots, with a door in the wall of the room nearer the start. The exit room is the one
// farthest from the start; the doors on the way there may be locked, with their keys in rooms
// reached before them. Elevator cabins and secret closets are carved into the solid rock
// beside the rooms only where the rock around them is untouched, so they never open into
// anything else. Large rooms get pillars two tiles in from their walls; the boss hall of a boss
// that drops the gold key gets a walled-off victory chamber. A layout the solver refuses is
// thrown away and the next one drawn.
#include "mkdata/level_generator.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "mkdata/level_solver.h"
#include "mkdata/levels.h"

namespace mkdata {

namespace {

constexpr int kSlot = 16;
constexpr int kSlots = 4;
constexpr uint16_t kSwitch = 21;
constexpr uint16_t kChamberArea = 143;  // the victory chamber's floor: area 36, beyond the rooms' 1..16

struct Rng {
  uint32_t s;
  uint32_t Next() {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return s;
  }
  int Below(int n) { return n <= 1 ? 0 : static_cast<int>(Next() % static_cast<uint32_t>(n)); }
  int Range(int lo, int hi) { return lo + Below(hi - lo + 1); }  // lo .. hi inclusive
  bool Chance(int percent) { return Below(100) < percent; }
};

struct Room {
  int slot = 0;             // 0..15, column slot % 4, row slot / 4
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // floor tiles, inclusive
  int parent = -1;          // room index nearer the start; -1 for the start room
  int depth = 0;
  uint16_t wall = 1;        // wall code around this room
  int lock = 0;             // lock of the door from the parent into this room
  bool main_path = false;
  int cx() const { return (slot % kSlots) * kSlot + kSlot / 2; }
  int cy() const { return (slot / kSlots) * kSlot + kSlot / 2; }
};

// Wall codes of each theme (never 21 or 22, the elevator switch).
const uint16_t kStone[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
const uint16_t kGreen[] = {11, 12, 13, 14, 15, 16, 17, 18, 19, 20};
const uint16_t kBrick[] = {23, 24, 25, 26, 27, 28, 29, 30, 31, 32};
const uint16_t kWood[] = {33, 34, 35, 36, 37, 38, 39, 40, 41, 42};
const uint16_t kMetal[] = {43, 44, 45, 46, 47, 48, 49, 50, 51, 52};
const uint16_t kTech[] = {53, 54, 55, 56, 57, 58, 59, 60};
const uint16_t kCave[] = {61, 62, 63};

struct Theme {
  const uint16_t *codes;
  int count;
};
const Theme kThemes[7] = {{kStone, 10}, {kGreen, 10}, {kBrick, 10}, {kWood, 10}, {kMetal, 10}, {kTech, 8}, {kCave, 3}};

// The game's ceiling colour of each level (episode rows, levels 1..10).
const uint8_t kCeiling[6][10] = {
    {29, 29, 29, 29, 29, 29, 29, 29, 29, 191}, {78, 78, 78, 29, 141, 78, 29, 45, 29, 141},
    {29, 29, 29, 29, 29, 45, 221, 29, 29, 152}, {29, 157, 45, 221, 221, 157, 45, 77, 29, 221},
    {125, 29, 45, 45, 221, 215, 29, 29, 29, 45}, {29, 29, 29, 29, 221, 221, 125, 221, 221, 221}};

// The theme a level's walls are drawn from: the episode's own set under the plain grey
// ceiling, a set that suits the other ceiling colours elsewhere (dark red: cave and brick,
// blue: metal and tech, brown: wood).
int ThemeOf(int episode, int level) {
  switch (kCeiling[episode % 6][level % 10]) {
    case 29: return episode % 6;
    case 221: case 215: return 6;  // cave
    case 141: case 152: case 157: case 125: return 4;  // metal
    case 78: case 77: return 3;    // wood
    case 45: return 2;             // brick
    default: return 5;             // tech
  }
}

struct Level {
  LevelPlanes lv;
  Rng rng;
  std::vector<Room> rooms;
  std::array<uint8_t, 4096> reserved{};  // tiles that must stay free of objects
  int episode = 0, level = 0;

  uint16_t &P0(int x, int y) { return lv.at0(x, y); }
  uint16_t &P1(int x, int y) { return lv.at1(x, y); }
  bool Rock(int x, int y) const {
    return x >= 0 && y >= 0 && x < 64 && y < 64 && lv.at0(x, y) >= 1 && lv.at0(x, y) <= 63;
  }
  void Reserve(int x, int y) { reserved[static_cast<size_t>(y * 64 + x)] = 1; }
  bool Reserved(int x, int y) const { return reserved[static_cast<size_t>(y * 64 + x)] != 0; }
  static uint16_t Area(int room) { return static_cast<uint16_t>(108 + room); }  // rooms: areas 1..16

  // True when every tile of the rectangle, grown by one on each side, is rock.
  bool RockAround(int x0, int y0, int x1, int y1) const {
    for (int y = y0 - 1; y <= y1 + 1; y++)
      for (int x = x0 - 1; x <= x1 + 1; x++)
        if (!Rock(x, y) || x <= 0 || y <= 0 || x >= 63 || y >= 63) return false;
    return true;
  }
  // A free interior tile of a room for an object: away from the walls, off the middle row and
  // column (doors open onto them), not reserved, nothing there yet.
  bool FreeSpot(const Room &r, int *ox, int *oy) {
    for (int tries = 0; tries < 60; tries++) {
      const int x = rng.Range(r.x0 + 1, std::max(r.x0 + 1, r.x1 - 1));
      const int y = rng.Range(r.y0 + 1, std::max(r.y0 + 1, r.y1 - 1));
      if (x >= r.x1 || y >= r.y1 || x == r.cx() || y == r.cy() || Reserved(x, y) || lv.at1(x, y) != 0) continue;
      *ox = x;
      *oy = y;
      return true;
    }
    return false;
  }
  bool Place(const Room &r, uint16_t code) {
    int x, y;
    if (!FreeSpot(r, &x, &y)) return false;
    P1(x, y) = code;
    return true;
  }
};

// Code of a soldier, dog or mutant: `stand` is the all-tier standing code of the kind, tier
// 1 (all), 2 (2+) or 3 (3 only), facing 0 east, 1 north, 2 west, 3 south.
uint16_t EnemyCode(int stand, bool patrol, int tier, int facing) {
  const bool mutant = stand == 216;
  int code = stand + (patrol ? 4 : 0) + facing;
  if (tier == 2) code += mutant ? 18 : 36;
  if (tier == 3) code += mutant ? 36 : 72;
  return static_cast<uint16_t>(code);
}

// The kinds a level may hold, by how far into the game it lies.
int PickKind(Rng &rng, int episode, int level) {
  std::vector<int> kinds = {108, 108, 108};  // guards everywhere
  if (level >= 1 || episode >= 1) kinds.push_back(134);  // dogs
  if (level >= 2 || episode >= 1) kinds.push_back(116);  // officers
  if (level >= 3 || episode >= 2) kinds.push_back(126);  // SS
  if (episode >= 1 && level >= 2) kinds.push_back(216);  // mutants
  return kinds[static_cast<size_t>(rng.Below(static_cast<int>(kinds.size())))];
}

// Grows the room tree over the slot grid; false when the rooms do not fit.
bool LayRooms(Level &L, int count) {
  std::array<int, 16> taken;
  taken.fill(-1);
  Room first;
  first.slot = L.rng.Below(16);
  L.rooms.push_back(first);
  taken[static_cast<size_t>(first.slot)] = 0;
  while (static_cast<int>(L.rooms.size()) < count) {
    std::vector<std::pair<int, int>> options;  // (room, free neighbour slot)
    for (size_t i = 0; i < L.rooms.size(); i++) {
      const int s = L.rooms[i].slot, c = s % kSlots, r = s / kSlots;
      const int ns[4][2] = {{c + 1, r}, {c - 1, r}, {c, r + 1}, {c, r - 1}};
      for (const auto &n : ns)
        if (n[0] >= 0 && n[1] >= 0 && n[0] < kSlots && n[1] < kSlots && taken[static_cast<size_t>(n[1] * kSlots + n[0])] < 0)
          options.emplace_back(static_cast<int>(i), n[1] * kSlots + n[0]);
    }
    if (options.empty()) return false;
    // Prefer growing from the newest rooms: longer walks, fewer stubs.
    const int n = static_cast<int>(options.size());
    const int k = L.rng.Chance(60) ? n - 1 - L.rng.Below(std::min(3, n)) : L.rng.Below(n);
    const auto pick = options[static_cast<size_t>(k)];
    Room r;
    r.slot = pick.second;
    r.parent = pick.first;
    r.depth = L.rooms[static_cast<size_t>(pick.first)].depth + 1;
    taken[static_cast<size_t>(r.slot)] = static_cast<int>(L.rooms.size());
    L.rooms.push_back(r);
  }
  // Sizes: each room covers its slot's middle row and column and leaves at least two rock
  // tiles to the slot's edge.
  const Theme &theme = kThemes[ThemeOf(L.episode, L.level)];
  const uint16_t main_wall = LevelWallCode(L.episode, L.level);
  for (Room &r : L.rooms) {
    const int sx = (r.slot % kSlots) * kSlot, sy = (r.slot / kSlots) * kSlot;
    const int w = L.rng.Range(5, 12), h = L.rng.Range(5, 12);
    r.x0 = std::clamp(sx + 8 - L.rng.Range(1, w - 2), sx + 2, sx + 8);
    r.x1 = std::min(r.x0 + w - 1, sx + 13);
    r.y0 = std::clamp(sy + 8 - L.rng.Range(1, h - 2), sy + 2, sy + 8);
    r.y1 = std::min(r.y0 + h - 1, sy + 13);
    if (r.x1 < sx + 9) r.x1 = sx + 9;
    if (r.y1 < sy + 9) r.y1 = sy + 9;
    r.wall = L.rng.Chance(50) ? main_wall : theme.codes[L.rng.Below(theme.count)];
  }
  return true;
}

void CarveRooms(Level &L) {
  // Solid rock of the level's main code; each room's own wall code on the ring around it.
  L.lv.plane0.fill(LevelWallCode(L.episode, L.level));
  L.lv.plane1.fill(0);
  for (size_t i = 0; i < L.rooms.size(); i++) {
    const Room &r = L.rooms[i];
    for (int y = r.y0 - 1; y <= r.y1 + 1; y++)
      for (int x = r.x0 - 1; x <= r.x1 + 1; x++) L.P0(x, y) = r.wall;
    for (int y = r.y0; y <= r.y1; y++)
      for (int x = r.x0; x <= r.x1; x++) L.P0(x, y) = Level::Area(static_cast<int>(i));
  }
}

// The corridor and door from each room's parent to it; the door stands in the parent's wall.
void CarveCorridors(Level &L) {
  for (size_t i = 1; i < L.rooms.size(); i++) {
    const Room &r = L.rooms[i];
    const Room &p = L.rooms[static_cast<size_t>(r.parent)];
    const uint16_t area = Level::Area(static_cast<int>(i));
    const int lock = r.lock;
    if (p.slot / kSlots == r.slot / kSlots) {  // east-west corridor along the middle row
      const int y = p.cy();
      const int step = r.slot > p.slot ? 1 : -1;
      const int door_x = step > 0 ? p.x1 + 1 : p.x0 - 1;
      const int end_x = step > 0 ? r.x0 : r.x1;
      L.P0(door_x, y) = static_cast<uint16_t>(90 + 2 * lock);  // vertical door, passed east-west
      for (int x = door_x + step; x != end_x; x += step) L.P0(x, y) = area;
      L.Reserve(door_x - step, y);
      L.Reserve(end_x, y);
    } else {  // north-south corridor along the middle column
      const int x = p.cx();
      const int step = r.slot > p.slot ? 1 : -1;
      const int door_y = step > 0 ? p.y1 + 1 : p.y0 - 1;
      const int end_y = step > 0 ? r.y0 : r.y1;
      L.P0(x, door_y) = static_cast<uint16_t>(91 + 2 * lock);  // horizontal door
      for (int y = door_y + step; y != end_y; y += step) L.P0(x, y) = area;
      L.Reserve(x, door_y - step);
      L.Reserve(x, end_y);
    }
  }
}

// An elevator cabin off room `ri`: door in the room's east or west wall, one cabin tile, the
// switch wall beyond it (used facing east or west). The cabin floor takes `cabin_area`.
bool CarveElevator(Level &L, int ri, uint16_t cabin_area) {
  const Room &r = L.rooms[static_cast<size_t>(ri)];
  std::vector<int> rows;
  for (int y = r.y0; y <= r.y1; y++)
    if (std::abs(y - r.cy()) >= 2) rows.push_back(y);
  for (int attempt = 0; attempt < 8 && !rows.empty(); attempt++) {
    const int y = rows[static_cast<size_t>(L.rng.Below(static_cast<int>(rows.size())))];
    const int side = L.rng.Chance(50) ? 1 : -1;
    for (int s : {side, -side}) {
      const int door_x = s > 0 ? r.x1 + 1 : r.x0 - 1;
      const int cab_x = door_x + s, sw_x = door_x + 2 * s;
      if (!L.RockAround(std::min(cab_x, sw_x), y, std::max(cab_x, sw_x), y)) continue;
      if (L.Reserved(door_x - s, y) || L.lv.at1(door_x - s, y) != 0) continue;
      L.P0(door_x, y) = 100;  // elevator door, vertical
      L.P0(cab_x, y) = cabin_area;
      L.P0(sw_x, y) = kSwitch;
      L.Reserve(door_x - s, y);
      return true;
    }
  }
  return false;
}

// A secret closet behind a push wall in the wall of room `ri`: the push wall slides two tiles
// outwards (it rests on the second), and a side passage from the first holds the prize.
bool CarveSecret(Level &L, int ri, const std::vector<uint16_t> &prize) {
  const Room &r = L.rooms[static_cast<size_t>(ri)];
  for (int attempt = 0; attempt < 12; attempt++) {
    const int d = L.rng.Below(4);  // 0 north, 1 east, 2 south, 3 west
    const int dx[4] = {0, 1, 0, -1}, dy[4] = {-1, 0, 1, 0};
    int wx, wy;
    if (dx[d] == 0) {
      wx = L.rng.Range(r.x0, r.x1);
      wy = d == 0 ? r.y0 - 1 : r.y1 + 1;
    } else {
      wy = L.rng.Range(r.y0, r.y1);
      wx = d == 3 ? r.x0 - 1 : r.x1 + 1;
    }
    const int side = L.rng.Chance(50) ? 1 : -1;  // the passage turns left or right
    const int sx = dy[d] != 0 ? side : 0, sy = dx[d] != 0 ? side : 0;
    const int ax = wx + dx[d], ay = wy + dy[d];
    const int len = static_cast<int>(prize.size()) + 1;
    // Closet tiles: the two the wall slides through, then the side passage from the first.
    std::vector<std::pair<int, int>> tiles = {{ax, ay}, {ax + dx[d], ay + dy[d]}};
    for (int k = 1; k <= len; k++) tiles.emplace_back(ax + sx * k, ay + sy * k);
    bool fits = L.Rock(wx, wy) && L.P0(wx, wy) == r.wall && L.lv.at1(wx, wy) == 0;
    // The push wall: a plain wall tile with walls on both sides along the room's wall.
    fits = fits && L.Rock(wx + sx, wy + sy) && L.Rock(wx - sx, wy - sy);
    for (const auto &t : tiles) {
      if (!fits) break;
      for (int y = t.second - 1; y <= t.second + 1 && fits; y++)
        for (int x = t.first - 1; x <= t.first + 1 && fits; x++) {
          const bool own = (x == wx && y == wy) ||
                           std::find(tiles.begin(), tiles.end(), std::make_pair(x, y)) != tiles.end();
          if (own) continue;
          if (x == wx - dx[d] || y == wy - dy[d]) {
            // Tiles of the room itself touch the closet only through the push wall.
            if (x >= r.x0 && x <= r.x1 && y >= r.y0 && y <= r.y1) {
              if (std::abs(x - wx) + std::abs(y - wy) <= 1) continue;
            }
          }
          if (!L.Rock(x, y) || x <= 0 || y <= 0 || x >= 63 || y >= 63) fits = false;
        }
    }
    // The tile in front of the push wall, in the room, stays clear for the player.
    const int fx = wx - dx[d], fy = wy - dy[d];
    if (!fits || L.Reserved(fx, fy) || L.lv.at1(fx, fy) != 0) continue;
    const uint16_t area = Level::Area(ri);
    for (const auto &t : tiles) L.P0(t.first, t.second) = area;
    L.P1(wx, wy) = 98;
    L.Reserve(fx, fy);
    for (size_t k = 0; k < prize.size(); k++) L.P1(ax + sx * static_cast<int>(k + 2), ay + sy * static_cast<int>(k + 2)) = prize[k];
    return true;
  }
  return false;
}

// The room nearest the start whose door is locked on the way to room `i` (-1: none), so two
// rooms with the same answer lie behind the same locks.
int LockZone(const Level &L, int i) {
  for (; i >= 0; i = L.rooms[static_cast<size_t>(i)].parent)
    if (L.rooms[static_cast<size_t>(i)].lock != 0) return i;
  return -1;
}

// A secret short cut between west room `a` and east room `b` of two neighbouring slots that no
// corridor joins: a push wall in a's east wall slides two tiles east (it rests at the end of a
// stub) and a passage turns off the first tile one row north or south and runs on into b.
bool CarveShortcut(Level &L, int a, int b) {
  const Room &ra = L.rooms[static_cast<size_t>(a)], &rb = L.rooms[static_cast<size_t>(b)];
  for (int attempt = 0; attempt < 6; attempt++) {
    const int y = L.rng.Range(ra.y0, ra.y1);
    const int turn = L.rng.Chance(50) ? 1 : -1;
    const int y2 = y + turn;
    if (std::abs(y - ra.cy()) < 2 || std::abs(y2 - rb.cy()) < 2 || y2 < rb.y0 || y2 > rb.y1) continue;
    const int wx = ra.x1 + 1;
    std::vector<std::pair<int, int>> tiles = {{wx + 1, y}, {wx + 2, y}};
    for (int x = wx + 1; x < rb.x0; x++) tiles.emplace_back(x, y2);
    const int fx = ra.x1;
    if (L.Reserved(fx, y) || L.lv.at1(fx, y) != 0 || L.lv.at1(wx, y) != 0 || !L.Rock(wx, y - 1) || !L.Rock(wx, y + 1))
      continue;
    bool fits = true;
    for (const auto &t : tiles) {
      for (int ny = t.second - 1; ny <= t.second + 1 && fits; ny++)
        for (int nx = t.first - 1; nx <= t.first + 1 && fits; nx++) {
          if (nx == wx && ny == y) continue;
          if (std::find(tiles.begin(), tiles.end(), std::make_pair(nx, ny)) != tiles.end()) continue;
          if (nx >= rb.x0 && nx <= rb.x1 && ny >= rb.y0 && ny <= rb.y1) continue;  // b's own floor
          if (!L.Rock(nx, ny)) fits = false;
        }
    }
    // Where the passage enters b, b's wall ring stays whole beside it.
    const int ex = rb.x0 - 1;
    fits = fits && L.Rock(ex, y2 - 1) && L.Rock(ex, y2 + 1) && !L.Reserved(rb.x0, y2) && L.lv.at1(rb.x0, y2) == 0;
    if (!fits) continue;
    const uint16_t area = Level::Area(a);
    for (const auto &t : tiles) L.P0(t.first, t.second) = area;
    L.P1(wx, y) = 98;
    L.Reserve(fx, y);
    L.Reserve(rb.x0, y2);
    return true;
  }
  return false;
}

// Soldiers and dogs of a room: standing (some in ambush) and a patrol between two arrows.
void PopulateRoom(Level &L, int ri) {
  const Room &r = L.rooms[static_cast<size_t>(ri)];
  const int size = (r.x1 - r.x0 + 1) * (r.y1 - r.y0 + 1);
  const int base = 1 + (L.level + 2 * (L.episode % 6)) / 5 + (size > 60 ? 1 : 0);
  const int count = std::min(6, base + L.rng.Below(2));
  for (int n = 0; n < count; n++) {
    const int tier = n == 0 ? 1 : n % 3 == 1 ? 2 : n % 3 == 2 ? 3 : 1;
    const int kind = PickKind(L.rng, L.episode, L.level);
    int x, y;
    if (!L.FreeSpot(r, &x, &y)) break;
    const int facing = L.rng.Below(4);
    // Dogs have no standing state: they only come as patrols (below).
    L.P1(x, y) = EnemyCode(kind == 134 ? 108 : kind, false, tier, facing);
    if (L.rng.Chance(25)) L.P0(x, y) = 106;  // waits in ambush
  }
  // A patrol along a row off the middle: arrows at both ends turn it back; the tile ahead of
  // the walker is free, and the row is kept clear of objects.
  if (r.x1 - r.x0 >= 4 && L.rng.Chance(55)) {
    std::vector<int> rows;
    for (int y = r.y0 + 1; y < r.y1; y++)
      if (y != r.cy()) rows.push_back(y);
    if (rows.empty()) return;
    const int y = rows[static_cast<size_t>(L.rng.Below(static_cast<int>(rows.size())))];
    for (int x = r.x0; x <= r.x1; x++)
      if (L.lv.at1(x, y) != 0 || L.Reserved(x, y) || L.lv.at0(x, y) == 106) return;
    L.P1(r.x0, y) = 90;  // arrow east
    L.P1(r.x1, y) = 94;  // arrow west
    int kind = PickKind(L.rng, L.episode, L.level);
    if (kind == 216 && L.rng.Chance(50)) kind = 108;
    L.P1(r.x0 + 1, y) = EnemyCode(kind, true, L.rng.Range(1, 3), 0);
    for (int x = r.x0; x <= r.x1; x++) L.Reserve(x, y);
  }
}

void FurnishRoom(Level &L, int ri) {
  const Room &r = L.rooms[static_cast<size_t>(ri)];
  static const uint16_t kDecor[] = {23, 27, 32, 37, 38, 42, 46, 64, 65, 66, 67, 70};    // walk-through
  static const uint16_t kBlock[] = {24, 25, 26, 28, 30, 31, 33, 34, 35, 36, 39, 40, 41, 45, 58, 59, 60, 62, 63, 68, 69};
  const int size = (r.x1 - r.x0 + 1) * (r.y1 - r.y0 + 1);
  const int decor = 1 + size / 30;
  for (int n = 0; n < decor; n++) L.Place(r, kDecor[L.rng.Below(12)]);
  // Blocking pieces stand only on tiles with free floor all around, so no passage closes.
  for (int n = 0; n < decor; n++) {
    int x, y;
    if (!L.FreeSpot(r, &x, &y)) break;
    bool clear = x > r.x0 && x < r.x1 && y > r.y0 && y < r.y1;
    for (int yy = y - 1; yy <= y + 1 && clear; yy++)
      for (int xx = x - 1; xx <= x + 1 && clear; xx++)
        if ((xx != x || yy != y) && (BlockingStatic(L.lv.at1(xx, yy)) || L.Rock(xx, yy))) clear = false;
    if (clear) L.P1(x, y) = kBlock[L.rng.Below(21)];
  }
  static const uint16_t kTreasure[] = {52, 52, 53, 53, 54};
  for (int n = L.rng.Below(3); n > 0; n--) L.Place(r, kTreasure[L.rng.Below(5)]);
  if (L.rng.Chance(60)) L.Place(r, L.rng.Chance(50) ? 47 : 49);  // health 10 or ammunition
  if (L.rng.Chance(20)) L.Place(r, L.rng.Chance(50) ? 48 : 29);  // first aid or food
}

// The episodes whose boss ends as a corpse that drops the gold key (the first boss, Gretel);
// their episode ends on the victory-run trigger instead of the death cam.
bool BossDropsKey(int episode) { return episode % 6 == 0 || episode % 6 == 4; }

// The victory chamber of a boss hall whose boss drops the gold key: the hall's two outer
// columns on the side away from the corridor that leads in are walled off behind a gold door,
// so the trigger is reached only with the key the boss leaves. The trigger stands near the
// chamber's south end on its outer column: the running figure appears on the tile south of the
// player and runs six tiles north, all of them chamber floor.
bool CarveVictoryChamber(Level &L, int ri) {
  const Room &r = L.rooms[static_cast<size_t>(ri)];
  if (r.y1 - r.y0 < 8 || r.x1 - r.x0 < 8 || r.parent < 0) return false;
  const bool parent_east = L.rooms[static_cast<size_t>(r.parent)].slot == r.slot + 1;
  const int wall_x = parent_east ? r.x0 + 2 : r.x1 - 2;  // the inner wall
  const int inner_x = parent_east ? r.x0 + 1 : r.x1 - 1, outer_x = parent_east ? r.x0 : r.x1;
  const int hall_x = parent_east ? wall_x + 1 : wall_x - 1;  // the hall tile before the door
  const int door_y = r.y0 + 2 + L.rng.Below(r.y1 - r.y0 - 6);
  for (int y = r.y0; y <= r.y1; y++)
    for (int x : {outer_x, inner_x, wall_x})
      if (L.lv.at1(x, y) != 0 || L.Reserved(x, y)) return false;
  if (L.lv.at1(hall_x, door_y) != 0) return false;
  for (int y = r.y0; y <= r.y1; y++) {
    L.P0(wall_x, y) = r.wall;
    L.P0(inner_x, y) = L.P0(outer_x, y) = kChamberArea;
    for (int x : {outer_x, inner_x, wall_x}) L.Reserve(x, y);
  }
  L.P0(wall_x, door_y) = 92;  // gold lock, vertical
  L.Reserve(hall_x, door_y);
  L.P1(outer_x, r.y1 - 1) = 99;
  return true;
}

// Pillars of the room's own wall in a large room: cover to fight from and something for the eye.
// They stand two tiles in from the walls, never on the middle row or column (doors open onto
// them) nor on a tile kept free, so every wall tile and every door stays reachable around them:
// four corner pillars, or in a long hall a colonnade on every other tile of two rows.
void RaisePillars(Level &L, int ri) {
  const Room &r = L.rooms[static_cast<size_t>(ri)];
  const int w = r.x1 - r.x0 + 1, h = r.y1 - r.y0 + 1;
  if (w < 8 || h < 8 || L.rng.Chance(30)) return;
  std::vector<std::pair<int, int>> spots;
  if (w >= 10 && L.rng.Chance(50)) {
    for (int x = r.x0 + 2; x <= r.x1 - 2; x += 2)
      for (int y : {r.y0 + 2, r.y1 - 2}) spots.emplace_back(x, y);
  } else {
    for (int x : {r.x0 + 2, r.x1 - 2})
      for (int y : {r.y0 + 2, r.y1 - 2}) spots.emplace_back(x, y);
  }
  for (const auto &p : spots) {
    const int x = p.first, y = p.second;
    if (x == r.cx() || y == r.cy() || L.Reserved(x, y) || L.lv.at1(x, y) != 0) continue;
    L.P0(x, y) = r.wall;
    L.Reserve(x, y);
  }
}

// The path of rooms from the start to room `to`, start first.
std::vector<int> PathTo(const Level &L, int to) {
  std::vector<int> path;
  for (int i = to; i >= 0; i = L.rooms[static_cast<size_t>(i)].parent) path.push_back(i);
  std::reverse(path.begin(), path.end());
  return path;
}

// True when room `i` lies behind the door into room `door_room` (in its subtree).
bool Behind(const Level &L, int i, int door_room) {
  for (; i >= 0; i = L.rooms[static_cast<size_t>(i)].parent)
    if (i == door_room) return true;
  return false;
}

bool IsBossLevel(int level) { return level == 8; }
bool IsSecretLevel(int level) { return level == 9; }

// One attempt at a level; false when a feature did not fit.
bool Draw(Level &L, int count) {
  L.rooms.clear();
  L.reserved.fill(0);
  if (!LayRooms(L, count)) return false;
  // The exit: the deepest room (the first found among equals).
  int exit_room = 0;
  for (size_t i = 0; i < L.rooms.size(); i++)
    if (L.rooms[i].depth > L.rooms[static_cast<size_t>(exit_room)].depth) exit_room = static_cast<int>(i);
  const std::vector<int> path = PathTo(L, exit_room);
  for (int i : path) L.rooms[static_cast<size_t>(i)].main_path = true;
  const bool boss = IsBossLevel(L.level);
  if (boss) {
    // The boss hall is large: the victory run needs room to the north of its trigger.
    Room &r = L.rooms[static_cast<size_t>(exit_room)];
    const int sx = (r.slot % kSlots) * kSlot, sy = (r.slot / kSlots) * kSlot;
    r.x0 = sx + 2, r.x1 = sx + 13, r.y0 = sy + 2, r.y1 = sy + 13;
  }
  // Locks on the way to the exit: silver about halfway, gold nearer the end.
  // On a boss level whose boss drops the gold key, the gold lock is kept for the victory
  // chamber: no gold key may lie in the level.
  const bool chamber = boss && BossDropsKey(L.episode);
  std::vector<std::pair<int, int>> locks;  // (room behind the door, lock)
  const int len = static_cast<int>(path.size());
  if (len >= 4) locks.emplace_back(path[static_cast<size_t>(len / 2)], 2);
  if (len >= 6 && !chamber) locks.emplace_back(path[static_cast<size_t>(len - 1)], 1);
  for (const auto &lk : locks) L.rooms[static_cast<size_t>(lk.first)].lock = lk.second;
  CarveRooms(L);
  CarveCorridors(L);
  if (chamber && !CarveVictoryChamber(L, exit_room)) return false;
  // Player start near the north wall of the start room, facing south into it.
  {
    const Room &r = L.rooms[0];
    const int x = r.x0 + (r.x1 - r.x0) / 2 == r.cx() ? r.x0 : r.x0 + (r.x1 - r.x0) / 2;
    const int y = r.y0 + 1 == r.cy() ? r.y0 : r.y0 + 1;
    L.P1(x, y) = 21;
    for (int yy = y - 1; yy <= y + 1; yy++)
      for (int xx = x - 1; xx <= x + 1; xx++)
        if (xx >= 0 && yy >= 0 && xx < 64 && yy < 64) L.Reserve(xx, yy);
  }
  for (size_t i = 0; i < L.rooms.size(); i++) RaisePillars(L, static_cast<int>(i));
  // Keys: in a room before their door, a side room if there is one.
  for (const auto &lk : locks) {
    std::vector<int> side, before;
    for (size_t i = 1; i < L.rooms.size(); i++) {
      if (Behind(L, static_cast<int>(i), lk.first)) continue;
      before.push_back(static_cast<int>(i));
      if (!L.rooms[i].main_path) side.push_back(static_cast<int>(i));
    }
    const std::vector<int> &from = !side.empty() ? side : before;
    const int room = from.empty() ? 0 : from[static_cast<size_t>(L.rng.Below(static_cast<int>(from.size())))];
    if (!L.Place(L.rooms[static_cast<size_t>(room)], lk.second == 1 ? 43 : 44)) return false;
  }
  // Elevators: the exit off the exit room; the secret one off a side room (or any but the start
  // and the exit) on the level it belongs to.
  if (!boss && !CarveElevator(L, exit_room, Level::Area(exit_room))) return false;
  if (!boss && !IsSecretLevel(L.level) && L.level == SecretElevatorLevel(L.episode)) {
    std::vector<int> candidates;
    for (size_t i = 1; i < L.rooms.size(); i++)
      if (static_cast<int>(i) != exit_room && !L.rooms[i].main_path) candidates.push_back(static_cast<int>(i));
    if (candidates.empty())
      for (size_t i = 1; i < L.rooms.size(); i++)
        if (static_cast<int>(i) != exit_room) candidates.push_back(static_cast<int>(i));
    bool made = false;
    for (size_t k = 0; k < candidates.size() && !made; k++)
      made = CarveElevator(L, candidates[(k + static_cast<size_t>(L.rng.Below(static_cast<int>(candidates.size())))) % candidates.size()], 107);
    if (!made) return false;
  }
  // Boss, decoy and victory trigger in the exit room.
  if (boss) {
    static const uint16_t kBoss[6] = {214, 196, 178, 215, 197, 179};
    const Room &r = L.rooms[static_cast<size_t>(exit_room)];
    if (L.lv.at1(r.cx() - 1, r.y0 + 3) != 0 || L.lv.at1(r.cx() - 4, r.y0 + 3) != 0) return false;
    L.P1(r.cx() - 1, r.y0 + 3) = kBoss[L.episode % 6];
    L.Reserve(r.cx() - 1, r.y0 + 3);
    if (L.episode % 6 == 2) {
      L.P1(r.cx() - 4, r.y0 + 3) = 160;  // the fire-breathing decoy
      L.Reserve(r.cx() - 4, r.y0 + 3);
    }
  }
  // Secrets: treasure closets, one or two per level, a weapon in one of them early on.
  {
    const int wanted = 1 + L.rng.Below(2) + (count >= 10 ? 1 : 0);
    int made = 0;
    for (int tries = 0; tries < 20 && made < wanted; tries++) {
      const int ri = L.rng.Below(static_cast<int>(L.rooms.size()));
      std::vector<uint16_t> prize = {55};
      if (made == 0 && L.level <= 2) prize = {50, 54};
      else if (L.rng.Chance(30)) prize = {56};
      else if (L.rng.Chance(40)) prize = {54, 53};
      if (made == 1 && L.level >= 3 && L.rng.Chance(30)) prize = {51};
      if (CarveSecret(L, ri, prize)) made++;
    }
    if (made == 0) return false;
    // A short cut between two rooms side by side that no corridor joins, behind the same locks.
    for (size_t i = 0; i < L.rooms.size() && L.rng.Chance(70); i++)
      for (size_t j = 0; j < L.rooms.size(); j++) {
        const Room &a = L.rooms[i], &b = L.rooms[j];
        if (b.slot != a.slot + 1 || a.slot % kSlots == kSlots - 1) continue;
        if (a.parent == static_cast<int>(j) || b.parent == static_cast<int>(i)) continue;
        if (LockZone(L, static_cast<int>(i)) != LockZone(L, static_cast<int>(j))) continue;
        if (CarveShortcut(L, static_cast<int>(i), static_cast<int>(j))) {
          i = L.rooms.size();
          break;
        }
      }
  }
  // Enemies and objects.
  for (size_t i = 0; i < L.rooms.size(); i++) {
    if (i != 0) PopulateRoom(L, static_cast<int>(i));
    FurnishRoom(L, static_cast<int>(i));
  }
  if (L.level <= 1) L.Place(L.rooms[static_cast<size_t>(std::min<size_t>(1, L.rooms.size() - 1))], 50);  // machine gun
  if (IsSecretLevel(L.level)) {
    // Ghosts haunt the secret level.
    const Room &r = L.rooms[static_cast<size_t>(exit_room)];
    for (int g = 0; g < 4; g++) L.Place(r, static_cast<uint16_t>(224 + g));
  }
  return true;
}

}  // namespace

double ParMinutes(int episode, int level) {
  static const double kPar[6][8] = {{1.5, 2, 2, 3.5, 3, 3, 2.5, 2.5}, {1.5, 3.5, 3, 2, 4, 6, 1, 3},
                                    {1.5, 1.5, 2.5, 2.5, 3.5, 2.5, 2, 6}, {2, 2, 1.5, 1, 4.5, 3.5, 2, 4.5},
                                    {2.5, 1.5, 2.5, 2.5, 4, 3, 4.5, 3.5}, {6.5, 4, 4.5, 6, 5, 5.5, 5.5, 8.5}};
  if (level < 0 || level >= 8) return 0;
  return kPar[episode % 6][level];
}

int RoomsForLevel(int episode, int level) {
  if (IsBossLevel(level)) return 7;
  if (IsSecretLevel(level)) return 9;
  // About a room and a half per minute of par on top of a few: 1.5 min -> 6, 6 min -> 13.
  const double par = ParMinutes(episode, level);
  return std::clamp(static_cast<int>(std::lround(3.5 + 1.6 * par)), 5, 16);
}

uint16_t LevelWallCode(int episode, int level) {
  const Theme &t = kThemes[ThemeOf(episode, level)];
  return t.codes[(episode * 3 + level) % t.count];
}

LevelPlanes GenerateLevel(int episode, int level, uint32_t seed) {
  Level L;
  L.episode = episode;
  L.level = level;
  L.rng.s = seed * 2246822519u + static_cast<uint32_t>(episode * 10 + level + 1) * 3266489917u + 0x9E3779B9u;
  if (L.rng.s == 0) L.rng.s = 1;
  const std::string name = "E" + std::to_string(episode + 1) + " L" + std::to_string(level + 1);
  const LevelGoal goal = IsBossLevel(level) ? LevelGoal::boss : LevelGoal::exit_elevator;
  const int count = RoomsForLevel(episode, level);
  std::string last = "no layout fitted";
  for (int attempt = 0; attempt < 200; attempt++) {
    if (!Draw(L, count)) continue;
    L.lv.name = name;
    const SolverReport rep = SolveLevel(L.lv, goal);
    const bool secret_ok = level != SecretElevatorLevel(episode) || IsSecretLevel(level) || rep.secret_exit;
    // The walk to the exit should fit the par time: about 40 tiles plus 12 per minute. A
    // layout far off is drawn again while attempts remain (the first 150 of them).
    const double par = ParMinutes(episode, level);
    const double target = 40 + 12 * par;
    const bool fits = par == 0 || attempt >= 150 || (rep.path_tiles >= 0.75 * target && rep.path_tiles <= 1.4 * target);
    if (rep.ok && secret_ok && fits) return L.lv;
    if (!rep.ok) last = rep.faults.front();
    else if (!secret_ok) last = "the secret elevator cannot be reached";
  }
  throw LevelRejected("level " + name + " (map " + std::to_string(episode * 10 + level) + "): " + last);
}

void CheckLevel(const LevelPlanes &planes, int episode, int level) {
  const SolverReport rep = SolveLevel(planes, IsBossLevel(level) ? LevelGoal::boss : LevelGoal::exit_elevator);
  std::string fault;
  if (!rep.ok) fault = rep.faults.front();
  else if (level == SecretElevatorLevel(episode) && !IsBossLevel(level) && !IsSecretLevel(level) && !rep.secret_exit)
    fault = "the secret elevator cannot be reached";
  if (!fault.empty())
    throw LevelRejected("level E" + std::to_string(episode + 1) + " L" + std::to_string(level + 1) + " (map " +
                        std::to_string(episode * 10 + level) + "): " + fault);
}

std::vector<std::optional<LevelPlanes>> GeneratePlayableLevels(int episodes, uint32_t seed) {
  std::vector<std::optional<LevelPlanes>> levels(60);
  for (int e = 0; e < episodes && e < 6; e++)
    for (int l = 0; l < 10; l++) {
      LevelPlanes lv = GenerateLevel(e, l, seed);
      CheckLevel(lv, e, l);  // the last word before the level is written
      levels[static_cast<size_t>(e * 10 + l)] = std::move(lv);
    }
  return levels;
}

}  // namespace mkdata

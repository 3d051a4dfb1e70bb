// The playable level generator (see level_generator.h).
//
// Layout: rooms of the designed library (room_library.h) are packed into the 64 x 64 map side
// by side. Each new room is turned one of the ways its file allows and placed so that one of its
// door places falls on a door place of a room already there: the two share that wall, and the
// shared tile becomes the door. A level grows in wings: the start wing, a wing behind a silver
// door, a last wing behind a gold door that holds the exit elevator (on the boss level, the
// boss's arena). Once the wings stand, more rooms fill the rest of the map, each joining the
// wing of the room it opens from, so a key still opens everything behind it. Then doors are cut
// at door places where two rooms of one wing already meet, which closes loops. Secrets are
// rooms reached only through a push wall (two of three levels also hide a second room behind the
// first); on later levels a push wall also makes a short cut between two rooms of one wing.
// Each wing, and now and then a group of rooms within it, takes its own wall code of the
// episode's set. A layout the solver refuses is thrown away and the next one drawn.
#include "mkdata/level_generator.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <mutex>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "mkdata/level_solver.h"
#include "mkdata/level_stats.h"
#include "mkdata/level_text.h"
#include "mkdata/levels.h"
#include "mkdata/room_library.h"

namespace mkdata {

namespace {

constexpr int kDx[4] = {1, 0, -1, 0};  // east, north, west, south
constexpr int kDy[4] = {0, -1, 0, 1};
constexpr int kSecretWing = 3;
constexpr int kMaxRooms = 36;  // areas 1..36; area 0 is the secret elevator's cabin
constexpr int kMinRoomKinds = 8;       // kinds of designed room a level mixes, at least
constexpr int kMinShapedPercent = 40;  // of its rooms not plain rectangles, at least
constexpr int kLandmarkFloor = 150;    // floor tiles of a wing's first, landmark room, at least
constexpr int kMaxDesignRepeats = 3;   // rooms of one design on a map, at most (corridors aside)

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

bool IsBossLevel(int level) { return level == 8; }
bool IsSecretLevel(int level) { return level == 9; }
// The episodes whose boss ends as a corpse that drops the gold key (the first boss, Gretel);
// their episode ends on the victory-run trigger instead of the death cam.
bool BossDropsKey(int episode) { return episode % 6 == 0 || episode % 6 == 4; }

// ---- Rooms turned ----

int GroupFirst(uint16_t c) { return EnemyGroupFirst(c); }

// Facing (0 east, 1 north, 2 west, 3 south) after mirroring east-west and/or a quarter turn clockwise.
int Turn4(int f, bool mirror, bool quarter) {
  if (mirror) f = (6 - f) % 4;
  if (quarter) f = (f + 3) % 4;
  return f;
}

// A plane-1 code with its direction turned as the room is.
uint16_t TurnCode1(uint16_t c, bool mirror, bool quarter) {
  if (IsTextEnemy(c)) return static_cast<uint16_t>((c & ~0xFu) | static_cast<unsigned>(Turn4(c & 0xF, mirror, quarter)));
  if (const int g = GroupFirst(c); g >= 0) return static_cast<uint16_t>(g + Turn4(c - g, mirror, quarter));
  if (c >= 90 && c <= 97) {  // arrows, eight directions counter-clockwise from east
    int d = c - 90;
    if (mirror) d = (12 - d) % 8;
    if (quarter) d = (d + 6) % 8;
    return static_cast<uint16_t>(90 + d);
  }
  if (c >= 19 && c <= 22) {  // player start: north, east, south, west
    int p = c - 19;
    if (mirror) p = (4 - p) % 4;
    if (quarter) p = (p + 1) % 4;
    return static_cast<uint16_t>(19 + p);
  }
  return c;
}

// A door place of a turned room: its tile and the direction from the room out through it.
struct Place {
  int x, y, out;
};

struct Shape {
  const RoomTemplate *room = nullptr;
  int w = 0, h = 0;
  std::vector<uint16_t> p0, p1;
  std::vector<Place> places;  // door places (and the elevator cabin's door)
  int floor = 0;              // floor tiles
  int index = 0;              // the room's place in the library (Library::shapes)
  uint16_t at0(int x, int y) const { return p0[static_cast<size_t>(y * w + x)]; }
  uint16_t at1(int x, int y) const { return p1[static_cast<size_t>(y * w + x)]; }
};

bool FloorCell(uint16_t c) { return c == kTextFloor || c == 106 || (c >= 107 && c <= 143); }
bool DoorCell(uint16_t c) { return c >= 90 && c <= 101; }

Shape TurnRoom(const RoomTemplate &r, int orientation) {
  const bool mirror = (orientation & 4) != 0;
  const int quarters = orientation & 3;
  Shape s;
  s.room = &r;
  s.w = r.grid.width;
  s.h = r.grid.height;
  s.p0 = r.grid.plane0;
  s.p1 = r.grid.plane1;
  if (mirror) {
    for (int y = 0; y < s.h; y++)
      for (int x = 0; x < s.w / 2; x++) {
        std::swap(s.p0[static_cast<size_t>(y * s.w + x)], s.p0[static_cast<size_t>(y * s.w + s.w - 1 - x)]);
        std::swap(s.p1[static_cast<size_t>(y * s.w + x)], s.p1[static_cast<size_t>(y * s.w + s.w - 1 - x)]);
      }
    for (uint16_t &c : s.p1) c = TurnCode1(c, true, false);
  }
  for (int q = 0; q < quarters; q++) {
    Shape t = s;
    t.w = s.h;
    t.h = s.w;
    for (int y = 0; y < s.h; y++)
      for (int x = 0; x < s.w; x++) {
        const size_t to = static_cast<size_t>(x * t.w + (s.h - 1 - y));
        uint16_t c0 = s.at0(x, y);
        if (DoorCell(c0)) c0 = static_cast<uint16_t>(c0 % 2 == 0 ? c0 + 1 : c0 - 1);  // vertical <-> horizontal
        t.p0[to] = c0;
        t.p1[to] = TurnCode1(s.at1(x, y), false, true);
      }
    s = t;
  }
  auto outside = [&s](int x, int y) { return x < 0 || y < 0 || x >= s.w || y >= s.h || s.at0(x, y) == kTextOutside; };
  for (int y = 0; y < s.h; y++)
    for (int x = 0; x < s.w; x++) {
      const uint16_t c = s.at0(x, y);
      if (FloorCell(c)) s.floor++;
      if (c != kTextDoorPlace && !((c == 100 || c == 101) && (outside(x - 1, y) || outside(x + 1, y) || outside(x, y - 1) || outside(x, y + 1))))
        continue;
      for (int d = 0; d < 4; d++)
        if (outside(x + kDx[d], y + kDy[d]) && !outside(x - kDx[d], y - kDy[d]) && FloorCell(s.at0(x - kDx[d], y - kDy[d])))
          s.places.push_back({x, y, d});
    }
  return s;
}

// A corridor drawn in code: `length` x `width` tiles of floor (width 1 to 3), straight, or with a
// turn after `length` tiles into an arm of `arm` tiles (arm 0: straight), and an alcove on its
// side `alcove` tiles in (0: none) where a guard may stand. Every wall of its rim is a door place.
RoomTemplate CorridorTemplate(int length, int width, int arm, int alcove) {
  RoomTemplate r;
  r.name = "corridor";
  r.kind = "corridor";
  r.use = "corridor";
  r.enemies = {"guard", "dog"};
  r.rectangular = arm == 0 && alcove == 0;
  const int w = length + 2, h = (arm > 0 ? arm + width : width) + 2 + (alcove > 0 ? 1 : 0);
  const int top = alcove > 0 ? 1 : 0;  // the alcove's row above the corridor
  std::vector<bool> floor(static_cast<size_t>(w * h), false);
  auto at = [w](int x, int y) { return static_cast<size_t>(y * w + x); };
  for (int x = 1; x <= length; x++)
    for (int y = 0; y < width; y++) floor[at(x, top + 1 + y)] = true;
  for (int y = 0; y < arm; y++)
    for (int x = 0; x < width; x++) floor[at(length - width + 1 + x, top + 1 + width + y)] = true;
  if (alcove > 0) floor[at(alcove, top)] = true;
  r.grid.width = w;
  r.grid.height = h;
  r.grid.plane0.assign(static_cast<size_t>(w * h), kTextOutside);
  r.grid.plane1.assign(static_cast<size_t>(w * h), 0);
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++) {
      if (floor[at(x, y)]) {
        r.grid.plane0[at(x, y)] = kTextFloor;
        continue;
      }
      int near = 0;
      for (int dy = -1; dy <= 1; dy++)
        for (int dx = -1; dx <= 1; dx++) {
          const int nx = x + dx, ny = y + dy;
          if (nx >= 0 && ny >= 0 && nx < w && ny < h && floor[at(nx, ny)]) near |= (dx == 0 || dy == 0) ? 2 : 1;
        }
      if (near) r.grid.plane0[at(x, y)] = (near & 2) ? kTextDoorPlace : kTextRoomWall;
    }
  if (alcove > 0) r.grid.plane1[at(alcove, top)] = static_cast<uint16_t>(kTextEnemy | 1 << 4 | 3);  // facing down the corridor
  return r;
}

// The kinds of room only the secret floors are built of.
bool IsSecretFloorKind(const std::string &kind) {
  return kind == "pillar-forest" || kind == "pillar-gallery" || kind == "cell-ring" || kind == "cell-court";
}

// Every room of the library in every way it may be turned, made once; the corridors after them.
struct Library {
  std::vector<std::vector<Shape>> shapes;  // by room, then orientation
  std::vector<int> ordinary, secret, elevator, arena, victory_arena;
  std::vector<int> landmarks;  // rooms of 150 floor tiles and more, largest first: the wings' first rooms
  std::vector<int> corridors, long_corridors;  // long: straight, one tile wide, at least 8 tiles
  std::vector<int> secret_floor, secret_floor_landmarks;  // the secret floors' own rooms: mazes, cells, a hall of pillars
  std::vector<RoomTemplate> made;  // the corridors' templates
};

const Library &Shapes() {
  static Library lib;
  static std::once_flag once;
  std::call_once(once, [] {
    const std::vector<RoomTemplate> &rooms = RoomLibrary();
    // Corridors: straight ones of one to three tiles across, turning ones, ones with an alcove.
    struct C {
      int length, width, arm, alcove;
    };
    static const C kCorridors[] = {{6, 1, 0, 0},  {8, 1, 0, 0},  {10, 1, 0, 0}, {12, 1, 0, 0}, {14, 1, 0, 0}, {9, 2, 0, 0},
                                   {12, 3, 0, 0}, {7, 1, 5, 0},  {9, 1, 7, 0},  {11, 1, 4, 0}, {10, 1, 0, 5}, {13, 1, 0, 7},
                                   {8, 2, 6, 0},  {6, 1, 9, 0}, {16, 1, 0, 8}};
    lib.made.reserve(std::size(kCorridors));
    for (const C &c : kCorridors) lib.made.push_back(CorridorTemplate(c.length, c.width, c.arm, c.alcove));
    std::vector<const RoomTemplate *> all;
    for (const RoomTemplate &r : rooms) all.push_back(&r);
    for (const RoomTemplate &r : lib.made) all.push_back(&r);
    for (size_t i = 0; i < all.size(); i++) {
      const RoomTemplate &r = *all[i];
      std::vector<Shape> turned;
      for (int o = 0; o < 8; o++) {
        if (r.turns == RoomTurns::none && o != 0) continue;
        if (r.turns == RoomTurns::mirror && o != 0 && o != 2 && o != 4 && o != 6) continue;
        turned.push_back(TurnRoom(r, o));
        turned.back().index = static_cast<int>(i);
      }
      const int k = static_cast<int>(i);
      const int floor = turned.front().floor;
      lib.shapes.push_back(std::move(turned));
      if (r.use == "secret") lib.secret.push_back(k);
      else if (r.use == "elevator") lib.elevator.push_back(k);
      else if (r.use == "arena") lib.arena.push_back(k);
      else if (r.use == "victory-arena") lib.victory_arena.push_back(k);
      else if (r.use == "corridor") lib.corridors.push_back(k);
      else if (IsSecretFloorKind(r.kind)) (floor >= kLandmarkFloor ? lib.secret_floor_landmarks : lib.secret_floor).push_back(k);
      else if (floor >= kLandmarkFloor) lib.landmarks.push_back(k);
      else lib.ordinary.push_back(k);
    }
    for (size_t i = 0; i < std::size(kCorridors); i++)
      if (kCorridors[i].width == 1 && kCorridors[i].arm == 0 && kCorridors[i].length >= 8) lib.long_corridors.push_back(lib.corridors[i]);
    std::sort(lib.landmarks.begin(), lib.landmarks.end(),
              [](int a, int b) { return lib.shapes[static_cast<size_t>(a)][0].floor > lib.shapes[static_cast<size_t>(b)][0].floor; });
  });
  return lib;
}

// ---- The level being built ----

enum : uint8_t { kRock = 0, kWall = 1, kFloor = 2 };

struct Room {
  const Shape *shape = nullptr;
  int x = 0, y = 0;  // map tile of the shape's (0, 0)
  int wing = 0;
  int parent = -1, depth = 0;
  uint16_t wall = 1, accent = 2, area = 108;
  bool elevator = false;
  std::vector<Place> places;  // in map tiles
};

struct Level {
  LevelPlanes lv;
  Rng rng{1};
  int episode = 0, level = 0;
  std::array<uint8_t, 4096> use{};     // kRock, kWall, kFloor
  std::array<int16_t, 4096> owner{};   // room of a floor tile (-1 none)
  std::vector<Room> rooms;
  std::vector<uint16_t> palette;       // the level's wall codes, the main one first
  std::vector<int> kind_count;         // rooms placed per library room
  int secrets = 0;
  bool secret_area = false;  // a room made behind a secret room
  uint32_t seed = 1;
  // The plan: which wing each tile of the outline belongs to (-1 outside the outline, where no
  // floor goes; -2 free to any wing, the boss's approach and arena).
  std::array<int8_t, 4096> zone{};
  std::string outline;
  std::vector<bool> design_allowed;  // the designs this map draws its rooms from
  struct DoorMark {
    int x, y, a, b;  // tile and the two rooms it joins
  };
  std::vector<DoorMark> door_marks;
  int boss_approach = 0;  // floor tiles of the corridor before the arena
  int relaxed_zone = -1;  // a second wing's part a room being placed may also take
  int short_cuts = 0;     // push walls between two rooms already reached
  std::array<bool, 4096> reserved{};  // tiles a push wall slides over: nothing is put there

  // Takes the last room placed out again, with the door or push wall it opened through.
  void Unput(int index) {
    if (index != static_cast<int>(rooms.size()) - 1) return;
    const Room &r = rooms.back();
    const Shape &s = *r.shape;
    for (int y = 0; y < s.h; y++)
      for (int x = 0; x < s.w; x++) {
        const int mx = r.x + x, my = r.y + y;
        const size_t i = static_cast<size_t>(At(mx, my));
        if (s.at0(x, y) == kTextOutside) continue;
        if (owner[i] == index || (use[i] == kWall && !TouchesOtherFloor(mx, my, index))) {
          use[i] = kRock;
          owner[i] = -1;
          lv.plane0[i] = 0;
          lv.plane1[i] = 0;
        }
      }
    // The opening: back to a wall of the room it opened from.
    for (size_t d = door_marks.size(); d-- > 0;)
      if (door_marks[d].a == index || door_marks[d].b == index) {
        const size_t i = static_cast<size_t>(At(door_marks[d].x, door_marks[d].y));
        use[i] = kWall;
        owner[i] = -1;
        lv.plane0[i] = rooms[static_cast<size_t>(r.parent)].wall;
        lv.plane1[i] = 0;
        door_marks.erase(door_marks.begin() + static_cast<long>(d));
      }
    kind_count[static_cast<size_t>(s.index)]--;
    rooms.pop_back();
  }
  // True when (x, y) borders floor of a room other than `index` (its wall is shared).
  bool TouchesOtherFloor(int x, int y, int index) const {
    for (int dy = -1; dy <= 1; dy++)
      for (int dx = -1; dx <= 1; dx++) {
        const int o = Owner(x + dx, y + dy);
        if ((dx || dy) && Inside(x + dx, y + dy) && use[static_cast<size_t>(At(x + dx, y + dy))] == kFloor && o != index) return true;
      }
    return false;
  }

  // True when a door at (x, y) joining rooms a and b would lie within 3 tiles of another door
  // between the same two rooms along the same wall.
  bool TwinDoor(int x, int y, int a, int b) const {
    for (const DoorMark &d : door_marks)
      if (std::min(d.a, d.b) == std::min(a, b) && std::max(d.a, d.b) == std::max(a, b) &&
          ((d.x == x && std::abs(d.y - y) <= 3) || (d.y == y && std::abs(d.x - x) <= 3)))
        return true;
    return false;
  }

  static int At(int x, int y) { return y * 64 + x; }
  bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < 64 && y < 64; }
  uint8_t Use(int x, int y) const { return Inside(x, y) ? use[static_cast<size_t>(At(x, y))] : static_cast<uint8_t>(kWall); }
  int Owner(int x, int y) const { return Inside(x, y) ? owner[static_cast<size_t>(At(x, y))] : -1; }

  // True when `s` fits with its (0, 0) at (ox, oy): floor only on untouched rock inside the
  // border, walls on rock or on walls already there.
  bool Fits(const Shape &s, int ox, int oy, int wing) const {
    if (ox < 0 || oy < 0 || ox + s.w > 64 || oy + s.h > 64) return false;
    for (int y = 0; y < s.h; y++)
      for (int x = 0; x < s.w; x++) {
        const uint16_t c = s.at0(x, y);
        if (c == kTextOutside) continue;
        const int mx = ox + x, my = oy + y;
        const uint8_t u = use[static_cast<size_t>(At(mx, my))];
        // Doors count with the walls: the cabin's door lands on the wall it opens from.
        const bool solid = c == kTextRoomWall || c == kTextAccentWall || c == kTextDoorPlace || (c >= 1 && c <= 63) || DoorCell(c);
        if (solid ? u == kFloor : (u != kRock || mx == 0 || my == 0 || mx == 63 || my == 63)) return false;
        if (!solid) {
          // Floor keeps to the plan: inside the outline, in the room's own wing.
          const int z = zone[static_cast<size_t>(At(mx, my))];
          if (z == -1 || (wing < kSecretWing && z != -2 && z != wing && z != relaxed_zone)) return false;
        }
      }
    return true;
  }

  // Puts shape `s` down as a room of `wing`; returns its index.
  int Put(const Shape &s, int ox, int oy, int wing, int parent, uint16_t wall) {
    Room r;
    r.shape = &s;
    r.x = ox;
    r.y = oy;
    r.wing = wing;
    r.parent = parent;
    r.depth = parent >= 0 ? rooms[static_cast<size_t>(parent)].depth + 1 : 0;
    r.wall = wall;
    r.accent = palette[static_cast<size_t>(rng.Below(static_cast<int>(palette.size())))];
    if (r.accent == wall) r.accent = palette[(std::find(palette.begin(), palette.end(), wall) - palette.begin() + 1) % palette.size()];
    r.elevator = s.room->use == "elevator";
    const int index = static_cast<int>(rooms.size());
    // Rooms take areas 1..36; an elevator cabin, and a room beyond the 36th, shares the area of
    // the room it opens from, so a shot is heard no farther than through the door between them.
    const bool shares = parent >= 0 && (r.elevator || index >= kMaxRooms);
    r.area = shares ? rooms[static_cast<size_t>(parent)].area : static_cast<uint16_t>(108 + index);
    for (int y = 0; y < s.h; y++)
      for (int x = 0; x < s.w; x++) {
        const uint16_t c = s.at0(x, y);
        if (c == kTextOutside) continue;
        const int mx = ox + x, my = oy + y;
        const size_t i = static_cast<size_t>(At(mx, my));
        uint16_t &p0 = lv.plane0[i];
        if (FloorCell(c) || DoorCell(c)) {
          use[i] = kFloor;
          owner[i] = static_cast<int16_t>(index);
          p0 = c == kTextFloor ? r.area : c;
          lv.plane1[i] = s.at1(x, y);
        } else if (use[i] == kRock) {
          use[i] = kWall;
          p0 = c == kTextRoomWall || c == kTextDoorPlace ? wall : c == kTextAccentWall ? r.accent : c;
          lv.plane1[i] = s.at1(x, y);  // a push wall drawn into the room
        }
      }
    for (const Place &p : s.places) r.places.push_back({ox + p.x, oy + p.y, p.out});
    rooms.push_back(std::move(r));
    kind_count[static_cast<size_t>(s.index)]++;
    return index;
  }

  // A wall tile where a door or push wall may go: walls (not doors) on both sides along the
  // wall, no door next to it.
  bool Jambs(int x, int y, int out) const {
    const int sx = kDy[out] != 0 ? 1 : 0, sy = kDx[out] != 0 ? 1 : 0;
    for (int k : {-1, 1}) {
      const int jx = x + k * sx, jy = y + k * sy;
      if (!Inside(jx, jy) || use[static_cast<size_t>(At(jx, jy))] != kWall) return false;
      const uint16_t c = lv.at0(jx, jy);
      if (c < 1 || c > 63 || c == 21 || c == 22 || lv.at1(jx, jy) == 98) return false;
    }
    return true;
  }
  // A push wall at (x, y) in a wall crossed along `out`, told by a code of its own: one of the
  // level's codes that neither jamb has.
  void MakePushWall(int x, int y, int out) {
    lv.at1(x, y) = 98;
    for (int side : {1, -1})
      for (int k = 1; k <= 2; k++)
        if (Inside(x + side * k * kDx[out], y + side * k * kDy[out])) reserved[static_cast<size_t>(At(x + side * k * kDx[out], y + side * k * kDy[out]))] = true;
    const int sx = kDy[out] != 0 ? 1 : 0, sy = kDx[out] != 0 ? 1 : 0;
    const uint16_t j1 = lv.at0(x + sx, y + sy), j2 = lv.at0(x - sx, y - sy);
    for (size_t k = 0; k < palette.size(); k++) {
      const uint16_t c = palette[(k + static_cast<size_t>(x + y)) % palette.size()];
      if (c != j1 && c != j2) {
        lv.at0(x, y) = c;
        break;
      }
    }
    secrets++;
  }
  void CutDoor(int x, int y, int out, int lock) {
    door_marks.push_back({x, y, Owner(x - kDx[out], y - kDy[out]), Owner(x + kDx[out], y + kDy[out])});
    lv.at0(x, y) = static_cast<uint16_t>(90 + 2 * lock + (kDx[out] == 0 ? 1 : 0));
    lv.at1(x, y) = 0;
    use[static_cast<size_t>(At(x, y))] = kFloor;
    owner[static_cast<size_t>(At(x, y))] = -1;
  }
};

// The wall codes a level's zones take: its main code first, then others of its theme (and of
// the brick set where the theme is small), six in all.
std::vector<uint16_t> Palette(Level &L) {
  const Theme &t = kThemes[ThemeOf(L.episode, L.level)];
  std::vector<uint16_t> all(t.codes, t.codes + t.count);
  if (t.count < 6) all.insert(all.end(), kBrick, kBrick + 10);
  std::vector<uint16_t> p = {LevelWallCode(L.episode, L.level)};
  while (p.size() < 6) {
    const uint16_t c = all[static_cast<size_t>(L.rng.Below(static_cast<int>(all.size())))];
    if (std::find(p.begin(), p.end(), c) == p.end()) p.push_back(c);
  }
  return p;
}

// Places a room of one of `choices` against a door place of a room in `from` (indices), its
// first door a door of `lock` (-1: a push wall; the room behind must have two clear floor
// tiles straight in; 5: an elevator cabin's own door). `wing` -1 puts the new room in the wing
// of the room it opens from. Returns the new room's index or -1.
int Attach(Level &L, const std::vector<int> &from, const std::vector<int> &choices, int wing, int lock, int tries,
           bool prefer_new_kinds = true) {
  const Library &lib = Shapes();
  // Designs of this map's share of the library, none more than three times.
  std::vector<int> pool;
  for (int k : choices) {
    const std::string &use = lib.shapes[static_cast<size_t>(k)][0].room->use;
    const bool counted = use != "corridor" && use != "elevator";
    if (counted && L.kind_count[static_cast<size_t>(k)] >= kMaxDesignRepeats) continue;
    if (use == "room" && !L.design_allowed.empty() && !L.design_allowed[static_cast<size_t>(k)]) continue;
    pool.push_back(k);
  }
  if (from.empty() || pool.empty() || static_cast<int>(L.rooms.size()) >= kMaxRooms + 2) return -1;
  // A room beyond the last area shares the area of the room it opens from: never across a push wall.
  if (lock < 0 && static_cast<int>(L.rooms.size()) >= kMaxRooms) return -1;
  const std::vector<int> &choices_left = pool;
  for (int t = 0; t < tries; t++) {
    const int ri = from[static_cast<size_t>(L.rng.Below(static_cast<int>(from.size())))];
    const Room &a = L.rooms[static_cast<size_t>(ri)];
    if (a.places.empty()) continue;
    const int w = wing < 0 ? a.wing : wing;  // -1: the wing of the room it opens from
    const Place &p = a.places[static_cast<size_t>(L.rng.Below(static_cast<int>(a.places.size())))];
    const int fx = p.x + kDx[p.out], fy = p.y + kDy[p.out];
    if (L.Use(p.x, p.y) != kWall || L.Use(fx, fy) != kRock || !L.Jambs(p.x, p.y, p.out)) continue;
    int k = choices_left[static_cast<size_t>(L.rng.Below(static_cast<int>(choices_left.size())))];
    // Kinds already used are drawn again less: more kinds in a level.
    if (prefer_new_kinds && L.kind_count[static_cast<size_t>(k)] >= 1 && L.rng.Chance(70))
      k = choices_left[static_cast<size_t>(L.rng.Below(static_cast<int>(choices_left.size())))];
    // Shaped rooms (an outline of their own, pillars, inner walls) are drawn again for while they are few.
    if (prefer_new_kinds && lib.shapes[static_cast<size_t>(k)][0].room->rectangular && lib.shapes[static_cast<size_t>(k)][0].room->use == "room") {
      int shaped = 0, all = 0;
      for (const Room &r : L.rooms)
        if (r.shape->room->use == "room") all++, shaped += !r.shape->room->rectangular;
      if (2 * shaped < all && L.rng.Chance(80)) k = choices_left[static_cast<size_t>(L.rng.Below(static_cast<int>(choices_left.size())))];
    }
    const std::vector<Shape> &turned = lib.shapes[static_cast<size_t>(k)];
    const Shape &s = turned[static_cast<size_t>(L.rng.Below(static_cast<int>(turned.size())))];
    std::vector<const Place *> matching;
    for (const Place &q : s.places)
      if (q.out == (p.out + 2) % 4) matching.push_back(&q);
    if (matching.empty()) continue;
    const Place &q = *matching[static_cast<size_t>(L.rng.Below(static_cast<int>(matching.size())))];
    const bool cabin = DoorCell(s.at0(q.x, q.y));
    if (cabin != (lock == 5)) continue;
    if (lock < 0) {
      // Behind a push wall: it slides two tiles in and rests on the second, so both are bare
      // floor, and the tiles beside the second are floor too (the room stays whole around it).
      const int in = (q.out + 2) % 4;
      bool clear = true;
      for (int step = 1; step <= 2 && clear; step++) {
        const int x = q.x + kDx[in] * step, y = q.y + kDy[in] * step;
        clear = x >= 0 && y >= 0 && x < s.w && y < s.h && s.at0(x, y) == kTextFloor && s.at1(x, y) == 0;
      }
      const int rx = q.x + 2 * kDx[in], ry = q.y + 2 * kDy[in];
      for (int side : {-1, 1}) {
        const int sx = rx + side * kDy[in], sy = ry + side * kDx[in];
        if (!clear || sx < 0 || sy < 0 || sx >= s.w || sy >= s.h || !FloorCell(s.at0(sx, sy))) clear = false;
      }
      if (!clear) continue;
    }
    const int ox = p.x - q.x, oy = p.y - q.y;
    if (!L.Fits(s, ox, oy, w)) continue;
    uint16_t wall = a.wall;
    if (w != a.wing || L.rng.Chance(20)) wall = L.palette[static_cast<size_t>(L.rng.Below(static_cast<int>(L.palette.size())))];
    if (w != a.wing && w < kSecretWing) wall = L.palette[static_cast<size_t>(w) % L.palette.size()];
    const int ni = L.Put(s, ox, oy, w, ri, wall);
    if (lock == 5) {
      L.lv.at0(p.x, p.y) = s.at0(q.x, q.y);
      L.use[static_cast<size_t>(Level::At(p.x, p.y))] = kFloor;
      L.owner[static_cast<size_t>(Level::At(p.x, p.y))] = -1;
    } else if (lock < 0) {
      L.MakePushWall(p.x, p.y, p.out);
    } else {
      L.CutDoor(p.x, p.y, p.out, lock);
    }
    return ni;
  }
  return -1;
}

// The rooms of `wing` (-1: of the three wings, the secrets aside), elevator cabins left out unless asked.
std::vector<int> RoomsOf(const Level &L, int wing, bool include_elevators = false) {
  std::vector<int> out;
  for (size_t i = 0; i < L.rooms.size(); i++)
    if ((wing < 0 ? L.rooms[i].wing < kSecretWing : L.rooms[i].wing == wing) && (include_elevators || !L.rooms[i].elevator))
      out.push_back(static_cast<int>(i));
  return out;
}

bool IsCorridor(const Room &r) { return r.shape->room->use == "corridor"; }

// Floor tiles of the corridors and of all rooms of the three wings.
std::pair<int, int> CorridorFloor(const Level &L) {
  int corridor = 0, all = 0;
  for (const Room &r : L.rooms) {
    if (r.wing >= kSecretWing || r.elevator) continue;
    all += r.shape->floor;
    if (IsCorridor(r)) corridor += r.shape->floor;
  }
  return {corridor, all};
}

// Grows `wing` by up to `count` rooms from its own rooms (`from` when given), corridors and
// rooms by turns: a corridor off a room, a room off a corridor, while corridors stay near a
// sixth of the floor.
void Grow(Level &L, int wing, int count, const std::vector<int> &skip = {}) {
  const Library &lib = Shapes();
  for (int n = 0, misses = 0; n < count && misses < 4;) {
    std::vector<int> own;
    for (int r : RoomsOf(L, wing))
      if (std::find(skip.begin(), skip.end(), r) == skip.end()) own.push_back(r);
    const auto [cf, all] = CorridorFloor(L);
    const bool corridor = 100 * cf < 12 * all ? L.rng.Chance(65) : L.rng.Chance(15);
    std::vector<int> from;
    for (int r : own)
      if (IsCorridor(L.rooms[static_cast<size_t>(r)]) != corridor || L.rng.Chance(25)) from.push_back(r);
    // Newer rooms are grown from more often: longer wings, fewer stubs.
    if (from.size() > 4 && L.rng.Chance(50)) from.erase(from.begin(), from.end() - 4);
    if (from.empty()) from = own;
    const std::vector<int> &rooms = IsSecretLevel(L.level) ? lib.secret_floor : lib.ordinary;
    if (Attach(L, from, corridor ? lib.corridors : rooms, wing, 0, 250) >= 0 ||
        Attach(L, own, corridor ? rooms : lib.corridors, wing, 0, 250) >= 0) {
      n++;
      misses = 0;
    } else {
      misses++;
    }
  }
}

// ---- The plan ----

// The outline of the level and its wings: which tiles each wing's floor may take. Shapes: an
// L, a U, a ring round a solid core, two halves joined by a bridge, a full square round a
// central court (the start wing in the middle). `shares` are the wings' parts of the outline.
void MakeOutline(Level &L, const std::vector<int> &shares) {
  const int wings = static_cast<int>(shares.size());
  static const char *kNames[] = {"L", "U", "ring", "halves", "court"};
  int kind = static_cast<int>((L.seed * 7u + static_cast<uint32_t>(L.episode * 10 + L.level) * 3u + static_cast<uint32_t>(L.rng.Below(2))) % 5u);
  // A long level takes the outline walked round end to end (the U), a short one the compact
  // court.
  const double par = ParMinutes(L.episode, L.level);
  if (par >= 4) kind = 1;
  if (par > 0 && par <= 1.5) kind = 4;
  if (IsSecretLevel(L.level)) kind = 2;  // the secret floor: a ring round a solid core
  L.outline = kNames[kind];
  const int turn = L.rng.Below(4);
  // Canonical coordinates of a map tile: the outline is drawn once and turned.
  auto canon = [turn](int x, int y, int *cx, int *cy) {
    switch (turn) {
      case 0: *cx = x, *cy = y; break;
      case 1: *cx = y, *cy = 63 - x; break;
      case 2: *cx = 63 - x, *cy = 63 - y; break;
      default: *cx = 63 - y, *cy = x; break;
    }
  };
  auto removed = [kind](int x, int y) {
    switch (kind) {
      case 0: return x >= 37 && y <= 26;
      case 1: return x >= 23 && x <= 40 && y <= 27;
      case 2: return x >= 24 && x <= 39 && y >= 24 && y <= 39;
      case 3: return x >= 27 && x <= 36 && (y < 27 || y > 36);
      default: return false;
    }
  };
  L.zone.fill(-1);
  struct Cell {
    double t;
    int i;
  };
  std::vector<Cell> cells;
  const double a0 = kind == 0 ? std::atan2(-20.0, 20.0) : kind == 1 ? std::atan2(-20.0, 0.0) : L.rng.Below(360) * 3.14159265 / 180;
  for (int y = 1; y < 63; y++)
    for (int x = 1; x < 63; x++) {
      int cx, cy;
      canon(x, y, &cx, &cy);
      if (removed(cx, cy)) continue;
      const size_t i = static_cast<size_t>(y * 64 + x);
      if (kind == 3) {
        // Two halves: the start wing on one, the others on the other, the bridge the second's.
        L.zone[i] = static_cast<int8_t>(cx < 27 ? 0 : (cx <= 36 || wings < 3 || cy < 32) ? 1 : 2);
        continue;
      }
      if (kind == 4 && cx >= 19 && cx <= 44 && cy >= 19 && cy <= 44) {
        L.zone[i] = 0;
        continue;
      }
      double t = std::atan2(cy - 31.5, cx - 31.5) - a0;
      while (t < 0) t += 2 * 3.14159265;
      cells.push_back({t, static_cast<int>(i)});
    }
  std::sort(cells.begin(), cells.end(), [](const Cell &a, const Cell &b) { return a.t < b.t; });
  // Round the outline from the gap (or a random bearing): the wings one after another.
  const int first = kind == 4 ? 1 : 0;
  int total = 0;
  for (int w = first; w < wings; w++) total += shares[static_cast<size_t>(w)];
  size_t at = 0;
  for (int w = first; w < wings; w++) {
    const size_t n = w == wings - 1 ? cells.size() - at : cells.size() * static_cast<size_t>(shares[static_cast<size_t>(w)]) / static_cast<size_t>(std::max(1, total));
    for (size_t k = 0; k < n && at < cells.size(); k++) L.zone[static_cast<size_t>(cells[at++].i)] = static_cast<int8_t>(w);
  }
}

// The three landmark designs of map `map`: a window of three running round the landmarks, so
// that two maps in a row share none (and so their largest rooms differ in kind).
std::vector<int> LandmarksOf(int map, uint32_t seed) {
  const std::vector<int> &all = Shapes().landmarks;
  const int n = static_cast<int>(all.size());
  const int c = static_cast<int>((static_cast<uint32_t>(map) * 3u + seed) % static_cast<uint32_t>(n));
  return {all[static_cast<size_t>(c)], all[static_cast<size_t>((c + 1) % n)], all[static_cast<size_t>((c + 2) % n)]};
}

// The ordinary designs map `map` draws from: nine in twenty of them, in a pattern that gives each
// design the same number of maps.
std::vector<bool> DesignsOf(int map, uint32_t seed) {
  const Library &lib = Shapes();
  std::vector<bool> allowed(lib.shapes.size(), true);
  for (size_t j = 0; j < lib.ordinary.size(); j++)
    allowed[static_cast<size_t>(lib.ordinary[j])] = (j * 7 + static_cast<size_t>(map) + seed * 3u) % 20 < 9;
  return allowed;
}

// Tile distances from `sources` through floor and plain doors (not locked or elevator doors,
// not push walls); -1 where not reached.
std::vector<int> WalkDistances(const LevelPlanes &lv, const std::vector<int> &sources, const std::vector<int> *keep_out = nullptr) {
  std::vector<int> dist(4096, -1);
  std::vector<int> todo;
  for (int s : sources) dist[static_cast<size_t>(s)] = 0, todo.push_back(s);
  for (size_t h = 0; h < todo.size(); h++) {
    const int i = todo[h];
    for (int n : {i - 1, i + 1, i - 64, i + 64}) {
      if (n < 0 || n >= 4096 || dist[static_cast<size_t>(n)] >= 0 || (keep_out && (*keep_out)[static_cast<size_t>(n)] >= 0)) continue;
      const uint16_t c = lv.plane0[static_cast<size_t>(n)];
      if (!((c >= 106 && lv.plane1[static_cast<size_t>(n)] != 98) || c == 90 || c == 91)) continue;
      dist[static_cast<size_t>(n)] = dist[static_cast<size_t>(i)] + 1;
      todo.push_back(n);
    }
  }
  return dist;
}

// The enemy kinds a level may hold, by how far into the game it lies.
bool KindAvailable(int base, int episode, int level) {
  switch (base) {
    case 108: return true;
    case 134: return level >= 1 || episode >= 1;
    case 116: return level >= 2 || episode >= 1;
    case 126: return level >= 3 || episode >= 2;
    case 216: return episode >= 1 && level >= 2;
    default: return false;
  }
}

// A free floor tile of room `ri` for an object: bare room floor, not in front of a door.
bool FreeTile(Level &L, int ri, int *ox, int *oy) {
  const Room &r = L.rooms[static_cast<size_t>(ri)];
  const Shape &s = *r.shape;
  for (int tries = 0; tries < 80; tries++) {
    const int x = r.x + L.rng.Below(s.w), y = r.y + L.rng.Below(s.h);
    if (L.Owner(x, y) != ri || L.lv.at1(x, y) != 0 || L.lv.at0(x, y) != r.area || L.reserved[static_cast<size_t>(Level::At(x, y))]) continue;
    bool by_door = false;
    for (int d = 0; d < 4; d++) {
      const uint16_t n = L.lv.at0(x + kDx[d], y + kDy[d]);
      if (DoorCell(n) || L.lv.at1(x + kDx[d], y + kDy[d]) == 98) by_door = true;
    }
    if (by_door) continue;
    *ox = x;
    *oy = y;
    return true;
  }
  return false;
}
bool PlaceIn(Level &L, int ri, uint16_t code) {
  int x, y;
  if (!FreeTile(L, ri, &x, &y)) return false;
  L.lv.at1(x, y) = code;
  return true;
}

// Enemies, prizes and the boss from the rooms' spots; a few pick-ups in every room.
void Populate(Level &L) {
  // Spots filled: more further into the episode and the game.
  const int fill = std::min(90, 38 + 5 * L.level + 3 * (L.episode % 6));
  int tiers[4] = {0, 0, 0, 0};
  std::vector<std::pair<int, int>> unfilled;  // tiles of enemy spots left empty
  bool life = false;
  for (size_t ri = 0; ri < L.rooms.size(); ri++) {
    const Room &r = L.rooms[ri];
    const Shape &s = *r.shape;
    std::vector<int> kinds;
    for (const std::string &k : s.room->enemies)
      if (KindAvailable(EnemyBase(k), L.episode, L.level)) kinds.push_back(EnemyBase(k));
    if (kinds.empty()) kinds.push_back(108);
    for (int y = 0; y < s.h; y++)
      for (int x = 0; x < s.w; x++) {
        const int mx = r.x + x, my = r.y + y;
        if (L.Owner(mx, my) != static_cast<int>(ri)) continue;
        const uint16_t c = L.lv.at1(mx, my);
        if (IsTextEnemy(c)) {
          const int tier = (c >> 4) & 0xF;
          const bool patrol = (c & 0x100) != 0;
          // The start room and the secrets hold no one; dogs and mutants where the room calls for them.
          if (ri == 0 || r.wing == kSecretWing || !L.rng.Chance(fill)) {
            L.lv.at1(mx, my) = 0;
            if (ri != 0 && r.wing != kSecretWing) unfilled.emplace_back(mx, my);
            if (L.lv.at0(mx, my) == 106) L.lv.at0(mx, my) = r.area;
            continue;
          }
          int base = kinds[static_cast<size_t>(L.rng.Below(static_cast<int>(kinds.size())))];
          if (L.rng.Chance(25)) base = 108;
          bool walks = patrol;
          if (base == 134 && !patrol) {
            // Dogs only patrol (a standing dog is nothing the game makes): off the spot's facing
            // onto free floor, or a guard stands there instead.
            const int ax = mx + kDx[c & 3], ay = my + kDy[c & 3];
            walks = L.lv.at0(ax, ay) >= 107 && !BlockingStatic(L.lv.at1(ax, ay));
            if (!walks) base = 108;
          }
          L.lv.at1(mx, my) = EnemyCode(base, walks, tier, c & 3);
          tiers[tier]++;
        } else if (c == kTextPrize) {
          uint16_t prize = static_cast<uint16_t>(52 + L.rng.Below(4));
          if (r.wing == kSecretWing && !life && L.level >= 3 && L.rng.Chance(40)) prize = 56, life = true;
          else if (L.rng.Chance(20)) prize = L.rng.Chance(50) ? 49 : 29;
          L.lv.at1(mx, my) = prize;
        } else if (c == kTextBoss) {
          L.lv.at1(mx, my) = 0;
        }
      }
  }
  // Every tier has someone on it.
  for (int tier = 1; tier <= 3 && !unfilled.empty(); tier++)
    if (tiers[tier] == 0) {
      const auto spot = unfilled.back();
      unfilled.pop_back();
      L.lv.at1(spot.first, spot.second) = EnemyCode(108, false, tier, 3);
    }
  for (size_t ri = 0; ri < L.rooms.size(); ri++) {
    if (L.rooms[ri].elevator) continue;
    if (L.rng.Chance(50)) PlaceIn(L, static_cast<int>(ri), L.rng.Chance(50) ? 47 : 49);  // meal or ammunition
    if (L.rng.Chance(25)) PlaceIn(L, static_cast<int>(ri), L.rng.Chance(50) ? 48 : 29);  // first aid or food
    if (L.rng.Chance(35)) PlaceIn(L, static_cast<int>(ri), static_cast<uint16_t>(52 + L.rng.Below(3)));
  }
}

// Doors cut where two rooms of one wing already meet at a door place: each closes a loop.
// On later levels one such place becomes a push wall instead: a short cut.
void CloseLoops(Level &L, int wanted, bool shortcut, const std::vector<int> &closed) {
  struct Candidate {
    int x, y, out, a, b;
  };
  std::vector<Candidate> cands;
  for (size_t ri = 0; ri < L.rooms.size(); ri++)
    for (const Place &p : L.rooms[ri].places) {
      const int a = L.Owner(p.x - kDx[p.out], p.y - kDy[p.out]), b = L.Owner(p.x + kDx[p.out], p.y + kDy[p.out]);
      if (a != static_cast<int>(ri) || b < 0 || b == a || L.Use(p.x, p.y) != kWall || L.lv.at1(p.x, p.y) == 98) continue;
      const Room &ra = L.rooms[static_cast<size_t>(a)], &rb = L.rooms[static_cast<size_t>(b)];
      if (ra.wing != rb.wing || ra.wing >= kSecretWing || ra.elevator || rb.elevator) continue;
      if (std::find(closed.begin(), closed.end(), a) != closed.end() || std::find(closed.begin(), closed.end(), b) != closed.end()) continue;
      cands.push_back({p.x, p.y, p.out, std::min(a, b), std::max(a, b)});
    }
  // Distinct pairs first, in a shuffled order.
  for (size_t i = cands.size(); i > 1; i--) std::swap(cands[i - 1], cands[static_cast<size_t>(L.rng.Below(static_cast<int>(i)))]);
  std::vector<std::pair<int, int>> joined;  // pairs with a door between them
  for (size_t i = 1; i < L.rooms.size(); i++) {
    const int p = L.rooms[i].parent, c = static_cast<int>(i);
    joined.emplace_back(std::min(p, c), std::max(p, c));
  }
  int made = 0;
  for (int pass = 0; pass < 2 && made < wanted; pass++)
    for (const Candidate &c : cands) {
      if (made >= wanted) break;
      const bool seen = std::find(joined.begin(), joined.end(), std::make_pair(c.a, c.b)) != joined.end();
      if ((pass == 0 && seen) || L.Use(c.x, c.y) != kWall || !L.Jambs(c.x, c.y, c.out) || L.TwinDoor(c.x, c.y, c.a, c.b)) continue;
      bool near_door = false;
      for (int d = 0; d < 4; d++) near_door |= DoorCell(L.lv.at0(c.x + kDx[d], c.y + kDy[d])) && L.Use(c.x + kDx[d], c.y + kDy[d]) == kFloor &&
                                              L.Owner(c.x + kDx[d], c.y + kDy[d]) < 0;
      if (near_door) continue;
      if (shortcut) {
        // A push wall between them, pushed from either side: two floor tiles straight beyond it.
        bool clear = true;
        for (int side : {1, -1})
          for (int k = 1; k <= 2; k++) {
            const int tx = c.x + side * k * kDx[c.out], ty = c.y + side * k * kDy[c.out];
            clear &= L.Inside(tx, ty) && L.Owner(tx, ty) == L.Owner(c.x + side * kDx[c.out], c.y + side * kDy[c.out]) && L.lv.at1(tx, ty) == 0 &&
                     L.lv.at0(tx, ty) >= 107;
          }
        if (clear) {
          L.MakePushWall(c.x, c.y, c.out);
          L.door_marks.push_back({c.x, c.y, c.a, c.b});
          L.short_cuts++;
          shortcut = false;
          continue;
        }
      }
      L.CutDoor(c.x, c.y, c.out, 0);
      joined.emplace_back(c.a, c.b);
      made++;
    }
}

// A key's tile in the far part of a wing: bare room floor at least `far` of the wing's deepest
// walk from `dist`'s sources, in a room of `wing`.
bool PlaceKey(Level &L, const std::vector<int> &dist, int wing, uint16_t key, double far) {
  int deepest = 0;
  for (int i = 0; i < 4096; i++) deepest = std::max(deepest, dist[static_cast<size_t>(i)]);
  std::vector<int> spots;
  for (int i = 0; i < 4096; i++) {
    const int x = i % 64, y = i / 64, ri = L.Owner(x, y);
    if (dist[static_cast<size_t>(i)] < far * deepest || ri < 0) continue;
    const Room &r = L.rooms[static_cast<size_t>(ri)];
    if (r.wing != wing || r.elevator || L.lv.at1(x, y) != 0 || L.lv.at0(x, y) != r.area || L.reserved[static_cast<size_t>(i)]) continue;
    bool by_door = false;
    for (int d = 0; d < 4; d++) by_door |= DoorCell(L.lv.at0(x + kDx[d], y + kDy[d])) || L.lv.at1(x + kDx[d], y + kDy[d]) == 98;
    if (!by_door) spots.push_back(i);
  }
  if (spots.empty()) return false;
  L.lv.plane1[static_cast<size_t>(spots[static_cast<size_t>(L.rng.Below(static_cast<int>(spots.size())))])] = key;
  return true;
}

// Bare floor straight ahead of (x, y) facing `d`: floor with nothing standing on it.
int Clearance(const LevelPlanes &lv, int x, int y, int d) {
  int n = 0;
  for (int k = 1; k < 64; k++) {
    const int tx = x + kDx[d] * k, ty = y + kDy[d] * k;
    if (tx < 0 || ty < 0 || tx > 63 || ty > 63) break;
    const uint16_t c0 = lv.at0(tx, ty), c1 = lv.at1(tx, ty);
    if (c0 < 106 || c1 == 98 || BlockingStatic(c1) || (c1 >= 108 && c1 < 300)) break;
    n++;
  }
  return n;
}

// The player's start in room 0, facing the longest clear run of floor (at least three tiles).
bool PlaceStart(Level &L) {
  const Room &r = L.rooms[0];
  int best = 0, bx = 0, by = 0, bd = 0;
  for (int y = r.y; y < r.y + r.shape->h; y++)
    for (int x = r.x; x < r.x + r.shape->w; x++) {
      if (L.Owner(x, y) != 0 || L.lv.at1(x, y) != 0 || L.lv.at0(x, y) != r.area || L.reserved[static_cast<size_t>(Level::At(x, y))]) continue;
      for (int d = 0; d < 4; d++) {
        const int c = Clearance(L.lv, x, y, d) * 16 + L.rng.Below(16);
        if (c > best) best = c, bx = x, by = y, bd = d;
      }
    }
  if (best < 3 * 16) return false;
  static const uint16_t kFacing[4] = {20, 19, 22, 21};  // east, north, west, south
  L.lv.at1(bx, by) = kFacing[bd];
  return true;
}

// ---- Fights ----


// Enemies of the hardest tier added in rooms past the start until the map holds `target` actors.
void TopUpEnemies(Level &L, int target) {
  int count = 0;
  for (int i = 0; i < 4096; i++) {
    const uint16_t c = L.lv.plane1[static_cast<size_t>(i)];
    count += GroupFirst(c) >= 0 || (c >= 160 && c <= 215 && (c == 160 || c == 178 || c == 179 || c == 196 || c == 197 || c == 214 || c == 215)) ||
             (c >= 224 && c <= 227);
  }
  std::vector<int> rooms;
  for (int r : RoomsOf(L, -1))
    if (r != 0 && L.rooms[static_cast<size_t>(r)].shape->room->use != "arena" && L.rooms[static_cast<size_t>(r)].shape->room->use != "victory-arena") rooms.push_back(r);
  for (int t = 0; t < 600 && count < target && !rooms.empty(); t++) {
    const int ri = rooms[static_cast<size_t>(L.rng.Below(static_cast<int>(rooms.size())))];
    int x, y;
    if (!FreeTile(L, ri, &x, &y)) continue;
    static const int kBases[3] = {108, 116, 126};
    int base = kBases[L.rng.Below(3)];
    if (!KindAvailable(base, L.episode, L.level)) base = 108;
    L.lv.at1(x, y) = EnemyCode(base, false, 3, L.rng.Below(4));
    count++;
  }
}

// An ambush in each wing: the enemies of its landmark wait, deaf, until they see the player (on
// the court, where the player starts, those of the first room past it with enemies).
void SetAmbushes(Level &L, const std::vector<int> &landmark) {
  for (size_t w = 0; w < landmark.size(); w++) {
    std::vector<int> rooms;
    if (landmark[w] > 0) rooms.push_back(landmark[w]);
    for (int r : RoomsOf(L, static_cast<int>(w)))
      if (r != 0 && r != landmark[w]) rooms.push_back(r);
    for (int ri : rooms) {
      const Room &r = L.rooms[static_cast<size_t>(ri)];
      if (r.elevator || IsCorridor(r)) continue;
      int marked = 0;
      for (int y = r.y; y < r.y + r.shape->h; y++)
        for (int x = r.x; x < r.x + r.shape->w; x++) {
          bool patrol = false;
          if (L.Owner(x, y) != ri || EnemyGroupFirst(L.lv.at1(x, y), &patrol) < 0 || patrol) continue;
          L.lv.at0(x, y) = 106;
          marked++;
        }
      if (marked == 0 && ri == landmark[w]) {
        int x, y;
        if (!FreeTile(L, ri, &x, &y)) continue;
        L.lv.at1(x, y) = EnemyCode(108, false, 1, L.rng.Below(4));
        L.lv.at0(x, y) = 106;
        marked++;
      }
      if (marked) break;
    }
  }
}

// Every room's way in watched: where no enemy of a room sees the door the player comes in by,
// one of them is moved a few steps in from it, facing it.
void WatchTheDoors(Level &L) {
  for (const UnwatchedEntry &e : UnwatchedEntries(L.lv)) {
    const int ri = L.Owner(e.x + kDx[e.in], e.y + kDy[e.in]);
    if (ri < 0) continue;
    const Room &r = L.rooms[static_cast<size_t>(ri)];
    int from = -1;
    for (int y = r.y; y < r.y + r.shape->h; y++)
      for (int x = r.x; x < r.x + r.shape->w; x++) {
        bool patrol = false;
        if (L.Owner(x, y) != ri || EnemyGroupFirst(L.lv.at1(x, y), &patrol) < 0 || patrol) continue;
        from = y * 64 + x;  // patrols keep their beat
      }
    // The free tile of the room nearest three steps in that sees the door.
    const int door = e.y * 64 + e.x;
    int best = -1, best_score = 1 << 30;
    for (int y = r.y; y < r.y + r.shape->h; y++)
      for (int x = r.x; x < r.x + r.shape->w; x++) {
        if (L.Owner(x, y) != ri || L.lv.at1(x, y) != 0 || L.lv.at0(x, y) < 106 || L.reserved[static_cast<size_t>(Level::At(x, y))]) continue;
        const int dx = x - e.x, dy = y - e.y, steps = std::abs(dx) + std::abs(dy);
        const int inner = door + kDx[e.in] + 64 * kDy[e.in];
        if (steps < 2 || !(SightLine(L.lv, y * 64 + x, door) || SightLine(L.lv, y * 64 + x, inner))) continue;
        bool by_opening = false;  // a push wall must have room to slide, a door to be walked through
        for (int d = 0; d < 4; d++) by_opening |= DoorCell(L.lv.at0(x + kDx[d], y + kDy[d])) || L.lv.at1(x + kDx[d], y + kDy[d]) == 98;
        if (by_opening) continue;
        const int score = std::abs(steps - 3) * 4 + std::abs(kDx[e.in] != 0 ? dy : dx);
        if (score < best_score) best_score = score, best = y * 64 + x;
      }
    if (best < 0) continue;
    // A room that holds only its boss (who waits where it stands) or patrols gets a guard of its own.
    const int g = from < 0 ? EnemyCode(108, false, 1, 0) : GroupFirst(L.lv.plane1[static_cast<size_t>(from)]);
    if (from >= 0) L.lv.plane1[static_cast<size_t>(from)] = 0;
    if (from >= 0 && L.lv.plane0[static_cast<size_t>(from)] == 106) {
      L.lv.plane0[static_cast<size_t>(from)] = r.area;
      L.lv.plane0[static_cast<size_t>(best)] = 106;
    }
    // Facing the door: the way that points most nearly at it.
    const int vx = e.x - best % 64, vy = e.y - best / 64;
    int facing = 0;
    for (int d = 1; d < 4; d++)
      if (vx * kDx[d] + vy * kDy[d] > vx * kDx[facing] + vy * kDy[facing]) facing = d;
    L.lv.plane1[static_cast<size_t>(best)] = static_cast<uint16_t>(g + facing);
  }
}

// How long a level is meant to play, 0 (par a minute and a half or less) to 1 (5 minutes and more).
double Longness(const Level &L) { return std::clamp((ParMinutes(L.episode, L.level) - 1.5) / 3.5, 0.0, 1.0); }

// `rooms` ordered for a level of the given longness: by their walk from `sources` (through plain
// doors), those whose place in that order is nearest the longness first (0: the nearest room,
// 1: the farthest); the first fifth of them (at least one) kept.
std::vector<int> ByWalk(const Level &L, std::vector<int> rooms, const std::vector<int> &sources, double longness) {
  if (rooms.size() < 2 || sources.empty()) return rooms;
  const std::vector<int> dist = WalkDistances(L.lv, sources);
  std::vector<int> walk(L.rooms.size(), 1 << 20);
  for (int i = 0; i < 4096; i++) {
    const int o = L.owner[static_cast<size_t>(i)];
    if (o >= 0 && dist[static_cast<size_t>(i)] >= 0) walk[static_cast<size_t>(o)] = std::min(walk[static_cast<size_t>(o)], dist[static_cast<size_t>(i)]);
  }
  std::stable_sort(rooms.begin(), rooms.end(), [&walk](int a, int b) { return walk[static_cast<size_t>(a)] < walk[static_cast<size_t>(b)]; });
  const double n = static_cast<double>(rooms.size() - 1);
  std::vector<std::pair<double, int>> ranked;
  for (size_t k = 0; k < rooms.size(); k++) ranked.emplace_back(std::abs(static_cast<double>(k) / n - longness), rooms[k]);
  std::stable_sort(ranked.begin(), ranked.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
  std::vector<int> out;
  for (size_t k = 0; k < std::max<size_t>(1, ranked.size() / 5); k++) out.push_back(ranked[k].second);
  return out;
}

// The tiles a wing is entered by: the start room's floor, or its locked doors.
std::vector<int> WingEntry(const Level &L, int wing) {
  std::vector<int> tiles;
  for (int i = 0; i < 4096; i++) {
    const uint16_t c = L.lv.plane0[static_cast<size_t>(i)];
    if (wing == 0 ? L.owner[static_cast<size_t>(i)] == 0 : wing == 1 ? (c == 94 || c == 95) : (c == 92 || c == 93)) tiles.push_back(i);
  }
  return tiles;
}

// One attempt at a level; false when a feature did not fit.
bool Draw(Level &L) {
  const Library &lib = Shapes();
  L.lv.plane0.fill(0);
  L.lv.plane1.fill(0);
  L.use.fill(kRock);
  L.owner.fill(-1);
  L.rooms.clear();
  L.door_marks.clear();
  L.reserved.fill(false);
  L.kind_count.assign(lib.shapes.size(), 0);
  L.secrets = 0;
  L.boss_approach = 0;
  L.palette = Palette(L);
  const int map = L.episode * 10 + L.level;
  const bool boss = IsBossLevel(L.level);
  const bool key_boss = boss && BossDropsKey(L.episode);
  // The plan: the outline parted into the wings, the map's landmarks and its designs.
  const int wings = key_boss ? 2 : 3;
  MakeOutline(L, boss ? (key_boss ? std::vector<int>{5, 5} : std::vector<int>{4, 4, 2}) : std::vector<int>{1, 1, 1});
  L.design_allowed = DesignsOf(map, L.seed);
  // A secret floor is built of its own rooms (rings and courts of cells, galleries of pillars)
  // round halls of pillars; the others of the map's
  // share of the library round its three landmarks.
  const bool secret_floor = IsSecretLevel(L.level);
  std::vector<int> marks = secret_floor ? std::vector<int>(3, lib.secret_floor_landmarks.front()) : LandmarksOf(map, L.seed);
  for (size_t i = marks.size(); i > 1; i--) std::swap(marks[i - 1], marks[static_cast<size_t>(L.rng.Below(static_cast<int>(i)))]);
  std::vector<int> landmark(3, -1), entry(3, -1);
  std::vector<bool> mark_used(marks.size(), false);
  auto place_landmark = [&](int wing, int from) {
    // The wing's own design first, then any of the map's others not yet placed.
    for (size_t pass = 0; pass < marks.size(); pass++) {
      const size_t m = (static_cast<size_t>(wing) + pass) % marks.size();
      if (mark_used[m]) continue;
      landmark[static_cast<size_t>(wing)] = Attach(L, {from}, {marks[m]}, wing, 0, 300);
      if (landmark[static_cast<size_t>(wing)] >= 0) {
        mark_used[m] = true;
        return true;
      }
    }
    return false;
  };
  // The start room: on the central court the court itself, elsewhere a small room of the start
  // wing with a corridor on to the wing's landmark.
  {
    const bool court = L.outline == "court";
    bool placed = false;
    for (int t = 0; t < 300 && !placed; t++) {
      const std::vector<int> &pool = secret_floor ? lib.secret_floor : lib.ordinary;
      const int k = court ? marks[0] : pool[static_cast<size_t>(L.rng.Below(static_cast<int>(pool.size())))];
      if (!court && (!L.design_allowed[static_cast<size_t>(k)] || lib.shapes[static_cast<size_t>(k)][0].floor > 75)) continue;
      const std::vector<Shape> &turned = lib.shapes[static_cast<size_t>(k)];
      const Shape &s = turned[static_cast<size_t>(L.rng.Below(static_cast<int>(turned.size())))];
      const int ox = court ? 32 - s.w / 2 + L.rng.Range(-4, 4) : L.rng.Range(1, 63 - s.w);
      const int oy = court ? 32 - s.h / 2 + L.rng.Range(-4, 4) : L.rng.Range(1, 63 - s.h);
      if (!L.Fits(s, ox, oy, 0)) continue;
      L.Put(s, ox, oy, 0, -1, L.palette[0]);
      placed = true;
    }
    if (!placed) return false;
    if (court) {
      landmark[0] = 0;
      mark_used[0] = true;
    } else {
      bool made = false;
      for (int t = 0; t < 4 && !made; t++) {
        const int c = Attach(L, {0}, lib.corridors, 0, 0, 300);
        made = c >= 0 && place_landmark(0, c);
      }
      if (!made && !place_landmark(0, 0)) return false;
    }
  }
  const int per = (kMaxRooms - 8) / wings;  // areas left for the secrets
  Grow(L, 0, per - 2);
  // Each further wing: a corridor behind its locked door, off a corridor or the landmark of
  // the wing before, then its own landmark.
  auto open_wing = [&](int wing, int lock) {
    std::vector<int> from;
    for (int r : RoomsOf(L, wing - 1))
      if (IsCorridor(L.rooms[static_cast<size_t>(r)]) || r == landmark[static_cast<size_t>(wing - 1)]) from.push_back(r);
    // A long level opens the next wing far from this one's way in, a short one near it.
    const std::vector<int> all_from = from;
    from = ByWalk(L, from, WingEntry(L, wing - 1), Longness(L));
    // The entry corridor may start in the wing before's part of the outline and lead into its own;
    // where no corridor nor the landmark of the wing before lies near enough, any of its rooms.
    for (int t = 0; t < 10; t++) {
      if (t == 3) from = all_from;
      if (t == 6) from = RoomsOf(L, wing - 1);
      L.relaxed_zone = wing - 1;
      const int e = Attach(L, from, lib.corridors, wing, lock, 200);
      L.relaxed_zone = -1;
      if (e < 0) continue;
      entry[static_cast<size_t>(wing)] = e;
      if (place_landmark(wing, e)) return true;
      // No landmark beyond it: the corridor comes out again and the door with it.
      L.Unput(e);
    }
    return false;
  };
  if (!open_wing(1, 2)) return false;
  Grow(L, 1, per - 2);
  std::vector<int> closed;  // the boss's approach and arena: nothing more opens off them
  if (boss) {
    // The arena last: down a corridor of eight tiles or more from the far end of the wing before.
    const int before = key_boss ? 1 : 1;
    const int wing = key_boss ? 1 : 2;
    std::vector<int> deep = RoomsOf(L, before);
    std::sort(deep.begin(), deep.end(), [&L](int a, int b) { return L.rooms[static_cast<size_t>(a)].depth > L.rooms[static_cast<size_t>(b)].depth; });
    if (deep.size() > 5) deep.resize(5);
    const std::vector<int> &arena = key_boss ? lib.victory_arena : lib.arena;
    int approach = -1, a = -1;
    for (int t = 0; t < 8 && a < 0; t++) {
      approach = Attach(L, deep, lib.long_corridors, wing, key_boss ? 0 : 1, 300);
      if (approach < 0) continue;
      a = Attach(L, {approach}, arena, wing, 0, 400);
      if (a < 0) L.Unput(approach);  // no room for the arena at its end: another corridor
    }
    if (a < 0) return false;
    L.boss_approach = L.rooms[static_cast<size_t>(approach)].shape->floor;
    closed = {approach, a};
  } else {
    if (!open_wing(2, 1)) return false;
    Grow(L, 2, per - 2);
    // The exit elevator off the wing's deepest room that has space for it.
    // The exit: the longer the level's par the farther in the wing from its gold door.
    std::vector<int> wing2;
    for (int r : RoomsOf(L, 2))
      if (!IsCorridor(L.rooms[static_cast<size_t>(r)])) wing2.push_back(r);
    std::vector<int> order = ByWalk(L, wing2, WingEntry(L, 2), Longness(L));
    for (int r : wing2)
      if (std::find(order.begin(), order.end(), r) == order.end()) order.push_back(r);
    wing2 = order;
    int cabin = -1;
    for (size_t i = 0; i < wing2.size() && cabin < 0; i++) cabin = Attach(L, {wing2[i]}, lib.elevator, 2, 5, 60);
    if (cabin < 0) return false;
  }
  // The secret elevator off a room of the first two wings but the start.
  if (!boss && !IsSecretLevel(L.level) && L.level == SecretElevatorLevel(L.episode)) {
    std::vector<int> from;
    for (int r : RoomsOf(L, -1))
      if (r != 0 && L.rooms[static_cast<size_t>(r)].wing < 2) from.push_back(r);
    const int cabin = Attach(L, from, lib.elevator, L.rooms[static_cast<size_t>(from.empty() ? 0 : from[0])].wing, 5, 600);
    if (cabin < 0) return false;
    const Room &c = L.rooms[static_cast<size_t>(cabin)];
    for (int y = c.y; y < c.y + c.shape->h; y++)
      for (int x = c.x; x < c.x + c.shape->w; x++)
        if (L.Owner(x, y) == cabin) L.lv.at0(x, y) = 107;
  }
  // Secrets: rooms behind push walls; on two levels in three a second room behind the first.
  const int wanted = 3 + (L.rng.Chance(40) ? 1 : 0);
  const bool deep_secret = WantsSecretArea(L.episode, L.level, L.seed);
  int secret_rooms = 0;
  bool made_deep = false;
  for (int t = 0; t < 12 && L.secrets < wanted; t++) {
    const int s = Attach(L, RoomsOf(L, -1), lib.secret, kSecretWing, -1, 200, false);
    if (s < 0) continue;
    secret_rooms++;
    if (deep_secret && !made_deep) made_deep = Attach(L, {s}, lib.secret, kSecretWing, 0, 100, false) >= 0;
  }
  L.secret_area = made_deep;
  if (deep_secret && !made_deep) return false;
  if (L.secrets < 2 || secret_rooms == 0) return false;
  // Fill the rest of each wing's part, each new room in the wing of the one it opens from.
  for (int w = 0; w < wings; w++) Grow(L, w, kMaxRooms, closed);
  L.short_cuts = 0;
  CloseLoops(L, 4 + L.rng.Below(4), true, closed);
  if (L.short_cuts == 0) return false;
  // The rest of the rock is the main wall.
  for (int i = 0; i < 4096; i++)
    if (L.use[static_cast<size_t>(i)] == kRock) L.lv.plane0[static_cast<size_t>(i)] = L.palette[0];
  // The boss in the arena (the fire-breathing decoy beside the final boss).
  if (boss) {
    static const uint16_t kBoss[6] = {214, 196, 178, 215, 197, 179};
    bool placed = false;
    for (size_t ri = 0; ri < L.rooms.size() && !placed; ri++) {
      const Room &r = L.rooms[ri];
      const Shape &s = *r.shape;
      if (s.room->use != "arena" && s.room->use != "victory-arena") continue;
      for (int y = 0; y < s.h && !placed; y++)
        for (int x = 0; x < s.w && !placed; x++)
          if (s.at1(x, y) == kTextBoss && L.Owner(r.x + x, r.y + y) == static_cast<int>(ri)) {
            L.lv.at1(r.x + x, r.y + y) = kBoss[L.episode % 6];
            placed = true;
            if (L.episode % 6 == 2 && !PlaceIn(L, static_cast<int>(ri), 160)) return false;
          }
    }
    if (!placed) return false;
  }
  Populate(L);
  // The player starts in the first room facing into it; each key lies in the far part of the
  // wing before its door.
  if (!PlaceStart(L)) return false;
  std::vector<int> start;
  for (int i = 0; i < 4096; i++)
    if (L.lv.plane1[static_cast<size_t>(i)] >= 19 && L.lv.plane1[static_cast<size_t>(i)] <= 22) start.push_back(i);
  const std::vector<int> d0 = WalkDistances(L.lv, start);
  // Longer par times send the player further: the keys deeper in their wings.
  const double far = 0.62 + 0.3 * Longness(L);
  if (!PlaceKey(L, d0, 0, 44, far)) return false;
  if (!key_boss) {
    std::vector<int> silver;
    for (int i = 0; i < 4096; i++)
      if (L.lv.plane0[static_cast<size_t>(i)] == 94 || L.lv.plane0[static_cast<size_t>(i)] == 95) silver.push_back(i);
    if (!PlaceKey(L, WalkDistances(L.lv, silver, &d0), 1, 43, far)) return false;
  }
  if (L.level <= 1) PlaceIn(L, L.rooms.size() > 1 ? 1 : 0, 50);  // machine gun
  if (IsSecretLevel(L.level)) {
    const std::vector<int> wing2 = RoomsOf(L, 2);
    for (int g = 0; g < 4 && !wing2.empty(); g++) PlaceIn(L, wing2[static_cast<size_t>(g) % wing2.size()], static_cast<uint16_t>(224 + g));
  }
  // The fights: more enemies further into the episode, an ambush in every wing, every way in watched.
  TopUpEnemies(L, kGoalEnemies + (L.level < 8 ? 2 * L.level : 4) + L.episode % 6);
  SetAmbushes(L, std::vector<int>(landmark.begin(), landmark.begin() + (boss ? 2 : 3)));
  for (int pass = 0; pass < 3 && !UnwatchedEntries(L.lv).empty(); pass++) WatchTheDoors(L);
  return true;
}

LevelMakeup MakeupOf(const Level &L) {
  LevelMakeup m;
  for (const Room &r : L.rooms) {
    if (r.wing == kSecretWing) m.secret_rooms++;
    if (r.elevator || r.wing == kSecretWing || IsCorridor(r)) continue;
    m.kinds.push_back(r.shape->room->kind);
    if (!r.shape->room->rectangular) m.shaped++;
  }
  m.secret_area = L.secret_area;
  m.outline = L.outline;
  int largest = -1;
  for (const Room &r : L.rooms) {
    if (r.wing >= kSecretWing || r.elevator) continue;
    if (largest < 0 || r.shape->floor > L.rooms[static_cast<size_t>(largest)].shape->floor) largest = static_cast<int>(&r - &L.rooms[0]);
    if (r.shape->floor >= kLandmarkFloor) m.landmarks.push_back(r.shape->room->kind);
  }
  if (largest >= 0) m.notes.largest_kind = L.rooms[static_cast<size_t>(largest)].shape->room->kind;
  m.notes.boss_approach = L.boss_approach;
  const Library &lib = Shapes();
  for (size_t k = 0; k < L.kind_count.size(); k++) {
    const std::string &use = lib.shapes[k][0].room->use;
    if (use != "corridor" && use != "elevator") m.notes.most_of_one_design = std::max(m.notes.most_of_one_design, L.kind_count[k]);
  }
  return m;
}

}  // namespace

bool WantsSecretArea(int episode, int level, uint32_t seed) { return (static_cast<uint32_t>(episode * 10 + level) + seed) % 3 != 0; }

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

LevelPlanes GenerateLevel(int episode, int level, uint32_t seed, LevelMakeup *makeup) {
  Level L;
  L.seed = seed;
  L.episode = episode;
  L.level = level;
  L.rng.s = seed * 2246822519u + static_cast<uint32_t>(episode * 10 + level + 1) * 3266489917u + 0x9E3779B9u;
  if (L.rng.s == 0) L.rng.s = 1;
  const std::string name = "E" + std::to_string(episode + 1) + " L" + std::to_string(level + 1);
  const LevelGoal goal = IsBossLevel(level) ? LevelGoal::boss : LevelGoal::exit_elevator;
  std::string last = "no layout fitted";
  for (int attempt = 0; attempt < 200; attempt++) {
    if (!Draw(L)) continue;
    L.lv.name = name;
    const SolverReport rep = SolveLevel(L.lv, goal);
    const bool secret_ok = level != SecretElevatorLevel(episode) || IsSecretLevel(level) || rep.secret_exit;
    // A layout short of the density, rooms, loops, doors, secrets or wall codes a level is meant
    // to have is drawn again while attempts remain (the first 150 of them).
    // So is one of too few kinds of room, or too few rooms that are not plain rectangles.
    const LevelFigures f = MeasureLevel(L.lv);
    LevelMakeup m = MakeupOf(L);
    std::vector<std::string> kinds = m.kinds;
    std::sort(kinds.begin(), kinds.end());
    const int distinct = static_cast<int>(std::unique(kinds.begin(), kinds.end()) - kinds.begin());
    // A secret floor is built of its own four kinds of room.
    const int min_kinds = IsSecretLevel(level) ? 4 : kMinRoomKinds;
    const bool rich = f.floor_share >= kGoalFloorShare && f.rooms >= kGoalRooms && f.loops >= kGoalLoops &&
                      f.corridor_share >= kGoalCorridorShareMin && f.corridor_share <= kGoalCorridorShareMax && f.floor_share <= kGoalFloorShareMax &&
                      f.twin_doors == 0 && f.largest_room >= kGoalLandmarkFloor && f.key_depth >= kGoalKeyDepth &&
                      f.start_clearance >= kGoalStartClearance && f.enemies >= kGoalEnemies && f.ambush_wings == f.wings &&
                      f.unwatched == 0 && f.short_cuts >= kGoalShortCuts && f.unhinted == 0 && f.poor_secrets == 0 && f.doors >= kGoalDoors && f.push_walls >= kGoalPushWalls &&
                      f.wall_codes >= kGoalWallCodes && distinct >= min_kinds && 100 * m.shaped >= kMinShapedPercent * static_cast<int>(m.kinds.size());
    if (rep.ok && secret_ok && (rich || attempt >= 150)) {
      if (makeup) *makeup = std::move(m);
      return L.lv;
    }
    if (!rep.ok) last = rep.faults.front();
    else last = "the secret elevator cannot be reached";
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

std::vector<std::optional<LevelPlanes>> GeneratePlayableLevels(int episodes, uint32_t seed, std::vector<std::optional<PlanNotes>> *notes) {
  std::vector<std::optional<LevelPlanes>> levels(60);
  if (notes) notes->assign(60, std::nullopt);
  for (int e = 0; e < episodes && e < 6; e++)
    for (int l = 0; l < 10; l++) {
      LevelMakeup makeup;
      LevelPlanes lv = GenerateLevel(e, l, seed, &makeup);
      if (notes) (*notes)[static_cast<size_t>(e * 10 + l)] = makeup.notes;
      CheckLevel(lv, e, l);  // the last word before the level is written
      levels[static_cast<size_t>(e * 10 + l)] = std::move(lv);
    }
  return levels;
}

}  // namespace mkdata

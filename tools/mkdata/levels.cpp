// Level generator (see levels.h). A level is a 4 x 4 grid of rooms, 12 x 12 floor tiles each,
// with one-tile walls between them; the rooms are visited in a snake from the top right to
// the bottom right, each door of the snake sits in a one-tile wall with wall tiles on both
// sides (its jambs), and the elevator cabins are carved into the solid rock east of the
// right-hand column of rooms.
#include "mkdata/levels.h"

#include <string>

#include "game/game_loop.h"

namespace mkdata {

namespace {

constexpr uint16_t kWall = 1;          // the border and the room walls
constexpr uint16_t kSwitch = 21;       // elevator switch wall
constexpr int kRoom = 12;              // floor tiles per room side
constexpr int kPitch = kRoom + 1;      // room plus one wall

// Small deterministic generator (the levels differ by seed, nothing else does).
struct Rng {
  uint32_t s;
  uint32_t Next() {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return s;
  }
  int Below(int n) { return static_cast<int>(Next() % static_cast<uint32_t>(n)); }
};

int RoomX(int col) { return col * kPitch + 1; }  // first floor column of a room column
int RoomY(int row) { return row * kPitch + 1; }

// The room visited k-th in the snake: row k / 4, going west on even rows, east on odd ones.
void SnakeRoom(int k, int *col, int *row) {
  *row = k / 4;
  *col = (*row % 2 == 0) ? 3 - k % 4 : k % 4;
}

struct Builder {
  LevelPlanes lv;
  Rng rng;
  void Floor(int x, int y, int area) { lv.at0(x, y) = static_cast<uint16_t>(107 + area); }
  bool IsFloor(int x, int y) const { return lv.at0(x, y) >= 107; }
  // Puts a plane-1 code on a free floor tile of a room, away from its walls.
  void PlaceInRoom(int col, int row, uint16_t code) {
    for (int tries = 0; tries < 200; tries++) {
      const int x = RoomX(col) + 2 + rng.Below(kRoom - 4), y = RoomY(row) + 2 + rng.Below(kRoom - 4);
      // Keep the middle row and column clear: doors open onto them and patrols walk there.
      if (x == RoomX(col) + kRoom / 2 || y == RoomY(row) + kRoom / 2) continue;
      if (lv.at1(x, y) == 0 && IsFloor(x, y)) {
        lv.at1(x, y) = code;
        return;
      }
    }
  }
};

// Code of a soldier or dog by base code of its all-tier standing group, tier and facing.
uint16_t Soldier(int base_stand, bool patrol, int tier, int facing, bool mutant = false) {
  int code = base_stand + (patrol ? 4 : 0) + facing;
  if (tier == 2) code += mutant ? 18 : 36;
  if (tier == 3) code += mutant ? 36 : 72;
  return static_cast<uint16_t>(code);
}

}  // namespace

int SecretElevatorLevel(int episode) {
  // One before the level the game loop continues at after the secret level.
  return static_cast<int>(ElevatorBackTo[((episode % 6) + 6) % 6]) - 1;
}

static LevelPlanes MakeLevel(int episode, int level, uint32_t seed) {
  Builder b;
  b.rng.s = seed * 2654435761u + static_cast<uint32_t>(episode * 10 + level) * 40503u + 12345u;
  if (b.rng.s == 0) b.rng.s = 1;
  b.lv.name = "E" + std::to_string(episode + 1) + " L" + std::to_string(level + 1);
  b.lv.plane0.fill(kWall);
  b.lv.plane1.fill(0);
  // Walls get a code per episode and room row, so levels look different.
  const uint16_t inner = static_cast<uint16_t>(2 + (episode * 10 + level) % 19);  // 2..20: never the switch
  for (int y = 0; y < 64; y++)
    for (int x = 0; x < 64; x++)
      if (x > 0 && y > 0 && x < 4 * kPitch && y < 4 * kPitch) b.lv.at0(x, y) = inner;
  // Rooms: areas 1..16 in snake order (area 0 is kept for the secret elevator cabin).
  for (int k = 0; k < 16; k++) {
    int col, row;
    SnakeRoom(k, &col, &row);
    for (int y = 0; y < kRoom; y++)
      for (int x = 0; x < kRoom; x++) b.Floor(RoomX(col) + x, RoomY(row) + y, k + 1);
  }
  // Doors along the snake; the door into the last room needs the gold key, the door into
  // room 8 the silver key. A vertical door (even code) is passed east-west.
  for (int k = 0; k + 1 < 16; k++) {
    int c0, r0, c1, r1;
    SnakeRoom(k, &c0, &r0);
    SnakeRoom(k + 1, &c1, &r1);
    const int lock = k + 1 == 15 ? 1 : k + 1 == 8 ? 2 : 0;
    if (r0 == r1) {
      const int x = (c0 < c1 ? RoomX(c1) : RoomX(c0)) - 1, y = RoomY(r0) + kRoom / 2;
      b.lv.at0(x, y) = static_cast<uint16_t>(90 + 2 * lock);
    } else {
      const int x = RoomX(c0) + kRoom / 2, y = RoomY(r1) - 1;
      b.lv.at0(x, y) = static_cast<uint16_t>(91 + 2 * lock);
    }
  }
  // Player start in the first room facing west (into the level).
  b.lv.at1(RoomX(3) + kRoom - 2, RoomY(0) + 2) = 22;
  // Keys before their doors: silver in room 4, gold in room 11.
  {
    int c, r;
    SnakeRoom(4, &c, &r);
    b.PlaceInRoom(c, r, 44);
    SnakeRoom(11, &c, &r);
    b.PlaceInRoom(c, r, 43);
  }
  const bool boss_level = level == 8;
  const bool secret_level = level == 9;
  // Exit elevator east of the last room (3, 3): elevator door, cabin, switch wall east of it.
  const int ex = 4 * kPitch, ey = RoomY(3) + kRoom / 2;
  if (!boss_level) {
    b.lv.at0(ex, ey) = 100;      // elevator door, vertical
    b.Floor(ex + 1, ey, 17);     // the cabin: its own area, not 0
    b.lv.at0(ex + 2, ey) = kSwitch;
  }
  // Secret elevator east of room (3, 1): its cabin floor is area 0.
  if (!secret_level && !boss_level && level == SecretElevatorLevel(episode)) {
    const int sy = RoomY(1) + kRoom / 2;
    b.lv.at0(ex, sy) = 100;
    b.Floor(ex + 1, sy, 0);
    b.lv.at0(ex + 2, sy) = kSwitch;
  }
  // A push wall on the south wall of room (1, 3) (an inner wall of the plain code). Behind it
  // the two tiles it slides through (it rests on the second), and beside the first a secret
  // alcove holding treasure and an extra life.
  {
    const int px = RoomX(1) + 3, py = 4 * kPitch;
    b.lv.at0(px, py) = inner;
    b.lv.at1(px, py) = 98;
    b.Floor(px, py + 1, 18);
    b.Floor(px, py + 2, 18);
    for (int d = 1; d <= 3; d++) b.Floor(px + d, py + 1, 18);
    b.lv.at1(px + 2, py + 1) = 55;  // treasure 5000
    b.lv.at1(px + 3, py + 1) = 56;  // extra life
  }
  // Statics and enemies in every room.
  static const uint16_t kTreasure[] = {52, 53, 54};
  static const uint16_t kDecor[] = {24, 25, 26, 27, 30, 37, 38, 39};
  for (int k = 1; k < 16; k++) {
    int c, r;
    SnakeRoom(k, &c, &r);
    b.PlaceInRoom(c, r, kTreasure[b.rng.Below(3)]);
    b.PlaceInRoom(c, r, kDecor[b.rng.Below(8)]);
    b.PlaceInRoom(c, r, k % 3 == 0 ? 47 : 49);  // health 10 or ammunition
    if (k % 5 == 0) b.PlaceInRoom(c, r, k == 5 ? 50 : 29);
    // Soldiers on the three tiers, facing into the room.
    const int mutants = episode >= 1 && k % 4 == 2;
    b.PlaceInRoom(c, r, Soldier(108, false, 1, b.rng.Below(4)));
    b.PlaceInRoom(c, r, Soldier(116, false, 2, b.rng.Below(4)));
    b.PlaceInRoom(c, r, mutants ? Soldier(216, false, 3, b.rng.Below(4), true) : Soldier(126, false, 3, b.rng.Below(4)));
  }
  // Patrols: a guard and a dog walk the middle row of rooms 2 and 6 between two turning
  // arrows; the tile ahead of each is free.
  for (int k : {2, 6, 10}) {
    int c, r;
    SnakeRoom(k, &c, &r);
    const int y = RoomY(r) + kRoom / 2 - 2;
    const int x0 = RoomX(c) + 1, x1 = RoomX(c) + kRoom - 2;
    b.lv.at1(x0, y) = 90;  // arrow east
    b.lv.at1(x1, y) = 94;  // arrow west
    for (int x = x0 + 1; x < x1; x++) b.lv.at1(x, y) = 0;
    b.lv.at1(x0 + 2, y) = Soldier(108, true, 1, 0);                     // guard patrolling east
    b.lv.at1(x1 - 3, y) = Soldier(134, true, k == 6 ? 2 : 1, 2);        // dog patrolling west
  }
  // An ambush guard in room 9.
  {
    int c, r;
    SnakeRoom(9, &c, &r);
    const int x = RoomX(c) + 2, y = RoomY(r) + 9;
    b.lv.at0(x, y) = 106;
    b.lv.at1(x, y) = Soldier(126, false, 1, 1);
  }
  if (boss_level) {
    // The boss waits in the last room. Episodes whose boss has no replay end on the
    // victory-run trigger: it stands in the last room with six free tiles north of it and a
    // free tile south (the figure appears south of the player and runs north).
    static const uint16_t kBoss[6] = {214, 196, 178, 215, 197, 179};
    const int bx = RoomX(3) + kRoom / 2, by = RoomY(3) + 3;
    b.lv.at1(bx, by) = kBoss[episode % 6];
    if (episode % 6 == 2) b.lv.at1(bx - 3, by) = 160;  // the fire-breathing decoy
    if (episode % 6 == 0 || episode % 6 == 4) {
      const int tx = RoomX(3) + kRoom - 2, ty = RoomY(3) + kRoom - 2;
      for (int y = ty - 8; y <= ty + 1; y++) b.lv.at1(tx, y) = 0;
      b.lv.at1(tx, ty) = 99;
    }
  }
  if (secret_level) {
    // Ghosts haunt the secret level.
    int c, r;
    SnakeRoom(13, &c, &r);
    for (int g = 0; g < 4; g++) b.lv.at1(RoomX(c) + 2 + 2 * g, RoomY(r) + 10) = static_cast<uint16_t>(224 + g);
  }
  return b.lv;
}

std::vector<std::optional<LevelPlanes>> MakeLevels(int episodes, uint32_t seed) {
  std::vector<std::optional<LevelPlanes>> levels(60);
  for (int e = 0; e < episodes; e++)
    for (int l = 0; l < 10; l++) levels[e * 10 + l] = MakeLevel(e, l, seed);
  return levels;
}

Bytes MakeDemo(int demo, int mapnum) {
  // Each frame: buttons 0..7 as bits, then the x and y control deltas per tic (signed bytes).
  // The player walks forward, turns, runs and fires; each demo in its own rhythm.
  Bytes d;
  d.push_back(static_cast<uint8_t>(mapnum));
  PutU16(d, 0);
  d.push_back(0);
  const int frames = 300 + 50 * demo;
  for (int f = 0; f < frames; f++) {
    const int phase = (f / (20 + 5 * demo)) % 4;
    uint8_t buttons = 0;
    int8_t cx = 0, cy = 0;
    // Buttons by bit: 0 fire, 1 strafe, 2 run, 3 use.
    switch (phase) {
      case 0: cy = -25; buttons = (f % 16 == 0) ? 1 << 3 : 0; break;  // forward, using doors ahead
      case 1: cx = demo % 2 ? 20 : -20; break;                          // turn
      case 2: cy = -25, buttons = 1 << 2; break;                        // run forward
      default: buttons = (f % 8 == 0) ? 1 : 0; cy = 10; break;          // fire and step back
    }
    d.push_back(buttons);
    d.push_back(static_cast<uint8_t>(cx));
    d.push_back(static_cast<uint8_t>(cy));
  }
  SetU16(d, 1, static_cast<uint16_t>(d.size()));
  return d;
}

}  // namespace mkdata

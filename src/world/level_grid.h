// The grids of the running level: the tile grid, the occupancy grid and the seen-tiles grid, the
// plane codes the map uses, and reading and writing the loaded map's planes.
#ifndef TARNVALE_WORLD_LEVEL_GRID_H
#define TARNVALE_WORLD_LEVEL_GRID_H

#include <cstdint>

#include "actors.h"

constexpr int MAPSIZE = 64;                // tiles per side of every map
constexpr int MAPAREA = MAPSIZE * MAPSIZE; // tiles per map
constexpr int MAXWALLTILE = 63;            // plane-0 codes 1 … 63 are walls
constexpr int ELEVATORTILE = 21;           // plane-0 code of the elevator switch wall
constexpr int FIRSTDOORTILE = 90;          // plane-0 codes 90 … 101 are doors
constexpr int LASTDOORTILE = 101;
constexpr int AMBUSHTILE = 106;            // plane-0 ambush marker: floor whose actor waits in ambush
constexpr int FIRSTAREATILE = 107;         // plane-0 floor of area 0 (code 107: the secret-elevator floor)
constexpr int LASTAREATILE = 143;          // plane-0 floor of area 36
constexpr int PWALLMARK = 64;              // tilemap value of both tiles of a moving push wall
constexpr int PUSHABLETILE = 98;           // plane-1 code of a secret push wall
constexpr int EXITTILE = 99;               // plane-1 code of the victory-run trigger
constexpr int FIRSTARROWTILE = 90;         // plane-1 patrol turning arrows 90 … 97 (dir_t = code − 90)
constexpr int LASTARROWTILE = 97;

// Grids, all [x][y] (x major: cell (x, y) is at linear index x × 64 + y).
extern uint8_t tilemap[MAPSIZE][MAPSIZE];    // 0 empty, wall code, door number | 0x80, 64 push wall, …
extern uintptr_t actorat[MAPSIZE][MAPSIZE];  // 0 empty; below 65536 a solid-tile marker; else an actor
extern uint8_t spotvis[MAPSIZE][MAPSIZE];    // 1 for the tiles seen in the current frame (ray caster)

// actorat cells: a value of 65536 or more is the address of the actor standing there.
inline bool ActorAtIsActor(uintptr_t cell) { return cell >= 0x10000; }
inline objstruct *ActorAtObject(uintptr_t cell) { return reinterpret_cast<objstruct *>(cell); }
inline uintptr_t ActorAtCell(objstruct *ob) { return reinterpret_cast<uintptr_t>(ob); }

// The plane-0 / plane-1 code of tile (x, y) of the loaded map (row-major planes: index y × 64 + x).
// Both need 0 ≤ x, y < 64 and a loaded map.
uint16_t MapPlaneCode(int plane, int x, int y);
// Row y (0 ≤ y < 64) of a plane of the loaded map: the codes of tiles (0, y) … (63, y), for the
// scans of the whole map.
const uint16_t *MapPlaneRow(int plane, int y);
// Writes a plane code of the loaded map (ambush tiles, push-wall repair).
void SetMapPlaneCode(int plane, int x, int y, uint16_t code);

#endif

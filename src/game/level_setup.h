// Level set-up: the map planes turned into the running world (tile grid, occupancy grid, doors, the
// player, static objects and actors by difficulty, ambush tiles), and the three 64 × 64 grids.
#ifndef TARNVALE_GAME_LEVEL_SETUP_H
#define TARNVALE_GAME_LEVEL_SETUP_H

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
// Writes a plane code of the loaded map (ambush tiles, push-wall repair).
void SetMapPlaneCode(int plane, int x, int y, uint16_t code);

// What a plane-1 code asks for at the current difficulty (after reducing a higher tier to its base code).
enum infospawn_t : int32_t {
    is_nothing = 0,   // nothing at set-up (empty, arrows, the victory-run trigger, a tier above the difficulty)
    is_player,        // player start: SpawnPlayer(x, y, dir) with dir 0 north, 1 east, 2 south, 3 west
    is_static,        // static object: SpawnStatic(x, y, arg) with arg 0 … 49
    is_pushwall,      // secret push wall: counts toward secretstotal
    is_stand,         // standing soldier, dog or mutant: SpawnStand(arg enemy_t, x, y, dir 0 east … 3 south)
    is_patrol,        // patrolling one: SpawnPatrol(arg enemy_t, x, y, dir)
    is_deadguard,     // dead guard decoration: SpawnDeadGuard(x, y)
    is_boss,          // one of the bosses, arg the enemy_t: SpawnBoss / SpawnGretel / SpawnSchabbs / SpawnGift /
                      // SpawnFat / SpawnFakeVorhaul / SpawnVorhaul (x, y)
    is_ghost          // ghost: SpawnGhosts(arg enemy_t, x, y)
};

// A decoded plane-1 code.
struct InfoPlaneSpawn {
    infospawn_t what;  // what to spawn
    int32_t arg;       // static type, or enemy_t
    int32_t dir;       // facing of players (0 north … 3 west) and soldiers (0 east, 1 north, 2 west, 3 south)
};

// Decodes a plane-1 code for a difficulty (tier "2+" needs difficulty > 1, tier "3" difficulty > 2).
InfoPlaneSpawn DecodeInfoPlaneCode(uint16_t code, int difficulty);

// Sets up the level gamestate names (or the one being restored while loadedgame is set).
// Ends the program on damaged maps: a plane-0 code no level uses, an area out of range, no player start
// or several, each with a message naming the level and the tile.
void SetupGameLevel();
// The grids of the map in mapsegs: walls into tilemap and actorat (plane 0, each code checked),
// empty actor, door and static lists, and the doors spawned (called by SetupGameLevel).
void SetupLevelGrids();
// Walks plane 1 and spawns what it holds, by difficulty (called by SetupGameLevel only).
void ScanInfoPlane();

#endif

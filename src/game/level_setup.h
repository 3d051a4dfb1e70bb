// Level set-up: the map planes turned into the running world (tile grid, occupancy grid, doors, the
// player, static objects and actors by difficulty, ambush tiles).
#ifndef TARNVALE_GAME_LEVEL_SETUP_H
#define TARNVALE_GAME_LEVEL_SETUP_H

#include <cstdint>

#include "actors.h"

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

// Level set-ups so far (SetupGameLevel counts each, a saved game's load among them: it sets the level
// up before it puts the saved world in place). What keeps a record of one level compares it.
extern uint32_t levelsetups;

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

// Push walls: the one secret wall block that may be sliding at a time, two tiles at most, one tile per
// 128 tics in the direction the player faced.
#ifndef TARNVALE_WORLD_PUSH_WALLS_H
#define TARNVALE_WORLD_PUSH_WALLS_H

#include <cstdint>

extern uint16_t pwallstate;  // 0 = no wall moving; otherwise tics since the push began, plus 1
extern uint16_t pwallpos;    // distance moved into the tile ahead, in 64ths of a tile (0 … 63)
extern uint16_t pwallx;      // the back tile: the tile the wall is leaving
extern uint16_t pwally;
extern uint8_t pwalldir;     // 0 north, 1 east, 2 south, 3 west
extern uint8_t pwalltile;    // wall code (texture pair) of the moving wall

// Unit steps (dx, dy) of the four directions 0 north, 1 east, 2 south, 3 west.
extern const int32_t dirs[4][2];

// Starts pushing the wall at (checkx, checky) in direction dir (0 … 3), unless one is already moving,
// the tile is empty or the tile ahead is occupied (then the "no way" sound).
void PushWall(int checkx, int checky, int dir);
// Advances the moving wall by tics (play loop, once per frame).
void MovePWalls();

#endif

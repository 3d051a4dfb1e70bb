// The player on the grid: placing it at a level's start, turning and moving it from the frame's controls
// with sliding collision, and the use action (doors, push walls, the elevator switch).
#ifndef TARNVALE_PLAYER_PLAYER_MOVEMENT_H
#define TARNVALE_PLAYER_PLAYER_MOVEMENT_H

#include <cstdint>

#include "actors.h"

struct objstruct;

// Half side of the player's square collision body, 16.16 (about 0.34 tile).
constexpr int32_t PLAYERSIZE = 0x5800;
// Largest distance one Thrust moves the player, 16.16 per call.
constexpr int32_t MAXTHRUST = 0xAFFF;

extern int32_t thrustspeed;  // sum of the speeds asked of Thrust this frame, before the cap (enemy aim reads it)
extern int16_t anglefrac;    // turning input below one degree carried to the next frame (units of controlx)
extern bool noclip;          // debug switch: walk through walls except within two tiles of the map edge

// Puts the player on a start tile facing dir (0 north, 1 east, 2 south, 3 west).
void SpawnPlayer(int tilex, int tiley, int dir);
// Turns and moves the player from this frame's controlx, controly and buttons.
void ControlMovement(objstruct *ob);
// Moves the player by speed (16.16) along angle (degrees 0 … 359) with collision; updates the player's
// tile and area and starts the victory run on its trigger tile.
void Thrust(int angle, int32_t speed);
// Tries the move, then the x part alone, then the y part alone; bumps when the whole move is refused.
void ClipMove(objstruct *ob, int32_t xmove, int32_t ymove);
// Whether the body at ob's current x, y overlaps nothing solid (walls, closed doors, blocking objects,
// the covered part of the moving push wall, shootable actors within a tile).
bool TryMove(objstruct *ob);
// Sign-magnitude 16.16 product used while a demo is recorded or played back.
int32_t FixedByFracOrig(int32_t a, int32_t b);
// The use action on the tile the player faces.
void Cmd_Use();
// Starts the victory run (stepping on its trigger tile).
void VictoryTile();

#endif

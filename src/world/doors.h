// Doors and floor areas: the door list of the level, door movement, and which areas are joined to the
// player's through open doors (read by hearing, waking and positioned sound).
#ifndef TARNVALE_WORLD_DOORS_H
#define TARNVALE_WORLD_DOORS_H

#include <cstdint>

#include "world.h"

extern doorstruct doorobjlist[MAXDOORS];         // the doors of the level, 0 … doornum − 1
extern doorstruct *lastdoorobj;                  // next free record of doorobjlist
extern int16_t doornum;                          // number of doors in the level
extern uint16_t doorposition[MAXDOORS];          // how far each door has slid: 0 closed … 0xFFFF open
extern uint8_t areaconnect[NUMAREAS][NUMAREAS];  // open doors joining two areas (kept symmetric)
extern bool areabyplayer[NUMAREAS];              // areas joined to the player's area through open doors

// Clears the door list and the area tables (level set-up, before the doors are spawned).
void InitDoorList();
// Adds a closed door at the tile; lock is a doorlock_t. Ends the program on a 65th door.
void SpawnDoor(int tilex, int tiley, bool vertical, int lock);
// The player's use action on door number door (locks are tested against the game state's keys).
void OperateDoor(int door);
// Starts opening the door, or keeps an open door open for another full spell.
void OpenDoor(int door);
// Starts closing the door unless the player, an actor or a marker stands in the doorway.
void CloseDoor(int door);
// Advances every door by tics (play loop, once per frame).
void MoveDoors();
// MoveDoors for an open door: counts the open tics and tries to close it after 300.
void DoorOpen(int door);
// MoveDoors for an opening door: joins the areas on the first step, slides 1024 a tic, opens at 0xFFFF.
void DoorOpening(int door);
// MoveDoors for a closing door: reopens when the doorway is taken, parts the areas when shut.
void DoorClosing(int door);
// areabyplayer = only the player's area (when the player is spawned).
void InitAreas();
// Recomputes areabyplayer from areaconnect and the player's area.
void ConnectAreas();
// Flood fill of ConnectAreas from area (0 … 36).
void RecursiveConnect(int area);

#endif

// Static objects: decorations and pick-ups placed by the map or dropped by enemies.
#ifndef TARNVALE_WORLD_STATICS_H
#define TARNVALE_WORLD_STATICS_H

#include <cstdint>

#include "world.h"

// Rows of statinfo: one per map code 23 ... 71, then the end marker (sprite -1), read for code 72.
constexpr int NUMSTATINFO = 50;

// What each map object code places; row i is map code 23 + i; the last row is the end marker.
extern const StaticObjectInfo statinfo[NUMSTATINFO];

// The level's static objects; the used part is statobjlist .. laststatobj (may hold freed slots).
extern statstruct statobjlist[MAXSTATS];

// First record past the used part of statobjlist.
extern statstruct *laststatobj;

// Restarts the list for a new level (the records themselves are not cleared).
void InitStaticList();

// Appends the object of statinfo[type] (type = map code - 23, 0 ... 49) at a tile; marks blocking
// objects in actorat and counts treasure unless a saved game is loading. Quits on the 400th record.
void SpawnStatic(int tilex, int tiley, int type);

// Places a pick-up of item kind itemtype (an enemy's drop) in the lowest free slot; a drop into a
// full list is not made.
void PlaceItemType(int itemtype, int tilex, int tiley);

#endif

// Actor movement on the tile grid: the direction tables, TryWalk (claiming the next tile and opening
// doors on the way), the three direction selectors, the door wait of the walking think routines, and
// MoveObj, which advances an actor towards the centre of its target tile.
#ifndef TARNVALE_ACTORS_ACTOR_MOVEMENT_H
#define TARNVALE_ACTORS_ACTOR_MOVEMENT_H

#include <cstdint>

#include "actors.h"

// The reverse of each direction (dir_none stays dir_none); 9 entries indexed by dir_t.
extern const int32_t opposite[9];
// [first][second]: the diagonal between two orthogonal directions (east + north = northeast, ...),
// dir_none for every other pair.
extern const int32_t diagonal[9][9];

// Tries to start a step in ob->dir: on success the target tile is claimed (tilex/tiley moved and
// distleft = one tile), or a door on the way is set opening (distleft = −(door + 1)); false and nothing
// changed when the way is blocked. Ends the program on a direction above 8 ("Walk: Bad dir").
bool TryWalk(objstruct *ob);
// Leaves in ob->dir the first direction towards the player whose TryWalk succeeded, or dir_none.
void SelectChaseDir(objstruct *ob);
// The same, zig-zagging (a diagonal first, a random swap of the axes), for chasers under fire and dogs.
void SelectDodgeDir(objstruct *ob);
// The same, away from the player.
void SelectRunDir(objstruct *ob);
// Moves ob by move (16.16) along ob->dir, but not within one tile of a player it can see (the move is
// undone; a ghost then hurts the player). Ends the program on a direction above 8 ("MoveObj: bad dir!").
void MoveObj(objstruct *ob, int32_t move);
// The door wait at the top of every walking think routine's movement loop, for an actor whose distleft
// is negative: keeps the door opening; true once it is fully open (distleft is then one tile again and,
// outside demos, the step onto the door tile is taken), false while the actor must still wait this frame.
bool WaitForDoor(objstruct *ob);

#endif

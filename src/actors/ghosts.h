// The four ghosts: never shootable, counted as killed at once, chasing the player through the maze
// and hurting him on contact (MoveObj does the contact damage).
#ifndef TARNVALE_ACTORS_GHOSTS_H
#define TARNVALE_ACTORS_GHOSTS_H

#include "actors.h"

// Speed of the ghosts (16.16 per tic).
constexpr int32_t GHOSTSPEED = 1500;

// Spawns a ghost of type which (en_blinky, en_clyde, en_pinky, en_inky) on a tile; other types and
// off-map tiles place nothing.
void SpawnGhosts(int which, int tilex, int tiley);
// Think of the ghost states: chases without looking, never waits for doors and never shoots.
void T_Ghosts(objstruct *ob);

#endif

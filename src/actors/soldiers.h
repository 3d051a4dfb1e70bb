// The guard, officer, SS, mutant and dog: hit points by difficulty, the spawn routines level set-up
// calls for their map codes, and the think and action routines of their state table rows (standing,
// patrolling, chasing, shooting, biting, dying). The chase and shoot routines also drive some bosses.
#ifndef TARNVALE_ACTORS_SOLDIERS_H
#define TARNVALE_ACTORS_SOLDIERS_H

#include <cstdint>

#include "actors.h"

// Number of difficulty levels (rows of starthitpoints).
constexpr int NUMDIFFICULTIES = 4;
// Hit points at spawn by difficulty 0 … 3 and enemy_t.
extern const int16_t starthitpoints[NUMDIFFICULTIES][NUMENEMIES];

// A standing guard, officer, SS or mutant on a tile, facing dir (0 east, 1 north, 2 west, 3 south);
// on an ambush tile it waits in ambush. A standing dog spawns nothing.
void SpawnStand(enemy_t which, int tilex, int tiley, int dir);
// A patrolling guard, officer, SS, mutant or dog, awake, about to walk one tile in dir (0 east … 3 south).
void SpawnPatrol(enemy_t which, int tilex, int tiley, int dir);
// The dead guard a map places as decoration (not shootable, not counted).
void SpawnDeadGuard(int tilex, int tiley);

// Think of the standing states: waits for SightPlayer.
void T_Stand(objstruct *ob);
// The patrol's next direction: a turning arrow under it, then TryWalk (dir_none when blocked).
void SelectPathDir(objstruct *ob);
// Think of the patrol states: walks the arrows, opens doors, watches and listens.
void T_Path(objstruct *ob);
// Think of the soldiers' (and some bosses') chase states: shoots when the chance comes, else closes in.
void T_Chase(objstruct *ob);
// Think of the dog's chase states: zig-zags in and leaps when near.
void T_DogChase(objstruct *ob);
// Action of the shooting states: one shot at the player, with the shot sound.
void T_Shoot(objstruct *ob);
// Action of s_dogjump2: the bite.
void T_Bite(objstruct *ob);
// Action of the first death state of every mortal kind: its death sound.
void A_DeathScream(objstruct *ob);

#endif

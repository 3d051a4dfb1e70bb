// The actor pool: 150 records with an active list (the player first) and a free list, spawning, state
// changes and DoActor, which advances one actor by one frame through its state table rows.
#ifndef TARNVALE_ACTORS_ACTOR_POOL_H
#define TARNVALE_ACTORS_ACTOR_POOL_H

#include <cstdint>

#include "actors.h"

extern objstruct objlist[MAXACTORS];  // the pool
extern objstruct *player;             // always &objlist[0], the head of the active list
extern objstruct *newobj;             // the record most recently taken by GetNewActor
extern objstruct *lastobj;            // tail of the active list
extern objstruct *objfreelist;        // head of the free list (linked through prev)
extern int objcount;                  // records in use
extern objstruct *obj;                // the actor the play loop is processing

// Empties the pool and takes the player's record (player = newobj = &objlist[0]).
void InitActorList();
// Takes a zeroed record from the free list, appends it to the active list and leaves it in newobj.
// Ends the program with "GetNewActor: No free spots in objlist!" when none is free.
void GetNewActor();
// Unlinks an actor and returns its record to the free list (its next link is kept so a list walk
// standing on it goes on). Ends the program when asked to remove the player.
void RemoveObj(objstruct *gone);
// GetNewActor, placed on the centre of a tile in a state, marked in actorat, area from plane 0.
// ticsleft starts at a random point of the state's duration (never 0 outside demos).
void SpawnNewObj(unsigned tilex, unsigned tiley, statenum_t state);
// ob->state = state and ob->ticsleft = its duration; no routine runs.
void NewState(objstruct *ob, statenum_t state);
// Advances one actor by the frame's tics: think and action routines, state changes, actorat marking.
void DoActor(objstruct *ob);

// Index of an actor record in objlist (0 … 149), or −1 for a pointer outside the pool.
int ActorIndex(const objstruct *ob);
// Writes the saved 73-byte little-endian layout of an actor; the state field holds stateref (the
// caller's StateReference), the two list links are written as zero.
void WriteActorRecord(const objstruct *ob, int32_t stateref, uint8_t out[OBJSTRUCT_BYTES]);
// Reads the first 65 bytes of a saved actor layout into ob (list links untouched); the saved state
// reference is returned in *stateref and ob->state is left for the caller to decode.
void ReadActorRecord(objstruct *ob, const uint8_t in[OBJSTRUCT_BYTES], int32_t *stateref);

#endif

// The actor state table: one row per state, in the fixed order of statenum_t (include/actors.h).
// Rows are added by the modules that build each kind of actor; see state_table.cpp for how.
#ifndef TARNVALE_ACTORS_STATE_TABLE_H
#define TARNVALE_ACTORS_STATE_TABLE_H

#include <cstdint>

#include "actors.h"

// The state records, indexed by statenum_t. Writable data: the death states of four bosses get their
// duration set by the boss spawn routines (longer while digitized sound is on). Everything else is
// fixed at build time.
extern statestruct statetable[NUMSTATES];

// The record of a state (s_none gives the all-zero row).
inline statestruct *StateRecord(statenum_t state) { return &statetable[state]; }

// Whether a value read from outside data names a row of the table.
inline bool IsValidState(int32_t value) { return value >= 0 && value < NUMSTATES; }

// Saved-game state reference: the byte distance within the table (17 bytes a row) from s_player for
// the player's record, from s_grdstand for every other actor.
int32_t StateReference(statenum_t state, bool isplayer);

// Decodes a saved state reference; false (and *state untouched) when it names no row, names a row of
// the wrong group (a non-player state for the player and the other way round), or s_none.
bool StateFromReference(int32_t reference, bool isplayer, statenum_t *state);

#endif

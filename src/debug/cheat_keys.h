// The key chords of the play loop's key check: full supply, the debug-key unlock (debug mode
// only) and the joke; and the entry to the debug keys while Tab is held.
#ifndef TARNVALE_DEBUG_CHEAT_KEYS_H
#define TARNVALE_DEBUG_CHEAT_KEYS_H

#include "input.h"

// The three keys of each chord (SDL key symbols), all held at once.
extern const ScanCode fullsupplychord[3];  // T E L
extern const ScanCode debugunlockchord[3]; // H B K (only with --quimpet)
extern const ScanCode jokechord[3];        // C S Z

// The chord steps of CheckKeys: full supply (health 100, 99 bullets, both keys, the chain gun,
// score 0, 42000 tics added), the debug unlock (DebugOk = 1) and the joke message. Nothing while
// the screen is faded or a demo is played or recorded.
void CheckCheatChords();
// The debug-key step of CheckKeys: with Tab held and DebugOk, font 0 in colours 0 on 15,
// DebugKeys, the play border redrawn when it asks and viewsize ≤ 19, mouse re-centred, resync.
void CheckDebugKeys();

#endif

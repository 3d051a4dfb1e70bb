// The end of an episode: the death cam that replays the boss's death from a few tiles away, and the
// victory run of the player's figure out of the final corridor.
#ifndef TARNVALE_ACTORS_DEATH_CAM_H
#define TARNVALE_ACTORS_DEATH_CAM_H

#include "actors.h"

// Action of the last death state of Schabb, Gift, Fat and the final boss: the first time, shows the
// replay message, places the camera and replays the death; the second time, ends the episode.
void A_StartDeathCam(objstruct *ob);
// True when the 0x5800 box around ob's centre touches no solid-tile marker in actorat (tiles off the
// map count as solid).
bool CheckPosition(objstruct *ob);

// Spawns the victory-run figure on the player's spot, running north six tiles.
void SpawnBJVictory();
// Think of the running states: follows the arrows, jumps after six tiles.
void T_BJRun(objstruct *ob);
// Think of the jumping states.
void T_BJJump(objstruct *ob);
// Action of s_bjjump2: the yell (72) at the figure.
void T_BJYell(objstruct *ob);
// Action of s_bjjump4: the episode is won (ps_victorious).
void T_BJDone(objstruct *ob);

#endif

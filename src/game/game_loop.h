// The game loop: one game from its first level until it ends, level after level through the play
// loop, and the player's death sequence between tries.
#ifndef TARNVALE_GAME_GAME_LOOP_H
#define TARNVALE_GAME_GAME_LOOP_H

#include <cstdint>

// Levels (0-based) that follow the secret level, one per episode.
extern const int32_t ElevatorBackTo[6];

// Runs a game set up by NewGame (or a loaded saved game) until game over or victory, after the
// high-score screen. Completed levels lead to the intermission and the next level (the secret
// elevator to level 9, the secret level back by ElevatorBackTo); a death costs a life and retries the
// level with the score it started with; a warp or an abort sets the level up afresh; a game started
// or loaded from the menu during play starts over.
void GameLoop();

// The death sequence: the view turns to the killer (a half turn without one), the view fills with
// red, a life is lost and, unless the game is over (lives below 0), health, weapon, ammunition and
// keys are reset. Score, tallies and the level clock are left alone.
void Died();

// Text window = the part of the screen above the status bar: 0, 0, 320, 160.
void ClearSplitVWB();

#endif

// The game loop: one game from its first level until it ends, level after level through the play loop.
#ifndef TARNVALE_GAME_GAME_LOOP_H
#define TARNVALE_GAME_GAME_LOOP_H

#include <cstdint>

// Levels (0-based) that follow the secret level, one per episode.
extern const int32_t ElevatorBackTo[6];

// Runs a game set up by NewGame (or a loaded saved game) until it ends. Completed levels lead to the
// next level (the secret elevator to level 9, the secret level back by ElevatorBackTo); a warp or an
// abort sets the level up afresh; death and victory end the game (the death sequence, intermission,
// victory and high-score screens join here as they are built).
void GameLoop();

// Text window = the part of the screen above the status bar: 0, 0, 320, 160.
void ClearSplitVWB();

#endif

// Shared records and enumerations of the game flow: the game-state record, the per-level results, play states and the buttons.
#ifndef TARNVALE_INCLUDE_GAME_H
#define TARNVALE_INCLUDE_GAME_H

#include <cstdint>



#endif

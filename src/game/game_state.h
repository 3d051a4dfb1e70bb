// The game-state record (`gamestate`), the per-level results of the episode (`LevelRatios`), their
// saved byte layouts, and NewGame.
#ifndef TARNVALE_GAME_GAME_STATE_H
#define TARNVALE_GAME_GAME_STATE_H

#include <cstdint>

#include "game.h"

extern gametype gamestate;                            // the game in progress
extern levelratio_t LevelRatios[LEVELRATIOS_COUNT];   // results of levels 0 … 7 of the episode
extern bool startgame;                                // set by NewGame: the game loop begins afresh
extern bool loadedgame;                               // true while / just after a saved game is restored

// Starts a new game: zeroes gamestate, sets the difficulty and episode, pistol (all three weapon
// fields 1), health 100, ammo 8, lives 3, next extra life at 40000, and sets startgame.
void NewGame(int difficulty, int episode);

// The packed 71-byte little-endian layout of a game-state record (saved games).
void WriteGameState(const gametype &state, uint8_t out[GAMESTATE_BYTES]);
void ReadGameState(gametype *state, const uint8_t in[GAMESTATE_BYTES]);
// The packed 128-byte layout of LevelRatios (8 records of four int32).
void WriteLevelRatios(const levelratio_t ratios[LEVELRATIOS_COUNT], uint8_t out[LEVELRATIOS_BYTES]);
void ReadLevelRatios(levelratio_t ratios[LEVELRATIOS_COUNT], const uint8_t in[LEVELRATIOS_BYTES]);

#endif

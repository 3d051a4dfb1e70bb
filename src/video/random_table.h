// The game's random numbers: a fixed table of 256 bytes walked by an index. Recorded demos replay
// correctly only with exactly this table and index rule.
#ifndef TARNVALE_VIDEO_RANDOM_TABLE_H
#define TARNVALE_VIDEO_RANDOM_TABLE_H

#include <cstdint>

// The table.
extern const uint8_t rndtable[256];
// Index of the value last returned (0..255).
extern int rndindex;
// US_Startup done.
extern bool US_Started;

// Once: US_InitRndT(true).
void US_Startup();
// Clears US_Started.
void US_Shutdown();
// rndindex = (milliseconds >> 4) & 255 when `randomize`, else 0.
void US_InitRndT(bool randomize);
// Advances rndindex (wrapping at 256) and returns the table entry there (8 first after a reset).
int US_RndT();

#endif

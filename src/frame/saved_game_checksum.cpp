// The saved games' running checksum, a file of its own: the loop runs over every byte of a body
// (tens of kilobytes) on each save and load, and the fuzz build compiles it without comparison
// tracing.
#include "frame/saved_game.h"

int32_t DoChecksum(const uint8_t *block, unsigned size, int32_t checksum)
{
    uint32_t sum = static_cast<uint32_t>(checksum);
    for (unsigned i = 0; i + 1 < size; i++)
        sum += static_cast<uint32_t>(block[i] ^ block[i + 1]);
    return static_cast<int32_t>(sum);
}

// The generated levels and the built-in demos of the placeholder data set.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "mkdata/encoders.h"

namespace mkdata {

// Maps 0 .. 10 * episodes - 1, playable: rooms joined by doors, keys and locked doors, a push
// wall, enemies on every tier, an exit elevator; the secret elevator on the level the secret
// level is reached from, and each episode's boss on level 8.
std::vector<std::optional<LevelPlanes>> MakeLevels(int episodes, uint32_t seed);
// Level (0-based, within the episode) whose secret elevator leads to level 9.
int SecretElevatorLevel(int episode);
// A built-in demo: map number byte, u16 length, 0, then 3-byte frames.
Bytes MakeDemo(int demo, int mapnum);

}  // namespace mkdata

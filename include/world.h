// Shared records and enumerations of the world: doors and areas, static objects and the statinfo record, push walls.
#ifndef TARNVALE_INCLUDE_WORLD_H
#define TARNVALE_INCLUDE_WORLD_H

#include <cstdint>

// ---- doors and areas ----

// ---- static objects ----


#endif

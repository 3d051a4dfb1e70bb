// Shared records and enumerations of the actors: the actor record, the state record, kinds, activities, directions, enemy types and the OF_ flag bits.
#ifndef TARNVALE_INCLUDE_ACTORS_H
#define TARNVALE_INCLUDE_ACTORS_H

#include <cstdint>



#endif

// The three 64 × 64 grids of the running level, and the loaded map's planes read and written by tile.
#include "world/level_grid.h"

#include "data/map_file.h"

uint8_t tilemap[MAPSIZE][MAPSIZE];
uintptr_t actorat[MAPSIZE][MAPSIZE];
uint8_t spotvis[MAPSIZE][MAPSIZE];

uint16_t MapPlaneCode(int plane, int x, int y)
{
    return mapsegs[plane][y * MAPSIZE + x];
}

const uint16_t *MapPlaneRow(int plane, int y)
{
    return mapsegs[plane] + y * MAPSIZE;
}

void SetMapPlaneCode(int plane, int x, int y, uint16_t code)
{
    mapsegs[plane][y * MAPSIZE + x] = code;
}

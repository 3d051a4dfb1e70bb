// The map files ("maphead." and "gamemaps." + extension): the header of the 60 level slots, and
// CA_CacheMap, which expands a level's two planes into the fixed 64 x 64 buffers of mapsegs.
#ifndef TARNVALE_DATA_MAP_FILE_H
#define TARNVALE_DATA_MAP_FILE_H

#include <cstdint>

// Level slots in the map files (map numbers 0 ... 59; map number = episode * 10 + level).
constexpr int NUMMAPS = 60;
// Planes the program loads per level (plane 0: walls, doors, floor areas; plane 1: objects).
constexpr int MAPPLANES = 2;
// Tiles per side of every plane, and words per plane.
constexpr int MapPlaneSide = 64;
constexpr int MapPlaneWords = MapPlaneSide * MapPlaneSide;
// Bytes the header file is read for (u16 tag and 60 i32 offsets) and bytes of a header record.
constexpr int MapHeadBytes = 242;
constexpr int MapHeaderRecordBytes = 38;

// One level's header record (38 bytes in the map data file, decoded field by field).
struct maptype
{
    int32_t planestart[3];   // file offset of each plane's compressed data (the third is unused)
    uint16_t planelength[3]; // compressed length in bytes of each plane (the third is unused)
    uint8_t unused[20];      // not used by the program (the builder keeps the level's name here)
};

// Run-length tag word of the map data (first word of the header file).
extern uint16_t RLEWtag;
// Header record of each level slot; null for a level that does not exist.
extern maptype *mapheaderseg[NUMMAPS];
// Plane 0 and plane 1 of the level last loaded, 64 x 64 words each, row-major (index y * 64 + x).
// Allocated by CAL_SetupMapFile, overwritten by every CA_CacheMap.
extern uint16_t *mapsegs[MAPPLANES];
// Map number last loaded by CA_CacheMap; -1 after start-up (level setup makes it the level within
// the episode).
extern int mapon;
// The open map data file (a file descriptor), -1 when not open.
extern int maphandle;

// Reads the header file and every header record, keeps the map data file open and allocates the
// plane buffers. Called by CA_Startup. A missing or damaged file ends the program through Quit.
void CAL_SetupMapFile();

// Loads and expands both planes of map `mapnum` into mapsegs and sets mapon. A map that does not
// exist, or damaged plane data, ends the program through Quit with a message naming the file.
void CA_CacheMap(int mapnum);

// Closes the map data file and frees the header records and the plane buffers (part of CA_Shutdown).
void CAL_ShutdownMapFile();

// Name of the map data file ("gamemaps." + extension once set up, "gamemaps" before), for messages
// about what a level holds.
const char *CA_MapFileName();

#endif

// The map file reader: header file, header records, and the two-stage expansion of each plane.
#include "data/map_file.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "data/cache.h"
#include "data/compression.h"
#include "frame/quit.h"
#include "frame/startup.h"

uint16_t RLEWtag = 0;
maptype *mapheaderseg[NUMMAPS] = {};
uint16_t *mapsegs[MAPPLANES] = {};
int mapon = -1;
int maphandle = -1;

// Name and size of the open map data file, for messages and bounds.
static char gamemapsname[32] = "gamemaps";
static int64_t gamemapssize = 0;

// Compressed planes larger than bufferseg, and the near/far stage's output. Both lengths are 16-bit
// fields, so 64 KiB always suffices and no plane needs an allocation.
static uint8_t largeplane[65536];
static uint16_t nearfaroutput[65536 / 2];

const char *CA_MapFileName()
{
    return gamemapsname;
}

void CAL_SetupMapFile()
{
    char headname[32];
    snprintf(headname, sizeof headname, "maphead.%s", extension);
    snprintf(gamemapsname, sizeof gamemapsname, "gamemaps.%s", extension);
    CAL_ShutdownMapFile(); // a second set-up replaces the first

    int handle = CAL_OpenFile(headname);
    if (handle < 0)
        CA_CannotOpen(headname);
    uint8_t head[MapHeadBytes];
    int64_t headsize = CAL_FileSize(handle);
    // GUARD: a header file too short for the tag and the 60 offsets.
    if (headsize < MapHeadBytes || !CAL_ReadAt(handle, 0, head, MapHeadBytes))
    {
        CAL_CloseFile(&handle);
        Quit("%s is damaged: %lld bytes are too few for the tag and the offsets of 60 maps (%i bytes)",
             headname, (long long)headsize, MapHeadBytes);
    }
    CAL_CloseFile(&handle);
    RLEWtag = LittleWord(head);

    maphandle = CAL_OpenFile(gamemapsname);
    if (maphandle < 0)
        CA_CannotOpen(gamemapsname);
    gamemapssize = CAL_FileSize(maphandle);

    for (int i = 0; i < NUMMAPS; i++)
    {
        int32_t pos = (int32_t)LittleLong(head + 2 + 4 * i);
        if (pos < 0)
            continue; // no such level
        uint8_t record[MapHeaderRecordBytes];
        // GUARD: a header record beyond the end of the map data file.
        if (pos > gamemapssize - MapHeaderRecordBytes || !CAL_ReadAt(maphandle, pos, record, sizeof record))
            Quit("%s is damaged: the header record of map %i at offset %i lies beyond the end of the file "
                 "(%lld bytes)", gamemapsname, i, pos, (long long)gamemapssize);
        maptype *header = (maptype *)CA_ALLOCATE(sizeof(maptype));
        for (int plane = 0; plane < 3; plane++)
        {
            header->planestart[plane] = (int32_t)LittleLong(record + 4 * plane);
            header->planelength[plane] = LittleWord(record + 12 + 2 * plane);
        }
        memcpy(header->unused, record + 18, sizeof header->unused);
        mapheaderseg[i] = header;
    }

    for (int plane = 0; plane < MAPPLANES; plane++)
    {
        mapsegs[plane] = (uint16_t *)CA_ALLOCATE(MapPlaneWords * sizeof(uint16_t));
        memset(mapsegs[plane], 0, MapPlaneWords * sizeof(uint16_t));
    }
}

void CA_CacheMap(int mapnum)
{
    // GUARD: a map that does not exist (no header record, or a number outside 0 ... 59).
    if (mapnum < 0 || mapnum >= NUMMAPS || !mapheaderseg[mapnum] || !mapsegs[0])
        Quit("CA_CacheMap: map %i does not exist in %s!", mapnum, gamemapsname);
    mapon = mapnum;
    const maptype *header = mapheaderseg[mapnum];

    for (int plane = 0; plane < MAPPLANES; plane++)
    {
        int32_t pos = header->planestart[plane];
        uint32_t compressed = header->planelength[plane];
        // GUARD: plane data outside the file, or too short for its length word.
        if (pos < 0 || compressed < 2 || pos > gamemapssize - (int64_t)compressed)
            Quit("%s is damaged: plane %i of map %i (%u bytes at offset %i) does not lie within the file "
                 "(%lld bytes)", gamemapsname, plane, mapnum, compressed, pos, (long long)gamemapssize);
        uint8_t *source = compressed <= sizeof bufferseg ? bufferseg : largeplane;
        if (!CAL_ReadAt(maphandle, pos, source, compressed))
            Quit("%s: read error in plane %i of map %i", gamemapsname, plane, mapnum);

        // First stage: the near/far stream after the length word of its output.
        int expanded = LittleWord(source);
        int produced = 0;
        ExpandResult result = CAL_OstrelExpand(source + 2, compressed - 2, nearfaroutput, expanded, &produced);
        // Stopping at a copy that would pass the output length is the format's own rule; anything else
        // is damage.
        if (result != expand_ok && result != expand_stopped)
            Quit("%s is damaged: plane %i of map %i: %s", gamemapsname, plane, mapnum,
                 ExpandResultText(result));

        // Second stage: its first word (the full plane length) is skipped.
        int words = 0;
        result = CA_RLEWexpand(nearfaroutput + 1, produced > 1 ? produced - 1 : 0, mapsegs[plane],
                               MapPlaneWords * 2, RLEWtag, &words);
        // GUARD: data that runs short of a full plane would leave stale tiles of the last level.
        if (result != expand_ok)
            Quit("%s is damaged: plane %i of map %i expands to only %i of its %i words", gamemapsname, plane,
                 mapnum, words, MapPlaneWords);
    }
}

void CAL_ShutdownMapFile()
{
    CAL_CloseFile(&maphandle);
    for (int i = 0; i < NUMMAPS; i++)
    {
        free(mapheaderseg[i]);
        mapheaderseg[i] = nullptr;
    }
    for (int plane = 0; plane < MAPPLANES; plane++)
    {
        free(mapsegs[plane]);
        mapsegs[plane] = nullptr;
    }
    gamemapssize = 0;
}

// Static objects: the statinfo table, the level's object list and enemy drops.
#include "world/statics.h"

#include "data/map_file.h"
#include "frame/quit.h"
#include "game/game_loop.h"
#include "game/game_state.h"
#include "world/level_grid.h"

// Row i is map code 23 + i. The sprite is map code - 21, except code 71 (the dropped clip placed by
// a map), which shows the same picture as code 49. The last row is the end marker, which level
// set-up reads for code 72.
const StaticObjectInfo statinfo[NUMSTATINFO] = {
    {2, st_dressing, 0},          // code 23: decoration
    {3, st_block, 0},             // code 24: blocking decoration
    {4, st_block, 0},             // code 25: blocking decoration
    {5, st_block, 0x100},         // code 26: blocking decoration
    {6, st_dressing, 0x100},      // code 27: decoration
    {7, st_block, 0},             // code 28: blocking decoration
    {8, st_heal4, 0},             // code 29: health 4
    {9, st_block, 0},             // code 30: blocking decoration
    {10, st_block, 0},            // code 31: blocking decoration
    {11, st_dressing, 0},         // code 32: decoration
    {12, st_block, 0},            // code 33: blocking decoration
    {13, st_block, 0},            // code 34: blocking decoration
    {14, st_block, 0},            // code 35: blocking decoration
    {15, st_block, 0},            // code 36: blocking decoration
    {16, st_dressing, 0x100},     // code 37: decoration
    {17, st_dressing, 0},         // code 38: decoration
    {18, st_block, 0},            // code 39: blocking decoration
    {19, st_block, 0},            // code 40: blocking decoration
    {20, st_block, 0},            // code 41: blocking decoration
    {21, st_dressing, 0},         // code 42: decoration
    {22, st_key1, 0},             // code 43: gold key
    {23, st_key2, 0},             // code 44: silver key
    {24, st_block, 0},            // code 45: blocking decoration
    {25, st_dressing, 0},         // code 46: decoration
    {26, st_heal10, 0},           // code 47: health 10
    {27, st_heal25, 0},           // code 48: health 25
    {28, st_ammo8, 0},            // code 49: clip of 8
    {29, st_machinegun, 0},       // code 50: machine gun
    {30, st_chaingun, 0},         // code 51: chain gun
    {31, st_treasure100, 0},      // code 52: treasure 100
    {32, st_treasure500, 0},      // code 53: treasure 500
    {33, st_treasure1000, 0},     // code 54: treasure 1000
    {34, st_treasure5000, 0},     // code 55: treasure 5000
    {35, st_extralife, 0x100},    // code 56: extra life
    {36, st_heal1, 0},            // code 57: health 1
    {37, st_block, 0},            // code 58: blocking decoration
    {38, st_block, 0},            // code 59: blocking decoration
    {39, st_block, 0},            // code 60: blocking decoration
    {40, st_heal1, 0},            // code 61: health 1
    {41, st_block, 0},            // code 62: blocking decoration
    {42, st_block, 0},            // code 63: blocking decoration
    {43, st_dressing, 0},         // code 64: decoration
    {44, st_dressing, 0},         // code 65: decoration
    {45, st_dressing, 0},         // code 66: decoration
    {46, st_dressing, 0},         // code 67: decoration
    {47, st_block, 0},            // code 68: blocking decoration
    {48, st_block, 0},            // code 69: blocking decoration
    {49, st_dressing, 0},         // code 70: decoration
    {28, st_ammo4, 0},            // code 71: clip of 4 (a pick-up only when dropped)
    {-1, st_dressing, 0},         // end marker (map code 72)
};

statstruct statobjlist[MAXSTATS];
statstruct *laststatobj = statobjlist;

void InitStaticList()
{
    laststatobj = statobjlist;
}

// A patrol spawned earlier in the map scan may already have claimed this tile as the one it walks
// into first (a patrol facing a blocking object, which only a bad map has).
// GUARD: the claim is taken back, so the patrol stands on its own tile like one facing a wall; left in
// place, the patrol would walk into the object and then free the object's grid cell behind it.
static void ReleaseClaimedCell(int tilex, int tiley)
{
    const uintptr_t cell = actorat[tilex][tiley];
    if (!ActorAtIsActor(cell))
        return;
    objstruct *ob = ActorAtObject(cell);
    const int ownx = static_cast<int>(static_cast<uint32_t>(ob->x) >> 16);
    const int owny = static_cast<int>(static_cast<uint32_t>(ob->y) >> 16);
    if ((ownx == tilex && owny == tiley) || ownx >= MAPSIZE || owny >= MAPSIZE)
        return;
    ob->tilex = static_cast<uint16_t>(ownx);
    ob->tiley = static_cast<uint16_t>(owny);
    ob->distleft = 0;
    actorat[ownx][owny] = ActorAtCell(ob);
}

void SpawnStatic(int tilex, int tiley, int type)
{
    // GUARD: level set-up only passes tiles of the 64 x 64 map and types 0 ... 49; anything else
    // would index past statinfo or spotvis, so it is ignored.
    if (tilex < 0 || tilex >= MAPSIZE || tiley < 0 || tiley >= MAPSIZE || type < 0 || type >= NUMSTATINFO)
        return;
    // GUARD: never write past the list, even if a Quit handler came back.
    if (laststatobj >= statobjlist + MAXSTATS)
        Quit("%s: Too many static objects!\n", CA_MapFileName());

    const StaticObjectInfo &info = statinfo[type];
    statstruct *st = laststatobj;
    st->sprite = info.sprite;
    st->tilex = static_cast<uint8_t>(tilex);
    st->tiley = static_cast<uint8_t>(tiley);
    st->seenspot = &spotvis[tilex][tiley];

    switch (info.kind) {
    case st_block:
        ReleaseClaimedCell(tilex, tiley);
        actorat[tilex][tiley] = 64;
        st->flags = 0;
        break;
    case st_dressing:
        st->flags = 0;
        break;
    case st_ammo4:
        // QUIRK: the half clip placed by a map is neither solid nor a pick-up (only drops are);
        // saved games and demos of maps that use code 71 rely on it lying there untouchable.
        st->flags = 0;
        break;
    case st_treasure100:
    case st_treasure500:
    case st_treasure1000:
    case st_treasure5000:
    case st_extralife:
        if (!loadedgame)
            gamestate.treasurestotal++;
        st->flags = SF_PICKUP;
        st->itemkind = static_cast<uint8_t>(info.kind);
        break;
    default:
        st->flags = SF_PICKUP;
        st->itemkind = static_cast<uint8_t>(info.kind);
        break;
    }
    st->flags |= info.flags;

    laststatobj++;
    // QUIRK: the 400th record is a sentinel, so a level holds at most 399 objects.
    if (laststatobj == statobjlist + MAXSTATS)
        Quit("%s: Too many static objects!\n", CA_MapFileName());
}

void PlaceItemType(int itemtype, int tilex, int tiley)
{
    const StaticObjectInfo *info = statinfo;
    for (;; info++) {
        if (info->sprite == -1)
            Quit("PlaceItemType: couldn't find type!");
        if (info->kind == itemtype)
            break;
    }
    // GUARD: a drop outside the map would point seenspot outside spotvis; it is not made.
    if (tilex < 0 || tilex >= MAPSIZE || tiley < 0 || tiley >= MAPSIZE)
        return;

    statstruct *spot = statobjlist;
    for (; spot < laststatobj; spot++)
        if (spot->sprite == -1)
            break;
    if (spot == laststatobj) {
        // GUARD: a drop into a full list is lost, silently and without touching the sentinel.
        if (laststatobj >= statobjlist + MAXSTATS)
            return;
        laststatobj++;
    }
    spot->sprite = info->sprite;
    spot->tilex = static_cast<uint8_t>(tilex);
    spot->tiley = static_cast<uint8_t>(tiley);
    spot->seenspot = &spotvis[tilex][tiley];
    spot->flags = SF_PICKUP | info->flags;
    spot->itemkind = static_cast<uint8_t>(itemtype);
}

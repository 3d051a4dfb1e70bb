// Doors and floor areas.
//
// A door tile holds door | 0x80 in tilemap for as long as the door exists, and the same value in actorat
// while the door is closed, closing or opening (solid), 0 once it is fully open. Plane 0 of the door tile
// carries the area of one neighbour, so that sounds at the door are heard by the right side.
#include "world/doors.h"

#include "actors/actor_pool.h"
#include "data/map_file.h"
#include "frame/quit.h"
#include "game/game_state.h"
#include "game/play_loop.h"
#include "game/positional_sound.h"
#include "sound/sound_manager.h"
#include "world/level_grid.h"

doorstruct doorobjlist[MAXDOORS];
doorstruct *lastdoorobj = doorobjlist;
int16_t doornum = 0;
uint16_t doorposition[MAXDOORS];
uint8_t areaconnect[NUMAREAS][NUMAREAS];
bool areabyplayer[NUMAREAS];

// Sounds of the doors.
static const int SND_NOWAY = 6;      // locked door, push wall that cannot move
static const int SND_OPENDOOR = 18;
static const int SND_CLOSEDOOR = 19;

static const uint32_t DOORMARK = 0x80;   // tilemap / actorat value of a door: door | DOORMARK
static const uint8_t JAMBBIT = 0x40;     // tilemap bit of a wall that frames a door
static const int32_t DOORCLEARANCE = 0x5800;  // half body size tested in the doorway (player and actors)
static const int16_t OPENTICS_CLOSE = 300;    // tics a door stays open before it tries to close

static bool InsideMap(int x, int y)
{
    return x >= 0 && y >= 0 && x < MAPSIZE && y < MAPSIZE;
}

// Tile of a 16.16 coordinate; −1 for a negative one (off the map, never a door tile).
static int TileOf(int32_t global)
{
    return global < 0 ? -1 : (global >> 16);
}

// Area of the floor at (x, y), or −1 when the tile is off the map or carries no area 0 … 36.
static int AreaAt(int x, int y)
{
    if (!InsideMap(x, y))  // GUARD: a door on the map edge has no neighbour there
        return -1;
    const int area = static_cast<int>(MapPlaneCode(0, x, y)) - FIRSTAREATILE;
    return (area >= 0 && area < NUMAREAS) ? area : -1;
}

// The player's area as a valid index, or −1.
static int PlayerArea()
{
    const int area = player->area;
    return area < NUMAREAS ? area : -1;
}

// The two areas a door joins: a1 east (vertical door) or north (horizontal), a2 west or south.
static void DoorAreas(const doorstruct &door, int *a1, int *a2)
{
    if (door.vertical)
    {
        *a1 = AreaAt(door.tilex + 1, door.tiley);
        *a2 = AreaAt(door.tilex - 1, door.tiley);
    }
    else
    {
        *a1 = AreaAt(door.tilex, door.tiley - 1);
        *a2 = AreaAt(door.tilex, door.tiley + 1);
    }
}

// Sets the jamb bit of a framing tile.
static void MarkJamb(int x, int y)
{
    if (!InsideMap(x, y))  // GUARD: a door on the map edge has no framing wall beyond it
        return;
    const uint8_t t = tilemap[x][y];
    // GUARD: only plain walls 1 … 63 take the bit, and it is set, not added: a wall framing two doors,
    // or a door or floor tile beside a door, would otherwise turn into another tile code. A wall that
    // already frames a door keeps its bit.
    if (t >= 1 && t <= MAXWALLTILE)
        tilemap[x][y] = static_cast<uint8_t>(t | JAMBBIT);
}

void InitDoorList()
{
    for (int a = 0; a < NUMAREAS; a++)
    {
        areabyplayer[a] = false;
        for (int b = 0; b < NUMAREAS; b++)
            areaconnect[a][b] = 0;
    }
    lastdoorobj = doorobjlist;
    doornum = 0;
}

void SpawnDoor(int tilex, int tiley, bool vertical, int lock)
{
    if (doornum >= MAXDOORS)
        Quit("%s: 64+ doors on level!", CA_MapFileName());

    doorposition[doornum] = 0;
    lastdoorobj->tilex = static_cast<uint8_t>(tilex);
    lastdoorobj->tiley = static_cast<uint8_t>(tiley);
    lastdoorobj->vertical = vertical ? 1 : 0;
    lastdoorobj->lock = static_cast<uint8_t>(lock);
    lastdoorobj->phase = dp_closed;
    lastdoorobj->opentics = 0;

    actorat[tilex][tiley] = static_cast<uintptr_t>(doornum) | DOORMARK;
    tilemap[tilex][tiley] = static_cast<uint8_t>(doornum | DOORMARK);

    // The door tile takes the area of the tile it is entered from on its west / north side.
    const int srcx = vertical ? tilex - 1 : tilex;
    const int srcy = vertical ? tiley : tiley - 1;
    if (InsideMap(srcx, srcy))  // GUARD: no neighbour beyond the map edge; the door keeps its own code
        SetMapPlaneCode(0, tilex, tiley, MapPlaneCode(0, srcx, srcy));
    if (vertical)
    {
        MarkJamb(tilex, tiley - 1);
        MarkJamb(tilex, tiley + 1);
    }
    else
    {
        MarkJamb(tilex - 1, tiley);
        MarkJamb(tilex + 1, tiley);
    }

    doornum++;
    lastdoorobj++;
}

void OpenDoor(int door)
{
    if (doorobjlist[door].phase == dp_open)
        doorobjlist[door].opentics = 0;
    else
        doorobjlist[door].phase = dp_opening;
}

// Whether the actorat cell holds an actor whose body reaches into door tile `doortile` along one axis.
static bool ActorReaches(int x, int y, bool alongx, int32_t offset, int doortile)
{
    if (!InsideMap(x, y))  // GUARD: no neighbour beyond the map edge
        return false;
    const uintptr_t cell = actorat[x][y];
    if (!ActorAtIsActor(cell))
        return false;
    const objstruct *ob = ActorAtObject(cell);
    const int32_t coordinate = alongx ? ob->x : ob->y;
    return TileOf(coordinate + offset) == doortile;
}

void CloseDoor(int door)
{
    doorstruct &d = doorobjlist[door];
    const int tx = d.tilex;
    const int ty = d.tiley;

    if (actorat[tx][ty] != 0)
        return;
    if (player->tilex == tx && player->tiley == ty)
        return;

    if (d.vertical)
    {
        if (player->tiley == ty)
        {
            if (TileOf(player->x + DOORCLEARANCE) == tx || TileOf(player->x - DOORCLEARANCE) == tx)
                return;
        }
        if (ActorReaches(tx - 1, ty, true, DOORCLEARANCE, tx))
            return;
        if (ActorReaches(tx + 1, ty, true, -DOORCLEARANCE, tx))
            return;
    }
    else
    {
        if (player->tilex == tx)
        {
            if (TileOf(player->y + DOORCLEARANCE) == ty || TileOf(player->y - DOORCLEARANCE) == ty)
                return;
        }
        if (ActorReaches(tx, ty - 1, false, DOORCLEARANCE, ty))
            return;
        if (ActorReaches(tx, ty + 1, false, -DOORCLEARANCE, ty))
            return;
    }

    // GUARD: the door tile's code may name no area (a door with a wall on its west / north side).
    const int area = AreaAt(tx, ty);
    if (area >= 0 && areabyplayer[area])
        PlaySoundLocGlobal(SND_CLOSEDOOR, (tx << 16) + 0x8000, (ty << 16) + 0x8000);

    d.phase = dp_closing;
    actorat[tx][ty] = static_cast<uintptr_t>(door) | DOORMARK;
}

void OperateDoor(int door)
{
    const int lock = doorobjlist[door].lock;
    if (lock >= dl_lock1 && lock <= dl_lock4)
    {
        if ((gamestate.keys & (1 << (lock - dl_lock1))) == 0)
        {
            SD_PlaySound(SND_NOWAY);
            return;
        }
    }
    switch (doorobjlist[door].phase)
    {
    case dp_closed:
    case dp_closing:
        OpenDoor(door);
        break;
    case dp_open:
    case dp_opening:
        CloseDoor(door);
        break;
    default:
        break;
    }
}

void DoorOpen(int door)
{
    doorstruct &d = doorobjlist[door];
    // GUARD: a door held open by something in the doorway keeps counting; stop at the top instead of
    // wrapping to negative, which would keep it from trying to close for another nine minutes.
    const int32_t count = static_cast<int32_t>(d.opentics) + tics;
    d.opentics = static_cast<int16_t>(count > INT16_MAX ? INT16_MAX : count);
    if (d.opentics >= OPENTICS_CLOSE)
        CloseDoor(door);
}

void DoorOpening(int door)
{
    doorstruct &d = doorobjlist[door];
    int32_t position = doorposition[door];

    if (position == 0)
    {
        // The door joins the two areas on its first step of opening, before it moves, so actors behind
        // it hear the shot that opened it.
        int a1, a2;
        DoorAreas(d, &a1, &a2);
        if (a1 >= 0 && a2 >= 0)
        {
            areaconnect[a1][a2]++;
            areaconnect[a2][a1]++;
            if (PlayerArea() >= 0)
                ConnectAreas();
            if (areabyplayer[a1])
                PlaySoundLocGlobal(SND_OPENDOOR, (d.tilex << 16) + 0x8000, (d.tiley << 16) + 0x8000);
        }
    }

    position += tics << 10;
    if (position > 0xFFFE)
    {
        position = 0xFFFF;
        d.opentics = 0;
        d.phase = dp_open;
        actorat[d.tilex][d.tiley] = 0;
    }
    doorposition[door] = static_cast<uint16_t>(position);
}

void DoorClosing(int door)
{
    doorstruct &d = doorobjlist[door];
    const int tx = d.tilex;
    const int ty = d.tiley;

    if (actorat[tx][ty] != (static_cast<uintptr_t>(door) | DOORMARK) || (player->tilex == tx && player->tiley == ty))
    {
        OpenDoor(door);
        return;
    }

    int32_t position = static_cast<int32_t>(doorposition[door]) - (tics << 10);
    if (position <= 0)
    {
        position = 0;
        d.phase = dp_closed;
        int a1, a2;
        DoorAreas(d, &a1, &a2);
        if (a1 >= 0 && a2 >= 0)
        {
            // GUARD: never below zero, even if a restored game's counts disagree with its doors.
            if (areaconnect[a1][a2] > 0)
                areaconnect[a1][a2]--;
            if (areaconnect[a2][a1] > 0)
                areaconnect[a2][a1]--;
            if (PlayerArea() >= 0)
                ConnectAreas();
        }
    }
    doorposition[door] = static_cast<uint16_t>(position);
}

void MoveDoors()
{
    if (gamestate.victory)
        return;
    for (int door = 0; door < doornum; door++)
    {
        switch (doorobjlist[door].phase)
        {
        case dp_open:
            DoorOpen(door);
            break;
        case dp_opening:
            DoorOpening(door);
            break;
        case dp_closing:
            DoorClosing(door);
            break;
        default:
            break;
        }
    }
}

void RecursiveConnect(int area)
{
    for (int i = 0; i < NUMAREAS; i++)
    {
        if (areaconnect[area][i] && !areabyplayer[i])
        {
            areabyplayer[i] = true;
            RecursiveConnect(i);
        }
    }
}

void ConnectAreas()
{
    for (int a = 0; a < NUMAREAS; a++)
        areabyplayer[a] = false;
    const int area = PlayerArea();
    if (area < 0)  // GUARD: a player off every area (an ambush marker without a floor neighbour) joins nothing
        return;
    areabyplayer[area] = true;
    RecursiveConnect(area);
}

void InitAreas()
{
    for (int a = 0; a < NUMAREAS; a++)
        areabyplayer[a] = false;
    const int area = PlayerArea();
    if (area >= 0)
        areabyplayer[area] = true;
}

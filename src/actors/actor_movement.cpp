// Actor movement from tile centre to tile centre in eight directions.
//
// Units: positions and distances 16.16 (one tile = 0x10000); tiles are the integer parts. A negative
// distleft −(n + 1) means the actor waits for door n to open.
#include "actors/actor_movement.h"

#include "actors/actor_pool.h"
#include "frame/quit.h"
#include "game/play_loop.h"
#include "player/status_bar.h"
#include "video/random_table.h"
#include "world/doors.h"
#include "world/level_grid.h"

const int32_t opposite[9] = {dir_west, dir_southwest, dir_south, dir_southeast, dir_east,
                             dir_northeast, dir_north, dir_northwest, dir_none};

const int32_t diagonal[9][9] = {
    // east: with north → northeast, with south → southeast
    {dir_none, dir_none, dir_northeast, dir_none, dir_none, dir_none, dir_southeast, dir_none, dir_none},
    {dir_none, dir_none, dir_none, dir_none, dir_none, dir_none, dir_none, dir_none, dir_none},
    // north: with east → northeast, with west → northwest
    {dir_northeast, dir_none, dir_none, dir_none, dir_northwest, dir_none, dir_none, dir_none, dir_none},
    {dir_none, dir_none, dir_none, dir_none, dir_none, dir_none, dir_none, dir_none, dir_none},
    // west: with north → northwest, with south → southwest
    {dir_none, dir_none, dir_northwest, dir_none, dir_none, dir_none, dir_southwest, dir_none, dir_none},
    {dir_none, dir_none, dir_none, dir_none, dir_none, dir_none, dir_none, dir_none, dir_none},
    // south: with east → southeast, with west → southwest
    {dir_southeast, dir_none, dir_none, dir_none, dir_southwest, dir_none, dir_none, dir_none, dir_none},
    {dir_none, dir_none, dir_none, dir_none, dir_none, dir_none, dir_none, dir_none, dir_none},
    {dir_none, dir_none, dir_none, dir_none, dir_none, dir_none, dir_none, dir_none, dir_none},
};

// The largest actorat value that is a tile marker of a wall or a blocking object (a door is 128 …
// 255); every value from 65536 up is an actor.
static const uintptr_t LASTWALLMARK = 127;
static const uintptr_t LASTDOORMARK = 255;

// Outcome of testing one actorat cell.
enum CellResult { cell_free, cell_blocked, cell_door };

// Whether the kind never opens doors (a door counts as a wall for it, and straight moves use the
// diagonal test).
static bool CannotOpenDoors(const objstruct *ob)
{
    return ob->kind == ak_dog || ob->kind == ak_fake || ob->kind == ak_ghost;
}

// Diagonal test: free when empty or holding an actor that cannot be shot; any tile marker blocks.
static CellResult DiagonalCell(int x, int y)
{
    // GUARD: a neighbour beyond the map edge is solid instead of a read past the grid.
    if (x < 0 || y < 0 || x >= MAPSIZE || y >= MAPSIZE)
        return cell_blocked;
    const uintptr_t cell = actorat[x][y];
    if (!cell)
        return cell_free;
    if (ActorAtIsActor(cell))
        return (ActorAtObject(cell)->flags & OF_SHOOTABLE) ? cell_blocked : cell_free;
    return cell_blocked;
}

// Side test: walls and blocking objects block, a door is reported with its number in *door, a
// shootable actor blocks and any other actor lets the step pass.
static CellResult SideCell(int x, int y, int *door)
{
    // GUARD: a neighbour beyond the map edge is solid instead of a read past the grid.
    if (x < 0 || y < 0 || x >= MAPSIZE || y >= MAPSIZE)
        return cell_blocked;
    const uintptr_t cell = actorat[x][y];
    if (!cell)
        return cell_free;
    if (ActorAtIsActor(cell))
        return (ActorAtObject(cell)->flags & OF_SHOOTABLE) ? cell_blocked : cell_free;
    if (cell <= LASTWALLMARK)
        return cell_blocked;
    if (cell <= LASTDOORMARK) {
        *door = static_cast<int>(cell);
        return cell_door;
    }
    // GUARD: a marker above 255 is no code the level set-up writes; it blocks.
    return cell_blocked;
}

// Area number of a floor tile's plane-0 code, kept in 8 bits as the game stores it.
static uint8_t AreaOfTile(int x, int y)
{
    return static_cast<uint8_t>(MapPlaneCode(0, x, y) - FIRSTAREATILE);
}

bool TryWalk(objstruct *ob)
{
    static const int8_t stepx[8] = {1, 1, 0, -1, -1, -1, 0, 1};
    static const int8_t stepy[8] = {0, -1, -1, -1, 0, 1, 1, 1};

    if (ob->dir == dir_none)
        return false;
    if (static_cast<uint32_t>(ob->dir) > dir_none)
        Quit("Walk: Bad dir");

    const int x = ob->tilex;
    const int y = ob->tiley;
    const int dx = stepx[ob->dir];
    const int dy = stepy[ob->dir];
    const int tx = x + dx;
    const int ty = y + dy;

    if (dx != 0 && dy != 0) {
        // A diagonal step needs the target and both orthogonal neighbours clear of anything solid, so an
        // actor never cuts a corner past a wall, a door or a shootable actor.
        if (DiagonalCell(tx, ty) != cell_free || DiagonalCell(tx, y) != cell_free ||
            DiagonalCell(x, ty) != cell_free)
            return false;
    } else if (CannotOpenDoors(ob)) {
        if (DiagonalCell(tx, ty) != cell_free)
            return false;
    } else {
        int doorcell = 0;
        const CellResult r = SideCell(tx, ty, &doorcell);
        if (r == cell_blocked)
            return false;
        if (r == cell_door) {
            if (demorecord || demoplayback) {
                // QUIRK: in demos the actor steps onto the door tile at once and waits there, and the door
                // number is taken from the low six bits; recorded demos replay only this way.
                const int door = doorcell & 0x3F;
                // GUARD: a door marker naming no door of the level blocks instead of indexing past the list.
                if (door >= doornum)
                    return false;
                ob->tilex = static_cast<uint16_t>(tx);
                ob->tiley = static_cast<uint16_t>(ty);
                OpenDoor(door);
                ob->distleft = -(door + 1);
                return true;
            }
            const int door = doorcell & 0x7F;
            // GUARD: a door marker naming no door of the level blocks instead of indexing past the list.
            if (door >= doornum)
                return false;
            OpenDoor(door);
            ob->distleft = -(door + 1);
            return true;
        }
    }

    ob->tilex = static_cast<uint16_t>(tx);
    ob->tiley = static_cast<uint16_t>(ty);
    ob->area = AreaOfTile(tx, ty);
    ob->distleft = 0x10000;
    return true;
}

// Sets ob->dir to candidate and tries it.
static bool TryDirection(objstruct *ob, int32_t candidate)
{
    ob->dir = static_cast<dir_t>(candidate);
    return TryWalk(ob);
}

void SelectChaseDir(objstruct *ob)
{
    const int32_t olddir = ob->dir;
    // GUARD: a damaged direction has no reverse; it is treated as none (TryWalk stops on it anyway).
    const int32_t turnaround = (olddir >= 0 && olddir <= dir_none) ? opposite[olddir] : dir_none;
    const int32_t deltax = static_cast<int32_t>(player->tilex) - ob->tilex;
    const int32_t deltay = static_cast<int32_t>(player->tiley) - ob->tiley;

    int32_t d1 = deltax > 0 ? dir_east : deltax < 0 ? dir_west : dir_none;
    int32_t d2 = deltay > 0 ? dir_south : deltay < 0 ? dir_north : dir_none;
    const int32_t absdx = deltax < 0 ? -deltax : deltax;
    const int32_t absdy = deltay < 0 ? -deltay : deltay;
    if (absdy > absdx) {
        const int32_t t = d1;
        d1 = d2;
        d2 = t;
    }
    if (d1 == turnaround)
        d1 = dir_none;
    if (d2 == turnaround)
        d2 = dir_none;

    if (d1 != dir_none && TryDirection(ob, d1))
        return;
    if (d2 != dir_none && TryDirection(ob, d2))
        return;
    if (olddir != dir_none && TryDirection(ob, olddir))
        return;

    // QUIRK: the sweep only covers north, northwest and west, in an order chosen by one random number;
    // the other directions are reached only through the turnaround. Demos rely on the draw and the order.
    if (US_RndT() > 128) {
        for (int32_t d = dir_north; d <= dir_west; d++)
            if (d != turnaround && TryDirection(ob, d))
                return;
    } else {
        for (int32_t d = dir_west; d >= dir_north; d--)
            if (d != turnaround && TryDirection(ob, d))
                return;
    }
    if (turnaround != dir_none && TryDirection(ob, turnaround))
        return;
    ob->dir = dir_none;
}

void SelectDodgeDir(objstruct *ob)
{
    int32_t turnaround;
    if (ob->flags & OF_FIRSTATTACK) {
        // The first decision after noticing the player may turn straight round.
        turnaround = dir_none;
        ob->flags &= ~OF_FIRSTATTACK;
    } else {
        turnaround = (ob->dir >= 0 && ob->dir <= dir_none) ? opposite[ob->dir] : dir_none;
    }

    const int32_t deltax = static_cast<int32_t>(player->tilex) - ob->tilex;
    const int32_t deltay = static_cast<int32_t>(player->tiley) - ob->tiley;
    int32_t dirtry[5];
    if (deltax > 0) {
        dirtry[1] = dir_east;
        dirtry[3] = dir_west;
    } else {
        dirtry[1] = dir_west;
        dirtry[3] = dir_east;
    }
    if (deltay > 0) {
        dirtry[2] = dir_south;
        dirtry[4] = dir_north;
    } else {
        dirtry[2] = dir_north;
        dirtry[4] = dir_south;
    }
    const int32_t absdx = deltax < 0 ? -deltax : deltax;
    const int32_t absdy = deltay < 0 ? -deltay : deltay;
    auto swapPairs = [&dirtry]() {
        int32_t t = dirtry[1];
        dirtry[1] = dirtry[2];
        dirtry[2] = t;
        t = dirtry[3];
        dirtry[3] = dirtry[4];
        dirtry[4] = t;
    };
    if (absdx > absdy)
        swapPairs();
    if (US_RndT() < 128)
        swapPairs();
    dirtry[0] = diagonal[dirtry[1]][dirtry[2]];

    for (int i = 0; i < 5; i++) {
        if (dirtry[i] == dir_none || dirtry[i] == turnaround)
            continue;
        if (TryDirection(ob, dirtry[i]))
            return;
    }
    if (turnaround != dir_none && TryDirection(ob, turnaround))
        return;
    ob->dir = dir_none;
}

void SelectRunDir(objstruct *ob)
{
    const int32_t deltax = static_cast<int32_t>(player->tilex) - ob->tilex;
    const int32_t deltay = static_cast<int32_t>(player->tiley) - ob->tiley;
    int32_t d1 = deltax < 0 ? dir_east : dir_west;
    int32_t d2 = deltay < 0 ? dir_south : dir_north;
    const int32_t absdx = deltax < 0 ? -deltax : deltax;
    const int32_t absdy = deltay < 0 ? -deltay : deltay;
    if (absdy > absdx) {
        const int32_t t = d1;
        d1 = d2;
        d2 = t;
    }
    if (TryDirection(ob, d1))
        return;
    if (TryDirection(ob, d2))
        return;
    // QUIRK: the same north/northwest/west sweep as the chase, with nothing excluded.
    if (US_RndT() > 128) {
        for (int32_t d = dir_north; d <= dir_west; d++)
            if (TryDirection(ob, d))
                return;
    } else {
        for (int32_t d = dir_west; d >= dir_north; d--)
            if (TryDirection(ob, d))
                return;
    }
    ob->dir = dir_none;
}

// Adds (sx × move, sy × move) to the position through unsigned arithmetic (positions wrap like the
// 32-bit registers they were kept in; on a sound map they never come near the limits).
static void Displace(objstruct *ob, int sx, int sy, int32_t move)
{
    const uint32_t m = static_cast<uint32_t>(move);
    if (sx > 0)
        ob->x = static_cast<int32_t>(static_cast<uint32_t>(ob->x) + m);
    else if (sx < 0)
        ob->x = static_cast<int32_t>(static_cast<uint32_t>(ob->x) - m);
    if (sy > 0)
        ob->y = static_cast<int32_t>(static_cast<uint32_t>(ob->y) + m);
    else if (sy < 0)
        ob->y = static_cast<int32_t>(static_cast<uint32_t>(ob->y) - m);
}

void MoveObj(objstruct *ob, int32_t move)
{
    static const int8_t stepx[8] = {1, 1, 0, -1, -1, -1, 0, 1};
    static const int8_t stepy[8] = {0, -1, -1, -1, 0, 1, 1, 1};

    if (ob->dir == dir_none)
        return;
    if (static_cast<uint32_t>(ob->dir) > dir_none)
        Quit("MoveObj: bad dir!");
    const int sx = stepx[ob->dir];
    const int sy = stepy[ob->dir];
    Displace(ob, sx, sy, move);

    // An actor that can see the player keeps at least a tile from him on both axes.
    if (ob->area < NUMAREAS && areabyplayer[ob->area] && !ob->outofsight) {
        const int64_t deltax = static_cast<int64_t>(ob->x) - player->x;
        const int64_t deltay = static_cast<int64_t>(ob->y) - player->y;
        if (deltax >= -0x10000 && deltax <= 0x10000 && deltay >= -0x10000 && deltay <= 0x10000) {
            if (ob->kind == ak_ghost)
                TakeDamage(tics * 2, ob);
            Displace(ob, -sx, -sy, move);
            return;
        }
    }
    ob->distleft -= move;
}

bool WaitForDoor(objstruct *ob)
{
    const int64_t door = -static_cast<int64_t>(ob->distleft) - 1;
    // GUARD: a wait for a door the level does not have (a damaged saved game) ends instead of indexing
    // past the door list; the actor goes on as if the door had opened.
    if (door < 0 || door >= doornum) {
        ob->distleft = 0x10000;
        return true;
    }
    OpenDoor(static_cast<int>(door));
    if (doorobjlist[door].phase != dp_open)
        return false;
    ob->distleft = 0x10000;
    // QUIRK: in demos the actor already stands on the door tile; outside them the step is taken now.
    if (!(demorecord || demoplayback))
        TryWalk(ob);
    return true;
}

// Needles, rockets (with smoke and explosion) and fire balls.
//
// Units: positions 16.16 (one tile = 0x10000); speeds 16.16 per tic; angles whole degrees 0 … 359
// counter-clockwise from east (y grows south, so a positive sine moves north).
#include "actors/projectiles.h"

#include "actors/actor_pool.h"
#include "actors/sight_damage.h"
#include "actors/state_table.h"
#include "game/play_loop.h"
#include "player/status_bar.h"
#include "video/random_table.h"
#include "world/level_grid.h"
#include "world/view_geometry.h"

static const int32_t NEEDLESPEED = 8192;
static const int32_t ROCKETSPEED = 8192;
static const int32_t FIRESPEED = 4608;
static const int32_t PROJECTILEBOX = 0x2000;    // half-size of the wall test box
static const int32_t PROJECTILEHITDIST = 0xC000; // the player is hit when nearer than this on both axes

static const soundnames NEEDLETHROWSND = 8;
static const soundnames FIRETHROWSND = 69;
static const soundnames ROCKETTHROWSND = 85;
static const soundnames ROCKETHITSND = 86;

// Takes a record and fills it as a projectile thrown by ob at the player: awake, no marking, at the
// thrower's tile and exact position. The caller has made sure a record is free.
static void Launch(objstruct *ob, statenum_t state, actorkind_t kind, int32_t speed, soundnames sound)
{
    const int16_t angle = AngleBetween(ob->x, ob->y, player->x, player->y);
    GetNewActor();
    newobj->state = state;
    newobj->ticsleft = 1;
    newobj->tilex = ob->tilex;
    newobj->tiley = ob->tiley;
    newobj->x = ob->x;
    newobj->y = ob->y;
    newobj->kind = kind;
    newobj->dir = dir_none;
    newobj->angle = angle;
    newobj->speed = speed;
    newobj->flags = OF_NOMARK;
    newobj->activity = act_awake;
    PlayActorSound(sound, newobj);
}

void T_SchabbThrow(objstruct *ob)
{
    Launch(ob, s_needle1, ak_needle, NEEDLESPEED, NEEDLETHROWSND);
}

void T_GiftThrow(objstruct *ob)
{
    Launch(ob, s_rocket, ak_rocket, ROCKETSPEED, ROCKETTHROWSND);
}

void T_FakeFire(objstruct *ob)
{
    if (!objfreelist) {
        NewState(ob, s_fakechase1);
        return;
    }
    Launch(ob, s_fire1, ak_fire, FIRESPEED, FIRETHROWSND);
}

// The tile of a 16.16 coordinate, or −1 when it lies off the map (negative or past 63).
static int TileOf(int64_t coordinate)
{
    if (coordinate < 0)
        return -1;
    const int64_t tile = coordinate >> 16;
    return tile < MAPSIZE ? static_cast<int>(tile) : -1;
}

// Whether any cell of the box |dx|, |dy| ≤ half around (x, y) holds a solid-tile marker.
static bool BoxTouchesSolid(int32_t x, int32_t y, int32_t half)
{
    const int xl = TileOf(static_cast<int64_t>(x) - half);
    const int xh = TileOf(static_cast<int64_t>(x) + half);
    const int yl = TileOf(static_cast<int64_t>(y) - half);
    const int yh = TileOf(static_cast<int64_t>(y) + half);
    // GUARD: a box reaching off the map (a damaged map without a closing wall, or a saved position
    // outside it) counts as touching a wall instead of reading past the grid.
    if (xl < 0 || xh < 0 || yl < 0 || yh < 0)
        return true;
    for (int ty = yl; ty <= yh; ty++)
        for (int tx = xl; tx <= xh; tx++) {
            const uintptr_t cell = actorat[tx][ty];
            if (cell && cell < 65536)
                return true;
        }
    return false;
}

bool ProjectileTryMove(objstruct *ob)
{
    return !BoxTouchesSolid(ob->x, ob->y, PROJECTILEBOX);
}

void T_Projectile(objstruct *ob)
{
    int angle = ob->angle;
    // GUARD: a flight angle outside 0 … 359 (a damaged saved game) is brought into range instead of
    // indexing the sine table outside it.
    angle %= 360;
    if (angle < 0)
        angle += 360;

    const int32_t d = static_cast<int32_t>(static_cast<uint32_t>(ob->speed) * static_cast<uint32_t>(tics));
    int32_t deltax = FixedMul(d, costable[angle]);
    int32_t deltay = -FixedMul(d, sintable[angle]);
    // QUIRK: only the positive step is limited to a tile (as the game always did): in a 10-tic frame a
    // needle or rocket flying west or north moves 1.25 tiles at once. Recorded games replay only so.
    if (deltax > 0x10000)
        deltax = 0x10000;
    if (deltay > 0x10000)
        deltay = 0x10000;

    ob->x = static_cast<int32_t>(static_cast<uint32_t>(ob->x) + static_cast<uint32_t>(deltax));
    ob->y = static_cast<int32_t>(static_cast<uint32_t>(ob->y) + static_cast<uint32_t>(deltay));

    if (!ProjectileTryMove(ob)) {
        if (ob->kind == ak_rocket) {
            PlayActorSound(ROCKETHITSND, ob);
            NewState(ob, s_boom1);
        } else {
            ob->state = s_none;  // removed by the state machine
        }
        return;
    }

    const int64_t deltaplayerx = static_cast<int64_t>(ob->x) - player->x;
    const int64_t deltaplayery = static_cast<int64_t>(ob->y) - player->y;
    if (deltaplayerx > -PROJECTILEHITDIST && deltaplayerx < PROJECTILEHITDIST && deltaplayery > -PROJECTILEHITDIST &&
        deltaplayery < PROJECTILEHITDIST) {
        int damage = 0;
        switch (ob->kind) {
        case ak_needle: damage = (US_RndT() >> 3) + 20; break;
        case ak_rocket: damage = (US_RndT() >> 3) + 30; break;
        case ak_fire: damage = US_RndT() >> 3; break;
        default: break;
        }
        TakeDamage(damage, ob);
        ob->state = s_none;  // a rocket that hits the player does not explode
        return;
    }

    ob->tilex = static_cast<uint16_t>(static_cast<uint32_t>(ob->x) >> 16);
    ob->tiley = static_cast<uint16_t>(static_cast<uint32_t>(ob->y) >> 16);
}

void A_Smoke(objstruct *ob)
{
    GetNewActor();
    newobj->state = s_smoke1;
    newobj->ticsleft = 6;
    newobj->tilex = ob->tilex;
    newobj->tiley = ob->tiley;
    newobj->x = ob->x;
    newobj->y = ob->y;
    newobj->kind = ak_inert;
    newobj->activity = act_awake;
    newobj->flags = OF_NOMARK;
}

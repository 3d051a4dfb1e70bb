// Push walls.
//
// While a wall moves, tilemap holds 64 in the back tile (the one it is leaving) and in the tile ahead,
// and actorat holds the wall code in both, so both stay solid for actors; the ray caster draws the wall
// at pwallpos and the player's collision lets the body into the part of the back tile already left.
#include "world/push_walls.h"

#include "actors/actor_pool.h"
#include "game/game_state.h"
#include "game/play_loop.h"
#include "sound/sound_manager.h"
#include "world/level_grid.h"

uint16_t pwallstate = 0;
uint16_t pwallpos = 0;
uint16_t pwallx = 0;
uint16_t pwally = 0;
uint8_t pwalldir = 0;
uint8_t pwalltile = 0;

const int32_t dirs[4][2] = {
    {0, -1},  // north
    {1, 0},   // east
    {0, 1},   // south
    {-1, 0},  // west
};

static const int SND_NOWAY = 6;
static const int SND_PUSHWALL = 46;
static const int32_t PLAYERBODY = 0x5800;     // half side of the player's body

static bool InsideMap(int x, int y)
{
    return x >= 0 && y >= 0 && x < MAPSIZE && y < MAPSIZE;
}

// Tile of a 16.16 coordinate; −1 for a negative one.
static int TileOf(int32_t global)
{
    return global < 0 ? -1 : (global >> 16);
}

void PushWall(int checkx, int checky, int dir)
{
    if (pwallstate)
        return;
    if (!InsideMap(checkx, checky) || dir < 0 || dir > 3)  // GUARD: callers pass a map tile and 0 … 3
        return;
    const uint8_t t = tilemap[checkx][checky];
    if (t == 0)
        return;

    const int dx = dirs[dir][0];
    const int dy = dirs[dir][1];
    const int aheadx = checkx + dx;
    const int aheady = checky + dy;
    // GUARD: a push wall on the map edge has no tile ahead to move into; it acts as a blocked one.
    if (!InsideMap(aheadx, aheady) || actorat[aheadx][aheady])
    {
        SD_PlaySound(SND_NOWAY);
        return;
    }
    tilemap[aheadx][aheady] = t;
    actorat[aheadx][aheady] = t;
    gamestate.secretsfound++;

    pwallx = static_cast<uint16_t>(checkx);
    pwally = static_cast<uint16_t>(checky);
    pwalldir = static_cast<uint8_t>(dir);
    pwallstate = 1;
    pwallpos = 0;
    pwalltile = t;

    tilemap[checkx][checky] = PWALLMARK;
    tilemap[aheadx][aheady] = PWALLMARK;

    // The wall cannot be pushed again, and the tile it leaves becomes part of the player's area.
    SetMapPlaneCode(1, checkx, checky, 0);
    const int px = player->tilex < MAPSIZE ? player->tilex : MAPSIZE - 1;
    const int py = player->tiley < MAPSIZE ? player->tiley : MAPSIZE - 1;
    SetMapPlaneCode(0, checkx, checky, MapPlaneCode(0, px, py));

    SD_PlaySound(SND_PUSHWALL);
}

void MovePWalls()
{
    if (!pwallstate)
        return;
    const int old = pwallstate >> 7;
    pwallstate = static_cast<uint16_t>(pwallstate + tics);

    // The boundary is found by the change of the 128-tic block, so a long frame never skips it.
    if ((pwallstate >> 7) != old)
    {
        const int dx = dirs[pwalldir & 3][0];
        const int dy = dirs[pwalldir & 3][1];

        // The back tile becomes floor of the player's area.
        tilemap[pwallx][pwally] = 0;
        actorat[pwallx][pwally] = 0;
        SetMapPlaneCode(0, pwallx, pwally, static_cast<uint16_t>(player->area + FIRSTAREATILE));

        const int aheadx = pwallx + dx;
        const int aheady = pwally + dy;
        if (pwallstate > 255)
        {
            // The second tile is done: the wall rests there as an ordinary wall (actorat already holds it).
            pwallstate = 0;
            tilemap[aheadx][aheady] = pwalltile;
            return;
        }

        const int xl = TileOf(player->x - PLAYERBODY);
        const int xh = TileOf(player->x + PLAYERBODY);
        const int yl = TileOf(player->y - PLAYERBODY);
        const int yh = TileOf(player->y + PLAYERBODY);

        pwallx = static_cast<uint16_t>(aheadx);
        pwally = static_cast<uint16_t>(aheady);

        const int nextx = pwallx + dx;
        const int nexty = pwally + dy;
        // GUARD: the tile beyond the map edge is never free; the wall rests after one tile.
        if (!InsideMap(nextx, nexty) || actorat[nextx][nexty]
            || (xl <= nextx && nextx <= xh && yl <= nexty && nexty <= yh))
        {
            pwallstate = 0;
            tilemap[pwallx][pwally] = pwalltile;
            return;
        }
        actorat[nextx][nexty] = pwalltile;
        tilemap[nextx][nexty] = PWALLMARK;
    }

    pwallpos = static_cast<uint16_t>((pwallstate >> 1) & 63);
}

// The four ghosts of the secret level.
//
// Units: positions 16.16 (one tile = 0x10000); speed 16.16 per tic.
#include "actors/ghosts.h"

#include "actors/actor_movement.h"
#include "actors/actor_pool.h"
#include "actors/state_table.h"
#include "game/game_state.h"
#include "game/play_loop.h"
#include "world/level_grid.h"

void SpawnGhosts(int which, int tilex, int tiley)
{
    statenum_t state;
    switch (which) {
    case en_blinky: state = s_blinkychase1; break;
    case en_clyde: state = s_clydechase1; break;
    case en_pinky: state = s_pinkychase1; break;
    case en_inky: state = s_inkychase1; break;
    default: return;
    }
    // GUARD: a spawn off the map (a caller's fault) places nothing.
    if (tilex < 0 || tiley < 0 || tilex >= MAPSIZE || tiley >= MAPSIZE)
        return;
    SpawnNewObj(static_cast<unsigned>(tilex), static_cast<unsigned>(tiley), state);
    newobj->speed = GHOSTSPEED;
    newobj->kind = ak_ghost;
    newobj->dir = dir_east;
    newobj->flags |= OF_AMBUSH;
    // A ghost cannot be killed: it is counted as killed at once, so the kill ratio stays reachable.
    if (!loadedgame) {
        gamestate.killstotal++;
        gamestate.kills++;
    }
}

void T_Ghosts(objstruct *ob)
{
    if (ob->dir == dir_none) {
        SelectChaseDir(ob);
        if (ob->dir == dir_none)
            return;
    }

    int32_t move = static_cast<int32_t>(static_cast<uint32_t>(ob->speed) * static_cast<uint32_t>(tics));
    while (move) {
        if (move < ob->distleft) {
            MoveObj(ob, move);  // hurts the player when it would come within a tile of him
            return;
        }
        ob->x = static_cast<int32_t>((static_cast<uint32_t>(ob->tilex) << 16) + 0x8000);
        ob->y = static_cast<int32_t>((static_cast<uint32_t>(ob->tiley) << 16) + 0x8000);
        // QUIRK: the move is reduced by the distance left on arriving, read before the new direction
        // sets a fresh tile; taking the fresh 0x10000 would make the move negative and step back.
        const int32_t arrived = ob->distleft;
        SelectChaseDir(ob);
        move -= arrived;
        if (ob->dir == dir_none)
            return;
    }
}

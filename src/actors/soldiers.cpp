// Guards, officers, SS, mutants and dogs: spawning, standing, patrolling, chasing, shooting, biting and
// dying.
//
// Units: speeds are 16.16 tile units per tic; distances for aim and bite in whole tiles or 16.16.
#include "actors/soldiers.h"

#include "actors/actor_movement.h"
#include "actors/actor_pool.h"
#include "actors/sight_damage.h"
#include "actors/state_table.h"
#include "data/map_file.h"
#include "frame/quit.h"
#include "game/game_state.h"
#include "game/play_loop.h"
#include "game/positional_sound.h"
#include "player/player_movement.h"
#include "player/status_bar.h"
#include "sound/sound_manager.h"
#include "video/random_table.h"
#include "world/doors.h"
#include "world/level_grid.h"

const int16_t starthitpoints[NUMDIFFICULTIES][NUMENEMIES] = {
    // guard, officer, SS, dog, boss, Schabb, decoy, final boss, mutant, four ghosts, Gretel, Gift, Fat
    {25, 50, 100, 1, 850, 850, 200, 800, 45, 25, 25, 25, 25, 850, 850, 850},       // difficulty 0
    {25, 50, 100, 1, 950, 950, 300, 950, 55, 25, 25, 25, 25, 950, 950, 950},       // difficulty 1
    {25, 50, 100, 1, 1050, 1550, 400, 1050, 55, 25, 25, 25, 25, 1050, 1050, 1050}, // difficulty 2
    {25, 50, 100, 1, 1200, 2400, 500, 1200, 65, 25, 25, 25, 25, 1200, 1200, 1200}, // difficulty 3
};

static const int32_t SOLDIERSPEED = 512;   // standing and patrolling soldiers and mutants
static const int32_t DOGSPEED = 1500;      // patrolling dogs
static const int32_t RUNSPEED = 6000;      // thrustspeed from which the player counts as running

// Hit points of an enemy type at the game's difficulty.
static int16_t StartHitPoints(enemy_t which)
{
    int difficulty = gamestate.difficulty;
    // GUARD: a damaged saved game may carry a difficulty outside 0 … 3; the nearest row is used.
    if (difficulty < 0)
        difficulty = 0;
    if (difficulty >= NUMDIFFICULTIES)
        difficulty = NUMDIFFICULTIES - 1;
    return starthitpoints[difficulty][which];
}

// Whether the actor's area is joined to the player's.
static bool AreaByPlayer(uint8_t area)
{
    // GUARD: an area outside 0 … 36 is never joined (no read past areabyplayer).
    return area < NUMAREAS && areabyplayer[area];
}

// The floor code an ambush tile takes: the last floor code among its east, north, south and west
// neighbours (in that order), or the ambush code itself when none is floor.
static uint16_t AmbushFloorCode(int x, int y)
{
    static const int offsets[4][2] = {{1, 0}, {0, -1}, {0, 1}, {-1, 0}};
    uint16_t code = AMBUSHTILE;
    for (const auto &o : offsets) {
        const int nx = x + o[0];
        const int ny = y + o[1];
        // GUARD: a neighbour beyond the map edge is not read.
        if (nx < 0 || ny < 0 || nx >= MAPSIZE || ny >= MAPSIZE)
            continue;
        const uint16_t neighbour = MapPlaneCode(0, nx, ny);
        if (neighbour > AMBUSHTILE)
            code = neighbour;
    }
    return code;
}

void SpawnStand(enemy_t which, int tilex, int tiley, int dir)
{
    statenum_t state;
    switch (which) {
    case en_guard: state = s_grdstand; break;
    case en_officer: state = s_ofcstand; break;
    case en_ss: state = s_ssstand; break;
    case en_mutant: state = s_mutstand; break;
    default:
        // A standing dog has no standing states: the code places nothing (and counts nothing), so it can
        // never disturb another actor.
        return;
    }
    // GUARD: a spawn off the map (a caller's fault) places nothing.
    if (tilex < 0 || tiley < 0 || tilex >= MAPSIZE || tiley >= MAPSIZE)
        return;

    SpawnNewObj(static_cast<unsigned>(tilex), static_cast<unsigned>(tiley), state);
    newobj->speed = SOLDIERSPEED;
    if (!loadedgame)
        gamestate.killstotal++;

    if (MapPlaneCode(0, tilex, tiley) == AMBUSHTILE) {
        tilemap[tilex][tiley] = 0;
        const uint16_t code = AmbushFloorCode(tilex, tiley);
        SetMapPlaneCode(0, tilex, tiley, code);
        newobj->area = static_cast<uint8_t>(code - FIRSTAREATILE);
        newobj->flags |= OF_AMBUSH;
    }

    newobj->kind = static_cast<actorkind_t>(which + 3);
    newobj->hitpoints = StartHitPoints(which);
    newobj->dir = static_cast<dir_t>((dir & 3) * 2);
    newobj->flags |= OF_SHOOTABLE;
}

void SpawnPatrol(enemy_t which, int tilex, int tiley, int dir)
{
    statenum_t state;
    int32_t speed = SOLDIERSPEED;
    switch (which) {
    case en_guard: state = s_grdpath1; break;
    case en_officer: state = s_ofcpath1; break;
    case en_ss: state = s_sspath1; break;
    case en_mutant: state = s_mutpath1; break;
    case en_dog: state = s_dogpath1; speed = DOGSPEED; break;
    default: return;
    }
    // GUARD: a spawn off the map (a caller's fault) places nothing.
    if (tilex < 0 || tiley < 0 || tilex >= MAPSIZE || tiley >= MAPSIZE)
        return;

    SpawnNewObj(static_cast<unsigned>(tilex), static_cast<unsigned>(tiley), state);
    newobj->speed = speed;
    if (!loadedgame)
        gamestate.killstotal++;

    newobj->kind = static_cast<actorkind_t>(which + 3);
    newobj->dir = static_cast<dir_t>((dir & 3) * 2);
    newobj->hitpoints = StartHitPoints(which);
    newobj->distleft = 0x10000;
    newobj->flags |= OF_SHOOTABLE;
    newobj->activity = act_awake;

    static const int stepx[4] = {1, 0, -1, 0};
    static const int stepy[4] = {0, -1, 0, 1};
    const int aheadx = tilex + stepx[dir & 3];
    const int aheady = tiley + stepy[dir & 3];
    // GUARD: the tile ahead is claimed only when the patrol could walk there (on the map and empty); a
    // patrol facing a wall, a door or another actor stays on its own tile with nothing left to walk, so
    // its first T_Path picks the way through TryWalk (opening a door properly) or stands. Claiming a wall
    // cell would let the actor walk into the wall and later free the wall's grid cell.
    if (aheadx < 0 || aheady < 0 || aheadx >= MAPSIZE || aheady >= MAPSIZE || actorat[aheadx][aheady] != 0) {
        newobj->distleft = 0;
        return;
    }
    actorat[tilex][tiley] = 0;
    newobj->tilex = static_cast<uint16_t>(aheadx);
    newobj->tiley = static_cast<uint16_t>(aheady);
    actorat[aheadx][aheady] = ActorAtCell(newobj);
}

void SpawnDeadGuard(int tilex, int tiley)
{
    // GUARD: a spawn off the map (a caller's fault) places nothing.
    if (tilex < 0 || tiley < 0 || tilex >= MAPSIZE || tiley >= MAPSIZE)
        return;
    SpawnNewObj(static_cast<unsigned>(tilex), static_cast<unsigned>(tiley), s_grddie4);
    // QUIRK: in demos the decoration corpse is marked in actorat every frame like a living actor (it
    // blocks nothing, as it cannot be shot, but it takes the cell over); recorded demos rely on it.
    if (!(demorecord || demoplayback))
        newobj->flags |= OF_MARKIFFREE;
    newobj->kind = ak_inert;
}

void T_Stand(objstruct *ob)
{
    SightPlayer(ob);
}

// Stops the program when a patrol's tile lies off the map (only a damaged map or saved game does it).
static void CheckPathTile(objstruct *ob)
{
    // GUARD: the bound is tested before any read of the tile, and with >= 64 (tiles are 0 … 63).
    // The fixed text follows the file and the map the patrol came from.
    if (ob->tilex >= MAPSIZE || ob->tiley >= MAPSIZE)
        Quit("%s, map %d: T_Path hit a wall at %u,%u, dir %u", CA_MapFileName(), mapon,
             static_cast<unsigned>(ob->tilex), static_cast<unsigned>(ob->tiley), static_cast<unsigned>(ob->dir));
}

void SelectPathDir(objstruct *ob)
{
    CheckPathTile(ob);
    const uint16_t code = MapPlaneCode(1, ob->tilex, ob->tiley);
    if (code >= FIRSTARROWTILE && code <= LASTARROWTILE)
        ob->dir = static_cast<dir_t>(code - FIRSTARROWTILE);
    ob->distleft = 0x10000;
    if (!TryWalk(ob))
        ob->dir = dir_none;
}

// Puts the actor on the centre of its tile.
static void CentreOnTile(objstruct *ob)
{
    ob->x = static_cast<int32_t>((static_cast<uint32_t>(ob->tilex) << 16) + 0x8000);
    ob->y = static_cast<int32_t>((static_cast<uint32_t>(ob->tiley) << 16) + 0x8000);
}

// speed × tics, the distance of this frame's walk (16.16, wrapping like the game's 32-bit registers).
static int32_t FrameMove(const objstruct *ob)
{
    return static_cast<int32_t>(static_cast<uint32_t>(ob->speed) * static_cast<uint32_t>(tics));
}

// The walk of a frame shared by the patrol and the chase: a direction is chosen with nextdir when there
// is none; then speed × tics is walked from tile centre to tile centre (waiting at doors), with nextdir
// choosing the way at every centre, until the distance is used up or no way is left. A patrol checks its
// tile against the map bound (checkbound) before it is put on the tile's centre.
static void WalkThisFrame(objstruct *ob, void (*nextdir)(objstruct *), bool checkbound)
{
    if (ob->dir == dir_none) {
        nextdir(ob);
        if (ob->dir == dir_none)
            return;
    }

    int32_t move = FrameMove(ob);
    while (move) {
        if (ob->distleft < 0) {
            if (!WaitForDoor(ob))
                return;
        }
        if (move < ob->distleft) {
            MoveObj(ob, move);
            return;
        }
        if (checkbound)
            CheckPathTile(ob);
        CentreOnTile(ob);
        move -= ob->distleft;
        nextdir(ob);
        if (ob->dir == dir_none)
            return;
    }
}

void T_Path(objstruct *ob)
{
    if (SightPlayer(ob))
        return;
    WalkThisFrame(ob, SelectPathDir, true);
}

// The first shooting state of a kind that chases with T_Chase (s_none for a kind without one).
static statenum_t ShootState(actorkind_t kind)
{
    switch (kind) {
    case ak_guard: return s_grdshoot1;
    case ak_officer: return s_ofcshoot1;
    case ak_ss: return s_ssshoot1;
    case ak_mutant: return s_mutshoot1;
    case ak_boss: return s_bossshoot1;
    case ak_gretel: return s_gretelshoot1;
    case ak_mechavorhaul: return s_mechashoot1;
    case ak_vorhaul: return s_vorhaulshoot1;
    default: return s_none;
    }
}

// Larger of the two tile distances to the player.
static uint32_t TileDistance(const objstruct *ob)
{
    const int32_t dx = static_cast<int32_t>(ob->tilex) - player->tilex;
    const int32_t dy = static_cast<int32_t>(ob->tiley) - player->tiley;
    const uint32_t ax = static_cast<uint32_t>(dx < 0 ? -dx : dx);
    const uint32_t ay = static_cast<uint32_t>(dy < 0 ? -dy : dy);
    return ax > ay ? ax : ay;
}

// |a − b| of two 16.16 coordinates without overflow.
static int64_t Distance16(int32_t a, int32_t b)
{
    const int64_t d = static_cast<int64_t>(a) - b;
    return d < 0 ? -d : d;
}

void T_Chase(objstruct *ob)
{
    if (gamestate.victory)
        return;

    bool dodge = false;
    if (CheckLine(ob)) {
        ob->outofsight = 0;
        const uint32_t dist = TileDistance(ob);
        uint32_t chance;
        if (demorecord || demoplayback) {
            // QUIRK: the demo rule for point-blank range looks at distleft instead of the real offsets;
            // recorded demos replay only this way.
            if (dist == 0 || (dist == 1 && ob->distleft < 0x4000))
                chance = 300;
            else
                chance = (static_cast<uint32_t>(tics) << 4) / dist;
        } else {
            if (dist)
                chance = (static_cast<uint32_t>(tics) << 4) / dist;
            else
                chance = 300;
            if (dist == 1 && Distance16(ob->x, player->x) < 0x14000 && Distance16(ob->y, player->y) < 0x14000)
                chance = 300;
        }
        if (static_cast<uint32_t>(US_RndT()) < chance) {
            const statenum_t shoot = ShootState(ob->kind);
            if (shoot != s_none) {
                NewState(ob, shoot);
                return;
            }
        }
        dodge = true;
    } else {
        ob->outofsight = 1;
    }

    WalkThisFrame(ob, dodge ? SelectDodgeDir : SelectChaseDir, false);
}

void T_DogChase(objstruct *ob)
{
    if (ob->dir == dir_none) {
        SelectDodgeDir(ob);
        if (ob->dir == dir_none)
            return;
    }

    int32_t move = FrameMove(ob);
    while (move) {
        // Near enough on both axes: the dog leaps.
        if (Distance16(player->x, ob->x) - move <= 0x10000 && Distance16(player->y, ob->y) - move <= 0x10000) {
            NewState(ob, s_dogjump1);
            return;
        }
        if (move < ob->distleft) {
            MoveObj(ob, move);
            return;
        }
        CentreOnTile(ob);
        move -= ob->distleft;
        SelectDodgeDir(ob);
        if (ob->dir == dir_none)
            return;
    }
}

void T_Shoot(objstruct *ob)
{
    if (!AreaByPlayer(ob->area))
        return;

    if (CheckLine(ob)) {
        int32_t dist = static_cast<int32_t>(TileDistance(ob));
        if (ob->kind == ak_ss || ob->kind == ak_boss)
            dist = dist * 2 / 3;  // they aim better
        const int32_t base = thrustspeed >= RUNSPEED ? 160 : 256;
        const int32_t slope = (ob->flags & OF_VISIBLE) ? 16 : 8;
        const int32_t hitchance = base - dist * slope;
        if (US_RndT() < hitchance) {
            int damage;
            if (dist < 2)
                damage = US_RndT() >> 2;
            else if (dist < 4)
                damage = US_RndT() >> 3;
            else
                damage = US_RndT() >> 4;
            TakeDamage(damage, ob);
        }
    }

    // The shot is heard whether or not it could hit.
    soundnames sound;
    switch (ob->kind) {
    case ak_ss: sound = 60; break;
    case ak_boss:
    case ak_mechavorhaul:
    case ak_vorhaul: sound = 59; break;
    case ak_fat: sound = 85; break;
    default: sound = 58; break;
    }
    PlayActorSound(sound, ob);
}

void T_Bite(objstruct *ob)
{
    PlayActorSound(68, ob);
    // QUIRK: the bite reaches two tiles on both axes (one tile more than the leap needs), and the chance
    // is drawn only within that reach; recorded games rely on both.
    if (Distance16(player->x, ob->x) - 0x10000 <= 0x10000 && Distance16(player->y, ob->y) - 0x10000 <= 0x10000) {
        if (US_RndT() < 180)
            TakeDamage(US_RndT() >> 4, ob);
    }
}

// Death sounds of the guard, by the random draw.
static const soundnames guarddeaths[8] = {29, 22, 25, 73, 74, 76, 77, 78};

void A_DeathScream(objstruct *ob)
{
    // QUIRK: on the secret level one random number is drawn for every kind, and one time in 256 the
    // ordinary enemies give the secret level's own scream; a guard then draws again for its sound.
    if (mapon == 9 && !US_RndT()) {
        switch (ob->kind) {
        case ak_guard:
        case ak_officer:
        case ak_ss:
        case ak_dog:
        case ak_mutant:
            PlayActorSound(75, ob);
            return;
        default:
            break;
        }
    }

    switch (ob->kind) {
    case ak_guard: PlayActorSound(guarddeaths[US_RndT() % 8], ob); break;
    case ak_officer: PlayActorSound(67, ob); break;
    case ak_ss: PlayActorSound(56, ob); break;
    case ak_dog: PlayActorSound(10, ob); break;
    case ak_mutant: PlayActorSound(52, ob); break;
    case ak_boss: PlayActorSound(50, nullptr); break;
    case ak_schabb: PlayActorSound(63, nullptr); break;
    case ak_fake: PlayActorSound(65, nullptr); break;
    case ak_mechavorhaul: PlayActorSound(57, nullptr); break;
    case ak_vorhaul: PlayActorSound(54, nullptr); break;
    case ak_gretel: PlayActorSound(83, nullptr); break;
    case ak_gift: PlayActorSound(79, nullptr); break;
    case ak_fat: PlayActorSound(84, nullptr); break;
    default: break;
    }
}

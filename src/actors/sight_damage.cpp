// Sight, hearing and damage of the enemies.
//
// Units: CheckLine works in 1/256-tile units (16.16 positions shifted right by 8); sight distances are
// 16.16; reaction times in tics.
#include "actors/sight_damage.h"

#include "actors/actor_pool.h"
#include "actors/state_table.h"
#include "frame/quit.h"
#include "game/game_state.h"
#include "game/play_loop.h"
#include "game/positional_sound.h"
#include "player/status_bar.h"
#include "sound/sound_manager.h"
#include "video/random_table.h"
#include "world/doors.h"
#include "world/level_grid.h"
#include "world/statics.h"

uint16_t plux;
uint16_t pluy;

static ActorSoundHook soundhook = nullptr;

ActorSoundHook SetActorSoundHook(ActorSoundHook hook)
{
    const ActorSoundHook previous = soundhook;
    soundhook = hook;
    return previous;
}

void PlayActorSound(soundnames sound, const objstruct *at)
{
    if (soundhook) {
        soundhook(sound, at);
        return;
    }
    if (at)
        PlaySoundLocGlobal(static_cast<unsigned short>(sound), at->x, at->y);
    else
        SD_PlaySound(sound);
}

// Arithmetic right shift (rounding toward minus infinity) done on the unsigned pattern, so no negative
// value is shifted.
static int32_t ShiftDown(int32_t value, int bits)
{
    const uint32_t u = static_cast<uint32_t>(value);
    uint32_t r = u >> bits;
    if (value < 0)
        r |= ~(~0u >> bits);
    return static_cast<int32_t>(r);
}

// Whether an area number is joined to the player's.
static bool AreaByPlayer(uint8_t area)
{
    // GUARD: an area outside 0 … 36 (a tile without a floor code, a damaged saved game) is never joined.
    return area < NUMAREAS && areabyplayer[area];
}

// Whether the tile value at (x, y) stops the line; along is the crossing point in 1/256-tile units
// counted from the map edge, compared with a door's opening.
static bool TileBlocksLine(int x, int y, int32_t along)
{
    // GUARD: a line never leaves the map between two points on it, but a damaged position could; the
    // outside counts as wall.
    if (x < 0 || y < 0 || x >= MAPSIZE || y >= MAPSIZE)
        return true;
    const uint8_t value = tilemap[x][y];
    if (value == 0)
        return false;
    if (!(value & 0x80))
        return true;
    const int door = value & 0x7F;
    // GUARD: a door value naming no door of the level blocks instead of indexing past doorposition.
    if (door >= doornum)
        return true;
    // QUIRK: the crossing point is counted from the map edge, not from the door's own tile, so whether a
    // half-open door lets sight through depends on where it stands; demos rely on it. A closed door always
    // blocks, a fully open one never does.
    return along > doorposition[door];
}

// One pass of CheckLine over the grid lines crossed along one axis: a is the coordinate along that axis
// and b the other one, both in 1/256 tiles, with at1, at2 the tiles of the two ends on the a axis. The
// pass over the vertical grid lines (columns) has a = x; the pass over the horizontal ones has a = y.
static bool GridLinesClear(int32_t a1, int32_t b1, int32_t a2, int32_t b2, int32_t at1, int32_t at2, bool columns)
{
    if (at1 == at2)
        return true;
    int32_t partial, astep;
    if (at2 > at1) {
        partial = 256 - (a1 & 0xFF);
        astep = 1;
    } else {
        partial = a1 & 0xFF;
        astep = -1;
    }
    const int32_t delta = a2 > a1 ? a2 - a1 : a1 - a2;
    // GUARD: two points in different tiles are never at the same coordinate; a damaged position could be.
    if (delta == 0)
        return false;
    int32_t bstep = ((b2 - b1) * 256) / delta;
    if (bstep > 0x7FFF)
        bstep = 0x7FFF;
    else if (bstep < -0x7FFF)
        bstep = -0x7FFF;
    int32_t bfrac = b1 + ShiftDown(bstep * partial, 8);
    int32_t a = at1 + astep;
    const int32_t aend = at2 + astep;
    int guardsteps = MAPSIZE + 2;
    do {
        const int32_t b = ShiftDown(bfrac, 8);
        bfrac += bstep;
        const int32_t along = bfrac - bstep / 2;
        if (columns ? TileBlocksLine(a, b, along) : TileBlocksLine(b, a, along))
            return false;
        a += astep;
    } while (a != aend && --guardsteps > 0);
    return true;
}

bool CheckLine(objstruct *ob)
{
    const int32_t x1 = ShiftDown(ob->x, 8);
    const int32_t y1 = ShiftDown(ob->y, 8);
    const int32_t x2 = plux;
    const int32_t y2 = pluy;
    // The vertical grid lines first, then the horizontal ones.
    return GridLinesClear(x1, y1, x2, y2, ShiftDown(x1, 8), player->tilex, true) &&
           GridLinesClear(y1, x1, y2, x2, ShiftDown(y1, 8), player->tiley, false);
}

bool CheckSight(objstruct *ob)
{
    if (!AreaByPlayer(ob->area))
        return false;

    const int64_t deltax = static_cast<int64_t>(player->x) - ob->x;
    const int64_t deltay = static_cast<int64_t>(player->y) - ob->y;

    // Closer than 1.5 tiles on both axes: seen whichever way the actor faces.
    if (deltax > -0x18000 && deltax < 0x18000 && deltay > -0x18000 && deltay < 0x18000)
        return true;

    const bool demo = demorecord || demoplayback;
    switch (ob->dir) {
    case dir_north:
        if (deltay > 0)
            return false;
        break;
    case dir_east:
        if (deltax < 0)
            return false;
        break;
    case dir_west:
        if (deltax > 0)
            return false;
        break;
    case dir_south:
        if (deltay < 0)
            return false;
        break;
    // QUIRK: in demos the diagonal directions see all round; recorded demos replay only this way.
    case dir_northeast:
        if (!demo && deltay > deltax)
            return false;
        break;
    case dir_northwest:
        if (!demo && deltay > -deltax)
            return false;
        break;
    case dir_southwest:
        if (!demo && deltax > deltay)
            return false;
        break;
    case dir_southeast:
        if (!demo && -deltax > deltay)
            return false;
        break;
    default:
        break;
    }
    return CheckLine(ob);
}

bool SightPlayer(objstruct *ob)
{
    if (ob->flags & OF_ATTACKMODE)
        Quit("An actor in ATTACKMODE called SightPlayer!");

    if (ob->reacttics) {
        ob->reacttics = static_cast<int16_t>(static_cast<uint16_t>(ob->reacttics) - static_cast<uint16_t>(tics));
        if (ob->reacttics > 0)
            return false;
        ob->reacttics = 0;
        FirstSighting(ob);
        return true;
    }

    if (!AreaByPlayer(ob->area))
        return false;

    if (ob->flags & OF_AMBUSH) {
        if (!CheckSight(ob))
            return false;
        ob->flags &= ~OF_AMBUSH;
    } else {
        if (!madenoise && !CheckSight(ob))
            return false;
    }

    switch (ob->kind) {
    case ak_guard:
        ob->reacttics = static_cast<int16_t>(1 + US_RndT() / 4);
        break;
    case ak_officer:
        ob->reacttics = 2;
        break;
    case ak_mutant:
    case ak_ss:
        ob->reacttics = static_cast<int16_t>(1 + US_RndT() / 6);
        break;
    case ak_dog:
        ob->reacttics = static_cast<int16_t>(1 + US_RndT() / 8);
        break;
    case ak_boss:
    case ak_schabb:
    case ak_fake:
    case ak_mechavorhaul:
    case ak_vorhaul:
    case ak_gretel:
    case ak_gift:
    case ak_fat:
        ob->reacttics = 1;
        break;
    default:
        break;
    }
    return false;
}

// What noticing the player does to each kind: sighting sound, positional or plain, first chase state,
// speed multiplier (0: the speed is set to setspeed).
struct SightingRule {
    actorkind_t kind;
    soundnames sound;      // -1: none
    bool positional;
    statenum_t chase;
    int32_t factor;
    int32_t setspeed;
};

static const SightingRule sightingrules[] = {
    {ak_guard, 21, true, s_grdchase1, 3, 0},            // guard
    {ak_officer, 66, true, s_ofcchase1, 5, 0},          // officer
    {ak_ss, 51, true, s_sschase1, 4, 0},                // SS
    {ak_dog, 41, true, s_dogchase1, 2, 0},              // dog
    {ak_boss, 55, false, s_bosschase1, 0, 1536},        // boss
    {ak_schabb, 64, false, s_schabbchase1, 3, 0},       // Schabb
    {ak_fake, 62, false, s_fakechase1, 3, 0},           // decoy
    {ak_mechavorhaul, 53, false, s_mechachase1, 3, 0},  // final boss in armour
    {ak_mutant, -1, false, s_mutchase1, 3, 0},          // mutant
    {ak_vorhaul, 53, false, s_vorhaulchase1, 5, 0},     // final boss out of armour
    {ak_gretel, 82, false, s_gretelchase1, 3, 0},       // Gretel
    {ak_gift, 80, false, s_giftchase1, 3, 0},           // Gift
    {ak_fat, 81, false, s_fatchase1, 3, 0},             // Fat
};

void FirstSighting(objstruct *ob)
{
    for (const SightingRule &rule : sightingrules) {
        if (rule.kind != ob->kind)
            continue;
        if (rule.sound >= 0) {
            PlayActorSound(rule.sound, rule.positional ? ob : nullptr);
        }
        NewState(ob, rule.chase);
        if (rule.factor)
            ob->speed = static_cast<int32_t>(static_cast<uint32_t>(ob->speed) * static_cast<uint32_t>(rule.factor));
        else
            ob->speed = rule.setspeed;
        break;
    }
    if (ob->distleft < 0)
        ob->distleft = 0;  // an actor that was waiting at a door starts afresh
    ob->flags |= OF_ATTACKMODE | OF_FIRSTATTACK;
}

void DamageActor(objstruct *ob, unsigned damage)
{
    madenoise = true;

    // An unaware enemy takes twice the damage.
    if (!(ob->flags & OF_ATTACKMODE))
        damage <<= 1;

    ob->hitpoints = static_cast<int16_t>(static_cast<uint16_t>(ob->hitpoints) - static_cast<uint16_t>(damage));
    if (ob->hitpoints <= 0) {
        KillActor(ob);
        return;
    }

    if (!(ob->flags & OF_ATTACKMODE))
        FirstSighting(ob);

    const bool odd = (ob->hitpoints & 1) != 0;
    switch (ob->kind) {
    case ak_guard:
        NewState(ob, odd ? s_grdpain : s_grdpain1);
        break;
    case ak_officer:
        NewState(ob, odd ? s_ofcpain : s_ofcpain1);
        break;
    case ak_mutant:
        NewState(ob, odd ? s_mutpain : s_mutpain1);
        break;
    case ak_ss:
        NewState(ob, odd ? s_sspain : s_sspain1);
        break;
    default:
        break;
    }
}

// What killing each kind gives: points, death state, the item dropped (-1: none), whether the player's
// position is kept for the death cam.
struct KillRule {
    actorkind_t kind;
    int32_t points;
    statenum_t death;
    int32_t item;
    bool killpos;
};

static const KillRule killrules[] = {
    {ak_guard, 100, s_grddie1, st_ammo4, false},        // guard
    {ak_officer, 400, s_ofcdie1, st_ammo4, false},      // officer
    {ak_ss, 500, s_ssdie1, st_machinegun, false},       // SS (a clip once the machine gun is owned)
    {ak_dog, 200, s_dogdie1, -1, false},                // dog
    {ak_boss, 5000, s_bossdie1, st_key1, false},        // boss
    {ak_schabb, 5000, s_schabbdie1, -1, true},          // Schabb
    {ak_fake, 2000, s_fakedie1, -1, false},             // decoy
    {ak_mechavorhaul, 5000, s_mechadie1, -1, false},    // final boss in armour
    {ak_mutant, 700, s_mutdie1, st_ammo4, false},       // mutant
    {ak_vorhaul, 5000, s_vorhauldie1, -1, true},        // final boss out of armour
    {ak_gretel, 5000, s_greteldie1, st_key1, false},    // Gretel
    {ak_gift, 5000, s_giftdie1, -1, true},              // Gift
    {ak_fat, 5000, s_fatdie1, -1, true},                // Fat
};

void KillActor(objstruct *ob)
{
    // GUARD: the cell the actor was walking into still names it; left there, a door on that tile would
    // never close again. It is cleared when it points to this actor.
    if (ob->tilex < MAPSIZE && ob->tiley < MAPSIZE && actorat[ob->tilex][ob->tiley] == ActorAtCell(ob))
        actorat[ob->tilex][ob->tiley] = 0;

    // The tile the actor is actually in.
    ob->tilex = static_cast<uint16_t>(static_cast<uint32_t>(ob->x) >> 16);
    ob->tiley = static_cast<uint16_t>(static_cast<uint32_t>(ob->y) >> 16);
    // GUARD: a position off the map (a damaged saved game) puts the corpse on the nearest edge tile.
    if (ob->tilex >= MAPSIZE)
        ob->tilex = ob->x < 0 ? 0 : MAPSIZE - 1;
    if (ob->tiley >= MAPSIZE)
        ob->tiley = ob->y < 0 ? 0 : MAPSIZE - 1;

    for (const KillRule &rule : killrules) {
        if (rule.kind != ob->kind)
            continue;
        GivePoints(rule.points);
        NewState(ob, rule.death);
        int32_t item = rule.item;
        if (ob->kind == ak_ss && gamestate.topweapon > 1)
            item = st_ammo4;  // a second machine gun would be wasted
        if (item >= 0)
            PlaceItemType(item, ob->tilex, ob->tiley);
        if (rule.killpos) {
            gamestate.killposx = player->x;
            gamestate.killposy = player->y;
        }
        break;
    }

    gamestate.kills++;
    ob->flags &= ~OF_SHOOTABLE;
    actorat[ob->tilex][ob->tiley] = 0;
    ob->flags |= OF_MARKIFFREE;
}

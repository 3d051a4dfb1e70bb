// The bosses: spawning, the throwers' and the decoy's chase routines, and the final boss's two forms.
//
// Units: positions 16.16 (one tile = 0x10000); speeds 16.16 per tic; durations in tics.
#include "actors/bosses.h"

#include "actors/actor_movement.h"
#include "actors/actor_pool.h"
#include "actors/sight_damage.h"
#include "actors/soldiers.h"
#include "actors/state_table.h"
#include "game/game_state.h"
#include "game/play_loop.h"
#include "sound/sound_manager.h"
#include "video/random_table.h"
#include "world/doors.h"
#include "world/level_grid.h"

const int16_t vorhaulhitpoints[4] = {500, 700, 800, 900};

static const soundnames ARMOURSTEPSND = 70;
static const soundnames DEATHGURGLESND = 61;

// The difficulty as a row index of the hit-point tables.
static int DifficultyRow()
{
    int difficulty = gamestate.difficulty;
    // GUARD: a damaged saved game may carry a difficulty outside 0 … 3; the nearest row is used.
    if (difficulty < 0)
        difficulty = 0;
    if (difficulty >= NUMDIFFICULTIES)
        difficulty = NUMDIFFICULTIES - 1;
    return difficulty;
}

// The pause of a boss's death scream: the dying boss waits on this state for the digitized scream
// when digitized sound is on.
static void SetScreamPause(statenum_t state)
{
    statetable[state].duration = DigiMode != sds_Off ? 140 : 5;
}

// What every boss spawn shares: standing, dormant, dir_none, shootable, in ambush, counted.
static void SpawnBossKind(int tilex, int tiley, statenum_t state, actorkind_t kind, enemy_t which)
{
    // GUARD: a spawn off the map (a caller's fault) places nothing.
    if (tilex < 0 || tiley < 0 || tilex >= MAPSIZE || tiley >= MAPSIZE)
        return;
    SpawnNewObj(static_cast<unsigned>(tilex), static_cast<unsigned>(tiley), state);
    newobj->speed = BOSSSPEED;
    newobj->kind = kind;
    newobj->hitpoints = starthitpoints[DifficultyRow()][which];
    newobj->dir = dir_none;
    newobj->flags |= OF_SHOOTABLE | OF_AMBUSH;
    if (!loadedgame)
        gamestate.killstotal++;
}

void SpawnBoss(int tilex, int tiley)
{
    SpawnBossKind(tilex, tiley, s_bossstand, ak_boss, en_boss);
}

void SpawnGretel(int tilex, int tiley)
{
    SpawnBossKind(tilex, tiley, s_gretelstand, ak_gretel, en_gretel);
}

void SpawnSchabbs(int tilex, int tiley)
{
    SetScreamPause(s_schabbdie2);
    SpawnBossKind(tilex, tiley, s_schabbstand, ak_schabb, en_schabb);
}

void SpawnGift(int tilex, int tiley)
{
    SetScreamPause(s_giftdie2);
    SpawnBossKind(tilex, tiley, s_giftstand, ak_gift, en_gift);
}

void SpawnFat(int tilex, int tiley)
{
    SetScreamPause(s_fatdie2);
    SpawnBossKind(tilex, tiley, s_fatstand, ak_fat, en_fat);
}

void SpawnFakeVorhaul(int tilex, int tiley)
{
    SetScreamPause(s_vorhauldie2);
    SpawnBossKind(tilex, tiley, s_fakestand, ak_fake, en_fake);
}

void SpawnVorhaul(int tilex, int tiley)
{
    SetScreamPause(s_vorhauldie2);
    SpawnBossKind(tilex, tiley, s_mechastand, ak_mechavorhaul, en_vorhaul);
}

void SpawnBossCode(enemy_t which, int tilex, int tiley)
{
    switch (which) {
    case en_boss: SpawnBoss(tilex, tiley); break;
    case en_schabb: SpawnSchabbs(tilex, tiley); break;
    case en_fake: SpawnFakeVorhaul(tilex, tiley); break;
    case en_vorhaul: SpawnVorhaul(tilex, tiley); break;
    case en_gretel: SpawnGretel(tilex, tiley); break;
    case en_gift: SpawnGift(tilex, tiley); break;
    case en_fat: SpawnFat(tilex, tiley); break;
    default: break;
    }
}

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

// The larger of the tile distances to the player on the two axes.
static int32_t TileDistance(const objstruct *ob)
{
    const int32_t dx = static_cast<int32_t>(ob->tilex) - player->tilex;
    const int32_t dy = static_cast<int32_t>(ob->tiley) - player->tiley;
    const int32_t ax = dx < 0 ? -dx : dx;
    const int32_t ay = dy < 0 ? -dy : dy;
    return ax > ay ? ax : ay;
}

// The chase of the three throwing bosses: throw when in sight, keep away when close, dodge while in
// sight and chase otherwise.
static void ThrowerChase(objstruct *ob, statenum_t shoot)
{
    const int32_t dist = TileDistance(ob);
    bool dodge = false;
    if (CheckLine(ob)) {
        ob->outofsight = 0;
        if (static_cast<uint32_t>(US_RndT()) < (static_cast<uint32_t>(tics) << 3) && objfreelist) {
            NewState(ob, shoot);
            return;
        }
        dodge = true;
    } else {
        ob->outofsight = 1;
    }

    if (ob->dir == dir_none) {
        if (dodge)
            SelectDodgeDir(ob);
        else
            SelectChaseDir(ob);
        if (ob->dir == dir_none)
            return;
    }

    int32_t move = FrameMove(ob);
    while (move) {
        if (ob->distleft < 0) {
            if (!WaitForDoor(ob))
                return;
            // QUIRK: these bosses take the step onto the opened door's tile also in demos, where they
            // already stand on it (so they walk one tile further); recorded demos replay only so.
            if (demorecord || demoplayback)
                TryWalk(ob);
        }
        if (move < ob->distleft) {
            MoveObj(ob, move);
            return;
        }
        CentreOnTile(ob);
        const int32_t arrived = ob->distleft;
        if (dist <= 3)
            SelectRunDir(ob);
        else if (dodge)
            SelectDodgeDir(ob);
        else
            SelectChaseDir(ob);
        move -= arrived;
        if (ob->dir == dir_none)
            return;
    }
}

void T_Schabb(objstruct *ob)
{
    ThrowerChase(ob, s_schabbshoot1);
}

void T_Gift(objstruct *ob)
{
    ThrowerChase(ob, s_giftshoot1);
}

void T_Fat(objstruct *ob)
{
    ThrowerChase(ob, s_fatshoot1);
}

void T_Fake(objstruct *ob)
{
    if (CheckLine(ob)) {
        ob->outofsight = 0;
        if (static_cast<uint32_t>(US_RndT()) < (static_cast<uint32_t>(tics) << 1) && objfreelist) {
            NewState(ob, s_fakeshoot1);
            return;
        }
    } else {
        ob->outofsight = 1;
    }

    if (ob->dir == dir_none) {
        SelectDodgeDir(ob);
        if (ob->dir == dir_none)
            return;
    }

    int32_t move = FrameMove(ob);
    while (move) {
        if (move < ob->distleft) {
            MoveObj(ob, move);
            return;
        }
        CentreOnTile(ob);
        // QUIRK: the move is reduced by the distance left on arriving, read before the new direction
        // sets a fresh tile; taking the fresh 0x10000 would make the move negative and step back.
        const int32_t arrived = ob->distleft;
        SelectDodgeDir(ob);
        move -= arrived;
        if (ob->dir == dir_none)
            return;
    }
}

void A_VorhaulMorph(objstruct *ob)
{
    // GUARD: a damaged saved game may leave the armour off the map; the second form then does not
    // appear (SpawnNewObj would mark a cell outside actorat).
    if (ob->tilex >= MAPSIZE || ob->tiley >= MAPSIZE)
        return;
    SpawnNewObj(ob->tilex, ob->tiley, s_vorhaulchase1);
    newobj->speed = VORHAULSPEED;
    newobj->x = ob->x;
    newobj->y = ob->y;
    newobj->distleft = ob->distleft;
    newobj->dir = ob->dir;
    // Already shootable and in attack mode: he comes out fighting. Not counted in killstotal.
    newobj->flags = (ob->flags | OF_SHOOTABLE) & ~OF_MARKIFFREE;
    newobj->kind = ak_vorhaul;
    newobj->hitpoints = vorhaulhitpoints[DifficultyRow()];
}

void A_MechaSound(objstruct *ob)
{
    // GUARD: an area outside 0 … 36 is never joined to the player's (no read past areabyplayer).
    if (ob->area < NUMAREAS && areabyplayer[ob->area])
        PlayActorSound(ARMOURSTEPSND, ob);
}

void A_Slurpie(objstruct *ob)
{
    (void)ob;
    PlayActorSound(DEATHGURGLESND, nullptr);
}

// The player's weapons and attacks, and the player's two think routines.
//
// Units: attack step durations in tics; depths 16.16 from the eye point; screen columns of the view.
#include "player/weapons.h"

#include "actors/actor_pool.h"
#include "actors/sight_damage.h"
#include "actors/state_table.h"
#include "game/game_state.h"
#include "game/play_loop.h"
#include "player/player_movement.h"
#include "player/status_bar.h"
#include "sound/sound_manager.h"
#include "video/random_table.h"
#include "world/view_geometry.h"

const atkinf attackinfo[NUMWEAPONS][NUMATTACKSTEPS] = {
    {{6, atk_none, 1}, {6, atk_stab, 2}, {6, atk_none, 3}, {6, atk_end, 4}},        // knife
    {{6, atk_none, 1}, {6, atk_shot, 2}, {6, atk_none, 3}, {6, atk_end, 4}},        // pistol
    {{6, atk_none, 1}, {6, atk_shot, 2}, {6, atk_machinegun, 3}, {6, atk_end, 4}},  // machine gun
    {{6, atk_none, 1}, {6, atk_shot, 2}, {6, atk_chaingun, 3}, {6, atk_end, 4}},    // chain gun
};

static const soundnames SND_KNIFE = 23;
static const soundnames gunsounds[NUMWEAPONS] = {-1, 24, 26, 11};  // pistol, machine gun, chain gun
static const int32_t KNIFEREACH = 0x18000;  // depth the knife reaches, 16.16 (1.5 tiles)

// The player's position in 1/256-tile units and its tile, after the movement of the frame.
static void UpdatePlayerSpot(objstruct *ob)
{
    plux = static_cast<uint16_t>(static_cast<uint32_t>(ob->x) >> 8);
    pluy = static_cast<uint16_t>(static_cast<uint32_t>(ob->y) >> 8);
    ob->tilex = static_cast<uint16_t>(static_cast<uint32_t>(ob->x) >> 16);
    ob->tiley = static_cast<uint16_t>(static_cast<uint32_t>(ob->y) >> 16);
}

// Whether a button went down in this frame.
static bool NewPress(int button)
{
    return buttonstate[button] && !buttonheld[button];
}

void T_Player(objstruct *ob)
{
    if (gamestate.victory) {
        VictorySpin();
        return;
    }
    UpdateFace();
    CheckWeaponChange();
    if (buttonstate[btn_use])
        Cmd_Use();
    if (NewPress(btn_fire))
        Cmd_Fire();
    ControlMovement(ob);
    if (gamestate.victory)
        return;
    UpdatePlayerSpot(ob);
}

void CheckWeaponChange()
{
    if (!gamestate.ammo)
        return;  // the knife stays in hand
    // GUARD: a damaged saved game may carry a best weapon outside 0 … 3; the choice stays inside it.
    int32_t top = gamestate.topweapon;
    if (top < 0)
        return;
    if (top >= NUMWEAPONS)
        top = NUMWEAPONS - 1;

    int32_t n = -1;
    if (NewPress(btn_nextweapon)) {
        n = gamestate.weapon + 1;
        if (n > top)
            n = 0;
    } else if (NewPress(btn_prevweapon)) {
        n = gamestate.weapon - 1;
        if (n < 0)
            n = top;
    } else {
        for (int32_t i = 0; i <= top; i++)
            if (buttonstate[btn_knife + i]) {
                n = i;
                break;
            }
    }
    // GUARD: a weapon in hand outside 0 … 3 (death sequence, damaged saved game) turns no wheel past it.
    if (n < 0 || n > top)
        return;
    gamestate.selweapon = gamestate.weapon = n;
    DrawWeapon();
}

// The weapon whose attack row is read; a damaged value is read as the knife's row.
static int32_t AttackRow()
{
    const int32_t w = gamestate.weapon;
    // GUARD: attackinfo has rows 0 … 3 only (weapon is −1 while the death sequence runs).
    return (w >= 0 && w < NUMWEAPONS) ? w : 0;
}

void Cmd_Fire()
{
    buttonheld[btn_fire] = true;
    NewState(player, s_attack);
    gamestate.attackstep = 0;
    gamestate.attacktics = attackinfo[AttackRow()][0].duration;
    gamestate.weaponpic = attackinfo[AttackRow()][0].frame;
}

// Back to walking at the end of an attack: the knife once the ammunition is gone, else the chosen weapon.
static void EndAttack(objstruct *ob)
{
    NewState(ob, s_player);
    if (!gamestate.ammo) {
        gamestate.weapon = 0;
        DrawWeapon();
    } else if (gamestate.weapon != gamestate.selweapon) {
        gamestate.weapon = gamestate.selweapon;
        DrawWeapon();
    }
    gamestate.weaponpic = 0;
    gamestate.attackstep = 0;
}

void T_Attack(objstruct *ob)
{
    UpdateFace();
    if (gamestate.victory) {
        VictorySpin();
        return;
    }

    // A use or fire press that begins during the attack starts nothing afterwards.
    if (NewPress(btn_use))
        buttonstate[btn_use] = false;
    if (NewPress(btn_fire))
        buttonstate[btn_fire] = false;

    ControlMovement(ob);
    if (gamestate.victory)
        return;
    UpdatePlayerSpot(ob);

    gamestate.attacktics = static_cast<int16_t>(static_cast<uint16_t>(gamestate.attacktics) - static_cast<uint16_t>(tics));
    while (gamestate.attacktics <= 0) {
        // GUARD: a step outside the row (a damaged saved game, a weapon without a row) ends the attack.
        if (gamestate.attackstep < 0 || gamestate.attackstep >= NUMATTACKSTEPS ||
            gamestate.weapon < 0 || gamestate.weapon >= NUMWEAPONS) {
            EndAttack(ob);
            return;
        }
        const atkinf &cur = attackinfo[gamestate.weapon][gamestate.attackstep];
        switch (cur.attack) {
        case atk_end:
            EndAttack(ob);
            return;
        case atk_shot:
            if (!gamestate.ammo) {
                // QUIRK: an empty gun skips the following step as well, so the attack ends one step
                // early (the animation and the time back to walking are part of recorded games).
                gamestate.attackstep++;
                break;
            }
            GunAttack(ob);
            gamestate.ammo--;
            DrawAmmo();
            break;
        case atk_stab:
            KnifeAttack(ob);
            break;
        case atk_machinegun:
            if (gamestate.ammo && buttonstate[btn_fire])
                gamestate.attackstep -= 2;
            break;
        case atk_chaingun:
            if (!gamestate.ammo)
                break;
            if (buttonstate[btn_fire])
                gamestate.attackstep -= 2;
            GunAttack(ob);
            gamestate.ammo--;
            DrawAmmo();
            break;
        default:
            break;
        }
        gamestate.attacktics = static_cast<int16_t>(gamestate.attacktics + cur.duration);
        gamestate.attackstep++;
        // GUARD: the skip past the last step of a row would read beyond it; the end marker frame is shown.
        const int next = gamestate.attackstep;
        gamestate.weaponpic = (next >= 0 && next < NUMATTACKSTEPS) ? attackinfo[gamestate.weapon][next].frame : 0;
    }
}

// The nearest visible shootable actor in the aim window (|screenx − centerx| < shootdelta), by depth;
// null when none. Ties go to the first in the active list.
static objstruct *NearestTarget(objstruct *ob)
{
    objstruct *closest = nullptr;
    int32_t viewdist = INT32_MAX;
    for (objstruct *check = ob->next; check; check = check->next) {
        if ((check->flags & (OF_SHOOTABLE | OF_VISIBLE)) != (OF_SHOOTABLE | OF_VISIBLE))
            continue;
        const int32_t off = static_cast<int32_t>(check->screenx) - centerx;
        if ((off < 0 ? -off : off) >= shootdelta)
            continue;
        if (check->depth < viewdist) {
            viewdist = check->depth;
            closest = check;
        }
    }
    return closest;
}

void KnifeAttack(objstruct *ob)
{
    PlayActorSound(SND_KNIFE, nullptr);
    objstruct *closest = NearestTarget(ob);
    if (!closest || closest->depth > KNIFEREACH)
        return;  // the stab misses
    DamageActor(closest, static_cast<unsigned>(US_RndT() >> 4));
}

void GunAttack(objstruct *ob)
{
    const soundnames sound = gunsounds[AttackRow()];
    if (sound >= 0)
        PlayActorSound(sound, nullptr);
    madenoise = true;

    // QUIRK: only the nearest candidate is tried, so one hidden behind a nearer, blocked one is safe from
    // this shot; recorded games replay only with this choice of target.
    objstruct *closest = NearestTarget(ob);
    if (!closest || !CheckLine(closest))
        return;

    const int32_t dx = static_cast<int32_t>(closest->tilex) - ob->tilex;
    const int32_t dy = static_cast<int32_t>(closest->tiley) - ob->tiley;
    const int32_t ax = dx < 0 ? -dx : dx;
    const int32_t ay = dy < 0 ? -dy : dy;
    const int32_t dist = ax > ay ? ax : ay;

    int damage;
    if (dist < 2) {
        damage = US_RndT() / 4;
    } else if (dist < 4) {
        damage = US_RndT() / 6;
    } else {
        if (US_RndT() / 12 < dist)
            return;  // missed at long range
        damage = US_RndT() / 6;
    }
    DamageActor(closest, static_cast<unsigned>(damage));
}

void VictorySpin()
{
    const int32_t turn = tics * 3;
    if (player->angle > 270) {
        player->angle = static_cast<int16_t>(player->angle - turn);
        if (player->angle < 270)
            player->angle = 270;
    } else if (player->angle < 270) {
        player->angle = static_cast<int16_t>(player->angle + turn);
        if (player->angle > 270)
            player->angle = 270;
    }

    // tiley is not updated during the spin, so the target stays fixed. Multiplying instead of shifting
    // keeps a tile row below 5 (a negative target) well defined.
    const int32_t desty = (static_cast<int32_t>(player->tiley) - 5) * 0x10000 - 0x3000;
    if (player->y > desty) {
        player->y = static_cast<int32_t>(static_cast<uint32_t>(player->y) - static_cast<uint32_t>(tics) * 0x1000u);
        if (player->y < desty)
            player->y = desty;
    }
}

// The player's weapons: the attack animation table, the player's two think routines (walking and
// attacking), weapon selection, the knife and gun hit rules, and the camera turn of the victory run.
#ifndef TARNVALE_PLAYER_WEAPONS_H
#define TARNVALE_PLAYER_WEAPONS_H

#include <cstdint>

#include "actors.h"

// Weapons: knife 0, pistol 1, machine gun 2, chain gun 3.
constexpr int NUMWEAPONS = 4;
// Steps of each weapon's row of attackinfo (only the first four are used).
constexpr int NUMATTACKSTEPS = 14;

// What an attack step does when its time runs out (atkinf::attack).
enum attackcode_t : int8_t {
    atk_end = -1,          // back to walking
    atk_none = 0,          // nothing
    atk_shot = 1,          // one gunshot (skips a step without ammunition)
    atk_stab = 2,          // the knife
    atk_machinegun = 3,    // back two steps while fire is held and ammunition is left
    atk_chaingun = 4       // the same, with a shot on this step too
};

// One step of an attack animation.
struct atkinf {
    int8_t duration;       // tics
    int8_t attack;         // attackcode_t
    int8_t frame;          // weapon picture 0 … 4 over the view
};

// The attack animation of each weapon.
extern const atkinf attackinfo[NUMWEAPONS][NUMATTACKSTEPS];

// Think routine of s_player: face, weapon change, use, fire, movement, plux/pluy and the tile.
void T_Player(objstruct *ob);
// Think routine of s_attack: movement while the attack animation runs its steps.
void T_Attack(objstruct *ob);
// Weapon selection from the next/previous and the four weapon buttons (none without ammunition).
void CheckWeaponChange();
// Starts an attack with the weapon in hand.
void Cmd_Fire();
// The stab: the nearest visible shootable actor in the aim window within 1.5 tiles of depth.
void KnifeAttack(objstruct *ob);
// One gunshot at the nearest visible shootable actor in the aim window, damage by distance.
void GunAttack(objstruct *ob);
// Turns the player to face north and moves him back while the victory sequence runs.
void VictorySpin();

#endif

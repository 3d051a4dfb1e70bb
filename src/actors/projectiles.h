// Projectiles: Schabb's needles, the rockets of Gift and Fat with their smoke trail and explosion, and
// the decoy's fire balls. They fly in a straight line at the angle they were thrown, pass through
// actors, vanish (or explode) on walls and hurt the player when within 0xC000 on both axes.
#ifndef TARNVALE_ACTORS_PROJECTILES_H
#define TARNVALE_ACTORS_PROJECTILES_H

#include <cstdint>

#include "actors.h"

// Action of s_schabbshoot2: throws a needle at the player (sound 8 at the needle).
void T_SchabbThrow(objstruct *ob);
// Action of s_giftshoot2 and s_fatshoot2: fires a rocket at the player (sound 85 at the rocket).
void T_GiftThrow(objstruct *ob);
// Action of s_fakeshoot1 … s_fakeshoot8: a fire ball at the player (sound 69), or back to the chase
// when no actor record is free.
void T_FakeFire(objstruct *ob);
// Think of the needle and rocket states, action of the fire-ball states: one frame of flight, the
// wall test and the hit on the player.
void T_Projectile(objstruct *ob);
// False when the projectile's 0x2000 box around its centre touches a solid-tile marker in actorat
// (walls, closed door tiles, blocking statics); actors never stop it. Tiles off the map count as solid.
bool ProjectileTryMove(objstruct *ob);
// Action of s_rocket (every 3 tics): leaves a smoke puff at the rocket.
void A_Smoke(objstruct *ob);

#endif

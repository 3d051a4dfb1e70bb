// The bosses: spawning from the map (hit points by difficulty, counted in killstotal), the chase
// routines of Schabb, Gift, Fat and the decoy, the armoured final boss's sounds and his change into
// the second form, and the second form's death gurgle. The first boss, Gretel and both forms of the
// final boss chase and shoot with the soldiers' T_Chase and T_Shoot.
#ifndef TARNVALE_ACTORS_BOSSES_H
#define TARNVALE_ACTORS_BOSSES_H

#include <cstdint>

#include "actors.h"

// Speed of every boss at spawn (16.16 per tic).
constexpr int32_t BOSSSPEED = 512;
// Speed of the final boss out of armour.
constexpr int32_t VORHAULSPEED = 2560;
// Hit points of the final boss out of armour by difficulty 0 … 3.
extern const int16_t vorhaulhitpoints[4];

// Spawn routines of the plane-1 boss codes: tile coordinates, standing in ambush, hit points by
// difficulty, counted in killstotal (not while a saved game is restored); off-map tiles place nothing.
// The first boss (s_bossstand).
void SpawnBoss(int tilex, int tiley);
// Gretel (s_gretelstand).
void SpawnGretel(int tilex, int tiley);
// Schabb (s_schabbstand); sets the scream pause of s_schabbdie2.
void SpawnSchabbs(int tilex, int tiley);
// Gift (s_giftstand); sets the scream pause of s_giftdie2.
void SpawnGift(int tilex, int tiley);
// Fat (s_fatstand); sets the scream pause of s_fatdie2.
void SpawnFat(int tilex, int tiley);
// The final boss's fire-breathing decoy (s_fakestand); sets the scream pause of s_vorhauldie2.
void SpawnFakeVorhaul(int tilex, int tiley);
// The final boss in armour (s_mechastand); sets the scream pause of s_vorhauldie2.
void SpawnVorhaul(int tilex, int tiley);
// The spawn routine of a boss enemy type (en_boss, en_schabb, en_fake, en_vorhaul, en_gretel, en_gift,
// en_fat), as level set-up calls it for the plane-1 boss codes; other types place nothing.
void SpawnBossCode(enemy_t which, int tilex, int tiley);

// Think of Schabb's chase states: throws when in sight, keeps away when within 3 tiles.
void T_Schabb(objstruct *ob);
// Think of Gift's chase states (the same as Schabb's, shooting rockets).
void T_Gift(objstruct *ob);
// Think of Fat's chase states (the same, with rockets and gunfire).
void T_Fat(objstruct *ob);
// Think of the decoy's chase states: zig-zags, breathes fire when in sight, cannot open doors.
void T_Fake(objstruct *ob);
// Action of s_mechadie3: the final boss climbs out of the armour, which stays behind.
void A_VorhaulMorph(objstruct *ob);
// Action of two walking states of the armoured final boss: his step sound (70) where the player is.
void A_MechaSound(objstruct *ob);
// Action of s_vorhauldie3: the death gurgle (61).
void A_Slurpie(objstruct *ob);

#endif

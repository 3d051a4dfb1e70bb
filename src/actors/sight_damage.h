// Sight, hearing and damage: the line of sight over the tile grid, when a waiting enemy notices the
// player (noise, sight and a reaction time per kind), the switch into the chase, and what a hit or a
// kill does to an enemy.
#ifndef TARNVALE_ACTORS_SIGHT_DAMAGE_H
#define TARNVALE_ACTORS_SIGHT_DAMAGE_H

#include <cstdint>

#include "actors.h"
#include "sound/sound_manager.h"

// The player's position in 1/256-tile units (16.16 x and y shifted right by 8), refreshed by the
// player's think routines every frame before the enemies run.
extern uint16_t plux;
extern uint16_t pluy;

// Receives the combat sounds instead of the sound manager while installed (tests): the sound and the
// actor it is positioned at, null for a plain sound.
typedef void (*ActorSoundHook)(soundnames sound, const objstruct *at);
// Installs a sound hook (null restores playing) and returns the previous one.
ActorSoundHook SetActorSoundHook(ActorSoundHook hook);
// Plays a combat sound: positioned at at's x, y (PlaySoundLocGlobal) when at is given, plain otherwise.
void PlayActorSound(soundnames sound, const objstruct *at);

// True if no wall and no insufficiently open door lies on the straight line from ob to the player.
bool CheckLine(objstruct *ob);
// Area, distance and field-of-view test by ob->dir, then CheckLine.
bool CheckSight(objstruct *ob);
// Hearing and sight of a waiting enemy (T_Stand, T_Path): starts the reaction countdown on noticing the
// player; true in the frame the countdown ends and FirstSighting has switched ob to chasing.
bool SightPlayer(objstruct *ob);
// The kind's sighting sound, its first chase state and chase speed, attack mode.
void FirstSighting(objstruct *ob);
// A hit of damage points (doubled while ob is unaware); pain, or KillActor when none are left.
void DamageActor(objstruct *ob, unsigned damage);
// Points, death state, dropped item and the kill count; ob stops being shootable and becomes a corpse.
void KillActor(objstruct *ob);

#endif

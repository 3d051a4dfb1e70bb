// The play screen around the 3D view, the status bar and its face, and the rules of damage,
// healing, points, weapons, ammunition, keys and pick-ups.
#ifndef TARNVALE_PLAYER_STATUS_BAR_H
#define TARNVALE_PLAYER_STATUS_BAR_H

#include <cstdint>

#include "actors.h"
#include "sound/sound_manager.h"
#include "world.h"

// Tics since the face last changed its look.
extern int32_t facecount;

// Frames left to show the chain-gun grin while a demo is recorded or played.
extern int32_t facetimes;

// The last actor that hurt the player (null at level start).
extern objstruct *LastAttacker;

// The actor that killed the player.
extern objstruct *killerobj;

// 0 off, 1 no damage, 2 no damage and no red flash.
extern int32_t godmode;

// Colour of the border around the view; 127 by default.
extern uint8_t bordercol;

// A game is running; with viewsize 21 it suppresses all status-bar drawing.
extern bool ingame;

// The sound routines the status bar uses: SD_PlaySound and SD_SoundPlaying unless a test
// replaces them to record the pick-up sounds and to play the chain-gun grin.
struct StatusSoundRoutines {
    int (*play)(soundnames sound);  // starts a sound
    uint16_t (*playing)();          // the effect still playing, 0 for none
};

// Installs the sound routines (null members restore the sound manager's) and returns the old ones.
StatusSoundRoutines SetStatusSoundRoutines(StatusSoundRoutines routines);

// Draws the status-bar picture, the border and every status item.
void DrawPlayScreen();

// Draws the border around the view (clearing the view) and beside the status bar.
void DrawPlayBorder();

// Redraws the border around the view after a message or menu covered part of it.
void DrawPlayBorderSides();

// Draws the border used when bordercol is not the default, with its bevel lines.
void DrawStatusBorder(uint8_t colour);

// Draws the status bar over the full-screen view (Tab held in view size 21).
void ShowActStatus();

// Draws picture pic in the bar at x * 8 layout pixels from its left edge and y rows below its top.
void StatusDrawPic(unsigned x, unsigned y, unsigned pic);

// Draws face picture pic at its place in the bar.
void StatusDrawFace(unsigned pic);

// Draws number right-aligned in width digit cells from cell x: blanks pad, leading digits drop.
void LatchNumber(int x, int y, unsigned width, int number);

// Draws the face for the current health and look.
void DrawFace();

// Changes the face's look now and then (draws random numbers every frame; demos rely on this).
void UpdateFace();

// Draws the health.
void DrawHealth();

// Draws the level number.
void DrawLevel();

// Draws the lives.
void DrawLives();

// Draws the score.
void DrawScore();

// Draws the weapon in hand.
void DrawWeapon();

// Draws the keys held.
void DrawKeys();

// Draws the ammunition.
void DrawAmmo();

// The player is hurt by points (quartered on the easiest difficulty); attacker may be null.
void TakeDamage(int points, objstruct *attacker);

// Health up by points, at most 100.
void HealSelf(int points);

// One more life (at most 9); the extra-life sound plays in any case.
void GiveExtraMan();

// Adds points to the score, with an extra life at every 40000 passed.
void GivePoints(int points);

// Gives a weapon (0 knife ... 3 chain gun) with 6 bullets; takes it in hand if it is better.
void GiveWeapon(int w);

// Gives n bullets, at most 99 in all.
void GiveAmmo(int n);

// Gives key number key (0 ... 3).
void GiveKey(int key);

// The player touches a pick-up: takes it (freeing its slot) or leaves it, by its item kind.
void GetBonus(statstruct *object);

#endif

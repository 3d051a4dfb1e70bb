// The sprite pass: projection, scaled sprites clipped by the walls, the draw order and the weapon.
#ifndef TARNVALE_WORLD_SPRITES_H
#define TARNVALE_WORLD_SPRITES_H

#include <climits>
#include <cstdint>

#include "actors.h"

// Records of vislist; only the first MAXVISABLE - 1 are ever filled.
constexpr int MAXVISABLE = 250;

// One thing to draw this frame. screenheight is 32-bit so that heights at very wide views
// cannot wrap; drawn marks records already drawn by the farthest-first pass.
struct visentry {
    int16_t screenx;       // screen column of the sprite centre
    int32_t screenheight;  // scaled height: eight times the half-height in pixels (wallheight units)
    int16_t sprite;        // sprite number counted from the first sprite page
    int16_t flags;         // the object's or actor's flags, low 16 bits
    bool drawn;            // already drawn by the current pass
};

// The visible list of the current frame.
extern visentry vislist[MAXVISABLE];

// Next free record of vislist.
extern visentry *visptr;

// Angle in degrees of each actor direction dir_east ... dir_southeast, then dir_none (360).
extern const int32_t dirangle[9];

// First sprite of the knife, pistol, machine gun and chain gun pictures (5 frames each).
extern const int32_t weaponscale[4];

// Projects an actor: sets its depth, lateral, screenx and screenheight (0 when too near or behind).
void TransformActor(objstruct *ob);

// Projects a tile centre into *screenx, *screenheight; returns whether it is within grabbing reach.
bool TransformTile(int tx, int ty, int16_t *screenx, int16_t *screenheight);

// Which of the eight view pictures of an actor to show (0 ... 7).
int CalcRotate(objstruct *ob);

// Draws a sprite of scaled height height (wallheight units) centred on column xcenter of the view,
// hidden in every column where the wall is nearer; flags is not used.
void ScaleShape(int xcenter, int sprite, uint32_t height, uint32_t flags);

// Draws a sprite height pixels tall centred on column xcenter, not clipped by walls.
void SimpleScaleShape(int xcenter, int sprite, uint32_t height);

// Builds the visible list (waking seen actors, handing touched pick-ups to GetBonus) and draws it
// farthest first.
void DrawScaleds();

// Draws the weapon in hand, the demo marker, or the blinking death-cam caption.
void DrawPlayerWeapon();

struct ViewDrawing;

// DrawScaleds for any drawing: its visible list from its own seen grid, drawn farthest first (or
// recorded, with d.recordsprites). With `ticpass` it is the game's pass (d is TicView): seen actors wake
// up and keep their projection, touched pick-ups go to GetBonus; without, it changes nothing but the
// drawing's pixels and records.
void DrawViewScaleds(ViewDrawing &d, bool ticpass);

// DrawPlayerWeapon for any drawing (centred in its columns, its height tall).
void DrawViewWeapon(ViewDrawing &d);

// Draws a drawing's recorded sprites, in their order, into its view columns xfirst … xend − 1 and
// rows yfirst … yend − 1 only (what lands in a pixel does not depend on the others, so drawing them
// in pieces gives the pixels of drawing them whole).
void DrawRecordedSprites(const ViewDrawing &d, int xfirst, int xend, int yfirst = 0, int yend = INT_MAX);

#endif

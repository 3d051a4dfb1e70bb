// The automap: an overhead map of the tiles the player has seen in this level (walls in the colour of
// their texture, doors, push walls found by pushing them, the player's place and facing), drawn over the
// view by the present step, on its copy of the frame. It reads the world and writes only its own
// record of what was seen, so neither the screen buffer nor anything the game's state covers changes,
// and demos play as ever.
#ifndef TARNVALE_EXTRAS_AUTOMAP_H
#define TARNVALE_EXTRAS_AUTOMAP_H

#include <SDL/SDL.h>

#include <cstdint>

#include "world/level_grid.h"

// The key that shows and hides the map in play (Escape hides it too). The game reads M nowhere in play.
constexpr SDLKey AutomapKey = SDLK_m;

// Called by the view seam once a view is drawn (what its pass saw goes to AutomapNoteSeen): marks the
// view for the next present. Does nothing while the setting is off.
void AutomapFrame();

// The present step's overlay: due on the first whole present after a view was drawn while the map is
// shown (a menu or message drawn over the view later is shown without it); and the map drawn over the
// view window of `frame` (the present step's copy of the screen buffer).
bool AutomapOverlayDue();
void AutomapOverlayDraw(SDL_Surface *frame);

// Adds the tiles marked in `seen` (the tic's seen tiles, x then y) and the push wall's tiles to what
// was seen in this level. Does nothing while the automap setting is off.
void AutomapNoteSeen(const uint8_t seen[MAPSIZE][MAPSIZE]);

// Controls hook, once a tic in play (not while a demo plays back), before the play loop looks at the
// keys: the map key in LastScan shows or hides the map, and while it is shown Escape or the menu button
// hides it; each is then taken (LastScan cleared, the menu button released), so it opens no menu.
void AutomapKeys();

// Shows or hides the map (the key does this in play; tests call it directly).
void AutomapShow(bool shown);
// Whether the map is shown.
bool AutomapShown();

// Forgets what was seen (tests; each level set-up, a saved game's load among them, does it by itself).
void AutomapReset();
// Whether tile (x, y) has been seen in this level.
bool AutomapSeen(int x, int y);
// Whether a pushed wall has stood or moved on tile (x, y) in this level (the map shows push walls
// only once they are found by pushing them).
bool AutomapPushed(int x, int y);

#endif

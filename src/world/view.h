// One drawing of the 3D view: how it projects, where the eye is, where the things that move stand,
// the pixels it paints and the records it keeps while it draws (seen tiles, wall heights, the posts,
// the visible list). The game's own frame is one such drawing, TicView, whose records are the globals
// the game reads (spotvis, wallheight, vislist); any other drawing owns its records (ViewStorage) and
// changes nothing but its pixels and them.
#ifndef TARNVALE_WORLD_VIEW_H
#define TARNVALE_WORLD_VIEW_H

#include <cstdint>
#include <vector>

#include "world.h"
#include "world/level_grid.h"
#include "world/sprites.h"

// How a view projects: what SetViewSize and CalcProjection give for the game's own size, or any other
// columns, centre and scale.
struct ViewProjection {
    int viewwidth;              // columns
    int viewheight;             // rows
    int16_t centerx;            // column of the view's centre
    int32_t scale;              // projection scale in pixels
    int32_t heightnumerator;    // dividend of every wall and sprite height (scale × 1024 for the game's)
    const int16_t *pixelangle;  // viewwidth entries: fine-angle offset of each column from the centre
};

// Where the eye is: what CalcViewVariables derives from a pose (see ViewEyeAt).
struct ViewEye {
    int32_t viewx, viewy;              // 16.16 eye point
    int16_t viewangle, midangle;       // degrees; × 10
    int32_t viewsin, viewcos;          // 16.16
    int16_t focaltx, focalty;          // tile of the eye point
    int16_t viewtx, viewty;            // tile of the pose's own position
    int32_t xpartialdown, xpartialup;  // viewx & 0xFFFF and 0x10000 minus it
    int32_t ypartialdown, ypartialup;  // the same for viewy
};

// Where what moves stands in this drawing; everything else (the grid, the door locks, the actors'
// states) is the game's own.
struct ViewScene {
    const uint16_t *doorposition;  // MAXDOORS entries, as doorposition
    uint16_t pwallpos;             // as pwallpos
    const int32_t (*actorplaces)[2];  // x, y of each objlist record; null: the actors' own
};

// A sprite the drawing has put in order, to be drawn once the visible list is complete (over a range
// of columns at a time, see DrawRecordedSprites).
struct SpriteDraw {
    const uint8_t *page;
    uint32_t pagesize;
    int xcenter;
    int32_t halfheight;   // pixels
    int64_t clipheight;   // columns whose wall height is above it are left alone; −1: none are
};

// The most sprites one drawing records: the visible list and the weapon's pictures.
constexpr int kViewSpriteDraws = MAXVISABLE + 8;

struct ViewDrawing {
    ViewProjection projection;
    ViewEye eye;
    ViewScene scene;
    uint8_t *vbuf;   // top-left pixel of the view in the locked buffer; null: nothing is painted
    int vbufPitch;   // bytes per row of that buffer

    // The records the drawing owns.
    uint8_t (*seen)[MAPSIZE];          // tiles the rays passed
    int32_t *wallheight;               // viewwidth entries: each column's wall height
    const uint8_t **postsources;       // viewwidth entries: each column's texture column
    uint8_t *columnbuffer;             // kPaintChunkColumns columns, column-major (row y of column x at x × columnpitch + y),
                                       // where the painting turns its columns into rows a chunk at a time
    int columnpitch;                   // the view's height rounded up to 16
    visentry *vislist;                 // MAXVISABLE records
    int numvisible;                    // records of vislist filled
    SpriteDraw *spritedraws;           // kViewSpriteDraws records
    int numspritedraws;
    bool recordsprites;                // sprites are recorded, not drawn, until DrawRecordedSprites
    bool wallspending;                 // the walls are cast but not painted yet: recorded sprites wait for them
};

// The eye at a pose (16.16 x, y, angle in degrees), as CalcViewVariables derives it from the player.
ViewEye ViewEyeAt(int32_t x, int32_t y, int16_t angle);

// The projection of the game's own view size (viewwidth, viewheight, centerx, scale, heightnumerator,
// pixelangle).
ViewProjection GameProjection();

// The game's own drawing, refreshed from the globals at each call: the game's projection, the eye of
// the view variables, the doors and the push wall where they are, vbuf, and the game's records
// (spotvis, wallheight, vislist, the frame's post and column buffers).
ViewDrawing &TicView();

// Sizes the game's frame buffers for the current view size (called when it changes), so that drawing
// a frame allocates nothing; TicView grows them itself should they be short.
void SizeRefreshBuffers();

// Records of a drawing other than the game's own: sized by Attach, growing only (a drawing of the same
// size allocates nothing).
class ViewStorage {
public:
    // Points the records of `d` at this storage, sized for d.projection, its seen grid holding only
    // the tile of the eye's own position (as the game's frame starts spotvis).
    void Attach(ViewDrawing &d);

private:
    uint8_t seen_[MAPSIZE][MAPSIZE] = {};
    std::vector<int32_t> wallheight_;
    std::vector<const uint8_t *> postsources_;
    std::vector<uint8_t> columns_;
    visentry vislist_[MAXVISABLE] = {};
    SpriteDraw spritedraws_[kViewSpriteDraws] = {};
};

#endif

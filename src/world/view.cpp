// The game's own drawing of the view and the records of any other.
#include "world/view.h"

#include <algorithm>

#include "world/doors.h"
#include "world/push_walls.h"
#include "world/raycast.h"
#include "world/view_geometry.h"

// Arithmetic right shift of a signed value without shifting a negative number.
static inline int32_t Sar(int32_t v, int n)
{
    return v >= 0 ? (v >> n) : ~((~v) >> n);
}

ViewEye ViewEyeAt(int32_t x, int32_t y, int16_t angle)
{
    ViewEye e;
    e.viewangle = angle;
    e.midangle = static_cast<int16_t>(angle * 10);
    e.viewsin = sintable[angle];
    e.viewcos = costable[angle];
    e.viewx = x - FixedMul(focallength, e.viewcos);
    e.viewy = y + FixedMul(focallength, e.viewsin);
    e.focaltx = static_cast<int16_t>(Sar(e.viewx, 16));
    e.focalty = static_cast<int16_t>(Sar(e.viewy, 16));
    e.viewtx = static_cast<int16_t>(Sar(x, 16));
    e.viewty = static_cast<int16_t>(Sar(y, 16));
    e.xpartialdown = e.viewx & 0xFFFF;
    e.xpartialup = 0x10000 - e.xpartialdown;
    e.ypartialdown = e.viewy & 0xFFFF;
    e.ypartialup = 0x10000 - e.ypartialdown;
    return e;
}

ViewProjection GameProjection()
{
    return {viewwidth, viewheight, centerx, scale, heightnumerator, pixelangle};
}

// The game's frame buffers (sized by SizeRefreshBuffers when the view size changes).
static std::vector<const uint8_t *> framepostsources;
static std::vector<uint8_t> framecolumns;
static SpriteDraw framespritedraws[kViewSpriteDraws];

// The column buffer's rows per column for a view height.
static int ColumnPitch(int height)
{
    return (height + 15) & ~15;
}

void SizeRefreshBuffers()
{
    if (framepostsources.size() < static_cast<size_t>(viewwidth))
        framepostsources.resize(static_cast<size_t>(viewwidth));
    // The columns are painted a chunk at a time through the buffer (PaintViewColumns).
    const size_t columns = static_cast<size_t>(ColumnPitch(viewheight)) * static_cast<size_t>(kPaintChunkColumns);
    if (framecolumns.size() < columns)
        framecolumns.resize(columns);
}

ViewDrawing &TicView()
{
    static ViewDrawing tic{};
    ViewDrawing &d = tic;
    d.projection = GameProjection();
    // The partials follow from the eye point (WallRefresh sets the globals from it too).
    const int32_t xdown = viewx & 0xFFFF, ydown = viewy & 0xFFFF;
    d.eye = {viewx, viewy, viewangle, midangle, viewsin, viewcos, focaltx, focalty,
             viewtx, viewty, xdown, 0x10000 - xdown, ydown, 0x10000 - ydown};
    d.scene = {doorposition, pwallpos, nullptr};
    d.vbuf = vbuf;
    d.vbufPitch = vbufPitch;
    // GUARD: a frame drawn before the view size was set grows the buffers itself.
    SizeRefreshBuffers();
    d.seen = spotvis;
    d.wallheight = wallheight;
    d.postsources = framepostsources.data();
    d.columnbuffer = framecolumns.data();
    d.columnpitch = ColumnPitch(viewheight);
    d.vislist = vislist;
    d.spritedraws = framespritedraws;
    return d;
}

void ViewStorage::Attach(ViewDrawing &d)
{
    const size_t width = static_cast<size_t>(std::max(d.projection.viewwidth, 0));
    const int pitch = ColumnPitch(d.projection.viewheight);
    if (wallheight_.size() < width)
        wallheight_.resize(width);
    if (postsources_.size() < width)
        postsources_.resize(width);
    if (columns_.size() < static_cast<size_t>(kPaintChunkColumns) * static_cast<size_t>(pitch))
        columns_.resize(static_cast<size_t>(kPaintChunkColumns) * static_cast<size_t>(pitch));
    std::fill(&seen_[0][0], &seen_[0][0] + MAPAREA, 0);
    // GUARD: an eye outside the map marks no tile.
    if (static_cast<unsigned>(d.eye.viewtx) < MAPSIZE && static_cast<unsigned>(d.eye.viewty) < MAPSIZE)
        seen_[d.eye.viewtx][d.eye.viewty] = 1;
    d.seen = seen_;
    d.wallheight = wallheight_.data();
    d.postsources = postsources_.data();
    d.columnbuffer = columns_.data();
    d.columnpitch = pitch;
    d.vislist = vislist_;
    d.numvisible = 0;
    d.spritedraws = spritedraws_;
    d.numspritedraws = 0;
    d.recordsprites = false;
    d.wallspending = false;
}

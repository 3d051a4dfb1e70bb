// The sprite pass: static objects and actors in seen tiles, projected, sorted farthest first and
// drawn column by column behind the walls; then the weapon over the view.
#include "world/sprites.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "actors/actor_pool.h"
#include "actors/state_table.h"
#include "data/page_file.h"
#include "frame/clock.h"
#include "game/game_state.h"
#include "game/play_loop.h"
#include "player/status_bar.h"
#include "world/level_grid.h"
#include "world/raycast.h"
#include "world/statics.h"
#include "world/view.h"
#include "world/view_geometry.h"

visentry vislist[MAXVISABLE];
visentry *visptr;

const int32_t dirangle[9] = {0, 45, 90, 135, 180, 225, 270, 315, 360};
const int32_t weaponscale[4] = {416, 421, 426, 431};

// Nearest depth at which a sprite is projected; nearer ones are not drawn.
static constexpr int32_t MINSPRITEDEPTH = 0x5800;

// The projection shared by actors and tile centres.
// GUARD: the lateral product is taken in 64 bits: at 1920 columns and beyond ny * scale no longer
// fits 32 bits and things far to the side wrapped onto the screen (the gun's aim reads screenx too).
static void ProjectPoint(const ViewDrawing &d, int32_t gx, int32_t gy, int32_t back, int32_t *depth, int32_t *lateral,
                         int32_t *screenx, int32_t *screenheight)
{
    const int32_t viewcos = d.eye.viewcos, viewsin = d.eye.viewsin;
    const int32_t nx = FixedMul(gx, viewcos) - FixedMul(gy, viewsin) - back;
    const int32_t ny = FixedMul(gx, viewsin) + FixedMul(gy, viewcos);
    *depth = nx;
    *lateral = ny;
    if (nx < MINSPRITEDEPTH) {
        *screenheight = 0;
        return;
    }
    const int64_t x = d.projection.centerx + static_cast<int64_t>(ny) * d.projection.scale / nx;
    *screenx = static_cast<int32_t>(x > INT32_MAX ? INT32_MAX : x < INT32_MIN ? INT32_MIN : x);
    *screenheight = d.projection.heightnumerator / (nx >> 8);
}

// A screen column kept in the 16 bits of the records.
// GUARD: beyond 16 bits it saturates and stays off the view instead of wrapping onto it.
static int16_t ScreenColumn16(int32_t x)
{
    return static_cast<int16_t>(x > 32767 ? 32767 : x < -32768 ? -32768 : x);
}

// The actor's projected height in 32 bits (its record keeps 16 bits for the saved layout).
static int32_t TransformActorHeight(const ViewDrawing &d, objstruct *ob)
{
    int32_t depth, lateral, sx = ob->screenx, sh;
    ProjectPoint(d, ob->x - d.eye.viewx, ob->y - d.eye.viewy, 0x4000, &depth, &lateral, &sx, &sh);
    ob->depth = depth;
    ob->lateral = lateral;
    ob->screenx = ScreenColumn16(sx);
    ob->screenheight = static_cast<uint16_t>(sh > 0xFFFF ? 0xFFFF : sh);
    return sh;
}

void TransformActor(objstruct *ob)
{
    TransformActorHeight(TicView(), ob);
}

// 32-bit form of TransformTile used by the sprite pass.
static bool TransformTile32(const ViewDrawing &d, int tx, int ty, int32_t *screenx, int32_t *screenheight)
{
    const int32_t gx = static_cast<int32_t>(static_cast<uint32_t>(tx) << 16) + 0x8000 - d.eye.viewx;
    const int32_t gy = static_cast<int32_t>(static_cast<uint32_t>(ty) << 16) + 0x8000 - d.eye.viewy;
    int32_t nx, ny;
    ProjectPoint(d, gx, gy, 0x2000, &nx, &ny, screenx, screenheight);
    return nx < 0x10000 && ny > -0x8000 && ny <= 0x7FFF;
}

bool TransformTile(int tx, int ty, int16_t *screenx, int16_t *screenheight)
{
    int32_t sx = *screenx, sh;
    const bool grab = TransformTile32(TicView(), tx, ty, &sx, &sh);
    *screenx = ScreenColumn16(sx);
    *screenheight = static_cast<int16_t>(sh > 0x7FFF ? 0x7FFF : sh);
    return grab;
}

// CalcRotate for an actor seen at column screenx of a view at viewangle whose centre is centerx.
static int RotationSeen(const objstruct *ob, int32_t viewangle, int32_t centerx, int32_t screenx)
{
    int32_t a = viewangle + (centerx - screenx) / 8;
    if (ob->kind == ak_rocket)
        a -= ob->angle + 180;
    else
        // GUARD: a direction outside 0 ... 8 (a damaged saved game) reads dir_none's angle.
        a -= dirangle[static_cast<uint32_t>(ob->dir) <= dir_none ? ob->dir : dir_none] + 180;
    a += 22;
    while (a >= 360)
        a -= 360;
    while (a < 0)
        a += 360;
    if (statetable[ob->state].rotation == 2)
        return 0;
    return a / 45;
}

int CalcRotate(objstruct *ob)
{
    return RotationSeen(ob, player->angle, centerx, ob->screenx);
}

// Reads a little-endian 16-bit word of a sprite page.
static inline uint16_t SpriteWord(const uint8_t *page, uint32_t offset)
{
    return static_cast<uint16_t>(page[offset] | (page[offset + 1] << 8));
}

// Draws the post list at byte `post` of a sprite page into the screen columns starting at `dest`
// (`width` of them), the picture's row r filling screen rows top + (r * pixheight) >> 6 up to the
// next row's start, clipped to the view's rows yfirst … yend − 1.
static void DrawPostsInRun(const ViewDrawing &d, const uint8_t *page, uint32_t pagesize, uint32_t post, int64_t top,
                           int64_t pixheight, uint8_t *dest, size_t width, int yfirst, int yend)
{
    const int64_t ylow = std::max(yfirst, 0);
    const int64_t yhigh = std::min(yend, d.projection.viewheight);
    const int vbufPitch = d.vbufPitch;
    // GUARD: every post read stays inside the page.
    while (post + 2 <= pagesize) {
        const uint32_t endrow2 = SpriteWord(page, post);
        if (endrow2 == 0 || post + 6 > pagesize)
            break;
        const int32_t pixoffset = static_cast<int16_t>(SpriteWord(page, post + 2));
        const uint32_t startrow2 = SpriteWord(page, post + 4);
        post += 6;
        // GUARD: rows beyond the 64-row picture, or pixels outside the page, are not drawn.
        int32_t rstart = static_cast<int32_t>(startrow2 >> 1);
        int32_t rend = static_cast<int32_t>(endrow2 >> 1);
        if (rend > 64)
            rend = 64;
        if (rstart < -pixoffset)
            rstart = -pixoffset;
        if (static_cast<int64_t>(rend) + pixoffset > static_cast<int64_t>(pagesize))
            rend = static_cast<int32_t>(static_cast<int64_t>(pagesize) - pixoffset);
        int64_t y1 = top + ((static_cast<int64_t>(rstart) * pixheight) >> 6);
        for (int32_t r = rstart; r < rend; r++) {
            int64_t y0 = y1;
            y1 = top + ((static_cast<int64_t>(r + 1) * pixheight) >> 6);
            if (y0 == y1 || y1 <= ylow)
                continue;
            bool lastrow = false;
            if (y0 < ylow)
                y0 = ylow;
            int64_t rowsend = y1;
            if (rowsend > yhigh) {
                rowsend = yhigh;
                lastrow = true;
            }
            const uint8_t colour = page[pixoffset + r];
            uint8_t *row = dest + y0 * vbufPitch;
            if (width >= 16) {
                for (int64_t y = y0; y < rowsend; y++, row += vbufPitch)
                    std::memset(row, colour, width);
            } else {
                // Narrow runs (things far off, or narrow views): plain stores beat a call per row.
                for (size_t i = 0; i < width; i++) {
                    uint8_t *p = row + i;
                    for (int64_t y = y0; y < rowsend; y++, p += vbufPitch)
                        *p = colour;
                }
            }
            if (lastrow)
                break;
        }
    }
}

// Draws a sprite page's columns into view columns xfirst … xend − 1 and rows yfirst … yend − 1 only:
// a sprite whose half-height is halfheight pixels centred on column xcenter; with clipheight
// non-negative every column whose wall is nearer (wallheight > clipheight) is left alone. What lands
// in a pixel does not depend on the others, so drawing a sprite in pieces gives the pixels of drawing
// it whole.
static void DrawSpritePage(const ViewDrawing &d, const uint8_t *page, uint32_t pagesize, int xcenter, int32_t halfheight,
                           int64_t clipheight, int xfirst, int xend, int yfirst = 0, int yend = INT_MAX)
{
    const int viewheight = d.projection.viewheight;
    const int32_t *const wallheight = d.wallheight;
    const int64_t pixheight = 2 * static_cast<int64_t>(halfheight);
    const int64_t left = static_cast<int64_t>(xcenter) - halfheight;
    const int64_t top = static_cast<int64_t>(viewheight / 2) - halfheight;
    // A sprite whose rows all lie outside the window has nothing to draw.
    if (top >= yend || top + pixheight <= yfirst)
        return;
    uint32_t firstcol = SpriteWord(page, 0);
    uint32_t lastcol = SpriteWord(page, 2);
    // GUARD: the picture is 64 columns wide and its offset table must lie inside the page.
    if (lastcol > 63)
        lastcol = 63;
    if (firstcol > lastcol)
        return;
    if (4 + 2 * (lastcol - firstcol + 1) > pagesize)
        lastcol = firstcol + (pagesize - 4) / 2 - 1;
    if (firstcol > lastcol || 4 + 2 * (lastcol - firstcol + 1) > pagesize)
        return;

    for (uint32_t c = firstcol; c <= lastcol; c++) {
        int64_t x0 = left + ((static_cast<int64_t>(c) * pixheight) >> 6);
        int64_t x1 = left + ((static_cast<int64_t>(c + 1) * pixheight) >> 6);
        if (x0 >= xend)
            break;
        if (x0 == x1 || x1 <= xfirst)
            continue;
        bool lastcolumn = false;
        if (x0 < xfirst)
            x0 = xfirst;
        if (x1 > xend) {
            x1 = xend;
            lastcolumn = true;
        }
        // Each run of screen columns that no nearer wall covers gets the column's posts; every
        // picture pixel then fills a rectangle, one row at a time.
        int64_t x = x0;
        while (x < x1) {
            if (clipheight >= 0 && wallheight[x] > clipheight) {
                x++;
                continue;
            }
            const int64_t runstart = x;
            while (x < x1 && (clipheight < 0 || wallheight[x] <= clipheight))
                x++;
            DrawPostsInRun(d, page, pagesize, SpriteWord(page, 4 + 2 * (c - firstcol)), top, pixheight,
                           d.vbuf + runstart, static_cast<size_t>(x - runstart), yfirst, yend);
        }
        if (lastcolumn)
            break;
    }
}

void DrawRecordedSprites(const ViewDrawing &d, int xfirst, int xend, int yfirst, int yend)
{
    for (int i = 0; i < d.numspritedraws; i++) {
        const SpriteDraw &s = d.spritedraws[i];
        DrawSpritePage(d, s.page, s.pagesize, s.xcenter, s.halfheight, s.clipheight, xfirst, xend, yfirst, yend);
    }
}

// Draws a sprite whose half-height is halfheight pixels centred on column xcenter; with clipheight
// non-negative every column whose wall is nearer (wallheight > clipheight) is left alone.
// Every offset read from the page is checked against the page's size, so a damaged shape is
// clipped to its page instead of being read out of bounds.
static void DrawSpriteColumns(ViewDrawing &d, int xcenter, int sprite, int32_t halfheight, int64_t clipheight)
{
    if (halfheight <= 0 || d.vbuf == nullptr)
        return;
    const uint8_t *page = reinterpret_cast<const uint8_t *>(PM_GetSprite(sprite));
    const uint32_t pagesize = PM_GetPageSize(PMSpriteStart + sprite);
    // GUARD: a page too short for its column range draws nothing.
    if (pagesize < 4)
        return;
    if (!d.recordsprites) {
        DrawSpritePage(d, page, pagesize, xcenter, halfheight, clipheight, 0, d.projection.viewwidth);
        return;
    }
    if (d.numspritedraws == kViewSpriteDraws) {
        // More than a frame draws: the recorded ones are drawn now, in order, before this one (over
        // the walls, painted first if they wait to be).
        if (d.wallspending) {
            PaintViewColumns(d, 0, d.projection.viewwidth);
            d.wallspending = false;
        }
        DrawRecordedSprites(d, 0, d.projection.viewwidth);
        d.numspritedraws = 0;
    }
    d.spritedraws[d.numspritedraws++] = {page, pagesize, xcenter, halfheight, clipheight};
}

void ScaleShape(int xcenter, int sprite, uint32_t height, uint32_t /*flags*/)
{
    DrawSpriteColumns(TicView(), xcenter, sprite, static_cast<int32_t>(height >> 3), height);
}

void SimpleScaleShape(int xcenter, int sprite, uint32_t height)
{
    DrawSpriteColumns(TicView(), xcenter, sprite, static_cast<int32_t>(height >> 1), -1);
}

// Whether an actor can be seen: its own tile was passed by a ray, or an open neighbour was.
// GUARD: neighbours beyond the map edge are not read.
static bool ActorTileSeen(const uint8_t (*spotvis)[MAPSIZE], const objstruct *ob)
{
    const int tx = ob->tilex, ty = ob->tiley;
    if (tx >= MAPSIZE || ty >= MAPSIZE)
        return false;
    if (spotvis[tx][ty])
        return true;
    for (int dx = -1; dx <= 1; dx++)
        for (int dy = -1; dy <= 1; dy++) {
            if (dx == 0 && dy == 0)
                continue;
            const int nx = tx + dx, ny = ty + dy;
            if (nx < 0 || ny < 0 || nx >= MAPSIZE || ny >= MAPSIZE)
                continue;
            if (spotvis[nx][ny] && tilemap[nx][ny] == 0)
                return true;
        }
    return false;
}

void DrawViewScaleds(ViewDrawing &d, bool ticpass)
{
    visentry *const vislist = d.vislist;
    visentry *const lastvisable = &vislist[MAXVISABLE - 1];
    visentry *visptr = vislist;

    // Static objects in seen tiles; in the game's pass a pick-up within reach is handed to GetBonus
    // even when it is too near to be drawn. GUARD: a record without a spot (never filled) counts as
    // unseen. Another drawing finds them by their tile in its own seen grid and takes nothing.
    for (statstruct *statptr = statobjlist; statptr < laststatobj; statptr++) {
        visptr->sprite = statptr->sprite;
        if (statptr->sprite == -1)
            continue;
        if (ticpass ? (statptr->seenspot == nullptr || *statptr->seenspot == 0)
                    : (statptr->tilex >= MAPSIZE || statptr->tiley >= MAPSIZE || !d.seen[statptr->tilex][statptr->tiley]))
            continue;
        int32_t sx = visptr->screenx, sh = 0;
        const bool grab = TransformTile32(d, statptr->tilex, statptr->tiley, &sx, &sh);
        visptr->screenx = ScreenColumn16(sx);
        visptr->screenheight = sh;
        if (ticpass && grab && (statptr->flags & SF_PICKUP)) {
            GetBonus(statptr);
            if (statptr->sprite == -1)
                continue;
        }
        if (sh == 0)
            continue;
        if (visptr < lastvisable) {
            visptr->flags = static_cast<int16_t>(statptr->flags & 0xFFFF);
            visptr++;
        }
    }

    // Actors: in the game's pass every one in view wakes up and keeps its projection (the gun's aim
    // reads it); another drawing projects them where its scene puts them and changes none.
    for (objstruct *ob = player->next; ob; ob = ob->next) {
        const statestruct &state = statetable[ob->state];
        visptr->sprite = state.sprite;
        if (visptr->sprite == 0)
            continue;
        int32_t sh, screenx;
        if (ticpass) {
            if (!ActorTileSeen(d.seen, ob)) {
                ob->flags &= ~OF_VISIBLE;
                continue;
            }
            ob->activity = act_awake;
            sh = TransformActorHeight(d, ob);
            screenx = ob->screenx;
        } else {
            if (!ActorTileSeen(d.seen, ob))
                continue;
            const int32_t x = d.scene.actorplaces ? d.scene.actorplaces[ob - objlist][0] : ob->x;
            const int32_t y = d.scene.actorplaces ? d.scene.actorplaces[ob - objlist][1] : ob->y;
            int32_t depth, lateral, sx = ob->screenx;
            ProjectPoint(d, x - d.eye.viewx, y - d.eye.viewy, 0x4000, &depth, &lateral, &sx, &sh);
            screenx = ScreenColumn16(sx);
        }
        if (sh == 0)
            continue;
        visptr->screenx = static_cast<int16_t>(screenx);
        visptr->screenheight = sh;
        if (visptr->sprite == -1)
            visptr->sprite = ob->counter;
        if (state.rotation)
            visptr->sprite = static_cast<int16_t>(visptr->sprite + RotationSeen(ob, d.eye.viewangle, d.projection.centerx, screenx));
        if (visptr < lastvisable) {
            visptr->flags = static_cast<int16_t>(ob->flags & 0xFFFF);
            visptr++;
        }
        if (ticpass)
            ob->flags |= OF_VISIBLE;
    }

    // Farthest first; of equal heights the earlier record is drawn first.
    // GUARD: a drawn flag and 32-bit heights replace the 16-bit heights and the sentinel height
    // 32000, which things near the eye reach at wide views and which then were never drawn.
    const int numvisable = static_cast<int>(visptr - vislist);
    d.numvisible = numvisable;
    if (ticpass)
        ::visptr = visptr;
    for (visentry *visstep = vislist; visstep < visptr; visstep++)
        visstep->drawn = false;
    if (!d.vbuf)
        return;  // nothing is drawn: the order does not matter
    for (int i = 0; i < numvisable; i++) {
        visentry *farthest = nullptr;
        for (visentry *visstep = vislist; visstep < visptr; visstep++)
            if (!visstep->drawn && (farthest == nullptr || visstep->screenheight < farthest->screenheight))
                farthest = visstep;
        DrawSpriteColumns(d, farthest->screenx, farthest->sprite, static_cast<int32_t>(farthest->screenheight >> 3),
                          static_cast<uint32_t>(farthest->screenheight));
        farthest->drawn = true;
    }
}

void DrawScaleds()
{
    DrawViewScaleds(TicView(), true);
}

void DrawViewWeapon(ViewDrawing &d)
{
    const int viewwidth = d.projection.viewwidth, viewheight = d.projection.viewheight;
    const auto simple = [&](int sprite) {
        DrawSpriteColumns(d, viewwidth / 2, sprite, static_cast<int32_t>(static_cast<uint32_t>(viewheight + 1) >> 1), -1);
    };
    if (gamestate.victory) {
        if (player->state == s_deathcam && (GetTimeCount() & 32))
            simple(1);
        return;
    }
    // GUARD: a weapon outside 0 ... 3 (a damaged saved game) has no picture to draw.
    if (gamestate.weapon >= 0 && gamestate.weapon < 4)
        simple(weaponscale[gamestate.weapon] + gamestate.weaponpic);
    if (demorecord || demoplayback)
        simple(0);
}

void DrawPlayerWeapon()
{
    DrawViewWeapon(TicView());
}

// The wall ray caster and the frame it draws.
#include "world/raycast.h"

#include <algorithm>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "actors/actor_pool.h"
#include "data/map_file.h"
#include "data/page_file.h"
#include "extras/view_additions.h"
#include "frame/clock.h"
#include "frame/command_line.h"
#include "game/game_state.h"
#include "game/play_loop.h"
#include "input/input_manager.h"
#include "player/status_bar.h"
#include "video/display.h"
#include "video/drawing.h"
#include "video/fizzle_fade.h"
#include "video/fonts.h"
#include "video/text_windows.h"
#include "world/doors.h"
#include "world/level_grid.h"
#include "world/push_walls.h"
#include "world/sprites.h"
#include "world/view_geometry.h"

int32_t *wallheight;

int32_t viewx, viewy;
int16_t viewangle;
int16_t midangle;
int32_t viewsin, viewcos;
int16_t focaltx, focalty;
int16_t viewtx, viewty;
int32_t xpartialdown, xpartialup;
int32_t ypartialdown, ypartialup;

uint8_t *vbuf;
int vbufPitch;

bool fizzlein;
bool fpscounter;
int fps;
int fps_frames;
int fps_time;

// clang-format off
const uint8_t vgaCeiling[NUMCEILINGS] = {
    29, 29, 29, 29, 29, 29, 29, 29, 29, 191,    // episode 1
    78, 78, 78, 29, 141, 78, 29, 45, 29, 141,   // episode 2
    29, 29, 29, 29, 29, 45, 221, 29, 29, 152,   // episode 3
    29, 157, 45, 221, 221, 157, 45, 77, 29, 221, // episode 4
    125, 29, 45, 45, 221, 215, 29, 29, 29, 45,  // episode 5
    29, 29, 29, 29, 221, 221, 125, 221, 221, 221 // episode 6
};
// clang-format on

// Key code of the Tab key, which shows the status bar over a whole-screen view.
static constexpr int kTabKey = 9;

// Arithmetic right shift of a signed value without shifting a negative number.
static inline int32_t Sar(int32_t v, int n)
{
    return v >= 0 ? (v >> n) : ~((~v) >> n);
}

// v × 65536 (a tile index to a global coordinate) without shifting a negative number.
static inline int32_t TileToGlobal(int32_t v)
{
    return static_cast<int32_t>(static_cast<uint32_t>(v) << 16);
}

// Wrapping 32-bit sum and product: the ray's intercepts and the push-wall offsets are 32-bit
// quantities that the game lets wrap.
// GUARD: a step times a push-wall distance overflows 32 bits on steep rays (finetangent[899] × 64);
// the product wraps through unsigned arithmetic, giving the same bits without undefined behaviour.
static inline int32_t Add32(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
static inline int32_t Mul32(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}

// The linear tile index x × 64 + y kept to 16 bits, as the crossings compute it.
static inline uint16_t SpotOf(int32_t tilex, uint32_t tiley)
{
    return static_cast<uint16_t>((static_cast<uint32_t>(tilex) << 6) + tiley);
}

// tilemap at (x, y); off the map counts as solid wall 1.
static inline uint8_t TileOrSolid(int x, int y)
{
    // GUARD: the eye point and the jamb test can look one tile beyond the edge of a map without a
    // closed border; such a tile is treated as solid (no door, no push wall).
    if (static_cast<unsigned>(x) >= MAPSIZE || static_cast<unsigned>(y) >= MAPSIZE)
        return 1;
    return tilemap[x][y];
}

// ---------------------------------------------------------------------------------------------------
// Posts

// A frame's columns are painted after all of them are cast: each column (ceiling, post, floor) into a
// column-major buffer, where its rows are consecutive bytes, then the buffer is transposed into the
// row-major screen in 16 × 16 blocks. Painting columns straight into the screen would cost one
// cache-line touch per pixel; the pixels are the same.

// Views of at most this many buffer bytes are painted column by column straight into the screen.
static constexpr size_t kDirectViewBytes = 512 * 1024;

// Stores `count` rows of one colour in a column, from row `last` upward.
template <bool Contiguous>
static inline uint8_t *StoreRun(uint8_t *last, ptrdiff_t rowstep, int count, uint8_t colour)
{
    if (Contiguous) {
        std::memset(last - (count - 1), colour, static_cast<size_t>(count));
        return last - count;
    }
    for (int i = 0; i < count; i++) {
        *last = colour;
        last -= rowstep;
    }
    return last;
}

// Paints rows r0 … r1 − 1 of one view column; `column` is the column's pixel of row `rowbase` and rows
// are rowstep bytes apart. The post (height wallh as in wallheight, texture column src) spreads its 64
// texels over 2h rows centred on the middle row, h = wallh >> 3: counted from its unclipped bottom row
// B = viewheight/2 + h − 1, row r shows texel 63 − ⌊32 (B − r) / h⌋. That is the closed form of the
// row-by-row stepping (count −= 32 per row, count += h per texel), so rows outside the window are
// skipped without stepping through them. With `fill`, the rows above the post get the ceiling colour
// and the rows below it the floor colour.
template <bool Contiguous>
static void DrawColumnRows(uint8_t *column, ptrdiff_t rowstep, int viewheight, int r0, int r1, int32_t wallh,
                           const uint8_t *src, bool fill, uint8_t ceiling, int rowbase = 0)
{
    const int h = std::max(Sar(wallh, 3), 0);
    const int half = viewheight / 2;
    r1 = std::min(r1, viewheight);
    const int top = std::max(half - h, r0);  // first row of the post here
    const int64_t unclippedbottom = static_cast<int64_t>(half) + h - 1;
    const int bottom = static_cast<int>(std::min<int64_t>(unclippedbottom, r1 - 1));  // last row of the post

    if (fill) {
        const int ceilingend = std::min(h > 0 ? top : half, r1);
        if (ceilingend > r0)
            StoreRun<Contiguous>(column + static_cast<ptrdiff_t>(ceilingend - 1 - rowbase) * rowstep, rowstep, ceilingend - r0, ceiling);
        const int floorstart = std::max(h > 0 ? bottom + 1 : half, r0);
        if (r1 > floorstart)
            StoreRun<Contiguous>(column + static_cast<ptrdiff_t>(r1 - 1 - rowbase) * rowstep, rowstep, r1 - floorstart, FLOORCOLOR);
    }
    if (h <= 0 || bottom < top)
        return;

    const int64_t k = unclippedbottom - bottom;  // rows between the unclipped bottom and the first row drawn
    int n = static_cast<int>(32 * k / h);         // texels passed
    int acc = static_cast<int>(32 * k - static_cast<int64_t>(n) * h);  // 0 … h − 1
    int rows = bottom - top + 1;
    uint8_t *dest = column + static_cast<ptrdiff_t>(bottom - rowbase) * rowstep;
    while (rows > 0) {
        // The texel holds while acc + 32 j stays below h.
        int run = (h - acc + 31) >> 5;
        if (run > rows)
            run = rows;
        rows -= run;
        dest = StoreRun<Contiguous>(dest, rowstep, run, src[63 - n]);
        acc += run * 32;
        if (acc >= h) {
            if (h >= 32) {
                acc -= h;
                n++;
            } else {
                n += acc / h;
                acc %= h;
            }
        }
    }
}

void RayCaster::ScalePost()
{
    // GUARD: drawing happens only inside a frame (vbuf set); outside one there is nowhere to draw.
    if (!view.vbuf)
        return;
    // A frame's posts are recorded and painted once all its columns are cast (PaintViewColumns).
    if (view.postsources) {
        view.postsources[postx] = postsource;
        return;
    }
    DrawColumnRows<false>(view.vbuf + postx, view.vbufPitch, view.projection.viewheight, 0, view.projection.viewheight,
                          view.wallheight[postx], postsource, false, 0);
}

// Copies a 16 × 16 block: byte y of each of the 16 source runs (srcstride apart) becomes row y of dst.
__attribute__((always_inline)) static inline void TransposeBlock16(const uint8_t *src, size_t srcstride, uint8_t *dst, size_t dststride)
{
#if defined(__SSE2__)
    // Interleaving the rows with their partners 8 apart, four times over, transposes the block.
#define TV_ROUND(in, out)                                                                               \
    out##0 = _mm_unpacklo_epi8(in##0, in##8), out##1 = _mm_unpackhi_epi8(in##0, in##8),               \
    out##2 = _mm_unpacklo_epi8(in##1, in##9), out##3 = _mm_unpackhi_epi8(in##1, in##9),                \
    out##4 = _mm_unpacklo_epi8(in##2, in##10), out##5 = _mm_unpackhi_epi8(in##2, in##10),              \
    out##6 = _mm_unpacklo_epi8(in##3, in##11), out##7 = _mm_unpackhi_epi8(in##3, in##11),             \
    out##8 = _mm_unpacklo_epi8(in##4, in##12), out##9 = _mm_unpackhi_epi8(in##4, in##12),             \
    out##10 = _mm_unpacklo_epi8(in##5, in##13), out##11 = _mm_unpackhi_epi8(in##5, in##13),           \
    out##12 = _mm_unpacklo_epi8(in##6, in##14), out##13 = _mm_unpackhi_epi8(in##6, in##14),           \
    out##14 = _mm_unpacklo_epi8(in##7, in##15), out##15 = _mm_unpackhi_epi8(in##7, in##15)
    const auto load = [&](int i) { return _mm_loadu_si128(reinterpret_cast<const __m128i *>(src + i * srcstride)); };
    __m128i a0 = load(0), a1 = load(1), a2 = load(2), a3 = load(3), a4 = load(4), a5 = load(5), a6 = load(6),
            a7 = load(7), a8 = load(8), a9 = load(9), a10 = load(10), a11 = load(11), a12 = load(12),
            a13 = load(13), a14 = load(14), a15 = load(15);
    __m128i b0, b1, b2, b3, b4, b5, b6, b7, b8, b9, b10, b11, b12, b13, b14, b15;
    TV_ROUND(a, b);
    TV_ROUND(b, a);
    TV_ROUND(a, b);
    TV_ROUND(b, a);
#undef TV_ROUND
    const auto store = [&](int i, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i *>(dst + i * dststride), v); };
    store(0, a0), store(1, a1), store(2, a2), store(3, a3), store(4, a4), store(5, a5), store(6, a6), store(7, a7);
    store(8, a8), store(9, a9), store(10, a10), store(11, a11), store(12, a12), store(13, a13), store(14, a14);
    store(15, a15);
#else
    for (int y = 0; y < 16; y++)
        for (int x = 0; x < 16; x++)
            dst[y * dststride + x] = src[x * srcstride + y];
#endif
}

// The ceiling colour of the current level.
static uint8_t CeilingColour()
{
    const int level = gamestate.episode * 10 + mapon;
    // GUARD: a level outside the 60 of the ceiling table (a damaged saved game) gets the usual grey.
    return level >= 0 && level < NUMCEILINGS ? vgaCeiling[level] : 29;
}

// Whether the view is small enough to be painted straight into the screen.
static bool DirectView(const ViewDrawing &d)
{
    return static_cast<size_t>(d.projection.viewheight) * static_cast<size_t>(d.vbufPitch) <= kDirectViewBytes;
}

// Paints columns first … end − 1, rows y0 … y1 − 1 of a large view (first and y0 multiples of 16)
// through the column buffer, kPaintChunkColumns columns at a time: each chunk's columns (their rows
// y0 … y1 − 1 consecutive bytes) into the start of the buffer, so the chunk is still in the cache when
// it is turned into the screen's rows in 16 × 16 blocks and the buffer costs no memory traffic of its
// own; the pixels past the last whole block (the columns of a chunk not a multiple of 16 wide, the
// last rows of an area not a multiple of 16 high) one by one.
static void PaintArea(const ViewDrawing &d, int first, int end, int y0, int y1)
{
    if (y0 >= y1)
        return;
    const uint8_t ceiling = CeilingColour();
    const int height = d.projection.viewheight, half = height / 2;
    const int rows = y1 - y0;
    const int pitch = (rows + 15) & ~15;
    uint8_t *const columns = d.columnbuffer;
    const size_t screenpitch = static_cast<size_t>(d.vbufPitch);
    uint8_t *const area = d.vbuf + static_cast<size_t>(y0) * screenpitch;
    const int wholerows = rows & ~15;
    for (int chunk = first; chunk < end; chunk += kPaintChunkColumns) {
        const int chunkend = std::min(chunk + kPaintChunkColumns, end);
        // A chunk whose posts all miss the area's rows (a band far above or below the middle) is all
        // ceiling or all floor there: filled in the screen straight away.
        int tallest = 0;
        for (int x = chunk; x < chunkend; x++)
            tallest = std::max(tallest, Sar(d.wallheight[x], 3));
        if (y1 <= half - tallest || y0 >= half + tallest) {
            const uint8_t colour = y1 <= half - tallest ? ceiling : FLOORCOLOR;
            for (int r = 0; r < rows; r++)
                std::memset(area + static_cast<size_t>(r) * screenpitch + chunk, colour, static_cast<size_t>(chunkend - chunk));
            continue;
        }
        for (int x = chunk; x < chunkend; x++)
            DrawColumnRows<true>(columns + static_cast<size_t>(x - chunk) * pitch, 1, height, y0, y1, d.wallheight[x],
                                 d.postsources[x], true, ceiling, y0);
        const int wholecolumns = chunk + ((chunkend - chunk) & ~15);
        for (int r = 0; r < wholerows; r += 16)
            for (int x0 = chunk; x0 < wholecolumns; x0 += 16)
                TransposeBlock16(columns + static_cast<size_t>(x0 - chunk) * pitch + r, static_cast<size_t>(pitch),
                                 area + static_cast<size_t>(r) * screenpitch + x0, screenpitch);
        for (int r = 0; r < rows; r++) {
            uint8_t *row = area + static_cast<size_t>(r) * screenpitch;
            for (int x = r < wholerows ? wholecolumns : chunk; x < chunkend; x++)
                row[x] = columns[static_cast<size_t>(x - chunk) * pitch + r];
        }
    }
}

void PaintViewColumns(const ViewDrawing &d, int first, int end)
{
    // GUARD: without pixels there is nothing to paint.
    if (!d.vbuf)
        return;
    const uint8_t ceiling = CeilingColour();
    const int height = d.projection.viewheight;
    const size_t width = static_cast<size_t>(end - first);
    uint8_t *const vbuf = d.vbuf;
    const int32_t *const wallheight = d.wallheight;
    const uint8_t *const *const framepostsources = d.postsources;
    if (DirectView(d)) {
        // A small view stays in the cache anyway: ceiling and floor row by row, posts straight in.
        uint8_t *row = vbuf + first;
        for (int y = 0; y < height; y++, row += d.vbufPitch)
            std::memset(row, y < height / 2 ? ceiling : FLOORCOLOR, width);
        for (int x = first; x < end; x++)
            DrawColumnRows<false>(vbuf + x, d.vbufPitch, height, 0, height, wallheight[x], framepostsources[x], false, 0);
        return;
    }
    PaintArea(d, first, end, 0, height);
}

void PaintViewRows(const ViewDrawing &d, int y0, int y1)
{
    // GUARD: without pixels there is nothing to paint.
    if (!d.vbuf)
        return;
    PaintArea(d, 0, d.projection.viewwidth, y0, std::min(y1, d.projection.viewheight));
}

int RayCaster::CalcHeight()
{
    const int32_t viewx = view.eye.viewx, viewy = view.eye.viewy, viewcos = view.eye.viewcos, viewsin = view.eye.viewsin;
    const int32_t heightnumerator = view.projection.heightnumerator;
    int32_t z = FixedMul(xintercept - viewx, viewcos) - FixedMul(yintercept - viewy, viewsin);
    if (z < MINDIST)
        z = MINDIST;
    return heightnumerator / (z >> 8);
}

// The page of a door texture for the door's lock; horizontal: the door lies along a horizontal line.
static int DoorPage(int door, bool horizontal)
{
    const uint8_t lock = doorobjlist[door].lock;
    int back;
    if (lock == dl_elevator)
        back = horizontal ? ELEVATOR_HORIZ : ELEVATOR_VERT;
    else if (lock >= dl_lock1 && lock <= dl_lock4)
        back = horizontal ? LOCKEDDOOR_HORIZ : LOCKEDDOOR_VERT;
    else
        back = horizontal ? DOORWALL_HORIZ : DOORWALL_VERT;
    return PMSpriteStart - back;
}

static const uint8_t blanktexture[64 * 64] = {};

// The texture page of a post.
// GUARD: a cast that must not end the program (off the main thread) marks a page that is not in the
// file as missing, and its frame is cast again where the program may end, which ends it as it always has.
inline const uint8_t *RayCaster::WallTexture(int page)
{
    if (!quitonmissingpage && (page < 0 || page >= ChunksInFile)) {
        pagemissing = true;
        return blanktexture;
    }
    return PM_GetTexture(page);
}

// Continues the waiting post with the texture column of this column (same face as the last column).
void RayCaster::ContinuePost(int texture)
{
    if ((pixx & 3) != 0 && texture == lasttexture) {
        // QUIRK: inside an aligned group of four columns with the same texture column the height is
        // copied, not recomputed, so a post can be a pixel off its exact height; the frames as they
        // have always looked (and the golden frame hashes) rely on it.
        ScalePost();
        postx = pixx;
        view.wallheight[pixx] = view.wallheight[pixx - 1];
        return;
    }
    ScalePost();
    view.wallheight[pixx] = CalcHeight();
    postsource += texture - lasttexture;
    postx = pixx;
    lasttexture = texture;
}

void RayCaster::HitVertWall()
{
    int texture = static_cast<int>((static_cast<uint32_t>(Add32(yintercept, texdelta)) >> 4) & 0xFC0);
    if (xtilestep == -1) {
        texture = 0xFC0 - texture;
        xintercept = Add32(xintercept, 0x10000);
    }
    if (lastside == 1 && lastintercept == xtile && lasttilehit == tilehit && !(lasttilehit & 0x40)) {
        ContinuePost(texture);
        return;
    }
    if (lastside != -1)
        ScalePost();
    lastside = 1;
    lastintercept = xtile;
    lasttilehit = tilehit;
    lasttexture = texture;
    view.wallheight[pixx] = CalcHeight();
    postx = pixx;

    int page;
    if (tilehit & 0x40) {
        // A wall framing a door shows the jamb on the face toward the door only.
        ytile = static_cast<int16_t>(Sar(yintercept, 16));
        if (TileOrSolid(xtile - xtilestep, ytile) & 0x80)
            page = PMSpriteStart - JAMB_VERT;
        else
            page = vertwall[tilehit & 0x3F];
    } else {
        page = vertwall[tilehit & 0x3F];
    }
    postsource = WallTexture(page) + texture;
}

void RayCaster::HitHorizWall()
{
    int texture = static_cast<int>((static_cast<uint32_t>(Add32(xintercept, texdelta)) >> 4) & 0xFC0);
    if (ytilestep == -1)
        yintercept = Add32(yintercept, 0x10000);
    else
        texture = 0xFC0 - texture;
    if (lastside == 0 && lastintercept == ytile && lasttilehit == tilehit && !(lasttilehit & 0x40)) {
        ContinuePost(texture);
        return;
    }
    if (lastside != -1)
        ScalePost();
    lastside = 0;
    lastintercept = ytile;
    lasttilehit = tilehit;
    lasttexture = texture;
    view.wallheight[pixx] = CalcHeight();
    postx = pixx;

    int page;
    if (tilehit & 0x40) {
        xtile = static_cast<int16_t>(Sar(xintercept, 16));
        if (TileOrSolid(xtile, ytile - ytilestep) & 0x80)
            page = PMSpriteStart - JAMB_HORIZ;
        else
            page = horizwall[tilehit & 0x3F];
    } else {
        page = horizwall[tilehit & 0x3F];
    }
    postsource = WallTexture(page) + texture;
}

// The door hit routines: the texture slides with the door (no flip).
void RayCaster::HitDoor(int texture, bool horizontal)
{
    if (lastside == 2 && lasttilehit == tilehit) {
        ContinuePost(texture);
        return;
    }
    if (lastside != -1)
        ScalePost();
    lastside = 2;
    lasttilehit = tilehit;
    lasttexture = texture;
    view.wallheight[pixx] = CalcHeight();
    postx = pixx;
    postsource = WallTexture(DoorPage(tilehit & 0x7F, horizontal)) + texture;
}

void RayCaster::HitHorizDoor()
{
    const uint16_t *const doorposition = view.scene.doorposition;
    const int d = tilehit & 0x7F;
    HitDoor(static_cast<int>((static_cast<uint32_t>(xintercept - doorposition[d]) >> 4) & 0xFC0), true);
}

void RayCaster::HitVertDoor()
{
    const uint16_t *const doorposition = view.scene.doorposition;
    const int d = tilehit & 0x7F;
    HitDoor(static_cast<int>((static_cast<uint32_t>(yintercept - doorposition[d]) >> 4) & 0xFC0), false);
}

// ---------------------------------------------------------------------------------------------------
// The ray caster

// A vertical crossing into a tile holding 64.
// The push-wall rules give whether the ray stopped (a hit routine ran) or passes the tile.
RayCaster::PushWallResult RayCaster::PushWallVertical(int32_t xstep, int32_t ystep)
{
    const int32_t p = view.scene.pwallpos;
    const bool backtile = xtile == static_cast<int16_t>(pwallx) && (static_cast<uint32_t>(yintercept) >> 16) == pwally;
    if (pwalldir == 1 || pwalldir == 3) {  // east or west: front and back faces on vertical lines
        const bool east = pwalldir == 1;
        const int32_t n = east ? p : 64 - p;
        const int32_t i = 64 - n;
        int32_t yprime;
        if ((east && backtile) || (!east && !backtile)) {
            yprime = Add32(yintercept, Sar(Mul32(ystep, n), 6));
            if (Sar(yprime, 16) != Sar(yintercept, 16))
                return PushWallResult::pass;
            xintercept = TileToGlobal(xtile) + 0x10000 - (i << 10);
        } else {
            yprime = Add32(yintercept, Sar(Mul32(ystep, i), 6));
            if (Sar(yprime, 16) != Sar(yintercept, 16))
                return PushWallResult::pass;
            xintercept = TileToGlobal(xtile) - (i << 10);
        }
        yintercept = yprime;
        ytile = static_cast<int16_t>(Sar(yprime, 16));
        tilehit = pwalltile;
        HitVertWall();
        return PushWallResult::hit;
    }
    // north or south: the side face at the crossing, or the front or back face inside the tile
    const bool south = pwalldir == 2;
    const int32_t s = south ? p : 64 - p;
    const int32_t S = s << 10;
    const int32_t f = yintercept & 0xFFFF;
    if ((south && f < S) || (!south && f > S)) {
        if (backtile) {
            if ((south && f + ystep < S) || (!south && f + ystep > S))
                return PushWallResult::pass;
            yintercept = static_cast<int32_t>(static_cast<uint32_t>(yintercept) & 0xFFFF0000u) + (south ? S : S - 0x10000);
            xintercept = xintercept - Sar(Mul32(xstep, 64 - p), 6);
            xtile = static_cast<int16_t>(Sar(xintercept, 16));
            tilehit = pwalltile;
            HitHorizWall();
            return PushWallResult::hit;
        }
        texdelta = -S;
        xintercept = TileToGlobal(xtile);
        ytile = static_cast<int16_t>(Sar(yintercept, 16));
        tilehit = pwalltile;
        HitVertWall();
        return PushWallResult::hit;
    }
    if (backtile) {
        texdelta = -S;
        xintercept = TileToGlobal(xtile);
        ytile = static_cast<int16_t>(Sar(yintercept, 16));
        tilehit = pwalltile;
        HitVertWall();
        return PushWallResult::hit;
    }
    if ((south && f + ystep > S) || (!south && f + ystep < S))
        return PushWallResult::pass;
    const int32_t back = (64 - p) << 10;
    yintercept = static_cast<int32_t>(static_cast<uint32_t>(yintercept) & 0xFFFF0000u) + (south ? -back : back);
    xintercept = xintercept - Sar(Mul32(xstep, p), 6);
    xtile = static_cast<int16_t>(Sar(xintercept, 16));
    tilehit = pwalltile;
    HitHorizWall();
    return PushWallResult::hit;
}

// A horizontal crossing into a tile holding 64 (x and y exchanged).
RayCaster::PushWallResult RayCaster::PushWallHorizontal(int32_t xstep, int32_t ystep)
{
    const int32_t p = view.scene.pwallpos;
    const bool backtile = ytile == static_cast<int16_t>(pwally) && (static_cast<uint32_t>(xintercept) >> 16) == pwallx;
    if (pwalldir == 0 || pwalldir == 2) {  // north or south: front and back faces on horizontal lines
        const bool south = pwalldir == 2;
        const int32_t n = south ? p : 64 - p;
        const int32_t i = 64 - n;
        int32_t xprime;
        if ((south && backtile) || (!south && !backtile)) {
            xprime = Add32(xintercept, Sar(Mul32(xstep, n), 6));
            if (Sar(xprime, 16) != Sar(xintercept, 16))
                return PushWallResult::pass;
            yintercept = TileToGlobal(ytile) + 0x10000 - (i << 10);
        } else {
            xprime = Add32(xintercept, Sar(Mul32(xstep, i), 6));
            if (Sar(xprime, 16) != Sar(xintercept, 16))
                return PushWallResult::pass;
            yintercept = TileToGlobal(ytile) - (i << 10);
        }
        xintercept = xprime;
        xtile = static_cast<int16_t>(Sar(xprime, 16));
        tilehit = pwalltile;
        HitHorizWall();
        return PushWallResult::hit;
    }
    // east or west
    const bool east = pwalldir == 1;
    const int32_t s = east ? p : 64 - p;
    const int32_t S = s << 10;
    const int32_t f = xintercept & 0xFFFF;
    if ((east && f < S) || (!east && f > S)) {
        if (backtile) {
            if ((east && f + xstep < S) || (!east && f + xstep > S))
                return PushWallResult::pass;
            xintercept = static_cast<int32_t>(static_cast<uint32_t>(xintercept) & 0xFFFF0000u) + (east ? S : S - 0x10000);
            yintercept = yintercept - Sar(Mul32(ystep, 64 - p), 6);
            ytile = static_cast<int16_t>(Sar(yintercept, 16));
            tilehit = pwalltile;
            HitVertWall();
            return PushWallResult::hit;
        }
        texdelta = -S;
        yintercept = TileToGlobal(ytile);
        xtile = static_cast<int16_t>(Sar(xintercept, 16));
        tilehit = pwalltile;
        HitHorizWall();
        return PushWallResult::hit;
    }
    if (backtile) {
        texdelta = -S;
        yintercept = TileToGlobal(ytile);
        xtile = static_cast<int16_t>(Sar(xintercept, 16));
        tilehit = pwalltile;
        HitHorizWall();
        return PushWallResult::hit;
    }
    if ((east && f + xstep > S) || (!east && f + xstep < S))
        return PushWallResult::pass;
    const int32_t back = (64 - p) << 10;
    xintercept = static_cast<int32_t>(static_cast<uint32_t>(xintercept) & 0xFFFF0000u) + (east ? -back : back);
    yintercept = yintercept - Sar(Mul32(ystep, p), 6);
    ytile = static_cast<int16_t>(Sar(yintercept, 16));
    tilehit = pwalltile;
    HitVertWall();
    return PushWallResult::hit;
}

void RayCaster::CastColumns(int first, int end)
{
    uint8_t *const tiles = &tilemap[0][0];
    uint8_t *const seen = &view.seen[0][0];
    const ViewEye &eye = view.eye;
    const int32_t viewx = eye.viewx, viewy = eye.viewy;
    const int16_t midangle = eye.midangle, focaltx = eye.focaltx, focalty = eye.focalty;
    const int32_t xpartialdown = eye.xpartialdown, xpartialup = eye.xpartialup;
    const int32_t ypartialdown = eye.ypartialdown, ypartialup = eye.ypartialup;
    const int16_t *const pixelangle = view.projection.pixelangle;
    const uint16_t *const doorposition = view.scene.doorposition;
    // The eye is in a tile the moving push wall has left or is entering.
    const bool eyeinpushwall = TileOrSolid(focaltx, focalty) == PWALLMARK;

    for (pixx = first; pixx < end; pixx++) {
        int a = static_cast<int16_t>(midangle + pixelangle[pixx]);
        if (a < 0)
            a += FINEANGLES;
        if (a > FINEANGLES - 1)
            a -= FINEANGLES;

        int32_t xstep, ystep, xpartial, ypartial;
        if (a < ANG90) {
            xtilestep = 1;
            ytilestep = -1;
            xstep = finetangent[ANG90 - 1 - a];
            ystep = -finetangent[a];
            xpartial = xpartialup;
            ypartial = ypartialdown;
        } else if (a < ANG180) {
            xtilestep = -1;
            ytilestep = -1;
            xstep = -finetangent[a - ANG90];
            ystep = -finetangent[ANG180 - 1 - a];
            xpartial = xpartialdown;
            ypartial = ypartialdown;
        } else if (a < ANG270) {
            xtilestep = -1;
            ytilestep = 1;
            xstep = -finetangent[ANG270 - 1 - a];
            ystep = finetangent[a - ANG180];
            xpartial = xpartialdown;
            ypartial = ypartialup;
        } else {
            xtilestep = 1;
            ytilestep = 1;
            xstep = finetangent[a - ANG270];
            ystep = finetangent[FINEANGLES - 1 - a];
            xpartial = xpartialup;
            ypartial = ypartialup;
        }

        yintercept = Add32(FixedMul(ystep, xpartial), viewy);
        xtile = static_cast<int16_t>(focaltx + xtilestep);
        xspot = SpotOf(xtile, static_cast<uint32_t>(yintercept) >> 16);
        xintercept = Add32(FixedMul(xstep, ypartial), viewx);
        ytile = static_cast<int16_t>(focalty + ytilestep);
        yspot = SpotOf(static_cast<int32_t>(static_cast<uint32_t>(xintercept) >> 16), static_cast<uint32_t>(ytile));
        texdelta = 0;

        if (eyeinpushwall) {
            const int32_t p = view.scene.pwallpos;
            if ((pwalldir == 1 && xtilestep == 1) || (pwalldir == 3 && xtilestep == -1)) {
                const int32_t yprime = yintercept - Sar(Mul32(64 - p, ystep), 6);
                if (Sar(yprime, 16) == focalty) {
                    if (pwalldir == 1)
                        xintercept = TileToGlobal(focaltx) + (p << 10);
                    else
                        xintercept = TileToGlobal(focaltx) + ((64 - p) << 10) - 0x10000;
                    yintercept = yprime;
                    ytile = static_cast<int16_t>(Sar(yprime, 16));
                    tilehit = pwalltile;
                    HitVertWall();
                    continue;
                }
            } else if ((pwalldir == 2 && ytilestep == 1) || (pwalldir == 0 && ytilestep == -1)) {
                const int32_t xprime = xintercept - Sar(Mul32(64 - p, xstep), 6);
                if (Sar(xprime, 16) == focaltx) {
                    xintercept = xprime;
                    if (pwalldir == 2)
                        yintercept = TileToGlobal(focalty) + (p << 10);
                    else
                        yintercept = TileToGlobal(focalty) + ((64 - p) << 10) - 0x10000;
                    xtile = static_cast<int16_t>(Sar(xprime, 16));
                    tilehit = pwalltile;
                    HitHorizWall();
                    continue;
                }
            }
        }

        // The stepping loop starts at the vertical check.
        for (;;) {
            // ---- vertical check and crossing ----
            {
                const int32_t yt = Sar(yintercept, 16);
                if ((ytilestep == -1 && yt <= ytile) || (ytilestep == 1 && yt >= ytile))
                    goto horizentry;
            }
        vertentry:
            if (static_cast<uint32_t>(yintercept) > static_cast<uint32_t>(MAXGLOBAL) ||
                static_cast<uint16_t>(xtile) > MAPSIZE - 1) {
                // QUIRK: off the map the ray ends at the clamped edge and draws texture page 0 there, its
                // column taken from whichever intercept the clamp left; maps without a closed border
                // have always looked like this.
                if (xtile < 0) {
                    xintercept = 0;
                    xtile = 0;
                } else if (xtile > MAPSIZE - 1) {
                    xintercept = MAXGLOBAL + 1;
                    xtile = MAPSIZE - 1;
                } else {
                    xtile = static_cast<int16_t>(Sar(xintercept, 16));
                }
                if (yintercept < 0) {
                    yintercept = 0;
                    ytile = 0;
                } else if (yintercept > MAXGLOBAL) {
                    yintercept = MAXGLOBAL + 1;
                    ytile = MAPSIZE - 1;
                }
                yspot = 0xFFFF;
                tilehit = 0;
                HitHorizWall();
                break;
            }
            tilehit = tiles[xspot];
            if (tilehit != 0) {
                if (tilehit & 0x80) {
                    const int32_t yprime = Add32(yintercept, Sar(ystep, 1));
                    if (Sar(yprime, 16) == Sar(yintercept, 16) && (yprime & 0xFFFF) >= doorposition[tilehit & 0x7F]) {
                        yintercept = yprime;
                        xintercept = TileToGlobal(xtile) | 0x8000;
                        ytile = static_cast<int16_t>(Sar(yprime, 16));
                        HitVertDoor();
                        break;
                    }
                } else if (tilehit == PWALLMARK) {
                    if (PushWallVertical(xstep, ystep) == PushWallResult::hit)
                        break;
                } else {
                    xintercept = TileToGlobal(xtile);
                    ytile = static_cast<int16_t>(Sar(yintercept, 16));
                    HitVertWall();
                    break;
                }
            }
            seen[xspot] = 1;
            xtile = static_cast<int16_t>(xtile + xtilestep);
            yintercept = Add32(yintercept, ystep);
            xspot = SpotOf(xtile, static_cast<uint32_t>(yintercept) >> 16);
            continue;

            // ---- horizontal check and crossing ----
        horizcheck:
            {
                const int32_t xt = Sar(xintercept, 16);
                if ((xtilestep == -1 && xt <= xtile) || (xtilestep == 1 && xt >= xtile))
                    goto vertentry;
            }
        horizentry:
            if (static_cast<uint32_t>(xintercept) > static_cast<uint32_t>(MAXGLOBAL) ||
                static_cast<uint16_t>(ytile) > MAPSIZE - 1) {
                if (ytile < 0) {
                    yintercept = 0;
                    ytile = 0;
                } else if (ytile > MAPSIZE - 1) {
                    yintercept = MAXGLOBAL + 1;
                    ytile = MAPSIZE - 1;
                } else {
                    ytile = static_cast<int16_t>(Sar(yintercept, 16));
                }
                if (xintercept < 0) {
                    xintercept = 0;
                    xtile = 0;
                } else if (xintercept > MAXGLOBAL) {
                    xintercept = MAXGLOBAL + 1;
                    xtile = MAPSIZE - 1;
                }
                xspot = 0xFFFF;
                tilehit = 0;
                HitVertWall();
                break;
            }
            tilehit = tiles[yspot];
            if (tilehit != 0) {
                if (tilehit & 0x80) {
                    const int32_t xprime = Add32(xintercept, Sar(xstep, 1));
                    if (Sar(xprime, 16) == Sar(xintercept, 16) && (xprime & 0xFFFF) >= doorposition[tilehit & 0x7F]) {
                        xintercept = xprime;
                        yintercept = TileToGlobal(ytile) + 0x8000;
                        xtile = static_cast<int16_t>(Sar(xprime, 16));
                        HitHorizDoor();
                        break;
                    }
                } else if (tilehit == PWALLMARK) {
                    if (PushWallHorizontal(xstep, ystep) == PushWallResult::hit)
                        break;
                } else {
                    yintercept = TileToGlobal(ytile);
                    xtile = static_cast<int16_t>(Sar(xintercept, 16));
                    HitHorizWall();
                    break;
                }
            }
            seen[yspot] = 1;
            ytile = static_cast<int16_t>(ytile + ytilestep);
            xintercept = Add32(xintercept, xstep);
            yspot = SpotOf(static_cast<int32_t>(static_cast<uint32_t>(xintercept) >> 16), static_cast<uint32_t>(ytile));
            goto horizcheck;
        }
    }
}

void RayCaster::AsmRefresh()
{
    CastColumns(0, view.projection.viewwidth);
}

void RayCaster::Refresh()
{
    lastside = -1;
    AsmRefresh();
    ScalePost();
}

// ---------------------------------------------------------------------------------------------------
// The frame

void CalcViewVariables()
{
    const ViewEye e = ViewEyeAt(player->x, player->y, player->angle);
    viewangle = e.viewangle;
    midangle = e.midangle;
    viewsin = e.viewsin;
    viewcos = e.viewcos;
    viewx = e.viewx;
    viewy = e.viewy;
    focaltx = e.focaltx;
    focalty = e.focalty;
    viewtx = e.viewtx;
    viewty = e.viewty;
}

void VGAClearScreen()
{
    const uint8_t ceiling = CeilingColour();
    uint8_t *row = vbuf;
    const int half = viewheight / 2;
    for (int y = 0; y < half; y++, row += vbufPitch)
        std::memset(row, ceiling, static_cast<size_t>(viewwidth));
    for (int y = half; y < viewheight; y++, row += vbufPitch)
        std::memset(row, FLOORCOLOR, static_cast<size_t>(viewwidth));
}

void CastViewWalls(ViewDrawing &d)
{
    RayCaster caster(d);
    caster.Refresh();
}

void DrawViewWalls(ViewDrawing &d)
{
    CastViewWalls(d);
    PaintViewColumns(d, 0, d.projection.viewwidth);
}

void WallRefresh()
{
    xpartialdown = viewx & 0xFFFF;
    xpartialup = 0x10000 - xpartialdown;
    ypartialdown = viewy & 0xFFFF;
    ypartialup = 0x10000 - ypartialdown;
    DrawViewWalls(TicView());
}

// The part of the screen that a whole-screen view leaves uncovered (the columns past a width that is
// not a multiple of 16, and the last row of an odd height) is painted black each frame.
static void FillOutsideView(uint8_t *pixels)
{
    // GUARD: without this those pixels keep whatever the last screen drew there.
    if (screenofs != 0 || viewscreenx != 0 || viewscreeny != 0)
        return;  // a window with a border: the border covers the rest
    const int width = static_cast<int>(screenWidth);
    const int height = static_cast<int>(screenHeight);
    // GUARD: the full-width view above the status bar (size 20) starts at 0, 0 too; its rows end where
    // the bar begins, and the rows below are the bar's, never cleared.
    if (viewheight + 40 * static_cast<int>(scaleFactor) <= height)
        return;
    if (viewwidth < width) {
        uint8_t *row = pixels + viewwidth;
        for (int y = 0; y < viewheight && y < height; y++, row += bufferPitch)
            std::memset(row, 0, static_cast<size_t>(width - viewwidth));
    }
    for (int y = viewheight; y < height; y++)
        std::memset(pixels + static_cast<size_t>(y) * bufferPitch, 0, static_cast<size_t>(width));
}

// The frame-rate counter in the top-left corner.
static void DrawFrameRate()
{
    fontnumber = 0;
    fontcolor = 7;
    backcolor = 127;
    VWB_Bar(0, 0, 50, 10, bordercol);
    PrintX = 4;
    PrintY = 1;
    US_PrintSigned(fps);
    US_Print(" fps");
}

void CountFrameRate(int frames, int32_t counted)
{
    if (!fpscounter)
        return;
    fps_frames += frames;
    fps_time += counted;
    if (fps_time > 35) {
        fps_time -= 35;
        fps = fps_frames << 1;
        fps_frames = 0;
    }
}

uint8_t *LockView()
{
    uint8_t *pixels = VL_LockSurface(screenBuffer);
    if (!pixels)
        return nullptr;
    vbuf = pixels + screenofs;
    vbufPitch = static_cast<int>(bufferPitch);
    return pixels;
}

void CloseView(uint8_t *pixels)
{
    FillOutsideView(pixels);
    if (Keyboard[kTabKey] && viewsize == 21 && gamestate.weapon != -1)
        ShowActStatus();
}

void PresentView(int32_t countedtics)
{
    VL_UnlockSurface(screenBuffer);
    vbuf = nullptr;

    if (fizzlein) {
        FizzleFade(screenBuffer, 0, 0, screenWidth, screenHeight, 20, false);
        fizzlein = false;
        lasttimecount = static_cast<int32_t>(GetTimeCount());
    } else {
        if (fpscounter)
            DrawFrameRate();
        VH_UpdateScreen();
    }
    CountFrameRate(1, countedtics);
}

void TicPass()
{
    uint8_t *const kept = vbuf;
    vbuf = nullptr;
    WallRefresh();
    DrawScaleds();
    vbuf = kept;
}

void ThreeDRefresh()
{
    std::memset(spotvis, 0, sizeof spotvis);
    // GUARD: a player outside the map (damaged saved game) marks no tile.
    if (player->tilex < MAPSIZE && player->tiley < MAPSIZE)
        spotvis[player->tilex][player->tiley] = 1;
    CalcViewVariables();

    // The additions that draw the view themselves (smooth motion, render threads, the automap) take
    // the frame here; with them off it is the game's own.
    if (ExtrasView())
        return;

    uint8_t *pixels = LockView();
    if (!pixels)
        return;
    // WallRefresh paints the ceiling and floor of every column with its post, the same pixels as
    // VGAClearScreen followed by the posts.
    WallRefresh();
    DrawScaleds();
    DrawPlayerWeapon();
    CloseView(pixels);
    PresentView(tics);
}

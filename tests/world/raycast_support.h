// Shared by the ray-caster tests: a render set-up without a display (screen buffer, per-column tables,
// texel-coded wall pages), fixture maps from the data-set builder loaded into the grids with their
// doors, and an independent ray caster in double precision to compare against.
#pragma once

#include <SDL/SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "actors/actor_pool.h"
#include "data/map_file.h"
#include "data/page_file.h"
#include "frame/command_line.h"
#include "game/game_state.h"
#include "game/level_setup.h"
#include "mkdata/fixtures.h"
#include "video/display.h"
#include "world/doors.h"
#include "world/level_grid.h"
#include "world/push_walls.h"
#include "world/raycast.h"
#include "world/view_geometry.h"

namespace raytest {

// Everything the wall pass reads, set up for one screen size and restored at the end.
class RenderSetup {
public:
    RenderSetup(unsigned width, unsigned height)
    {
        savedWidth_ = screenWidth;
        savedHeight_ = screenHeight;
        savedScale_ = scaleFactor;
        savedPitch_ = bufferPitch;
        savedBuffer_ = screenBuffer;
        savedAngles_ = pixelangle;
        savedHeights_ = wallheight;
        savedPages_ = PMPages;
        savedChunks_ = ChunksInFile;
        savedSpriteStart_ = PMSpriteStart;
        savedPlanes_[0] = mapsegs[0];
        savedPlanes_[1] = mapsegs[1];

        screenWidth = width;
        screenHeight = height;
        scaleFactor = std::min(width / 320, height / 200);
        surface_ = SDL_CreateRGBSurface(SDL_SWSURFACE, static_cast<int>(width), static_cast<int>(height), 8, 0, 0, 0, 0);
        screenBuffer = surface_;
        bufferPitch = surface_ ? surface_->pitch : width;
        angles_.assign(width, 0);
        heights_.assign(width, 0);
        pixelangle = angles_.data();
        wallheight = heights_.data();

        // 134 wall and door pages in the texel-coded form, then one page standing for the sprites.
        pageData_.assign(static_cast<size_t>(mkdata::kSpriteStart + 1) * 4096, 0);
        pages_.resize(mkdata::kSpriteStart + 2);
        for (int p = 0; p <= mkdata::kSpriteStart + 1; p++)
            pages_[p] = pageData_.data() + static_cast<size_t>(p) * 4096;
        for (int p = 0; p < mkdata::kSpriteStart; p++)
            for (int c = 0; c < 64; c++)
                for (int r = 0; r < 64; r++)
                    pages_[p][c * 64 + r] = mkdata::CodedTexel(p, c, r);
        PMPages = pages_.data();
        ChunksInFile = mkdata::kSpriteStart + 1;
        PMSpriteStart = mkdata::kSpriteStart;

        BuildTables();
        SetupWalls();
        gamestate = gametype{};
        mapon = 0;
        pwallstate = pwallpos = pwallx = pwally = 0;
        pwalldir = pwalltile = 0;
        mapsegs[0] = plane0_.data();
        mapsegs[1] = plane1_.data();
    }
    ~RenderSetup()
    {
        if (surface_)
            SDL_FreeSurface(surface_);
        screenWidth = savedWidth_;
        screenHeight = savedHeight_;
        scaleFactor = savedScale_;
        bufferPitch = savedPitch_;
        screenBuffer = savedBuffer_;
        pixelangle = savedAngles_;
        wallheight = savedHeights_;
        PMPages = savedPages_;
        ChunksInFile = savedChunks_;
        PMSpriteStart = savedSpriteStart_;
        mapsegs[0] = savedPlanes_[0];
        mapsegs[1] = savedPlanes_[1];
    }
    RenderSetup(const RenderSetup &) = delete;
    RenderSetup &operator=(const RenderSetup &) = delete;

    // Loads a map sketch into the planes and grids and spawns its doors, as level set-up does.
    void LoadSketch(const std::string &sketch, uint16_t outside = 1)
    {
        mkdata::SketchOptions options;
        options.outside = outside;
        const mkdata::LevelPlanes planes = mkdata::ParseMapSketch(sketch, options);
        std::copy(planes.plane0.begin(), planes.plane0.end(), plane0_.begin());
        std::copy(planes.plane1.begin(), planes.plane1.end(), plane1_.begin());
        SetupLevelGrids();  // walls, occupants, empty lists and the doors, as level set-up does
        for (int y = 0; y < MAPSIZE; y++)
            for (int x = 0; x < MAPSIZE; x++)
                if (tilemap[x][y] == AMBUSHTILE)
                    tilemap[x][y] = 0;
    }

    // Puts the player (16.16 position, degrees).
    static void Pose(int32_t x, int32_t y, int angle)
    {
        player->x = x;
        player->y = y;
        player->angle = static_cast<int16_t>(angle);
        player->tilex = static_cast<uint16_t>(x >> 16);
        player->tiley = static_cast<uint16_t>(y >> 16);
    }

    // The wall pass of ThreeDRefresh (spotvis, then WallRefresh, which paints ceiling, walls and floor)
    // into the screen buffer, without sprites and without presenting the frame. With clearFirst the
    // ceiling and floor are painted by VGAClearScreen beforehand, as the frame has always been built;
    // the pixels must not differ.
    void RenderWalls(bool clearFirst = false)
    {
        std::memset(spotvis, 0, sizeof spotvis);
        spotvis[player->tilex][player->tiley] = 1;
        uint8_t *pixels = static_cast<uint8_t *>(surface_->pixels);
        vbuf = pixels + screenofs;
        vbufPitch = static_cast<int>(bufferPitch);
        CalcViewVariables();
        if (clearFirst)
            VGAClearScreen();
        WallRefresh();
        vbuf = nullptr;
    }

    // The pixel at view column x, view row y.
    uint8_t ViewPixel(int x, int y) const
    {
        const uint8_t *pixels = static_cast<const uint8_t *>(surface_->pixels);
        return pixels[screenofs + static_cast<ptrdiff_t>(y) * bufferPitch + x];
    }
    // 64-bit FNV-1a of the whole screen buffer (rows without padding).
    uint64_t ScreenHash() const
    {
        uint64_t h = 1469598103934665603ull;
        const uint8_t *pixels = static_cast<const uint8_t *>(surface_->pixels);
        for (unsigned y = 0; y < screenHeight; y++)
            for (unsigned x = 0; x < screenWidth; x++) {
                h ^= pixels[static_cast<size_t>(y) * bufferPitch + x];
                h *= 1099511628211ull;
            }
        return h;
    }
    void FillScreen(uint8_t colour) { std::memset(surface_->pixels, colour, static_cast<size_t>(surface_->pitch) * screenHeight); }
    SDL_Surface *surface() const { return surface_; }

private:
    SDL_Surface *surface_ = nullptr;
    std::vector<int16_t> angles_;
    std::vector<int32_t> heights_;
    std::vector<uint8_t> pageData_;
    std::vector<uint8_t *> pages_;
    std::array<uint16_t, MAPAREA> plane0_{};
    std::array<uint16_t, MAPAREA> plane1_{};

    unsigned savedWidth_, savedHeight_, savedScale_, savedPitch_;
    SDL_Surface *savedBuffer_;
    int16_t *savedAngles_;
    int32_t *savedHeights_;
    uint8_t **savedPages_;
    int savedChunks_, savedSpriteStart_;
    uint16_t *savedPlanes_[2];
};

// What the reference ray caster finds for one column.
struct ReferenceHit {
    bool offmap = false;           // the ray left the map: page 0, column not compared
    int page = -1;                 // texture page of the face
    int column = -1;               // texture column 0 … 63
    bool tie = false;              // a decision of this ray lies within the rounding of the fixed-point caster
    double depth = 0;              // depth of the hit along the view direction, tiles
    std::vector<int> passed;       // linear indices (x × 64 + y) of the tiles the ray passed
};

// An independent ray caster in double precision over tilemap, the doors and the push wall.
// The ray starts at the eye point (viewx, viewy) in direction fine angle a: the middle of the fine step,
// as the tangent table holds it.
inline ReferenceHit ReferenceRay(int fineangle)
{
    const double k = 572.9578247070312;
    const int quadrant = fineangle / 900;
    const double theta = quadrant * (M_PI / 2) + (fineangle - quadrant * 900 + 0.5) / k;
    const double dx = std::cos(theta), dy = -std::sin(theta);
    const double ox = viewx / 65536.0, oy = viewy / 65536.0;
    const int stepx = dx > 0 ? 1 : -1, stepy = dy > 0 ? 1 : -1;
    int cx = static_cast<int>(std::floor(ox)), cy = static_cast<int>(std::floor(oy));

    ReferenceHit hit;
    int crossings = 0;
    auto eps = [&] { return (12.0 + 3.0 * crossings) / 65536.0; };
    auto nearInteger = [&](double v, double scale) {
        const double f = v * scale;
        return std::fabs(f - std::round(f)) < eps() * scale;
    };
    auto frac = [](double v) { return v - std::floor(v); };
    auto finish = [&](double hx, double hy) {
        hit.depth = (hx - ox) * (viewcos / 65536.0) - (hy - oy) * (viewsin / 65536.0);
    };

    // The push-wall block: a whole tile moved pwallpos/64 from its back tile.
    const bool pushing = tilemap[pwallx & 63][pwally & 63] == 64;
    static const int pdir[4][2] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
    const double bx0 = pwallx + pdir[pwalldir & 3][0] * (pwallpos / 64.0);
    const double by0 = pwally + pdir[pwalldir & 3][1] * (pwallpos / 64.0);
    // Intersects the ray with the block between tmin and tmax; true on a hit.
    auto pushBlock = [&](double tmin, double tmax) {
        if (!pushing)
            return false;
        const double tx1 = (bx0 - ox) / dx, tx2 = (bx0 + 1 - ox) / dx;
        const double ty1 = (by0 - oy) / dy, ty2 = (by0 + 1 - oy) / dy;
        const double txn = std::min(tx1, tx2), txf = std::max(tx1, tx2);
        const double tyn = std::min(ty1, ty2), tyf = std::max(ty1, ty2);
        const double tn = std::max(txn, tyn), tf = std::min(txf, tyf);
        if (tn > tf || tn < tmin - 1e-12 || tn > tmax)
            return false;
        const double hx = ox + tn * dx, hy = oy + tn * dy;
        if (std::fabs(txn - tyn) * std::max(std::fabs(dx), std::fabs(dy)) < eps())
            hit.tie = true;  // near a corner of the block
        if (std::fabs(tn - tmax) * std::max(std::fabs(dx), std::fabs(dy)) < eps() ||
            std::fabs(tn - tmin) * std::max(std::fabs(dx), std::fabs(dy)) < eps())
            hit.tie = true;  // at the edge of the tile being looked at
        if (txn > tyn) {  // a face on a vertical line
            const double u = frac(hy - by0);
            int col = static_cast<int>(u * 64);
            if (nearInteger(hy - by0, 64))
                hit.tie = true;
            if (stepx < 0)
                col = 63 - col;
            hit.page = vertwall[pwalltile & 63];
            hit.column = col & 63;
        } else {
            const double u = frac(hx - bx0);
            int col = static_cast<int>(u * 64);
            if (nearInteger(hx - bx0, 64))
                hit.tie = true;
            if (stepy > 0)
                col = 63 - col;
            hit.page = horizwall[pwalltile & 63];
            hit.column = col & 63;
        }
        finish(hx, hy);
        return true;
    };

    double tnextx = ((stepx > 0 ? cx + 1 : cx) - ox) / dx;
    double tnexty = ((stepy > 0 ? cy + 1 : cy) - oy) / dy;
    const double tdx = 1.0 / std::fabs(dx), tdy = 1.0 / std::fabs(dy);

    // The eye's own tile counts only when the push wall covers part of it.
    if (cx >= 0 && cx < 64 && cy >= 0 && cy < 64 && tilemap[cx][cy] == 64 && pushBlock(0, std::min(tnextx, tnexty)))
        return hit;

    for (;;) {
        const bool vertical = tnextx < tnexty;
        const double t = vertical ? tnextx : tnexty;
        crossings++;
        if (std::fabs(tnextx - tnexty) * std::max(std::fabs(dx), std::fabs(dy)) < eps())
            hit.tie = true;  // passes near a grid corner: either crossing may come first
        if (vertical) {
            cx += stepx;
            tnextx += tdx;
        } else {
            cy += stepy;
            tnexty += tdy;
        }
        if (cx < 0 || cx > 63 || cy < 0 || cy > 63) {
            hit.offmap = true;
            hit.page = 0;
            return hit;
        }
        const uint8_t c = tilemap[cx][cy];
        const double hx = ox + t * dx, hy = oy + t * dy;
        const double texit = std::min(tnextx, tnexty);
        if (c == 0) {
            hit.passed.push_back(cx * 64 + cy);
            continue;
        }
        if (c & 0x80) {
            const int d = c & 0x7F;
            const double dp = doorposition[d] / 65536.0;
            const int lock = doorobjlist[d].lock;
            const int back = lock == 5 ? (vertical ? 3 : 4) : (lock >= 1 && lock <= 4) ? (vertical ? 1 : 2) : (vertical ? 7 : 8);
            if (vertical) {
                const double td = (cx + 0.5 - ox) / dx;
                const double yd = oy + td * dy;
                if (nearInteger(yd, 1) || std::fabs(frac(yd) - dp) < eps())
                    hit.tie = true;
                if (static_cast<int>(std::floor(yd)) == cy && frac(yd) >= dp) {
                    const double u = frac(yd) - dp;
                    if (nearInteger(u, 64))
                        hit.tie = true;
                    hit.page = PMSpriteStart - back;
                    hit.column = static_cast<int>(u * 64) & 63;
                    finish(cx + 0.5, yd);
                    return hit;
                }
            } else {
                const double td = (cy + 0.5 - oy) / dy;
                const double xd = ox + td * dx;
                if (nearInteger(xd, 1) || std::fabs(frac(xd) - dp) < eps())
                    hit.tie = true;
                if (static_cast<int>(std::floor(xd)) == cx && frac(xd) >= dp) {
                    const double u = frac(xd) - dp;
                    if (nearInteger(u, 64))
                        hit.tie = true;
                    hit.page = PMSpriteStart - back;
                    hit.column = static_cast<int>(u * 64) & 63;
                    finish(xd, cy + 0.5);
                    return hit;
                }
            }
            hit.passed.push_back(cx * 64 + cy);
            continue;
        }
        if (c == 64) {
            if (pushBlock(t, texit))
                return hit;
            hit.passed.push_back(cx * 64 + cy);
            continue;
        }
        // A wall; a door-framing wall shows the jamb on its face toward the door.
        if (vertical) {
            const double u = frac(hy);
            int col = static_cast<int>(u * 64);
            if (nearInteger(hy, 64))
                hit.tie = true;
            if (stepx < 0)
                col = 63 - col;
            const int nx = cx - stepx;
            const bool door = nx >= 0 && nx < 64 && (tilemap[nx][cy] & 0x80);
            hit.page = (c & 0x40) && door ? PMSpriteStart - 5 : vertwall[c & 0x3F];
            hit.column = col & 63;
        } else {
            const double u = frac(hx);
            int col = static_cast<int>(u * 64);
            if (nearInteger(hx, 64))
                hit.tie = true;
            if (stepy > 0)
                col = 63 - col;
            const int ny = cy - stepy;
            const bool door = ny >= 0 && ny < 64 && (tilemap[cx][ny] & 0x80);
            hit.page = (c & 0x40) && door ? PMSpriteStart - 6 : horizwall[c & 0x3F];
            hit.column = col & 63;
        }
        finish(hx, hy);
        return hit;
    }
}

// The fine angle of view column x, as the caster computes it.
inline int ColumnAngle(int x)
{
    int a = static_cast<int16_t>(midangle + pixelangle[x]);
    if (a < 0)
        a += 3600;
    if (a > 3599)
        a -= 3600;
    return a;
}

}  // namespace raytest

// The automap (see automap.h): what was seen, the layout of the map in the view window, and its drawing
// straight into the locked screen buffer.
#include "extras/automap.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "actors/actor_pool.h"
#include "data/page_file.h"
#include "extras/settings.h"
#include "frame/builtin_art.h"
#include "game/game_state.h"
#include "game/level_setup.h"
#include "game/play_loop.h"
#include "input/input_manager.h"
#include "video/display.h"
#include "world/doors.h"
#include "world/level_grid.h"
#include "world/push_walls.h"
#include "world/view_geometry.h"

static bool automapshown;
static bool viewdrawn;  // a view was drawn since the last whole present (AutomapOverlayDue)
static uint8_t automapseen[MAPSIZE][MAPSIZE];     // 1: the tile was in view at some frame of this level
static uint8_t automappushed[MAPSIZE][MAPSIZE];   // 1: a pushed wall has stood or moved here
static uint32_t automapsetup;                     // levelsetups when the record was begun
static bool menupressused;  // the menu button's press hid the map: it is taken every tic until let go

// Wall colours: the palette index nearest to each wall code's average texel colour, found once.
static uint8_t wallcolour[NUMWALLCODES];
static bool wallcolourknown[NUMWALLCODES];

static const int TEXTUREBYTES = 64 * 64;   // bytes of a wall texture page

// The game palette's index nearest to a colour (squared distance).
static uint8_t NearestColour(int red, int green, int blue)
{
    int best = 0;
    long bestdistance = -1;
    for (int i = 0; i < 256; i++)
    {
        const long dr = gamepal[i].r - red, dg = gamepal[i].g - green, db = gamepal[i].b - blue;
        const long distance = dr * dr + dg * dg + db * db;
        if (bestdistance < 0 || distance < bestdistance)
        {
            bestdistance = distance;
            best = i;
        }
    }
    return static_cast<uint8_t>(best);
}

// The map's own colours, found in the game palette once.
enum mapcolour_t { mc_black, mc_floor, mc_door, mc_lockeddoor, mc_pushwall, mc_player, mc_facing, NUMMAPCOLOURS };
static uint8_t MapColour(mapcolour_t which)
{
    static const uint8_t rgb[NUMMAPCOLOURS][3] = {
        {0, 0, 0},        // mc_black
        {20, 20, 28},     // mc_floor
        {0, 200, 200},    // mc_door
        {232, 200, 0},    // mc_lockeddoor
        {232, 0, 232},    // mc_pushwall
        {255, 255, 255},  // mc_player
        {255, 40, 40},    // mc_facing
    };
    static uint8_t found[NUMMAPCOLOURS];
    static bool known = false;
    if (!known)
    {
        for (int i = 0; i < NUMMAPCOLOURS; i++)
            found[i] = NearestColour(rgb[i][0], rgb[i][1], rgb[i][2]);
        known = true;
    }
    return found[which];
}

static uint8_t WallColour(int code)
{
    code &= NUMWALLCODES - 1;
    if (wallcolourknown[code])
        return wallcolour[code];
    uint8_t colour = NearestColour(128, 128, 128);
    const int page = horizwall[code];
    // GUARD: a wall code whose page is missing or short (a damaged page file) is drawn grey.
    if (code > 0 && page >= 0 && page < PMSpriteStart && PM_GetPageSize(page) >= static_cast<uint32_t>(TEXTUREBYTES))
    {
        const uint8_t *texels = PM_GetTexture(page);
        long red = 0, green = 0, blue = 0;
        for (int i = 0; i < TEXTUREBYTES; i++)
        {
            red += gamepal[texels[i]].r;
            green += gamepal[texels[i]].g;
            blue += gamepal[texels[i]].b;
        }
        // A dark wall is brightened (its hue kept) so it stands out from the floor.
        long brightest = std::max(red, std::max(green, blue)) / TEXTUREBYTES;
        const long lift = brightest < 140 ? 140 : brightest;
        if (brightest == 0)
            brightest = 1;
        colour = NearestColour(static_cast<int>(std::min(255L, red / TEXTUREBYTES * lift / brightest)),
                               static_cast<int>(std::min(255L, green / TEXTUREBYTES * lift / brightest)),
                               static_cast<int>(std::min(255L, blue / TEXTUREBYTES * lift / brightest)));
    }
    wallcolour[code] = colour;
    wallcolourknown[code] = true;
    return colour;
}

void AutomapReset()
{
    std::memset(automapseen, 0, sizeof automapseen);
    std::memset(automappushed, 0, sizeof automappushed);
    automapsetup = levelsetups;
    viewdrawn = false;
    // A new record is a new level (or the same one after a death, or a saved game): it starts in the view.
    automapshown = false;
    menupressused = false;
    std::memset(wallcolourknown, 0, sizeof wallcolourknown);  // another data set may be in use
}

// A level set up since the record was begun (a new level, the same one again, a saved game loaded)
// begins an empty one, with the map hidden.
static void FollowLevel()
{
    if (automapsetup != levelsetups)
        AutomapReset();
}

void AutomapShow(bool shown)
{
    FollowLevel();
    automapshown = shown;
}

bool AutomapShown()
{
    return automapshown && automapsetup == levelsetups;
}

bool AutomapSeen(int x, int y)
{
    return x >= 0 && y >= 0 && x < MAPSIZE && y < MAPSIZE && automapsetup == levelsetups && automapseen[x][y];
}

bool AutomapPushed(int x, int y)
{
    return x >= 0 && y >= 0 && x < MAPSIZE && y < MAPSIZE && automapsetup == levelsetups && automappushed[x][y];
}

void AutomapNoteSeen(const uint8_t seen[MAPSIZE][MAPSIZE])
{
    if (!settings::automap.Value())
        return;
    FollowLevel();
    for (int x = 0; x < MAPSIZE; x++)
        for (int y = 0; y < MAPSIZE; y++)
            automapseen[x][y] |= seen[x][y];
    if (pwallstate && pwallx < MAPSIZE && pwally < MAPSIZE)
    {
        automappushed[pwallx][pwally] = 1;
        const int aheadx = pwallx + dirs[pwalldir & 3][0], aheady = pwally + dirs[pwalldir & 3][1];
        if (aheadx >= 0 && aheady >= 0 && aheadx < MAPSIZE && aheady < MAPSIZE)
            automappushed[aheadx][aheady] = 1;
    }
}

void AutomapKeys()
{
    if (!settings::automap.Value() || !player)
    {
        menupressused = false;
        return;
    }
    FollowLevel();
    // CheckKeys reads the menu button every tic: the press that hid the map is taken on each tic until
    // it is let go, or the same press opens the menu a tic later.
    const bool menuheld = buttonstate[btn_menu];
    if (!menuheld)
        menupressused = false;
    if (LastScan == AutomapKey)
    {
        automapshown = !automapshown;
        LastScan = 0;
    }
    else if (automapshown && (LastScan == SDLK_ESCAPE || (menuheld && !menupressused)))
    {
        // Escape (or the menu button, which opens the menu as Escape does) leaves the map rather than
        // opening the menu.
        automapshown = false;
        LastScan = 0;
        menupressused = menuheld;
    }
    if (menupressused)
        buttonstate[btn_menu] = false;
}

// A solid tile is shown when it or a tile around it was seen (rays mark the floor they cross).
static bool Known(int x, int y)
{
    for (int dx = -1; dx <= 1; dx++)
        for (int dy = -1; dy <= 1; dy++)
            if (AutomapSeen(x + dx, y + dy))
                return true;
    return false;
}

// The pixels the map is drawn on (`pitch` bytes a row) and the rectangle of the view window in them.
struct mapcanvas_t
{
    uint8_t *pixels;
    int pitch;
    int left, top, width, height;
};

static void FillRect(const mapcanvas_t &c, int x, int y, int w, int h, uint8_t colour)
{
    int x0 = x < c.left ? c.left : x, y0 = y < c.top ? c.top : y;
    int x1 = x + w > c.left + c.width ? c.left + c.width : x + w;
    int y1 = y + h > c.top + c.height ? c.top + c.height : y + h;
    for (int row = y0; row < y1; row++)
        if (x1 > x0)
            std::memset(c.pixels + static_cast<size_t>(row) * static_cast<size_t>(c.pitch) + x0, colour, static_cast<size_t>(x1 - x0));
}

// The tile's appearance: 0 for nothing drawn.
static uint8_t TileColour(int x, int y, bool *isdoor)
{
    *isdoor = false;
    const uint8_t tile = tilemap[x][y];
    if (tile == 0)
        return automapseen[x][y] ? MapColour(mc_floor) : 0;
    if (!Known(x, y))
        return 0;
    if (tile & 0x80)
    {
        *isdoor = true;
        const int door = tile & 0x7F;
        const bool locked = door < doornum && doorobjlist[door].lock != 0;
        return locked ? MapColour(mc_lockeddoor) : MapColour(mc_door);
    }
    if (tile == PWALLMARK || automappushed[x][y])
        return MapColour(mc_pushwall);
    return WallColour(tile);
}

static void DrawMap(const mapcanvas_t &c)
{
    // The part of the map to show: every tile drawn, and the player.
    int minx = player->tilex, maxx = player->tilex, miny = player->tiley, maxy = player->tiley;
    for (int x = 0; x < MAPSIZE; x++)
        for (int y = 0; y < MAPSIZE; y++)
            if (Known(x, y))
            {
                minx = x < minx ? x : minx;
                maxx = x > maxx ? x : maxx;
                miny = y < miny ? y : miny;
                maxy = y > maxy ? y : maxy;
            }
    const int spanx = maxx - minx + 3, spany = maxy - miny + 3;  // a tile of margin on each side
    int cell = c.width / spanx < c.height / spany ? c.width / spanx : c.height / spany;
    const int largest = 8 * static_cast<int>(scaleFactor);
    cell = cell > largest ? largest : (cell < 1 ? 1 : cell);
    const int originx = c.left + (c.width - spanx * cell) / 2 - (minx - 1) * cell;
    const int originy = c.top + (c.height - spany * cell) / 2 - (miny - 1) * cell;

    FillRect(c, c.left, c.top, c.width, c.height, MapColour(mc_black));
    for (int x = minx; x <= maxx; x++)
        for (int y = miny; y <= maxy; y++)
        {
            bool isdoor;
            const uint8_t colour = TileColour(x, y, &isdoor);
            if (!colour)
                continue;
            const int sx = originx + x * cell, sy = originy + y * cell;
            if (!isdoor)
            {
                FillRect(c, sx, sy, cell, cell, colour);
                continue;
            }
            // A door is a bar across its tile, along the door's plane.
            const int thick = cell / 3 > 0 ? cell / 3 : 1;
            const int door = tilemap[x][y] & 0x7F;
            FillRect(c, sx, sy, cell, cell, MapColour(mc_floor));
            if (door < doornum && doorobjlist[door].vertical)
                FillRect(c, sx + (cell - thick) / 2, sy, thick, cell, colour);
            else
                FillRect(c, sx, sy + (cell - thick) / 2, cell, thick, colour);
        }

    // The player: a square at the exact place and a line toward its facing.
    const double px = originx + player->x / 65536.0 * cell, py = originy + player->y / 65536.0 * cell;
    const int dot = cell / 2 > 2 ? cell / 2 : 2;
    FillRect(c, static_cast<int>(px) - dot / 2, static_cast<int>(py) - dot / 2, dot, dot, MapColour(mc_player));
    const double radians = player->angle * 3.14159265358979 / 180.0;
    const double length = cell * 1.5 > 4 ? cell * 1.5 : 4;
    const int steps = static_cast<int>(length * 2);
    for (int i = 0; i <= steps; i++)
    {
        const double t = length * i / steps;
        FillRect(c, static_cast<int>(px + std::cos(radians) * t) - 1 + (dot > 2 ? 0 : 1),
                 static_cast<int>(py - std::sin(radians) * t) - 1 + (dot > 2 ? 0 : 1), dot > 2 ? 2 : 1,
                 dot > 2 ? 2 : 1, i * 3 > steps * 2 ? MapColour(mc_facing) : MapColour(mc_player));
    }
}

void AutomapFrame()
{
    if (!settings::automap.Value() || !player)
        return;
    viewdrawn = true;
}

bool AutomapOverlayDue()
{
    // Only the present that shows the view just drawn: a menu, a message window or a text page drawn
    // over the view in play is shown as it is, not under the map.
    const bool due = viewdrawn && AutomapShown() && settings::automap.Value() && player;
    viewdrawn = false;
    return due;
}

void AutomapOverlayDraw(SDL_Surface *frame)
{
    FollowLevel();
    uint8_t *pixels = VL_LockSurface(frame);
    if (!pixels)
        return;
    mapcanvas_t canvas = {pixels, static_cast<int>(frame->pitch), static_cast<int>(viewscreenx),
                          static_cast<int>(viewscreeny), viewwidth, viewheight};
    // GUARD: the map stays inside the frame whatever the view window says.
    canvas.width = std::max(0, std::min(canvas.width, frame->w - canvas.left));
    canvas.height = std::max(0, std::min(canvas.height, frame->h - canvas.top));
    DrawMap(canvas);
    VL_UnlockSurface(frame);
}

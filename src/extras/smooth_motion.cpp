// Smooth motion: the places of the last two tics, the view drawn between them, and the wait until the
// next tic spent drawing.
#include "extras/smooth_motion.h"

#include <cstring>
#include <vector>

#include "actors/actor_pool.h"
#include "extras/settings.h"
#include "frame/clock.h"
#include "frame/command_line.h"
#include "game/game_state.h"
#include "game/play_loop.h"
#include "world/doors.h"
#include "world/level_grid.h"
#include "world/push_walls.h"
#include "world/raycast.h"
#include "world/sprites.h"
#include "world/statics.h"
#include "world/view_geometry.h"
#include "video/display.h"

// One tic's places of everything that moves in the view.
struct ActorPlace
{
    bool live;          // the record was in the active list
    actorkind_t kind;   // what it was (a record freed and taken again in one tic is another actor)
    int32_t x, y;       // 16.16
};

struct TicPlaces
{
    int32_t timecount;  // lasttimecount when the tic was played
    int32_t span;       // tics until the next tic is due: 1, or DEMOTICS in a demo
    int32_t leveltics;  // the level clock before the tic's time was added
    int32_t tics;       // the tic's length
    int16_t episode, level;
    uint32_t milliseconds;  // the clock when the tic was played
    int32_t playerx, playery;
    int16_t playerangle;
    bool mouseturned;   // the mouse turned the player in this tic
    ActorPlace actors[MAXACTORS];
    int16_t doornum;
    uint16_t doorpos[MAXDOORS];
    uint16_t pwallstate, pwallpos, pwallx, pwally;
    uint8_t pwalldir;
};

static TicPlaces previous, current;
static bool havecurrent;       // current holds a tic
static bool interpolating;     // previous and current are two tics in a row of one stay in a level
static bool mouseturnednow;    // the mouse turned during the tic being read
static uint64_t framesdrawn;
static uint32_t capanchorms;     // the frame cap counts frames from this moment (milliseconds)
static uint32_t capframes;       // frames drawn since capanchorms
static int capfps;               // the max_fps the count is for

// Moves of more than this in one tic are a jump (a new level, a death, a loaded game, a debug warp):
// the view is not drawn across them. 16.16, two tiles.
static constexpr int32_t JUMPDISTANCE = 0x20000;
// Tics between two tics in a row at most (a frame the game drops time on is at most MAXTICS long,
// and a visit to the menu or a pause in between is a jump).
static constexpr uint32_t JUMPMILLISECONDS = 1000;

static bool SmoothOn()
{
    return settings::smooth.Value();
}

static void TakePlaces(TicPlaces &p)
{
    p.timecount = lasttimecount;
    p.span = (demorecord || demoplayback) ? DEMOTICS : 1;
    p.leveltics = gamestate.leveltics;
    p.tics = tics;
    p.episode = gamestate.episode;
    p.level = gamestate.level;
    p.milliseconds = GetMilliseconds();
    p.playerx = player->x;
    p.playery = player->y;
    p.playerangle = player->angle;
    p.mouseturned = mouseturnednow;
    for (int i = 0; i < MAXACTORS; i++)
        p.actors[i].live = false;
    for (objstruct *ob = player; ob; ob = ob->next)
    {
        ActorPlace &a = p.actors[ob - objlist];
        a.live = true;
        a.kind = ob->kind;
        a.x = ob->x;
        a.y = ob->y;
    }
    p.doornum = doornum;
    std::memcpy(p.doorpos, doorposition, sizeof p.doorpos);
    p.pwallstate = pwallstate;
    p.pwallpos = pwallpos;
    p.pwallx = pwallx;
    p.pwally = pwally;
    p.pwalldir = pwalldir;
}

static bool Near(int32_t a, int32_t b)
{
    const int64_t d = static_cast<int64_t>(a) - b;
    return d <= JUMPDISTANCE && d >= -JUMPDISTANCE;
}

// Whether `next` is the tic played right after `last` in the same stay in a level.
static bool TicsInARow(const TicPlaces &last, const TicPlaces &next)
{
    return next.leveltics == last.leveltics + last.tics && next.episode == last.episode &&
           next.level == last.level && next.milliseconds - last.milliseconds <= JUMPMILLISECONDS &&
           Near(last.playerx, next.playerx) && Near(last.playery, next.playery);
}

// a + (b − a) × fraction, fraction in 1/65536 units.
static int32_t Between(int32_t a, int32_t b, uint32_t fraction)
{
    const int64_t d = static_cast<int64_t>(b) - a;
    return static_cast<int32_t>(a + (d * fraction) / 65536);
}

// The angle (degrees 0 … 359) `fraction` of the way from a to b by the shorter way round.
static int16_t AngleBetween(int16_t a, int16_t b, uint32_t fraction)
{
    int32_t d = b - a;
    if (d > 180)
        d -= 360;
    if (d < -180)
        d += 360;
    int32_t angle = a + static_cast<int32_t>((static_cast<int64_t>(d) * fraction) / 65536);
    if (angle < 0)
        angle += 360;
    if (angle >= 360)
        angle -= 360;
    return static_cast<int16_t>(angle);
}

// Puts everything that moves at its place between the two tics (the current tic's places are the
// game's own, so only what differs is changed).
static void PlaceBetween(uint32_t fraction)
{
    const TicPlaces &a = previous, &b = current;
    player->x = Between(a.playerx, b.playerx, fraction);
    player->y = Between(a.playery, b.playery, fraction);
    if (!b.mouseturned)
        player->angle = AngleBetween(a.playerangle, b.playerangle, fraction);
    for (objstruct *ob = player->next; ob; ob = ob->next)
    {
        const int i = static_cast<int>(ob - objlist);
        const ActorPlace &from = a.actors[i], &to = b.actors[i];
        if (!from.live || !to.live || from.kind != to.kind || !Near(from.x, to.x) || !Near(from.y, to.y))
            continue;
        ob->x = Between(from.x, to.x, fraction);
        ob->y = Between(from.y, to.y, fraction);
    }
    if (a.doornum == b.doornum)
        for (int d = 0; d < b.doornum; d++)
            doorposition[d] = static_cast<uint16_t>(Between(a.doorpos[d], b.doorpos[d], fraction));
    // The push wall moves in whole 64ths of a tile, so between tics it stays at one of the two; once
    // it has entered the next tile the grid has changed and it is drawn where the tic left it.
    if (a.pwallstate && b.pwallstate && a.pwallx == b.pwallx && a.pwally == b.pwally &&
        a.pwalldir == b.pwalldir && b.pwallpos >= a.pwallpos)
        pwallpos = static_cast<uint16_t>(Between(a.pwallpos, b.pwallpos, fraction));
}

// What a drawing of the view writes that the game reads, hashes or saves: kept around a drawing
// between tics and put back after it. The pools are copied whole (a few kilobytes), so nothing the
// drawing changes in an actor or an object record is missed.
struct RendererState
{
    uint8_t spotvis[MAPSIZE][MAPSIZE];
    objstruct objlist[MAXACTORS];
    statstruct statobjlist[MAXSTATS];
    uint16_t doorposition[MAXDOORS];
    uint16_t pwallpos;
    int32_t viewx, viewy;
    int16_t viewangle, midangle;
    int32_t viewsin, viewcos;
    int16_t focaltx, focalty, viewtx, viewty;
    int32_t xpartialdown, xpartialup, ypartialdown, ypartialup;
    RayState ray;
    visentry vislist[MAXVISABLE];
    visentry *visptr, *visstep, *farthest;
    int32_t tics;
};

static RendererState saved;
static std::vector<int32_t> savedwallheight;

static void SaveRendererState()
{
    RendererState &s = saved;
    std::memcpy(s.spotvis, spotvis, sizeof s.spotvis);
    std::memcpy(s.objlist, objlist, sizeof s.objlist);
    std::memcpy(s.statobjlist, statobjlist, sizeof s.statobjlist);
    std::memcpy(s.doorposition, doorposition, sizeof s.doorposition);
    s.pwallpos = pwallpos;
    s.viewx = viewx, s.viewy = viewy, s.viewangle = viewangle, s.midangle = midangle;
    s.viewsin = viewsin, s.viewcos = viewcos;
    s.focaltx = focaltx, s.focalty = focalty, s.viewtx = viewtx, s.viewty = viewty;
    s.xpartialdown = xpartialdown, s.xpartialup = xpartialup;
    s.ypartialdown = ypartialdown, s.ypartialup = ypartialup;
    SaveRayState(s.ray);
    std::memcpy(s.vislist, vislist, sizeof s.vislist);
    s.visptr = visptr, s.visstep = visstep, s.farthest = farthest;
    s.tics = tics;
    // Sized once a screen width (the per-frame path allocates nothing after that).
    if (savedwallheight.size() != screenWidth)
        savedwallheight.resize(screenWidth);
    if (wallheight)
        std::memcpy(savedwallheight.data(), wallheight, screenWidth * sizeof(int32_t));
}

static void RestoreRendererState()
{
    const RendererState &s = saved;
    std::memcpy(spotvis, s.spotvis, sizeof s.spotvis);
    std::memcpy(objlist, s.objlist, sizeof s.objlist);
    std::memcpy(statobjlist, s.statobjlist, sizeof s.statobjlist);
    std::memcpy(doorposition, s.doorposition, sizeof s.doorposition);
    pwallpos = s.pwallpos;
    viewx = s.viewx, viewy = s.viewy, viewangle = s.viewangle, midangle = s.midangle;
    viewsin = s.viewsin, viewcos = s.viewcos;
    focaltx = s.focaltx, focalty = s.focalty, viewtx = s.viewtx, viewty = s.viewty;
    xpartialdown = s.xpartialdown, xpartialup = s.xpartialup;
    ypartialdown = s.ypartialdown, ypartialup = s.ypartialup;
    LoadRayState(s.ray);
    std::memcpy(vislist, s.vislist, sizeof s.vislist);
    visptr = s.visptr, visstep = s.visstep, farthest = s.farthest;
    tics = s.tics;
    if (wallheight && savedwallheight.size() == screenWidth)
        std::memcpy(wallheight, savedwallheight.data(), screenWidth * sizeof(int32_t));
}

void SmoothMotionDraw(uint32_t fraction, int32_t countedtics)
{
    if (fraction > 65536)
        fraction = 65536;
    SaveRendererState();
    if (havecurrent && interpolating)
        PlaceBetween(fraction);
    // A pick-up is taken by the tic's own pass over the objects, never by a drawing between tics,
    // whose eye may stand elsewhere.
    for (statstruct *st = statobjlist; st < laststatobj; st++)
        st->flags &= ~SF_PICKUP;
    // The frame-rate counter counts every frame drawn, but the time only once a tic.
    tics = countedtics;
    ThreeDRefresh();
    framesdrawn++;
    RestoreRendererState();
}

uint32_t SmoothMotionFraction()
{
    if (!havecurrent || !interpolating)
        return 65536;
    // Tics since the current tic was played, in 1/65536 units; the time count wraps like lasttimecount.
    const uint64_t now = GetFineTimeCount();
    const int32_t whole = static_cast<int32_t>(static_cast<uint32_t>(now >> 16) - static_cast<uint32_t>(current.timecount));
    if (whole < 0)
        return 0;
    const int64_t elapsed = static_cast<int64_t>(whole) * 65536 + static_cast<int64_t>(now & 0xFFFF);
    const int64_t fraction = elapsed / current.span;
    return fraction > 65536 ? 65536 : static_cast<uint32_t>(fraction);
}

// The tic's state work of ThreeDRefresh with nothing drawn (no frame is locked, so vbuf stays null and
// the ray caster and the sprite pass only compute): the seen tiles, the wall heights, the view
// variables, the actors' projections and wake-ups, the pick-ups within reach, the frame-rate time.
static void TicStateWithoutDrawing()
{
    std::memset(spotvis, 0, sizeof spotvis);
    if (player->tilex < MAPSIZE && player->tiley < MAPSIZE)
        spotvis[player->tilex][player->tiley] = 1;
    vbuf = nullptr;
    CalcViewVariables();
    WallRefresh();
    DrawScaleds();
    if (fpscounter)
    {
        fps_time += tics;
        if (fps_time > 35)
        {
            fps_time -= 35;
            fps = fps_frames << 1;
            fps_frames = 0;
        }
    }
}

// The frame cap: frame k after the anchor is due k × 1000 / max_fps milliseconds after it (rounded
// up), so whole milliseconds keep the average rate; a frame later than one interval starts anew.
// Returns 0 without a cap.
static uint32_t DueAfterAnchor(uint32_t frames)
{
    const uint32_t maxfps = static_cast<uint32_t>(settings::max_fps.Value());
    return maxfps ? static_cast<uint32_t>((static_cast<uint64_t>(frames) * 1000 + maxfps - 1) / maxfps) : 0;
}

// Whether the cap lets a frame be drawn now (the tic's own frames count against it too). A cap changed
// since the last frame starts the count anew.
static bool FrameDue(uint32_t now)
{
    if (capfps != settings::max_fps.Value())
    {
        capfps = settings::max_fps.Value();
        capanchorms = now;
        capframes = 0;
    }
    return now - capanchorms >= DueAfterAnchor(capframes);
}

// Draws the view between the tics as of now, and counts it against the cap.
static void DrawNow(int32_t countedtics)
{
    const uint32_t now = GetMilliseconds();
    const uint32_t maxfps = static_cast<uint32_t>(settings::max_fps.Value());
    if (!maxfps || now - capanchorms > DueAfterAnchor(capframes + 1) || capframes >= maxfps)
    {
        capanchorms = now;
        capframes = 0;
    }
    capframes++;
    SmoothMotionDraw(SmoothMotionFraction(), countedtics);
}

void SmoothMotionRefresh()
{
    if (!SmoothOn())
    {
        ThreeDRefresh();
        return;
    }
    // A frame revealed by the fizzle fade begins a stay in a level: drawn as it is, nothing before it.
    if (fizzlein)
    {
        ThreeDRefresh();
        TakePlaces(current);
        havecurrent = true;
        interpolating = false;
        mouseturnednow = false;
        return;
    }
    TicStateWithoutDrawing();
    previous = current;
    TakePlaces(current);
    interpolating = havecurrent && TicsInARow(previous, current);
    havecurrent = true;
    mouseturnednow = false;
    // Under the cap the tic's frame may be left out; the frames of the wait follow on time.
    if (FrameDue(GetMilliseconds()))
        DrawNow(0);
}

// Whether the game is still at the current tic, in play: the wait before a new stay in a level's first
// tic, or the death sequence after the play loop, draws nothing.
static bool CurrentTicInForce()
{
    return havecurrent && playstate == ps_playing && gamestate.leveltics == current.leveltics + current.tics &&
           gamestate.episode == current.episode && gamestate.level == current.level &&
           player->x == current.playerx && player->y == current.playery && player->angle == current.playerangle;
}

void SmoothMotionWait(uint32_t ms)
{
    if (!SmoothOn() || ms == 0 || !CurrentTicInForce())
    {
        SleepMilliseconds(ms);
        return;
    }
    const bool capped = settings::max_fps.Value() > 0;
    const uint32_t end = GetMilliseconds() + ms;
    for (;;)
    {
        const uint32_t start = GetMilliseconds();
        if (static_cast<int32_t>(end - start) <= 0)
            return;
        if (FrameDue(start))
            DrawNow(0);
        // Uncapped, the next frame follows at once, but a frame always takes a millisecond of the
        // clock (so virtual time moves); capped, it waits for its moment.
        const uint32_t now = GetMilliseconds();
        uint32_t next = capped ? capanchorms + DueAfterAnchor(capframes) : (now == start ? now + 1 : now);
        if (static_cast<int32_t>(next - end) > 0)
            next = end;
        if (static_cast<int32_t>(next - now) > 0)
            SleepMilliseconds(next - now);
    }
}

void SmoothMotionNoteMouse(int dx)
{
    if (dx != 0)
        mouseturnednow = true;
}

void SmoothMotionReset()
{
    havecurrent = false;
    interpolating = false;
    mouseturnednow = false;
}

uint64_t SmoothMotionFrames()
{
    return framesdrawn;
}

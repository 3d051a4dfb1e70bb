// Smooth motion: the places of the last two tics, the view drawn between them, and the wait until the
// next tic spent drawing.
#include "extras/smooth_motion.h"

#include <cstring>
#include <vector>

#include "actors/actor_pool.h"
#include "extras/settings.h"
#include "extras/view_additions.h"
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
#include "world/view.h"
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

bool SmoothMotionOn()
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

// The places of one drawing between the tics: the game's own where nothing is put between.
static int32_t actorplaces[MAXACTORS][2];
static uint16_t doorplaces[MAXDOORS];
static ViewStorage drawingrecords;

// The drawing `fraction` of the way from the previous tic's places to the current tic's (the current
// tic's places are the game's own, so only what differs is moved).
static ViewDrawing DrawingBetween(uint32_t fraction, bool between)
{
    const TicPlaces &a = previous, &b = current;
    int32_t x = player->x, y = player->y;
    int16_t angle = player->angle;
    uint16_t pushwall = pwallpos;
    for (objstruct *ob = player->next; ob; ob = ob->next)
    {
        actorplaces[ob - objlist][0] = ob->x;
        actorplaces[ob - objlist][1] = ob->y;
    }
    std::memcpy(doorplaces, doorposition, sizeof doorplaces);
    if (between)
    {
        x = Between(a.playerx, b.playerx, fraction);
        y = Between(a.playery, b.playery, fraction);
        if (!b.mouseturned)
            angle = AngleBetween(a.playerangle, b.playerangle, fraction);
        for (objstruct *ob = player->next; ob; ob = ob->next)
        {
            const int i = static_cast<int>(ob - objlist);
            const ActorPlace &from = a.actors[i], &to = b.actors[i];
            if (!from.live || !to.live || from.kind != to.kind || !Near(from.x, to.x) || !Near(from.y, to.y))
                continue;
            actorplaces[i][0] = Between(from.x, to.x, fraction);
            actorplaces[i][1] = Between(from.y, to.y, fraction);
        }
        if (a.doornum == b.doornum)
            for (int d = 0; d < b.doornum; d++)
                doorplaces[d] = static_cast<uint16_t>(Between(a.doorpos[d], b.doorpos[d], fraction));
        // The push wall moves in whole 64ths of a tile, so between tics it stays at one of the two; once
        // it has entered the next tile the grid has changed and it is drawn where the tic left it.
        if (a.pwallstate && b.pwallstate && a.pwallx == b.pwallx && a.pwally == b.pwally &&
            a.pwalldir == b.pwalldir && b.pwallpos >= a.pwallpos)
            pushwall = static_cast<uint16_t>(Between(a.pwallpos, b.pwallpos, fraction));
    }
    ViewDrawing d{};
    d.projection = GameProjection();
    d.eye = ViewEyeAt(x, y, angle);
    d.scene = {doorplaces, pushwall, actorplaces};
    drawingrecords.Attach(d);
    return d;
}

void SmoothMotionDraw(uint32_t fraction, int32_t countedtics)
{
    if (fraction > 65536)
        fraction = 65536;
    // A drawing of its own: its records are not the game's, and it takes no pick-up, wakes no actor
    // and moves nothing, whatever its eye sees.
    ViewDrawing d = DrawingBetween(fraction, havecurrent && interpolating);
    ShowViewDrawing(d, countedtics);
    framesdrawn++;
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

void SmoothMotionTic()
{
    // The tic's own frame-rate time, counted once whatever is drawn.
    CountFrameRate(0, tics);
    previous = current;
    TakePlaces(current);
    interpolating = havecurrent && TicsInARow(previous, current);
    havecurrent = true;
    mouseturnednow = false;
    // Under the cap the tic's frame may be left out; the frames of the wait follow on time.
    if (FrameDue(GetMilliseconds()))
        DrawNow(0);
}

void SmoothMotionBegin()
{
    TakePlaces(current);
    havecurrent = true;
    interpolating = false;
    mouseturnednow = false;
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
    if (!SmoothMotionOn() || ms == 0 || !CurrentTicInForce())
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

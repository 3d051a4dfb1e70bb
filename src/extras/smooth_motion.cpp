// Smooth motion: the places of the last two tics, the view drawn between them, and the wait until the
// next tic spent drawing.
#include "extras/smooth_motion.h"

#include <cstring>
#include <vector>

#include "actors/actor_pool.h"
#include "extras/automap.h"
#include "extras/display_rate.h"
#include "extras/settings.h"
#include "extras/view_additions.h"
#include "extras/volumes.h"
#include "frame/clock.h"
#include "frame/command_line.h"
#include "input/input_manager.h"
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
// The Tab key's code in Keyboard (the Tab bar over a whole-screen view).
static constexpr int TABKEY = 9;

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

// ---------------------------------------------------------------------------------------------------
// The still view: a frame whose drawing has the inputs of the last frame shown, over a screen buffer
// nobody has written since, would put the same pixels on the display again, and is left out.

// A running 64-bit hash (one multiply and rotate a word, enough to tell a changed input).
struct InputHash
{
    uint64_t h = 0x9E3779B97F4A7C15u;
    void Add(uint64_t v)
    {
        h = (h ^ v) * 0xBF58476D1CE4E5B9u;
        h ^= h >> 31;
    }
    void AddBytes(const void *data, size_t size)
    {
        const uint8_t *p = static_cast<const uint8_t *>(data);
        uint64_t lanes[4] = {h, h + 1, h + 2, h + 3};
        size_t i = 0;
        // Four words at a time in four lanes, so a screen's worth runs at the memory's pace.
        for (; i + 32 <= size; i += 32)
            for (int l = 0; l < 4; l++)
            {
                uint64_t w;
                std::memcpy(&w, p + i + 8 * l, 8);
                lanes[l] = (lanes[l] ^ w) * 0x9E3779B97F4A7C15u;
                lanes[l] ^= lanes[l] >> 29;
            }
        for (uint64_t lane : lanes)
            Add(lane);
        for (; i < size; i++)
            Add(p[i]);
        Add(size);
    }
};

// The tiles the last drawing's rays passed (its seen grid, kept after it was drawn).
static uint8_t lastseen[MAPSIZE][MAPSIZE];
static bool lastseenvalid;

// Whether tile (x, y) or a neighbour was seen by the last drawing: the doors and actors that can be
// in a view of the same eye (an actor is drawn from its own tile or an open neighbour's). Without a
// last drawing every tile counts.
static bool NearSeen(int x, int y)
{
    if (!lastseenvalid)
        return true;
    for (int nx = x - 1; nx <= x + 1; nx++)
        for (int ny = y - 1; ny <= y + 1; ny++)
            if (nx >= 0 && ny >= 0 && nx < MAPSIZE && ny < MAPSIZE && lastseen[nx][ny])
                return true;
    return false;
}

// Everything a drawing of `d` reads that can change while the game stands still, at this fraction:
// the projection and the eye, the places of the doors, the push wall and the actors as drawn, what
// each actor and static shows, the grid (a push wall's move), the weapon, the palette, and the
// overlays (the automap, the Tab bar, the frame-rate counter, the death cam's blink). Doors and actors
// away from every tile the last drawing saw are left out: they are not in a view of the same eye,
// whose rays are cast through the same grid and doors.
static uint64_t DrawingInputs(const ViewDrawing &d)
{
    InputHash hash;
    const ViewProjection &p = d.projection;
    hash.Add(static_cast<uint64_t>(p.viewwidth) << 32 | static_cast<uint32_t>(p.viewheight));
    hash.Add(static_cast<uint64_t>(p.scale) << 32 | static_cast<uint32_t>(p.centerx));
    hash.Add(static_cast<uint64_t>(static_cast<uint32_t>(p.heightnumerator)));
    hash.Add(static_cast<uint64_t>(static_cast<uint32_t>(d.eye.viewx)) << 32 | static_cast<uint32_t>(d.eye.viewy));
    hash.Add(static_cast<uint64_t>(static_cast<uint16_t>(d.eye.viewangle)));
    hash.Add(static_cast<uint64_t>(doornum));
    for (int door = 0; door < doornum && door < MAXDOORS; door++)
        if (NearSeen(doorobjlist[door].tilex, doorobjlist[door].tiley))
            hash.Add(static_cast<uint64_t>(door) << 16 | d.scene.doorposition[door]);
    hash.Add(static_cast<uint64_t>(d.scene.pwallpos) << 48 | static_cast<uint64_t>(pwallstate) << 32 |
             static_cast<uint64_t>(pwallx) << 16 | pwally);
    hash.Add(pwalldir);
    hash.AddBytes(tilemap, sizeof tilemap);
    for (objstruct *ob = player; ob; ob = ob->next)
    {
        if (ob != player && !NearSeen(ob->tilex, ob->tiley))
            continue;
        const size_t i = static_cast<size_t>(ob - objlist);
        const int32_t x = ob == player || !d.scene.actorplaces ? ob->x : d.scene.actorplaces[i][0];
        const int32_t y = ob == player || !d.scene.actorplaces ? ob->y : d.scene.actorplaces[i][1];
        hash.Add(i << 32 | static_cast<uint32_t>(ob->state));
        hash.Add(static_cast<uint64_t>(static_cast<uint32_t>(x)) << 32 | static_cast<uint32_t>(y));
        hash.Add(static_cast<uint64_t>(ob->flags) << 32 | static_cast<uint64_t>(ob->dir) << 16 |
                 static_cast<uint16_t>(ob->angle));
        hash.Add(static_cast<uint64_t>(ob->kind) << 32 | static_cast<uint64_t>(ob->tilex) << 16 | ob->tiley);
    }
    hash.AddBytes(statobjlist, sizeof(statstruct) * static_cast<size_t>(laststatobj - statobjlist));
    hash.Add(static_cast<uint64_t>(static_cast<uint32_t>(gamestate.weapon)) << 32 |
             static_cast<uint16_t>(gamestate.weaponpic));
    hash.Add(static_cast<uint64_t>(gamestate.victory) << 8 | (demorecord || demoplayback));
    if (gamestate.victory && player->state == s_deathcam)
        hash.Add((GetTimeCount() & 32) ? 1 : 2);
    hash.AddBytes(curpal, sizeof curpal);
    hash.Add(static_cast<uint64_t>(Keyboard[TABKEY] != 0) << 8 | static_cast<uint64_t>(viewsize));
    hash.Add(fpscounter ? static_cast<uint64_t>(fps) + 1 : 0);
    if (AutomapShown() && settings::automap.Value())
    {
        uint64_t seen = 0;
        for (int x = 0; x < MAPSIZE; x++)
            for (int y = 0; y < MAPSIZE; y++)
                seen = seen * 3 + (AutomapSeen(x, y) ? 1 : 0) + (AutomapPushed(x, y) ? 2 : 0);
        hash.Add(seen);
        hash.Add(1);
    }
    return hash.h;
}

// The 8-bit screen buffer's pixels, hashed.
static uint64_t BufferHash()
{
    InputHash hash;
    uint8_t *pixels = VL_LockSurface(screenBuffer);
    if (!pixels)
        return 0;
    hash.AddBytes(pixels, static_cast<size_t>(bufferPitch) * screenHeight);
    VL_UnlockSurface(screenBuffer);
    return hash.h;
}

static bool shownvalid;        // shownwith holds the inputs of the frame on the display
static uint64_t shownwith;     // the inputs of the last frame drawn
static bool buffervalid;       // shownbuffer holds the buffer as that frame left it
static uint64_t shownbuffer;
static uint64_t stillframes;   // frames left out for a still view
// The buffer is known to be as the last frame drawn left it: nothing but smooth motion runs within one
// wait, so it is hashed at most once a wait (and a tic).
static bool bufferknown;

void SmoothMotionShowAgain()
{
    shownvalid = false;
    buffervalid = false;
    bufferknown = false;
    lastseenvalid = false;
}

// Whether the frame with inputs `inputs` would show what the display shows already. The buffer is hashed
// only once a view has stood still for a frame (the frame drawn then is kept by its hash), so a moving
// view costs its frames and no more.
static bool StillFrame(uint64_t inputs)
{
    if (!shownvalid || inputs != shownwith || VolumeNoteDue() || !buffervalid)
        return false;
    if (!bufferknown)
        bufferknown = BufferHash() == shownbuffer;
    return bufferknown;
}

// Draws the view at `fraction`, or leaves the frame out when it would show what the display shows.
static void DrawUnlessStill(uint32_t fraction, int32_t countedtics)
{
    if (fraction > 65536)
        fraction = 65536;
    // A drawing of its own: its records are not the game's, and it takes no pick-up, wakes no actor
    // and moves nothing, whatever its eye sees.
    ViewDrawing d = DrawingBetween(fraction, havecurrent && interpolating);
    const uint64_t inputs = DrawingInputs(d);
    if (StillFrame(inputs))
    {
        stillframes++;
        return;
    }
    const bool settling = shownvalid && inputs == shownwith;
    ShowViewDrawing(d, countedtics);
    framesdrawn++;
    std::memcpy(lastseen, d.seen, sizeof lastseen);
    lastseenvalid = true;
    shownvalid = true;
    shownwith = inputs;
    buffervalid = settling;
    bufferknown = settling;
    if (settling)
        shownbuffer = BufferHash();
}

void SmoothMotionDraw(uint32_t fraction, int32_t countedtics)
{
    bufferknown = false;  // called from anywhere: the buffer may have been written since
    DrawUnlessStill(fraction, countedtics);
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
    const uint32_t maxfps = static_cast<uint32_t>(SmoothMotionFrameCap());
    return maxfps ? static_cast<uint32_t>((static_cast<uint64_t>(frames) * 1000 + maxfps - 1) / maxfps) : 0;
}

// Whether the cap lets a frame be drawn now (the tic's own frames count against it too). A cap changed
// since the last frame starts the count anew.
static bool FrameDue(uint32_t now)
{
    if (capfps != SmoothMotionFrameCap())
    {
        capfps = SmoothMotionFrameCap();
        capanchorms = now;
        capframes = 0;
    }
    return now - capanchorms >= DueAfterAnchor(capframes);
}

// Draws the view between the tics as of now, and counts it against the cap.
static void DrawNow(int32_t countedtics)
{
    const uint32_t now = GetMilliseconds();
    const uint32_t maxfps = static_cast<uint32_t>(SmoothMotionFrameCap());
    if (!maxfps || now - capanchorms > DueAfterAnchor(capframes + 1) || capframes >= maxfps)
    {
        capanchorms = now;
        capframes = 0;
    }
    capframes++;
    DrawUnlessStill(SmoothMotionFraction(), countedtics);
}

void SmoothMotionTic()
{
    // The tic's own frame-rate time, counted once whatever is drawn.
    CountFrameRate(0, tics);
    bufferknown = false;  // the game has run since the last frame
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
    SmoothMotionShowAgain();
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
    const bool capped = SmoothMotionFrameCap() > 0;
    bufferknown = false;  // the game has run since the last frame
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
    SmoothMotionShowAgain();
    havecurrent = false;
    interpolating = false;
    mouseturnednow = false;
}

uint64_t SmoothMotionFrames()
{
    return framesdrawn;
}

uint64_t SmoothMotionStillFrames()
{
    return stillframes;
}

// The death cam and the victory run.
//
// Units: positions 16.16 (one tile = 0x10000); screen sizes in pixels; waits in tics or milliseconds
// as named.
#include "actors/death_cam.h"

#include "actors/actor_movement.h"
#include "actors/actor_pool.h"
#include "actors/sight_damage.h"
#include "actors/soldiers.h"
#include "actors/state_table.h"
#include "data/graphics_file.h"
#include "frame/clock.h"
#include "frame/command_line.h"
#include "game/game_state.h"
#include "game/intermission.h"
#include "game/play_loop.h"
#include "input/input_manager.h"
#include "menu/menu_framework.h"
#include "player/status_bar.h"
#include "video/display.h"
#include "video/drawing.h"
#include "video/fizzle_fade.h"
#include "video/fonts.h"
#include "video/text_windows.h"
#include "world/level_grid.h"
#include "world/raycast.h"
#include "world/view_geometry.h"

static const soundnames VICTORYYELLSND = 72;
static const int32_t CAMERASTART = 0x14000;  // 1.25 tiles from the boss
static const int32_t CAMERASTEP = 0x1000;    // moved back 1/16 tile at a time
static const int32_t CAMERAFARTHEST = 64 << 16;
static const int32_t PLAYERBOX = 0x5800;      // half-size of the camera's wall test
static const int32_t BJRUNSPEED = 2048;
static const int32_t BJJUMPSPEED = 680;
static const int VIEWBORDERCOLOR = 127;       // bordercol's initial value
static const int REPLAYFONTCHUNK = 2;       // graphics chunk of font 1
static const int INTERMISSIONLUMPFIRST = 43;      // the intermission pictures and big letters
static const int INTERMISSIONLUMPLAST = 85;

// The tile of a 16.16 coordinate, or −1 when it lies off the map.
static int TileOf(int64_t coordinate)
{
    if (coordinate < 0)
        return -1;
    const int64_t tile = coordinate >> 16;
    return tile < MAPSIZE ? static_cast<int>(tile) : -1;
}

bool CheckPosition(objstruct *ob)
{
    const int xl = TileOf(static_cast<int64_t>(ob->x) - PLAYERBOX);
    const int xh = TileOf(static_cast<int64_t>(ob->x) + PLAYERBOX);
    const int yl = TileOf(static_cast<int64_t>(ob->y) - PLAYERBOX);
    const int yh = TileOf(static_cast<int64_t>(ob->y) + PLAYERBOX);
    // GUARD: a box reaching off the map counts as touching a wall instead of reading past the grid.
    if (xl < 0 || xh < 0 || yl < 0 || yh < 0)
        return false;
    for (int ty = yl; ty <= yh; ty++)
        for (int tx = xl; tx <= xh; tx++) {
            const uintptr_t cell = actorat[tx][ty];
            if (cell && cell < 65536)
                return false;
        }
    return true;
}

// The state a boss replays its death from.
static statenum_t DeathCamState(actorkind_t kind)
{
    switch (kind) {
    case ak_schabb: return s_schabbdeathcam;
    case ak_vorhaul: return s_vorhauldeathcam;
    case ak_gift: return s_giftdeathcam;
    case ak_fat: return s_fatdeathcam;
    default: return s_none;
    }
}

// The replay message over the border colour, in the intermission's big letters when the border has
// its usual colour, else in font 1.
static void ShowReplayMessage()
{
    static const char message[] = " Nezzuk meg ujra!  ";
    if (bordercol != VIEWBORDERCOLOR) {
        CA_CacheGrChunk(REPLAYFONTCHUNK);
        fontnumber = 1;
        fontcolor = 15;
        backcolor = bordercol;
        PrintX = 68;
        PrintY = 45;
        US_Print(message);
        CA_UnCacheGrChunk(REPLAYFONTCHUNK);
        // GUARD: font 1 is released here; left selected, the next print in it (the victory screen,
        // the menus) would find no font. Font 0 stays loaded for the whole program.
        fontnumber = 0;
    } else {
        CacheLump(INTERMISSIONLUMPFIRST, INTERMISSIONLUMPLAST);
        Write(0, 7, message);
    }
}

void A_StartDeathCam(objstruct *ob)
{
    FinishPaletteShifts();
    SleepMilliseconds(800);

    if (gamestate.victory) {
        // The replay has run: the episode is won.
        playstate = ps_victorious;
        return;
    }

    if (usedoublebuffering)
        VW_UpdateScreen();
    gamestate.victory = 1;

    unsigned height = screenHeight;
    if (viewsize != 21)
        height -= 40 * scaleFactor;
    VL_BarScaledCoord(0, 0, static_cast<int>(screenWidth), static_cast<int>(height), bordercol);
    FizzleFade(screenBuffer, 0, 0, screenWidth, height, 70, false);

    ShowReplayMessage();
    VW_UpdateScreen();
    if (usedoublebuffering)
        VW_UpdateScreen();
    IN_UserInput(300);

    // The camera: where the player stood at the kill, looking at the boss.
    NewState(player, s_deathcam);
    player->x = gamestate.killposx;
    player->y = gamestate.killposy;
    const int16_t angle = AngleBetween(player->x, player->y, ob->x, ob->y);
    player->angle = angle;

    // Back away from the boss along the line of view until the player's box is clear of walls.
    int32_t d = CAMERASTART;
    for (;;) {
        player->x = static_cast<int32_t>(static_cast<uint32_t>(ob->x) - static_cast<uint32_t>(FixedMul(d, costable[angle])));
        player->y = static_cast<int32_t>(static_cast<uint32_t>(ob->y) + static_cast<uint32_t>(FixedMul(d, sintable[angle])));
        d += CAMERASTEP;
        if (CheckPosition(player))
            break;
        // GUARD: on a map where no spot on that line is free (or a boss off the map) the search would
        // never end; the camera then stays where the player stood at the kill.
        if (d > CAMERAFARTHEST) {
            player->x = gamestate.killposx;
            player->y = gamestate.killposy;
            break;
        }
    }
    plux = static_cast<uint16_t>(static_cast<uint32_t>(player->x) >> 8);
    pluy = static_cast<uint16_t>(static_cast<uint32_t>(player->y) >> 8);
    player->tilex = static_cast<uint16_t>(static_cast<uint32_t>(player->x) >> 16);
    player->tiley = static_cast<uint16_t>(static_cast<uint32_t>(player->y) >> 16);

    DrawPlayBorder();
    fizzlein = true;

    // The state machine goes on to the death-cam state's successor (the first death state) right away,
    // so the whole death plays again in view and this routine then runs a second time.
    const statenum_t replay = DeathCamState(ob->kind);
    if (replay != s_none)
        NewState(ob, replay);
}

void SpawnBJVictory()
{
    unsigned tilex = player->tilex;
    unsigned tiley = player->tiley + 1u;
    // GUARD: a player on the map's last row (or off the map) has no tile south of him; the figure
    // starts on the player's own tile, clamped to the map.
    if (tilex >= MAPSIZE)
        tilex = MAPSIZE - 1;
    if (tiley >= MAPSIZE)
        tiley = MAPSIZE - 1;
    SpawnNewObj(tilex, tiley, s_bjrun1);
    newobj->x = player->x;
    newobj->y = player->y;
    newobj->kind = ak_bj;
    newobj->dir = dir_north;
    newobj->counter = 6;  // tiles to run
}

void T_BJRun(objstruct *ob)
{
    int32_t move = static_cast<int32_t>(BJRUNSPEED * static_cast<uint32_t>(tics));
    while (move) {
        if (move < ob->distleft) {
            MoveObj(ob, move);
            return;
        }
        ob->x = static_cast<int32_t>((static_cast<uint32_t>(ob->tilex) << 16) + 0x8000);
        ob->y = static_cast<int32_t>((static_cast<uint32_t>(ob->tiley) << 16) + 0x8000);
        // QUIRK: the move is reduced by the distance left on arriving, read before the new direction
        // sets a fresh tile; taking the fresh 0x10000 would make the move negative and step back.
        const int32_t arrived = ob->distleft;
        SelectPathDir(ob);
        ob->counter = static_cast<int16_t>(ob->counter - 1);
        move -= arrived;
        // GUARD: a counter already at or below 0 (a damaged saved game) ends the run too instead of
        // counting down through the whole 16-bit range.
        if (ob->counter <= 0) {
            NewState(ob, s_bjjump1);
            return;
        }
    }
}

void T_BJJump(objstruct *ob)
{
    MoveObj(ob, static_cast<int32_t>(BJJUMPSPEED * static_cast<uint32_t>(tics)));
}

void T_BJYell(objstruct *ob)
{
    PlayActorSound(VICTORYYELLSND, ob);
}

void T_BJDone(objstruct *ob)
{
    (void)ob;
    playstate = ps_victorious;
}

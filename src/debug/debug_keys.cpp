// The debug keys (Tab + letter in debug mode): message windows and prompts in the centre of the
// view, and the overhead map, object counts and screenshots.
#include "debug/debug_keys.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "actors/actor_pool.h"
#include "data/map_file.h"
#include "frame/command_line.h"
#include "frame/quit.h"
#include "game/game_state.h"
#include "game/play_loop.h"
#include "input/input_manager.h"
#include "player/player_movement.h"
#include "player/status_bar.h"
#include "video/display.h"
#include "video/drawing.h"
#include "video/line_input.h"
#include "video/screen_capture.h"
#include "video/text_windows.h"
#include "world/doors.h"
#include "world/level_grid.h"
#include "world/raycast.h"
#include "world/statics.h"

static const int PROMPTDROP = 6;       // the prompt line sits this far below the window's top
static const int OVERHEADRAWX = 160;   // the raw occupancy map, layout pixels
static const int OVERHEADCLASSX = 32;  // the classified map
static const int OVERHEADY = 16;

// The number typed at a prompt (the line editor stores at most its character count + 1).
static char lineinput[MaxString];

// Prints `prompt` one prompt drop below the window's top and reads up to `maxchars` characters;
// true with the number in *value when accepted, false on Escape.
static bool PromptNumber(const char *prompt, int maxchars, int *value)
{
    PrintY += PROMPTDROP;
    US_Print(prompt);
    VH_UpdateScreen();
    lineinput[0] = 0;
    if (!US_LineInput(PrintX, PrintY, lineinput, nullptr, true, maxchars, 0))
        return false;
    *value = atoi(lineinput);
    return true;
}

// A one-line message in a window of w x h cells, held until a key or button.
static void ShowMessage(uint16_t w, uint16_t h, const char *message)
{
    CenterWindow(w, h);
    US_PrintCentered(message);
    VH_UpdateScreen();
    IN_Ack();
}

static bool KeyHeld(ScanCode key)
{
    return Keyboard[key] != 0;
}

// The plane-1 code of a tile, 0 without a loaded map.
static uint16_t PlaneOneCode(int x, int y)
{
    if (!mapsegs[1] || x < 0 || y < 0 || x >= MAPSIZE || y >= MAPSIZE)
        return 0;
    return MapPlaneCode(1, x, y);
}

// The actor an occupancy cell refers to, or null for a marker (or a value that is no actor
// record of the pool).
static objstruct *CellActor(uintptr_t cell)
{
    if (!ActorAtIsActor(cell))
        return nullptr;
    objstruct *ob = ActorAtObject(cell);
    // GUARD: only records of the pool are looked into.
    return ActorIndex(ob) >= 0 ? ob : nullptr;
}

// Whether the player's tile is on the map (it always is in play; a debug window must not index
// the grids with anything else).
static bool PlayerTileOnMap()
{
    return player && player->tilex < MAPSIZE && player->tiley < MAPSIZE;
}

void ShapeTest()
{
}

void ScreenshotName(char name[13])
{
    strcpy(name, "BSHOT000.BMP");
    for (int number = 0; number < SCREENSHOTLIMIT; number++)
    {
        name[5] = static_cast<char>('0' + number / 100);
        name[6] = static_cast<char>('0' + number / 10 % 10);
        name[7] = static_cast<char>('0' + number % 10);
        struct stat info;
        if (stat(name, &info) != 0)
            return;
    }
    // Every name is taken: the last one is written again (name holds 999 now).
}

void PictureGrabber()
{
    char name[13];
    ScreenshotName(name);
    // The file goes to a temporary name and is renamed when complete.
    const bool saved = SaveScreenBMP(name);
    // GUARD: a screenshot that could not be written is not reported as taken.
    ShowMessage(18, 2, saved ? "Pillanatkep kesz" : "Pillanatkep hiba");
}

void CountObjects()
{
    CenterWindow(17, 7);

    const statstruct *end = laststatobj ? laststatobj : statobjlist;
    const long records = static_cast<long>(end - statobjlist);
    US_Print("Osszstatikak : ");
    US_PrintUnsigned(static_cast<unsigned long>(records));
    // The record's index in statobjlist identifies it.
    US_Printf("\nutolsostat =%.8lX", static_cast<unsigned long>(records));
    long inuse = 0;
    for (const statstruct *check = statobjlist; check < end; check++)
        if (check->sprite != -1)
            inuse++;
    US_Print("\nHaszn. statika:");
    US_PrintUnsigned(static_cast<unsigned long>(inuse));
    US_Print("\nAjtok         :");
    US_PrintUnsigned(static_cast<unsigned long>(doornum));

    int total = 0, active = 0;
    // GUARD: the walk stops after as many records as the pool holds, whatever the links say.
    for (const objstruct *ob = player ? player->next : nullptr; ob && total < MAXACTORS; ob = ob->next)
    {
        total++;
        if (ob->activity != act_dormant)
            active++;
    }
    US_Print("\nOsszkarakter  :");
    US_PrintUnsigned(static_cast<unsigned long>(total));
    US_Print("\nAktiv karakter:");
    US_PrintUnsigned(static_cast<unsigned long>(active));
    VH_UpdateScreen();
    IN_Ack();
}

void BasicOverhead()
{
    for (int x = 0; x < MAPSIZE; x++)
    {
        for (int y = 0; y < MAPSIZE; y++)
        {
            const uintptr_t cell = actorat[x][y];
            VWB_Bar(OVERHEADRAWX + 2 * x, OVERHEADY + 2 * y, 2, 2, static_cast<int>(cell & 0xFF));

            int colour;
            const objstruct *ob = CellActor(cell);
            if (ob && (ob->flags & OF_SHOOTABLE))
                colour = 72;
            else if (ob || cell == 0)
                colour = spotvis[x][y] ? 111 : 0;
            else if (PlaneOneCode(x, y) == PUSHABLETILE)
                colour = 171;
            else if (cell == 64)
                colour = 158;  // a blocking static object
            else if (cell < 128)
                colour = 154;  // a wall
            else
                colour = 146;  // a door (and any other marker)
            VWB_Bar(OVERHEADCLASSX + 2 * x, OVERHEADY + 2 * y, 2, 2, colour);
        }
    }
    if (PlayerTileOnMap())
        VWB_Bar(OVERHEADCLASSX + 2 * player->tilex, OVERHEADY + 2 * player->tiley, 2, 2, 15);
    VH_UpdateScreen();
    IN_Ack();
}

// F: the player's position, tile and what the grids hold there.
static void ShowPlayerData()
{
    CenterWindow(14, 6);
    const int32_t x = player->x;
    const int32_t y = player->y;
    US_Print("x:");
    US_PrintUnsigned(static_cast<uint32_t>(x));
    US_Print(" (");
    US_PrintUnsigned(static_cast<uint32_t>(x % 65536));
    US_Print(")\ny:");
    US_PrintUnsigned(static_cast<uint32_t>(y));
    US_Print(" (");
    US_PrintUnsigned(static_cast<uint32_t>(y % 65536));
    US_Print(")\nA:");
    US_PrintUnsigned(static_cast<unsigned long>(player->angle));
    US_Print(" X:");
    US_PrintUnsigned(player->tilex);
    US_Print(" Y:");
    US_PrintUnsigned(player->tiley);
    if (PlayerTileOnMap())
    {
        const int tx = player->tilex, ty = player->tiley;
        const uintptr_t cell = actorat[tx][ty];
        US_Print("\n1:");
        US_PrintUnsigned(tilemap[tx][ty]);
        US_Printf(" 2:%.8llX", static_cast<unsigned long long>(cell));
        US_Print("\nf 1:");
        US_PrintUnsigned(player->area);
        US_Print(" 2:");
        US_PrintUnsigned(PlaneOneCode(tx, ty));
        US_Print(" 3:");
        if (const objstruct *ob = CellActor(cell))
            US_PrintUnsigned(ob->flags);
        else
            US_PrintUnsigned(spotvis[tx][ty]);
    }
    VH_UpdateScreen();
    IN_Ack();
}

// L: the results of the episode's levels so far.
static void ShowLevelRatios()
{
    CenterWindow(17, 10);
    for (int i = 0; i < LEVELRATIOS_COUNT; i++)
    {
        const levelratio_t &r = LevelRatios[i];
        const int32_t seconds = r.seconds % 60;
        US_Printf("%d %d:%s%d %d%% %d%% %d%%\n", i + 1, static_cast<int>(r.seconds / 60),
                  seconds >= 0 && seconds < 10 ? "0" : "", static_cast<int>(seconds),
                  static_cast<int>(r.killpct), static_cast<int>(r.secretpct), static_cast<int>(r.treasurepct));
    }
    VH_UpdateScreen();
    IN_Ack();
}

// B: the border colour from a number 0 … 99. False after a change.
static bool ChangeBorderColour()
{
    CenterWindow(20, 3);
    int value;
    if (!PromptNumber(" Szegelyszin (0-56):  ", 2, &value) || value < 0 || value > 99)
        return true;
    int colour;
    if (value <= 29)
        colour = value + 31;
    else if (value <= 56)
        colour = value - 26;
    else
        colour = 31;
    bordercol = static_cast<uint8_t>((colour * 4 + 3) & 0xFF);
    if (bordercol == 127)
        DrawStatusBorder(bordercol);
    DrawPlayBorder();
    return false;
}

// I: points, health, the next weapon and bullets.
static void GiveItems()
{
    CenterWindow(12, 3);
    US_PrintCentered("Dozsoljel! ");
    VH_UpdateScreen();
    GivePoints(100000);
    HealSelf(99);
    if (gamestate.topweapon < 3)
        GiveWeapon(gamestate.topweapon + 1);
    gamestate.ammo = static_cast<int16_t>(gamestate.ammo + 50 > 99 ? 99 : gamestate.ammo + 50);
    DrawAmmo();
    IN_Ack();
}

bool DebugKeys()
{
    int value;

    if (KeyHeld(SDLK_b))
        return ChangeBorderColour();
    if (KeyHeld(SDLK_c))
    {
        CountObjects();
        return true;
    }
    if (KeyHeld(SDLK_d))
    {
        ShowMessage(22, 2, fpscounter ? "Vexlan FPS szamlalo KI  " : "Vexlan FPS szamlalo BE ");
        fpscounter = !fpscounter;
        return true;
    }
    // The end-level key acts and lets the keys below be looked at as well.
    if (KeyHeld(SDLK_e))
        playstate = ps_completed;
    if (KeyHeld(SDLK_f))
    {
        if (player)
            ShowPlayerData();
        return true;
    }
    if (KeyHeld(SDLK_g))
    {
        static const char *const steps[3] = {"Orokelet BE", "Nincs villanas", "Orokelet KI "};
        ShowMessage(12, 2, steps[godmode >= 0 && godmode <= 2 ? godmode : 2]);
        godmode = godmode >= 0 && godmode < 2 ? godmode + 1 : 0;
        return true;
    }
    if (KeyHeld(SDLK_h))
    {
        IN_ClearKeysDown();
        TakeDamage(16, nullptr);
        return false;
    }
    if (KeyHeld(SDLK_i))
    {
        GiveItems();
        return true;
    }
    if (KeyHeld(SDLK_k))
    {
        CenterWindow(16, 3);
        if (PromptNumber("  Kulcsok (1-4):  ", 1, &value) && value >= 1 && value <= 4)
            GiveKey(value - 1);
        return true;
    }
    if (KeyHeld(SDLK_l))
    {
        ShowLevelRatios();
        return true;
    }
    if (KeyHeld(SDLK_n))
    {
        noclip = !noclip;
        ShowMessage(18, 3, noclip ? "Atmenes AKTIV " : "Atmenes INAKTIV");
        return true;
    }
    if (KeyHeld(SDLK_o))
    {
        BasicOverhead();
        return true;
    }
    if (KeyHeld(SDLK_p))
    {
        PictureGrabber();
        return true;
    }
    if (KeyHeld(SDLK_q))
        Quit(nullptr);
    if (KeyHeld(SDLK_s))
    {
        CenterWindow(30, 3);
        if (PromptNumber(" Lassu mozdulatok (alapertek 14):", 2, &value) && value >= 0 && value <= 50)
            singlestep = value;
        return true;
    }
    if (KeyHeld(SDLK_t))
    {
        ShapeTest();
        return true;
    }
    if (KeyHeld(SDLK_v))
    {
        CenterWindow(30, 3);
        if (PromptNumber("  Extra VBL-ek mennyisege(0-8): ", 1, &value) && value >= 0 && value <= 8)
            extravbls = value;
        return true;
    }
    if (KeyHeld(SDLK_w))
    {
        CenterWindow(26, 3);
        if (PromptNumber("  Valassz egy palyat (1-10): ", 2, &value) && value >= 1 && value <= 10)
        {
            gamestate.level = static_cast<int16_t>(value - 1);
            playstate = ps_warped;
        }
        return true;
    }
    if (KeyHeld(SDLK_x))
    {
        ShowMessage(12, 3, "Extra cucc!");
        return true;
    }
    return false;
}

// The wasd key layout (see key_layout.h).
#include "extras/key_layout.h"

#include <SDL/SDL.h>

#include <cstring>

#include "extras/settings.h"
#include "frame/command_line.h"
#include "game.h"
#include "game/play_loop.h"
#include "input/input_manager.h"

// Movement row order: forward, right, backward, left.
static const int32_t wasddirscan[4] = {SDLK_w, SDLK_d, SDLK_s, SDLK_a};
static const int32_t wasduse = SDLK_e;
static const int MOVEPERTIC = 35;  // the keyboard's movement per tic, walking (doubled running)

static bool layoutapplied;
static int32_t filedirscan[4], filebuttonscan[NUMBUTTONS];        // the configuration file's bindings
static int32_t appliedbuttonscan[NUMBUTTONS];                     // what the layout made of them

void KeyLayoutStartup()
{
    layoutapplied = false;
    if (settings::keys.Value() != kl_wasd)
        return;
    std::memcpy(filedirscan, dirscan, sizeof filedirscan);
    std::memcpy(filebuttonscan, buttonscan, sizeof filebuttonscan);
    std::memcpy(dirscan, wasddirscan, sizeof wasddirscan);
    // A button the file has on one of the layout's keys loses it, so one key does one thing.
    for (int i = 0; i < NUMBUTTONS; i++)
    {
        for (int32_t key : wasddirscan)
            if (buttonscan[i] == key)
                buttonscan[i] = 0;
        if (buttonscan[i] == wasduse)
            buttonscan[i] = 0;
    }
    buttonscan[btn_use] = wasduse;
    std::memcpy(appliedbuttonscan, buttonscan, sizeof appliedbuttonscan);
    layoutapplied = true;
}

void KeyLayoutShutdown()
{
    if (!layoutapplied)
        return;
    if (std::memcmp(dirscan, wasddirscan, sizeof wasddirscan) == 0 &&
        std::memcmp(buttonscan, appliedbuttonscan, sizeof appliedbuttonscan) == 0)
    {
        std::memcpy(dirscan, filedirscan, sizeof filedirscan);
        std::memcpy(buttonscan, filebuttonscan, sizeof filebuttonscan);
    }
    layoutapplied = false;
}

static bool Held(int32_t key)
{
    // GUARD: bindings come from the configuration file; a code outside the key table reads nothing.
    return key > 0 && key < NumCodes && Keyboard[key];
}

// Whether `key` is one of the movement row's keys (an arrow rebound there moves as the row says).
static bool InMovementRow(int32_t key)
{
    for (int i = 0; i < 4; i++)
        if (dirscan[i] == key)
            return true;
    return false;
}

bool KeyLayoutMove()
{
    if (settings::keys.Value() != kl_wasd)
        return false;
    const int32_t delta = tics * (buttonstate[btn_run] ? 2 * MOVEPERTIC : MOVEPERTIC);
    if (Held(dirscan[0]) || (!InMovementRow(SDLK_UP) && Held(SDLK_UP)))
        controly -= delta;
    if (Held(dirscan[2]) || (!InMovementRow(SDLK_DOWN) && Held(SDLK_DOWN)))
        controly += delta;
    if (Held(dirscan[3]))
        buttonstate[btn_strafeleft] = true;
    if (Held(dirscan[1]))
        buttonstate[btn_straferight] = true;
    if (!InMovementRow(SDLK_LEFT) && Held(SDLK_LEFT))
        controlx -= delta;
    if (!InMovementRow(SDLK_RIGHT) && Held(SDLK_RIGHT))
        controlx += delta;
    return true;
}

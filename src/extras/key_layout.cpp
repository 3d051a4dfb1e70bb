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
    // Binding by binding: a change the player made to one binding keeps the file's others (the arrows
    // of the movement row above all, which a layout written whole would leave unbound in classic).
    for (int i = 0; i < 4; i++)
        if (dirscan[i] == wasddirscan[i])
            dirscan[i] = filedirscan[i];
    for (int i = 0; i < NUMBUTTONS; i++)
        if (buttonscan[i] == appliedbuttonscan[i])
            buttonscan[i] = filebuttonscan[i];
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

static bool recordedstrafe;  // this frame's A / D strafe went into the strafe button and controlx

bool KeyLayoutRecordedStrafe()
{
    return recordedstrafe;
}

void KeyLayoutControls()
{
    recordedstrafe = false;
    if (settings::keys.Value() != kl_wasd)
        return;
    const int32_t step = ControlMoveStep();
    if (demorecord)
    {
        // A frame record holds no side-strafe buttons (the recording releases them), only the strafe
        // button and controlx. The game's own poll turned by the row's left and right keys, by ±step:
        // with the strafe button held that is the strafe itself, at the side-strafe's speed (a step of
        // controlx moves as far as the side-strafe does in the same tics). The frame can turn no other
        // way while it strafes, so the arrows' turn is left out and mouse look's turn waits. Both keys
        // held: the poll's turns cancel, as the two strafes would.
        if (Held(dirscan[1]) != Held(dirscan[3]))
        {
            buttonstate[btn_strafe] = true;
            recordedstrafe = true;
        }
    }
    else
    {
        // The game's own poll turned by the row's left and right keys: that turn becomes a strafe.
        if (Held(dirscan[3]))
        {
            controlx += step;
            buttonstate[btn_strafeleft] = true;
        }
        if (Held(dirscan[1]))
        {
            controlx -= step;
            buttonstate[btn_straferight] = true;
        }
    }
    // An arrow walks as the row's key would, once: not again while that key walks already.
    if (!InMovementRow(SDLK_UP) && Held(SDLK_UP) && !Held(dirscan[0]))
        controly -= step;
    if (!InMovementRow(SDLK_DOWN) && Held(SDLK_DOWN) && !Held(dirscan[2]))
        controly += step;
    if (recordedstrafe)
        return;
    if (!InMovementRow(SDLK_LEFT) && Held(SDLK_LEFT))
        controlx -= step;
    if (!InMovementRow(SDLK_RIGHT) && Held(SDLK_RIGHT))
        controlx += step;
}

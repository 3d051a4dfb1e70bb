// The key chords of the play loop's key check and the entry to the debug keys.
#include "debug/cheat_keys.h"

#include "data/graphics_file.h"
#include "debug/debug_keys.h"
#include "frame/clock.h"
#include "frame/command_line.h"
#include "game/game_loop.h"
#include "game/game_state.h"
#include "game/play_loop.h"
#include "input/input_manager.h"
#include "menu/menu_framework.h"
#include "player/status_bar.h"
#include "sound/digitized_sound.h"
#include "video/display.h"
#include "video/fonts.h"
#include "world/view_geometry.h"

const ScanCode fullsupplychord[3] = {SDLK_t, SDLK_e, SDLK_l};
const ScanCode debugunlockchord[3] = {SDLK_h, SDLK_b, SDLK_k};
const ScanCode jokechord[3] = {SDLK_c, SDLK_s, SDLK_z};

static const int32_t FULLSUPPLYTICS = 42000;  // added to the level clock by the full-supply chord

static bool ChordHeld(const ScanCode chord[3])
{
    return Keyboard[chord[0]] && Keyboard[chord[1]] && Keyboard[chord[2]];
}

// Whether the keys of the key check are looked at now: not on a faded screen, not in a demo.
static bool KeysAreLive()
{
    // A chord or a debug key changes the game behind a recording's back (the demo stream holds only
    // the buttons), so it is not taken while a demo is recorded either.
    return !screenfaded && !demoplayback && !demorecord;
}

// The message sequence of the chords: sound off, the message box over the view, a key to go on.
static void ChordMessage(const char *message)
{
    SD_StopDigitized();
    CA_CacheGrChunk(Font1Chunk);
    ClearSplitVWB();
    Message(message);
    CA_UnCacheGrChunk(Font1Chunk);
    IN_ClearKeysDown();
    IN_Ack();
}

void CheckCheatChords()
{
    if (!KeysAreLive())
        return;

    if (ChordHeld(fullsupplychord))
    {
        gamestate.health = 100;
        gamestate.ammo = 99;
        gamestate.keys = 3;
        gamestate.score = 0;
        gamestate.leveltics += FULLSUPPLYTICS;
        GiveWeapon(3);
        DrawWeapon();
        DrawHealth();
        DrawKeys();
        DrawAmmo();
        DrawScore();
        ChordMessage("Most mar van 100% eleted,\n99 tolteny es a ket kulcs!\n\nVesd az eszedbe, hogy alapbol\n"
                     "elvesztetted a magas pontszamra\nvalo szert teves eselyet!");
        if (viewsize <= 16)
            DrawPlayBorder();
    }

    if (param_debugmode && ChordHeld(debugunlockchord))
    {
        ChordMessage("Hibakereso gombok \nbekapcsolva!  ");
        DrawPlayBorderSides();
        DebugOk = 1;
    }

    if (ChordHeld(jokechord))
    {
        ChordMessage("Skyward Pell szinten\nkaphato az Zenthra-tol, de \nezt mar te tudod jol -\n"
                     "nem igaz, csalas mestere?!  ");
        if (viewsize <= 17)
            DrawPlayBorder();
    }
}

void CheckDebugKeys()
{
    if (!KeysAreLive() || !Keyboard[SDLK_TAB] || !DebugOk)
        return;
    CA_CacheGrChunk(STARTFONT);
    fontnumber = 0;
    fontcolor = 0;
    backcolor = 15;
    if (DebugKeys() && viewsize <= 19)
        DrawPlayBorder();
    if (MousePresent && IN_IsInputGrabbed())
        IN_CenterMouse();
    // The time spent in the windows is not played.
    lasttimecount = static_cast<int32_t>(GetTimeCount());
}

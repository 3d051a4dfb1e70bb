// The play loop and its controls, the palette flashes and the level music.
//
// Time is counted in tics of 1/70 s through the clock module: the time count is milliseconds × 7 / 100,
// worked in 64 bits so that nothing overflows after days of running.
#include "game/play_loop.h"

#include "actors/actor_pool.h"
#include "data/audio_file.h"
#include "debug/cheat_keys.h"
#include "extras/controls_hook.h"
#include "extras/smooth_motion.h"
#include "frame/builtin_art.h"
#include "frame/clock.h"
#include "frame/command_line.h"
#include "game/game_loop.h"
#include "game/game_state.h"
#include "game/positional_sound.h"
#include "input/input_manager.h"
#include "menu/main_menu.h"
#include "player/player_movement.h"
#include "player/status_bar.h"
#include "sound/adlib_music.h"
#include "sound/digitized_sound.h"
#include "video/display.h"
#include "video/fonts.h"
#include "video/latches.h"
#include "video/text_windows.h"
#include "world/doors.h"
#include "world/push_walls.h"
#include "world/raycast.h"
#include "world/view_geometry.h"

int32_t tics = 1;
int32_t lasttimecount = 0;
int32_t playstate = ps_playing;
bool buttonstate[NUMBUTTONS];
bool buttonheld[NUMBUTTONS];
int32_t controlx = 0;
int32_t controly = 0;
int32_t dirscan[4] = {SDLK_UP, SDLK_RIGHT, SDLK_DOWN, SDLK_LEFT};
int32_t buttonscan[NUMBUTTONS] = {SDLK_LCTRL, SDLK_LALT, SDLK_LSHIFT, SDLK_SPACE, SDLK_1, SDLK_2, SDLK_3, SDLK_4};
int32_t buttonmouse[NUMMOUSEBUTTONS] = {btn_fire, btn_strafe, btn_use, -1};
// Joystick buttons 1 … 10 bound, 11 … 32 unbound.
int32_t buttonjoy[NUMJOYBUTTONS] = {
    btn_fire, btn_strafe, btn_use, btn_run, btn_strafeleft, btn_straferight, btn_menu, btn_pause,
    btn_prevweapon, btn_nextweapon, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
    -1, -1, -1, -1, -1, -1,
};
bool mouseenabled = false;
bool joystickenabled = false;
int32_t mouseadjustment = 5;
int32_t mousedx = 0, mousedy = 0;
int32_t mousecontrolx = 0, mousecontroly = 0;
int32_t DebugOk = 0;
bool madenoise = false;
int32_t damagecount = 0;
int32_t bonuscount = 0;
bool palshifted = false;
SDL_Color redshifts[NUMREDSHIFTS][256];
SDL_Color whiteshifts[NUMWHITESHIFTS][256];
int32_t lastmusicchunk = 0;
int32_t singlestep = 0;

bool demorecord = false;
bool demoplayback = false;
uint8_t *demobuffer = nullptr;
uint8_t *demoptr = nullptr;
uint8_t *lastdemoptr = nullptr;

// Music number of every level, episode × 10 + level (levels 1 … 10 of each episode in a row).
const int32_t songs[NUMSONGLEVELS] = {
    3, 11, 9, 12, 3, 11, 9, 12, 2, 0,       // episode 1
    8, 18, 17, 4, 8, 18, 4, 17, 2, 1,       // episode 2
    6, 20, 22, 21, 6, 20, 22, 21, 19, 26,   // episode 3
    3, 11, 9, 12, 3, 11, 9, 12, 2, 0,       // episode 4
    8, 18, 17, 4, 8, 18, 4, 17, 2, 1,       // episode 5
    6, 20, 22, 21, 6, 20, 22, 21, 19, 15,   // episode 6
};

// Movement keys and default button bindings.
static const int32_t DEFAULT_DIRSCAN[4] = {SDLK_UP, SDLK_RIGHT, SDLK_DOWN, SDLK_LEFT};
static const int32_t DEFAULT_BUTTONSCAN[NUMBUTTONS] = {
    SDLK_LCTRL, SDLK_LALT, SDLK_LSHIFT, SDLK_SPACE, SDLK_1, SDLK_2, SDLK_3, SDLK_4,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
};
static const int32_t DEFAULT_BUTTONMOUSE[NUMMOUSEBUTTONS] = {btn_fire, btn_strafe, btn_use, -1};
// Joystick buttons 1 … 10 (11 … 32 unbound).
static const int32_t DEFAULT_BUTTONJOY[10] = {
    btn_fire, btn_strafe, btn_use, btn_run, btn_strafeleft, btn_straferight, btn_menu, btn_pause,
    btn_prevweapon, btn_nextweapon,
};

static const int MOVEPERTIC = 35;       // keyboard / joystick movement per tic, walking (doubled running)
static const int JOYDEADZONE = 64;      // joystick deflection that counts as a push
static const int32_t CONTROLPERTIC = 100;  // largest |controlx| / |controly| per tic
static const int PAUSEPIC = 133;        // graphics chunk of the pause picture
static const int BONUSFLASHTICS = 18;

// The current time count in tics (low 32 bits).
static int32_t TimeCount()
{
    return static_cast<int32_t>(GetTimeCount());
}

// Play from now on: the time away (pause, menu, waits) is not played.
static void Resync()
{
    lasttimecount = TimeCount();
}

// Whether a configured button index names a button.
static bool ValidButton(int32_t button)
{
    return button >= 0 && button < NUMBUTTONS;
}

// Whether a configured key code names an entry of Keyboard (0 is "none").
static bool ValidKey(int32_t key)
{
    return key > 0 && key < NumCodes;
}

static bool KeyDown(int32_t key)
{
    // GUARD: bindings come from the configuration file; a code outside the key table reads nothing.
    return ValidKey(key) && Keyboard[key];
}

void SetDefaultBindings()
{
    for (int i = 0; i < 4; i++)
        dirscan[i] = DEFAULT_DIRSCAN[i];
    for (int i = 0; i < NUMBUTTONS; i++)
        buttonscan[i] = DEFAULT_BUTTONSCAN[i];
    for (int i = 0; i < NUMMOUSEBUTTONS; i++)
        buttonmouse[i] = DEFAULT_BUTTONMOUSE[i];
    for (int i = 0; i < NUMJOYBUTTONS; i++)
        buttonjoy[i] = i < 10 ? DEFAULT_BUTTONJOY[i] : -1;
}

// The wait until the next tic or demo frame; smooth motion spends it drawing views between the tics
// (it sleeps while the setting is off).
static void WaitForTic(uint32_t ms)
{
    SmoothMotionWait(ms);
}

void CalcTics()
{
    // The clock went back or wrapped: start counting from now.
    if (TimeCount() < lasttimecount)
        Resync();

    const uint32_t now = GetMilliseconds();
    int64_t count = static_cast<int64_t>(static_cast<uint64_t>(now) * 7 / 100) - lasttimecount;
    if (count <= 0)
    {
        // Wait for the moment the next tic begins; a frame is never 0 tics.
        // GUARD: the first millisecond of the next tic is rounded up. Rounded down, the wait ends up to a
        // millisecond early, still inside the old tic; the next frames then resync and count tics that
        // have not passed, and a loop that takes no time (virtual time) never gets out of that tic.
        const int64_t next = (static_cast<int64_t>(lasttimecount) * 100 + 100 + 6) / 7 - now;
        if (next > 0)
            WaitForTic(static_cast<uint32_t>(next));
        count = 1;
    }
    lasttimecount = static_cast<int32_t>(lasttimecount + count);
    // The lost time is dropped, not caught up: lasttimecount has already moved by the full count.
    tics = count > MAXTICS ? MAXTICS : static_cast<int32_t>(count);
}

void PollKeyboardButtons()
{
    for (int i = 0; i < NUMBUTTONS; i++)
        if (KeyDown(buttonscan[i]))
            buttonstate[i] = true;
}

void PollMouseButtons()
{
    const int buttons = IN_MouseButtons();
    for (int i = 0; i < 3; i++)
    {
        // GUARD: a mouse binding from the configuration that names no button does nothing.
        if ((buttons & (1 << i)) && ValidButton(buttonmouse[i]))
            buttonstate[buttonmouse[i]] = true;
    }
}

void PollJoystickButtons()
{
    const int buttons = IN_JoyButtons();
    const int count = JoyNumButtons < NUMJOYBUTTONS ? JoyNumButtons : NUMJOYBUTTONS;
    for (int i = 0; i < count; i++)
    {
        // GUARD: as for the mouse, a binding outside the buttons is ignored.
        if ((buttons & (1 << i)) && ValidButton(buttonjoy[i]))
            buttonstate[buttonjoy[i]] = true;
    }
}

int32_t ControlMoveStep()
{
    return tics * (buttonstate[btn_run] ? 2 * MOVEPERTIC : MOVEPERTIC);
}

void PollKeyboardMove()
{
    const int32_t delta = ControlMoveStep();
    if (KeyDown(dirscan[0]))
        controly -= delta;
    if (KeyDown(dirscan[2]))
        controly += delta;
    if (KeyDown(dirscan[3]))
        controlx -= delta;
    if (KeyDown(dirscan[1]))
        controlx += delta;
}

void PollMouseMove()
{
    int mousex = 0, mousey = 0;
    SDL_GetMouseState(&mousex, &mousey);
    if (IN_IsInputGrabbed())
        IN_CenterMouse();
    const int dx = mousex - static_cast<int>(screenWidth / 2);
    const int dy = mousey - static_cast<int>(screenHeight / 2);
    // GUARD: the sensitivity from the configuration divides here; outside 0 … 9 it is taken as the
    // nearest end, so 13 − adjustment stays 4 … 13.
    int32_t adjustment = mouseadjustment;
    if (adjustment < 0)
        adjustment = 0;
    if (adjustment > 9)
        adjustment = 9;
    mousedx = dx;
    mousedy = dy;
    mousecontrolx = dx * 10 / (13 - adjustment);
    mousecontroly = dy * 20 / (13 - adjustment);
    controlx += mousecontrolx;
    controly += mousecontroly;
}

void PollJoystickMove()
{
    int joyx = 0, joyy = 0;
    IN_GetJoyDelta(&joyx, &joyy);
    const int32_t delta = ControlMoveStep();
    if (joyx > JOYDEADZONE || buttonstate[btn_turnright])
        controlx += delta;
    else if (joyx < -JOYDEADZONE || buttonstate[btn_turnleft])
        controlx -= delta;
    if (joyy > JOYDEADZONE || buttonstate[btn_backward])
        controly += delta;
    else if (joyy < -JOYDEADZONE || buttonstate[btn_forward])
        controly -= delta;
}

// Stores a control value as the signed byte of a demo frame record.
static uint8_t DemoByte(int32_t value)
{
    return static_cast<uint8_t>(static_cast<int8_t>(value));
}

void PollControls()
{
    IN_ProcessEvents();

    if (demorecord || demoplayback)
    {
        // Every demo frame is exactly 4 tics, paced to real time.
        lasttimecount += DEMOTICS;
        const int64_t wait = static_cast<int64_t>(lasttimecount) * 100 / 7 - static_cast<int64_t>(GetMilliseconds());
        if (wait > 0)
            WaitForTic(static_cast<uint32_t>(wait));
        if (wait < -8)
            Resync();
        tics = DEMOTICS;
    }
    else
        CalcTics();

    controlx = 0;
    controly = 0;
    mousedx = mousedy = mousecontrolx = mousecontroly = 0;
    for (int i = 0; i < NUMBUTTONS; i++)
    {
        buttonheld[i] = buttonstate[i];
        buttonstate[i] = false;
    }

    if (demoplayback)
    {
        // GUARD: a demo whose length leaves less than a whole frame record ends before reading past it.
        if (demoptr == nullptr || lastdemoptr - demoptr < 3)
        {
            playstate = ps_completed;
            return;
        }
        const uint8_t buttonbits = *demoptr++;
        for (int i = 0; i < 8; i++)
            buttonstate[i] = (buttonbits >> i) & 1;
        controlx = static_cast<int8_t>(*demoptr++);
        controly = static_cast<int8_t>(*demoptr++);
        if (demoptr >= lastdemoptr)
            playstate = ps_completed;
        controlx *= tics;
        controly *= tics;
        return;
    }

    PollKeyboardButtons();
    if (mouseenabled && IN_IsInputGrabbed())
        PollMouseButtons();
    if (joystickenabled)
        PollJoystickButtons();
    PollKeyboardMove();
    if (mouseenabled && IN_IsInputGrabbed())
        PollMouseMove();
    if (joystickenabled)
        PollJoystickMove();

    // The controls hook may change controlx, controly and buttonstate, and widen the turn's bound.
    const int32_t limit = CONTROLPERTIC * tics;
    const int32_t turnlimit = ControlsHook(limit);
    if (controlx > turnlimit)
        controlx = turnlimit;
    else if (controlx < -turnlimit)
        controlx = -turnlimit;
    if (controly > limit)
        controly = limit;
    else if (controly < -limit)
        controly = -limit;

    if (demorecord)
    {
        controlx /= tics;
        controly /= tics;
        uint8_t buttonbits = 0;
        for (int i = 0; i < 8; i++)
            if (buttonstate[i])
                buttonbits = static_cast<uint8_t>(buttonbits | (1 << i));
        // GUARD: buttons 8 … 17 are not in the recording and play back as released, so they are released
        // while recording too; otherwise the game recorded would differ from the game played back.
        for (int i = 8; i < NUMBUTTONS; i++)
            buttonstate[i] = false;
        demoptr[0] = buttonbits;
        demoptr[1] = DemoByte(controlx);
        demoptr[2] = DemoByte(controly);
        demoptr += 3;
        // GUARD: the frame the recording stops on is still played, so it is played with its controls
        // multiplied back, as playback will play it; otherwise the last frame of a full recording would
        // differ between the game recorded and the game played back.
        controlx *= tics;
        controly *= tics;
        // GUARD: >= rather than ==, so no pointer position can step over the end test.
        if (demoptr >= lastdemoptr - 8)
            playstate = ps_completed;
    }
}

void CenterWindow(uint16_t w, uint16_t h)
{
    const int x = (40 - static_cast<int>(w)) / 2;
    const int y = (20 - static_cast<int>(h)) / 2;
    US_DrawWindow(static_cast<uint16_t>(x < 0 ? 0 : x), static_cast<uint16_t>(y < 0 ? 0 : y), w, h);
}

// Re-centres the pointer when the mouse is in use, so the next frame measures from the middle again.
static void RecenterMouse()
{
    if (MousePresent && IN_IsInputGrabbed())
        IN_CenterMouse();
}

void CheckKeys()
{
    if (screenfaded || demoplayback)
        return;

    // The key chords (skipped while a demo is recorded: they would change the game behind its back).
    CheckCheatChords();

    // The pause changes nothing in the game, so it is taken while a demo is recorded too.
    if (buttonstate[btn_pause])
        Paused = true;
    if (Paused)
    {
        const int32_t position = StopMusic();
        LatchDrawPic(16, 64, PAUSEPIC);
        VH_UpdateScreen();
        IN_Ack();
        Paused = false;
        ContinueMusic(position);
        RecenterMouse();
        Resync();
        return;
    }

    // The quick keys and the control panel (they would change the game behind a recording's back).
    const ScanCode scan = LastScan;
    if (!demorecord && scan >= SDLK_F7 && scan <= SDLK_F10)
    {
        SD_StopDigitized();
        ClearSplitVWB();
        US_ControlPanel(scan);
        DrawPlayBorderSides();
        fontcolor = 0;
        backcolor = 15;
        IN_ClearKeysDown();
        return;
    }
    if (!demorecord &&
        ((scan >= SDLK_F1 && scan <= SDLK_F9) || scan == SDLK_ESCAPE || buttonstate[btn_menu]))
    {
        const int32_t position = StopMusic();
        SD_StopDigitized();
        VL_FadeOut(0, 255, 0, 0, 0, 30);
        US_ControlPanel(buttonstate[btn_menu] ? SDLK_ESCAPE : scan);
        fontcolor = 0;
        backcolor = 15;
        IN_ClearKeysDown();
        VL_FadeOut(0, 255, 0, 0, 0, 30);
        if (viewsize != 21)
            DrawPlayScreen();
        if (!startgame && !loadedgame)
            ContinueMusic(position);
        if (loadedgame)
            playstate = ps_abort;
        Resync();
        RecenterMouse();
        return;
    }

    // Tab + a letter once the debug keys are unlocked (skipped while a demo is recorded).
    CheckDebugKeys();
}

void InitRedShifts()
{
    for (int i = 1; i <= NUMREDSHIFTS; i++)
    {
        for (int c = 0; c < 256; c++)
        {
            const int r = gamepal[c].r, g = gamepal[c].g, b = gamepal[c].b;
            SDL_Color &out = redshifts[i - 1][c];
            out.r = static_cast<uint8_t>(r + (256 - r) * i / 8);
            out.g = static_cast<uint8_t>(g + (0 - g) * i / 8);
            out.b = static_cast<uint8_t>(b + (0 - b) * i / 8);
            out.unused = 0;
        }
    }
    for (int i = 1; i <= NUMWHITESHIFTS; i++)
    {
        for (int c = 0; c < 256; c++)
        {
            const int r = gamepal[c].r, g = gamepal[c].g, b = gamepal[c].b;
            SDL_Color &out = whiteshifts[i - 1][c];
            out.r = static_cast<uint8_t>(r + (256 - r) * i / 20);
            out.g = static_cast<uint8_t>(g + (248 - g) * i / 20);
            out.b = static_cast<uint8_t>(b + (0 - b) * i / 20);
            out.unused = 0;
        }
    }
}

void ClearPaletteShifts()
{
    bonuscount = 0;
    damagecount = 0;
    palshifted = false;
}

void StartBonusFlash()
{
    bonuscount = BONUSFLASHTICS;
}

void StartDamageFlash(int damage)
{
    damagecount += damage;
}

void UpdatePaletteShifts()
{
    int white = 0;
    if (bonuscount)
    {
        white = bonuscount / 6 + 1;
        if (white > NUMWHITESHIFTS)
            white = NUMWHITESHIFTS;
        bonuscount -= tics;
        if (bonuscount < 0)
            bonuscount = 0;
    }
    int red = 0;
    if (damagecount)
    {
        red = damagecount / 10 + 1;
        if (red > NUMREDSHIFTS)
            red = NUMREDSHIFTS;
        damagecount -= tics;
        if (damagecount < 0)
            damagecount = 0;
    }

    // Damage wins over a pick-up flash.
    if (red)
    {
        VL_SetPalette(redshifts[red - 1], false);
        palshifted = true;
    }
    else if (white)
    {
        VL_SetPalette(whiteshifts[white - 1], false);
        palshifted = true;
    }
    else if (palshifted)
    {
        VL_SetPalette(gamepal, false);
        palshifted = false;
    }
}

void FinishPaletteShifts()
{
    if (palshifted)
    {
        palshifted = false;
        VL_SetPalette(gamepal, true);
    }
}

// Music number of the level in the game state.
static int32_t LevelSong()
{
    const int index = gamestate.episode * 10 + gamestate.level;
    // GUARD: a damaged saved game may name a level outside the table; it plays the first song.
    return (index >= 0 && index < NUMSONGLEVELS) ? songs[index] : songs[0];
}

void StartMusic()
{
    SD_MusicOff();
    lastmusicchunk = LevelSong();
    SD_StartMusic(STARTMUSIC + lastmusicchunk);
}

int32_t StopMusic()
{
    const int32_t position = SD_MusicOff();
    CA_UnCacheAudioChunk(STARTMUSIC + lastmusicchunk);
    return position;
}

void ContinueMusic(int32_t offset)
{
    SD_MusicOff();
    lastmusicchunk = LevelSong();
    SD_ContinueMusic(STARTMUSIC + lastmusicchunk, offset);
}

void PlayLoop()
{
    playstate = ps_playing;
    Resync();
    anglefrac = 0;
    facecount = 0;
    for (int i = 0; i < NUMBUTTONS; i++)
        buttonstate[i] = false;
    ClearPaletteShifts();
    RecenterMouse();
    if (demoplayback)
        IN_StartAck();

    do
    {
        PollControls();
        madenoise = false;

        MoveDoors();
        MovePWalls();

        for (obj = player; obj; obj = obj->next)
            DoActor(obj);

        UpdatePaletteShifts();
        ThreeDRefresh();

        gamestate.leveltics += tics;
        UpdateSoundLoc();

        if (screenfaded)
            VL_FadeIn(0, 255, gamepal, 30);

        CheckKeys();

        if (singlestep)
        {
            SleepMilliseconds(static_cast<uint32_t>(singlestep) * 8);
            Resync();
        }
        // This wait counts as game time.
        if (extravbls > 0)
            SleepMilliseconds(static_cast<uint32_t>(extravbls) * 8);

        if (demoplayback && IN_CheckAck())
        {
            IN_ClearKeysDown();
            playstate = ps_abort;
        }
    } while (playstate == ps_playing && !startgame);

    if (playstate != ps_died)
        FinishPaletteShifts();
}

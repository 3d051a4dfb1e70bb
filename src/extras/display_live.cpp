// The display settings in force at once (see display_live.h).
#include "extras/display_live.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "data/graphics_file.h"
#include "extras/lifecycle.h"
#include "extras/screen_keeper.h"
#include "frame/builtin_art.h"
#include "frame/clock.h"
#include "frame/command_line.h"
#include "input/input_manager.h"
#include "menu/control_reading.h"
#include "menu/menu_framework.h"
#include "player/status_bar.h"
#include "sound/sound_manager.h"
#include "video/drawing.h"
#include "video/pictures.h"
#include "video/text_windows.h"
#include "video/display.h"
#include "video/fonts.h"
#include "world/view_geometry.h"

static unsigned askedwidth, askedheight;  // the game size the program asked for, before the settings
static bool askeddouble;                  // whether it asked for a double buffer
static bool asking;                       // the question is showing
static unsigned sets;                     // displays set again

unsigned DisplayLiveSets()
{
    return sets;
}

bool DisplayLiveSetting(setting_t setting)
{
    return setting == set_vsync || DisplayLiveAsked(setting);
}

bool DisplayLiveAsked(setting_t setting)
{
    return setting == set_fullscreen || setting == set_desktop_scale || setting == set_aspect ||
           setting == set_widescreen;
}

bool DisplayLiveAsking()
{
    return asking;
}

void DisplayLiveNoteAsked(Uint32 flags)
{
    askedwidth = screenWidth;
    askedheight = screenHeight;
    askeddouble = (flags & SDL_DOUBLEBUF) != 0;
}

// What the video set-up would ask of SDL now for a window (`full` false) or the full screen: the
// flags, the mode's size and the game's size, through the set-up's own call into the additions. Leaves
// the game size as it was (the set-up itself sets it); the additions note the flags and the frame, as
// at every set-up, so a probe that is not followed by the set-up is followed by one for the old values.
static void Probe(bool full, Uint32 *flags, int *modewidth, int *modeheight, unsigned *gamewidth, unsigned *gameheight)
{
    const unsigned width = screenWidth, height = screenHeight;
    *flags = (askeddouble ? SDL_HWSURFACE | SDL_DOUBLEBUF : 0) | (screenBits == 8 ? SDL_HWPALETTE : 0) |
             (full ? SDL_FULLSCREEN : 0);
    screenWidth = askedwidth;
    screenHeight = askedheight;
    *modewidth = static_cast<int>(askedwidth);
    *modeheight = static_cast<int>(askedheight);
    ExtrasChooseVideoMode(flags, modewidth, modeheight);
    *gamewidth = screenWidth;
    *gameheight = screenHeight;
    screenWidth = width;
    screenHeight = height;
}

// Copies the w × h rectangle at (x, y) of `from` (rows `frompitch` bytes apart) into the nw × nh
// rectangle at (nx, ny) of `to`, each new pixel taking the old one it lands on.
static void Stretch(const uint8_t *from, unsigned frompitch, int x, int y, int w, int h, uint8_t *to, unsigned topitch,
                    int nx, int ny, int nw, int nh)
{
    if (w <= 0 || h <= 0 || nw <= 0 || nh <= 0)
        return;
    for (int row = 0; row < nh; row++)
    {
        const uint8_t *source = from + static_cast<size_t>(y + static_cast<int64_t>(row) * h / nh) * frompitch + x;
        uint8_t *dest = to + static_cast<size_t>(ny + row) * topitch + nx;
        for (int col = 0; col < nw; col++)
            dest[col] = source[static_cast<int64_t>(col) * w / nw];
    }
}

// The old picture (oldw × oldh at scale `olds`) in the new screen buffer: the menus' 320 × 200 layout
// at the new scale, black outside it.
static void CarryLayout(const std::vector<uint8_t> &old, unsigned oldpitch, unsigned oldw, unsigned oldh, unsigned olds,
                        uint8_t *to)
{
    const unsigned s = scaleFactor ? scaleFactor : 1, os = olds ? olds : 1;
    for (unsigned y = 0; y < screenHeight; y++)
    {
        uint8_t *dest = to + static_cast<size_t>(y) * bufferPitch;
        const unsigned oy = y * os / s;
        for (unsigned x = 0; x < screenWidth; x++)
        {
            const unsigned ox = x * os / s;
            const bool inlayout = x < 320 * s && y < 200 * s && ox < oldw && oy < oldh;
            dest[x] = inlayout ? old[static_cast<size_t>(oy) * oldpitch + ox] : 0;
        }
    }
}

bool DisplayLiveApply(bool inplay)
{
    if (!screen || !screenBuffer || askedwidth == 0)
        return false;
    const bool full = (screen->flags & SDL_FULLSCREEN) != 0;
    Uint32 flags;
    int modewidth, modeheight;
    unsigned gamewidth, gameheight;
    Probe(full, &flags, &modewidth, &modeheight, &gamewidth, &gameheight);
    // The video set-up ends the program when SDL refuses its mode: a mode SDL says it cannot give is
    // not asked for.
    // (The depth asked for is the display's own when none was given.)
    const int bits = screenBits ? static_cast<int>(screenBits) : screen->format->BitsPerPixel;
    if (!SDL_VideoModeOK(modewidth, modeheight, bits, flags))
    {
        fprintf(stderr, "Display: %ix%i %s refused\n", modewidth, modeheight, full ? "full screen" : "window");
        return false;
    }

    // What is shown now, carried to the new size.
    const unsigned oldw = screenWidth, oldh = screenHeight, olds = scaleFactor, oldpitch = bufferPitch;
    const int oldx = static_cast<int>(viewscreenx), oldy = static_cast<int>(viewscreeny);
    const int oldvw = viewwidth, oldvh = viewheight;
    std::vector<uint8_t> old(static_cast<size_t>(oldpitch) * oldh);
    {
        const uint8_t *pixels = VL_LockSurface(screenBuffer);
        if (pixels)
            std::memcpy(old.data(), pixels, old.size());
        VL_UnlockSurface(screenBuffer);
    }
    SDL_Color palette[256];
    std::memcpy(palette, curpal, sizeof palette);

    // The video set-up itself, from the size and double buffer the program asked for, in the window
    // or full screen shown now (Alt+Enter may have flipped it since the start).
    const bool startfull = fullscreen;
    fullscreen = full;
    screenWidth = askedwidth;
    screenHeight = askedheight;
    usedoublebuffering = askeddouble;
    VL_SetVGAPlaneMode();
    sets++;
    fullscreen = startfull;
    // The view's window, its projection and the per-column tables the set-up made anew.
    NewViewSize(viewsize);

    uint8_t *pixels = VL_LockSurface(screenBuffer);
    if (pixels)
    {
        if (screenWidth == oldw && screenHeight == oldh && bufferPitch == oldpitch)
            std::memcpy(pixels, old.data(), old.size());
        else if (inplay && viewsize == 21)
            Stretch(old.data(), oldpitch, 0, 0, static_cast<int>(oldw), static_cast<int>(oldh), pixels, bufferPitch,
                    0, 0, static_cast<int>(screenWidth), static_cast<int>(screenHeight));
        else
            CarryLayout(old, oldpitch, oldw, oldh, olds, pixels);
    }
    VL_UnlockSurface(screenBuffer);
    if (inplay && viewsize != 21 && (screenWidth != oldw || screenHeight != oldh))
    {
        // As after the control panel: the status bar and the border at the new size, and the view as it
        // was, stretched into the new view until the next frame draws it.
        DrawPlayScreen();
        pixels = VL_LockSurface(screenBuffer);
        if (pixels)
            Stretch(old.data(), oldpitch, oldx, oldy, oldvw, oldvh, pixels, bufferPitch, static_cast<int>(viewscreenx),
                    static_cast<int>(viewscreeny), viewwidth, viewheight);
        VL_UnlockSurface(screenBuffer);
    }
    // The palette in force again (the set-up put the game's in), as the fades and flashes left it.
    VL_SetPalette(palette, false);
    VW_UpdateScreen();
    // The pointer is read against the middle: the new window must not read as a move.
    if (MousePresent)
        IN_CenterMouse();
    return true;
}

// The question over the picture, its seconds counting down; true when the player keeps the display.
static bool Ask()
{
    asking = true;
    keptscreen_t kept;
    KeepScreen(kept);
    const bool loaded = grsegs[STARTFONT + 1] == nullptr;
    CA_CacheGrChunk(STARTFONT + 1);
    // Shown in the game's colours even over a faded picture.
    VL_SetPalette(gamepal, false);

    IN_ClearKeysDown();
    const uint32_t start = GetMilliseconds(), wait = DisplayLiveSeconds * 1000;
    uint32_t shown = 0;
    bool keep = false;
    bool yesheld = true, noheld = true;  // what is held as the question comes acts once released
    for (;;)
    {
        const uint32_t passed = GetMilliseconds() - start;
        if (passed >= wait)
            break;
        const uint32_t seconds = (wait - passed + 999) / 1000;
        if (seconds != shown)
        {
            shown = seconds;
            PutPictureBack(kept);
            WindowX = 0, WindowY = 0, WindowW = 320, WindowH = 200;
            const std::string text = "Megtartod az uj kepet? (I/N)\nVisszaall " + std::to_string(seconds) + " mp mulva";
            Message(text.c_str());
        }
        SleepMilliseconds(5);
        CursorInfo ci;
        ReadAnyControl(&ci);
        const bool yes = Keyboard[SDLK_i] || Keyboard[SDLK_RETURN] || Keyboard[SDLK_KP_ENTER] || ci.button0;
        const bool no = Keyboard[SDLK_n] || Keyboard[SDLK_ESCAPE] || ci.button1;
        if (yes && !yesheld)
        {
            keep = true;
            break;
        }
        if (no && !noheld)
            break;
        yesheld = yes;
        noheld = no;
    }
    SD_PlaySound(keep ? SHOOTSND : ESCPRESSEDSND);

    if (loaded)
        CA_UnCacheGrChunk(STARTFONT + 1);
    PutPictureBack(kept);
    PutPrintStateBack(kept);
    VL_SetPalette(kept.palette, true);
    VW_UpdateScreen();
    IN_ClearKeysDown();
    asking = false;
    return keep;
}

bool DisplayLiveAfterChange(const int before[NUMSETTINGS], bool inplay)
{
    bool changed = false, asked = false;
    for (int i = 0; i < NUMSETTINGS; i++)
        if (before[i] != SettingValue(static_cast<setting_t>(i)))
        {
            changed |= DisplayLiveSetting(static_cast<setting_t>(i));
            asked |= DisplayLiveAsked(static_cast<setting_t>(i));
        }
    if (!changed || !screen || !screenBuffer)
        return changed;
    // The retrace alone changes nothing the player could fail to see: it is not asked about.
    if (!asked)
    {
        DisplayLiveApply(inplay);
        return true;
    }

    // The old display's picture and palette, put back as they were when the change is not kept.
    keptscreen_t kept;
    KeepScreen(kept);

    const bool applied = DisplayLiveApply(inplay);
    if (applied && Ask())
        return true;

    for (int i = 0; i < NUMSETTINGS; i++)
        if (DisplayLiveAsked(static_cast<setting_t>(i)) && before[i] != SettingValue(static_cast<setting_t>(i)))
            SettingChange(static_cast<setting_t>(i), before[i]);
    if (applied)
        DisplayLiveApply(inplay);
    else if (askedwidth != 0)
    {
        // Nothing was set: the additions note the old flags and frame again.
        Uint32 flags;
        int modewidth, modeheight;
        unsigned gamewidth, gameheight;
        Probe((screen->flags & SDL_FULLSCREEN) != 0, &flags, &modewidth, &modeheight, &gamewidth, &gameheight);
    }
    PutPictureBack(kept);
    VL_SetPalette(kept.palette, true);
    VW_UpdateScreen();
    return false;
}

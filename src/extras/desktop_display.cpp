// Desktop fullscreen: the screen's own size, the game's size in it, the centred picture and the
// Alt+Enter flip between window and full screen.
#include "extras/desktop_display.h"

#include <algorithm>
#include <cstdio>

#include "extras/aspect.h"
#include "extras/present.h"
#include "extras/settings.h"
#include "frame/builtin_art.h"
#include "frame/clock.h"
#include "frame/command_line.h"
#include "frame/quit.h"
#include "input/input_manager.h"
#include "video/display.h"

static int desktopwidth, desktopheight;  // the screen's own size, 0 × 0 until asked
static bool desktopasked;                // SDL was asked (it reports the screen only before a mode)
static Uint32 modeflags;                 // the flags the video set-up asked for, full screen or not

static bool DesktopOn()
{
    return settings::fullscreen.Value() == fs_desktop;
}

void DesktopGameSize(int width, int height, bool any, unsigned *gamewidth, unsigned *gameheight)
{
    if (width < 320 || height < 200)
    {
        *gamewidth = 320;
        *gameheight = 200;
        return;
    }
    if (any)
    {
        *gamewidth = static_cast<unsigned>(width);
        *gameheight = static_cast<unsigned>(height);
        return;
    }
    const int wide = width / 320 < height / 200 ? width / 320 : height / 200;  // 320 x 200 multiple
    const int tall = width / 320 < height / 240 ? width / 320 : height / 240;  // 320 x 240 multiple
    // The one that covers more of the screen; 320 x 200 when they tie (and when 240 rows do not fit).
    if (tall >= 1 && 240LL * tall * tall > 200LL * wide * wide)
    {
        *gamewidth = 320u * static_cast<unsigned>(tall);
        *gameheight = 240u * static_cast<unsigned>(tall);
    }
    else
    {
        *gamewidth = 320u * static_cast<unsigned>(wide);
        *gameheight = 200u * static_cast<unsigned>(wide);
    }
}

void DesktopFrameSize(int width, int height, bool any, bool aspect, bool wide, unsigned *framewidth,
                      unsigned *frameheight)
{
    if (!aspect || width < 320 || height < 240)
        DesktopGameSize(width, height, any, framewidth, frameheight);
    else if (any)
    {
        // The whole height, stretched; at most 8:5 (4:3 on the screen) unless widened below.
        *frameheight = static_cast<unsigned>(AspectFrameRowsFitting(height));
        *framewidth = std::min(static_cast<unsigned>(width), *frameheight * 8 / 5);
    }
    else
    {
        // A 320 x 200 multiple stretched takes the place of the 320 x 240 multiple of the same factor.
        const int factor = std::min(width / 320, height / 240);
        *framewidth = 320u * static_cast<unsigned>(factor);
        *frameheight = 200u * static_cast<unsigned>(factor);
    }
    if (wide && width > static_cast<int>(*framewidth))
        *framewidth = static_cast<unsigned>(width);
}

// Asks SDL for the screen's size once, before the first mode is set (afterwards it reports the mode).
static void AskDesktopSize()
{
    if (desktopasked)
        return;
    desktopasked = true;
    const SDL_VideoInfo *info = SDL_GetVideoInfo();
    if (info && info->current_w > 0 && info->current_h > 0)
    {
        desktopwidth = info->current_w;
        desktopheight = info->current_h;
    }
}

void DesktopDisplaySetScreenSize(int width, int height)
{
    desktopwidth = width;
    desktopheight = height;
    desktopasked = width > 0 && height > 0;
}

bool DesktopDisplayChooseSizes(Uint32 *flags, int *modewidth, int *modeheight)
{
    // Only a hardware double buffer's flip waits for the retrace (SDL 1.2 has no other way for a
    // surface that is not OpenGL); without one, no flip waits.
    if (!settings::vsync.Value())
        *flags &= ~(SDL_HWSURFACE | SDL_DOUBLEBUF);
    modeflags = *flags;
    // Asked at the first set-up whatever the setting: the settings screen may turn the desktop display
    // on later, when SDL reports only the mode in force.
    AskDesktopSize();
    if (!DesktopOn())
        return false;
    if (desktopwidth < 320 || desktopheight < 200)
        return false;
    // The game's size changes only when the display is set again (its buffer, the view's tables and
    // every screen drawn depend on it; see display_live.h), not at Alt+Enter, so it is the full
    // screen's size in a window too: started either way, Alt+Enter shows the game at the largest
    // allowed size on the full screen, and the window at the same size.
    DesktopFrameSize(desktopwidth, desktopheight, settings::desktop_scale.Value() == ds_any,
                     settings::aspect.Value() == as_4_3, settings::widescreen.Value(), &screenWidth, &screenHeight);
    *modewidth = (*flags & SDL_FULLSCREEN) ? desktopwidth : static_cast<int>(screenWidth);
    *modeheight = (*flags & SDL_FULLSCREEN) ? desktopheight : static_cast<int>(screenHeight);
    return (*flags & SDL_FULLSCREEN) != 0;
}

// The new display surface in force: the video globals, the palette of an 8-bit display, the black
// around the picture and the picture itself (the screen buffer still holds it), on both buffers of a
// double-buffered display.
static void ShowAfterModeChange(SDL_Surface *surface)
{
    screen = surface;
    screenPitch = surface->pitch;
    if ((surface->flags & SDL_DOUBLEBUF) != SDL_DOUBLEBUF)
        usedoublebuffering = false;
    SDL_ShowCursor(SDL_DISABLE);
    // As the video set-up: an 8-bit display asked for shows the palette in force as its own; any other
    // 8-bit display keeps the game palette, the buffer's own palette mapped onto it by the blit.
    SDL_SetColors(screen, const_cast<SDL_Color *>(screenBits == 8 ? curpal : gamepal), 0, 256);
    for (int pass = 0; pass < (usedoublebuffering ? 2 : 1); pass++)
    {
        SDL_FillRect(screen, nullptr, 0);
        VL_Present(screenBuffer, nullptr, 0);
    }
    // The pointer is read against the middle (turning in play, moving the cursor in menus and text
    // pages): the new window or screen must not read as a move.
    if (MousePresent)
        IN_CenterMouse();
}

bool DesktopDisplayToggle()
{
    if (!screen || !screenBuffer)
        return false;
    const Uint32 oldflags = screen->flags & SDL_FULLSCREEN ? modeflags | SDL_FULLSCREEN : modeflags & ~SDL_FULLSCREEN;
    const int oldwidth = screen->w, oldheight = screen->h;
    Uint32 flags = modeflags & ~SDL_FULLSCREEN;
    int width, height;
    PresentPictureSize(&width, &height);
    if (!(screen->flags & SDL_FULLSCREEN))
    {
        flags |= SDL_FULLSCREEN;
        AskDesktopSize();
        if (desktopwidth >= width && desktopheight >= height)
        {
            width = desktopwidth;
            height = desktopheight;
        }
    }
    SDL_Surface *surface = SDL_SetVideoMode(width, height, screenBits, flags);
    if (surface)
    {
        ShowAfterModeChange(surface);
        return true;
    }
    fprintf(stderr, "Alt+Enter: %ix%i %s refused: %s\n", width, height,
            (flags & SDL_FULLSCREEN) ? "full screen" : "window", SDL_GetError());
    surface = SDL_SetVideoMode(oldwidth, oldheight, screenBits, oldflags);
    if (!surface)
        Quit("Unable to set %ix%ix%i video mode: %s", oldwidth, oldheight, screenBits, SDL_GetError());
    ShowAfterModeChange(surface);
    return false;
}

// Alt+Enter and the Alt key alone. The Alt key is a button of its own (strafe in play, the second
// button in the menus, leaving a text page), so its press is held back in the input filter until the
// next event shows whether Enter follows: Enter flips and both are taken; any other event, or half a
// second with none, lets the press on first. A release of Alt that comes in the poll its press went on
// in is held to the next poll, so the press is seen down for at least one poll.
//
// An Alt pressed while another key is already down goes on at once: that is a strafe (a turn or walk
// key held), and held back it would turn the player on for half a second. Alt+Enter is pressed from
// rest, and pressed with a key down it still flips: the Enter sees Alt down and is taken, and the Alt
// that went on first only did what Alt does while it was held. A hold of only a tic or so would send
// the Alt of every Alt+Enter on before its Enter, so the Alt would act wherever it acts at once (it
// leaves a text page, it is the second button of the menus); a key already down tells a strafe from
// Alt+Enter without that.
static constexpr uint32_t HELDALTMS = 500;
static bool altchord;          // the Alt press was taken: the Enter after it flips
static bool altreleasewaits;   // an Alt press went on in poll `altpressedpoll`; its release waits a poll
static uint32_t altpressedpoll;

static bool IsAlt(SDLKey sym)
{
    return sym == SDLK_LALT || sym == SDLK_RALT;
}

static bool IsEnter(SDLKey sym)
{
    return sym == SDLK_RETURN || sym == SDLK_KP_ENTER;
}

// Whether a key besides Alt is down as the game sees the keys.
static bool OtherKeyDown()
{
    for (int code = 0; code < NumCodes; code++)
        if (Keyboard[code] && !IsAlt(static_cast<SDLKey>(code)))
            return true;
    return false;
}

inputverdict_t DesktopDisplayFilter(SDL_Event *event, const inputfiltercontext_t &context)
{
    if (!DesktopOn() || (event->type != SDL_KEYDOWN && event->type != SDL_KEYUP))
        return iv_pass;
    const SDLKey sym = event->key.keysym.sym;
    if (event->type == SDL_KEYUP)
    {
        if (!IsAlt(sym) || !altreleasewaits)
            return iv_pass;
        if (context.poll == altpressedpoll)
            return iv_hold;
        altreleasewaits = false;
        return iv_pass;
    }
    if (IsEnter(sym) && (altchord || (event->key.keysym.mod & KMOD_ALT) || Keyboard[SDLK_LALT]))
    {
        altchord = false;
        DesktopDisplayToggle();
        return iv_consume;
    }
    if (!IsAlt(sym))
        return iv_pass;
    const SDL_Event *next = context.next;
    if (next && next->type == SDL_KEYDOWN && IsEnter(next->key.keysym.sym))
    {
        altchord = true;
        return iv_consume;
    }
    if (!next && context.heldms < HELDALTMS && !OtherKeyDown())
        return iv_hold;
    altreleasewaits = true;
    altpressedpoll = context.poll;
    return iv_pass;
}

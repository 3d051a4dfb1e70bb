// The display's refresh rate through XRandR (opened with dlopen), and the cap smooth motion draws at.
#include "extras/display_rate.h"

#include <SDL/SDL.h>
#include <SDL/SDL_syswm.h>
#include <dlfcn.h>

#include <cstdio>
#include <string_view>

#include "extras/settings.h"

// The rate where none can be read: most displays show at least this many frames, and drawing more
// than a 120 Hz screen shows is a core's time for nothing.
static constexpr int kUnknownRateCap = 120;
// A mode that reports no rate (Xvfb's) is taken for the common screen's.
static constexpr int kZeroRate = 60;

#if defined(SDL_VIDEO_DRIVER_X11)
// The three XRandR calls we use, by the library's own signatures (Display *, Window, the
// configuration record kept opaque).
using GetScreenInfo = void *(*)(Display *, Window);
using ConfigCurrentRate = short (*)(void *);
using FreeScreenConfigInfo = void (*)(void *);

static int ReadX11Rate()
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWMInfo(&info) != 1 || info.subsystem != SDL_SYSWM_X11 || !info.info.x11.display)
        return 0;
    // The library stays loaded for the rest of the run (it is small, and SDL's X11 code may load it too).
    void *library = dlopen("libXrandr.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!library)
        return 0;
    const auto getinfo = reinterpret_cast<GetScreenInfo>(dlsym(library, "XRRGetScreenInfo"));
    const auto currentrate = reinterpret_cast<ConfigCurrentRate>(dlsym(library, "XRRConfigCurrentRate"));
    const auto freeinfo = reinterpret_cast<FreeScreenConfigInfo>(dlsym(library, "XRRFreeScreenConfigInfo"));
    if (!getinfo || !currentrate || !freeinfo)
        return 0;
    info.info.x11.lock_func();
    int rate = -1;
    if (void *config = getinfo(info.info.x11.display, info.info.x11.window))
    {
        rate = currentrate(config);
        freeinfo(config);
    }
    info.info.x11.unlock_func();
    if (rate < 0)
        return 0;
    return rate == 0 ? kZeroRate : rate;
}
#else
static int ReadX11Rate()
{
    return 0;
}
#endif

// The display surface the rate was read for (a new video mode reads it again).
static const SDL_Surface *ratesurface;
static int rate;

int DisplayRefreshRate()
{
    const SDL_Surface *surface = SDL_GetVideoSurface();
    if (!surface)
        return 0;
    if (surface != ratesurface)
    {
        ratesurface = surface;
        char driver[32] = "";
        rate = SDL_VideoDriverName(driver, sizeof driver) && std::string_view(driver) == "x11" ? ReadX11Rate() : 0;
    }
    return rate;
}

static int saidcap = -2;  // the cap said on standard error last (-2: none yet)

int SmoothMotionFrameCap()
{
    const int setting = settings::max_fps.Value();
    int cap = setting;
    if (setting == kMaxFpsDisplay)
    {
        const int display = DisplayRefreshRate();
        cap = display > 0 ? display : kUnknownRateCap;
    }
    if (cap != saidcap && settings::smooth.Value())
    {
        saidcap = cap;
        if (setting != kMaxFpsDisplay)
            std::fprintf(stderr, cap ? "Smooth motion: at most %d frames a second (max_fps)\n"
                                     : "Smooth motion: no frame cap (max_fps = 0)\n", cap);
        else if (DisplayRefreshRate() > 0)
            std::fprintf(stderr, "Smooth motion: at most %d frames a second (the display's rate)\n", cap);
        else
            std::fprintf(stderr, "Smooth motion: at most %d frames a second (the display gives no rate)\n", cap);
    }
    return cap;
}

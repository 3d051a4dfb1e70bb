// The display surface, the 8-bit screen buffer and the palette, with the timed fades.
#include "video/display.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "extras/lifecycle.h"
#include "extras/present.h"
#include "frame/builtin_art.h"
#include "frame/clock.h"
#include "frame/command_line.h"
#include "frame/quit.h"
#include "world/raycast.h"
#include "world/view_geometry.h"

SDL_Surface *screen = nullptr;
SDL_Surface *screenBuffer = nullptr;
SDL_Surface *curSurface = nullptr;
unsigned screenPitch = 0;
unsigned bufferPitch = 0;
unsigned curPitch = 0;
unsigned scaleFactor = 1;
SDL_Color curpal[256];
SDL_Color palette1[256];
SDL_Color palette2[256];
bool screenfaded = false;

void VL_SetVGAPlaneMode()
{
    SDL_WM_SetCaption("Brackmoor 3D", nullptr);

    Uint32 flags = 0;
    if (usedoublebuffering)
        flags |= SDL_HWSURFACE | SDL_DOUBLEBUF;
    if (screenBits == 8)
        flags |= SDL_HWPALETTE;
    if (fullscreen)
        flags |= SDL_FULLSCREEN;
    int modeWidth = (int)screenWidth, modeHeight = (int)screenHeight;
    ExtrasChooseVideoMode(&flags, &modeWidth, &modeHeight);
    screen = SDL_SetVideoMode(modeWidth, modeHeight, screenBits, flags);
    if (!screen)
    {
        printf("Unable to set %ix%ix%i video mode: %s\n", modeWidth, modeHeight, screenBits,
               SDL_GetError());
        fflush(stdout);
        EndProgram(1);
    }
    if ((screen->flags & SDL_DOUBLEBUF) != SDL_DOUBLEBUF)
        usedoublebuffering = false;
    SDL_ShowCursor(SDL_DISABLE);

    SDL_SetColors(screen, const_cast<SDL_Color *>(gamepal), 0, 256);
    memcpy(curpal, gamepal, sizeof curpal);

    if (screenBuffer)
        SDL_FreeSurface(screenBuffer); // the mode is set once in the game; tests set it again
    screenBuffer = SDL_CreateRGBSurface(SDL_SWSURFACE, screenWidth, screenHeight, 8, 0, 0, 0, 0);
    if (!screenBuffer)
    {
        printf("Unable to create screen buffer surface: %s\n", SDL_GetError());
        fflush(stdout);
        EndProgram(1);
    }
    SDL_SetColors(screenBuffer, const_cast<SDL_Color *>(gamepal), 0, 256);

    screenPitch = screen->pitch;
    bufferPitch = screenBuffer->pitch;
    curSurface = screenBuffer;
    curPitch = bufferPitch;

    unsigned byWidth = screenWidth / 320, byHeight = screenHeight / 200;
    scaleFactor = byWidth < byHeight ? byWidth : byHeight;

    // The renderer's per-column tables are sized by the screen width, so they are made here.
    free(pixelangle);
    pixelangle = (int16_t *)malloc(screenWidth * sizeof(int16_t));
    if (!pixelangle)
        QUIT_OUT_OF_MEMORY();
    free(wallheight);
    wallheight = (int32_t *)malloc(screenWidth * sizeof(int32_t));
    if (!wallheight)
        QUIT_OUT_OF_MEMORY();
}

void VL_Shutdown()
{
}

void VL_Present(SDL_Surface *frame, const uint32_t *pixels, size_t count)
{
    if (!screen || !frame)
        return;
    ExtrasPresent({frame, screen, pixels, count, curpal});
}

// Copies `source` to the display and shows it.
static void ShowSurface(SDL_Surface *source)
{
    VL_Present(source, nullptr, 0);
}

void VH_UpdateScreen()
{
    if (!screen || !screenBuffer)
        return;
    ShowSurface(screenBuffer);
}

void VL_SetPalette(const SDL_Color *palette, bool force)
{
    memcpy(curpal, palette, sizeof curpal);
    if (!screen)
        return; // no display yet: the palette takes effect when the mode is set
    if (screenBits == 8)
        SDL_SetPalette(screen, SDL_PHYSPAL, const_cast<SDL_Color *>(palette), 0, 256);
    else
    {
        SDL_SetPalette(curSurface, SDL_LOGPAL, const_cast<SDL_Color *>(palette), 0, 256);
        if (force)
            ShowSurface(curSurface);
    }
}

void VL_GetPalette(SDL_Color *palette)
{
    memcpy(palette, curpal, sizeof curpal);
}

void VL_FillPalette(int red, int green, int blue)
{
    SDL_Color pal[256];
    for (SDL_Color &c : pal)
    {
        c.r = (Uint8)red;
        c.g = (Uint8)green;
        c.b = (Uint8)blue;
        c.unused = 0;
    }
    VL_SetPalette(pal, true);
}

void VL_SetColor(int color, int red, int green, int blue)
{
    // GUARD: an index outside the palette changes nothing.
    if (color < 0 || color > 255)
        return;
    SDL_Color col = {(Uint8)red, (Uint8)green, (Uint8)blue, 0};
    curpal[color] = col;
    if (!screen)
        return;
    if (screenBits == 8)
        SDL_SetPalette(screen, SDL_PHYSPAL, &col, color, 1);
    else
    {
        SDL_SetPalette(curSurface, SDL_LOGPAL, &col, color, 1);
        ShowSurface(curSurface);
    }
}

void VL_GetColor(int color, int *red, int *green, int *blue)
{
    // GUARD: an index outside the palette reads as black.
    if (color < 0 || color > 255)
    {
        *red = *green = *blue = 0;
        return;
    }
    *red = curpal[color].r;
    *green = curpal[color].g;
    *blue = curpal[color].b;
}

void VL_ConvertPalette(const uint8_t *source, SDL_Color *dest, int count)
{
    for (int i = 0; i < count; i++)
    {
        dest[i].r = (Uint8)(source[3 * i] * 255 / 63);
        dest[i].g = (Uint8)(source[3 * i + 1] * 255 / 63);
        dest[i].b = (Uint8)(source[3 * i + 2] * 255 / 63);
        dest[i].unused = 0;
    }
}

// Each fade step also sleeps 8 ms when the flips do not pace it (no double buffering, or an 8-bit
// display where a palette change needs no blit).
static void FadeStepDelay()
{
    if (!usedoublebuffering || screenBits == 8)
        SleepMilliseconds(8);
}

// GUARD: the range is clamped to the palette and a step count below 1 fades in a single step.
static void ClampFadeRange(int &start, int &end, int &steps)
{
    if (start < 0)
        start = 0;
    if (end > 255)
        end = 255;
    if (steps < 1)
        steps = 1;
}

// Fades of fewer steps than this divide by a multiplication (FadeStep).
constexpr int MultiplyingFadeSteps = 4096;

// One component at a step of a fade: from + (to − from) × i / steps, the quotient truncated toward
// zero, in unsigned arithmetic. `scaled` is i × ⌈2^32 / steps⌉: the product with |to − from| shifted
// down 32 bits is the exact quotient as long as 255 × steps² stays below 2^32.
static Uint8 FadeComponent(uint32_t from, uint32_t to, uint64_t scaled)
{
    const uint32_t negative = to < from ? ~0u : 0u;
    const uint32_t distance = ((to - from) ^ negative) - negative;
    const uint32_t part = uint32_t((distance * scaled) >> 32);
    return Uint8(from + ((part ^ negative) - negative));
}

// Fills palette2 entries start..end with step i of the fade from palette1 to `target` (a fade
// changes 768 components on every step, so the division by the step count is a multiplication).
static void FadeStep(int start, int end, const SDL_Color *target, int i, int steps)
{
    if (steps < MultiplyingFadeSteps)
    {
        const uint64_t scaled = uint64_t(i) * (((uint64_t(1) << 32) + uint64_t(steps) - 1) / uint64_t(steps));
        for (int j = start; j <= end; j++)
        {
            const SDL_Color from = palette1[j], to = target[j];
            palette2[j] = {FadeComponent(from.r, to.r, scaled), FadeComponent(from.g, to.g, scaled),
                           FadeComponent(from.b, to.b, scaled), from.unused};
        }
        return;
    }
    for (int j = start; j <= end; j++)
    {
        palette2[j].r = Uint8(palette1[j].r + (target[j].r - palette1[j].r) * int64_t(i) / steps);
        palette2[j].g = Uint8(palette1[j].g + (target[j].g - palette1[j].g) * int64_t(i) / steps);
        palette2[j].b = Uint8(palette1[j].b + (target[j].b - palette1[j].b) * int64_t(i) / steps);
    }
}

// The steps both fades share: after an 8 ms wait, step i (0 ... steps - 1) shows entries
// start..end i / steps of the way from the palette in force to `target`; the caller sets the end
// palette.
static void FadeSteps(int start, int end, const SDL_Color *target, int steps)
{
    ClampFadeRange(start, end, steps);

    SleepMilliseconds(8);
    memcpy(palette1, curpal, sizeof palette1);
    memcpy(palette2, palette1, sizeof palette2);
    for (int i = 0; i < steps; i++)
    {
        FadeStep(start, end, target, i, steps);
        FadeStepDelay();
        VL_SetPalette(palette2, true);
    }
}

void VL_FadeOut(int start, int end, int red, int green, int blue, int steps)
{
    red = red * 255 / 63;
    green = green * 255 / 63;
    blue = blue * 255 / 63;
    SDL_Color target[256];
    for (SDL_Color &c : target)
        c = {(Uint8)red, (Uint8)green, (Uint8)blue, 0};
    FadeSteps(start, end, target, steps);
    VL_FillPalette(red, green, blue);
    screenfaded = true;
}

void VL_FadeIn(int start, int end, const SDL_Color *palette, int steps)
{
    FadeSteps(start, end, palette, steps);
    VL_SetPalette(palette, true);
    screenfaded = false;
}

// SDL's own rule for surfaces that need locking before their pixels may be touched.
static bool MustLock(SDL_Surface *surface)
{
    return SDL_MUSTLOCK(surface);
}

uint8_t *VL_LockSurface(SDL_Surface *surface)
{
    if (!surface)
        return nullptr;
    if (MustLock(surface) && SDL_LockSurface(surface) < 0)
        return nullptr;
    return (uint8_t *)surface->pixels;
}

void VL_UnlockSurface(SDL_Surface *surface)
{
    if (surface && MustLock(surface))
        SDL_UnlockSurface(surface);
}

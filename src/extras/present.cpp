// The present step (see present.h): overlays over a copy of the frame, the conversion on the render
// threads or by SDL's blit, the frame's place on the display, and the fizzle fade's single pixels.
#include "extras/present.h"

#include <cstring>

#include "extras/automap.h"
#include "extras/render_threads.h"
#include "extras/settings.h"
#include "extras/volumes.h"
#include "video/display.h"

// An overlay: drawn over a copy of the frame on a whole present, never into the frame itself.
struct overlay_t
{
    bool (*due)();                         // called once for every whole present: draw on this one?
    void (*draw)(SDL_Surface *frame);      // draws into `frame`, which is also curSurface meanwhile
};

// In the order they are drawn: the note stays readable over the map.
static const overlay_t overlays[] = {
    {AutomapOverlayDue, AutomapOverlayDraw},  // the automap, in play while it is shown
    {VolumeNoteDue, VolumeNoteDraw},          // the volume note, for two seconds after a volume key
};

// The copy the overlays are drawn on: the frame's size, format and palette.
static SDL_Surface *overlayframe;

void PresentOrigin(const SDL_Surface *frame, const SDL_Surface *display, int *x, int *y)
{
    *x = *y = 0;
    // Only a desktop-sized full screen is larger than the frame; the frame is centred on it.
    if (settings::fullscreen.Value() != fs_desktop || !frame || !display)
        return;
    if (display->w > frame->w)
        *x = (display->w - frame->w) / 2;
    if (display->h > frame->h)
        *y = (display->h - frame->h) / 2;
}

// The copy of `frame` the due overlays are drawn on, or `frame` itself when none is due.
static SDL_Surface *FrameWithOverlays(SDL_Surface *frame)
{
    bool due[sizeof overlays / sizeof overlays[0]];
    bool any = false;
    for (size_t i = 0; i < sizeof overlays / sizeof overlays[0]; i++)
        any |= due[i] = overlays[i].due();
    if (!any || !frame->format->palette || frame->format->BytesPerPixel != 1)
        return frame;
    if (!overlayframe || overlayframe->w != frame->w || overlayframe->h != frame->h)
    {
        if (overlayframe)
            SDL_FreeSurface(overlayframe);
        overlayframe = SDL_CreateRGBSurface(SDL_SWSURFACE, frame->w, frame->h, 8, 0, 0, 0, 0);
        // GUARD: the drawing routines step rows by curPitch; a copy of another pitch is not drawn on.
        if (overlayframe && overlayframe->pitch != frame->pitch)
        {
            SDL_FreeSurface(overlayframe);
            overlayframe = nullptr;
        }
        if (!overlayframe)
            return frame;
    }
    const SDL_Palette *palette = frame->format->palette;
    SDL_SetPalette(overlayframe, SDL_LOGPAL, palette->colors, 0, palette->ncolors);
    uint8_t *from = VL_LockSurface(frame);
    if (!from)
        return frame;
    std::memcpy(overlayframe->pixels, from, static_cast<size_t>(frame->pitch) * static_cast<size_t>(frame->h));
    VL_UnlockSurface(frame);

    SDL_Surface *const savedsurface = curSurface;
    const unsigned savedpitch = curPitch;
    curSurface = overlayframe;
    curPitch = static_cast<unsigned>(overlayframe->pitch);
    for (size_t i = 0; i < sizeof overlays / sizeof overlays[0]; i++)
        if (due[i])
            overlays[i].draw(overlayframe);
    curSurface = savedsurface;
    curPitch = savedpitch;
    return overlayframe;
}

// Stores the display pixel of colour `color` (an index on an 8-bit display).
static inline void StorePixel(uint8_t *dest, unsigned bytes, uint32_t color)
{
    switch (bytes)
    {
    case 1:
        *dest = static_cast<uint8_t>(color);
        break;
    case 2:
    {
        const uint16_t value = static_cast<uint16_t>(color);
        std::memcpy(dest, &value, sizeof value);
        break;
    }
    case 3:
        // SDL stores 24-bit pixels in the byte order of the machine's words.
#if SDL_BYTEORDER == SDL_LIL_ENDIAN
        dest[0] = static_cast<uint8_t>(color);
        dest[1] = static_cast<uint8_t>(color >> 8);
        dest[2] = static_cast<uint8_t>(color >> 16);
#else
        dest[0] = static_cast<uint8_t>(color >> 16);
        dest[1] = static_cast<uint8_t>(color >> 8);
        dest[2] = static_cast<uint8_t>(color);
#endif
        break;
    default:
        std::memcpy(dest, &color, sizeof color);
        break;
    }
}

// The listed pixels of the frame onto the display, each converted through `palette`.
static void PresentPixels(const presentrequest_t &request)
{
    SDL_Surface *frame = request.frame, *display = request.display;
    int originx, originy;
    PresentOrigin(frame, display, &originx, &originy);
    uint8_t *source = VL_LockSurface(frame);
    if (!source)
        return;
    uint8_t *dest = VL_LockSurface(display);
    if (!dest)
    {
        VL_UnlockSurface(frame);
        return;
    }
    SDL_PixelFormat *format = display->format;
    const unsigned bytes = format->BytesPerPixel;
    // The display colour of each index, made once for the batch.
    uint32_t colors[256];
    for (int i = 0; i < 256; i++)
        colors[i] = bytes == 1 ? static_cast<uint32_t>(i)
                               : SDL_MapRGB(format, request.palette[i].r, request.palette[i].g, request.palette[i].b);
    for (size_t i = 0; i < request.count; i++)
    {
        const int x = static_cast<int>(request.pixels[i] >> 16), y = static_cast<int>(request.pixels[i] & 0xFFFF);
        const int dx = originx + x, dy = originy + y;
        // GUARD: a pixel outside the frame or the display is not shown.
        if (x >= frame->w || y >= frame->h || dx >= display->w || dy >= display->h)
            continue;
        const uint8_t index = source[static_cast<size_t>(y) * frame->pitch + static_cast<size_t>(x)];
        StorePixel(dest + static_cast<size_t>(dy) * display->pitch + static_cast<size_t>(dx) * bytes, bytes,
                   colors[index]);
    }
    VL_UnlockSurface(display);
    VL_UnlockSurface(frame);
}

void ExtrasPresent(const presentrequest_t &request)
{
    if (!request.frame || !request.display)
        return;
    if (request.pixels)
    {
        if (request.palette)
            PresentPixels(request);
    }
    else
    {
        SDL_Surface *frame = FrameWithOverlays(request.frame);
        int originx, originy;
        PresentOrigin(frame, request.display, &originx, &originy);
        if (originx != 0 || originy != 0 || !RenderThreadsConvert(frame, request.display))
        {
            SDL_Rect area = {static_cast<Sint16>(originx), static_cast<Sint16>(originy),
                             static_cast<Uint16>(frame->w), static_cast<Uint16>(frame->h)};
            SDL_BlitSurface(frame, nullptr, request.display, &area);
        }
    }
    SDL_Flip(request.display);
}

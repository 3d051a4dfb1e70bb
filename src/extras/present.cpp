// The present step (see present.h): overlays over a copy of the frame, the conversion on the render
// threads or by SDL's blit, the frame's place on the display, and the fizzle fade's single pixels.
#include "extras/present.h"

#include <cstring>

#include "extras/aspect.h"
#include "extras/automap.h"
#include "extras/render_threads.h"
#include "extras/settings.h"
#include "extras/volumes.h"
#include "extras/widescreen.h"
#include "frame/clock.h"
#include "frame/command_line.h"
#include "video/display.h"
#include "world/view_geometry.h"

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

// What the last whole present showed: the picture's size in frame pixels, where it went on the
// display, and the column of it that the game's frame column 0 is (the wide frame's side).
static int shownwidth, shownheight, shownx, showny, shownleft;
// Presents still to clear the display to black before they show the picture (one a buffer), since
// the picture's place changed (a wide frame and a narrow one take turns).
static int clearsleft;

// Where the top-left pixel of a picture of width × height frame pixels lands on the display.
static void PictureOrigin(int width, int height, const SDL_Surface *display, int *x, int *y)
{
    *x = *y = 0;
    // Only a desktop-sized full screen, and the display of a wide frame, are larger than the picture;
    // it is centred there.
    if ((settings::fullscreen.Value() != fs_desktop && !WidescreenOn()) || !display)
        return;
    const int rows = AspectRows(width, height);
    if (display->w > width)
        *x = (display->w - width) / 2;
    if (display->h > rows)
        *y = (display->h - rows) / 2;
}

void PresentOrigin(const SDL_Surface *frame, const SDL_Surface *display, int *x, int *y)
{
    *x = *y = 0;
    if (frame)
        PictureOrigin(frame->w, frame->h, display, x, y);
}

void PresentPictureSize(int *width, int *height)
{
    *width = WideFrameWidth();
    *height = AspectRows(*width, static_cast<int>(screenHeight));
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
    // The pixels go where the last whole present put the frame's pixels: inside a wide frame, or
    // the frame alone.
    int width = frame->w, height = frame->h, left = 0, originx, originy;
    if (shownwidth > 0 && shownheight == frame->h && shownwidth >= frame->w)
    {
        width = shownwidth;
        left = shownleft;
    }
    PictureOrigin(width, height, display, &originx, &originy);
    originx += left;
    // Over a wide frame (the one shown, or one a wide view was just drawn for) each pixel of the
    // game's view window also reveals the wide frame's pixels at the same share of its sides.
    SDL_Surface *wide = WidescreenPending(frame);
    const uint8_t *widepixels = wide ? static_cast<const uint8_t *>(wide->pixels) : nullptr;
    int wideoriginx = 0, wideoriginy = 0;
    if (wide)
    {
        // The game's pixels go where that wide frame puts them.
        PictureOrigin(wide->w, wide->h, display, &wideoriginx, &wideoriginy);
        originx = wideoriginx + WidescreenFrameLeft();
        originy = wideoriginy;
    }
    const bool stretched = AspectStretches(width, height);
    const int rows = AspectRows(width, height);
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
    const int viewtop = static_cast<int>(viewscreeny), viewbottom = viewtop + viewheight;
    for (size_t i = 0; i < request.count; i++)
    {
        const int x = static_cast<int>(request.pixels[i] >> 16), y = static_cast<int>(request.pixels[i] & 0xFFFF);
        const int dx = originx + x;
        // GUARD: a pixel outside the frame or the display is not shown.
        if (x >= frame->w || y >= frame->h || dx >= display->w)
            continue;
        const uint8_t index = source[static_cast<size_t>(y) * frame->pitch + static_cast<size_t>(x)];
        // Stretched, a frame row is the display rows that show it: one or two, found from the row
        // where the rounding puts it.
        int first = y, last = y;
        if (stretched)
        {
            first = static_cast<int>(static_cast<long long>(y) * rows / height);
            while (first > 0 && AspectSourceRow(first - 1, height, rows) >= y)
                first--;
            while (first < rows && AspectSourceRow(first, height, rows) < y)
                first++;
            last = first;
            while (last + 1 < rows && AspectSourceRow(last + 1, height, rows) == y)
                last++;
        }
        int leftside = 0, rightside = 0;
        const int sidecolumns = widepixels && y >= viewtop && y < viewbottom ? WidescreenSideColumns(x, &leftside, &rightside) : 0;
        for (int row = first; row <= last; row++)
        {
            const int dy = originy + row;
            if (dy >= display->h)
                break;
            uint8_t *line = dest + static_cast<size_t>(dy) * display->pitch;
            StorePixel(line + static_cast<size_t>(dx) * bytes, bytes, colors[index]);
            for (int k = 0; k < sidecolumns; k++)
                for (const int column : {leftside + k, rightside + k})
                {
                    const int sx = wideoriginx + column;
                    if (column >= 0 && column < wide->w && sx >= 0 && sx < display->w)
                        StorePixel(line + static_cast<size_t>(sx) * bytes, bytes,
                                   colors[widepixels[static_cast<size_t>(y) * wide->pitch + static_cast<size_t>(column)]]);
                }
        }
    }
    VL_UnlockSurface(display);
    VL_UnlockSurface(frame);
}

// The frame's rows stretched onto the display: each display row is its source row, converted by
// SDL's blit (one row at a time, so any display format is served as a plain present serves it).
static void BlitStretched(SDL_Surface *picture, SDL_Surface *display, int originx, int originy)
{
    const int rows = AspectRows(picture->w, picture->h);
    for (int row = 0; row < rows && originy + row < display->h; row++)
    {
        SDL_Rect from = {0, static_cast<Sint16>(AspectSourceRow(row, picture->h, rows)),
                         static_cast<Uint16>(picture->w), 1};
        SDL_Rect to = {static_cast<Sint16>(originx), static_cast<Sint16>(originy + row), 0, 0};
        SDL_BlitSurface(picture, &from, display, &to);
    }
}

// A whole picture (the frame with its overlays, or the wide frame made of it) onto the display.
static void ShowPicture(SDL_Surface *picture, SDL_Surface *display)
{
    int originx, originy;
    PresentOrigin(picture, display, &originx, &originy);
    if (WidescreenOn())
    {
        // A wide frame and the narrow 2D screens take turns on one display: the black around a
        // narrow one is made again on every buffer once the place changes.
        if (picture->w != shownwidth || picture->h != shownheight || originx != shownx || originy != showny)
            clearsleft = (display->flags & SDL_DOUBLEBUF) ? 2 : 1;
        if (clearsleft > 0)
        {
            SDL_FillRect(display, nullptr, 0);
            clearsleft--;
        }
    }
    shownwidth = picture->w;
    shownheight = picture->h;
    shownx = originx;
    showny = originy;
    shownleft = picture->w > static_cast<int>(screenWidth) ? WidescreenFrameLeft() : 0;
    if (AspectStretches(picture->w, picture->h))
        BlitStretched(picture, display, originx, originy);
    else if (originx != 0 || originy != 0 || !RenderThreadsConvert(picture, display))
    {
        SDL_Rect area = {static_cast<Sint16>(originx), static_cast<Sint16>(originy),
                         static_cast<Uint16>(picture->w), static_cast<Uint16>(picture->h)};
        SDL_BlitSurface(picture, nullptr, display, &area);
    }
}

static uint32_t lastpresent;  // GetTimeCount at the last present

uint32_t PresentLastTime()
{
    return lastpresent;
}

void ExtrasPresent(const presentrequest_t &request)
{
    if (!request.frame || !request.display)
        return;
    lastpresent = GetTimeCount();
    if (request.pixels)
    {
        if (request.palette)
            PresentPixels(request);
    }
    else
        ShowPicture(WidescreenCompose(FrameWithOverlays(request.frame), request.frame), request.display);
    SDL_Flip(request.display);
}

// Widescreen: the sizes, the wide view's window and buffer, and the wide frame shown by the present
// step (see widescreen.h).
#include "extras/widescreen.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "extras/automap.h"
#include "extras/render_threads.h"
#include "extras/settings.h"
#include "frame/command_line.h"
#include "player/status_bar.h"
#include "video/display.h"
#include "world/raycast.h"
#include "world/view.h"
#include "world/view_geometry.h"

static int wideframewidth;             // the wide frame's width, 0 until the video set-up
static std::vector<uint8_t> viewpixels;  // the wide view's pixels
static widewindow_t drawnwindow;       // the window they were drawn for
static bool viewfresh;                 // a wide view was drawn since the last whole present
static bool lastwide;                  // the last whole present showed the wide frame
static std::vector<uint8_t> keptframe; // the game's frame at that present
static SDL_Surface *canvas;            // the wide frame
static ViewStorage widestorage;        // the wide drawing's own records
static std::vector<int16_t> wideangles; // its pixel angles
static int wideanglecolumns, wideanglegame;  // the columns they were made for

void WidescreenChooseGameSize()
{
    wideframewidth = static_cast<int>(screenWidth);
    if (!settings::widescreen.Value())
        return;
    const unsigned classic = screenHeight * 8 / 5;
    if (screenWidth > classic && classic >= 320)
        screenWidth = classic;
}

int WideFrameWidth()
{
    return wideframewidth > static_cast<int>(screenWidth) ? wideframewidth : static_cast<int>(screenWidth);
}

bool WidescreenOn()
{
    // As the video set-up chose: a change on the settings screen sets the display up again.
    return wideframewidth > static_cast<int>(screenWidth);
}

int WidescreenFrameLeft()
{
    return (WideFrameWidth() - static_cast<int>(screenWidth)) / 2;
}

widewindow_t WidescreenViewWindow()
{
    const int framewidth = WideFrameWidth(), left = WidescreenFrameLeft();
    const int classicx = static_cast<int>(viewscreenx), width = viewwidth;
    // The full-width sizes fill the wide frame; a bordered window grows as the frame did.
    const bool fullwidth = width >= static_cast<int>(screenWidth & ~15u);
    int target = fullwidth ? framewidth
                           : static_cast<int>(static_cast<long long>(width) * framewidth / static_cast<int>(screenWidth));
    target = std::min(target, framewidth);
    int extra = std::max(0, target - width) & ~1;
    // GUARD: the window stays inside the wide frame.
    while (extra > 0 && (left + classicx - extra / 2 < 0 || left + classicx - extra / 2 + width + extra > framewidth))
        extra -= 2;
    return {left + classicx - extra / 2, static_cast<int>(viewscreeny), width + extra, viewheight};
}

uint8_t *WidescreenViewPixels(const widewindow_t &window, int *pitch)
{
    const size_t size = static_cast<size_t>(std::max(window.width, 0)) * static_cast<size_t>(std::max(window.height, 0));
    if (viewpixels.size() < size)
        viewpixels.resize(size);
    *pitch = window.width;
    return viewpixels.data();
}

void WidescreenViewDrawn()
{
    drawnwindow = WidescreenViewWindow();
    viewfresh = true;
}

void WidescreenReset()
{
    wideframewidth = 0;
    viewfresh = lastwide = false;
    drawnwindow = {0, 0, 0, 0};
    keptframe.clear();
}

// Whether the game's frame is what the last wide present showed, outside its view window. At the
// whole-screen size, whose view window is the whole frame, the strips of 8 layout columns at its
// left and right edges stand for the outside: what is drawn over the view in play (the pause
// picture, a message) is centred and leaves them, while a menu or a text page draws over them.
static bool SameOutsideView(const uint8_t *pixels, int pitch, int width, int height)
{
    if (keptframe.size() != static_cast<size_t>(width) * static_cast<size_t>(height))
        return false;
    const bool wholeview = viewheight >= height;
    const int strip = std::min(width / 2, 8 * static_cast<int>(scaleFactor));
    const int vx = wholeview ? strip : static_cast<int>(viewscreenx);
    const int vy = wholeview ? 0 : static_cast<int>(viewscreeny);
    const int vw = wholeview ? width - 2 * strip : viewwidth, vh = wholeview ? height : viewheight;
    for (int y = 0; y < height; y++)
    {
        const uint8_t *row = pixels + static_cast<size_t>(y) * static_cast<size_t>(pitch);
        const uint8_t *kept = keptframe.data() + static_cast<size_t>(y) * static_cast<size_t>(width);
        if (y < vy || y >= vy + vh)
        {
            if (std::memcmp(row, kept, static_cast<size_t>(width)) != 0)
                return false;
            continue;
        }
        if (std::memcmp(row, kept, static_cast<size_t>(std::clamp(vx, 0, width))) != 0)
            return false;
        const int right = std::clamp(vx + vw, 0, width);
        if (std::memcmp(row + right, kept + right, static_cast<size_t>(width - right)) != 0)
            return false;
    }
    return true;
}

// Whether the game's view window in `pixels` is all one colour (the view filled over, as the death
// does before its fizzle), and which.
static bool UniformView(const uint8_t *pixels, int pitch, uint8_t *colour)
{
    const int width = static_cast<int>(screenWidth), height = static_cast<int>(screenHeight);
    const int vx = static_cast<int>(viewscreenx), vy = static_cast<int>(viewscreeny);
    if (viewwidth <= 0 || viewheight <= 0 || vx + viewwidth > width || vy + viewheight > height)
        return false;
    const uint8_t first = pixels[static_cast<size_t>(vy) * static_cast<size_t>(pitch) + static_cast<size_t>(vx)];
    for (int y = vy; y < vy + viewheight; y++)
    {
        const uint8_t *row = pixels + static_cast<size_t>(y) * static_cast<size_t>(pitch) + static_cast<size_t>(vx);
        for (int x = 0; x < viewwidth; x++)
            if (row[x] != first)
                return false;
    }
    *colour = first;
    return true;
}

static void Fill(uint8_t *pixels, int pitch, int x, int y, int width, int height, uint8_t colour)
{
    const int framewidth = WideFrameWidth(), frameheight = static_cast<int>(screenHeight);
    const int x0 = std::max(x, 0), y0 = std::max(y, 0);
    const int x1 = std::min(x + width, framewidth), y1 = std::min(y + height, frameheight);
    for (int row = y0; row < y1; row++)
        if (x1 > x0)
            std::memset(pixels + static_cast<size_t>(row) * static_cast<size_t>(pitch) + static_cast<size_t>(x0), colour,
                        static_cast<size_t>(x1 - x0));
}

// Copies width × height pixels from (sx, sy) of `from` to (dx, dy) of `to`.
static void Copy(const uint8_t *from, int frompitch, int sx, int sy, uint8_t *to, int topitch, int dx, int dy,
                 int width, int height)
{
    if (width <= 0)
        return;
    for (int row = 0; row < height; row++)
        std::memcpy(to + static_cast<size_t>(dy + row) * static_cast<size_t>(topitch) + static_cast<size_t>(dx),
                    from + static_cast<size_t>(sy + row) * static_cast<size_t>(frompitch) + static_cast<size_t>(sx),
                    static_cast<size_t>(width));
}

// The wide frame in `pixels`: the play border's pattern, the wide view in its window with the
// border's bevel around it, and the game's frame over the middle: its view window (with whatever is
// drawn over the view) and its status bar rows.
static void ComposeWide(uint8_t *pixels, int pitch, const uint8_t *frame, int framepitch, bool fresh)
{
    const int width = static_cast<int>(screenWidth), height = static_cast<int>(screenHeight);
    const int framewidth = WideFrameWidth(), left = WidescreenFrameLeft();
    const int s = static_cast<int>(scaleFactor);
    const widewindow_t window = WidescreenViewWindow();
    const bool wholeview = viewheight >= height;
    const int playrows = wholeview ? height : height - 40 * s;
    // GUARD: the wide view's pixels are used only for the window they were drawn for, and only as
    // far as the buffer holds them.
    const bool drawn = drawnwindow.x == window.x && drawnwindow.y == window.y && drawnwindow.width == window.width &&
                       drawnwindow.height == window.height &&
                       viewpixels.size() >= static_cast<size_t>(std::max(window.width, 0)) * static_cast<size_t>(std::max(window.height, 0));

    if (!wholeview)
    {
        Fill(pixels, pitch, 0, 0, framewidth, height, bordercol);
        // The bevel as the play border draws it: dark above and left, light below and right.
        if (window.x > 0)
        {
            Fill(pixels, pitch, window.x - s, window.y - s, window.width + s, s, 0);
            Fill(pixels, pitch, window.x, window.y + window.height, window.width + s, s, bordercol - 2);
            Fill(pixels, pitch, window.x - s, window.y - s, s, window.height + s, 0);
            Fill(pixels, pitch, window.x + window.width, window.y - s, s, window.height + 2 * s, bordercol - 2);
            Fill(pixels, pitch, window.x - s, window.y + window.height, s, s, bordercol - 3);
        }
        else
            Fill(pixels, pitch, 0, window.y + window.height, framewidth, s, bordercol - 2);
    }
    // A view filled over with one colour (the death's) fills the wide window too; otherwise the
    // sides are the wide view drawn last (under a message or the pause picture, the view as it was).
    uint8_t colour = 0;
    if (!fresh && UniformView(frame, framepitch, &colour))
        Fill(pixels, pitch, window.x, window.y, window.width, window.height, colour);
    else if (drawn)
        Copy(viewpixels.data(), window.width, 0, 0, pixels, pitch, window.x, window.y, window.width, window.height);
    else
        Fill(pixels, pitch, window.x, window.y, window.width, window.height, 0);

    if (wholeview)
    {
        Copy(frame, framepitch, 0, 0, pixels, pitch, left, 0, width, height);
        return;
    }
    const int vx = std::clamp(static_cast<int>(viewscreenx), 0, width);
    const int vy = std::clamp(static_cast<int>(viewscreeny), 0, height);
    Copy(frame, framepitch, vx, vy, pixels, pitch, left + vx, vy, std::min(viewwidth, width - vx),
         std::min(viewheight, playrows - vy));
    Copy(frame, framepitch, 0, playrows, pixels, pitch, left, playrows, width, height - playrows);
}

// Whether `gameframe` would be shown in the wide frame now, `fresh` telling whether a wide view was
// drawn for it; with `keep`, the frame is kept as the one that was shown wide.
static bool WideNow(SDL_Surface *gameframe, bool fresh, bool keep)
{
    const int width = static_cast<int>(screenWidth), height = static_cast<int>(screenHeight);
    uint8_t *game = VL_LockSurface(gameframe);
    if (!game)
        return false;
    // At the whole-screen size the view window is the whole frame: a frame filled with one colour
    // (the death's fill of the view) is still the view's, shown across the wide frame.
    uint8_t colour;
    const bool wide = fresh || (lastwide && (SameOutsideView(game, gameframe->pitch, width, height) ||
                                             (viewheight >= height && UniformView(game, gameframe->pitch, &colour))));
    if (wide && keep)
    {
        keptframe.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
        Copy(game, gameframe->pitch, 0, 0, keptframe.data(), width, 0, 0, width, height);
    }
    VL_UnlockSurface(gameframe);
    return wide;
}

// Whether the pair can be widened: 8-bit frames of the game's size.
static bool Widenable(const SDL_Surface *frame, const SDL_Surface *gameframe)
{
    const int width = static_cast<int>(screenWidth), height = static_cast<int>(screenHeight);
    return WidescreenOn() && frame && gameframe && frame->w == width && frame->h == height && gameframe->w == width &&
           gameframe->h == height && frame->format->BytesPerPixel == 1 && gameframe->format->BytesPerPixel == 1 &&
           frame->format->palette;
}

// The wide frame made of `frame` into the canvas; null when it cannot be made.
static SDL_Surface *MakeCanvas(SDL_Surface *frame, bool fresh)
{
    const int framewidth = WideFrameWidth(), height = static_cast<int>(screenHeight);
    if (!canvas || canvas->w != framewidth || canvas->h != height)
    {
        if (canvas)
            SDL_FreeSurface(canvas);
        canvas = SDL_CreateRGBSurface(SDL_SWSURFACE, framewidth, height, 8, 0, 0, 0, 0);
        if (!canvas)
            return nullptr;
    }
    const SDL_Palette *palette = frame->format->palette;
    SDL_SetPalette(canvas, SDL_LOGPAL, palette->colors, 0, palette->ncolors);
    uint8_t *pixels = VL_LockSurface(canvas);
    uint8_t *shown = VL_LockSurface(frame);
    if (pixels && shown)
        ComposeWide(pixels, canvas->pitch, shown, frame->pitch, fresh);
    if (shown)
        VL_UnlockSurface(frame);
    if (pixels)
        VL_UnlockSurface(canvas);
    return pixels && shown ? canvas : nullptr;
}

SDL_Surface *WidescreenCompose(SDL_Surface *frame, SDL_Surface *gameframe)
{
    const bool fresh = viewfresh;
    viewfresh = false;
    if (!Widenable(frame, gameframe))
    {
        lastwide = false;
        return frame;
    }
    lastwide = WideNow(gameframe, fresh, true);
    if (!lastwide)
        return frame;
    SDL_Surface *wide = MakeCanvas(frame, fresh);
    return wide ? wide : frame;
}

SDL_Surface *WidescreenPending(SDL_Surface *gameframe)
{
    if (!Widenable(gameframe, gameframe) || !WideNow(gameframe, viewfresh, false))
        return nullptr;
    return MakeCanvas(gameframe, viewfresh);
}

int WidescreenSideColumns(int x, int *left, int *right)
{
    const widewindow_t window = WidescreenViewWindow();
    const int frameleft = WidescreenFrameLeft(), vx = static_cast<int>(viewscreenx);
    const int side = (window.width - viewwidth) / 2;
    if (side <= 0 || viewwidth <= 0 || x < vx || x >= vx + viewwidth)
        return 0;
    // Column x of the game's window stands for the side columns at the same share of each side, so
    // that the game's columns, all revealed, reveal every side column.
    const int first = static_cast<int>(static_cast<long long>(x - vx) * side / viewwidth);
    const int last = static_cast<int>((static_cast<long long>(x - vx + 1) * side - 1) / viewwidth);
    *left = window.x + first;
    *right = frameleft + vx + viewwidth + first;
    return last >= first ? last - first + 1 : 0;
}

ViewDrawing WidescreenViewRecord(const ViewDrawing &drawing, const widewindow_t &window)
{
    if (wideanglecolumns != window.width || wideanglegame != drawing.projection.viewwidth)
    {
        wideangles.resize(static_cast<size_t>(std::max(window.width, 0)));
        PixelAngles(window.width, drawing.projection.viewwidth, static_cast<double>(focallength) + MINDIST,
                    wideangles.data());
        wideanglecolumns = window.width;
        wideanglegame = drawing.projection.viewwidth;
    }
    ViewDrawing d{};
    d.projection = {window.width, window.height, static_cast<int16_t>(window.width / 2 - 1), drawing.projection.scale,
                    drawing.projection.heightnumerator, wideangles.data()};
    d.eye = drawing.eye;
    d.scene = drawing.scene;
    return d;
}

static ViewDrawing lastdrawing;  // the last wide drawing, its records in widestorage
static uint64_t drawings;        // wide drawings made

void WidescreenDrawView(const ViewDrawing &drawing)
{
    if (!WidescreenOn() || drawing.projection.viewwidth <= 0)
        return;
    const widewindow_t window = WidescreenViewWindow();
    // GUARD: a drawing of another height than the game's view (none is made) is not widened.
    if (window.width <= 0 || window.height <= 0 || window.height != drawing.projection.viewheight)
        return;
    ViewDrawing d = WidescreenViewRecord(drawing, window);
    widestorage.Attach(d);
    int pitch;
    d.vbuf = WidescreenViewPixels(window, &pitch);
    d.vbufPitch = pitch;
    DrawViewOnThreads(d, false);
    d.vbuf = nullptr;
    AutomapNoteSeen(d.seen);
    lastdrawing = d;
    drawings++;
    WidescreenViewDrawn();
}

const ViewDrawing &WidescreenLastDrawing()
{
    return lastdrawing;
}

uint64_t WidescreenDrawings()
{
    return drawings;
}

// Printing in the text window, centred lines, formatted output and framed windows.
#include "video/text_windows.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "frame/quit.h"
#include "video/drawing.h"
#include "video/fonts.h"
#include "video/latches.h"

// Text output runs on shared globals: the window rectangle, the print position, and the px, py
// pair set just before each USL_DrawString. US_DrawWindow or US_RestoreWindow sets the rectangle
// and print position that later printing relies on. Multi-line text is cut into pieces, and each
// is measured and drawn before the print position moves on, so successive calls continue where the
// last one stopped.
uint16_t PrintX = 0;
uint16_t PrintY = 0;
uint16_t WindowX = 0;
uint16_t WindowY = 0;
uint16_t WindowW = 0;
uint16_t WindowH = 0;

// Calls `line` for each "\n"-separated piece of s (a trailing "\n" ends the last piece without
// starting another); `broken` tells whether the piece ended at a "\n". Pieces are copied into a
// buffer on the stack, or into a string when they are long.
template <typename PieceRoutine>
static void ForEachLine(const char *s, PieceRoutine line)
{
    while (*s)
    {
        const char *end = strchr(s, '\n');
        size_t length = end ? size_t(end - s) : strlen(s);
        char local[256];
        std::string longPiece;
        const char *piece;
        // The strict comparison leaves a byte for the terminator: 255 characters fit in local, 256
        // go to longPiece.
        if (length < sizeof(local))
        {
            memcpy(local, s, length);
            local[length] = '\0';
            piece = local;
        }
        else
        {
            longPiece.assign(s, length);
            piece = longPiece.c_str();
        }
        line(piece, end != nullptr);
        // Steps over the "\n" too, so "A\n\nB" yields "A", an empty piece and "B"; an empty s
        // yields no call at all.
        s += length + (end ? 1 : 0);
    }
}

void US_Print(const char *s)
{
    ForEachLine(s, [](const char *piece, bool broken) {
        uint16_t w, h;
        USL_MeasureString(piece, &w, &h);
        px = PrintX;
        py = PrintY;
        USL_DrawString(piece);
        if (broken)
        {
            PrintX = WindowX;
            PrintY = uint16_t(PrintY + h);
        }
        else
            PrintX = uint16_t(PrintX + w);
    });
}

// PrintX ends right of the digits, so a following US_Print continues on the same line.
void US_PrintUnsigned(unsigned long n)
{
    char buffer[32];
    snprintf(buffer, sizeof(buffer), "%lu", n);
    US_Print(buffer);
}

void US_PrintSigned(long n)
{
    char buffer[32];
    snprintf(buffer, sizeof(buffer), "%ld", n);
    US_Print(buffer);
}

void US_Printf(const char *format, ...)
{
    char buffer[256];
    va_list args;
    va_start(args, format);
    vsnprintf(buffer, sizeof(buffer), format, args);
    va_end(args);
    US_Print(buffer);
}

void US_CPrintf(const char *format, ...)
{
    char buffer[256];
    va_list args;
    va_start(args, format);
    vsnprintf(buffer, sizeof(buffer), format, args);
    va_end(args);
    US_CPrint(buffer);
}

void US_CPrintLine(const char *s)
{
    uint16_t w, h;
    USL_MeasureString(s, &w, &h);
    // A line exactly as wide as the window passes and starts at WindowX.
    if (w > WindowW)
        Quit("US_CPrintLine() - String exceeds width");
    // With WindowX 16, WindowW 200 and w 50, px is 16 + 75 = 91. PrintX stays unchanged.
    px = WindowX + (WindowW - w) / 2;
    py = PrintY;
    USL_DrawString(s);
    PrintY = uint16_t(PrintY + h);
}

void US_CPrint(const char *s)
{
    // The break flag is ignored, so the last line moves PrintY down even without a "\n", unlike in
    // US_Print.
    ForEachLine(s, [](const char *piece, bool) { US_CPrintLine(piece); });
}

void USL_PrintInCenter(const char *s, Rect r)
{
    uint16_t w, h;
    USL_MeasureString(s, &w, &h);
    const uint16_t rw = uint16_t(r.lrx - r.ulx);
    const uint16_t rh = uint16_t(r.lry - r.uly);
    // The difference is signed: text 120 wide in a rectangle 100 wide starts 10 pixels left of ulx
    // and overhangs both sides equally.
    px = r.ulx + (int(rw) - int(w)) / 2;
    py = r.uly + (int(rh) - int(h)) / 2;
    USL_DrawString(s);
}

void US_PrintCentered(const char *s)
{
    Rect r;
    r.ulx = WindowX;
    r.uly = WindowY;
    r.lrx = WindowX + WindowW;
    r.lry = WindowY + WindowH;
    USL_PrintInCenter(s, r);
}

void US_ClearWindow()
{
    VWB_Bar(WindowX, WindowY, WindowW, WindowH, 15);
    PrintX = WindowX;
    PrintY = WindowY;
}

void US_DrawWindow(uint16_t x, uint16_t y, uint16_t w, uint16_t h)
{
    WindowX = uint16_t(x * 8);
    WindowY = uint16_t(y * 8);
    WindowW = uint16_t(w * 8);
    WindowH = uint16_t(h * 8);
    PrintX = WindowX;
    PrintY = WindowY;

    // The frame lies outside the window: x 5 and w 10 give an interior of 40 to 119, with side
    // tiles at 32 and 120.
    const int sx = (int(x) - 1) * 8, sy = (int(y) - 1) * 8;
    const int right = (int(x) + int(w)) * 8, bottom = (int(y) + int(h)) * 8;

    // Reads the Window globals, so they must be set first.
    US_ClearWindow();

    VWB_DrawTile8(sx, sy, 0);
    VWB_DrawTile8(sx, bottom, 5);
    // Corners are drawn separately; for x 5 and w 10 this runs from 40 to 112, ten tiles.
    for (int i = sx + 8; i <= right - 8; i += 8)
    {
        VWB_DrawTile8(i, sy, 1);
        VWB_DrawTile8(i, bottom, 6);
    }
    VWB_DrawTile8(right, sy, 2);
    VWB_DrawTile8(right, bottom, 7);
    for (int i = sy + 8; i <= bottom - 8; i += 8)
    {
        VWB_DrawTile8(sx, i, 3);
        VWB_DrawTile8(right, i, 4);
    }
}

void US_CenterWindow(uint16_t w, uint16_t h)
{
    // An odd remainder goes right or below: h 10 leaves 15 rows, so y is 7 with 8 rows beneath.
    US_DrawWindow(uint16_t((40 - w) / 2), uint16_t((25 - h) / 2), w, h);
}

// Only coordinates are kept, not the pixels on screen.
void US_SaveWindow(WindowRec *r)
{
    r->x = WindowX;
    r->y = WindowY;
    r->w = WindowW;
    r->h = WindowH;
    r->px = PrintX;
    r->py = PrintY;
}

void US_RestoreWindow(const WindowRec *r)
{
    WindowX = uint16_t(r->x);
    WindowY = uint16_t(r->y);
    WindowW = uint16_t(r->w);
    WindowH = uint16_t(r->h);
    PrintX = uint16_t(r->px);
    PrintY = uint16_t(r->py);
}

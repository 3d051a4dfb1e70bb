// Text output in the text window: the print position, printing with line breaks, centred lines,
// formatted printing, framed windows drawn from the tile latch, and saving a window.
// All coordinates are 320 x 200 layout pixels.
#ifndef TARNVALE_VIDEO_TEXT_WINDOWS_H
#define TARNVALE_VIDEO_TEXT_WINDOWS_H

#include <cstdint>

// A saved window and print position (six 32-bit values in this order).
struct WindowRec
{
    int32_t x, y, w, h;
    int32_t px, py;
};

// A rectangle: upper-left corner (ulx, uly) and lower-right corner (lrx, lry).
struct Rect
{
    int ulx, uly, lrx, lry;
};

// The print position of the US_ printing routines.
extern uint16_t PrintX;
extern uint16_t PrintY;
// The text window.
extern uint16_t WindowX;
extern uint16_t WindowY;
extern uint16_t WindowW;
extern uint16_t WindowH;

// Prints s at the print position; each "\n" goes back to WindowX one font height lower; after the
// last piece PrintX is just right of it.
void US_Print(const char *s);
// Prints n in decimal.
void US_PrintUnsigned(unsigned long n);
// Prints n in decimal, with a minus sign when negative.
void US_PrintSigned(long n);
// Formats (at most 255 characters kept) and prints with US_Print.
void US_Printf(const char *format, ...) __attribute__((format(printf, 1, 2)));
// Formats (at most 255 characters kept) and prints with US_CPrint.
void US_CPrintf(const char *format, ...) __attribute__((format(printf, 1, 2)));
// One line centred in the window at PrintY; PrintY grows by its height. Quit with
// "US_CPrintLine() - String exceeds width" when it is wider than the window.
void US_CPrintLine(const char *s);
// US_CPrintLine for each "\n"-separated line.
void US_CPrint(const char *s);
// s centred in the rectangle.
void USL_PrintInCenter(const char *s, Rect r);
// s centred in the text window.
void US_PrintCentered(const char *s);

// Fills the window with colour 15; the print position goes to its corner.
void US_ClearWindow();
// The window (8x, 8y, 8w, 8h), cleared, with a frame of 8 x 8 tiles around it.
void US_DrawWindow(uint16_t x, uint16_t y, uint16_t w, uint16_t h);
// US_DrawWindow centred in the 40 x 25 grid of 8-pixel units.
void US_CenterWindow(uint16_t w, uint16_t h);
// Copies the window and print position into `r`.
void US_SaveWindow(WindowRec *r);
// Copies them back from `r`.
void US_RestoreWindow(const WindowRec *r);

#endif

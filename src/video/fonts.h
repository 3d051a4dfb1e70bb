// Proportional fonts (graphics chunks 1 and 2): measuring and drawing a string at the drawing
// position in layout coordinates, through the replaceable print hooks.
//
// Font chunk layout (little-endian): int16 height; int16 location[256], the offset of each glyph's
// pixel data from the start of the chunk; int8 width[256] (0: no glyph); then for glyph c, at
// location[c], `height` rows of width[c] bytes, a non-zero byte being a set pixel.
#ifndef TARNVALE_VIDEO_FONTS_H
#define TARNVALE_VIDEO_FONTS_H

#include <cstdint>

#include "data/graphics_file.h" // STARTFONT, NUMFONT: font f is graphics chunk STARTFONT + f
// Bytes of the font header (height, locations, widths) before the glyph data.
constexpr int FONTHEADERSIZE = 2 + 2 * 256 + 256;
// The glyph drawn as the text cursor of line input.
constexpr int CURSORGLYPH = 128;

// The font in use (0 or 1).
extern int fontnumber;
// Colour of set glyph pixels, and the colour line input erases with.
extern uint8_t fontcolor;
extern uint8_t backcolor;
// The drawing position of the string routines, layout pixels; px ends just right of what was drawn.
extern int px;
extern int py;

// A measuring routine: width and height in layout pixels of a string in the current font.
typedef void (*MeasureStringRoutine)(const char *s, uint16_t *width, uint16_t *height);
// A drawing routine: draws a string at (px, py) and advances px.
typedef void (*DrawStringRoutine)(const char *s);
// The hooks every US_ printing routine measures and draws through; they start as
// VW_MeasurePropString and VWB_DrawPropString.
extern MeasureStringRoutine USL_MeasureString;
extern DrawStringRoutine USL_DrawString;
// Replaces the two hooks (null puts back the proportional-font routines).
void US_SetPrintRoutines(MeasureStringRoutine measure, DrawStringRoutine print);

// height = the current font's height; width = sum of the glyph widths of s (16-bit arithmetic).
void VW_MeasurePropString(const char *s, uint16_t *width, uint16_t *height);
// Draws s with the current font at (px, py) in fontcolor; unset pixels are left untouched. Pixels
// that would fall outside the screen are not drawn. px grows by one per glyph column.
void VWB_DrawPropString(const char *s);

// The current font chunk after checking it (cached, header complete, every glyph inside the
// chunk). An absent or damaged font stops the program through Quit naming the graphics file.
const uint8_t *VWL_CurrentFont();
// Height of a font chunk and the width of one glyph (0 when absent).
int VWL_FontHeight(const uint8_t *font);
int VWL_GlyphWidth(const uint8_t *font, uint8_t c);

#endif

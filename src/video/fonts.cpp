// Proportional fonts: checking a font chunk, measuring and drawing strings.
#include "video/fonts.h"

#include <cstdio>
#include <cstring>

#include "frame/command_line.h"
#include "frame/quit.h"
#include "frame/startup.h"
#include "video/display.h"
#include "video/pictures.h"

int fontnumber = 0;
uint8_t fontcolor = 0;
uint8_t backcolor = 0;
int px = 0;
int py = 0;

MeasureStringRoutine USL_MeasureString = VW_MeasurePropString;
DrawStringRoutine USL_DrawString = VWB_DrawPropString;

void US_SetPrintRoutines(MeasureStringRoutine measure, DrawStringRoutine print)
{
    USL_MeasureString = measure ? measure : VW_MeasurePropString;
    USL_DrawString = print ? print : VWB_DrawPropString;
}

static inline int ReadInt16(const uint8_t *p)
{
    return int16_t(uint16_t(p[0] | (p[1] << 8)));
}

int VWL_FontHeight(const uint8_t *font)
{
    return ReadInt16(font);
}

int VWL_GlyphWidth(const uint8_t *font, uint8_t c)
{
    return int8_t(font[2 + 2 * 256 + c]);
}

// Offset of glyph c's pixel data from the start of the font.
static inline int GlyphLocation(const uint8_t *font, uint8_t c)
{
    return ReadInt16(font + 2 + 2 * c);
}

// The block of each font last found sound, and grsegschanges then: a string is drawn with the same
// font block again and again, and it is checked again only once the cache has changed.
static const uint8_t *checkedfont[NUMFONT];
static uint32_t checkedat[NUMFONT];

const uint8_t *VWL_CurrentFont()
{
    // GUARD: a font is checked whole before any of it is read: a missing chunk, a header cut short,
    // a negative height or width, or a glyph whose rows lie outside the chunk stop the program with
    // a message naming the graphics file, instead of reads outside the block.
    if (fontnumber < 0 || fontnumber >= NUMFONT)
        Quit("VWL_CurrentFont: vgagraph.%s has no font %d!", graphext, fontnumber);
    const int chunk = STARTFONT + fontnumber;
    const uint8_t *font = grsegs[chunk];
    if (!font)
        Quit("vgagraph.%s: font %d (graphics chunk %d) is absent or not loaded!", graphext,
             fontnumber, chunk);
    if (font == checkedfont[fontnumber] && checkedat[fontnumber] == grsegschanges)
        return font;
    const int32_t size = VWL_ChunkSize(chunk);
    if (size >= 0 && size < FONTHEADERSIZE)
        Quit("vgagraph.%s: font %d (graphics chunk %d) is cut short: %li bytes!", graphext,
             fontnumber, chunk, long(size));
    const int height = VWL_FontHeight(font);
    if (height < 0)
        Quit("vgagraph.%s: font %d (graphics chunk %d) has the height %d!", graphext, fontnumber,
             chunk, height);
    for (int c = 0; c < 256; c++)
    {
        const int width = VWL_GlyphWidth(font, uint8_t(c));
        if (width == 0)
            continue;
        const int location = GlyphLocation(font, uint8_t(c));
        const bool inside = width > 0 && location >= 0 &&
                            (size < 0 || int64_t(location) + int64_t(width) * height <= size);
        if (!inside)
            Quit("vgagraph.%s: font %d (graphics chunk %d) has a damaged glyph %d (at %d, %d "
                 "wide)!",
                 graphext, fontnumber, chunk, c, location, width);
    }
    checkedfont[fontnumber] = font;
    checkedat[fontnumber] = grsegschanges;
    return font;
}

void VW_MeasurePropString(const char *s, uint16_t *width, uint16_t *height)
{
    const uint8_t *font = VWL_CurrentFont();
    uint16_t w = 0;
    for (const unsigned char *c = reinterpret_cast<const unsigned char *>(s); *c; c++)
        w = uint16_t(w + VWL_GlyphWidth(font, *c));
    *width = w;
    *height = uint16_t(VWL_FontHeight(font));
}

void VWB_DrawPropString(const char *s)
{
    const uint8_t *font = VWL_CurrentFont();
    const int height = VWL_FontHeight(font);
    uint8_t *pixels = VL_LockSurface(curSurface);
    if (!pixels)
        return;
    const int64_t scale = scaleFactor;
    const int64_t maxX = screenWidth, maxY = screenHeight;
    const uint8_t color = fontcolor;
    // GUARD: glyph blocks are clipped at the screen's edges (rows once for the whole string), so
    // text placed partly off the screen is cut instead of written outside the buffer.
    int firstRow = 0, endRow = height;
    for (int row = 0; row < height; row++)
    {
        int64_t y0 = (int64_t(py) + row) * scale;
        if (y0 < 0)
            firstRow = row + 1;
        if (y0 + scale > maxY && endRow == height)
            endRow = row;
    }
    if (endRow < firstRow)
        endRow = firstRow;
    for (const unsigned char *c = reinterpret_cast<const unsigned char *>(s); *c; c++)
    {
        const int width = VWL_GlyphWidth(font, *c);
        const uint8_t *glyph = font + GlyphLocation(font, *c);
        for (int column = 0; column < width; column++, px++)
        {
            const int64_t x0 = int64_t(px) * scale;
            if (x0 < 0 || x0 + scale > maxX)
                continue;
            for (int row = firstRow; row < endRow; row++)
            {
                if (!glyph[size_t(row) * size_t(width) + size_t(column)])
                    continue;
                uint8_t *dest = pixels + size_t((int64_t(py) + row) * scale) * curPitch + size_t(x0);
                if (scale == 1)
                    *dest = color;
                else
                    for (int64_t k = 0; k < scale; k++, dest += curPitch)
                        memset(dest, color, size_t(scale));
            }
        }
    }
    VL_UnlockSurface(curSurface);
}

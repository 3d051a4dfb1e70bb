// The game palette (from data/gamepal.rgb, built in by the build) and the sign-on picture, drawn
// here by code into a 320 x 200 byte picture.
#include "frame/builtin_art.h"

#include <cstring>

const SDL_Color gamepal[256] = {
#include "gamepal_colors.inc"
};

// ---- the sign-on picture ----

static const int W = signonWidth, H = signonHeight;

// Palette indices used by the design (EGA colours 0 to 15 and two of our own).
enum : uint8_t
{
    colBackground = 17, // deep blue; also the bottom strip (pixel (0, 0))
    colBlack = 0,
    colBrown = 6,
    colGrey = 7,
    colDarkGrey = 8,
    colLightBlue = 9,
    colYellow = 14,
    colWhite = 15,
    colPanel = 38,    // near black
    colBrick = 45,    // dark red
    colMortar = 24,   // near black grey
};

static uint8_t picture[W * H];
const uint8_t *const signon = picture;

static void Fill(int x, int y, int w, int h, uint8_t c)
{
    for (int j = y; j < y + h; j++)
        for (int i = x; i < x + w; i++)
            if (i >= 0 && i < W && j >= 0 && j < H)
                picture[j * W + i] = c;
}

static void Frame(int x, int y, int w, int h, uint8_t light, uint8_t dark)
{
    Fill(x, y, w, 1, light);
    Fill(x, y, 1, h, light);
    Fill(x, y + h - 1, w, 1, dark);
    Fill(x + w - 1, y, 1, h, dark);
}

// A 5 x 7 block font, just the letters the picture needs; each row is 5 bits, bit 4 leftmost.
struct Glyph
{
    char letter;
    uint8_t rows[7];
};
static const Glyph glyphs[] = {
    {'A', {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
    {'B', {0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E}},
    {'C', {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E}},
    {'D', {0x1E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x1E}},
    {'E', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}},
    {'K', {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11}},
    {'L', {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F}},
    {'M', {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11}},
    {'N', {0x11, 0x19, 0x15, 0x13, 0x11, 0x11, 0x11}},
    {'O', {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}},
    {'R', {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11}},
    {'T', {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}},
    {'V', {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04}},
    {'3', {0x1E, 0x01, 0x01, 0x0E, 0x01, 0x01, 0x1E}},
};

static const uint8_t *FindGlyph(char letter)
{
    for (const Glyph &g : glyphs)
        if (g.letter == letter)
            return g.rows;
    return nullptr; // a space
}

// Width in pixels of `text` drawn at `scale` (6 glyph columns per letter, the last gap dropped).
static int TextWidth(const char *text, int scale)
{
    return ((int)strlen(text) * 6 - 1) * scale;
}

static void DrawText(const char *text, int x, int y, int scale, uint8_t color, uint8_t shadow)
{
    for (; *text; text++, x += 6 * scale)
    {
        const uint8_t *rows = FindGlyph(*text);
        if (!rows)
            continue;
        for (int r = 0; r < 7; r++)
            for (int c = 0; c < 5; c++)
                if (rows[r] & (0x10 >> c))
                {
                    Fill(x + c * scale + 1, y + r * scale + 1, scale, scale, shadow);
                    Fill(x + c * scale, y + r * scale, scale, scale, color);
                }
    }
}

static void DrawCentred(const char *text, int y, int scale, uint8_t color, uint8_t shadow)
{
    DrawText(text, (W - TextWidth(text, scale)) / 2, y, scale, color, shadow);
}

// Small device pictures beside the four marker slots (x 164, rows 82, 105, 128, 151).
static void DrawMouse(int x, int y)
{
    Fill(x + 2, y, 6, 10, colGrey);
    Fill(x + 1, y + 2, 8, 7, colGrey);
    Fill(x + 4, y, 1, 4, colDarkGrey);
    Fill(x + 5, y - 4, 1, 4, colDarkGrey);
}

static void DrawJoystick(int x, int y)
{
    Fill(x, y + 7, 10, 3, colGrey);
    Fill(x + 4, y, 2, 7, colDarkGrey);
    Fill(x + 3, y - 2, 4, 3, colBrick);
}

static void DrawNote(int x, int y)
{
    Fill(x + 6, y - 3, 1, 10, colGrey);
    Fill(x + 6, y - 3, 4, 2, colGrey);
    Fill(x + 3, y + 6, 4, 3, colGrey);
}

static void DrawSpeaker(int x, int y)
{
    Fill(x, y + 1, 3, 5, colGrey);
    for (int i = 0; i < 4; i++)
        Fill(x + 3 + i, y + 1 - i, 1, 5 + 2 * i, colGrey);
    Fill(x + 9, y, 1, 7, colDarkGrey);
}

static void DrawSignon()
{
    memset(picture, colBackground, sizeof picture);

    // Title and the program's name.
    DrawCentred("BRACKMOOR 3D", 10, 4, colYellow, colBrown);
    DrawCentred("TARNVALE", 48, 2, colLightBlue, colBlack);

    // Left panel: three columns of ten sockets where IntroScreen lights its bars
    // (x 49, 89, 129; bar i at y 163 - 8i, 6 x 5).
    Fill(36, 76, 114, 100, colPanel);
    Frame(36, 76, 114, 100, colDarkGrey, colBlack);
    for (int column = 0; column < 3; column++)
        for (int i = 0; i < 10; i++)
            Fill(49 + 40 * column, 163 - 8 * i, 6, 5, colDarkGrey);

    // Right panel: four device rows with a socket for the 12 x 2 marker at x 164.
    Fill(156, 76, 128, 100, colPanel);
    Frame(156, 76, 128, 100, colDarkGrey, colBlack);
    static const int rows[4] = {82, 105, 128, 151};
    for (int r = 0; r < 4; r++)
    {
        Fill(164, rows[r], 12, 2, colDarkGrey);
        Fill(184, rows[r] + 2, 86, 1, colDarkGrey);
    }
    DrawMouse(200, rows[0] - 8);
    DrawJoystick(200, rows[1] - 9);
    DrawNote(200, rows[2] - 8);
    DrawSpeaker(200, rows[3] - 8);

    // A course of bricks above the bottom strip.
    Fill(0, 178, W, 9, colMortar);
    for (int course = 0; course < 2; course++)
        for (int x = (course ? -8 : 0); x < W; x += 16)
            Fill(x + 1, 178 + course * 4 + 1, 15, 3, colBrick);

    // The bottom strip (rows 189 to 199) stays the background colour, the colour of pixel (0, 0),
    // for the "press a key" line.
    Fill(0, 189, W, H - 189, picture[0]);
    Fill(0, 0, W, 2, colBackground);
}

// Drawn once when the program loads; nothing reads the picture before start-up.
static const bool signonDrawn = (DrawSignon(), true);

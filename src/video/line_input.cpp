// Line input: editing one line with keys, arrows, joystick and buttons, with a blinking cursor.
#include "video/line_input.h"

#include <cctype>
#include <cstring>

#include "frame/clock.h"
#include "input/input_manager.h"
#include "menu/control_reading.h"
#include "video/display.h"
#include "video/fonts.h"

// The characters the joystick (or the up and down arrows) steps through, in order.
static const char LetterSet[] = " ABCDEFGHIJKLMNOPQRSTUVWXYZ.,-!?0123456789";
static constexpr int LetterCount = sizeof(LetterSet) - 1; // 42

// Tics: the repeat delays of directions and buttons, and the cursor's half period.
static constexpr int32_t RepeatDelay = 17;      // after a change of direction, between buttons
static constexpr int32_t DirectionRepeat = 8;   // between two repeated direction actions
static constexpr int32_t BlinkHalfPeriod = 35;  // the cursor flips after more than this

void USL_XORICursor(int x, int y, const char *s, uint16_t cursor)
{
    static bool status = false; // whether the cursor is showing
    char start[MaxString];
    size_t length = strlen(s);
    if (cursor < length)
        length = cursor;
    if (length >= sizeof(start))
        length = sizeof(start) - 1;
    memcpy(start, s, length);
    start[length] = '\0';
    uint16_t w, h;
    USL_MeasureString(start, &w, &h);

    // QUIRK: the cursor is removed by drawing it again in backcolor, not by an exclusive or, so
    // it also clears the text pixels under its column (the last column of the character before
    // it); the edited line has always looked like this and screens of it are compared as they are.
    static const char cursorGlyph[2] = {char(CURSORGLYPH), '\0'};
    px = x + w - 1;
    py = y;
    status = !status;
    if (status)
        USL_DrawString(cursorGlyph);
    else
    {
        uint8_t color = fontcolor;
        fontcolor = backcolor;
        USL_DrawString(cursorGlyph);
        fontcolor = color;
    }
}

// The character after (forwards) or before c in the letter set; a character outside the set
// becomes "A" going forwards and "9" going backwards.
static char RotateLetter(char c, bool forwards)
{
    const char *at = c ? strchr(LetterSet, c) : nullptr;
    if (!at)
        return forwards ? 'A' : '9';
    int index = int(at - LetterSet);
    index = forwards ? (index + 1) % LetterCount : (index + LetterCount - 1) % LetterCount;
    return LetterSet[index];
}

// Width in layout pixels of s in the current font.
static uint16_t TextWidth(const char *s)
{
    uint16_t w, h;
    USL_MeasureString(s, &w, &h);
    return w;
}

bool US_LineInput(int x, int y, char *buf, const char *def, bool escok, int maxchars, int maxwidth)
{
    // GUARD: the line holds at most MaxString - 1 characters whatever maxchars a caller passes,
    // and the starting text is cut to that limit, so neither the line nor `buf` is written past it.
    int limit = maxchars < 0 ? 0 : maxchars;
    if (limit > MaxString - 1)
        limit = MaxString - 1;

    char s[MaxString], olds[MaxString];
    s[0] = '\0';
    if (def)
    {
        size_t length = strlen(def);
        if (length > size_t(limit))
            length = size_t(limit);
        memcpy(s, def, length);
        s[length] = '\0';
    }
    olds[0] = '\0';
    int cursor = int(strlen(s));
    bool cursormoved = true, redraw = true;
    bool cursorvis = false, done = false, result = false;
    int lastdir = ctl_none;
    uint32_t lasttime = GetTimeCount();
    uint32_t lastdirtime = lasttime, lastdirmovetime = lasttime;
    uint32_t lastbuttontime = lasttime + RepeatDelay;
    LastScan = 0;
    LastASCII = 0;

    // Whether one more character may be added: below the limit and (without a width limit, or)
    // narrower than maxwidth.
    auto roomForMore = [&]() {
        return int(strlen(s)) < limit && (maxwidth == 0 || int(TextWidth(s)) < maxwidth);
    };

    while (!done)
    {
        CursorInfo ci;
        ReadAnyControl(&ci);
        if (cursorvis)
            USL_XORICursor(x, y, s, uint16_t(cursor));
        ScanCode sc = LastScan;
        LastScan = 0;
        char c = LastASCII;
        LastASCII = 0;
        bool checkkey = true;
        const uint32_t curtime = GetTimeCount();

        // Directions: at once on a change, then repeated while held.
        if (ci.direction != lastdir ||
            (int32_t(curtime - lastdirtime) > RepeatDelay &&
             int32_t(curtime - lastdirmovetime) > DirectionRepeat))
        {
            if (ci.direction != lastdir)
            {
                lastdir = ci.direction;
                lastdirtime = curtime;
            }
            lastdirmovetime = curtime;

            switch (ci.direction)
            {
            case ctl_west:
                if (cursor)
                {
                    // A space that ends the text goes when the cursor leaves it.
                    if (s[cursor] == ' ' && s[cursor + 1] == '\0')
                        s[cursor] = '\0';
                    cursor--;
                }
                cursormoved = true;
                checkkey = false;
                break;
            case ctl_east:
                if (cursor < MaxString - 1)
                {
                    if (s[cursor])
                        cursor++;
                    else if (roomForMore())
                    {
                        s[cursor] = ' ';
                        s[cursor + 1] = '\0';
                        cursor++;
                    }
                }
                cursormoved = true;
                checkkey = false;
                break;
            case ctl_north:
            case ctl_south:
                if (s[cursor] || roomForMore())
                {
                    if (!s[cursor])
                        s[cursor + 1] = '\0';
                    s[cursor] = RotateLetter(s[cursor], ci.direction == ctl_north);
                    redraw = true;
                }
                checkkey = false;
                break;
            default:
                break;
            }
        }

        // Buttons, with a pause between two.
        if (int32_t(curtime - lastbuttontime) > RepeatDelay)
        {
            if (ci.button0)
            {
                strcpy(buf, s);
                done = true;
                result = true;
                checkkey = false;
            }
            if (ci.button1 && escok)
            {
                done = true;
                result = false;
                checkkey = false;
            }
            if (ci.button2)
            {
                lastbuttontime = curtime;
                if (cursor)
                {
                    memmove(s + cursor - 1, s + cursor, strlen(s + cursor) + 1);
                    cursor--;
                    redraw = true;
                }
                cursormoved = true;
                checkkey = false;
            }
        }

        if (checkkey)
        {
            switch (sc)
            {
            case SDLK_LEFT:
                if (cursor)
                    cursor--;
                c = 0;
                cursormoved = true;
                break;
            case SDLK_RIGHT:
                if (s[cursor])
                    cursor++;
                c = 0;
                cursormoved = true;
                break;
            case SDLK_HOME:
                cursor = 0;
                c = 0;
                cursormoved = true;
                break;
            case SDLK_END:
                cursor = int(strlen(s));
                c = 0;
                cursormoved = true;
                break;
            case SDLK_RETURN:
                strcpy(buf, s);
                done = true;
                result = true;
                c = 0;
                break;
            case SDLK_ESCAPE:
                if (escok)
                {
                    done = true;
                    result = false;
                }
                c = 0;
                break;
            case SDLK_BACKSPACE:
                if (cursor)
                {
                    memmove(s + cursor - 1, s + cursor, strlen(s + cursor) + 1);
                    cursor--;
                    redraw = true;
                }
                c = 0;
                cursormoved = true;
                break;
            case SDLK_DELETE:
                if (s[cursor])
                {
                    memmove(s + cursor, s + cursor + 1, strlen(s + cursor + 1) + 1);
                    redraw = true;
                }
                c = 0;
                cursormoved = true;
                break;
            case SDLK_UP:
            case SDLK_DOWN:
            case SDLK_PAGEUP:
            case SDLK_PAGEDOWN:
            case SDLK_INSERT:
            case SDLK_KP5:
                c = 0;
                break;
            default:
                break;
            }

            if (c && isprint(static_cast<unsigned char>(c)))
            {
                int length = int(strlen(s));
                if (length < MaxString - 1 && roomForMore())
                {
                    memmove(s + cursor + 1, s + cursor, size_t(length - cursor) + 1);
                    s[cursor] = c;
                    cursor++;
                    redraw = true;
                }
            }
        }

        if (redraw)
        {
            // Text is transparent: the old text is erased by drawing it again in backcolor.
            px = x;
            py = y;
            uint8_t color = fontcolor;
            fontcolor = backcolor;
            USL_DrawString(olds);
            fontcolor = color;
            strcpy(olds, s);
            px = x;
            py = y;
            USL_DrawString(s);
            redraw = false;
        }

        if (cursormoved)
        {
            // Shown at once after a move.
            cursorvis = false;
            lasttime = curtime - 70;
            cursormoved = false;
        }
        if (int32_t(curtime - lasttime) > BlinkHalfPeriod)
        {
            lasttime = curtime;
            cursorvis = !cursorvis;
        }
        else
            SleepMilliseconds(5);
        if (cursorvis)
            USL_XORICursor(x, y, s, uint16_t(cursor));

        VH_UpdateScreen();
    }

    if (cursorvis)
        USL_XORICursor(x, y, s, uint16_t(cursor));
    if (!result)
    {
        px = x;
        py = y;
        USL_DrawString(olds);
    }
    VH_UpdateScreen();
    IN_ClearKeysDown();
    return result;
}

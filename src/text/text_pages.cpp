// Help and end-text pages: the markup parser, the page layout and the pager.
//
// The article is scanned through `text`; every loop here stops at the article's terminating zero
// byte and never steps over it, and BackPage never steps before the article's start, so damaged
// markup can end a page early or stop the program with a message, but never read outside the
// article.
#include "text/text_pages.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "data/cache.h"
#include "data/graphics_file.h"
#include "frame/builtin_art.h"
#include "frame/clock.h"
#include "frame/quit.h"
#include "frame/startup.h"
#include "game/game_state.h"
#include "input/input_manager.h"
#include "menu/control_reading.h"
#include "menu/menu_framework.h"
#include "sound/digitized_sound.h"
#include "video/display.h"
#include "video/drawing.h"
#include "video/fizzle_fade.h"
#include "video/fonts.h"
#include "video/pictures.h"

const char *text = nullptr;
int pagenum = 0;
int numpages = 0;
int rowon = 0;
int leftmargin[TEXTROWS];
int rightmargin[TEXTROWS];
int picx = 0, picy = 0, picnum = 0, picdelay = 0;
bool layoutdone = false;

static const int LAYOUTWIDTH = 320;   // the layout frame, pixels
static const int LAYOUTHEIGHT = 200;
static const int NUMBERX = 213;       // where the page counter is drawn
static const int NUMBERY = 183;

static const char *articlestart = nullptr;  // first character of the article
// Where the layout began each page of the article, by page index (pagenum before the page).
static std::vector<const char *> pagestarts;
static char articlename[32] = "the text page";  // named in the messages of damaged markup

static unsigned char Peek(const char *at)
{
    return static_cast<unsigned char>(*at);
}

// The command letter after a ^, upper case (0 at the article's end).
static int CommandLetter(const char *caret)
{
    return Peek(caret + 1) ? toupper(Peek(caret + 1)) : 0;
}

// Moves `text` one character on, unless it stands on the terminating zero byte.
static void Advance()
{
    if (*text)
        text++;
}

static void SetArticleName(const char *filename)
{
    snprintf(articlename, sizeof articlename, "%s", filename ? filename : "the text page");
}

// Whether picture chunk `chunk` can be drawn with its upper-left corner at layout (x, y): a
// picture chunk that is loaded, with a positive size that fits inside the frame. *width and
// *height receive its size.
static bool PictureFits(int chunk, int x, int y, int *width, int *height)
{
    // GUARD: picture numbers and positions come from the text file; a number outside the picture
    // chunks, a picture the graphics file does not hold, or one that would stick out of the
    // 320 x 200 frame is left out of the page instead of reaching the drawing routines.
    if (chunk < STARTPICS || chunk > LASTPIC || !pictable || !grsegs[chunk])
        return false;
    const int w = pictable[chunk - STARTPICS].width;
    const int h = pictable[chunk - STARTPICS].height;
    if (w <= 0 || h <= 0 || x < 0 || y < 0 || x + w > LAYOUTWIDTH || y + h > LAYOUTHEIGHT)
        return false;
    *width = w;
    *height = h;
    return true;
}

// The text row of a y position, kept on the page.
static int RowOf(int y)
{
    int row = (y - TOPMARGIN) / TEXTFONTHEIGHT;
    // GUARD: a ^L or picture outside the 15 rows is clamped to the first or last row.
    if (row < 0)
        row = 0;
    if (row > TEXTROWS - 1)
        row = TEXTROWS - 1;
    return row;
}

void BeginArticle(const char *article, const char *filename)
{
    text = article;
    articlestart = article;
    pagestarts.clear();
    SetArticleName(filename);
    pagenum = 0;
}

void RipToEOL()
{
    while (*text && *text != '\n')
        text++;
    Advance();
}

int ParseNumber()
{
    while (*text && !isdigit(Peek(text)))
        text++;
    int number = 0;
    while (isdigit(Peek(text)))
    {
        // GUARD: a run of digits of any length is read whole; its value stops at NUMBERLIMIT.
        number = number * 10 + (Peek(text) - '0');
        if (number > NUMBERLIMIT)
            number = NUMBERLIMIT;
        text++;
    }
    return number;
}

void ParsePicCommand()
{
    picy = ParseNumber();
    picx = ParseNumber();
    picnum = ParseNumber();
    RipToEOL();
}

void ParseTimedCommand()
{
    picy = ParseNumber();
    picx = ParseNumber();
    picnum = ParseNumber();
    picdelay = ParseNumber();
    RipToEOL();
}

void TimedPicCommand()
{
    VH_UpdateScreen();
    // GUARD: the wait comes from the text file; it is cut to 10 s so a damaged number cannot
    // freeze the screen for minutes.
    Delay(picdelay < PICDELAYLIMIT ? picdelay : PICDELAYLIMIT);
    int width, height;
    if (PictureFits(picnum, picx & ~7, picy, &width, &height))
        VWB_DrawPic(picx & ~7, picy, picnum);
}

void NewLine()
{
    if (++rowon == TEXTROWS)
    {
        // The page is full: the rest of it is never shown; the next page starts at its ^P.
        layoutdone = true;
        while (*text)
        {
            if (*text == '^')
            {
                const int letter = CommandLetter(text);
                if (letter == 'E' || letter == 'P')
                    return;
            }
            text++;
        }
        return;
    }
    px = leftmargin[rowon];
    py += TEXTFONTHEIGHT;
}

void HandleCtrls()
{
    const char ch = *text;
    Advance();
    if (ch == '\n')
        NewLine();
}

void HandleWord()
{
    char word[WORDLIMIT];
    int length = 0;
    // The first character is taken whatever it is (after an unknown ^ it may be anything), then
    // every character above the space.
    word[length++] = *text;
    Advance();
    while (Peek(text) > ' ')
    {
        word[length++] = *text++;
        if (length == WORDLIMIT)
            Quit("PageLayout: Word limit exceeded (%s)", articlename);
    }
    word[length] = 0;

    uint16_t width = 0, height = 0;
    USL_MeasureString(word, &width, &height);
    while (px + width > rightmargin[rowon])
    {
        NewLine();
        if (layoutdone)
            return;  // the word does not fit on the page and is dropped
    }
    const int newpos = px + width;
    USL_DrawString(word);
    px = newpos;
    while (*text == ' ')
    {
        px += SPACEWIDTH;
        text++;
    }
}

// ^G: the picture and the margins of the rows beside it.
static void PictureCommand()
{
    ParsePicCommand();
    int width, height;
    if (!PictureFits(picnum, picx & ~7, picy, &width, &height))
        return;
    VWB_DrawPic(picx & ~7, picy, picnum);
    const int picmid = picx + width / 2;
    int margin;
    if (picmid > SCREENMID)
        margin = picx - PICMARGIN;  // on the right: the text stops before it
    else
        margin = picx + width + PICMARGIN;  // on the left: the text starts after it
    const int top = RowOf(picy);
    const int bottom = RowOf(picy + height);
    for (int row = top; row <= bottom; row++)
    {
        if (picmid > SCREENMID)
            rightmargin[row] = margin;
        else
            leftmargin[row] = margin;
    }
    if (px < leftmargin[rowon])
        px = leftmargin[rowon];
}

// ^C: the two characters after the C, each a hex digit or not.
static void ColourCommand()
{
    Advance();  // the C
    int colour = fontcolor;
    const int first = toupper(Peek(text));
    if (isxdigit(first))
        colour = isdigit(first) ? first - '0' : first - 'A' + 10;
    colour *= 16;
    Advance();
    const int second = toupper(Peek(text));
    if (isxdigit(second))
        colour += isdigit(second) ? second - '0' : second - 'A' + 10;
    Advance();
    fontcolor = static_cast<uint8_t>(colour & 0xFF);
}

void HandleCommand()
{
    const char *caret = text;
    Advance();  // the ^
    switch (toupper(Peek(text)))
    {
    case 'B':
    {
        picy = ParseNumber();
        picx = ParseNumber();
        int width = ParseNumber();
        int height = ParseNumber();
        // GUARD: the bar comes from the text file; it is cut to the 320 x 200 frame.
        if (picx < LAYOUTWIDTH && picy < LAYOUTHEIGHT)
        {
            if (width > LAYOUTWIDTH - picx)
                width = LAYOUTWIDTH - picx;
            if (height > LAYOUTHEIGHT - picy)
                height = LAYOUTHEIGHT - picy;
            if (width > 0 && height > 0)
                VWB_Bar(picx, picy, width, height, PAGEBACKCOLOR);
        }
        RipToEOL();
        break;
    }
    case ';':
        RipToEOL();
        break;
    case 'P':
    case 'E':
        // The next page (or the end) starts here.
        layoutdone = true;
        text = caret;
        break;
    case 'C':
        ColourCommand();
        break;
    case '>':
        px = SCREENMID;
        Advance();
        break;
    case 'L':
        py = ParseNumber();
        rowon = RowOf(py);
        py = TOPMARGIN + rowon * TEXTFONTHEIGHT;
        px = ParseNumber();
        RipToEOL();
        break;
    case 'T':
        ParseTimedCommand();
        TimedPicCommand();
        break;
    case 'G':
        PictureCommand();
        break;
    case 0:
        // GUARD: a ^ as the article's last character ends the page.
        layoutdone = true;
        break;
    default:
        // The ^ is dropped; the character starts a word.
        HandleWord();
        break;
    }
}

void PageLayout(bool shownumber)
{
    const uint8_t oldfontcolor = fontcolor;
    fontcolor = 0;

    VWB_Bar(0, 0, LAYOUTWIDTH, LAYOUTHEIGHT, PAGEBACKCOLOR);
    VWB_DrawPic(0, 0, FirstPageFramePic);
    VWB_DrawPic(0, 8, FirstPageFramePic + 1);
    VWB_DrawPic(312, 8, FirstPageFramePic + 2);
    VWB_DrawPic(8, 176, FirstPageFramePic + 3);

    for (int row = 0; row < TEXTROWS; row++)
    {
        leftmargin[row] = LEFTMARGIN;
        rightmargin[row] = RIGHTMARGIN;
    }
    px = LEFTMARGIN;
    py = TOPMARGIN;
    rowon = 0;
    layoutdone = false;

    if (pagenum >= 0 && static_cast<size_t>(pagenum) < pagestarts.size())
        pagestarts[pagenum] = text;
    else if (pagenum >= 0 && static_cast<size_t>(pagenum) == pagestarts.size())
        pagestarts.push_back(text);

    while (*text && Peek(text) <= ' ')
        text++;
    if (*text != '^' || CommandLetter(text) != 'P')
        Quit("PageLayout: Text not headed with ^P (%s)", articlename);
    RipToEOL();

    while (!layoutdone)
    {
        const unsigned char ch = Peek(text);
        if (ch == 0)
            layoutdone = true;  // GUARD: the article ends inside a page (a number ran into its end)
        else if (ch == '^')
            HandleCommand();
        else if (ch == '\t')
        {
            // QUIRK: the tab stop is taken with an 8-bit mask, so a tab right of x 247 goes back
            // to x 0, as the articles were laid out with.
            px = (px + 8) & 0xF8;
            text++;
        }
        else if (ch <= ' ')
            HandleCtrls();
        else
            HandleWord();
    }

    pagenum++;
    if (shownumber)
    {
        char counter[32];
        snprintf(counter, sizeof counter, " %d  / %d  ", pagenum, numpages);
        px = NUMBERX;
        py = NUMBERY;
        fontcolor = PAGENUMBERCOLOR;
        USL_DrawString(counter);
    }
    fontcolor = oldfontcolor;
}

void BackPage()
{
    pagenum--;
    // GUARD: a ^P inside a comment or a word is no page start; a page already laid out is gone back
    // to where the layout began it, so paging back never shows a page from such a ^P.
    if (pagenum >= 0 && static_cast<size_t>(pagenum) < pagestarts.size())
    {
        text = pagestarts[pagenum];
        return;
    }
    while (text > articlestart)
    {
        text--;
        if (*text == '^' && CommandLetter(text) == 'P')
            return;
    }
}

void CacheLayoutGraphics()
{
    const char *start = text;
    numpages = 0;
    pagenum = 0;
    // The scan covers at most CACHESCANLIMIT characters and stops at the article's end.
    while (*text && text - start < CACHESCANLIMIT)
    {
        if (*text != '^')
        {
            text++;
            continue;
        }
        text++;
        const int letter = toupper(Peek(text));
        if (letter == 'P')
            numpages++;
        else if (letter == 'E')
        {
            for (int chunk = FirstPageFramePic; chunk <= LastPageFramePic; chunk++)
                CA_CacheGrChunk(chunk);
            text = start;
            return;
        }
        else if (letter == 'G' || letter == 'T')
        {
            if (letter == 'G')
                ParsePicCommand();
            else
                ParseTimedCommand();
            // GUARD: only picture chunks are loaded; other numbers are left out of the page.
            if (picnum >= STARTPICS && picnum <= LASTPIC)
                CA_CacheGrChunk(picnum);
        }
    }
    Quit("CacheLayoutGraphics: No ^E to terminate file! (%s)", articlename);
}

// Whether `text`, where the last page laid out stopped, stands on the ^P of another page.
static bool NextPageFollows()
{
    // GUARD: numpages comes from a plain scan for ^P, which also counts a ^P inside a comment or a
    // word; past the last page the layout really finds, the pager stays on that page instead of
    // laying out the ^E and stopping the program with "Text not headed with ^P".
    const char *at = text;
    while (*at && Peek(at) <= ' ')
        at++;
    return *at == '^' && CommandLetter(at) == 'P';
}

void ShowArticle(char *article)
{
    text = article;
    articlestart = article;
    pagestarts.clear();
    const int oldfontnumber = fontnumber;
    fontnumber = 0;
    CA_CacheGrChunk(STARTFONT);
    VWB_Bar(0, 0, LAYOUTWIDTH, LAYOUTHEIGHT, PAGEBACKCOLOR);
    CacheLayoutGraphics();

    bool newpage = true;
    bool firstpage = true;
    CursorInfo ci;
    do
    {
        if (newpage)
        {
            newpage = false;
            PageLayout(true);
            VH_UpdateScreen();
            if (firstpage)
            {
                VL_FadeIn(0, 255, gamepal, 10);
                firstpage = false;
            }
        }

        SleepMilliseconds(5);
        LastScan = 0;
        ReadAnyControl(&ci);
        int dir = ci.direction;
        if (dir != ctl_north && dir != ctl_south)
        {
            if (ci.button0)
                dir = ctl_south;
            switch (LastScan)
            {
            case SDLK_UP:
            case SDLK_LEFT:
            case SDLK_PAGEUP:
                dir = ctl_north;
                break;
            case SDLK_DOWN:
            case SDLK_RIGHT:
            case SDLK_PAGEDOWN:
            case SDLK_RETURN:
                dir = ctl_south;
                break;
            default:
                break;
            }
        }

        if (dir == ctl_east || dir == ctl_south)
        {
            if (pagenum < numpages && NextPageFollows())
                newpage = true;
            TicDelay(20);
        }
        else if (dir == ctl_west || dir == ctl_north)
        {
            if (pagenum > 1)
            {
                BackPage();
                BackPage();
                newpage = true;
            }
            TicDelay(20);
        }
    } while (LastScan != SDLK_ESCAPE && !ci.button1);

    IN_ClearKeysDown();
    fontnumber = oldfontnumber;
}

// Loads `filename` whole, pages through it and frees it; false when the file cannot be read.
static bool ShowArticleFile(const char *filename)
{
    // The block stays reachable from here while it is shown, so a Quit on damaged markup leaves
    // nothing unaccounted for; a block left by such a Quit is freed by the next load.
    static void *loaded = nullptr;
    free(loaded);
    loaded = nullptr;
    if (!CA_LoadFile(filename, &loaded) || !loaded)
        return false;
    SetArticleName(filename);
    ShowArticle(static_cast<char *>(loaded));
    free(loaded);
    loaded = nullptr;
    SetArticleName(nullptr);
    return true;
}

void HelpScreens()
{
    // A missing help file shows nothing: the menu goes on as after the last page.
    ShowArticleFile(helpfilename);
    VL_FadeOut(0, 255, 0, 0, 0, 30);
    FreeMusic();
}

void EndText()
{
    SD_StopDigitized();
    // GUARD: the episode comes from the game state (a saved game may hold anything); only
    // episodes 1 … 6 have an end text.
    if (gamestate.episode >= 0 && gamestate.episode <= 5)
    {
        char filename[sizeof endfilename];
        memcpy(filename, endfilename, sizeof filename);
        filename[6] = static_cast<char>('1' + gamestate.episode);
        ShowArticleFile(filename);
    }
    VL_FadeOut(0, 255, 0, 0, 0, 30);
    fontcolor = 0;
    backcolor = 15;
    IN_ClearKeysDown();
    if (MousePresent && IN_IsInputGrabbed())
        IN_CenterMouse();
    FreeMusic();
}

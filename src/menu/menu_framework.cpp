// The control panel's machinery: menus, the gun cursor, questions, boxes and the panel's music.
#include "menu/menu_framework.h"

#include <SDL/SDL.h>

#include "data/audio_file.h"
#include "data/graphics_file.h"
#include "frame/builtin_art.h"
#include "frame/clock.h"
#include "frame/command_line.h"
#include "input/input_manager.h"
#include "menu/main_menu.h"
#include "player/status_bar.h"
#include "sound/adlib_music.h"
#include "sound/sound_manager.h"
#include "video/display.h"
#include "video/drawing.h"
#include "video/fonts.h"
#include "video/pictures.h"
#include "video/text_windows.h"

// Index 0 is DEACTIVE in both tables, so a disabled item looks the same whether or not it is the
// current one; active state 3 also has one colour, 107, for both cases.
const uint8_t color_hlite[4] = {DEACTIVE, HIGHLIGHT, READHCOLOR, 107};
const uint8_t color_norml[4] = {DEACTIVE, TEXTCOLOR, READCOLOR, 107};

// The start value -1 matches no index, so the first menu left always takes the reprint branch at
// the end of HandleMenu.
int lastitem = -1;
int redrawitem = 1;
int lastmusic = 0;
int SoundStatus = 1;

// Rows between two items, layout pixels.
static constexpr int ItemHeight = 13;
// The gun moves half-way (6 pixels) before a step to a neighbouring active item.
static constexpr int HalfStep = 6;
// The gun's place, cleared whenever it moves: 25 x 16 from one pixel left of the gun column.
static constexpr int GunAreaWidth = 25;
static constexpr int GunAreaHeight = 16;
// Blink timing of the gun, tics: the flash frame shows 8 tics out of every 78.
static constexpr uint32_t FlashTics = 8;
static constexpr uint32_t RestTics = 70;

static void SetFontColor(int foreground, int background)
{
    fontcolor = uint8_t(foreground);
    backcolor = uint8_t(background);
}

// An item's active state as an index of the colour tables (0 for a value outside them).
static int ColorIndex(const CP_itemtype *item)
{
    // The check keeps a table read in bounds; a state of 4, say, is drawn in the disabled colour
    // but still counts as active wherever the code just tests for non-zero.
    return item->active >= 0 && item->active <= 3 ? item->active : 0;
}

// Prints item `which`'s label at its place in the current colours.
static void PrintItemLabel(CP_iteminfo *item_i, CP_itemtype *items, int which)
{
    PrintX = uint16_t(item_i->x + item_i->textoffset);
    PrintY = uint16_t(item_i->y + which * ItemHeight);
    US_Print(items[which].label);
}

void SetTextColor(CP_itemtype *items, int hlight)
{
    // `items` must point at the one item to be coloured, not at the start of the table, hence the
    // callers' `items + which`.
    const int index = ColorIndex(items);
    SetFontColor(hlight ? color_hlite[index] : color_norml[index], BKGDCOLOR);
}

void DrawMenu(CP_iteminfo *item_i, CP_itemtype *items)
{
    const int which = item_i->current;
    // PrintX is set once, before the loop, so the newline printed after each label has to bring it
    // back to WindowX. PrintY is set anew for each row, which keeps the spacing at 13 pixels
    // whatever the font height.
    WindowX = PrintX = uint16_t(item_i->x + item_i->textoffset);
    WindowY = PrintY = uint16_t(item_i->y);
    WindowW = 320;
    WindowH = 200;
    for (int i = 0; i < item_i->count; i++)
    {
        SetTextColor(items + i, which == i);
        PrintY = uint16_t(item_i->y + i * ItemHeight);
        if (items[i].active)
            US_Print(items[i].label);
        else
        {
            SetFontColor(DEACTIVE, BKGDCOLOR);
            US_Print(items[i].label);
            SetFontColor(TEXTCOLOR, BKGDCOLOR);
        }
        US_Print("\n");
    }
}

void DrawMenuGun(CP_iteminfo *iteminfo)
{
    VWB_DrawPic(iteminfo->x, iteminfo->y + iteminfo->current * ItemHeight - 2, C_CURSOR1PIC);
}

void EraseGun(CP_iteminfo *item_i, CP_itemtype *items, int x, int y, int which)
{
    // In the main menu x is 72, so the bar covers columns 71 to 95 and stops short of the labels,
    // which start at 76 + 24 = 100. The label is reprinted to take off its highlight, not to
    // repair it.
    VWB_Bar(x - 1, y, GunAreaWidth, GunAreaHeight, BKGDCOLOR);
    SetTextColor(items + which, 0);
    PrintItemLabel(item_i, items, which);
    VW_UpdateScreen();
}

void DrawHalfStep(int x, int y)
{
    VWB_DrawPic(x, y, C_CURSOR1PIC);
    VW_UpdateScreen();
    SD_PlaySound(MOVEGUN1SND);
    // Multiplying first gives 800 / 7 = 114 ms. The wait blocks, so no input is read during the
    // half step.
    SleepMilliseconds(8 * 100 / 7);
}

void DrawGun(CP_iteminfo *item_i, CP_itemtype *items, int x, int *y, int which, int basey,
             void (*routine)(int w))
{
    // *y must still hold the old place here, which may be a half step. The next line computes the
    // new place from basey, so half steps never add up: in the main menu, item 0 to 1 goes 53, 59,
    // then 66.
    VWB_Bar(x - 1, *y, GunAreaWidth, GunAreaHeight, BKGDCOLOR);
    *y = basey + which * ItemHeight;
    VWB_DrawPic(x, *y, C_CURSOR1PIC);
    SetTextColor(items + which, 1);
    PrintItemLabel(item_i, items, which);
    if (routine)
        routine(which);
    VW_UpdateScreen();
    SD_PlaySound(MOVEGUN2SND);
}

void TicDelay(int count)
{
    CursorInfo ci;
    const uint32_t start = GetTimeCount();
    // The body runs before the test because ci is filled in by it, so even an idle call sleeps
    // once. The unsigned subtraction stays right when the tic counter wraps.
    do
    {
        SleepMilliseconds(5);
        ReadAnyControl(&ci);
    } while (GetTimeCount() - start < uint32_t(count) && ci.direction != ctl_none);
}

// Steps `which` once up (-1) or down (+1), wrapping, then on until an active item.
static int StepToActive(const CP_iteminfo *item_i, const CP_itemtype *items, int which, int step)
{
    // At least one item must be active or this loop never ends. If `which` is the sole active
    // item, the search goes all the way round and returns it. With saving disabled in the main
    // menu, a step down from 3 passes 4 and stops at 5.
    do
    {
        which += step;
        if (which < 0)
            which = item_i->count - 1;
        else if (which >= item_i->count)
            which = 0;
    } while (!items[which].active);
    return which;
}

int HandleMenu(CP_iteminfo *item_i, CP_itemtype *items, void (*routine)(int w))
{
    // The caller's `current` is taken as it stands, so it has to name an active item. The loop
    // works on this local copy and stores it back after the loop ends.
    int which = item_i->current;
    // The gun column is rounded down to a multiple of 8, so the main menu's 76 becomes 72; labels
    // keep the unrounded x.
    const int x = item_i->x & ~7;
    const int basey = item_i->y - 2;
    int y = basey + which * ItemHeight;

    VWB_DrawPic(x, y, C_CURSOR1PIC);
    SetTextColor(items + which, 1);
    if (redrawitem)
        PrintItemLabel(item_i, items, which);
    if (routine)
        routine(which);
    VW_UpdateScreen();

    int shape = C_CURSOR1PIC;
    // The first wait uses the short time, so the gun flashes soon after the menu appears instead
    // of after a full rest.
    uint32_t timer = FlashTics;
    uint32_t lastBlinkTime = GetTimeCount();
    IN_ClearKeysDown();

    int exit = 0;
    CursorInfo ci;
    do
    {
        // The gun's muzzle flashes now and then.
        if (GetTimeCount() - lastBlinkTime > timer)
        {
            lastBlinkTime = GetTimeCount();
            // A move does not reset `shape`, while DrawGun draws the resting frame. After a move
            // during a flash, the next swap therefore just draws the resting frame again.
            if (shape == C_CURSOR1PIC)
            {
                shape = C_CURSOR2PIC;
                timer = FlashTics;
            }
            else
            {
                shape = C_CURSOR1PIC;
                timer = RestTics;
            }
            VWB_DrawPic(x, y, shape);
            if (routine)
                routine(which);
            VW_UpdateScreen();
        }
        else
            SleepMilliseconds(5);

        CheckPause();

        // A letter jumps to the next active item whose label begins with it.
        if (LastASCII)
        {
            // The cast keeps codes above 127 from turning negative. Lower case is folded to
            // capitals (97 becomes 65), so a label must begin with a capital to be found by its
            // letter.
            int key = (unsigned char)LastASCII;
            if (key > 96)
                key -= 32;
            // Cleared even when no label matches, so one key press is searched for once.
            LastASCII = 0;
            int found = -1;
            // Searching below the gun first and then from the top makes repeated presses cycle.
            // During a game, E goes from "Elmentes" (4) to "Elvetes" (7), and the next E wraps
            // back to 4.
            for (int i = which + 1; i < item_i->count && found < 0; i++)
                if (items[i].active && (unsigned char)items[i].label[0] == key)
                    found = i;
            for (int i = 0; i < which && found < 0; i++)
                if (items[i].active && (unsigned char)items[i].label[0] == key)
                    found = i;
            if (found >= 0)
            {
                EraseGun(item_i, items, x, y, which);
                which = found;
                DrawGun(item_i, items, x, &y, which, basey, routine);
                IN_ClearKeysDown();
            }
        }

        ReadAnyControl(&ci);
        switch (ci.direction)
        {
        case ctl_north:
            EraseGun(item_i, items, x, y, which);
            // The half step is drawn just for a move to the direct neighbour; wrapping round or
            // passing a disabled item jumps straight to the target.
            if (which > 0 && items[which - 1].active)
            {
                y -= HalfStep;
                DrawHalfStep(x, y);
            }
            which = StepToActive(item_i, items, which, -1);
            DrawGun(item_i, items, x, &y, which, basey, routine);
            // Sets the repeat rate while the direction is held; letting go ends the wait early, so
            // quick taps are not slowed down.
            TicDelay(20);
            break;
        case ctl_south:
            EraseGun(item_i, items, x, y, which);
            if (which != item_i->count - 1 && items[which + 1].active)
            {
                y += HalfStep;
                DrawHalfStep(x, y);
            }
            which = StepToActive(item_i, items, which, 1);
            DrawGun(item_i, items, x, &y, which, basey, routine);
            TicDelay(20);
            break;
        default:
            break;
        }

        if (ci.button0 || Keyboard[SDLK_SPACE] || Keyboard[SDLK_RETURN])
            exit = 1;
        // Tested after the choice, so cancel wins when both are held. Button 1 does not cancel
        // while left Alt is down.
        if ((ci.button1 && !Keyboard[SDLK_LALT]) || Keyboard[SDLK_ESCAPE])
            exit = 2;
    } while (!exit);

    IN_ClearKeysDown();

    // The label under the gun is printed again unless the gun stays on the item it came back to.
    if (lastitem != which)
    {
        VWB_Bar(x - 1, y, GunAreaWidth, GunAreaHeight, BKGDCOLOR);
        PrintItemLabel(item_i, items, which);
        redrawitem = 1;
    }
    else
        redrawitem = 0;
    if (routine)
        routine(which);
    VW_UpdateScreen();

    // Stored on cancel as well, and before the action runs, so a DrawMenu called from the action
    // or after it highlights this item.
    item_i->current = int16_t(which);
    // Must also come before the action: a menu opened by the action runs this same function and
    // leaves its own index here.
    lastitem = which;

    if (exit == 1)
    {
        // An item without an action returns with no shot and no fade, and the caller does the
        // work, as US_ControlPanel does for mi_backtodemo. The action's result is dropped, so
        // callers learn the outcome through shared flags such as StartGame.
        if (items[which].action)
        {
            ShootSnd();
            MenuFadeOut();
            items[which].action(0);
        }
        return which;
    }
    SD_PlaySound(ESCPRESSEDSND);
    return -1;
}

void WaitKeyUp()
{
    CursorInfo ci;
    for (;;)
    {
        // The state is read before waiting for events, so the call returns at once when nothing is
        // held.
        ReadAnyControl(&ci);
        if (!(ci.button0 || ci.button1 || ci.button2 || ci.button3 || Keyboard[SDLK_SPACE] ||
              Keyboard[SDLK_RETURN] || Keyboard[SDLK_ESCAPE]))
            break;
        IN_WaitAndProcessEvents();
    }
}

void Message(const char *string)
{
    // The font is loaded here because questions are also asked straight from play, where
    // SetupControlPanel has not run.
    CA_CacheGrChunk(STARTFONT + 1);
    fontnumber = 1;
    const uint8_t *font = VWL_CurrentFont();
    const int fontheight = VWL_FontHeight(font);
    int h = fontheight;
    int mw = 0, w = 0;
    // Measures the text in the font it will be printed in, one font height per line. A trailing
    // newline counts as a further empty line, so "Egy valasztas elott\nallsz: ki lepsz?\n" gets a
    // box three lines high, with Confirm's cursor on the third.
    for (const char *c = string; *c; c++)
    {
        if (*c == '\n')
        {
            if (w > mw)
                mw = w;
            w = 0;
            h += fontheight;
        }
        else
            w += VWL_GlyphWidth(font, uint8_t(*c));
    }
    // The last line counts 10 pixels wider.
    if (w + 10 > mw)
        mw = w + 10;

    // The height is centred in WindowH, which the caller must have set: CP_CheckQuick uses 160 for
    // a centre at row 80, the panel 200 for row 100. The width is always centred on column 160.
    PrintY = uint16_t(WindowH / 2 - h / 2);
    PrintX = WindowX = uint16_t(160 - mw / 2);

    DrawWindow(WindowX - 5, PrintY - 5, mw + 10, h + 10, TEXTCOLOR);
    // Draws over the outline DrawWindow has just made, so the message box gets its own edge
    // colours.
    DrawOutline(WindowX - 5, PrintY - 5, mw + 10, h + 10, 0, HIGHLIGHT);
    SetFontColor(0, TEXTCOLOR);
    US_Print(string);
    VW_UpdateScreen();
}

int Confirm(const char *string)
{
    Message(string);
    IN_ClearKeysDown();
    // Waits for the key or button that opened the question to be released, so that it cannot
    // answer it too. The cursor position must be read before anything else prints.
    WaitKeyUp();

    // The blinking cursor where the text ended.
    const int x = PrintX, y = PrintY;
    int tick = 0;
    uint32_t lastBlinkTime = GetTimeCount();
    CursorInfo ci;
    do
    {
        ReadAnyControl(&ci);
        if (GetTimeCount() - lastBlinkTime >= 10)
        {
            if (tick == 0)
                VWB_Bar(x, y, 8, 13, TEXTCOLOR);
            else
            {
                // Printing the underscore moves PrintX, so the position is put back for each
                // blink.
                PrintX = uint16_t(x);
                PrintY = uint16_t(y);
                US_Print("_");
            }
            VW_UpdateScreen();
            tick ^= 1;
            lastBlinkTime = GetTimeCount();
        }
        else
            SleepMilliseconds(5);
    } while (!Keyboard[SDLK_y] && !Keyboard[SDLK_n] && !Keyboard[SDLK_ESCAPE] && !ci.button0 &&
             !ci.button1);

    int xit = 0;
    // Yes is tested first, so Y held together with N or Escape counts as yes.
    if (Keyboard[SDLK_y] || ci.button0)
    {
        xit = 1;
        ShootSnd();
    }

    IN_ClearKeysDown();
    // Without this wait the menu that takes over could read the held answer as its own choice or
    // cancel.
    WaitKeyUp();
    // QUIRK: a "yes" plays the shot a second time here, after the keys are up; the answer's
    // sound is always the last one heard.
    SD_PlaySound(xit ? SHOOTSND : ESCPRESSEDSND);
    return xit;
}

void CacheLump(int lumpstart, int lumpend)
{
    for (int i = lumpstart; i <= lumpend; i++)
        CA_CacheGrChunk(i);
}

void UnCacheLump(int lumpstart, int lumpend)
{
    for (int i = lumpstart; i <= lumpend; i++)
        CA_UnCacheGrChunk(i);
}

void SetupControlPanel()
{
    CA_CacheGrChunk(STARTFONT + 1);
    CacheLump(FirstControlPanelPic, LastControlPanelPic);
    SetFontColor(TEXTCOLOR, BKGDCOLOR);
    fontnumber = 1;
    WindowH = 200;
    // A height of 480 leaves 80 rows over against the 200-row layout, so the whole screen is
    // blanked first; 400 divides evenly and is left alone.
    if (screenHeight % 200 != 0)
        VL_ClearScreen(0);

    // Saving is switched on here but not off again; that is done where a game ends, in CP_EndGame
    // and the F7 case of CP_CheckQuick.
    if (ingame)
        MainItems[mi_savegame].active = 1;
    else
        CA_LoadAllSounds();

    if (IN_IsInputGrabbed())
        IN_CenterMouse();
}

void CleanupControlPanel()
{
    // Must free the same range SetupControlPanel loaded. The font chunk loaded there is not freed
    // here.
    UnCacheLump(FirstControlPanelPic, LastControlPanelPic);
    fontnumber = 0;
}

void DrawWindow(int x, int y, int w, int h, int wcolor)
{
    VWB_Bar(x, y, w, h, wcolor);
    DrawOutline(x, y, w, h, BORD2COLOR, DEACTIVE);
}

void DrawOutline(int x, int y, int w, int h, int color1, int color2)
{
    VWB_Hlin(x, x + w, y, color2);
    VWB_Vlin(y, y + h, x, color2);
    // These two lines lie at y + h and x + w, just past a bar of the same size, so a window covers
    // one pixel more each way. Drawn last, color1 takes the corners shared with color2.
    VWB_Hlin(x, x + w, y + h, color1);
    VWB_Vlin(y, y + h, x + w, color1);
}

void ClearMScreen()
{
    VWB_Bar(0, 0, 320, 200, BORDCOLOR);
}

void DrawStripes(int y)
{
    VWB_Bar(0, y, 320, 24, 0);
    VWB_Hlin(0, 319, y + 22, STRIPE);
}

int StartCPMusic(int song)
{
    lastmusic = song;
    // The position has to be taken before the new song starts. US_ControlPanel keeps it in
    // lastgamemusicoffset when opened during a game.
    const int lastoffs = SD_MusicOff();
    // QUIRK: the chunk dropped is the new song's (lastmusic is already the new number), so the
    // chunk of the music that was playing stays loaded; the play loop frees the level music itself.
    CA_UnCacheAudioChunk(STARTMUSIC + lastmusic);
    SD_StartMusic(STARTMUSIC + song);
    return lastoffs;
}

void FreeMusic()
{
    CA_UnCacheAudioChunk(STARTMUSIC + lastmusic);
}

void CheckPause()
{
    if (!Paused)
        return;
    // The menu does not halt on a pause: the first press silences the music (1 to 0), the next
    // brings it back (0 to 1).
    if (SoundStatus == 0)
        SD_MusicOn();
    else if (SoundStatus == 1)
        SD_MusicOff();
    SoundStatus ^= 1;
    SleepMilliseconds(24);
    IN_ClearKeysDown();
    // Clearing the flag makes each pause press count once; otherwise the music would flip on every
    // pass of the menu loop.
    Paused = false;
}

void ShootSnd()
{
    SD_PlaySound(SHOOTSND);
}

void MenuFadeOut()
{
    VL_FadeOut(0, 255, MenuFadeRed, 0, 0, 10);
}

void MenuFadeIn()
{
    // HandleMenu fades out before running an action, so the next screen has to be drawn first and
    // then shown with this call, as US_ControlPanel does after DrawMainMenu.
    VL_FadeIn(0, 255, gamepal, 10);
}

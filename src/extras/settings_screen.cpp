// The settings screen (see settings_screen.h): a table of rows, the screen's loop and its drawing.
#include "extras/settings_screen.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "data/graphics_file.h"
#include "extras/display_live.h"
#include "extras/gamepad.h"
#include "extras/key_layout.h"
#include "extras/screen_keeper.h"
#include "extras/volumes.h"
#include "frame/builtin_art.h"
#include "frame/clock.h"
#include "frame/command_line.h"
#include "game/play_loop.h"
#include "input/input_manager.h"
#include "menu/control_reading.h"
#include "menu/menu_framework.h"
#include "sound/sound_manager.h"
#include "video/display.h"
#include "video/drawing.h"
#include "video/fonts.h"
#include "video/pictures.h"
#include "video/text_windows.h"

// One row of the screen: its label, the Hungarian words of a choice setting (null: the file's own
// kind of value), and whether it decides the display (marked "*").
struct settingsrow_t
{
    const char *label;
    const char *words;  // '|' between them, one a choice
    bool atstart;
};

// The volume keys' names on the screen: the key itself.
#define VOLUMEKEYNAMES "nincs|-|=|[|]|;|'|,|.|/|\\|`"

static const settingsrow_t rows[NUMSETTINGS] = {
    {"Sima mozgas", nullptr, false},                   // set_smooth
    {"Kepek masodpercenkent", nullptr, false},         // set_max_fps
    {"Fuggoleges szinkron", nullptr, true},            // set_vsync
    {"Teljes kepernyo", "mod|asztal", true},           // set_fullscreen
    {"Nagyitas", "egesz szeres|barmennyi", true},      // set_desktop_scale
    {"Rajzolo szalak", nullptr, false},                // set_render_threads
    {"Eger nezes", nullptr, false},                    // set_mouse_look
    {"Eger nezes erzekenysege", nullptr, false},       // set_mouse_look_speed
    {"Eger fel-le: jaras", nullptr, false},            // set_mouse_move
    {"Billentyuk", "eredeti|WASD", false},             // set_keys
    {"Zene hangereje", nullptr, false},                // set_music_volume
    {"Effektek hangereje", nullptr, false},            // set_effects_volume
    {"Hangero billentyuk", nullptr, false},            // set_volume_keys
    {"Terkep", nullptr, false},                        // set_automap
    {"Mindig fut", nullptr, false},                    // set_always_run
    {"Zene halkabb billentyu", VOLUMEKEYNAMES, false},     // set_music_down_key
    {"Zene hangosabb billentyu", VOLUMEKEYNAMES, false},   // set_music_up_key
    {"Effekt halkabb billentyu", VOLUMEKEYNAMES, false},   // set_effects_down_key
    {"Effekt hangosabb billentyu", VOLUMEKEYNAMES, false}, // set_effects_up_key
    {"Jatekvezerlo", nullptr, false},                  // set_gamepad
    {"Bal kar holtjateka", nullptr, false},            // set_pad_move_deadzone
    {"Bal kar gorbeje", nullptr, false},               // set_pad_move_curve
    {"Jobb kar holtjateka", nullptr, false},           // set_pad_turn_deadzone
    {"Jobb kar gorbeje", nullptr, false},              // set_pad_turn_curve
    {"Fordulas sebessege", nullptr, false},            // set_pad_turn_speed
    {"Tengely: oldalazas", nullptr, false},            // set_pad_axis_move_x
    {"Tengely: jaras", nullptr, false},                // set_pad_axis_move_y
    {"Tengely: futas", nullptr, false},                // set_pad_axis_run
    {"Tengely: fordulas", nullptr, false},             // set_pad_axis_turn
    {"Tengely: tuzeles", nullptr, false},              // set_pad_axis_fire
    {"Tengely: kereszt vizszintes", nullptr, false},   // set_pad_axis_dpad_x
    {"Tengely: kereszt fuggoleges", nullptr, false},   // set_pad_axis_dpad_y
    {"Gomb: hasznalat", nullptr, false},               // set_pad_button_use
    {"Gomb: oldalazas", nullptr, false},               // set_pad_button_strafe
    {"Gomb: elozo fegyver", nullptr, false},           // set_pad_button_previous
    {"Gomb: kovetkezo fegyver", nullptr, false},       // set_pad_button_next
    {"Gomb: terkep", nullptr, false},                  // set_pad_button_automap
    {"Gomb: menu", nullptr, false},                    // set_pad_button_menu
    {"Keparany", "ki|4:3", true},                      // set_aspect
    {"Szeles kep", nullptr, true},                     // set_widescreen
};
static const char defaultslabel[] = "Alapertekek";
static const char title[] = "Beallitasok";

// Layout, in 320 x 200 layout pixels.
static constexpr int WindowLeft = 6, WindowTop = 37, WindowWidth = 308, WindowHeight = 136;
static constexpr int RowHeight = 11;
static constexpr int VisibleRows = 12;           // rows in the window at once
static constexpr int FirstRowY = WindowTop + 3;  // text of the window's first row
static constexpr int GunX = WindowLeft + 4;
static constexpr int LabelX = 34, ValueX = 222;
// Tics a held direction waits before it repeats, then between repeats.
static constexpr uint32_t RepeatDelayTics = 20, RepeatTics = 5;

static bool asked;    // F11 was pressed and the screen not yet opened
static bool isopen;   // the screen is running
static bool started;  // the managers are up (between ExtrasStartup and ExtrasShutdown)

static uint32_t askedpoll;  // the input filter's poll count as it was asked for

// Opens the screen when asked for; `inplay`: from the controls hook, over the play screen.
static bool OpenIfAsked(bool inplay);

inputverdict_t SettingsScreenFilter(SDL_Event *event, const inputfiltercontext_t &context)
{
    if (event->type == SDL_KEYDOWN && event->key.keysym.sym == SettingsScreenKey && !demoplayback && !isopen)
    {
        asked = true;
        askedpoll = context.poll;
    }
    return iv_pass;
}

void SettingsScreenPollEnd(uint32_t poll)
{
    if (asked && poll != askedpoll)
        OpenIfAsked(false);
}

bool SettingsScreenAsked()
{
    return asked;
}

bool SettingsScreenIsOpen()
{
    return isopen;
}

void SettingsScreenReset()
{
    asked = false;
}

void SettingsScreenStarted(bool up)
{
    started = up;
    asked = false;
}

bool SettingsScreenOpenIfAsked()
{
    return OpenIfAsked(true);
}

static bool OpenIfAsked(bool inplay)
{
    if (!asked || isopen)
        return false;
    asked = false;
    // GUARD: a request made while the program starts or ends (its graphics not yet or no longer
    // there) or while a demo plays is dropped.
    if (demoplayback || !started)
        return false;
    SettingsScreen(inplay);
    return true;
}

// Word `index` of the '|'-separated `words`.
static std::string Word(const char *words, int index)
{
    const char *start = words;
    for (int i = 0; i < index && start; i++)
    {
        start = std::strchr(start, '|');
        if (start)
            start++;
    }
    if (!start)
        return "?";
    const char *end = std::strchr(start, '|');
    return end ? std::string(start, end) : std::string(start);
}

const char *SettingsScreenLabel(int row)
{
    if (row == NUMSETTINGS)
        return defaultslabel;
    return row >= 0 && row < NUMSETTINGS ? rows[row].label : "";
}

std::string SettingsScreenValueText(int row, int value)
{
    if (row < 0 || row >= NUMSETTINGS)
        return "";
    const settinginfo_t &info = settinginfo[row];
    if (rows[row].words)
        return Word(rows[row].words, value);
    if (info.kind == sk_onoff)
        return value ? "be" : "ki";
    if (row == set_max_fps && value == kMaxFpsDisplay)
        return "kijelzo";
    if (row == set_max_fps && value == 0)
        return "nincs korlat";
    if (row == set_render_threads && value == 0)
        return "automatikus";
    if (row == set_pad_move_deadzone || row == set_pad_turn_deadzone)
        return std::to_string(value) + "%";
    if (row == set_pad_move_curve || row == set_pad_turn_curve)
        return std::to_string(value / 10) + "." + std::to_string(value % 10);
    return std::to_string(value);
}

// What Left (-1) or Right (+1) does to a value: numbers step by a part of their range, and hold at its
// ends; on/off and choices go round.
static int Stepped(int row, int value, int direction)
{
    const settinginfo_t &info = settinginfo[row];
    if (info.kind != sk_number)
    {
        const int count = info.max - info.min + 1;
        return info.min + ((value - info.min + direction) % count + count) % count;
    }
    // A number with a word for its lowest value (max_fps's display): the word, then the numbers from
    // the next value on.
    if (info.choices && value == info.min)
        return direction > 0 ? info.min + 1 : info.min;
    if (info.choices && value == info.min + 1 && direction < 0)
        return info.min;
    const int least = info.choices ? info.min + 1 : info.min;
    const int range = info.max - least;
    const int step = range > 200 ? 10 : range >= 100 ? 5 : 1;
    int next = value + direction * step;
    if (next > info.max)
        next = info.max;
    if (next < least)
        next = least;
    return next;
}

// The screen's state while it runs.
struct screenstate_t
{
    int values[NUMSETTINGS];  // as on the screen; put in force as it is left
    int current;              // the row under the gun
    int top;                  // the first row in the window
};

static void SetColours(uint8_t fore, uint8_t back)
{
    fontcolor = fore;
    backcolor = back;
}

static void PrintAt(int x, int y, const char *text)
{
    PrintX = static_cast<uint16_t>(x);
    PrintY = static_cast<uint16_t>(y);
    US_Print(text);
}

static void DrawScreen(const screenstate_t &state)
{
    ClearMScreen();
    DrawStripes(10);
    fontnumber = 1;
    SetColours(READHCOLOR, 0);
    uint16_t width, height;
    VW_MeasurePropString(title, &width, &height);
    PrintAt((320 - width) / 2, 12, title);

    DrawWindow(WindowLeft, WindowTop, WindowWidth, WindowHeight, BKGDCOLOR);
    for (int i = 0; i < VisibleRows && state.top + i < SettingsScreenRows; i++)
    {
        const int row = state.top + i;
        const int y = FirstRowY + i * RowHeight;
        SetColours(row == state.current ? HIGHLIGHT : TEXTCOLOR, BKGDCOLOR);
        std::string label = SettingsScreenLabel(row);
        if (row < NUMSETTINGS && rows[row].atstart)
            label += " *";
        PrintAt(LabelX, y, label.c_str());
        if (row < NUMSETTINGS)
            PrintAt(ValueX, y, SettingsScreenValueText(row, state.values[row]).c_str());
        if (row == state.current)
            VWB_DrawPic(GunX, y - 2, C_CURSOR1PIC);
    }
    // More rows above or below the window.
    SetColours(READCOLOR, BKGDCOLOR);
    if (state.top > 0)
        PrintAt(WindowLeft + WindowWidth - 10, WindowTop + 1, "^");
    if (state.top + VisibleRows < SettingsScreenRows)
        PrintAt(WindowLeft + WindowWidth - 10, WindowTop + WindowHeight - RowHeight, "v");

    SetColours(READCOLOR, BORDCOLOR);
    const char *pad = GamepadName();
    std::string footer = "* jovahagyast ker";
    PrintAt(WindowLeft, WindowTop + WindowHeight + 1, footer.c_str());
    std::string padline = std::string("Jatekvezerlo: ") + (pad[0] ? pad : "nincs");
    VW_MeasurePropString(padline.c_str(), &width, &height);
    PrintAt(WindowLeft + WindowWidth - width > 160 ? WindowLeft + WindowWidth - width : 160,
            WindowTop + WindowHeight + 1, padline.c_str());
    VWB_DrawPic(112, 184, C_MOUSELBACKPIC);
    VW_UpdateScreen();
}

// What one look at the controls asks of the screen.
enum screenaction_t
{
    sa_none,
    sa_up,
    sa_down,
    sa_left,
    sa_right,
    sa_choose,
    sa_back
};

// The direction held now and the buttons pressed: the keyboard, the mouse and the game's joystick as
// the menus read them, and the pad, which outside play arrives as key presses (GamepadMenuPoll).
static void ReadControls(screenaction_t *direction, bool *choose, bool *back)
{
    CursorInfo ci;
    ReadAnyControl(&ci);
    *direction = sa_none;
    switch (ci.direction)
    {
    case ctl_north: *direction = sa_up; break;
    case ctl_south: *direction = sa_down; break;
    case ctl_west: *direction = sa_left; break;
    case ctl_east: *direction = sa_right; break;
    default: break;
    }
    *choose = ci.button0 || Keyboard[SDLK_RETURN] || Keyboard[SDLK_SPACE];
    *back = ci.button1 || Keyboard[SDLK_ESCAPE];
}

// Puts the rows on the screen in force: only those whose value differs, so an unchanged visit marks
// nothing for writing. Returns whether one changed.
static bool PutInForce(const screenstate_t &state)
{
    bool changed = false, volumes = false;
    for (int i = 0; i < NUMSETTINGS; i++)
    {
        const setting_t setting = static_cast<setting_t>(i);
        if (state.values[i] == SettingValue(setting))
            continue;
        // The key layout is put into the bindings as the program starts: a change takes the old
        // layout out (the file's bindings back) and puts the new one in.
        if (setting == set_keys)
            KeyLayoutShutdown();
        SettingChange(setting, state.values[i]);
        if (setting == set_keys)
            KeyLayoutStartup();
        changed = true;
        if (setting == set_music_volume || setting == set_effects_volume || setting == set_volume_keys)
            volumes = true;
    }
    if (volumes)
        VolumesApply();
    return changed;
}

// Graphics chunks the screen needs; those it had to load are freed again as it closes.
static const int neededchunks[] = {STARTFONT + 1, C_CURSOR1PIC, C_MOUSELBACKPIC};

bool SettingsScreen(bool inplay)
{
    isopen = true;
    // What is under the screen, put back as it closes.
    keptscreen_t under;
    KeepScreen(under);
    bool loaded[sizeof neededchunks / sizeof neededchunks[0]];
    for (size_t i = 0; i < sizeof neededchunks / sizeof neededchunks[0]; i++)
    {
        loaded[i] = grsegs[neededchunks[i]] == nullptr;
        CA_CacheGrChunk(neededchunks[i]);
    }
    WindowX = 0, WindowY = 0, WindowW = 320, WindowH = 200;

    screenstate_t state;
    int before[NUMSETTINGS];
    for (int i = 0; i < NUMSETTINGS; i++)
        state.values[i] = before[i] = SettingValue(static_cast<setting_t>(i));
    state.current = 0;
    state.top = 0;

    IN_ClearKeysDown();
    // The screen is drawn in the 320 x 200 layout; a frame that is no whole multiple of it (--resf,
    // desktop_scale = any, widescreen) keeps a strip to the right and below, cleared here as the
    // menus' own screens leave it black, so no picture of the play underneath shows beside it.
    VL_ClearScreen(0);
    VL_SetPalette(gamepal, true);
    DrawScreen(state);

    // Controls held as the screen opens (F11 itself, a button) act only once released.
    screenaction_t held = sa_none;
    bool chooseheld = true, backheld = true;
    uint32_t repeatat = 0;
    for (;;)
    {
        SleepMilliseconds(5);
        screenaction_t direction;
        bool choose, back;
        ReadControls(&direction, &choose, &back);
        const uint32_t now = GetTimeCount();

        screenaction_t action = sa_none;
        if (direction != held)
        {
            held = direction;
            action = direction;
            repeatat = now + RepeatDelayTics;
        }
        else if (direction != sa_none && static_cast<int32_t>(now - repeatat) >= 0)
        {
            action = direction;
            repeatat = now + RepeatTics;
        }
        if (choose && !chooseheld)
            action = sa_choose;
        if (back && !backheld)
            action = sa_back;
        chooseheld = choose;
        backheld = back;
        if (action == sa_back)
        {
            SD_PlaySound(ESCPRESSEDSND);
            break;
        }

        switch (action)
        {
        case sa_up:
        case sa_down:
            state.current = (state.current + (action == sa_up ? -1 : 1) + SettingsScreenRows) % SettingsScreenRows;
            if (state.current < state.top)
                state.top = state.current;
            if (state.current >= state.top + VisibleRows)
                state.top = state.current - VisibleRows + 1;
            SD_PlaySound(MOVEGUN2SND);
            break;
        case sa_left:
        case sa_right:
        case sa_choose:
            if (state.current == NUMSETTINGS)
            {
                if (action != sa_choose)
                    continue;
                for (int i = 0; i < NUMSETTINGS; i++)
                    state.values[i] = settinginfo[i].defaultvalue;
                SD_PlaySound(SHOOTSND);
                break;
            }
            state.values[state.current] = Stepped(state.current, state.values[state.current], action == sa_left ? -1 : 1);
            SD_PlaySound(MOVEGUN1SND);
            break;
        default:
            continue;
        }
        DrawScreen(state);
    }

    bool changed = PutInForce(state);

    for (size_t i = 0; i < sizeof neededchunks / sizeof neededchunks[0]; i++)
        if (loaded[i])
            CA_UnCacheGrChunk(neededchunks[i]);
    PutPictureBack(under);
    PutPrintStateBack(under);
    VL_SetPalette(under.palette, true);
    VW_UpdateScreen();
    // The display rows: the display set again at once, and kept only when the player says so.
    if (changed && !DisplayLiveAfterChange(before, inplay))
    {
        changed = false;
        for (int i = 0; i < NUMSETTINGS; i++)
            changed |= before[i] != SettingValue(static_cast<setting_t>(i));
    }
    // Keys that left the screen do nothing underneath, and the time it was open is not played.
    IN_ClearKeysDown();
    // The pointer is read against the middle in play and in the menus: what it moved here is no turn.
    if (IN_IsInputGrabbed())
        IN_CenterMouse();
    lasttimecount = static_cast<int32_t>(GetTimeCount());
    isopen = false;
    return changed;
}

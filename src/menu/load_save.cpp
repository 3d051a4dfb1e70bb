// The saved-game slots, the load and save screens and their quick forms.
#include "menu/load_save.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "data/cache.h"
#include "data/graphics_file.h"
#include "frame/clock.h"
#include "frame/command_line.h"
#include "frame/saved_game.h"
#include "frame/startup.h"
#include "game/game_state.h"
#include "game/play_loop.h"
#include "input/input_manager.h"
#include "menu/main_menu.h"
#include "menu/menu_framework.h"
#include "player/status_bar.h"
#include "sound/sound_manager.h"
#include "video/display.h"
#include "video/drawing.h"
#include "video/fonts.h"
#include "video/line_input.h"
#include "video/pictures.h"
#include "video/text_windows.h"
#include "world/view_geometry.h"

int SaveGamesAvail[NUMSAVEGAMES];
char SaveGameNames[NUMSAVEGAMES][SAVENAMELEN];
int lastgameon = 0;

// Where the slot list stands (layout pixels): the menu's gun column, the first row, and the window
// around the list (175 x 140 from 10 left of and 5 above the first row). Slot w's box is at
// (85 + o, 55 + 13w), 160 - o wide and 11 high, o being the menu's text offset.
static constexpr int LSM_X = 85;
static constexpr int LSM_Y = 55;
static constexpr int LSM_W = 175;
static constexpr int LSM_H = 140;

CP_iteminfo LSMenu = {LSM_X, LSM_Y, NUMSAVEGAMES, 0, 24};
// The labels stay empty: PrintLSEntry draws each slot.
CP_itemtype LSItems[NUMSAVEGAMES] = {
    {1, "", nullptr}, {1, "", nullptr}, {1, "", nullptr}, {1, "", nullptr}, {1, "", nullptr},
    {1, "", nullptr}, {1, "", nullptr}, {1, "", nullptr}, {1, "", nullptr}, {1, "", nullptr},
};

// Graphics chunks of the screens' titles.
static constexpr int C_LOADGAMEPIC = 28;
static constexpr int C_SAVEGAMEPIC = 29;

static const char GAMESVD[] = "Itt mar van el van\nmentve egy jatek.\n      Felulirod?";
static const char EMPTYSTR[] = "      - ures -";

// Longest slot path: the configuration directory, a separator and the name.
static constexpr size_t kPathSize = 300;

void SaveGamePath(int slot, char *path, size_t size)
{
    char name[sizeof SaveName];
    std::memcpy(name, SaveName, sizeof name);
    name[sizeof name - 1] = 0;
    name[7] = static_cast<char>('0' + slot);
    if (configdir[0]) {
        // configdir is stored with its separator; a second one is not added.
        const size_t len = std::strlen(configdir);
        const bool separated = configdir[len - 1] == '/' || configdir[len - 1] == '\\';
        std::snprintf(path, size, separated ? "%s%s" : "%s/%s", configdir, name);
    } else {
        std::snprintf(path, size, "%s", name);
    }
}

// Opens a slot's file for reading, only when it is a plain file: a FIFO or a directory under a
// slot's name counts as an empty slot (the open would otherwise wait for ever).
static FILE *OpenSlotFile(const char *path)
{
    int handle = CAL_OpenFile(path);
    if (handle < 0)
        return nullptr;
    FILE *file = fdopen(handle, "rb");
    if (!file)
        CAL_CloseFile(&handle);
    return file;
}

void SetupSaveGames()
{
    for (int i = 0; i < NUMSAVEGAMES; i++) {
        char path[kPathSize];
        SaveGamePath(i, path, sizeof path);
        FILE *file = OpenSlotFile(path);
        if (!file)
            continue;
        char name[SAVENAMELEN] = {};
        const size_t got = std::fread(name, 1, sizeof name, file);
        std::fclose(file);
        SaveGamesAvail[i] = 1;
        // GUARD: a name without its terminator (or a file shorter than the name) is cut at 31 characters.
        if (got < sizeof name)
            std::memset(name + got, 0, sizeof name - got);
        name[SAVENAMELEN - 1] = 0;
        std::memcpy(SaveGameNames[i], name, SAVENAMELEN);
    }
}

void PrintLSEntry(int w, int color)
{
    const int o = LSMenu.textoffset;
    fontcolor = static_cast<uint8_t>(color);
    backcolor = BKGDCOLOR;
    DrawOutline(LSM_X + o, LSM_Y + w * 13, LSM_W - o - 15, 11, color, color);
    fontnumber = 0;
    PrintX = static_cast<uint16_t>(LSM_X + o + 2);
    PrintY = static_cast<uint16_t>(LSM_Y + w * 13 + 1);
    US_Print(SaveGamesAvail[w] ? SaveGameNames[w] : EMPTYSTR);
    fontnumber = 1;
}

void TrackWhichGame(int w)
{
    PrintLSEntry(lastgameon, TEXTCOLOR);
    PrintLSEntry(w, HIGHLIGHT);
    lastgameon = w;
}

void DrawLoadSaveScreen(int loadsave)
{
    ClearMScreen();
    fontnumber = 1;
    VWB_DrawPic(112, 184, C_MOUSELBACKPIC);
    DrawWindow(LSM_X - 10, LSM_Y - 5, LSM_W, LSM_H, BKGDCOLOR);
    DrawStripes(10);
    VWB_DrawPic(60, 0, loadsave ? C_SAVEGAMEPIC : C_LOADGAMEPIC);
    for (int i = 0; i < NUMSAVEGAMES; i++)
        PrintLSEntry(i, TEXTCOLOR);
    DrawMenu(&LSMenu, LSItems);
    VW_UpdateScreen();
    MenuFadeIn();
    WaitKeyUp();
}

void DrawLSAction(int which)
{
    DrawWindow(96, 80, 130, 42, TEXTCOLOR);
    DrawOutline(96, 80, 130, 42, 0, HIGHLIGHT);
    VWB_DrawPic(104, 85, C_DISKLOADING1PIC);
    fontnumber = 1;
    fontcolor = 0;
    backcolor = TEXTCOLOR;
    PrintX = 142;
    PrintY = 93;
    US_Print(which ? "Mentes..." : "Betoltes...");
    VW_UpdateScreen();
}

// Shows why a slot's file was not loaded or saved and waits for a key; the full path and the reason
// also go to standard output.
static void ReportSlotFailure(int slot, bool saving, const char *reason)
{
    const char *what = saving ? "not saved" : "saved game refused";
    char path[kPathSize];
    SaveGamePath(slot, path, sizeof path);
    std::printf("%s: %s: %s\n", path, what, reason);
    std::fflush(stdout);
    const char *name = std::strrchr(path, '/');
    name = name ? name + 1 : path;
    char text[kPathSize + 96];
    const char *why = saving                 ? "A jatekot nem tudom\nelmenteni:"
                      : savedgameotherlevels ? "A palyak megvaltoztak,\nez a mentes mas palyan\nkeszult, nem toltom be:"
                                             : "Ez a mentes serult,\nnem toltom be:";
    std::snprintf(text, sizeof text, "%s\n%s", why, name);
    Message(text);
    IN_ClearKeysDown();
    IN_Ack();
}

// Loads slot w with loadedgame set; false (loadedgame cleared, the failure shown) when the file cannot
// be opened or is refused. (x, y): the disk animation, (0, 0) for none.
static bool LoadSlot(int w, int x, int y)
{
    savedgameotherlevels = false;
    char path[kPathSize];
    SaveGamePath(w, path, sizeof path);
    FILE *file = OpenSlotFile(path);
    // GUARD: a listed slot whose file has gone, or that is refused, is reported and nothing is loaded.
    if (!file) {
        ReportSlotFailure(w, false, "the file cannot be opened");
        return false;
    }
    bool loaded = false;
    // GUARD: a file too short for its name is refused like any other cut file.
    if (std::fseek(file, SAVEGAME_NAME_BYTES, SEEK_SET) == 0) {
        if (x || y)
            DrawLSAction(0);
        loadedgame = true;
        loaded = LoadTheGame(file, x, y);
    } else {
        std::snprintf(savedgameerror, sizeof savedgameerror, "the file ends inside its name");
    }
    std::fclose(file);
    if (!loaded) {
        loadedgame = false;
        ReportSlotFailure(w, false, savedgameerror);
    }
    return loaded;
}

// Writes slot w's file with `name` as its 32-byte name (CA_WriteFile: a temporary file beside it,
// flushed to disk and renamed over the old one only when complete, so a failed write keeps the old
// save and a power cut leaves the old save or the whole new one). (x, y): the disk animation.
static bool SaveSlot(int w, const char *name, int x, int y)
{
    char path[kPathSize];
    SaveGamePath(w, path, sizeof path);
    char header[SAVEGAME_NAME_BYTES] = {};
    std::strncpy(header, name, SAVEGAME_NAME_BYTES - 1);
    if (x || y)
        DrawLSAction(1);
    std::vector<uint8_t> bytes(header, header + sizeof header);
    const std::vector<uint8_t> body = BuildSavedGameBody(x, y);
    bytes.insert(bytes.end(), body.begin(), body.end());
    // GUARD: the old save is replaced only by a complete new one that has reached the disk.
    if (!CA_WriteFile(path, bytes.data(), static_cast<int32_t>(bytes.size()))) {
        char reason[128];
        std::snprintf(reason, sizeof reason, "the file could not be written (%s)", std::strerror(errno));
        ReportSlotFailure(w, true, reason);
        return false;
    }
    SaveGamesAvail[w] = 1;
    std::memcpy(SaveGameNames[w], header, SAVENAMELEN);
    return true;
}

int CP_LoadGame(int quick)
{
    const int w = LSMenu.current;
    if (quick && w >= 0 && w < NUMSAVEGAMES && SaveGamesAvail[w]) {
        if (!LoadSlot(w, 0, 0))
            return 0;
        loadedgame = false;
        DrawFace();
        DrawHealth();
        DrawLives();
        DrawLevel();
        DrawAmmo();
        DrawKeys();
        DrawWeapon();
        DrawScore();
        ContinueMusic(lastgamemusicoffset);
        return 1;
    }

    int exit = 0;
    DrawLoadSaveScreen(0);
    int which;
    do {
        which = HandleMenu(&LSMenu, LSItems, TrackWhichGame);
        if (which >= 0 && SaveGamesAvail[which]) {
            ShootSnd();
            if (!LoadSlot(which, 104, 85)) {
                DrawLoadSaveScreen(0);
                continue;
            }
            StartGame = true;
            ShootSnd();
            MainItems[mi_readthis].active = 1;
            exit = 1;
            break;
        }
    } while (which >= 0);

    MenuFadeOut();
    return exit;
}

// Clears slot w's text area (the name input starts on an empty box).
static void ClearSlotText(int w)
{
    const int o = LSMenu.textoffset;
    VWB_Bar(LSM_X + o + 1, LSM_Y + w * 13 + 1, LSM_W - o - 16, 10, BKGDCOLOR);
}

int CP_SaveGame(int quick)
{
    const int cur = LSMenu.current;
    if (quick && cur >= 0 && cur < NUMSAVEGAMES && SaveGamesAvail[cur]) {
        char name[SAVENAMELEN];
        std::memcpy(name, SaveGameNames[cur], SAVENAMELEN);
        return SaveSlot(cur, name, 0, 0) ? 1 : 0;
    }

    int exit = 0;
    const int o = LSMenu.textoffset;
    DrawLoadSaveScreen(1);
    int which;
    do {
        which = HandleMenu(&LSMenu, LSItems, TrackWhichGame);
        if (which < 0)
            break;
        if (SaveGamesAvail[which]) {
            if (!Confirm(GAMESVD)) {
                DrawLoadSaveScreen(1);
                continue;
            }
            DrawLoadSaveScreen(1);
            PrintLSEntry(which, HIGHLIGHT);
            VW_UpdateScreen();
        }
        ShootSnd();

        char input[SAVENAMELEN] = {};
        char old[SAVENAMELEN] = {};
        if (SaveGamesAvail[which])
            std::memcpy(old, SaveGameNames[which], SAVENAMELEN);
        old[SAVENAMELEN - 1] = 0;
        fontnumber = 0;
        if (!SaveGamesAvail[which])
            ClearSlotText(which);
        VW_UpdateScreen();

        if (US_LineInput(LSM_X + o + 2, LSM_Y + which * 13 + 1, input, old, true, SAVENAMELEN - 1, LSM_W - o - 30)) {
            if (SaveSlot(which, input, 104, 85)) {
                ShootSnd();
                exit = 1;
            } else {
                DrawLoadSaveScreen(1);
                continue;
            }
            fontnumber = 1;
            break;
        }
        ClearSlotText(which);
        PrintLSEntry(which, HIGHLIGHT);
        VW_UpdateScreen();
        SD_PlaySound(ESCPRESSEDSND);
    } while (which >= 0);

    MenuFadeOut();
    return exit;
}

// Graphics chunks the screens need when they are opened over the game: the gun, the disk, the
// title and the navigation hint.
static const int kOverGameChunks[] = {C_CURSOR1PIC, C_CURSOR2PIC, C_DISKLOADING1PIC, C_DISKLOADING2PIC, 0,
                                      C_MOUSELBACKPIC};
// Music number of the control panel.
static constexpr int kMenuSong = 14;

// Opens the load or save screen over the game and returns to play afterwards.
static void ScreenOverGame(bool saving)
{
    CA_CacheGrChunk(STARTFONT + 1);
    const int title = saving ? C_SAVEGAMEPIC : C_LOADGAMEPIC;
    for (int chunk : kOverGameChunks)
        CA_CacheGrChunk(chunk ? chunk : title);
    VL_FadeOut(0, 255, 0, 0, 0, 30);
    if (screenHeight % 200 != 0)
        VL_ClearScreen(0);
    lastgamemusicoffset = StartCPMusic(kMenuSong);
    pickquick = (saving ? CP_SaveGame(0) : CP_LoadGame(0)) != 0;
    fontcolor = 0;
    backcolor = 15;
    IN_ClearKeysDown();
    VL_FadeOut(0, 255, 0, 0, 0, 30);
    if (viewsize != 21)
        DrawPlayScreen();
    if (!startgame && !loadedgame)
        ContinueMusic(lastgamemusicoffset);
    if (loadedgame)
        playstate = ps_abort;
    lasttimecount = static_cast<int32_t>(GetTimeCount());
    if (MousePresent && IN_IsInputGrabbed())
        IN_CenterMouse();
    for (int chunk : kOverGameChunks)
        CA_UnCacheGrChunk(chunk ? chunk : title);
}

// Whether the quick keys may use their slot without showing a screen.
static bool QuickSlotReady()
{
    const int w = LSMenu.current;
    return pickquick && w >= 0 && w < NUMSAVEGAMES && SaveGamesAvail[w];
}

void QuickSaveKey()
{
    if (!QuickSlotReady()) {
        ScreenOverGame(true);
        return;
    }
    CA_CacheGrChunk(STARTFONT + 1);
    fontnumber = 1;
    Message("Mentes...");
    CP_SaveGame(1);
    fontnumber = 0;
}

void QuickLoadKey()
{
    if (!QuickSlotReady()) {
        ScreenOverGame(false);
        return;
    }
    CA_CacheGrChunk(STARTFONT + 1);
    fontnumber = 1;
    char question[SAVENAMELEN + 32];
    std::snprintf(question, sizeof question, "Betoltesed neve:\n\"%s\"?", SaveGameNames[LSMenu.current]);
    if (Confirm(question))
        CP_LoadGame(1);
    fontnumber = 0;
}

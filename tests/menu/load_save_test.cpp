// The saved-game slots and the load and save screens on the engine, with keys fed on virtual time.
#include "menu_engine.h"

#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "frame/command_line.h"
#include "frame/saved_game.h"
#include "frame/startup.h"
#include "game/game_state.h"
#include "game/level_setup.h"
#include "game/play_loop.h"
#include "menu/load_save.h"
#include "menu/main_menu.h"
#include "menu/menu_framework.h"
#include "player/status_bar.h"
#include "video/display.h"
#include "video/drawing.h"
#include "video/fonts.h"

namespace {

using namespace menutest;
using Bytes = std::vector<uint8_t>;

bool Exists(const std::string &path)
{
    FILE *f = std::fopen(path.c_str(), "rb");
    if (f)
        std::fclose(f);
    return f != nullptr;
}

std::string SlotPath(int slot)
{
    char path[300];
    SaveGamePath(slot, path, sizeof path);
    return path;
}

class LoadSave : public testing::Test {
 protected:
    void SetUp() override
    {
        StartEngine(mkdata::DataSet::bk6);
        std::memcpy(mainItems, MainItems, sizeof mainItems);
        lsMenu = LSMenu;
        for (int i = 0; i < NUMSAVEGAMES; i++) {
            std::remove(SlotPath(i).c_str());
            SaveGamesAvail[i] = 0;
            std::memset(SaveGameNames[i], 0, SAVENAMELEN);
        }
        LSMenu.current = 0;
        lastgameon = 0;
        lastitem = -1;
        redrawitem = 1;
        startgame = loadedgame = false;
        StartGame = false;
        pickquick = false;
        playstate = ps_playing;
        deadline = GetMilliseconds() + 600000;
        SleepWatcher() = [this](uint32_t now) {
            if (now > deadline)
                throw std::runtime_error("the screen was still waiting when the script ended");
        };
    }
    void TearDown() override
    {
        SleepWatcher() = nullptr;
        Timeline().clear();
        IN_ClearKeysDown();
        ingame = false;
        loadedgame = startgame = false;
        configdir[0] = 0;
        // Loading highlights the main menu's help item as a new game does; other tests expect the
        // tables as at program load.
        std::memcpy(MainItems, mainItems, sizeof mainItems);
        LSMenu = lsMenu;
    }
    // A game in progress on the first level.
    static void StartAGame()
    {
        NewGame(2, 0);
        startgame = false;
        SetupGameLevel();
        ingame = true;
    }
    uint32_t deadline = 0;
    CP_itemtype mainItems[MainMenuItems];
    CP_iteminfo lsMenu;
};

TEST_F(LoadSave, SlotPathsFollowTheConfigurationDirectory)
{
    struct Case {
        const char *dir;
        int slot;
        const char *path;
    };
    const Case cases[] = {
        {"", 0, "savegam0.bk6"},
        {"saves/", 3, "saves/savegam3.bk6"},
        {"saves", 3, "saves/savegam3.bk6"},
        {"c:\\games\\", 9, "c:\\games\\savegam9.bk6"},
    };
    for (const Case &c : cases) {
        std::strcpy(configdir, c.dir);
        EXPECT_EQ(SlotPath(c.slot), c.path) << "configdir \"" << c.dir << "\"";
    }
}

TEST_F(LoadSave, SetupSaveGamesListsTheSlotFilesAndTheirNames)
{
    Bytes named(40, 0);
    std::memcpy(named.data(), "Elso szint", 10);
    mkdata::WriteFileBytes(SlotPath(1), named);
    mkdata::WriteFileBytes(SlotPath(7), Bytes(40, 'x'));        // no terminator in the name
    mkdata::WriteFileBytes(SlotPath(4), Bytes{'a', 'b', 'c'});  // shorter than a name
    // Neither a FIFO (whose open would wait for a writer for ever) nor a directory is a saved game.
    ASSERT_EQ(mkfifo(SlotPath(2).c_str(), 0600), 0);
    ASSERT_EQ(mkdir(SlotPath(5).c_str(), 0700), 0);
    SetupSaveGames();
    std::remove(SlotPath(2).c_str());
    rmdir(SlotPath(5).c_str());
    for (int i = 0; i < NUMSAVEGAMES; i++)
        EXPECT_EQ(SaveGamesAvail[i], i == 1 || i == 4 || i == 7) << "slot " << i;
    EXPECT_STREQ(SaveGameNames[1], "Elso szint");
    EXPECT_EQ(std::string(SaveGameNames[7]), std::string(31, 'x')) << "cut at 31 characters";
    EXPECT_STREQ(SaveGameNames[4], "abc");
}

TEST_F(LoadSave, SaveScreenTakesANameAndTheLoadScreenLoadsIt)
{
    StartAGame();
    gamestate.score = 777;
    SetupControlPanel();

    // Slot 2 (empty): the name is typed from nothing.
    Script({{SDLK_DOWN}, {SDLK_DOWN}, {SDLK_RETURN}, {SDLK_a}, {SDLK_b}, {SDLK_RETURN}});
    EXPECT_EQ(CP_SaveGame(0), 1);
    ASSERT_TRUE(Exists(SlotPath(2)));
    const Bytes saved = mkdata::ReadFileBytes(SlotPath(2));
    EXPECT_STREQ(reinterpret_cast<const char *>(saved.data()), "ab");
    EXPECT_EQ(saved.size(), SAVEGAME_NAME_BYTES + BuildSavedGameBody().size());
    EXPECT_EQ(SaveGamesAvail[2], 1);
    EXPECT_STREQ(SaveGameNames[2], "ab");
    EXPECT_FALSE(Exists(SlotPath(2) + ".tmp")) << "the temporary file was renamed";

    // Slot 2 again, and "no" to overwriting: nothing is written.
    gamestate.score = 888;
    Script({{SDLK_RETURN}, {SDLK_n}, {SDLK_ESCAPE}});
    EXPECT_EQ(CP_SaveGame(0), 0);
    EXPECT_EQ(mkdata::ReadFileBytes(SlotPath(2)), saved);

    // Slot 3 (empty), the name escaped: nothing is written.
    Script({{SDLK_DOWN}, {SDLK_RETURN}, {SDLK_c}, {SDLK_ESCAPE}, {SDLK_ESCAPE}});
    EXPECT_EQ(CP_SaveGame(0), 0);
    EXPECT_FALSE(Exists(SlotPath(3)));
    EXPECT_EQ(SaveGamesAvail[3], 0);

    // Slot 2 overwritten with "yes", its old name kept and extended.
    Script({{SDLK_UP}, {SDLK_RETURN}, {SDLK_y}, {SDLK_d}, {SDLK_RETURN}});
    EXPECT_EQ(CP_SaveGame(0), 1);
    EXPECT_STREQ(SaveGameNames[2], "abd");

    // A long name stops at 31 characters, or once the text has reached 121 pixels.
    fontnumber = 0;
    auto width = [](const std::string &text) {
        uint16_t w = 0, h = 0;
        VW_MeasurePropString(text.c_str(), &w, &h);
        return int(w);
    };
    const std::string thirty(30, '.');
    ASSERT_LT(width(thirty), 121) << "the narrow letter of this font fits 31 times";
    Script(Taps(SDLK_DOWN, 2) + Taps(SDLK_RETURN, 1) + Taps(SDLK_PERIOD, 40, 200) + Taps(SDLK_RETURN, 1));
    EXPECT_EQ(CP_SaveGame(0), 1);
    EXPECT_EQ(std::string(SaveGameNames[4]), std::string(31, '.'));
    Script(Taps(SDLK_DOWN, 1) + Taps(SDLK_RETURN, 1) + Taps(SDLK_m, 40, 200) + Taps(SDLK_RETURN, 1));
    EXPECT_EQ(CP_SaveGame(0), 1);
    fontnumber = 0;
    const std::string wide = SaveGameNames[5];
    ASSERT_GT(wide.size(), 1u);
    EXPECT_LT(wide.size(), 31u);
    EXPECT_LT(width(wide.substr(0, wide.size() - 1)), 121) << "each letter was added to a text narrower than 121";
    EXPECT_GE(width(wide), 121) << "typing stopped at the width limit";
    fontnumber = 1;
    LSMenu.current = 2;  // the cursor back on slot 2 for the load below

    // The load screen: an empty slot does nothing, slot 2 loads.
    gamestate.score = 5;
    Script({{SDLK_DOWN}, {SDLK_RETURN}, {SDLK_UP}, {SDLK_RETURN}});
    EXPECT_EQ(CP_LoadGame(0), 1);
    EXPECT_TRUE(loadedgame);
    EXPECT_TRUE(StartGame);
    EXPECT_EQ(gamestate.score, 888);
    EXPECT_EQ(MainItems[mi_readthis].active, 1);
    CleanupControlPanel();
}

TEST_F(LoadSave, QuickSaveAndLoadUseTheCurrentSlot)
{
    StartAGame();
    std::strcpy(SaveGameNames[6], "gyors");
    SaveGamesAvail[6] = 1;
    LSMenu.current = 6;
    gamestate.score = 4242;
    EXPECT_EQ(CP_SaveGame(1), 1);
    const Bytes file = mkdata::ReadFileBytes(SlotPath(6));
    EXPECT_STREQ(reinterpret_cast<const char *>(file.data()), "gyors");

    gamestate.score = 1;
    EXPECT_EQ(CP_LoadGame(1), 1);
    EXPECT_EQ(gamestate.score, 4242);
    EXPECT_FALSE(loadedgame) << "the quick load clears loadedgame itself";
}

// A save interrupted earlier left its temporary file (cut contents, or a link in its place): the
// next save removes it first, writes the whole new file and leaves no temporary file; nothing is
// written through the link.
TEST_F(LoadSave, StaleTemporaryFileOfASlotIsRemovedWhenTheNextSaveStarts)
{
    StartAGame();
    std::strcpy(SaveGameNames[7], "het");
    SaveGamesAvail[7] = 1;
    LSMenu.current = 7;
    const std::string temp = SlotPath(7) + ".tmp";
    mkdata::WriteFileBytes(temp, Bytes(9000, 0xEE));
    gamestate.score = 7007;
    ASSERT_EQ(CP_SaveGame(1), 1);
    EXPECT_NE(access(temp.c_str(), F_OK), 0);
    const Bytes saved = mkdata::ReadFileBytes(SlotPath(7));
    EXPECT_STREQ(reinterpret_cast<const char *>(saved.data()), "het");
    EXPECT_EQ(saved.size(), SAVEGAME_NAME_BYTES + BuildSavedGameBody().size()) << "the file is the new save, whole";

    const std::string victim = SlotPath(7) + ".other";
    mkdata::WriteFileBytes(victim, Bytes{'k', 'e', 'e', 'p'});
    ASSERT_EQ(symlink(victim.c_str(), temp.c_str()), 0);
    gamestate.score = 1;
    ASSERT_EQ(CP_SaveGame(1), 1);
    EXPECT_EQ(mkdata::ReadFileBytes(victim), (Bytes{'k', 'e', 'e', 'p'}));
    struct stat info;
    ASSERT_EQ(lstat(SlotPath(7).c_str(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode));
    EXPECT_NE(access(temp.c_str(), F_OK), 0);
    gamestate.score = 5;
    ASSERT_EQ(CP_LoadGame(1), 1);
    EXPECT_EQ(gamestate.score, 1) << "the slot holds the newest save";
    std::remove(victim.c_str());
}

TEST_F(LoadSave, QuickKeysOpenTheScreenFirstThenUseTheSlotChosenThere)
{
    StartAGame();
    gamestate.score = 100;
    // F8 with no quick slot yet: the save screen, slot 1, name "q".
    Script({{SDLK_DOWN}, {SDLK_RETURN}, {SDLK_q}, {SDLK_RETURN}});
    EXPECT_EQ(CP_CheckQuick(SDLK_F8), 1);
    EXPECT_TRUE(pickquick);
    EXPECT_EQ(LSMenu.current, 1);
    ASSERT_TRUE(Exists(SlotPath(1)));
    EXPECT_EQ(playstate, ps_playing);

    // F8 again: saved at once into slot 1, no keys needed.
    gamestate.score = 200;
    EXPECT_EQ(CP_CheckQuick(SDLK_F8), 1);
    gamestate.score = 300;
    // F9: asked, answered yes, loaded in place.
    Script({{SDLK_y}});
    EXPECT_EQ(CP_CheckQuick(SDLK_F9), 1);
    EXPECT_EQ(gamestate.score, 200);
    EXPECT_STREQ(SaveGameNames[1], "q");
    // F9 answered no leaves the game alone.
    gamestate.score = 400;
    Script({{SDLK_n}});
    EXPECT_EQ(CP_CheckQuick(SDLK_F9), 1);
    EXPECT_EQ(gamestate.score, 400);
}

TEST_F(LoadSave, ADamagedSlotIsRefusedAndTheGameGoesOn)
{
    StartAGame();
    gamestate.score = 31;
    Bytes damaged(SAVEGAME_NAME_BYTES + 500, 0x41);
    std::memcpy(damaged.data(), "rossz\0", 6);
    mkdata::WriteFileBytes(SlotPath(5), damaged);
    SaveGamesAvail[5] = 1;
    std::strcpy(SaveGameNames[5], "rossz");
    LSMenu.current = 5;
    SetupControlPanel();
    // Enter on slot 5, Enter for the message, Escape out.
    Script({{SDLK_RETURN}, {SDLK_RETURN}, {SDLK_ESCAPE}});
    testing::internal::CaptureStdout();
    EXPECT_EQ(CP_LoadGame(0), 0);
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_NE(printed.find(SlotPath(5) + ": saved game refused: "), std::string::npos) << printed;
    EXPECT_FALSE(loadedgame);
    EXPECT_FALSE(StartGame);
    EXPECT_EQ(gamestate.score, 31);
    EXPECT_NE(std::string(savedgameerror).find("ends before the actor records"), std::string::npos) << savedgameerror;
    CleanupControlPanel();

    // The quick form refuses it the same way.
    Script({{SDLK_RETURN}});
    EXPECT_EQ(CP_LoadGame(1), 0);
    EXPECT_EQ(gamestate.score, 31);
}

TEST_F(LoadSave, WithNoSlotFilesEverySlotIsEmptyAndLoadingDoesNothing)
{
    StartAGame();
    gamestate.score = 12;
    SetupSaveGames();
    for (int i = 0; i < NUMSAVEGAMES; i++)
        EXPECT_EQ(SaveGamesAvail[i], 0) << "slot " << i;

    // An empty slot is drawn with the empty-slot text.
    SetupControlPanel();
    auto entry = [](int avail, const char *name) {
        VL_ClearScreen(0);
        SaveGamesAvail[3] = avail;
        std::strcpy(SaveGameNames[3], name);
        PrintLSEntry(3, 23);
        const uint8_t *p = static_cast<const uint8_t *>(screenBuffer->pixels);
        return std::vector<uint8_t>(p, p + bufferPitch * screenHeight);
    };
    const std::vector<uint8_t> empty = entry(0, "");
    EXPECT_EQ(empty, entry(1, "      - ures -"));
    EXPECT_NE(empty, entry(1, "valami"));
    SaveGamesAvail[3] = 0;
    SaveGameNames[3][0] = 0;

    // Enter on every slot, then Escape: nothing is loaded.
    std::vector<Key> keys;
    for (int i = 0; i < NUMSAVEGAMES; i++)
        keys = keys + std::vector<Key>{{SDLK_RETURN}, {SDLK_DOWN}};
    Script(keys + std::vector<Key>{{SDLK_ESCAPE}});
    EXPECT_EQ(CP_LoadGame(0), 0);
    EXPECT_FALSE(loadedgame);
    EXPECT_FALSE(StartGame);
    EXPECT_EQ(gamestate.score, 12);
    EXPECT_EQ(LSMenu.current, 0) << "the cursor went once round the ten slots";
    CleanupControlPanel();
}

TEST_F(LoadSave, AFailedSaveKeepsTheSlotsOldFileAndName)
{
    StartAGame();
    const Bytes old = [] {
        Bytes b(SAVEGAME_NAME_BYTES + 100, 7);
        std::memcpy(b.data(), "regi\0", 5);
        return b;
    }();
    mkdata::WriteFileBytes(SlotPath(2), old);
    SaveGamesAvail[2] = 1;
    std::strcpy(SaveGameNames[2], "regi");
    // The temporary file cannot be created: a directory stands in its place.
    const std::string temp = SlotPath(2) + ".tmp";
    ASSERT_EQ(mkdir(temp.c_str(), 0755), 0);

    // Through the screen: slot 2, yes to overwriting, a new name, then Enter for the message and
    // Escape out of the list.
    SetupControlPanel();
    LSMenu.current = 2;
    Script({{SDLK_RETURN}, {SDLK_y}, {SDLK_u}, {SDLK_RETURN}, {SDLK_RETURN}, {SDLK_ESCAPE}});
    testing::internal::CaptureStdout();
    EXPECT_EQ(CP_SaveGame(0), 0);
    std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_NE(printed.find(SlotPath(2) + ": not saved: "), std::string::npos) << printed;
    EXPECT_EQ(mkdata::ReadFileBytes(SlotPath(2)), old);
    EXPECT_STREQ(SaveGameNames[2], "regi");
    CleanupControlPanel();

    // The quick form: the same.
    Script({{SDLK_RETURN}});
    testing::internal::CaptureStdout();
    EXPECT_EQ(CP_SaveGame(1), 0);
    printed = testing::internal::GetCapturedStdout();
    EXPECT_NE(printed.find(SlotPath(2) + ": not saved: "), std::string::npos) << printed;
    EXPECT_EQ(mkdata::ReadFileBytes(SlotPath(2)), old);
    rmdir(temp.c_str());
}

TEST_F(LoadSave, QuickLoadKeyWithoutAQuickSlotLoadsThroughTheScreenAndEndsThePlayLoop)
{
    StartAGame();
    gamestate.score = 606;
    std::strcpy(SaveGameNames[4], "negy");
    SaveGamesAvail[4] = 1;
    LSMenu.current = 4;
    ASSERT_EQ(CP_SaveGame(1), 1);
    gamestate.score = 1;
    pickquick = false;
    playstate = ps_playing;
    // F9: the load screen opens on slot 4; Enter loads it.
    Script({{SDLK_RETURN}});
    EXPECT_EQ(CP_CheckQuick(SDLK_F9), 1);
    EXPECT_EQ(gamestate.score, 606);
    EXPECT_TRUE(loadedgame) << "the game loop goes on with the loaded level";
    EXPECT_EQ(playstate, ps_abort);
    EXPECT_TRUE(pickquick) << "slot 4 is now the quick slot";
}

}  // namespace

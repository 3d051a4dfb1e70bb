// The control panel's screens on the engine started on a built data set: the main menu from the
// title loop, new game with episode and difficulty (with the one-episode set's missing episodes),
// the sound settings, the view size, ending a game, the quick keys and quitting.
#include "menu_engine.h"

#include <cstring>
#include <stdexcept>

#include "data/audio_file.h"
#include "game.h"
#include "game/game_state.h"
#include "game/play_loop.h"
#include "menu/main_menu.h"
#include "menu/menu_framework.h"
#include "menu/new_game.h"
#include "menu/options.h"
#include "player/status_bar.h"
#include "sound/adlib_music.h"
#include "video/fonts.h"
#include "video/text_windows.h"

namespace {

using namespace menutest;

// The menu tables as at program load, put back before every test.
struct MenuTables {
  CP_iteminfo main, episodes, difficulty, sound;
  CP_itemtype mainItems[MainMenuItems], episodeItems[NewEpisodeItems], difficultyItems[NewGameItems],
      soundItems[SoundMenuItems];
  void Save()
  {
    main = MainMenu, episodes = NewEmenu, difficulty = NewMenu, sound = SndMenu;
    memcpy(mainItems, MainItems, sizeof mainItems);
    memcpy(episodeItems, NewEitems, sizeof episodeItems);
    memcpy(difficultyItems, NewItems, sizeof difficultyItems);
    memcpy(soundItems, SndItems, sizeof soundItems);
  }
  void Restore() const
  {
    MainMenu = main, NewEmenu = episodes, NewMenu = difficulty, SndMenu = sound;
    memcpy(MainItems, mainItems, sizeof mainItems);
    memcpy(NewEitems, episodeItems, sizeof episodeItems);
    memcpy(NewItems, difficultyItems, sizeof difficultyItems);
    memcpy(SndItems, soundItems, sizeof soundItems);
  }
};
MenuTables &AtLoad()
{
  static MenuTables tables;
  static bool saved = false;
  if (!saved) {
    tables.Save();
    saved = true;
  }
  return tables;
}

class ControlPanel : public testing::Test {
 protected:
  virtual mkdata::DataSet Set() const { return mkdata::DataSet::bk6; }
  void SetUp() override
  {
    AtLoad().Restore();
    StartEngine(Set());
    CA_LoadAllSounds();  // as the first visit of the panel from the title loop does
    ingame = false;
    startgame = loadedgame = false;
    StartGame = false;
    pickquick = false;
    lastitem = -1;
    redrawitem = 1;
    playstate = ps_playing;
    deadline = GetMilliseconds() + 300000;
    SleepWatcher() = [this](uint32_t now) {
      if (now > deadline)
        throw std::runtime_error("the control panel was still waiting when the script ended");
    };
  }
  void TearDown() override
  {
    SleepWatcher() = nullptr;
    Timeline().clear();
    IN_ClearKeysDown();
    ingame = false;
    startgame = false;
    AtLoad().Restore();
  }
  uint32_t deadline = 0;
};

class OneEpisodeControlPanel : public ControlPanel {
 protected:
  mkdata::DataSet Set() const override { return mkdata::DataSet::bk1; }
};

// ---- New game ----

struct NewGameCase {
  const char *name;
  std::vector<Key> keys;  // from the episode list on
  bool started;
  int episode, difficulty;
};

TEST_F(ControlPanel, NewGameTakesTheChosenEpisodeAndDifficulty)
{
  const NewGameCase cases[] = {
      {"episode 1, the preset difficulty", {{SDLK_RETURN}, {SDLK_RETURN}}, true, 0, 2},
      {"episode 3, the hardest", {{SDLK_DOWN}, {SDLK_DOWN}, {SDLK_RETURN}, {SDLK_DOWN}, {SDLK_RETURN}},
       true, 2, 3},
      {"episode 6 through the wrap, the easiest",
       {{SDLK_UP}, {SDLK_RETURN}, {SDLK_UP}, {SDLK_UP}, {SDLK_RETURN}}, true, 5, 0},
      {"cancel on the episode list", {{SDLK_DOWN}, {SDLK_ESCAPE}}, false, 0, 0},
      {"cancel on the difficulty goes back to the episodes",
       {{SDLK_RETURN}, {SDLK_ESCAPE}, {SDLK_DOWN}, {SDLK_RETURN}, {SDLK_UP}, {SDLK_RETURN}}, true, 1, 1},
  };
  for (const NewGameCase &c : cases) {
    SCOPED_TRACE(c.name);
    AtLoad().Restore();
    startgame = StartGame = false;
    memset(&gamestate, 0xff, sizeof gamestate);
    SetupControlPanel();
    Script(c.keys);
    CP_NewGame(0);
    CleanupControlPanel();
    EXPECT_EQ(startgame, c.started);
    EXPECT_EQ(StartGame, c.started);
    if (c.started) {
      EXPECT_EQ(gamestate.episode, c.episode);
      EXPECT_EQ(gamestate.difficulty, c.difficulty);
      EXPECT_EQ(gamestate.lives, 3) << "NewGame set the game up";
      EXPECT_EQ(MainItems[mi_readthis].active, 1) << "the help item loses its highlight";
    } else {
      EXPECT_EQ(MainItems[mi_readthis].active, 2);
    }
    Timeline().clear();
    IN_ClearKeysDown();
  }
}

TEST_F(ControlPanel, EveryEpisodeOfTheSixEpisodeSetLooksSelectable)
{
  SetupControlPanel();
  DrawNewEpisode();
  for (int e = 0; e < 6; e++)
    EXPECT_EQ(NewEitems[2 * e].active, 1) << "episode " << e + 1;
  ExpectGoldenScreen("screens.txt", "episodes_bk6");
  DrawNewGame();
  ExpectGoldenScreen("screens.txt", "difficulty");
  CleanupControlPanel();
}

TEST_F(OneEpisodeControlPanel, MissingEpisodesCannotBeStarted)
{
  SetupControlPanel();
  DrawNewEpisode();
  EXPECT_EQ(NewEitems[0].active, 1);
  for (int e = 1; e < 6; e++)
    EXPECT_EQ(NewEitems[2 * e].active, 3) << "episode " << e + 1 << " is drawn as not startable";
  // Episode 2, then episode 6: each refused with the list still shown; then episode 1 goes on to
  // the difficulty, and the easiest is started.
  Script({{SDLK_DOWN}, {SDLK_RETURN}, {SDLK_UP}, {SDLK_UP}, {SDLK_RETURN}, {SDLK_DOWN}, {SDLK_RETURN},
          {SDLK_UP}, {SDLK_UP}, {SDLK_RETURN}});
  CP_NewGame(0);
  CleanupControlPanel();
  EXPECT_TRUE(startgame);
  EXPECT_EQ(gamestate.episode, 0);
  EXPECT_EQ(gamestate.difficulty, 0);
  EXPECT_TRUE(Timeline().empty()) << "every key was taken";

  // Only a refused episode and then Escape: no game at all.
  startgame = StartGame = false;
  SetupControlPanel();
  Script({{SDLK_DOWN}, {SDLK_RETURN}, {SDLK_ESCAPE}});
  CP_NewGame(0);
  CleanupControlPanel();
  EXPECT_FALSE(startgame);
  EXPECT_FALSE(StartGame);
}

TEST_F(ControlPanel, NewGameDuringAGameAsksFirst)
{
  ingame = true;
  gamestate.episode = 4;
  SetupControlPanel();
  // No: nothing changes.
  Script({{SDLK_RETURN}, {SDLK_n}});
  CP_NewGame(0);
  EXPECT_FALSE(startgame);
  EXPECT_EQ(gamestate.episode, 4);
  // Yes: the difficulty screen follows.
  Script({{SDLK_RETURN}, {SDLK_y}, {SDLK_RETURN}});
  CP_NewGame(0);
  CleanupControlPanel();
  EXPECT_TRUE(startgame);
  EXPECT_EQ(gamestate.episode, 0);
}

// ---- The main menu from the title loop ----

TEST_F(ControlPanel, MainMenuStartsANewGameAndTurnsTheScoresIntoEndGame)
{
  SetupControlPanel();
  DrawMainMenu();
  MenuFadeIn();  // the hash covers the palette in force
  ExpectGoldenScreen("screens.txt", "main_menu");
  CleanupControlPanel();
  EXPECT_STREQ(MainItems[mi_backtodemo].label, "Vissza a demoba");

  // From the title loop: "U" jumps to the new game, which is chosen with episode 1 and the
  // preset difficulty; the panel is left at once.
  Script({{SDLK_u}, {SDLK_RETURN}, {SDLK_RETURN}, {SDLK_RETURN}});
  US_ControlPanel(0);
  EXPECT_TRUE(startgame);
  EXPECT_EQ(gamestate.episode, 0);
  EXPECT_EQ(gamestate.difficulty, 2);
  EXPECT_EQ(MainMenu.current, mi_newgame);
  EXPECT_STREQ(MainItems[mi_viewscores].label, "Elvetes");
  EXPECT_EQ(MainItems[mi_viewscores].action, nullptr);

  // In the game the panel offers saving, going back to the game, and ending it.
  ingame = true;
  SetupControlPanel();
  DrawMainMenu();
  EXPECT_EQ(MainItems[mi_savegame].active, 1);
  EXPECT_STREQ(MainItems[mi_backtodemo].label, "Vissza a jatekba");
  EXPECT_EQ(MainItems[mi_backtodemo].active, 2);
  CleanupControlPanel();

  // Ending it: answered no, the game goes on; answered yes, the player dies with no lives left and
  // the menu is as before the game.
  startgame = false;
  gamestate.lives = 3;
  MainMenu.current = mi_viewscores;
  Script({{SDLK_RETURN}, {SDLK_n}, {SDLK_RETURN}, {SDLK_y}});
  US_ControlPanel(SDLK_ESCAPE);
  EXPECT_EQ(playstate, ps_died);
  EXPECT_EQ(gamestate.lives, 0);
  EXPECT_EQ(killerobj, nullptr);
  EXPECT_EQ(MainItems[mi_savegame].active, 0);
  EXPECT_STREQ(MainItems[mi_viewscores].label, "Pontszamok");
  EXPECT_NE(MainItems[mi_viewscores].action, nullptr);
}

TEST_F(ControlPanel, BackToTheDemoLeavesThePanelWithoutAGame)
{
  MainMenu.current = mi_backtodemo;
  Script({{SDLK_RETURN}});
  US_ControlPanel(0);
  EXPECT_TRUE(StartGame);
  EXPECT_FALSE(startgame);
  EXPECT_STREQ(MainItems[mi_viewscores].label, "Pontszamok");
  EXPECT_TRUE(screenfaded) << "faded to black for the title loop";
}

TEST_F(ControlPanel, ScoresAndHelpRunInsideTheMainMenuWithTheirMusic)
{
  // The high scores: shown with their music until a key, then the main menu again.
  MainMenu.current = mi_viewscores;
  std::string scoresScreen;
  int scoresMusic = -1;
  Script({{SDLK_RETURN}, {SDLK_a}, {SDLK_DOWN}, {SDLK_RETURN}});
  Timeline().emplace(GetMilliseconds() + 1500, [&] {
    scoresScreen = ScreenHash();
    scoresMusic = lastmusic;
  });
  US_ControlPanel(0);
  EXPECT_EQ(scoresMusic, 23);
  EXPECT_TRUE(StartGame);
  EXPECT_FALSE(startgame);
  SetupControlPanel();
  DrawMainMenu();
  EXPECT_NE(scoresScreen, ScreenHash()) << "the score table was on the screen";
  CleanupControlPanel();

  // The help pages with the help music, left with Escape; back to the demo with the title music.
  MainMenu.current = mi_readthis;
  int helpMusic = -1;
  Script({{SDLK_RETURN}, {SDLK_ESCAPE}, {SDLK_DOWN}, {SDLK_DOWN}, {SDLK_RETURN}});
  Timeline().emplace(GetMilliseconds() + 1500, [&] { helpMusic = lastmusic; });
  US_ControlPanel(0);
  EXPECT_EQ(helpMusic, 0);
  EXPECT_EQ(lastmusic, 7);
  EXPECT_TRUE(StartGame);
}

// ---- Sound settings ----

struct SoundCase {
  const char *name;
  SDMode fx;
  SDSMode digi;
  SMMode music;  // the modes before
  int item;      // chosen
  SDMode fxAfter;
  SDSMode digiAfter;
  SMMode musicAfter;
};

TEST_F(ControlPanel, SoundMenuSwitchesTheModes)
{
  ASSERT_TRUE(AdLibPresent && SoundBlasterPresent) << "the dummy audio device opened";
  const SoundCase cases[] = {
      {"effects off", sfx_AdLib, sds_SoundBlaster, smm_AdLib, 0, sfx_Off, sds_SoundBlaster, smm_AdLib},
      {"AdLib effects", sfx_Off, sds_SoundBlaster, smm_AdLib, 2, sfx_AdLib, sds_SoundBlaster, smm_AdLib},
      {"digitized off", sfx_AdLib, sds_SoundBlaster, smm_AdLib, 5, sfx_AdLib, sds_Off, smm_AdLib},
      {"digitized on", sfx_AdLib, sds_Off, smm_AdLib, 7, sfx_AdLib, sds_SoundBlaster, smm_AdLib},
      {"music off", sfx_AdLib, sds_SoundBlaster, smm_AdLib, 10, sfx_AdLib, sds_SoundBlaster, smm_Off},
      {"music on", sfx_Off, sds_Off, smm_Off, 11, sfx_Off, sds_Off, smm_AdLib},
      {"the mode in force again changes nothing", sfx_Off, sds_Off, smm_Off, 0, sfx_Off, sds_Off, smm_Off},
  };
  SetupControlPanel();
  for (const SoundCase &c : cases) {
    SCOPED_TRACE(c.name);
    SD_SetSoundMode(c.fx);
    CA_LoadAllSounds();
    SD_SetDigiDevice(c.digi);
    SD_SetMusicMode(c.music);
    SndMenu.current = int16_t(c.item);
    Script({{SDLK_RETURN}, {SDLK_ESCAPE}});
    CP_Sound(0);
    EXPECT_EQ(SoundMode, c.fxAfter);
    EXPECT_EQ(DigiMode, c.digiAfter);
    EXPECT_EQ(MusicMode, c.musicAfter);
    if (c.musicAfter == smm_AdLib && c.music == smm_Off) {
      EXPECT_TRUE(SD_MusicPlaying()) << "the menu music starts";
      EXPECT_EQ(lastmusic, 14);
    }
    Timeline().clear();
  }
  // The gun passes over the PC-speaker item: down from item 0 reaches AdLib.
  SD_SetSoundMode(sfx_Off);
  CA_LoadAllSounds();
  SndMenu.current = 0;
  Script({{SDLK_DOWN}, {SDLK_RETURN}, {SDLK_ESCAPE}});
  CP_Sound(0);
  EXPECT_EQ(SoundMode, sfx_AdLib);
  DrawSoundMenu();
  MenuFadeIn();
  ExpectGoldenScreen("screens.txt", "sound_menu");
  CleanupControlPanel();
}

TEST_F(ControlPanel, SoundMenuWithoutSoundHardwareDisablesItsChoices)
{
  SetupControlPanel();
  AdLibPresent = false;
  SoundBlasterPresent = false;
  DrawSoundMenu();
  AdLibPresent = SoundBlasterPresent = true;
  for (int i : {2, 5, 7, 10, 11})
    EXPECT_EQ(SndItems[i].active, 0) << i;
  EXPECT_EQ(SndItems[0].active, 1);
  CleanupControlPanel();
}

// ---- View size ----

struct ViewCase {
  const char *name;
  int start;
  std::vector<Key> keys;
  int after;
};

TEST_F(ControlPanel, ViewSizeStepsBetweenFourAndTwentyOne)
{
  const ViewCase cases[] = {
      {"up one", 19, {{SDLK_UP}, {SDLK_RETURN}}, 20},
      {"right grows too", 15, {{SDLK_RIGHT}, {SDLK_RIGHT}, {SDLK_RETURN}}, 17},
      {"stops at 21", 20, Taps(SDLK_UP, 3, 400) + std::vector<Key>{{SDLK_RETURN}}, 21},
      {"stops at 4", 6, Taps(SDLK_DOWN, 4, 400) + std::vector<Key>{{SDLK_RETURN}}, 4},
      {"left shrinks", 10, {{SDLK_LEFT}, {SDLK_RETURN}}, 9},
      {"escape keeps the old size", 15, {{SDLK_LEFT}, {SDLK_LEFT}, {SDLK_ESCAPE}}, 15},
      {"down from 21", 21, {{SDLK_DOWN}, {SDLK_RETURN}}, 20},
  };
  SetupControlPanel();
  for (const ViewCase &c : cases) {
    SCOPED_TRACE(c.name);
    NewViewSize(c.start);
    Script(c.keys);
    CP_ChangeView(0);
    EXPECT_EQ(viewsize, c.after);
    EXPECT_EQ(WindowH, 200);
    Timeline().clear();
  }
  CleanupControlPanel();
  NewViewSize(19);
}

// ---- Quick keys during a game ----

TEST_F(ControlPanel, F7EndsTheGameOnlyOnYes)
{
  ingame = true;
  gamestate.lives = 2;
  MainItems[mi_savegame].active = 1;
  Script({{SDLK_n}});
  US_ControlPanel(SDLK_F7);
  EXPECT_EQ(playstate, ps_playing);
  EXPECT_EQ(gamestate.lives, 2);
  EXPECT_EQ(MainItems[mi_savegame].active, 0);
  EXPECT_EQ(WindowH, 200);
  EXPECT_EQ(fontnumber, 0);

  pickquick = true;
  Script({{SDLK_y}});
  US_ControlPanel(SDLK_F7);
  EXPECT_EQ(playstate, ps_died);
  EXPECT_EQ(gamestate.lives, 0);
  EXPECT_FALSE(pickquick);
}

TEST_F(ControlPanel, F10AnsweredNoRestoresThePlayScreen)
{
  ingame = true;
  Script({{SDLK_n}});
  US_ControlPanel(SDLK_F10);
  EXPECT_EQ(WindowH, 200);
  EXPECT_EQ(fontnumber, 0);
  EXPECT_EQ(playstate, ps_playing);
  // Other keys are the panel's own, not quick keys.
  EXPECT_EQ(CP_CheckQuick(SDLK_F5), 0);
  EXPECT_EQ(CP_CheckQuick(SDLK_ESCAPE), 0);
}

TEST_F(ControlPanel, F10AnsweredYesEndsTheProgramNormally)
{
  ingame = true;
  Script({{SDLK_y}});
  const QuitCalled quit = RunCatchingQuit([] { US_ControlPanel(SDLK_F10); });
  EngineQuit();
  EXPECT_EQ(quit.exitCode, 0);
  EXPECT_EQ(quit.message, "");
}

// ---- Quitting ----

TEST_F(ControlPanel, QuitQuestionIndexComesFromTwoRandomBytes)
{
  struct Case {
    int r1, r2, index;
  };
  const Case cases[] = {{5, 0, 5}, {15, 2, 7}, {15, 1, 8}, {7, 1, 0}, {255, 3, 8}, {8, 0, 0}, {0x6d, 4, 5}};
  for (const Case &c : cases)
    EXPECT_EQ(QuitQuestionIndex(c.r1, c.r2), c.index) << c.r1 << " " << c.r2;
  bool seen[NumEndStrings] = {};
  for (int r1 = 0; r1 < 256; r1++)
    for (int r2 = 0; r2 < 256; r2++) {
      const int i = QuitQuestionIndex(r1, r2);
      ASSERT_GE(i, 0);
      ASSERT_LT(i, NumEndStrings);
      if (i >= 0 && i < NumEndStrings)
        seen[i] = true;
      if (i == 8) {
        ASSERT_EQ(r2 & 1, 1) << "question 8 only from an odd second byte";
      }
    }
  for (bool s : seen)
    EXPECT_TRUE(s);
}

TEST_F(ControlPanel, QuitAnsweredNoGoesBackToTheMenu)
{
  // Escape on the main menu asks; N answers no and the menu stays; then back to the demo.
  Script({{SDLK_ESCAPE}, {SDLK_n}, {SDLK_DOWN}, {SDLK_RETURN}});
  MainMenu.current = mi_readthis + 1;  // Pontszamok; down goes to "Vissza a demoba"
  const QuitCalled quit = RunCatchingQuit([] { US_ControlPanel(0); });
  EXPECT_EQ(quit.exitCode, -1) << quit.message;
  EXPECT_TRUE(StartGame);
}

// A normal Quit shuts the managers down; the next test starts them again.
TEST_F(ControlPanel, QuitAnsweredYesEndsTheProgramNormally)
{
  MainMenu.current = mi_quit;
  Script({{SDLK_RETURN}, {SDLK_y}});
  const QuitCalled quit = RunCatchingQuit([] { US_ControlPanel(0); });
  EngineQuit();
  EXPECT_EQ(quit.exitCode, 0);
  EXPECT_EQ(quit.message, "");
}

}  // namespace

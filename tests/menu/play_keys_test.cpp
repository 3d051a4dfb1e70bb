// The control panel reached from play: Escape opens the main menu and "back to the game" returns to
// the level; F7 ends the game without the menu screens.
#include "menu_engine.h"

#include <cstdio>
#include <stdexcept>

#include "data/audio_file.h"
#include "frame/builtin_art.h"
#include "game.h"
#include "game/game_state.h"
#include "game/level_setup.h"
#include "game/play_loop.h"
#include "menu/load_save.h"
#include "menu/main_menu.h"
#include "sound/adlib_music.h"
#include "player/status_bar.h"

namespace {

using namespace menutest;

class PlayKeys : public testing::Test {
 protected:
  void SetUp() override
  {
    StartEngine(mkdata::DataSet::bk6);
    CA_LoadAllSounds();  // as the control panel of the title loop did before the game
    NewGame(2, 0);
    startgame = false;
    SetupGameLevel();
    ingame = true;
    DrawPlayScreen();
    VL_FadeIn(0, 255, gamepal, 1);  // the keys are not looked at while the screen is faded out
    playstate = ps_playing;
    EndScriptAfter(120000, "the control panel was still waiting when the script ended");
  }
  void TearDown() override
  {
    SleepWatcher() = nullptr;
    Timeline().clear();
    IN_ClearKeysDown();
    ingame = false;
  }
  // A key pressed and released in play, seen by the input manager as the last key.
  static void PressInPlay(int sym)
  {
    PushKey(sym, true);
    PushKey(sym, false);
    IN_ProcessEvents();
  }
};

TEST_F(PlayKeys, EscapeOpensTheMainMenuAndBackToTheGameReturnsToPlay)
{
  const int16_t current = MainMenu.current;
  MainMenu.current = mi_backtodemo;
  PressInPlay(SDLK_ESCAPE);
  Script({{SDLK_RETURN}});
  CheckKeys();
  EXPECT_EQ(playstate, ps_playing);
  EXPECT_FALSE(startgame);
  EXPECT_TRUE(StartGame);
  EXPECT_STREQ(MainItems[mi_backtodemo].label, "Vissza a jatekba");
  EXPECT_EQ(MainItems[mi_savegame].active, 1) << "saving is offered during a game";
  EXPECT_TRUE(screenfaded) << "the play loop fades the level back in";
  EXPECT_EQ(LastScan, 0);
  EXPECT_TRUE(Timeline().empty());
  MainMenu.current = current;
}

TEST_F(PlayKeys, F7AnsweredYesEndsTheGame)
{
  gamestate.lives = 3;
  PressInPlay(SDLK_F7);
  Script({{SDLK_y}});
  CheckKeys();
  EXPECT_EQ(playstate, ps_died);
  EXPECT_EQ(gamestate.lives, 0);
  EXPECT_FALSE(screenfaded) << "the quick keys need no fade";
}

// Whether the music hook, if it ran now, would read only memory the audio cache holds: music that is
// active plays from a loaded music chunk.
static bool MusicReadsLoadedChunk()
{
  if (!sqActive)
    return true;
  for (int c = STARTMUSIC; c < NUMSNDCHUNKS; c++)
    if (audiosegs[c] && (sqHack == audiosegs[c] || sqHack == audiosegs[c] + 2))
      return true;
  return false;
}

// F1 in play opens the help pages over the menu music; Escape leaves them and play goes on. The hook
// is run at every sleep as the mixer's thread would run it, so a piece freed while still playing is
// read (ASan reports it) and seen as active without its chunk.
TEST_F(PlayKeys, HelpPagesFromPlayLeaveNoMusicPlayingFromFreedMemory)
{
  ASSERT_TRUE(SD_SetMusicMode(smm_AdLib));
  StartMusic();
  ASSERT_TRUE(SD_MusicPlaying());
  const uint32_t deadline = GetMilliseconds() + 120000;
  int sleeps = 0, unsafeSleeps = 0;
  SleepWatcher() = [&](uint32_t now) {
    if (now > deadline)
      throw std::runtime_error("the help pages were still waiting when the script ended");
    sleeps++;
    if (!MusicReadsLoadedChunk())
      unsafeSleeps++;
    std::vector<int16_t> block(2 * 256);
    SDL_LockAudio();
    SDL_IMFMusicPlayer(nullptr, reinterpret_cast<uint8_t *>(block.data()), 256 * 4);
    SDL_UnlockAudio();
  };
  PressInPlay(SDLK_F1);
  Script({{SDLK_ESCAPE}});
  CheckKeys();
  SleepWatcher() = nullptr;
  EXPECT_EQ(playstate, ps_playing);
  EXPECT_TRUE(Timeline().empty()) << "the help pages took the Escape";
  EXPECT_GT(sleeps, 0);
  EXPECT_EQ(unsafeSleeps, 0) << "the hook would have played a freed piece";
  EXPECT_TRUE(SD_MusicPlaying()) << "the level's music plays again";
  EXPECT_TRUE(MusicReadsLoadedChunk());
  StopMusic();
  SD_SetMusicMode(smm_Off);
}

// Where the level's music stands, in words (the music paused around the look).
static int MusicWords()
{
  SDL_LockAudio();
  const int words = sqHack ? static_cast<int>((sqHackPtr - sqHack) / 2) : -1;
  SDL_UnlockAudio();
  return words;
}

// The mixer's music hook run for `blocks` blocks of 256 frames, as the mixer's thread would.
static void PlayMusicBlocks(int blocks)
{
  std::vector<int16_t> block(2 * 256);
  for (int i = 0; i < blocks; i++)
  {
    SDL_LockAudio();
    SDL_IMFMusicPlayer(nullptr, reinterpret_cast<uint8_t *>(block.data()), 256 * 4);
    SDL_UnlockAudio();
  }
}

// The menu opened from play frees the level's music before it asks where the music stood: the
// position must survive, so the game saved there stores it in its last four bytes, play resumes
// from it, and the quick load puts the music back there.
TEST_F(PlayKeys, LevelMusicPositionIsSavedFromTheMenuAndResumedByALoad)
{
  SDL_PauseAudio(1);  // the test runs the hook itself
  ASSERT_TRUE(SD_SetMusicMode(smm_AdLib));
  StartMusic();
  PlayMusicBlocks(400);
  const int position = MusicWords();
  ASSERT_GT(position, 0);

  char path[300];
  SaveGamePath(0, path, sizeof path);
  std::remove(path);
  SaveGamesAvail[0] = 0;
  LSMenu.current = 0;
  PressInPlay(SDLK_F2);
  Script({{SDLK_RETURN}, {SDLK_a}, {SDLK_RETURN}});
  CheckKeys();
  EXPECT_TRUE(Timeline().empty());
  EXPECT_EQ(lastgamemusicoffset, position);
  const std::vector<uint8_t> saved = mkdata::ReadFileBytes(path);
  ASSERT_GE(saved.size(), 4u);
  const size_t end = saved.size();
  EXPECT_EQ(saved[end - 4] | saved[end - 3] << 8 | saved[end - 2] << 16 | saved[end - 1] << 24, position)
      << "the saved game ends with the music position";
  EXPECT_TRUE(SD_MusicPlaying());
  EXPECT_EQ(MusicWords(), position) << "play resumes the level's music where it stood";

  PlayMusicBlocks(400);
  ASSERT_NE(MusicWords(), position);
  const int32_t score = gamestate.score;
  gamestate.score = score + 100;
  VL_FadeIn(0, 255, gamepal, 1);  // as the play loop does after the menu
  pickquick = true;
  PressInPlay(SDLK_F9);
  Script({{SDLK_y}});
  CheckKeys();
  EXPECT_EQ(gamestate.score, score) << "the game was loaded";
  EXPECT_EQ(lastgamemusicoffset, position);
  EXPECT_TRUE(SD_MusicPlaying());
  EXPECT_EQ(MusicWords(), position) << "the quick load resumes the music where the game was saved";

  pickquick = false;
  std::remove(path);
  SaveGamesAvail[0] = 0;
  StopMusic();
  SD_SetMusicMode(smm_Off);
  SDL_PauseAudio(0);
}

}  // namespace

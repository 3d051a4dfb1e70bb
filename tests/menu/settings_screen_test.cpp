// The settings screen on the engine started on a built data set: its pictures (golden screen hashes),
// tables of keys and pad input against the values it leaves in force, a run that changes every setting
// and finds it in tarnvale.ini at exit, a visit that changes nothing and writes nothing, and F11 through
// the input filter from a menu's selection loop, from play (the controls hook) and during a demo.
#include "menu_engine.h"

#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "actors/actor_pool.h"
#include "data/audio_file.h"
#include "extras/display_live.h"
#include "extras/gamepad.h"
#include "extras/key_layout.h"
#include "extras/settings.h"
#include "extras/settings_screen.h"
#include "frame/builtin_art.h"
#include "game.h"
#include "game/game_state.h"
#include "game/level_setup.h"
#include "game/play_loop.h"
#include "menu/main_menu.h"
#include "menu/menu_framework.h"
#include "player/status_bar.h"
#include "video/fonts.h"

namespace {

using namespace menutest;

std::string ReadFile(const std::string &path)
{
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class SettingsScreenTest : public testing::Test {
 protected:
  void SetUp() override
  {
    StartEngine(mkdata::DataSet::bk6);
    SettingsReset();
    SettingsScreenReset();
    IN_ClearKeysDown();
    EndScriptAfter(300000, "the settings screen was still open when the script ended");
  }
  void TearDown() override
  {
    SleepWatcher() = nullptr;
    Timeline().clear();
    GamepadSetStateReader(nullptr);
    IN_ClearKeysDown();
    KeyLayoutShutdown();
    SettingsReset();
    SettingsScreenReset();
    ingame = false;
    demoplayback = false;
  }
  // Runs the screen with `keys` (Escape added to leave it, and I to keep a new display when `keep`);
  // returns whether it changed a setting.
  static bool RunScreen(const std::vector<Key> &keys, bool keep = false)
  {
    Script(keys + std::vector<Key>{{SDLK_ESCAPE}} + (keep ? std::vector<Key>{{SDLK_i}} : std::vector<Key>{}));
    return SettingsScreen();
  }
  // Schedules a golden look at the screen `ms` after the last key of `keys` would be pressed.
  static std::vector<Key> WithLook(std::vector<Key> keys, const std::string &golden, uint32_t firstMs = 500)
  {
    uint32_t at = GetMilliseconds() + firstMs;
    for (const Key &key : keys)
      at += key.gapMs;
    Timeline().emplace(at - 700, [golden] {
      EXPECT_TRUE(SettingsScreenIsOpen());
      ExpectGoldenScreen("screens.txt", golden);
    });
    return keys;
  }
};

// The screen's pictures: the first rows, the window scrolled to the pad's rows, the defaults row, and
// a value changed; the title, labels and values are the game's own font and colours.
TEST_F(SettingsScreenTest, GoldenPictures)
{
  SetupControlPanel();
  std::vector<Key> keys = WithLook({}, "settings_first");
  keys = keys + Taps(SDLK_RIGHT, 1);
  keys = WithLook(keys, "settings_smooth_on");
  keys = keys + Taps(SDLK_DOWN, 24);
  keys = WithLook(keys, "settings_pad_rows");
  keys = keys + Taps(SDLK_UP, 24) + Taps(SDLK_UP, 1);  // to the first row, and round to the last
  keys = WithLook(keys, "settings_defaults_row");
  RunScreen(keys);
  CleanupControlPanel();
  EXPECT_TRUE(settings::smooth.Value()) << "the change is put in force as the screen is left";
}

// Key sequences against what the screen leaves in force (every other setting at its default).
TEST_F(SettingsScreenTest, KeysChangeTheValuesAsTheyAreLeft)
{
  struct Row {
    const char *what;
    std::vector<Key> keys;
    setting_t setting;
    int value;
  };
  const Row rows[] = {
      {"Right turns smooth on", Taps(SDLK_RIGHT, 1), set_smooth, 1},
      {"Left goes round too", Taps(SDLK_LEFT, 1), set_smooth, 1},
      {"twice back to off", Taps(SDLK_RIGHT, 2), set_smooth, 0},
      {"Enter changes the value", Taps(SDLK_RETURN, 1), set_smooth, 1},
      {"max_fps from the display's rate to no cap, then by 10", Taps(SDLK_DOWN, 1) + Taps(SDLK_RIGHT, 3),
       set_max_fps, 20},
      {"and holds at the display's rate", Taps(SDLK_DOWN, 1) + Taps(SDLK_LEFT, 2), set_max_fps, kMaxFpsDisplay},
      {"back from no cap to the display's rate", Taps(SDLK_DOWN, 1) + Taps(SDLK_RIGHT, 2) + Taps(SDLK_LEFT, 2),
       set_max_fps, kMaxFpsDisplay},
      {"fullscreen's choice", Taps(SDLK_DOWN, 3) + Taps(SDLK_RIGHT, 1), set_fullscreen, fs_desktop},
      {"music volume down by 5", Taps(SDLK_DOWN, 10) + Taps(SDLK_LEFT, 1), set_music_volume, 95},
      {"the keys' layout", Taps(SDLK_DOWN, 9) + Taps(SDLK_RIGHT, 1), set_keys, kl_wasd},
      {"always-run", Taps(SDLK_DOWN, set_always_run) + Taps(SDLK_RIGHT, 1), set_always_run, 1},
      {"a volume key", Taps(SDLK_DOWN, set_music_down_key) + Taps(SDLK_RIGHT, 1), set_music_down_key,
       vk_rightbracket},
      {"the pad", Taps(SDLK_UP, 1 + NUMSETTINGS - set_pad_button_menu) + Taps(SDLK_RIGHT, 1), set_pad_button_menu, 8},
      {"the aspect's choice", Taps(SDLK_UP, 1 + NUMSETTINGS - set_aspect) + Taps(SDLK_RIGHT, 1), set_aspect, as_4_3},
      {"Up from the top goes to the last row", Taps(SDLK_UP, 1) + Taps(SDLK_UP, 1) + Taps(SDLK_LEFT, 1),
       set_widescreen, 1},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.what);
    SettingsReset();
    SetupControlPanel();
    EXPECT_EQ(RunScreen(row.keys, DisplayLiveAsked(row.setting)), row.value != settinginfo[row.setting].defaultvalue) << "changed";
    CleanupControlPanel();
    EXPECT_EQ(SettingValue(row.setting), row.value);
    KeyLayoutShutdown();
    for (int i = 0; i < NUMSETTINGS; i++)
      if (i != row.setting) {
        EXPECT_EQ(SettingValue(static_cast<setting_t>(i)), settinginfo[i].defaultvalue) << settinginfo[i].key;
      }
  }
}

// What was under the screen (the picture and the palette) is put back as it closes.
TEST_F(SettingsScreenTest, WhatWasUnderneathIsPutBack)
{
  SetupControlPanel();
  DrawMainMenu();
  MenuFadeIn();
  const std::string before = ScreenHash();
  const uint8_t oldfont = static_cast<uint8_t>(fontnumber);
  VL_FadeOut(0, 255, 0, 0, 0, 1);  // even a faded screen: the screen shows in the game's colours
  const std::string faded = ScreenHash();
  std::string during;
  Timeline().emplace(GetMilliseconds() + 300, [&during] { during = ScreenHash(); });
  RunScreen(Taps(SDLK_DOWN, 2));
  EXPECT_NE(during, faded) << "the screen was shown over it";
  EXPECT_EQ(ScreenHash(), faded);
  VL_FadeIn(0, 255, gamepal, 1);
  EXPECT_EQ(ScreenHash(), before);
  EXPECT_EQ(fontnumber, oldfont);
  CleanupControlPanel();
}

// A new key layout is put into the bindings as the screen is left, and taken out again (the file's
// bindings back) when the screen sets the game's own keys.
TEST_F(SettingsScreenTest, ANewKeyLayoutIsPutInAtOnceAndTakenOutAgain)
{
  int32_t before[4];
  std::memcpy(before, dirscan, sizeof before);
  const int32_t use = buttonscan[btn_use];
  SetupControlPanel();
  RunScreen(Taps(SDLK_DOWN, set_keys) + Taps(SDLK_RIGHT, 1));
  EXPECT_EQ(settings::keys.Value(), kl_wasd);
  EXPECT_EQ(dirscan[0], SDLK_w);
  EXPECT_EQ(dirscan[3], SDLK_a);
  EXPECT_EQ(buttonscan[btn_use], SDLK_e);
  RunScreen(Taps(SDLK_DOWN, set_keys) + Taps(SDLK_LEFT, 1));
  CleanupControlPanel();
  EXPECT_EQ(settings::keys.Value(), kl_classic);
  for (int i = 0; i < 4; i++)
    EXPECT_EQ(dirscan[i], before[i]) << i;
  EXPECT_EQ(buttonscan[btn_use], use);
}

// The defaults row puts every setting back; Left and Right on it do nothing.
TEST_F(SettingsScreenTest, TheDefaultsRowRestoresEverySetting)
{
  settings::smooth.Change(true);
  settings::music_volume.Change(30);
  settings::gamepad.Change(true);
  settings::pad_turn_speed.Change(7);
  SetupControlPanel();
  EXPECT_TRUE(RunScreen(Taps(SDLK_UP, 1) + Taps(SDLK_LEFT, 1) + Taps(SDLK_RETURN, 1)));
  CleanupControlPanel();
  for (int i = 0; i < NUMSETTINGS; i++)
    EXPECT_EQ(SettingValue(static_cast<setting_t>(i)), settinginfo[i].defaultvalue) << settinginfo[i].key;
}

// The pad in the screen as the game's joystick in the menus: the d-pad or the stick moves, south
// chooses (changes the value), east goes back.
padstate_t screenpad;
bool ReadScreenPad(padstate_t *state)
{
  *state = screenpad;
  return true;
}

TEST_F(SettingsScreenTest, ThePadMovesChoosesAndGoesBack)
{
  settings::gamepad.Change(true);
  std::memset(&screenpad, 0, sizeof screenpad);
  screenpad.numaxes = 8;
  screenpad.numhats = 1;
  GamepadSetStateReader(ReadScreenPad);
  const uint32_t t = GetMilliseconds();
  // Down on the hat, then down on the stick: row 2 (vsync); south: vsync off; east: leave.
  Timeline().emplace(t + 300, [] { screenpad.hat = PadHatDown; });
  Timeline().emplace(t + 400, [] { screenpad.hat = 0; });
  Timeline().emplace(t + 800, [] { screenpad.axes[1] = 32767; });
  Timeline().emplace(t + 900, [] { screenpad.axes[1] = 0; });
  Timeline().emplace(t + 1300, [] { screenpad.buttons = 1; });
  Timeline().emplace(t + 1400, [] { screenpad.buttons = 0; });
  Timeline().emplace(t + 1800, [] { screenpad.buttons = 2; });
  SetupControlPanel();
  EXPECT_TRUE(SettingsScreen());
  CleanupControlPanel();
  EXPECT_FALSE(settings::vsync.Value());
  EXPECT_TRUE(settings::gamepad.Value());
}

// Every setting changed on the screen (Right, or Left where the default is the top of the range) is in
// force as the screen is left and written to tarnvale.ini at exit, each key with the screen's value.
TEST_F(SettingsScreenTest, EverySettingChangedIsAppliedAndWrittenAtExit)
{
  SettingsStartup(".");
  std::vector<Key> keys;
  for (int i = 0; i < NUMSETTINGS; i++) {
    keys = keys + Taps(settinginfo[i].defaultvalue == settinginfo[i].max ? SDLK_LEFT : SDLK_RIGHT, 1, 700);
    keys = keys + Taps(SDLK_DOWN, 1, 700);
  }
  SetupControlPanel();
  EXPECT_TRUE(RunScreen(keys, true));
  CleanupControlPanel();
  for (int i = 0; i < NUMSETTINGS; i++)
    EXPECT_NE(SettingValue(static_cast<setting_t>(i)), settinginfo[i].defaultvalue) << settinginfo[i].key;
  ASSERT_TRUE(SettingsShutdown());
  const std::string text = ReadFile(SettingsPath());
  const std::string written = SettingsWriteText("");
  for (int i = 0; i < NUMSETTINGS; i++) {
    // The line the writer makes for the value in force, found in the file.
    const std::string key = std::string("\n") + settinginfo[i].key + " = ";
    const size_t at = written.find(key);
    ASSERT_NE(at, std::string::npos) << settinginfo[i].key;
    const std::string line = written.substr(at, written.find('\n', at + 1) - at);
    EXPECT_NE(text.find(line), std::string::npos) << line;
  }
  SettingsReset();
  SettingsStartup(".");
  EXPECT_TRUE(settings::smooth.Value()) << "read back at the next start";
  EXPECT_EQ(settings::max_fps.Value(), 0);  // one step on from the display's rate: no cap
  EXPECT_EQ(settings::music_volume.Value(), 95);
  SettingsReset();
  std::remove(SettingsPath().c_str());
}

// A visit that changes nothing, or changes a value and back, marks nothing: the player's own file is
// not written at exit.
TEST_F(SettingsScreenTest, AVisitThatChangesNothingWritesNothing)
{
  const std::string mine = "# mine\nsmooth = off\nmusic_volume = 40\n";
  {
    std::ofstream out("tarnvale.ini", std::ios::binary | std::ios::trunc);
    out << mine;
  }
  SettingsStartup(".");
  SetupControlPanel();
  EXPECT_FALSE(RunScreen(Taps(SDLK_DOWN, 3) + Taps(SDLK_UP, 1)));
  EXPECT_FALSE(RunScreen(Taps(SDLK_RIGHT, 2)));
  CleanupControlPanel();
  ASSERT_TRUE(SettingsShutdown());
  EXPECT_EQ(ReadFile("tarnvale.ini"), mine);
  SettingsReset();
  std::remove("tarnvale.ini");
}

// F11 in a menu's selection loop: the input filter only notes it; the screen opens at the end of the
// next poll, between two looks of the loop at the controls, and the menu is as it was afterwards.
TEST_F(SettingsScreenTest, F11OpensTheScreenFromAMenuAndTheMenuGoesOn)
{
  SetupControlPanel();
  DrawMainMenu();
  MenuFadeIn();
  bool seen = false, openafter = true;
  const uint32_t t = GetMilliseconds();
  Script({{SDLK_F11}, {SDLK_RIGHT}, {SDLK_ESCAPE}}, 500);
  Timeline().emplace(t + 1200, [&seen] { seen = SettingsScreenIsOpen(); });
  Timeline().emplace(t + 4200, [&openafter] { openafter = SettingsScreenIsOpen(); });
  Script({{SDLK_ESCAPE}}, 5000);
  const int which = HandleMenu(&MainMenu, MainItems, nullptr);
  CleanupControlPanel();
  EXPECT_TRUE(seen) << "the screen was open";
  EXPECT_FALSE(openafter) << "Escape left it, and the menu went on";
  EXPECT_TRUE(settings::smooth.Value());
  EXPECT_EQ(which, -1) << "the menu's own Escape afterwards";
  EXPECT_FALSE(SettingsScreenAsked());
}

// F11 in play: the controls hook opens it in the tic of the key; the game is paused while it shows
// (the level's clock does not move), and the clock is resynced and the view put back afterwards.
TEST_F(SettingsScreenTest, F11InPlayPausesAndResyncs)
{
  CA_LoadAllSounds();
  NewGame(2, 0);
  startgame = false;
  SetupGameLevel();
  ingame = true;
  DrawPlayScreen();
  VL_FadeIn(0, 255, gamepal, 1);
  playstate = ps_playing;
  const std::string view = ScreenHash();
  const int32_t leveltics = gamestate.leveltics;
  const int32_t x = player->x, y = player->y;
  bool seen = false;
  PushKey(SDLK_F11, true);
  PushKey(SDLK_F11, false);
  const uint32_t t = GetMilliseconds();
  Timeline().emplace(t + 300, [&seen] { seen = SettingsScreenIsOpen(); });
  Script({{SDLK_UP, 3000}, {SDLK_ESCAPE}}, 500);  // Up held on the screen does not walk afterwards
  PollControls();
  EXPECT_TRUE(seen);
  EXPECT_EQ(gamestate.leveltics, leveltics);
  EXPECT_EQ(lasttimecount, static_cast<int32_t>(GetTimeCount()));
  EXPECT_EQ(controly, 0);
  EXPECT_EQ(player->x, x);
  EXPECT_EQ(player->y, y);
  EXPECT_EQ(ScreenHash(), view);
  EXPECT_EQ(LastScan, 0);
}

// F11 while a demo plays: no screen; the key goes on to the game, which ends the demo as at any key.
TEST_F(SettingsScreenTest, F11DuringADemoEndsItAndOpensNothing)
{
  demoplayback = true;
  PushKey(SDLK_F11, true);
  IN_ProcessEvents();
  IN_ProcessEvents();
  EXPECT_FALSE(SettingsScreenAsked());
  EXPECT_EQ(LastScan, SDLK_F11) << "the game sees the key";
  demoplayback = false;
  PushKey(SDLK_F11, false);
  IN_ProcessEvents();
  IN_ProcessEvents();
  EXPECT_FALSE(SettingsScreenIsOpen());
}

// Every label and value on the screen is plain ASCII, as every text of the game.
TEST_F(SettingsScreenTest, LabelsAndValuesArePlainAscii)
{
  for (int row = 0; row < SettingsScreenRows; row++) {
    const std::string label = SettingsScreenLabel(row);
    EXPECT_FALSE(label.empty()) << row;
    for (unsigned char c : label)
      EXPECT_TRUE(c >= 32 && c < 127) << label;
    if (row == NUMSETTINGS)
      continue;
    for (int v = settinginfo[row].min; v <= settinginfo[row].max && v <= settinginfo[row].min + 40; v++) {
      const std::string value = SettingsScreenValueText(row, v);
      EXPECT_FALSE(value.empty() || value == "?") << label << " " << v;
      for (unsigned char c : value)
        EXPECT_TRUE(c >= 32 && c < 127) << label << " " << value;
    }
  }
}

}  // namespace

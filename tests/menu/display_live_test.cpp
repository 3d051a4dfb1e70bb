// The display rows of the settings screen in force at once: leaving the screen with fullscreen or
// desktop_scale changed sets the display and the game's size again and asks for 10 s whether to keep
// it. On the engine started at 640 x 400 in a window, with the screen's own size taken as 1280 x 960,
// on virtual time: a change kept, refused and timed out, from a menu and from play, the retrace alone
// (set again, not asked), and the file written at exit holding the kept value only.
#include "menu_engine.h"

#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "extras/aspect.h"
#include "extras/desktop_display.h"
#include "extras/display_live.h"
#include "extras/settings.h"
#include "extras/settings_screen.h"
#include "extras/widescreen.h"
#include "game.h"
#include "game/game_state.h"
#include "game/level_setup.h"
#include "game/play_loop.h"
#include "menu/main_menu.h"
#include "menu/menu_framework.h"
#include "player/status_bar.h"
#include "world/raycast.h"

namespace {

using namespace menutest;

// Rows of the screen, from the top.
constexpr int VsyncRow = set_vsync, FullscreenRow = set_fullscreen, ScaleRow = set_desktop_scale;

class DisplayLiveTest : public testing::Test {
 protected:
  void SetUp() override
  {
    StartEngine(mkdata::DataSet::bk6);
    SettingsReset();
    SettingsScreenReset();
    IN_ClearKeysDown();
    DesktopDisplaySetScreenSize(1280, 960);
    EndScriptAfter(300000, "the screen or the question was still open when the script ended");
  }
  void TearDown() override
  {
    SleepWatcher() = nullptr;
    Timeline().clear();
    IN_ClearKeysDown();
    SettingsReset();
    SettingsScreenReset();
    // The engine's own display again for the next test.
    DesktopDisplaySetScreenSize(0, 0);
    screenWidth = 640;
    screenHeight = 400;
    VL_SetVGAPlaneMode();
    NewViewSize(viewsize);
    ingame = false;
  }
  // Leaves the screen after `keys` with Escape, then answers the question with `answer` (0: none);
  // `look` runs 300 ms after the Escape. Returns what the screen returned.
  static bool Visit(const std::vector<Key> &keys, int answer, bool inplay = false,
                    std::function<void()> look = nullptr)
  {
    const uint32_t escapeat = GetMilliseconds() + 500 + 1500 * static_cast<uint32_t>(keys.size());
    std::vector<Key> script = keys + std::vector<Key>{{SDLK_ESCAPE}};
    if (answer)
      script = script + std::vector<Key>{{answer}};
    Script(script);
    if (look)
      Timeline().emplace(escapeat + 300, look);
    return SettingsScreen(inplay);
  }
};

// The 640 x 400 window of the engine's start.
void ExpectStartDisplay()
{
  EXPECT_EQ(screenWidth, 640u);
  EXPECT_EQ(screenHeight, 400u);
  EXPECT_EQ(scaleFactor, 2u);
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->w, 640);
  EXPECT_EQ(screen->h, 400);
  EXPECT_EQ(screenBuffer->w, 640);
}

// fullscreen = desktop in a window: the game at the largest size on the 1280 x 960 screen (4 x 320 x 240),
// the window that size, the view's window and tables for it.
void ExpectDesktopDisplay()
{
  EXPECT_EQ(screenWidth, 1280u);
  EXPECT_EQ(screenHeight, 960u);
  EXPECT_EQ(scaleFactor, 4u);
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->w, 1280);
  EXPECT_EQ(screen->h, 960);
  EXPECT_EQ(screenBuffer->w, 1280);
  uint32_t width, height;
  ViewSizeDimensions(viewsize, &width, &height);
  EXPECT_EQ(static_cast<uint32_t>(viewwidth), width & ~15u);
  EXPECT_EQ(static_cast<uint32_t>(viewheight), height & ~1u);
}

// Kept, refused with N or Escape, timed out: the display and the value after each, from a menu; the
// question shows over the new display and counts down; refused, the menu's picture is back exactly.
TEST_F(DisplayLiveTest, AChangeKeptRefusedOrTimedOutFromAMenu)
{
  struct Case {
    const char *what;
    int answer;
    bool kept;
  };
  const Case cases[] = {
      {"I keeps", SDLK_i, true},
      {"Enter keeps", SDLK_RETURN, true},
      {"N goes back", SDLK_n, false},
      {"Escape goes back", SDLK_ESCAPE, false},
      {"no answer: back after 10 s", 0, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    SettingsReset();
    SetupControlPanel();
    DrawMainMenu();
    MenuFadeIn();
    const std::string menu = ScreenHash();
    bool asking = false;
    unsigned width = 0;
    std::string first, later;
    const uint32_t t = GetMilliseconds();
    const bool changed = Visit(Taps(SDLK_DOWN, FullscreenRow) + Taps(SDLK_RIGHT, 1), c.answer, false, [&] {
      asking = DisplayLiveAsking();
      width = screenWidth;
      first = ScreenHash();
    });
    (void)t;
    EXPECT_TRUE(asking) << "the question showed";
    EXPECT_EQ(width, 1280u) << "over the new display";
    EXPECT_FALSE(DisplayLiveAsking());
    EXPECT_EQ(changed, c.kept);
    EXPECT_EQ(settings::fullscreen.Value(), c.kept ? fs_desktop : fs_mode);
    if (c.kept)
      ExpectDesktopDisplay();
    else {
      ExpectStartDisplay();
      EXPECT_EQ(ScreenHash(), menu) << "the menu as it was";
    }
    CleanupControlPanel();
    // Back to the start for the next case.
    if (c.kept) {
      SettingsReset();
      ASSERT_TRUE(DisplayLiveApply(false));
      ExpectStartDisplay();
    }
  }
}

// The question counts down and goes back at 10 s, not before: it is still up at 9.9 s, with another
// count than at the start, and gone at 10.1 s.
TEST_F(DisplayLiveTest, TheQuestionCountsDownTenSeconds)
{
  SetupControlPanel();
  DrawMainMenu();
  MenuFadeIn();
  const uint32_t escapeat = GetMilliseconds() + 500 + 1500 * (FullscreenRow + 1);
  std::string at1, at2, at9;
  bool up9 = false;
  uint32_t lastasked = 0;
  SleepWatcher() = [&lastasked](uint32_t now) {
    if (DisplayLiveAsking())
      lastasked = now;
  };
  Timeline().emplace(escapeat + 300, [&] { at1 = ScreenHash(); });
  Timeline().emplace(escapeat + 1300, [&] { at2 = ScreenHash(); });
  Timeline().emplace(escapeat + 9900, [&] { up9 = DisplayLiveAsking(); at9 = ScreenHash(); });
  Script(Taps(SDLK_DOWN, FullscreenRow) + Taps(SDLK_RIGHT, 1) + Taps(SDLK_ESCAPE, 1));
  EXPECT_FALSE(SettingsScreen());
  // The question's own wait ran the last looks.
  EXPECT_FALSE(at1.empty());
  EXPECT_NE(at1, at2) << "the seconds count down";
  EXPECT_NE(at2, at9);
  EXPECT_TRUE(up9);
  EXPECT_LT(lastasked, escapeat + 10100) << "gone by 10.1 s";
  CleanupControlPanel();
  EXPECT_EQ(settings::fullscreen.Value(), fs_mode);
  ExpectStartDisplay();
}

// The aspect stretch and the wide view are set up again at once too: the 4:3 window of the 640 x 400
// game is 480 rows tall; with the desktop display on a 1600 x 900 screen the wide frame is the
// screen's width, the game its 8:5 part. Kept they stay; refused, the display is as before.
TEST_F(DisplayLiveTest, AspectAndWidescreenKeptAndRefused)
{
  struct Case {
    const char *what;
    int ups;  // Up presses from the first row: the last rows are the defaults, widescreen, aspect
    int answer;
  };
  const Case cases[] = {
      {"aspect kept", 3, SDLK_i},
      {"aspect refused", 3, SDLK_n},
      {"widescreen kept", 2, SDLK_i},
      {"widescreen timed out", 2, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    const bool wide = c.ups == 2, kept = c.answer == SDLK_i;
    SettingsReset();
    DesktopDisplaySetScreenSize(1600, 900);
    if (wide)
      settings::fullscreen.Change(fs_desktop);
    ASSERT_TRUE(DisplayLiveApply(false));
    EXPECT_EQ(screen->w, wide ? 1280 : 640);
    EXPECT_EQ(screen->h, wide ? 800 : 400);
    EXPECT_FALSE(WidescreenOn());
    EXPECT_FALSE(AspectStretches(static_cast<int>(screenWidth), static_cast<int>(screenHeight)));
    SetupControlPanel();
    EXPECT_EQ(Visit(Taps(SDLK_UP, c.ups) + Taps(SDLK_RIGHT, 1), c.answer), kept);
    CleanupControlPanel();
    if (wide) {
      EXPECT_EQ(settings::widescreen.Value(), kept);
      EXPECT_EQ(WidescreenOn(), kept);
      EXPECT_EQ(screen->w, kept ? 1600 : 1280);
      EXPECT_EQ(WideFrameWidth(), kept ? 1600 : 1280);
      EXPECT_EQ(screenWidth, 1280u) << "the game at the 8:5 part";
      EXPECT_EQ(screenHeight, 800u);
    } else {
      EXPECT_EQ(settings::aspect.Value(), kept ? as_4_3 : as_off);
      EXPECT_EQ(AspectStretches(static_cast<int>(screenWidth), static_cast<int>(screenHeight)), kept);
      EXPECT_EQ(screen->w, 640);
      EXPECT_EQ(screen->h, kept ? 480 : 400);
      EXPECT_EQ(screenWidth, 640u);
      EXPECT_EQ(screenHeight, 400u);
    }
  }
}

// desktop_scale = any with the desktop display: the screen's whole size; refused, back to the
// multiple (the desktop display stays, it was not changed in this visit).
TEST_F(DisplayLiveTest, TheScaleKeptAndRefused)
{
  settings::fullscreen.Change(fs_desktop);
  ASSERT_TRUE(DisplayLiveApply(false));
  ExpectDesktopDisplay();
  DesktopDisplaySetScreenSize(1000, 700);
  ASSERT_TRUE(DisplayLiveApply(false));
  EXPECT_EQ(screenWidth, 960u) << "3 x 320 x 200 fits 1000 x 700 and covers more than 2 x 320 x 240";
  EXPECT_EQ(screenHeight, 600u);
  SetupControlPanel();
  EXPECT_TRUE(Visit(Taps(SDLK_DOWN, ScaleRow) + Taps(SDLK_RIGHT, 1), SDLK_i));
  EXPECT_EQ(screenWidth, 1000u);
  EXPECT_EQ(screenHeight, 700u);
  EXPECT_EQ(scaleFactor, 3u);
  EXPECT_EQ(screen->w, 1000);
  EXPECT_FALSE(Visit(Taps(SDLK_DOWN, ScaleRow) + Taps(SDLK_LEFT, 1), SDLK_n));
  CleanupControlPanel();
  EXPECT_EQ(settings::desktop_scale.Value(), ds_any);
  EXPECT_EQ(screenWidth, 1000u);
  EXPECT_EQ(screen->h, 700);
}

// From play: the new size shows the status bar and the border as the play screen draws them at that
// size (the view keeps its picture, stretched, until the next frame), and the game goes on.
TEST_F(DisplayLiveTest, FromPlayThePlayScreenIsRedrawnAtTheNewSize)
{
  CA_LoadAllSounds();
  NewGame(2, 0);
  startgame = false;
  SetupGameLevel();
  ingame = true;
  DrawPlayScreen();
  ThreeDRefresh();
  VL_FadeIn(0, 255, gamepal, 1);
  playstate = ps_playing;
  EXPECT_TRUE(Visit(Taps(SDLK_DOWN, FullscreenRow) + Taps(SDLK_RIGHT, 1), SDLK_i, true));
  ExpectDesktopDisplay();
  // The rows below the view against the play screen drawn anew at this size.
  const size_t below = (viewscreeny + static_cast<size_t>(viewheight)) * bufferPitch;
  const size_t bytes = static_cast<size_t>(bufferPitch) * screenHeight;
  std::vector<uint8_t> shown(bytes);
  std::memcpy(shown.data(), VL_LockSurface(screenBuffer), bytes);
  VL_UnlockSurface(screenBuffer);
  DrawPlayScreen();
  const uint8_t *fresh = VL_LockSurface(screenBuffer);
  EXPECT_EQ(std::memcmp(shown.data() + below, fresh + below, bytes - below), 0) << "the status bar";
  size_t viewpixels = 0;
  for (int y = 0; y < viewheight; y++)
    for (int x = 0; x < viewwidth; x++) {
      const size_t at = (viewscreeny + y) * bufferPitch + viewscreenx + x;
      viewpixels += shown[at] != fresh[at];
    }
  VL_UnlockSurface(screenBuffer);
  EXPECT_GT(viewpixels, 0u) << "the view kept its picture, not the cleared view";
  // A frame at the new size draws into the new buffer and tables.
  ThreeDRefresh();
  EXPECT_EQ(lasttimecount, static_cast<int32_t>(GetTimeCount()));
}

// Widescreen turned on in play on a 1600 x 900 desktop display: the next frame draws the wide view
// for the new frame, and the present shows it at the screen's width.
TEST_F(DisplayLiveTest, FromPlayWidescreenDrawsTheWideViewAtOnce)
{
  DesktopDisplaySetScreenSize(1600, 900);
  settings::fullscreen.Change(fs_desktop);
  ASSERT_TRUE(DisplayLiveApply(false));
  CA_LoadAllSounds();
  NewGame(2, 0);
  startgame = false;
  SetupGameLevel();
  ingame = true;
  DrawPlayScreen();
  ThreeDRefresh();
  VL_FadeIn(0, 255, gamepal, 1);
  playstate = ps_playing;
  const uint64_t drawings = WidescreenDrawings();
  EXPECT_TRUE(Visit(Taps(SDLK_UP, 2) + Taps(SDLK_RIGHT, 1), SDLK_i, true));
  EXPECT_TRUE(WidescreenOn());
  EXPECT_EQ(screen->w, 1600);
  EXPECT_EQ(screenWidth, 1280u);
  ThreeDRefresh();
  EXPECT_GT(WidescreenDrawings(), drawings) << "the wide view drawn";
  EXPECT_EQ(WidescreenLastDrawing().projection.viewwidth, WidescreenViewWindow().width);
}

// vsync alone sets the display again without a question; a visit that changes no display row keeps
// the very same display.
TEST_F(DisplayLiveTest, TheRetraceIsNotAskedAndOtherRowsKeepTheDisplay)
{
  bool asked = false;
  SleepWatcher() = [&asked](uint32_t) { asked |= DisplayLiveAsking(); };
  SetupControlPanel();
  const unsigned sets = DisplayLiveSets();
  EXPECT_TRUE(Visit(Taps(SDLK_RIGHT, 1), 0));
  EXPECT_EQ(DisplayLiveSets(), sets) << "smooth motion changes no display";
  EXPECT_FALSE(Visit(Taps(SDLK_DOWN, FullscreenRow) + Taps(SDLK_RIGHT, 2), 0));
  EXPECT_EQ(DisplayLiveSets(), sets) << "a display row changed and back";
  EXPECT_TRUE(Visit(Taps(SDLK_DOWN, VsyncRow) + Taps(SDLK_RIGHT, 1), 0));
  CleanupControlPanel();
  EXPECT_FALSE(asked);
  EXPECT_FALSE(settings::vsync.Value());
  EXPECT_EQ(DisplayLiveSets(), sets + 1) << "the display was set again";
  ExpectStartDisplay();
}

std::string ReadFile(const std::string &path)
{
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The file written at exit holds the kept value only: fullscreen kept, desktop_scale refused.
TEST_F(DisplayLiveTest, TheFileWrittenAtExitHoldsTheKeptValueOnly)
{
  std::remove("tarnvale.ini");
  SettingsStartup(".");
  SetupControlPanel();
  EXPECT_TRUE(Visit(Taps(SDLK_DOWN, FullscreenRow) + Taps(SDLK_RIGHT, 1), SDLK_i));
  EXPECT_FALSE(Visit(Taps(SDLK_DOWN, ScaleRow) + Taps(SDLK_RIGHT, 1), 0));
  CleanupControlPanel();
  ASSERT_TRUE(SettingsShutdown());
  const std::string text = ReadFile("tarnvale.ini");
  EXPECT_NE(text.find("\nfullscreen = desktop"), std::string::npos) << text;
  EXPECT_NE(text.find("\ndesktop_scale = multiple"), std::string::npos) << text;
  EXPECT_EQ(text.find("desktop_scale = any"), std::string::npos);
  SettingsReset();
  std::remove("tarnvale.ini");
}

}  // namespace

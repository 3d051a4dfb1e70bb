// The menu machinery on the engine started on the free data set: the gun's moves over a menu with
// disabled items, letters, choosing and cancelling, holding a direction, the yes/no question and
// the message box's size. Keys are fed through SDL's event queue on virtual time.
#include "menu_engine.h"

#include <stdexcept>

#include "data/audio_file.h"
#include "game/play_loop.h"
#include "menu/menu_framework.h"
#include "video/drawing.h"
#include "video/fonts.h"
#include "video/text_windows.h"

namespace {

using namespace menutest;

// A menu that no script may leave running: past the deadline the sleep hook throws.
class MenuFramework : public testing::Test {
 protected:
  void SetUp() override
  {
    StartEngine(mkdata::DataSet::bk6);
    CA_LoadAllSounds();
    SetupControlPanel();
    ClearMScreen();
    lastitem = -1;
    redrawitem = 1;
    deadline = GetMilliseconds() + 120000;
    SleepWatcher() = [this](uint32_t now) {
      if (now - previousSleep == 114)
        halfSteps++;
      previousSleep = now;
      if (now > deadline)
        throw std::runtime_error("the menu was still waiting when the script ended");
    };
    previousSleep = GetMilliseconds();
  }
  void TearDown() override
  {
    SleepWatcher() = nullptr;
    Timeline().clear();
    IN_ClearKeysDown();
    CleanupControlPanel();
  }
  uint32_t deadline = 0;
  uint32_t previousSleep = 0;
  int halfSteps = 0;
};

// Six items: A, (B disabled), C, D, (E disabled), F.
struct TestMenu {
  CP_iteminfo info{40, 40, 6, 0, 24};
  CP_itemtype items[6] = {
      {1, "Alfa", nullptr}, {0, "Bravo", nullptr}, {1, "Charlie", nullptr},
      {1, "Delta", nullptr}, {0, "Echo", nullptr}, {1, "Foxtrot", nullptr},
  };
};

struct MoveCase {
  const char *name;
  int start;
  std::vector<Key> keys;  // the last one ends the menu
  int result;             // HandleMenu's return
  int current;            // the menu's current item afterwards
  int halfSteps;          // half-step animations shown on the way
};

TEST_F(MenuFramework, GunMovesOverActiveItemsAndWraps)
{
  const MoveCase cases[] = {
      {"down skips the disabled item, no half-step", 0, {{SDLK_DOWN}, {SDLK_RETURN}}, 2, 2, 0},
      {"down to an active neighbour shows the half-step", 2, {{SDLK_DOWN}, {SDLK_RETURN}}, 3, 3, 1},
      {"up from the first item wraps to the last", 0, {{SDLK_UP}, {SDLK_RETURN}}, 5, 5, 0},
      {"down from the last item wraps to the first", 5, {{SDLK_DOWN}, {SDLK_SPACE}}, 0, 0, 0},
      {"up over the disabled item", 5, {{SDLK_UP}, {SDLK_RETURN}}, 3, 3, 0},
      {"two steps up", 3, {{SDLK_UP}, {SDLK_UP}, {SDLK_RETURN}}, 0, 0, 1},
      {"escape cancels and keeps the item", 2, {{SDLK_DOWN}, {SDLK_ESCAPE}}, -1, 3, 1},
      {"a letter jumps forward", 0, {{SDLK_d}, {SDLK_RETURN}}, 3, 3, 0},
      {"a letter searches from the top after the end", 3, {{SDLK_c}, {SDLK_RETURN}}, 2, 2, 0},
      {"a letter of a disabled item does nothing", 0, {{SDLK_b}, {SDLK_RETURN}}, 0, 0, 0},
      {"a letter of no item does nothing", 2, {{SDLK_z}, {SDLK_RETURN}}, 2, 2, 0},
  };
  for (const MoveCase &c : cases) {
    SCOPED_TRACE(c.name);
    TestMenu menu;
    menu.info.current = int16_t(c.start);
    DrawMenu(&menu.info, menu.items);
    halfSteps = 0;
    Script(c.keys);
    const int result = HandleMenu(&menu.info, menu.items, nullptr);
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(menu.info.current, c.current);
    EXPECT_EQ(lastitem, c.current);
    EXPECT_EQ(halfSteps, c.halfSteps);
    Timeline().clear();
    IN_ClearKeysDown();
  }
}

int actionCalls = 0;
int actionArgument = -1;
bool actionSawFade = false;
int RecordAction(int argument)
{
  actionCalls++;
  actionArgument = argument;
  // The menu fades to its colour (red 43 in 6-bit units) before the routine runs.
  actionSawFade = screenfaded && curpal[0].r == 43 * 255 / 63 && curpal[0].g == 0;
  return 0;
}

TEST_F(MenuFramework, ChoosingAnItemWithARoutineFadesAndRunsIt)
{
  TestMenu menu;
  menu.items[2].action = RecordAction;
  menu.info.current = 0;
  DrawMenu(&menu.info, menu.items);
  actionCalls = 0;
  Script({{SDLK_DOWN}, {SDLK_RETURN}});
  EXPECT_EQ(HandleMenu(&menu.info, menu.items, nullptr), 2);
  EXPECT_EQ(actionCalls, 1);
  EXPECT_EQ(actionArgument, 0);
  EXPECT_TRUE(actionSawFade);
  MenuFadeIn();

  // Cancelling runs nothing.
  Script({{SDLK_ESCAPE}});
  EXPECT_EQ(HandleMenu(&menu.info, menu.items, nullptr), -1);
  EXPECT_EQ(actionCalls, 1);
}

TEST_F(MenuFramework, HoldingADirectionRepeatsEveryTwentyTics)
{
  CP_iteminfo info{40, 20, 12, 0, 24};
  CP_itemtype items[12];
  for (int i = 0; i < 12; i++)
    items[i] = {1, "Item", nullptr};
  DrawMenu(&info, items);
  std::vector<std::pair<uint32_t, int>> moves;  // time of each new item under the gun
  static std::vector<std::pair<uint32_t, int>> *record;
  record = &moves;
  auto hook = [](int w) {
    if (record->empty() || record->back().second != w)
      record->push_back({GetMilliseconds(), w});
  };
  // Held for 2 s: one step at once, then one every 20 tics (each step shows its half-step first).
  Script({{SDLK_DOWN, 2000, 3000}, {SDLK_RETURN}});
  const int result = HandleMenu(&info, items, hook);
  ASSERT_GE(moves.size(), 4u);
  EXPECT_EQ(moves.front().second, 0) << "the gun is first drawn on the current item";
  for (size_t i = 2; i < moves.size(); i++) {
    const uint32_t interval = moves[i].first - moves[i - 1].first;
    EXPECT_GE(interval, 20 * 1000 / 70u) << "step " << i;
    EXPECT_LE(interval, 20 * 1000 / 70u + 114 + 20) << "step " << i;
  }
  EXPECT_EQ(result, moves.back().second);
  // 2 s held: the first step at once, then one every 20 tics plus the 114 ms half-step.
  EXPECT_GE(result, 4);
  EXPECT_LE(result, 6);

  // Tapping moves at once each time, however fast.
  info.current = 0;
  moves.clear();
  Script(Taps(SDLK_DOWN, 3, 200) + std::vector<Key>{{SDLK_RETURN}});
  EXPECT_EQ(HandleMenu(&info, items, hook), 3);
}

struct ConfirmCase {
  int sym;
  int answer;
};

TEST_F(MenuFramework, ConfirmAnswersYesOnlyToY)
{
  const ConfirmCase cases[] = {{SDLK_y, 1}, {SDLK_n, 0}, {SDLK_ESCAPE, 0}};
  for (const ConfirmCase &c : cases) {
    SCOPED_TRACE(c.sym);
    ClearMScreen();
    // Keys other than the answers are ignored.
    Script({{SDLK_a}, {SDLK_RETURN}, {c.sym}});
    const uint32_t start = GetMilliseconds();
    EXPECT_EQ(Confirm("Biztosan?"), c.answer);
    EXPECT_GE(GetMilliseconds() - start, 3500u) << "the question waited for its answer";
    Timeline().clear();
  }
}

// The mouse as the menus read it: buttons from a replaceable reader, only while the mouse is
// enabled and input grabbed.
uint8_t mouseMask = 0;
uint8_t ReadMouseMask() { return mouseMask; }

// Holds SDL mouse button `button` (1 left, 3 right) from `atMs` from now for 100 ms; the release
// comes with an event, as a real release would, for the waits that sleep until the next event.
void ClickMouse(int button, uint32_t atMs)
{
  const uint32_t t = GetMilliseconds() + atMs;
  Timeline().emplace(t, [button] { mouseMask = uint8_t(SDL_BUTTON(button)); });
  Timeline().emplace(t + 100, [button] {
    mouseMask = 0;
    SDL_Event event = {};
    event.type = SDL_MOUSEBUTTONUP;
    event.button.button = uint8_t(button);
    SDL_PushEvent(&event);
  });
}

class MenuMouse : public MenuFramework {
 protected:
  void SetUp() override
  {
    MenuFramework::SetUp();
    mouseMask = 0;
    IN_SetMouseStateReader(ReadMouseMask);
    mouseenabled = true;
    GrabInput = true;
  }
  void TearDown() override
  {
    mouseenabled = false;
    GrabInput = false;
    IN_SetMouseStateReader(nullptr);
    MenuFramework::TearDown();
  }
};

TEST_F(MenuMouse, LeftButtonChoosesRightButtonCancelsUnlessLeftAltIsHeld)
{
  TestMenu menu;
  menu.info.current = 3;
  DrawMenu(&menu.info, menu.items);
  ClickMouse(1, 500);
  EXPECT_EQ(HandleMenu(&menu.info, menu.items, nullptr), 3);
  WaitKeyUp();  // as every screen does before its menu: the button is still down

  ClickMouse(3, 500);
  EXPECT_EQ(HandleMenu(&menu.info, menu.items, nullptr), -1);
  WaitKeyUp();

  // With left Alt held the right button does nothing; Enter ends the menu later.
  const uint32_t now = GetMilliseconds();
  Timeline().emplace(now + 300, [] { PushKey(SDLK_LALT, true); });
  ClickMouse(3, 500);
  Timeline().emplace(now + 800, [] { PushKey(SDLK_LALT, false); });
  Script({{SDLK_RETURN}}, 1500);
  EXPECT_EQ(HandleMenu(&menu.info, menu.items, nullptr), 3);
  EXPECT_GE(GetMilliseconds() - now, 1500u) << "Enter, not the right button, ended the menu";
}

TEST_F(MenuMouse, ConfirmTakesTheLeftButtonForYesAndTheRightForNo)
{
  ClickMouse(1, 500);
  EXPECT_EQ(Confirm("Biztosan?"), 1);
  ClickMouse(3, 500);
  EXPECT_EQ(Confirm("Biztosan?"), 0);
}

// Width in screen pixels of the run of colour `color` starting at (x, y) going right.
int RunLength(int x, int y, uint8_t color)
{
  const uint8_t *pixels = static_cast<const uint8_t *>(screenBuffer->pixels);
  int n = 0;
  while (x + n < screenBuffer->w && pixels[size_t(y) * screenBuffer->pitch + x + n] == color)
    n++;
  return n;
}

// The top-left screen pixel of the message box: the first pixel of colour 19 (its outline).
bool FindBoxCorner(int *bx, int *by)
{
  const uint8_t *pixels = static_cast<const uint8_t *>(screenBuffer->pixels);
  for (int y = 0; y < screenBuffer->h; y++)
    for (int x = 0; x < screenBuffer->w; x++)
      if (pixels[size_t(y) * screenBuffer->pitch + x] == HIGHLIGHT) {
        *bx = x;
        *by = y;
        return true;
      }
  return false;
}

uint16_t TextWidth(const char *s)
{
  fontnumber = 1;
  uint16_t w, h;
  VW_MeasurePropString(s, &w, &h);
  return w;
}

TEST_F(MenuFramework, MessageBoxIsTenPixelsWiderThanItsLongestLineWithTheLastCountingTenMore)
{
  struct Case {
    const char *text;
    int innerWidth;  // layout pixels of the text area (box = this + 10)
  };
  const Case cases[] = {
      {"Gondolkodas...", TextWidth("Gondolkodas...") + 10},
      {"Egy nagyon hosszu elso sor\nrovid", TextWidth("Egy nagyon hosszu elso sor")},
      {"rovid\nEgy nagyon hosszu masodik sor", TextWidth("Egy nagyon hosszu masodik sor") + 10},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    ClearMScreen();
    WindowX = 0;
    WindowW = 320;
    WindowH = 200;
    Message(c.text);
    int bx, by;
    ASSERT_TRUE(FindBoxCorner(&bx, &by));
    // The top line runs from x to x + width; its last pixel belongs to the right edge, drawn
    // after it in colour 0. Each layout pixel is 2 screen pixels wide.
    EXPECT_EQ(RunLength(bx, by, HIGHLIGHT), (c.innerWidth + 10) * 2);
    EXPECT_EQ(bx / 2, 160 - c.innerWidth / 2 - 5) << "centred on the layout's middle";
  }
}

TEST_F(MenuFramework, WindowsOutlinesAndStripesHaveTheirFixedColours)
{
  ClearMScreen();
  EXPECT_EQ(RunLength(0, 0, BORDCOLOR), 640);
  DrawWindow(10, 20, 100, 50, BKGDCOLOR);
  // Top and left in 43, bottom and right in 35 (bottom-right corner drawn last), inside 45.
  const uint8_t *pixels = static_cast<const uint8_t *>(screenBuffer->pixels);
  auto at = [&](int x, int y) { return pixels[size_t(y) * 2 * screenBuffer->pitch + size_t(x) * 2]; };
  EXPECT_EQ(at(10, 20), DEACTIVE);
  EXPECT_EQ(at(60, 20), DEACTIVE);
  EXPECT_EQ(at(10, 45), DEACTIVE);
  EXPECT_EQ(at(60, 70), BORD2COLOR);
  EXPECT_EQ(at(110, 45), BORD2COLOR);
  EXPECT_EQ(at(60, 45), BKGDCOLOR);
  DrawStripes(10);
  EXPECT_EQ(at(5, 10), 0);
  EXPECT_EQ(at(5, 32), STRIPE);
  EXPECT_EQ(at(5, 33), 0);
}

}  // namespace

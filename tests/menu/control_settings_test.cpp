// The control settings on the engine started on a built data set: the mouse and joystick switches
// (unreachable without the device), the sensitivity slider and its bounds, and the row editor of
// the customisation screen for keys, movement keys, mouse buttons and joystick buttons, all driven
// by synthetic key events and a scripted mouse-button state on virtual time.
#include "menu_engine.h"

#include <cstring>
#include <stdexcept>

#include "game.h"
#include "game/play_loop.h"
#include "menu/control_settings.h"
#include "menu/main_menu.h"
#include "menu/menu_framework.h"
#include "player/status_bar.h"

namespace {

using namespace menutest;

// The scripted state of SDL's mouse buttons (SDL_BUTTON_*MASK bits).
uint8_t &MouseMask()
{
  static uint8_t mask = 0;
  return mask;
}
uint8_t ReadScriptedMouse() { return MouseMask(); }

// Sets the scripted buttons and queues the button event a real mouse sends with the change, so
// that a wait for the next event wakes (the input manager reads the state, not the event).
void SetMouse(uint8_t mask, uint8_t changed)
{
  MouseMask() = mask;
  SDL_Event event = {};
  event.type = mask ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  event.button.state = mask ? SDL_PRESSED : SDL_RELEASED;
  event.button.button = changed & SDL_BUTTON_LMASK ? SDL_BUTTON_LEFT
                        : changed & SDL_BUTTON_MMASK ? SDL_BUTTON_MIDDLE
                                                     : SDL_BUTTON_RIGHT;
  SDL_PushEvent(&event);
}

// One step of a script: a key tap, or (sym 0) a mouse-button click with the SDL mask `mouse`.
struct Step {
  int sym;
  uint8_t mouse = 0;
};
Step Click(uint8_t mask) { return Step{0, mask}; }

// Virtual millisecond of the last press Play scheduled.
uint32_t &LastPress()
{
  static uint32_t last = 0;
  return last;
}

// Schedules the steps from now on, 400 ms apart, each held 60 ms.
void Play(const std::vector<Step> &steps)
{
  uint32_t t = GetMilliseconds() + 400;
  LastPress() = t + 400 * uint32_t(steps.size() - 1);
  for (const Step &step : steps) {
    if (step.sym) {
      const int sym = step.sym;
      Timeline().emplace(t, [sym] { PushKey(sym, true); });
      Timeline().emplace(t + 60, [sym] { PushKey(sym, false); });
    } else {
      const uint8_t mask = step.mouse;
      Timeline().emplace(t, [mask] { SetMouse(mask, mask); });
      Timeline().emplace(t + 60, [mask] { SetMouse(0, mask); });
    }
    t += 400;
  }
}

// The menu tables, bindings and device flags as at program load, put back around every test.
struct ControlState {
  CP_iteminfo ctl, cus;
  CP_itemtype ctlItems[ControlMenuItems], cusItems[CustomMenuItems];
  CP_iteminfo main;
  CP_itemtype mainItems[MainMenuItems];
  bool mousePresent, grab, mouseOn, joyOn;
  int32_t adjustment;
  void Save()
  {
    ctl = CtlMenu, cus = CusMenu, main = MainMenu;
    memcpy(ctlItems, CtlItems, sizeof ctlItems);
    memcpy(cusItems, CusItems, sizeof cusItems);
    memcpy(mainItems, MainItems, sizeof mainItems);
    mousePresent = MousePresent, grab = GrabInput, mouseOn = mouseenabled, joyOn = joystickenabled;
    adjustment = mouseadjustment;
  }
  void Restore() const
  {
    CtlMenu = ctl, CusMenu = cus, MainMenu = main;
    memcpy(CtlItems, ctlItems, sizeof ctlItems);
    memcpy(CusItems, cusItems, sizeof cusItems);
    memcpy(MainItems, mainItems, sizeof mainItems);
    MousePresent = mousePresent, GrabInput = grab, mouseenabled = mouseOn, joystickenabled = joyOn;
    mouseadjustment = adjustment;
  }
};

class ControlSettings : public testing::Test {
 protected:
  void SetUp() override
  {
    StartEngine(mkdata::DataSet::bk6);
    saved.Save();
    CA_LoadAllSounds();
    ingame = false;
    lastitem = -1;
    redrawitem = 1;
    SetDefaultBindings();
    MousePresent = true;
    mouseenabled = true;
    joystickenabled = false;
    mouseadjustment = 5;
    MouseMask() = 0;
    IN_SetMouseStateReader(ReadScriptedMouse);
    deadline = GetMilliseconds() + 120000;
    SleepWatcher() = [this](uint32_t now) {
      if (now > deadline)
        throw std::runtime_error("the screen was still waiting when the script ended");
    };
    SetupControlPanel();
  }
  void TearDown() override
  {
    CleanupControlPanel();
    SleepWatcher() = nullptr;
    Timeline().clear();
    IN_SetMouseStateReader(nullptr);
    IN_ClearKeysDown();
    SetDefaultBindings();
    saved.Restore();
  }
  // The mouse only counts in the menus while input is grabbed; the pointer rests in the middle.
  void GrabMouse()
  {
    GrabInput = true;
    IN_CenterMouse();
  }
  ControlState saved;
  uint32_t deadline = 0;
};

// ---- The controls screen ----

TEST_F(ControlSettings, ItemsOfMissingDevicesStayDisabledAndTheGunStartsOnAReachableOne)
{
  struct Case {
    const char *name;
    bool mousePresent, mouseOn;
    int16_t mouseItem, sensItem, joyItem, current;
  } cases[] = {
      {"no mouse", false, false, 0, 0, 0, cm_customize},
      {"mouse switched off", true, false, 1, 0, 0, cm_mouseenabled},
      {"mouse switched on", true, true, 1, 1, 0, cm_mouseenabled},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    saved.Restore();
    MousePresent = c.mousePresent;
    mouseenabled = c.mouseOn;
    DrawCtlScreen();
    EXPECT_EQ(CtlItems[cm_mouseenabled].active, c.mouseItem);
    EXPECT_EQ(CtlItems[cm_mousesens].active, c.sensItem);
    EXPECT_EQ(CtlItems[cm_joyenabled].active, c.joyItem) << "no joystick on the dummy driver";
    EXPECT_EQ(CtlItems[cm_customize].active, 1);
    EXPECT_EQ(CtlMenu.current, c.current);
  }
}

TEST_F(ControlSettings, TheControlScreenMatchesItsGoldenImage)
{
  mouseenabled = true;
  DrawCtlScreen();
  MenuFadeIn();  // as the screen is shown; an earlier screen may have left the palette faded
  ExpectGoldenScreen("control_settings.txt", "control_screen");
}

TEST_F(ControlSettings, ChoosingTheSwitchesFlipsMouseAndJoystick)
{
  // Enter on the mouse switch three times: off, on, off; the sensitivity follows the switch.
  Play({{SDLK_RETURN}, {SDLK_RETURN}, {SDLK_RETURN}, {SDLK_ESCAPE}});
  CusMenu.current = 6;
  CP_Control(0);
  EXPECT_FALSE(mouseenabled);
  EXPECT_EQ(CtlItems[cm_mousesens].active, 0);
  EXPECT_EQ(CusMenu.current, -1) << "the customisation menu starts over";
  EXPECT_FALSE(joystickenabled);

  // With the mouse off the gun goes from the mouse switch past the disabled items; without a
  // joystick its switch cannot be reached either.
  Play({{SDLK_DOWN}, {SDLK_RETURN}, {SDLK_ESCAPE}, {SDLK_ESCAPE}});
  CP_Control(0);
  EXPECT_FALSE(joystickenabled);
  EXPECT_EQ(CtlMenu.current, cm_customize) << "Down skipped both disabled items";

  // A joystick found at start-up makes its switch reachable.
  mouseenabled = true;
  CtlMenu.current = cm_mouseenabled;
  CtlItems[cm_joyenabled].active = 1;
  Play({{SDLK_DOWN}, {SDLK_DOWN}, {SDLK_RETURN}, {SDLK_ESCAPE}});
  CP_Control(0);
  EXPECT_TRUE(joystickenabled);
  EXPECT_TRUE(mouseenabled);
  EXPECT_EQ(CtlMenu.current, cm_joyenabled);
}

TEST_F(ControlSettings, F6OpensTheControlsAndTheMainMenuItemLeadsThere)
{
  CleanupControlPanel();
  // F6: down to the sensitivity, one step faster, accept, leave.
  Play({{SDLK_DOWN}, {SDLK_RETURN}, {SDLK_RIGHT}, {SDLK_RETURN}, {SDLK_ESCAPE}});
  US_ControlPanel(SDLK_F6);
  EXPECT_EQ(mouseadjustment, 6);
  EXPECT_EQ(MainItems[mi_control].action, &CP_Control);
  SetupControlPanel();
}

// ---- Mouse sensitivity ----

TEST_F(ControlSettings, SensitivityStepsStopAtTheEndsAndEscapeRestores)
{
  struct Case {
    const char *name;
    int32_t start;
    std::vector<Step> keys;
    int32_t result;
  } cases[] = {
      {"right and down raise it", 5, {{SDLK_RIGHT}, {SDLK_DOWN}, {SDLK_RETURN}}, 7},
      {"left and up lower it", 5, {{SDLK_LEFT}, {SDLK_UP}, {SDLK_LEFT}, {SDLK_SPACE}}, 2},
      {"it stops at 9", 7, {{SDLK_RIGHT}, {SDLK_RIGHT}, {SDLK_RIGHT}, {SDLK_RIGHT}, {SDLK_RETURN}}, 9},
      {"it stops at 0", 1, {{SDLK_LEFT}, {SDLK_LEFT}, {SDLK_LEFT}, {SDLK_RETURN}}, 0},
      {"Escape keeps the value it started with", 3, {{SDLK_RIGHT}, {SDLK_RIGHT}, {SDLK_ESCAPE}}, 3},
      {"Escape at the top end too", 9, {{SDLK_LEFT}, {SDLK_ESCAPE}}, 9},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    mouseadjustment = c.start;
    Play(c.keys);
    EXPECT_EQ(MouseSensitivity(0), 0);
    EXPECT_EQ(mouseadjustment, c.result);
    Timeline().clear();
    IN_ClearKeysDown();
  }
}

// ---- The customisation screen ----

TEST_F(ControlSettings, TheMouseRowIsGreyedAndUnreachableWhileTheMouseIsOff)
{
  mouseenabled = false;
  joystickenabled = false;
  CusMenu.current = -1;
  DrawCustomScreen();
  EXPECT_EQ(CusItems[cus_mouse].active, 0);
  EXPECT_EQ(CusItems[cus_joystick].active, 0);
  EXPECT_EQ(CusMenu.current, cus_keyboard);

  // Up from the keyboard row wraps past both device rows to the movement row.
  Play({{SDLK_UP}, {SDLK_ESCAPE}});
  CusMenu.current = -1;
  CustomControls(0);
  EXPECT_EQ(CusMenu.current, cus_movement);

  mouseenabled = true;
  CusMenu.current = -1;
  DrawCustomScreen();
  EXPECT_EQ(CusItems[cus_mouse].active, 1);
  EXPECT_EQ(CusMenu.current, cus_mouse);
}

struct KeyCase {
  const char *name;
  std::vector<Step> keys;    // ending with the key that leaves the row
  int32_t expected[4];       // buttonscan of fire, strafe, run, use; or dirscan 0 ... 3
};

TEST_F(ControlSettings, RebindingTheActionKeys)
{
  const KeyCase cases[] = {
      {"Enter, then the key: run on Q", {{SDLK_RETURN}, {SDLK_q}, {SDLK_ESCAPE}},
       {SDLK_LCTRL, SDLK_LALT, SDLK_q, SDLK_SPACE}},
      {"one column right is use", {{SDLK_RIGHT}, {SDLK_RETURN}, {SDLK_e}, {SDLK_ESCAPE}},
       {SDLK_LCTRL, SDLK_LALT, SDLK_LSHIFT, SDLK_e}},
      {"left from the first column wraps to strafe", {{SDLK_LEFT}, {SDLK_RETURN}, {SDLK_x}, {SDLK_UP}},
       {SDLK_LCTRL, SDLK_x, SDLK_LSHIFT, SDLK_SPACE}},
      {"Escape at the question mark keeps the key",
       {{SDLK_RETURN}, {SDLK_ESCAPE}, {SDLK_ESCAPE}}, {SDLK_LCTRL, SDLK_LALT, SDLK_LSHIFT, SDLK_SPACE}},
      {"a key already bound stays on its action as well",
       {{SDLK_RIGHT}, {SDLK_RIGHT}, {SDLK_RIGHT}, {SDLK_RETURN}, {SDLK_LCTRL}, {SDLK_DOWN}},
       {SDLK_LCTRL, SDLK_LCTRL, SDLK_LSHIFT, SDLK_SPACE}},
      {"two cells one after the other",
       {{SDLK_RETURN}, {SDLK_a}, {SDLK_RIGHT}, {SDLK_RETURN}, {SDLK_b}, {SDLK_ESCAPE}},
       {SDLK_LCTRL, SDLK_LALT, SDLK_a, SDLK_b}},
      {"a key without Enter first binds nothing", {{SDLK_q}, {SDLK_ESCAPE}},
       {SDLK_LCTRL, SDLK_LALT, SDLK_LSHIFT, SDLK_SPACE}},
  };
  for (const KeyCase &c : cases) {
    SCOPED_TRACE(c.name);
    SetDefaultBindings();
    DrawCustomScreen();
    Play(c.keys);
    DefineKeyBtns();
    EXPECT_EQ(buttonscan[btn_fire], c.expected[0]);
    EXPECT_EQ(buttonscan[btn_strafe], c.expected[1]);
    EXPECT_EQ(buttonscan[btn_run], c.expected[2]);
    EXPECT_EQ(buttonscan[btn_use], c.expected[3]);
    EXPECT_GE(GetMilliseconds(), LastPress()) << "the row editor left before the script ended";
    Timeline().clear();
    IN_ClearKeysDown();
  }
}

TEST_F(ControlSettings, RebindingTheMovementKeys)
{
  const KeyCase cases[] = {
      {"the first column is left", {{SDLK_RETURN}, {SDLK_a}, {SDLK_ESCAPE}},
       {SDLK_UP, SDLK_RIGHT, SDLK_DOWN, SDLK_a}},
      {"the third column is forward", {{SDLK_RIGHT}, {SDLK_RIGHT}, {SDLK_RETURN}, {SDLK_w}, {SDLK_ESCAPE}},
       {SDLK_w, SDLK_RIGHT, SDLK_DOWN, SDLK_LEFT}},
      {"left wraps to backward", {{SDLK_LEFT}, {SDLK_RETURN}, {SDLK_s}, {SDLK_ESCAPE}},
       {SDLK_UP, SDLK_RIGHT, SDLK_s, SDLK_LEFT}},
      {"Escape at the question mark", {{SDLK_RIGHT}, {SDLK_RETURN}, {SDLK_ESCAPE}, {SDLK_ESCAPE}},
       {SDLK_UP, SDLK_RIGHT, SDLK_DOWN, SDLK_LEFT}},
  };
  for (const KeyCase &c : cases) {
    SCOPED_TRACE(c.name);
    SetDefaultBindings();
    DrawCustomScreen();
    Play(c.keys);
    DefineKeyMove();
    for (int i = 0; i < 4; i++)
      EXPECT_EQ(dirscan[i], c.expected[i]) << "dirscan " << i;
    EXPECT_GE(GetMilliseconds(), LastPress()) << "the row editor left before the script ended";
    Timeline().clear();
    IN_ClearKeysDown();
  }
}

struct ButtonCase {
  const char *name;
  std::vector<Step> steps;  // ending with the key that leaves the row
  int32_t expected[4];      // the first four entries of buttonmouse or buttonjoy
};

TEST_F(ControlSettings, RebindingTheMouseButtons)
{
  // Defaults: left fire, right strafe, middle use.
  const ButtonCase cases[] = {
      {"use (the first column that may be edited) on the left button takes it from fire",
       {Click(SDL_BUTTON_LMASK), {SDLK_ESCAPE}}, {btn_use, btn_strafe, -1, -1}},
      {"strafe onto the left button frees the right one",
       {{SDLK_RIGHT}, {SDLK_RIGHT}, Click(SDL_BUTTON_LMASK), {SDLK_ESCAPE}}, {btn_strafe, -1, btn_use, -1}},
      {"left from use wraps past running to strafe; the middle button",
       {{SDLK_LEFT}, Click(SDL_BUTTON_MMASK), {SDLK_ESCAPE}}, {btn_fire, -1, btn_strafe, -1}},
      {"right from strafe wraps past running to use",
       {{SDLK_LEFT}, {SDLK_RIGHT}, Click(SDL_BUTTON_RMASK), {SDLK_ESCAPE}}, {btn_fire, btn_use, -1, -1}},
      {"two buttons at once bind nothing; Escape leaves the question mark",
       {Click(SDL_BUTTON_LMASK | SDL_BUTTON_MMASK), {SDLK_ESCAPE}, {SDLK_ESCAPE}},
       {btn_fire, btn_strafe, btn_use, -1}},
      {"Left Ctrl is no mouse button", {{SDLK_LCTRL}, {SDLK_ESCAPE}}, {btn_fire, btn_strafe, btn_use, -1}},
  };
  GrabMouse();
  for (const ButtonCase &c : cases) {
    SCOPED_TRACE(c.name);
    SetDefaultBindings();
    DrawCustomScreen();
    Play(c.steps);
    DefineMouseBtns();
    for (int i = 0; i < 4; i++)
      EXPECT_EQ(buttonmouse[i], c.expected[i]) << "mouse button " << i;
    EXPECT_GE(GetMilliseconds(), LastPress()) << "the row editor left before the script ended";
    Timeline().clear();
    IN_ClearKeysDown();
  }
}

TEST_F(ControlSettings, RebindingTheJoystickButtons)
{
  // The joystick row reads the merged control record; with no joystick on the dummy driver the
  // grabbed mouse's buttons stand in for its buttons 1 ... 3 (left, right, middle).
  // Defaults: 1 fire, 2 strafe, 3 use, 4 run.
  const ButtonCase cases[] = {
      {"running (the first column) on button 3 takes it from use",
       {Click(SDL_BUTTON_MMASK), {SDLK_ESCAPE}}, {btn_fire, btn_strafe, btn_run, -1}},
      {"button 2 binds too; it does not leave the row",
       {{SDLK_RIGHT}, Click(SDL_BUTTON_RMASK), {SDLK_ESCAPE}}, {btn_fire, btn_use, -1, btn_run}},
      {"fire on button 2 frees button 1",
       {{SDLK_RIGHT}, {SDLK_RIGHT}, Click(SDL_BUTTON_RMASK), {SDLK_ESCAPE}}, {-1, btn_fire, btn_use, btn_run}},
      {"Left Alt is no joystick button", {{SDLK_LALT}, {SDLK_ESCAPE}}, {btn_fire, btn_strafe, btn_use, btn_run}},
  };
  GrabMouse();
  joystickenabled = true;
  for (const ButtonCase &c : cases) {
    SCOPED_TRACE(c.name);
    SetDefaultBindings();
    DrawCustomScreen();
    Play(c.steps);
    DefineJoyBtns();
    for (int i = 0; i < 4; i++)
      EXPECT_EQ(buttonjoy[i], c.expected[i]) << "joystick button " << i + 1;
    EXPECT_EQ(buttonjoy[4], btn_strafeleft) << "buttons past the fourth are left alone";
    EXPECT_GE(GetMilliseconds(), LastPress()) << "the row editor left before the script ended";
    Timeline().clear();
    IN_ClearKeysDown();
  }
}

// The sounds asked for while a row is edited, without the "?" flashes (sound 0).
std::vector<int> &RowSounds()
{
  static std::vector<int> sounds;
  return sounds;
}
void RecordRowSound(soundnames sound)
{
  if (sound != 0)
    RowSounds().push_back(sound);
}

TEST_F(ControlSettings, ABindingMadePlaysItsSoundAndNoCancel)
{
  const int binding = 28;  // a mouse button bound; a key bound plays the chosen-item sound
  const struct {
    const char *name;
    void (*row)();
    std::vector<Step> steps;
    std::vector<int> sounds;  // after the row's opening sound
  } cases[] = {
      {"Left Alt (button 1 on the keyboard) bound to running",
       DefineKeyBtns, {{SDLK_RIGHT}, {SDLK_RIGHT}, {SDLK_RETURN}, {SDLK_LALT}, {SDLK_ESCAPE}},
       {MOVEGUN1SND, MOVEGUN1SND, SHOOTSND, ESCPRESSEDSND}},
      {"the right mouse button bound to use", DefineMouseBtns, {Click(SDL_BUTTON_RMASK), {SDLK_ESCAPE}},
       {binding, ESCPRESSEDSND}},
      {"the left mouse button bound to use", DefineMouseBtns, {Click(SDL_BUTTON_LMASK), {SDLK_ESCAPE}},
       {binding, ESCPRESSEDSND}},
      {"Escape at the question mark cancels once", DefineKeyBtns,
       {{SDLK_RETURN}, {SDLK_ESCAPE}, {SDLK_ESCAPE}}, {ESCPRESSEDSND, ESCPRESSEDSND}},
  };
  GrabMouse();
  const SoundRequestObserver previous = SD_SetRequestObserver(RecordRowSound);
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    SetDefaultBindings();
    DrawCustomScreen();
    Play(c.steps);
    RowSounds().clear();
    c.row();
    std::vector<int> expected{SHOOTSND};
    expected.insert(expected.end(), c.sounds.begin(), c.sounds.end());
    EXPECT_EQ(RowSounds(), expected);
    Timeline().clear();
    IN_ClearKeysDown();
  }
  SD_SetRequestObserver(previous);
}

TEST_F(ControlSettings, TheWholeWayFromTheControlsToANewKey)
{
  // Controls: down to the customisation (past the sensitivity), Enter; customisation: from the
  // mouse row down to the keyboard row (the joystick row is off), Enter; the row editor: Enter,
  // then the new key for running, Escape out of the row, Escape twice out of the screens.
  CtlMenu.current = cm_mouseenabled;
  CusMenu.current = -1;
  Play({{SDLK_DOWN}, {SDLK_DOWN}, {SDLK_RETURN}, {SDLK_DOWN}, {SDLK_RETURN}, {SDLK_RETURN}, {SDLK_r},
        {SDLK_ESCAPE}, {SDLK_ESCAPE}, {SDLK_ESCAPE}});
  CP_Control(0);
  EXPECT_EQ(buttonscan[btn_run], SDLK_r);
  EXPECT_EQ(CusMenu.current, cus_keyboard);
  EXPECT_GE(GetMilliseconds(), LastPress()) << "a screen was left before the script ended";
}

}  // namespace

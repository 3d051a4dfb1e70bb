// The input manager fed with synthetic SDL events on virtual time.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <map>

#include "frame/clock.h"
#include "frame/command_line.h"
#include "frame/quit.h"
#include "input/input_manager.h"

namespace {

// Only queues the event; the manager sees it once something processes events, so a test or
// timeline action can leave a key pending. The event's own modifier field stays zero, so Shift,
// Caps Lock and Num Lock have to be set with SDL_SetModState. A failed ASSERT here returns from
// this helper, not from the test that called it.
void PushKey(int sym, bool down)
{
    SDL_Event event = {};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.sym = (SDLKey)sym;
    ASSERT_EQ(SDL_PushEvent(&event), 0);
}

// Queues and processes in one go, so Keyboard, LastScan and LastASCII can be checked right after
// the call. An exception thrown while events are processed passes out through here, which the
// Alt+F4 test relies on.
void Press(int sym)
{
    PushKey(sym, true);
    IN_ProcessEvents();
}

void Release(int sym)
{
    PushKey(sym, false);
    IN_ProcessEvents();
}

// Queues the button event without touching mouseMask; a timeline action that simulates a real
// click has to change both.
void PushMouseButton(int button, bool down)
{
    SDL_Event event = {};
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.button = (Uint8)button;
    event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    ASSERT_EQ(SDL_PushEvent(&event), 0);
}

// The mouse as the tests set it (SDL's own mouse state ignores synthetic events).
uint8_t mouseMask = 0;
uint8_t ReadMouse()
{
    return mouseMask;
}

// Actions the sleep hook runs once virtual time reaches their moment (ms).
std::multimap<uint32_t, std::function<void()>> timeline;
// Runs every action that is due, earliest first and in insertion order for equal times. If the
// clock jumps from 90 to 310, actions set for 100 and 300 both run in this one call.
void RunTimeline(uint32_t now)
{
    while (!timeline.empty() && timeline.begin()->first <= now)
    {
        // The action is copied and its entry erased before it runs, so an action may add entries
        // to the timeline without upsetting the loop or being run twice.
        auto action = timeline.begin()->second;
        timeline.erase(timeline.begin());
        action();
    }
}

class Input : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // SDL reads the driver name when video starts, so this has to come first; the final 0
        // keeps a driver already set in the environment.
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        ASSERT_NE(SDL_SetVideoMode(320, 200, 8, 0), nullptr) << SDL_GetError();
    }
    static void TearDownTestSuite()
    {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    void SetUp() override
    {
        ResetParameters();
        fullscreen = false;
        previousHandler = SetQuitHandler(QuitThrowingHandler);
        // Time restarts at 0 for each test, so timeline moments and the GetMilliseconds checks are
        // both counted from here.
        SetVirtualClock(true, 0);
        SetSleepHook(RunTimeline);
        timeline.clear();
        mouseMask = 0;
        // Set before IN_Startup, so that any button read during start-up already goes to
        // mouseMask.
        IN_SetMouseStateReader(ReadMouse);
        IN_Startup();
        SDL_SetModState(KMOD_NONE);
        SDL_Event drop;
        // Events left in SDL's queue by an earlier test or by start-up would otherwise be handled
        // as this test's first input.
        while (SDL_PollEvent(&drop))
        {
        }
        IN_ClearKeysDown();
        Paused = false;
    }
    // The manager is shut down while the test's hooks are still in place; after that the reader,
    // sleep hook, clock, quit handler and modifier state are put back, since they are global and
    // outlive the fixture.
    void TearDown() override
    {
        IN_Shutdown();
        IN_SetMouseStateReader(nullptr);
        SetSleepHook(nullptr);
        SetVirtualClock(false);
        SetQuitHandler(previousHandler);
        SDL_SetModState(KMOD_NONE);
    }
    QuitHandler previousHandler = nullptr;
};

TEST_F(Input, KeysAreFoldedOntoTheMainKeys)
{
    // Keypad keys depend on Num Lock: keypad 8 is seen as Up without it and as itself with it,
    // while keypad Enter becomes Return either way.
    struct
    {
        int pressed, seen;
        SDLMod mod;
    } cases[] = {
        {SDLK_RCTRL, SDLK_LCTRL, KMOD_NONE},
        {SDLK_RSHIFT, SDLK_LSHIFT, KMOD_NONE},
        {SDLK_RALT, SDLK_LALT, KMOD_NONE},
        {SDLK_KP_ENTER, SDLK_RETURN, KMOD_NONE},
        {SDLK_KP8, SDLK_UP, KMOD_NONE},
        {SDLK_KP2, SDLK_DOWN, KMOD_NONE},
        {SDLK_KP4, SDLK_LEFT, KMOD_NONE},
        {SDLK_KP6, SDLK_RIGHT, KMOD_NONE},
        {SDLK_KP8, SDLK_KP8, KMOD_NUM},
        {SDLK_KP6, SDLK_KP6, KMOD_NUM},
        {SDLK_KP5, SDLK_KP5, KMOD_NONE},
        {SDLK_KP_ENTER, SDLK_RETURN, KMOD_NUM},
        {SDLK_a, SDLK_a, KMOD_NONE},
    };
    for (const auto &c : cases)
    {
        IN_ClearKeysDown();
        SDL_SetModState(c.mod);
        Press(c.pressed);
        EXPECT_EQ(LastScan, c.seen) << c.pressed;
        EXPECT_EQ(Keyboard[c.seen], 1) << c.pressed;
        // A folded key must leave its own entry clear; keys that map to themselves are skipped, as
        // their entry was just checked to be 1.
        if (c.seen != c.pressed)
        {
            EXPECT_EQ(Keyboard[c.pressed], 0) << c.pressed;
        }
        Release(c.pressed);
        EXPECT_EQ(Keyboard[c.seen], 0) << c.pressed;
        EXPECT_EQ(LastScan, c.seen) << "a release leaves LastScan";
    }
}

TEST_F(Input, CharactersFollowShiftAndCapsLock)
{
    // Caps Lock acts as Shift on digits as well as letters: 1 with Caps Lock gives '!'. Return,
    // Backspace and Escape give their control codes 13, 8 and 27.
    struct
    {
        int sym;
        SDLMod mod;
        char expected;
    } cases[] = {
        {SDLK_a, KMOD_NONE, 'a'},         {SDLK_a, KMOD_LSHIFT, 'A'},   {SDLK_z, KMOD_CAPS, 'Z'},
        {SDLK_1, KMOD_NONE, '1'},         {SDLK_1, KMOD_RSHIFT, '!'},   {SDLK_1, KMOD_CAPS, '!'},
        {SDLK_2, KMOD_LSHIFT, '@'},       {SDLK_0, KMOD_LSHIFT, ')'},   {SDLK_9, KMOD_LSHIFT, '('},
        {SDLK_QUOTE, KMOD_NONE, '\''},    {SDLK_QUOTE, KMOD_LSHIFT, '"'}, {SDLK_COMMA, KMOD_LSHIFT, '<'},
        {SDLK_MINUS, KMOD_LSHIFT, '_'},   {SDLK_SLASH, KMOD_LSHIFT, '?'}, {SDLK_SEMICOLON, KMOD_LSHIFT, ':'},
        {SDLK_EQUALS, KMOD_LSHIFT, '+'},  {SDLK_AT, KMOD_NONE, '`'},      {SDLK_AT, KMOD_LSHIFT, '~'},
        {SDLK_LEFTBRACKET, KMOD_LSHIFT, '{'}, {SDLK_BACKSLASH, KMOD_NONE, '\\'}, {SDLK_BACKSLASH, KMOD_LSHIFT, '|'},
        {SDLK_SPACE, KMOD_LSHIFT, ' '},   {SDLK_RETURN, KMOD_NONE, 13}, {SDLK_KP_ENTER, KMOD_NONE, 13},
        {SDLK_BACKSPACE, KMOD_NONE, 8},   {SDLK_ESCAPE, KMOD_NONE, 27},
    };
    for (const auto &c : cases)
    {
        IN_ClearKeysDown();
        SDL_SetModState(c.mod);
        Press(c.sym);
        EXPECT_EQ(LastASCII, c.expected) << "key " << c.sym << " mod " << c.mod;
        Release(c.sym);
    }
}

TEST_F(Input, KeysWithoutACharacterKeepTheLastOne)
{
    Press(SDLK_q);
    ASSERT_EQ(LastASCII, 'q');
    for (int sym : {SDLK_F1, SDLK_UP, SDLK_LSHIFT, SDLK_INSERT, SDLK_KP5})
    {
        Press(sym);
        EXPECT_EQ(LastScan, sym);
        EXPECT_EQ(LastASCII, 'q') << sym;
    }
}

TEST_F(Input, SymbolsBeyondTheTableAreOnlyLastScan)
{
    // Symbol 400 has no entry in Keyboard, so the whole table is compared with this copy to show
    // that the press wrote nowhere in it. Symbol 322 still has an entry and must be recorded.
    uint8_t before[NumCodes];
    memcpy(before, Keyboard, sizeof before);
    Press(400);
    EXPECT_EQ(LastScan, 400);
    EXPECT_EQ(memcmp(before, Keyboard, sizeof before), 0);
    Release(400);
    Press(322);
    EXPECT_EQ(Keyboard[322], 1);
}

TEST_F(Input, GrabToggleKeysAreNotSeenAsKeys)
{
    ASSERT_FALSE(GrabInput);
    for (int sym : {SDLK_F12, SDLK_SCROLLOCK})
    {
        // Each key flips the grab once, so the state goes from false to true on F12 and back to
        // false on Scroll Lock.
        bool before = GrabInput;
        Press(sym);
        EXPECT_EQ(GrabInput, !before) << sym;
        EXPECT_EQ(IN_IsInputGrabbed(), GrabInput);
        EXPECT_EQ(LastScan, 0) << sym;
        EXPECT_EQ(Keyboard[sym], 0) << sym;
    }
    EXPECT_FALSE(GrabInput) << "two toggles";
}

TEST_F(Input, FullScreenStartsGrabbed)
{
    IN_Shutdown();
    fullscreen = true;
    IN_Startup();
    EXPECT_TRUE(GrabInput);
    IN_Shutdown();
    fullscreen = false;
    forcegrabmouse = true;
    // The first start left the grab on; clearing it makes the next check depend on forcegrabmouse
    // alone, with fullscreen off.
    GrabInput = false;
    IN_Startup();
    EXPECT_TRUE(GrabInput);
    Press(SDLK_F12);
    EXPECT_FALSE(GrabInput);
}

TEST_F(Input, PauseKeySetsPaused)
{
    Press(SDLK_PAUSE);
    EXPECT_TRUE(Paused);
    EXPECT_EQ(LastScan, SDLK_PAUSE);
}

TEST_F(Input, ClosingTheWindowQuitsNormally)
{
    SDL_Event event = {};
    event.type = SDL_QUIT;
    SDL_PushEvent(&event);
    try
    {
        // The handler installed in SetUp throws QuitCalled, so FAIL is reached only if no quit was
        // requested. The empty message marks a normal exit rather than an error.
        IN_ProcessEvents();
        FAIL() << "no Quit";
    }
    catch (const QuitCalled &quit)
    {
        EXPECT_EQ(quit.message, "");
    }
}

// Switching mouse motion off empties SDL's whole queue; a close request made before (during the
// sign-on) is put back and still ends the program.
TEST_F(Input, ACloseRequestMadeBeforeTheStartIsKept)
{
    // SetUp has already started the manager, so it is stopped first to let the events below arrive
    // before a start.
    IN_Shutdown();
    SDL_Event event = {};
    event.type = SDL_QUIT;
    SDL_PushEvent(&event);
    PushKey('a', true);
    IN_Startup();
    try
    {
        IN_ProcessEvents();
        FAIL() << "the close request was lost";
    }
    catch (const QuitCalled &quit)
    {
        EXPECT_EQ(quit.message, "");
    }
}

TEST_F(Input, AltF4QuitsNormallyButF4AloneDoesNot)
{
    Press(SDLK_F4);
    EXPECT_EQ(LastScan, SDLK_F4);
    Release(SDLK_F4);
    // A pushed event does not change SDL's modifier state, so Alt has to be recognised from this
    // key press.
    Press(SDLK_RALT); // folded onto left Alt
    try
    {
        Press(SDLK_F4);
        FAIL() << "no Quit";
    }
    catch (const QuitCalled &quit)
    {
        EXPECT_EQ(quit.message, "");
    }
}

TEST_F(Input, MouseButtonsSwapMiddleAndRight)
{
    // Bits 1 and 2 trade places and the others pass through: 2 becomes 4, 4 becomes 2, and 18 (16
    // + 2) becomes 20 (16 + 4). With both bits set, as in 7, nothing changes.
    struct
    {
        uint8_t sdl;
        int game;
    } cases[] = {{0, 0}, {1, 1}, {2, 4}, {4, 2}, {7, 7}, {8, 8}, {16 | 2, 16 | 4}};
    for (const auto &c : cases)
    {
        mouseMask = c.sdl;
        EXPECT_EQ(IN_MouseButtons(), c.game) << (int)c.sdl;
    }
    // mouseMask still holds 18 from the last case, so the 0 comes from MousePresent alone.
    MousePresent = false;
    EXPECT_EQ(IN_MouseButtons(), 0);
    MousePresent = true;
}

TEST_F(Input, ReadControlCombinesDiagonalsAndArrows)
{
    // Arrows are applied over the diagonal keys, one axis at a time: Page Down gives (1, 1), then
    // Up replaces only y, leaving (1, -1), north-east.
    struct
    {
        std::vector<int> keys;
        int x, y, dir;
    } cases[] = {
        {{}, 0, 0, ctl_none},
        {{SDLK_UP}, 0, -1, ctl_north},
        {{SDLK_DOWN}, 0, 1, ctl_south},
        {{SDLK_LEFT}, -1, 0, ctl_west},
        {{SDLK_RIGHT}, 1, 0, ctl_east},
        {{SDLK_HOME}, -1, -1, ctl_northwest},
        {{SDLK_PAGEUP}, 1, -1, ctl_northeast},
        {{SDLK_END}, -1, 1, ctl_southwest},
        {{SDLK_PAGEDOWN}, 1, 1, ctl_southeast},
        {{SDLK_UP, SDLK_RIGHT}, 1, -1, ctl_northeast},
        {{SDLK_UP, SDLK_DOWN}, 0, -1, ctl_north},         // up wins
        {{SDLK_LEFT, SDLK_RIGHT}, -1, 0, ctl_west},       // left wins
        {{SDLK_HOME, SDLK_PAGEDOWN}, -1, -1, ctl_northwest}, // first diagonal wins
        {{SDLK_PAGEDOWN, SDLK_UP}, 1, -1, ctl_northeast}, // the arrow overrides one axis
        {{SDLK_HOME, SDLK_RIGHT}, 1, -1, ctl_northeast},
    };
    for (const auto &c : cases)
    {
        IN_ClearKeysDown();
        for (int k : c.keys)
            Press(k);
        CursorInfo info;
        IN_ReadControl(0, &info);
        EXPECT_EQ(info.xmotion, c.x);
        EXPECT_EQ(info.ymotion, c.y);
        EXPECT_EQ(info.dx, c.x * 127);
        EXPECT_EQ(info.dy, c.y * 127);
        EXPECT_EQ(info.direction, c.dir);
        EXPECT_FALSE(info.button0);
        for (int k : c.keys)
            Release(k);
    }
    // Right Ctrl is folded onto left Ctrl and so counts as button0; Alt is button1.
    Press(SDLK_RCTRL);
    Press(SDLK_LALT);
    CursorInfo info;
    IN_ReadControl(0, &info);
    EXPECT_TRUE(info.button0);
    EXPECT_TRUE(info.button1);
    EXPECT_FALSE(info.button2);
    EXPECT_FALSE(info.button3);
}

TEST_F(Input, AckIgnoresAKeyHeldAtItsStart)
{
    // The wait must pass over this pending press and the release at 100 ms, and end on the fresh
    // press at 300 ms. The upper bound leaves 100 ms for the polling step.
    PushKey(SDLK_SPACE, true); // pressed before the wait began, still pending
    timeline.emplace(100, [] { PushKey(SDLK_SPACE, false); });
    timeline.emplace(300, [] { PushKey(SDLK_SPACE, true); });
    IN_Ack();
    EXPECT_GE(GetMilliseconds(), 300u);
    EXPECT_LT(GetMilliseconds(), 400u);
}

TEST_F(Input, AckWantsAHeldButtonReleasedAndPressedAgain)
{
    // Releasing the held button at 100 ms must not end the wait, nor may the new press at 200 ms;
    // the release at 500 ms does.
    mouseMask = 1; // left button held when the wait begins
    timeline.emplace(100, [] { mouseMask = 0; PushMouseButton(1, false); });
    timeline.emplace(200, [] { mouseMask = 4; PushMouseButton(3, true); }); // SDL right = game bit 1
    timeline.emplace(500, [] { mouseMask = 0; PushMouseButton(3, false); });
    IN_Ack();
    EXPECT_GE(GetMilliseconds(), 500u) << "a button ends the wait only once released";
    EXPECT_LT(GetMilliseconds(), 600u);
}

TEST_F(Input, CheckAckSeesOnlyNewButtons)
{
    // SDL's mask 2 is the middle button, which the swap turns into game mask 4, hence btnstate[2].
    mouseMask = 2;
    IN_StartAck();
    EXPECT_TRUE(btnstate[2]);
    EXPECT_FALSE(IN_CheckAck()) << "still the button held at the start";
    mouseMask = 0;
    // This call also has a side effect the test needs: it notices the release and clears
    // btnstate[2].
    EXPECT_FALSE(IN_CheckAck());
    EXPECT_FALSE(btnstate[2]) << "released: it counts again";
    Press(SDLK_b);
    EXPECT_TRUE(IN_CheckAck());
    EXPECT_EQ(LastScan, SDLK_b) << "CheckAck leaves LastScan";
}

TEST_F(Input, UserInputTimesOutWithoutInput)
{
    // The delay is in tics, 70 to the second, so 700 tics are 10,000 ms; 10 ms of overshoot is
    // allowed.
    EXPECT_FALSE(IN_UserInput(700));
    uint32_t elapsed = GetMilliseconds();
    EXPECT_GE(elapsed, 10000u);
    EXPECT_LE(elapsed, 10010u);
}

TEST_F(Input, UserInputEndsEarlyOnAKey)
{
    timeline.emplace(2000, [] { PushKey(SDLK_RETURN, true); });
    EXPECT_TRUE(IN_UserInput(700));
    EXPECT_GE(GetMilliseconds(), 2000u);
    EXPECT_LT(GetMilliseconds(), 2100u);
    EXPECT_EQ(LastScan, SDLK_RETURN);
}

TEST_F(Input, WaitForKeyAndCharacter)
{
    timeline.emplace(50, [] { PushKey(SDLK_F2, true); });
    EXPECT_EQ(IN_WaitForKey(), SDLK_F2);
    // The key is consumed by the wait, unlike IN_CheckAck and IN_UserInput, which leave LastScan
    // set.
    EXPECT_EQ(LastScan, 0);
    // F3 has no character, so the wait must carry on past it until x arrives at 200 ms.
    timeline.emplace(100, [] { PushKey(SDLK_F3, true); });
    timeline.emplace(200, [] { PushKey(SDLK_x, true); });
    EXPECT_EQ(IN_WaitForASCII(), 'x');
    EXPECT_EQ(LastASCII, 0);
}

TEST_F(Input, KeyNames)
{
    struct
    {
        int sym;
        const char *name;
    } cases[] = {{8, "BkSp"},   {13, "Vissza"}, {19, "Szun."}, {27, "Esc"},    {32, "Szok."}, {33, "!"},
                 {37, "?"},     {63, "?"},      {97, "a"},     {126, "~"},     {127, "?"},    {271, "Enter"},
                 {273, "F."},   {274, " Le "},  {275, "Jobb "}, {276, "Bal "}, {282, "F1"},   {293, "F12"},
                 {303, "JShft"}, {304, "Shift"}, {308, "Alt"}, {316, "PrtSc"}, {321, "?"},    {0, "?"},
                 {322, "?"},    {-1, "?"},      {5000, "?"}};
    // Codes outside the range of keys, such as -1 and 5000, must give "?" just like keys without a
    // name.
    for (const auto &c : cases)
        EXPECT_STREQ(IN_GetScanName(c.sym), c.name) << c.sym;
}

TEST_F(Input, NoJoystickReportsNothing)
{
    EXPECT_FALSE(IN_JoyPresent());
    EXPECT_EQ(IN_JoyButtons(), 0);
    // Non-zero starting values show that the call writes both zeros itself.
    int dx = 5, dy = 5;
    IN_GetJoyDelta(&dx, &dy);
    EXPECT_EQ(dx, 0);
    EXPECT_EQ(dy, 0);
}

} // namespace

// The input filter in front of the input manager: tables of event orders against the key state they
// leave, with desktop fullscreen's Alt+Enter on and off (the filter never reorders what it holds back,
// so no key is left down or up wrongly), a loss of focus clearing every key, and the Alt press's
// time-out running in the non-blocking poll and in the blocking wait alike.
#include <gtest/gtest.h>

#include <SDL/SDL.h>

#include <cstring>
#include <string>
#include <vector>

#include "extras/desktop_display.h"
#include "extras/input_filter.h"
#include "extras/lifecycle.h"
#include "extras/settings.h"
#include "extras/volumes.h"
#include "frame/clock.h"
#include "frame/command_line.h"
#include "input/input_manager.h"
#include "video/display.h"

namespace {

// One event of a table row.
enum eventkind_t { ev_down, ev_up, ev_mousedown, ev_mouseup, ev_focuslost };
struct event_t {
    eventkind_t kind;
    SDLKey key;
};

SDL_Event Make(const event_t &e, bool altdown)
{
    SDL_Event event{};
    switch (e.kind) {
    case ev_down:
    case ev_up:
        event.type = e.kind == ev_down ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.type = event.type;
        event.key.state = e.kind == ev_down ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.sym = e.key;
        // As SDL reports it: the modifier state at the key, Alt's own press included.
        event.key.keysym.mod = altdown ? KMOD_LALT : KMOD_NONE;
        break;
    case ev_mousedown:
    case ev_mouseup:
        event.type = e.kind == ev_mousedown ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        event.button.type = event.type;
        event.button.button = SDL_BUTTON_LEFT;
        event.button.state = e.kind == ev_mousedown ? SDL_PRESSED : SDL_RELEASED;
        break;
    case ev_focuslost:
        event.type = SDL_ACTIVEEVENT;
        event.active.type = SDL_ACTIVEEVENT;
        event.active.gain = 0;
        event.active.state = SDL_APPINPUTFOCUS;
        break;
    }
    return event;
}

// Pushes the events of a row, all before one poll or each before a poll of its own.
void PushAndPoll(const std::vector<event_t> &events, bool pollEach)
{
    bool altdown = false;
    for (const event_t &e : events) {
        if (e.kind == ev_down && e.key == SDLK_LALT)
            altdown = true;
        SDL_Event event = Make(e, altdown);
        if (e.kind == ev_up && e.key == SDLK_LALT)
            altdown = false;
        ASSERT_EQ(SDL_PushEvent(&event), 0);
        if (pollEach)
            IN_ProcessEvents();
    }
    // Then polls with nothing new, as the play loop keeps polling.
    for (int i = 0; i < 3; i++)
        IN_ProcessEvents();
}

class InputFilterTable : public ::testing::Test {
 protected:
    static void SetUpTestSuite() { SDL_InitSubSystem(SDL_INIT_VIDEO); }
    static void TearDownTestSuite() { SDL_QuitSubSystem(SDL_INIT_VIDEO); }
    void SetUp() override
    {
        SettingsReset();
        ExtrasSettingsChosen();
        ResetParameters();
        SetVirtualClock(true, 5000);
        fullscreen = true;
        DesktopDisplaySetScreenSize(1000, 700);
        VL_SetVGAPlaneMode();
        Drain();
    }
    void TearDown() override
    {
        Drain();
        SettingsReset();
        DesktopDisplaySetScreenSize(0, 0);
        ResetParameters();
        SetVirtualClock(false);
    }
    static void Drain()
    {
        SDL_Event drop;
        while (SDL_PollEvent(&drop)) {
        }
        InputFilterReset();
        IN_ClearKeysDown();
    }
};

TEST_F(InputFilterTable, EventOrdersLeaveTheKeysAsTheyCame)
{
    const SDLKey alt = SDLK_LALT, x = SDLK_x, left = SDLK_LEFT, enter = SDLK_RETURN;
    struct Row {
        const char *name;
        std::vector<event_t> events;
        bool desktop;
        bool altdown, otherdown;  // Keyboard[Alt], Keyboard[the row's other key] at the end
        SDLKey other;
        ScanCode lastscan;        // LastScan at the end
        bool flipped;             // the display went from full screen to a window
    };
    const Row rows[] = {
        {"Alt X X'", {{ev_down, alt}, {ev_down, x}, {ev_up, x}}, true, true, false, x, x, false},
        {"Alt X X'", {{ev_down, alt}, {ev_down, x}, {ev_up, x}}, false, true, false, x, x, false},
        {"Alt Left Left'", {{ev_down, alt}, {ev_down, left}, {ev_up, left}}, true, true, false, left, left, false},
        {"Alt Left Left'", {{ev_down, alt}, {ev_down, left}, {ev_up, left}}, false, true, false, left, left, false},
        {"Alt X Alt'", {{ev_down, alt}, {ev_down, x}, {ev_up, alt}}, true, false, true, x, x, false},
        {"Alt X Alt'", {{ev_down, alt}, {ev_down, x}, {ev_up, alt}}, false, false, true, x, x, false},
        {"Alt mouse mouse'", {{ev_down, alt}, {ev_mousedown, x}, {ev_mouseup, x}}, true, true, false, x, alt, false},
        {"Alt mouse mouse'", {{ev_down, alt}, {ev_mousedown, x}, {ev_mouseup, x}}, false, true, false, x, alt, false},
        {"Alt Enter Enter'", {{ev_down, alt}, {ev_down, enter}, {ev_up, enter}}, true, false, false, enter, 0, true},
        {"Alt Enter Enter' Alt'", {{ev_down, alt}, {ev_down, enter}, {ev_up, enter}, {ev_up, alt}}, true, false, false, enter, 0, true},
        {"Alt Enter Enter'", {{ev_down, alt}, {ev_down, enter}, {ev_up, enter}}, false, true, false, enter, enter, false},
        // Alt+Enter made while a turn key is held: the Alt goes on at once (a strafe), the Enter still flips.
        {"Left Alt Enter Enter'", {{ev_down, left}, {ev_down, alt}, {ev_down, enter}, {ev_up, enter}}, true, true, true, left, alt, true},
        {"Left Alt Enter Enter'", {{ev_down, left}, {ev_down, alt}, {ev_down, enter}, {ev_up, enter}}, false, true, true, left, enter, false},
        {"Alt focus-lost", {{ev_down, alt}, {ev_focuslost, x}}, true, false, false, x, 0, false},
        {"Alt focus-lost", {{ev_down, alt}, {ev_focuslost, x}}, false, false, false, x, alt, false},
        // With a key already down the Alt is a strafe and goes on at once; the loss of focus clears it.
        {"X Alt focus-lost Alt'", {{ev_down, x}, {ev_down, alt}, {ev_focuslost, x}, {ev_up, alt}}, true, false, false, x, alt, false},
        {"X Alt focus-lost Alt'", {{ev_down, x}, {ev_down, alt}, {ev_focuslost, x}, {ev_up, alt}}, false, false, false, x, alt, false},
        {"Alt Alt'", {{ev_down, alt}, {ev_up, alt}}, true, false, false, x, alt, false},
        {"Alt Alt' X", {{ev_down, alt}, {ev_up, alt}, {ev_down, x}}, true, false, true, x, x, false},
    };
    for (const Row &row : rows)
        for (const bool pollEach : {false, true}) {
            SCOPED_TRACE(std::string(row.name) + (row.desktop ? ", desktop on" : ", desktop off") +
                         (pollEach ? ", a poll after each event" : ", one poll"));
            settings::fullscreen.Change(row.desktop ? fs_desktop : fs_mode);
            if (!(screen->flags & SDL_FULLSCREEN))
                DesktopDisplayToggle();
            ASSERT_TRUE(screen->flags & SDL_FULLSCREEN);
            Drain();
            AdvanceVirtualClock(1000);
            PushAndPoll(row.events, pollEach);
            EXPECT_EQ(InputFilterHeld(), 0) << "nothing is left held";
            EXPECT_EQ(Keyboard[SDLK_LALT] != 0, row.altdown);
            EXPECT_EQ(Keyboard[row.other] != 0, row.otherdown);
            EXPECT_EQ(!(screen->flags & SDL_FULLSCREEN), row.flipped);
            if (!pollEach) {
                EXPECT_EQ(LastScan, row.lastscan);
            }
        }
}

// A press of Alt is held while the next event may yet be Enter, at most 500 ms: then it reaches the
// game in a poll that reads nothing new, and in a blocking wait that no event ends.
TEST_F(InputFilterTable, TheAltPressTimesOutInThePollAndInTheWait)
{
    settings::fullscreen.Change(fs_desktop);
    SDL_Event alt = Make({ev_down, SDLK_LALT}, true);

    SDL_PushEvent(&alt);
    IN_ProcessEvents();
    AdvanceVirtualClock(499);
    IN_ProcessEvents();
    EXPECT_FALSE(Keyboard[SDLK_LALT]) << "held for 499 ms";
    EXPECT_EQ(InputFilterHeld(), 1);
    AdvanceVirtualClock(1);
    IN_ProcessEvents();
    EXPECT_TRUE(Keyboard[SDLK_LALT]) << "through at 500 ms";
    EXPECT_EQ(LastScan, SDLK_LALT);

    Drain();
    SDL_PushEvent(&alt);
    IN_WaitAndProcessEvents();  // the press is read (and held)
    EXPECT_FALSE(Keyboard[SDLK_LALT]);
    const uint32_t waitstart = GetMilliseconds();
    IN_WaitAndProcessEvents();  // nothing else comes: the wait ends when the hold does
    EXPECT_TRUE(Keyboard[SDLK_LALT]);
    const uint32_t waited = GetMilliseconds() - waitstart;
    EXPECT_GE(waited, 490u);
    EXPECT_LE(waited, 520u);

    // Off, nothing is held: the press is the game's at once.
    Drain();
    settings::fullscreen.Change(fs_mode);
    SDL_PushEvent(&alt);
    IN_ProcessEvents();
    EXPECT_TRUE(Keyboard[SDLK_LALT]);
}

// The volume keys are a stage of the same filter: taken (no key state, no LastScan), and in order
// behind a held Alt.
TEST_F(InputFilterTable, VolumeKeysAreTakenInOrder)
{
    settings::fullscreen.Change(fs_desktop);
    settings::volume_keys.Change(true);
    PushAndPoll({{ev_down, SDLK_LALT}, {ev_down, MusicVolumeDownKey}, {ev_up, MusicVolumeDownKey}, {ev_down, SDLK_x}},
                false);
    EXPECT_EQ(settings::music_volume.Value(), 90);
    EXPECT_FALSE(Keyboard[MusicVolumeDownKey]);
    EXPECT_TRUE(Keyboard[SDLK_LALT]);
    EXPECT_TRUE(Keyboard[SDLK_x]);
    EXPECT_EQ(LastScan, SDLK_x);
    VolumesReset();
}

// A player turning with an arrow held presses Alt to strafe: nothing else comes until Alt is let go,
// so the press must reach the game on the poll it came in (a tic later at most), not after the half
// second the chord's hold waits, or the player turns on for 35 tics instead of strafing.
TEST_F(InputFilterTable, AltPressedWhileTurningStrafesAtOnce)
{
    settings::fullscreen.Change(fs_desktop);
    PushAndPoll({{ev_down, SDLK_LEFT}}, true);
    ASSERT_TRUE(Keyboard[SDLK_LEFT]);
    SDL_Event alt = Make({ev_down, SDLK_LALT}, true);
    ASSERT_EQ(SDL_PushEvent(&alt), 0);
    // The play loop polls once a tic (1/70 s); two tics are allowed.
    int polls = 0;
    for (; polls < 2 && !Keyboard[SDLK_LALT]; polls++) {
        IN_ProcessEvents();
        AdvanceVirtualClock(15);
    }
    EXPECT_TRUE(Keyboard[SDLK_LALT]) << "Alt still held back after " << polls << " tics with the turn key down";
}

}  // namespace

// The input filter: one ordered filter in front of the input manager's handling of SDL's events, the
// one place where the additions see, take or change an event (desktop display's Alt+Enter, the
// volume keys, F11's request for the settings screen).
//
// The end of every poll is told to the filter too: there the pad, outside play, puts the menus' keys
// into SDL's queue (gamepad.h), and a settings screen asked for outside play opens, once the poll's
// events are all handled (settings_screen.h).
//
// Every event read from SDL's queue goes through the filter's stages in order (see the table in
// input_filter.cpp). A stage may let the event on, take it (consume), change it in place (replace),
// or hold it back until something later decides it. While an event is held, every event after it waits
// behind it, so the game sees the events in the order they came, only later. The filter itself, with
// every setting off, lets each event through at once and unchanged, except a loss of input focus,
// which drops the key events still held and clears the key state: a key down as the focus went (Alt
// of Alt+Tab, a strafe) must not stay down, whether its release was held behind the loss or never
// reported at all.
#ifndef TARNVALE_EXTRAS_INPUT_FILTER_H
#define TARNVALE_EXTRAS_INPUT_FILTER_H

#include <SDL/SDL.h>

#include <cstdint>

// Events the filter holds back at most (a longer hold lets the oldest through); also the most one
// call hands back.
constexpr int InputFilterCapacity = 256;

// The input manager's one call: `polled` is the next event taken from SDL's queue, or null when the
// queue is found empty (the end of a poll, when held events' time-outs are also looked at). Writes to
// `ready` the events the input manager is to handle now, in order, and returns how many.
int InputFilterRun(const SDL_Event *polled, SDL_Event ready[InputFilterCapacity]);

// What a stage is told about the event it looks at.
struct inputfiltercontext_t
{
    const SDL_Event *next;  // the event that came after it (null: none yet)
    uint32_t heldms;        // milliseconds since it came
    uint32_t poll;          // polls ended so far (a stage compares it with one it noted)
};

// A stage's answer for one event.
enum inputverdict_t
{
    iv_pass,     // on to the next stage (changed in place, or not)
    iv_consume,  // taken: the game never sees it
    iv_hold      // held, and everything after it, until the stage is asked again
};

// Forgets every held event (tests; a loss of focus does it by itself).
void InputFilterReset();

// Events held back now (tests).
int InputFilterHeld();

#endif

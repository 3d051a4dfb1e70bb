// The input filter (see input_filter.h): the held events in arrival order and the stages, in order.
#include "extras/input_filter.h"

#include <cstring>

#include "extras/desktop_display.h"
#include "extras/gamepad.h"
#include "extras/settings_screen.h"
#include "extras/smooth_motion.h"
#include "extras/volumes.h"
#include "frame/clock.h"
#include "input/input_manager.h"

// GUARD: a loss of input focus clears the key state (the key events still held were dropped as it
// came), so a key down as the focus went (Alt of Alt+Tab, a strafe) does not stay down.
static inputverdict_t FocusLossStage(SDL_Event *event, const inputfiltercontext_t &context);
// The window's pixels were lost: smooth motion shows the view again even if it stands still.
static inputverdict_t ExposeStage(SDL_Event *event, const inputfiltercontext_t &context);

// The stages in the order every event meets them. A stage that let an event pass is not asked again
// about it while a later stage holds it.
struct inputstage_t
{
    inputverdict_t (*look)(SDL_Event *event, const inputfiltercontext_t &context);
};
static const inputstage_t stages[] = {
    {FocusLossStage},           // focus loss
    {ExposeStage},              // the window exposed
    {DesktopDisplayFilter},     // Alt+Enter (fullscreen = desktop)
    {VolumeKeysFilter},         // the volume keys (volume_keys = on)
    {SettingsScreenFilter},     // F11 asks for the settings screen
};
static constexpr int NUMSTAGES = static_cast<int>(sizeof stages / sizeof stages[0]);

// An event waiting in the filter: the event, the first stage still to look at it, and when it came.
struct heldevent_t
{
    SDL_Event event;
    int stage;
    uint32_t cameat;
};

// A ring of the waiting events, oldest first.
static heldevent_t waiting[InputFilterCapacity];
static int waitingfirst, waitingcount;
static uint32_t pollsdone;  // polls ended so far (the null calls)

static heldevent_t &Waiting(int i)
{
    return waiting[(waitingfirst + i) % InputFilterCapacity];
}

static void DropFirst()
{
    waitingfirst = (waitingfirst + 1) % InputFilterCapacity;
    waitingcount--;
}

void InputFilterReset()
{
    waitingfirst = waitingcount = 0;
}

int InputFilterHeld()
{
    return waitingcount;
}

static bool IsFocusLoss(const SDL_Event &event)
{
    return event.type == SDL_ACTIVEEVENT && !event.active.gain && (event.active.state & SDL_APPINPUTFOCUS);
}

static bool IsKeyEvent(const SDL_Event &event)
{
    return event.type == SDL_KEYDOWN || event.type == SDL_KEYUP;
}

// Drops the key events waiting (all of them came before the loss of focus now being added).
static void DropWaitingKeys()
{
    int kept = 0;
    for (int i = 0; i < waitingcount; i++)
        if (!IsKeyEvent(Waiting(i).event))
            Waiting(kept++) = Waiting(i);
    waitingcount = kept;
}

static inputverdict_t FocusLossStage(SDL_Event *event, const inputfiltercontext_t &context)
{
    (void)context;
    if (IsFocusLoss(*event))
        std::memset(Keyboard, 0, sizeof Keyboard);
    return iv_pass;
}

static inputverdict_t ExposeStage(SDL_Event *event, const inputfiltercontext_t &context)
{
    (void)context;
    if (event->type == SDL_VIDEOEXPOSE)
        SmoothMotionShowAgain();
    return iv_pass;
}

int InputFilterRun(const SDL_Event *polled, SDL_Event ready[InputFilterCapacity])
{
    int count = 0;
    const uint32_t now = GetMilliseconds();
    if (polled)
    {
        if (waitingcount == InputFilterCapacity)
        {
            // GUARD: a hold that outlasts this many events: the oldest goes on unfiltered, so no event
            // is lost and the ring cannot overflow.
            ready[count++] = Waiting(0).event;
            DropFirst();
        }
        if (IsFocusLoss(*polled))
            DropWaitingKeys();
        heldevent_t &added = Waiting(waitingcount++);
        added.event = *polled;
        added.stage = 0;
        added.cameat = now;
    }
    while (waitingcount > 0 && count < InputFilterCapacity)
    {
        heldevent_t &first = Waiting(0);
        const inputfiltercontext_t context = {waitingcount > 1 ? &Waiting(1).event : nullptr, now - first.cameat,
                                              pollsdone};
        inputverdict_t verdict = iv_pass;
        while (first.stage < NUMSTAGES && (verdict = stages[first.stage].look(&first.event, context)) == iv_pass)
            first.stage++;
        if (verdict == iv_hold)
            break;
        if (verdict == iv_pass)
            ready[count++] = first.event;
        DropFirst();
    }
    if (!polled)
    {
        GamepadMenuPoll();
        VolumeNoteWhileWaiting();
        // The settings screen outside play, once every event of the poll is handled and none is held
        // (so the screen's own polls cannot reorder them).
        if (count == 0 && waitingcount == 0)
            SettingsScreenPollEnd(pollsdone);
        pollsdone++;
    }
    return count;
}

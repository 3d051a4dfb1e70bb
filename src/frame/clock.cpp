// Real time from SDL, or virtual time for tests.
#include "frame/clock.h"

#include <SDL/SDL.h>

static bool virtualClock = false;
static uint32_t virtualMs = 0;
static SleepHook sleepHook = nullptr;

uint32_t GetMilliseconds()
{
    return virtualClock ? virtualMs : SDL_GetTicks();
}

uint32_t GetTimeCount()
{
    return (uint32_t)((uint64_t)GetMilliseconds() * 7 / 100);
}

uint64_t GetFineTimeCount()
{
    return (uint64_t)GetMilliseconds() * 7 * 65536 / 100;
}

// A real-time sleep is made of slices this long at most.
static const uint32_t sleepSliceMs = 100;

bool CloseRequestPending()
{
    SDL_PumpEvents();
    SDL_Event event;
    return SDL_PeepEvents(&event, 1, SDL_PEEKEVENT, SDL_QUITMASK) > 0;
}

void SleepMilliseconds(uint32_t ms)
{
    if (!virtualClock)
    {
        // GUARD: a long sleep (a picture wait of a text page, the frame delay, the pause before an
        // exit) ends early once a close request is pending, so the next look at the input ends the
        // program within a slice instead of after the whole sleep.
        while (ms > sleepSliceMs)
        {
            SDL_Delay(sleepSliceMs);
            ms -= sleepSliceMs;
            if (CloseRequestPending())
                return;
        }
        SDL_Delay(ms);
        return;
    }
    virtualMs += ms;
    if (sleepHook)
        sleepHook(virtualMs);
}

void SetVirtualClock(bool enabled, uint32_t startMs)
{
    virtualClock = enabled;
    virtualMs = startMs;
}

bool IsVirtualClock()
{
    return virtualClock;
}

void AdvanceVirtualClock(uint32_t ms)
{
    if (virtualClock)
        virtualMs += ms;
}

SleepHook SetSleepHook(SleepHook hook)
{
    SleepHook previous = sleepHook;
    sleepHook = hook;
    return previous;
}

// The one place that reads the time and sleeps. Real time comes from SDL; tests switch to virtual
// time, which moves only when a test advances it or when the program sleeps.
#ifndef TARNVALE_FRAME_CLOCK_H
#define TARNVALE_FRAME_CLOCK_H

#include <cstdint>

// Milliseconds since SDL started (SDL_GetTicks), or the virtual time.
uint32_t GetMilliseconds();

// The game clock in tics of 1/70 s: milliseconds * 7 / 100, computed in 64 bits so that the product
// does not wrap after 7 days; the result is the low 32 bits.
uint32_t GetTimeCount();

// The game clock in 1/65536 tic, for drawing between tics; shifted down by 16 it is GetTimeCount().
uint64_t GetFineTimeCount();

// Sleeps `ms` milliseconds (SDL_Delay), in slices of at most 100 ms; a close request pending in
// SDL's event queue after a slice ends the sleep early (the request stays queued). In virtual time
// the clock jumps forward by `ms` at once and the sleep hook runs.
void SleepMilliseconds(uint32_t ms);

// Whether a close request (the window's close button, SIGINT) waits in SDL's event queue; it is
// left there for the input manager to act on. Lets a wait that reads no input end early.
bool CloseRequestPending();

// Switches virtual time on (starting at `startMs`) or back to real time.
void SetVirtualClock(bool enabled, uint32_t startMs = 0);

// Whether virtual time is in force.
bool IsVirtualClock();

// Moves virtual time forward by `ms` without running the sleep hook (no effect in real time).
void AdvanceVirtualClock(uint32_t ms);

// Called after every virtual sleep with the new virtual time, so a test can feed input (SDL_PushEvent)
// at a chosen moment of a wait. Null removes it. Returns the previous hook.
using SleepHook = void (*)(uint32_t nowMs);
SleepHook SetSleepHook(SleepHook hook);

#endif

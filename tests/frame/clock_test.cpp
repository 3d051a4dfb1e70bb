// The clock's real-time sleep: it answers a close request within one slice.
#include <gtest/gtest.h>

#include <SDL/SDL.h>

#include "frame/clock.h"

namespace {

// Fixture for sleeps on the real clock. SDL's event queue needs the video subsystem, so each test
// starts it and TearDown shuts it down.
class RealTimeSleep : public testing::Test {
 protected:
    void SetUp() override
    {
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        SetVirtualClock(false);
        SDL_Event event;
        // Start-up may queue events of its own; a quit request among them could cut the 250 ms
        // sleep short.
        while (SDL_PollEvent(&event)) {
        }
    }
    void TearDown() override { SDL_Quit(); }
};

TEST_F(RealTimeSleep, PendingCloseRequestEndsALongSleepWithinASlice)
{
    SDL_Event quit = {};
    quit.type = SDL_QUIT;
    ASSERT_EQ(SDL_PushEvent(&quit), 0);
    const uint32_t start = SDL_GetTicks();
    SleepMilliseconds(5000);
    const uint32_t slept = SDL_GetTicks() - start;
    // The bound is loose for slow machines, yet far below the 5000 ms asked for.
    EXPECT_LT(slept, 1000u) << "a close request was kept waiting for the whole sleep";
    SDL_Event left;
    ASSERT_EQ(SDL_PollEvent(&left), 1) << "the request stays queued for the input manager";
    EXPECT_EQ(left.type, SDL_QUIT);
}

TEST_F(RealTimeSleep, WithoutARequestTheWholeTimeIsSlept)
{
    const uint32_t start = SDL_GetTicks();
    SleepMilliseconds(250);
    EXPECT_GE(SDL_GetTicks() - start, 250u);
}

}  // namespace

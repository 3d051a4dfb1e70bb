// The settings' defaults are there before any static initialiser runs: a global object of another
// file that reads settings while it is built sees the defaults, not zeros. (This file is linked before
// the engine library, so its initialiser runs before any the settings module could have.)
#include <gtest/gtest.h>

#include "extras/settings.h"

namespace {

struct SettingsSeenAtStart {
    bool vsync, mousemove;
    int renderthreads, lookspeed, musicvolume, effectsvolume;
    SettingsSeenAtStart()
        : vsync(settings::vsync.Value()), mousemove(settings::mouse_move.Value()),
          renderthreads(settings::render_threads.Value()), lookspeed(settings::mouse_look_speed.Value()),
          musicvolume(settings::music_volume.Value()), effectsvolume(settings::effects_volume.Value())
    {
    }
};

const SettingsSeenAtStart seenatstart;

TEST(SettingsAtStart, AGlobalObjectOfAnotherFileReadsTheDefaults)
{
    // Only settings whose default is not zero can tell a default from memory not yet filled.
    EXPECT_EQ(seenatstart.vsync, settings::vsync.Default());
    EXPECT_TRUE(seenatstart.vsync);
    EXPECT_TRUE(seenatstart.mousemove);
    EXPECT_EQ(seenatstart.renderthreads, 1);
    EXPECT_EQ(seenatstart.lookspeed, 20);
    EXPECT_EQ(seenatstart.musicvolume, 100);
    EXPECT_EQ(seenatstart.effectsvolume, 100);
}

}  // namespace

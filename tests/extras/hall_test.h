// The fixture the renderer's tests share on the hall of render_scene.h: the hall's data set written
// once a suite, and around each test the video subsystem, virtual time, Quit caught, the status bar's
// sounds silent, the page and graphics files started in the set's folder and every setting at its
// default (given as chosen, so no video set-up reads a settings file over them).
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "data/cache.h"
#include "data/page_file.h"
#include "extras/lifecycle.h"
#include "extras/render_threads.h"
#include "extras/settings.h"
#include "frame/clock.h"
#include "frame/command_line.h"
#include "frame/quit.h"
#include "mkdata/fixtures.h"
#include "player/status_bar.h"
#include "render_scene.h"

namespace renderscene {

inline int NoSound(soundnames)
{
    return 0;
}

inline uint16_t NoSoundPlaying()
{
    return 0;
}

// Global coordinates (16.16) of a point given in tiles.
inline int32_t Global(double tiles)
{
    return static_cast<int32_t>(tiles * 65536.0);
}

class HallTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        dir_ = new mkdata::TempDir;
        WriteHallDataSet(dir_->path());
    }
    static void TearDownTestSuite()
    {
        delete dir_;
        dir_ = nullptr;
    }
    void SetUp() override
    {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        previousQuit_ = SetQuitHandler(QuitThrowingHandler);
        previousSound_ = SetStatusSoundRoutines({NoSound, NoSoundPlaying});
        SetVirtualClock(true, 0);
        here_ = std::make_unique<mkdata::ScopedChdir>(dir_->path());
        std::strcpy(extension, "bk6");
        std::strcpy(graphext, "bk6");
        std::strcpy(audioext, "bk6");
        PM_Startup();
        CA_Startup();
        SettingsReset();
        ExtrasSettingsChosen();
    }
    void TearDown() override
    {
        SettingsReset();
        StopRenderThreads();
        CA_Shutdown();
        PM_Shutdown();
        here_.reset();
        SetVirtualClock(false);
        SetStatusSoundRoutines(previousSound_);
        SetQuitHandler(previousQuit_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    static inline mkdata::TempDir *dir_ = nullptr;
    std::unique_ptr<mkdata::ScopedChdir> here_;
    QuitHandler previousQuit_ = nullptr;
    StatusSoundRoutines previousSound_{};
};

}  // namespace renderscene

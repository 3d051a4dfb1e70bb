// Shared by the fuzz targets that run the whole engine and often see it end through Quit (text
// pages, demos): the data set is built and written once into a directory of its own, and after a
// Quit has shut the managers down only the program's start-up runs again, so an input that stops
// the program costs a start-up, not a new data set.
#pragma once

#include <SDL/SDL_mixer.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "frame/clock.h"
#include "frame/command_line.h"
#include "frame/quit.h"
#include "frame/startup.h"
#include "mkdata/fixtures.h"
#include "sound/sound_manager.h"
#include "video/fonts.h"
#include "world/view_geometry.h"

namespace fuzzengine {

inline bool &Started()
{
    static bool started = false;
    return started;
}

// Starts the engine at 320 x 200 on virtual time in the data set's directory (made in the current
// directory at the first call, from the full placeholder set after `prepare` has edited it). Does
// nothing while it is started.
inline void Start(const std::function<void(mkdata::DataSetFixture &)> &prepare)
{
    if (Started())
        return;
    static std::string directory;
    if (directory.empty())
    {
        char here[4096];
        if (!getcwd(here, sizeof here))
            abort();
        directory = std::string(here) + "/data";
        mkdata::DataSetFixture data(mkdata::DataSet::bk6);
        // Short digitized sounds: start-up converts every one of them, and their length is not what
        // these targets look at.
        for (mkdata::Bytes &sound : data.content.digitized)
            sound.assign(64, 0x80);
        if (prepare)
            prepare(data);
        if (mkdir(directory.c_str(), 0755) != 0)
            abort();
        data.WriteTo(directory);
    }
    if (chdir(directory.c_str()) != 0)
        abort();
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    fontnumber = 0;  // the sign-on screen prints in font 0; a message may have left font 1 chosen
    SetVirtualClock(true, 1000);
    ResetParameters();
    param_nowait = true;
    screenWidth = 320;
    screenHeight = 200;
    CheckForEpisodes();
    InitGame();
    if (viewsize < MINVIEWSIZE)
        NewViewSize(19);
    Started() = true;
}

// After a Quit (which has shut the managers down): closes the mixer and clears what start-up
// expects cleared, so the next input starts the engine again; the Quit handler stays the fuzzer's.
inline void AfterQuit()
{
    while (Mix_QuerySpec(nullptr, nullptr, nullptr))
        Mix_CloseAudio();
    DigiMode = sds_Off;
    SoundMode = sfx_Off;
    MusicMode = smm_Off;
    AdLibPresent = SoundBlasterPresent = false;
    SetSleepHook(nullptr);
    ResetParameters();
    ResetEpisodes();
    SetQuitHandler(QuitThrowingHandler);
    Started() = false;
}

}  // namespace fuzzengine

// Shared by the fuzz targets that run the whole engine (text pages, demos, saved games, the
// configuration): the engine starts once per process and stays up from one input to the next. A
// Quit still goes through the replaceable handler (which throws), but no longer shuts the managers
// down; every input instead starts from the same state: the clock, the random table, the keys, the
// sounds, the palette, the font and the sleep hook are reset before it, and what a Quit part-way
// through left behind (a demo playing, music, a saved game loading) is cleared after it.
#pragma once

#include <SDL/SDL.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "frame/clock.h"
#include "frame/command_line.h"
#include "frame/quit.h"
#include "frame/startup.h"
#include "game/game_state.h"
#include "game/play_loop.h"
#include "input/input_manager.h"
#include "mkdata/fixtures.h"
#include "sound/digitized_sound.h"
#include "sound/sound_manager.h"
#include "video/display.h"
#include "video/fonts.h"
#include "video/random_table.h"
#include "world/view_geometry.h"

namespace fuzzengine {

// Quit's shut-down while the engine stays up: nothing.
inline void KeepManagersUp()
{
}

// Quit throws and leaves the managers running. Called once the engine has started.
inline void KeepEngineUp()
{
    SetQuitShutdown(KeepManagersUp);
    SetQuitHandler(QuitThrowingHandler);
}

// The engine parameters every engine-level target starts with: 320 x 200 on virtual time with an
// 8-bit display (a palette change then needs no conversion of the whole screen), no waits.
inline void SetStartParameters()
{
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    fontnumber = 0;  // the sign-on screen prints in font 0
    SetVirtualClock(true, 1000);
    ResetParameters();
    param_nowait = true;
    screenWidth = 320;
    screenHeight = 200;
    screenBits = 8;
}

// Makes the pictures from chunk `first` to the last one 8 x 1: a target that does not look at their
// pixels then spends nothing on expanding and drawing them.
inline void ShrinkPictures(mkdata::DataSetFixture &data, int first)
{
    mkdata::Bytes &table = *data.content.graphics[PictureTableChunk];
    for (int chunk = first; chunk <= LASTPIC; chunk++)
    {
        const size_t entry = 4 * size_t(chunk - STARTPICS);
        table[entry] = 8;
        table[entry + 1] = 0;
        table[entry + 2] = 1;
        table[entry + 3] = 0;
        data.SetGraphicsChunk(chunk, mkdata::Bytes(8, uint8_t(chunk)));
    }
}

// Starts the engine once per process at 320 x 200 on virtual time in the data set's directory
// (made in the current directory, from the full placeholder set after `prepare` has edited it).
inline void Start(const std::function<void(mkdata::DataSetFixture &)> &prepare)
{
    static bool started = false;
    if (started)
        return;
    started = true;
    char here[4096];
    if (!getcwd(here, sizeof here))
        abort();
    const std::string directory = std::string(here) + "/data";
    {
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
    SetStartParameters();
    CheckForEpisodes();
    InitGame();
    if (viewsize < MINVIEWSIZE)
        NewViewSize(19);
    // What the engine presents goes to a one-pixel surface without a palette: presenting is SDL's
    // work (a whole-screen conversion per palette step and per frame), not the engine's, and would
    // cost more than everything the engine does for an input.
    static SDL_Surface *const presented = SDL_CreateRGBSurface(SDL_SWSURFACE, 1, 1, 32, 0xFF0000, 0xFF00, 0xFF, 0);
    if (!presented)
        abort();
    screen = presented;
    KeepEngineUp();
}

// The state every input starts from, whatever the one before it did.
inline void BeginInput()
{
    SetSleepHook(nullptr);
    SetVirtualClock(true, 1000);
    SDL_Event drain;
    while (SDL_PollEvent(&drain))
    {
    }
    IN_ClearKeysDown();
    US_InitRndT(false);
    // An effect still sounding would decide by its priority whether the input's first one plays.
    SD_StopSound();
    SD_StopDigitized();
    fontnumber = 0;
    VL_SetPalette(gamepal, false);
    screenfaded = false;
}

// After a Quit part-way through an input: what the interrupted code would have undone itself.
inline void AfterQuit()
{
    SetSleepHook(nullptr);
    demoplayback = demorecord = false;
    demoptr = lastdemoptr = nullptr;
    loadedgame = false;
    StopMusic();
    SD_StopDigitized();
    SD_StopSound();
}

}  // namespace fuzzengine

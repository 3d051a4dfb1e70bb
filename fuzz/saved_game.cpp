// Fuzz target: the body of a saved game. The engine runs on a small built data set; every input is
// turned into a body (raw, or as byte edits and cuts of the body of a level in progress), loaded over
// a freshly set-up level as the load screen does, and when it is taken, a few frames are played on it.
// A refused body must leave the level untouched; a taken one must play without reading out of bounds.
#include "fuzz_support.h"

#include <SDL/SDL.h>
#include <SDL/SDL_mixer.h>

#include <cstdlib>

#include "actors/actor_pool.h"
#include "frame/command_line.h"
#include "frame/saved_game.h"
#include "game/game_state.h"
#include "game/level_setup.h"
#include "game/play_loop.h"
#include "mkdata/fixtures.h"
#include "player/status_bar.h"
#include "sound/sound_manager.h"
#include "video/fonts.h"
#include "video/text_windows.h"
#include "world/doors.h"
#include "world/push_walls.h"
#include "world/raycast.h"
#include "world/view_geometry.h"

namespace {

// Two rooms parted by a door, treasure, guards standing and patrolling, a dog, and a push wall.
const char *kLevel =
    "##############\n"
    "#>.....|.....#\n"
    "#.$+a..#.....#\n"
    "#......#..*..#\n"
    "#.p....#.....#\n"
    "#......#...d.#\n"
    "#..g...#.....#\n"
    "##############\n";

bool engineRunning = false;
unsigned ackEvents = 0;

// The corruption message waits for a key: every wait gets Return pressed or released.
void PressReturn(uint32_t)
{
    SDL_Event e = {};
    const bool down = (ackEvents++ % 2) == 0;
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = SDLK_RETURN;
    SDL_PushEvent(&e);
}

// Starts the engine (again, after a Quit shut it down) and sets map 0 up as a new game.
void StartLevel()
{
    if (!engineRunning) {
        // After a Quit: what the managers' shut-down leaves for the next start.
        while (Mix_QuerySpec(nullptr, nullptr, nullptr))
            Mix_CloseAudio();
        DigiMode = sds_Off;
        SoundMode = sfx_Off;
        MusicMode = smm_Off;
        AdLibPresent = SoundBlasterPresent = false;
        ResetEpisodes();
        ResetParameters();
        fontnumber = 0;  // the sign-on screen prints in font 0; the message may have left font 1 chosen
        param_nowait = true;
        screenWidth = 320;
        screenHeight = 200;
        CheckForEpisodes();
        InitGame();
        if (viewsize < MINVIEWSIZE)
            NewViewSize(19);
        SetSleepHook(PressReturn);
        engineRunning = true;
    }
    NewGame(1, 0);
    startgame = false;
    SetupGameLevel();
    // The corruption message is drawn as the control panel draws its boxes.
    CA_CacheGrChunk(STARTFONT + 1);
    fontnumber = 1;
    WindowX = WindowY = 0;
    WindowW = 320;
    WindowH = 200;
}

// One frame of play as the play loop runs it, without reading controls.
void PlayFrame(int frame)
{
    tics = 1 + frame % 3;
    controlx = frame % 2 ? 40 : -30;
    controly = -50;
    for (int b = 0; b < NUMBUTTONS; b++)
        buttonstate[b] = false;
    buttonstate[btn_fire] = frame % 4 == 0;
    buttonstate[btn_use] = frame % 5 == 0;
    madenoise = false;
    MoveDoors();
    MovePWalls();
    for (obj = player; obj; obj = obj->next)
        DoActor(obj);
    ThreeDRefresh();
    gamestate.leveltics += tics;
}

// The body of map 0 after some frames of play: actors part-way through their states.
const fuzzdata::Files &Baseline()
{
    static fuzzdata::Files baseline;
    if (baseline.empty()) {
        StartLevel();
        for (int f = 0; f < 40; f++)
            PlayFrame(f);
        baseline.push_back({"savegam0.bk6", BuildSavedGameBody()});
    }
    return baseline;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static bool prepared = false;
    if (!prepared) {
        prepared = true;
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        fuzzdata::Initialise();
        mkdata::DataSetFixture set(mkdata::DataSet::bk6);
        set.SetLevel(0, kLevel);
        set.WriteTo(".");
    }
    try {
        const fuzzdata::Files files = fuzzdata::FromInput(data, size, Baseline());
        fuzzdata::WriteAll(files);
        StartLevel();
        FILE *file = std::fopen(files[0].first.c_str(), "rb");
        if (!file)
            abort();
        loadedgame = true;
        const bool taken = LoadTheGame(file, 0, 0);
        loadedgame = false;
        std::fclose(file);
        if (taken)
            for (int f = 0; f < 6; f++)
                PlayFrame(f);
    } catch (const QuitCalled &) {
        // Quit has shut every manager down; the next input starts the engine again.
        loadedgame = false;
        engineRunning = false;
    }
    return 0;
}

// Fuzz target: the body of a saved game. The engine runs on the saved-game tests' levels; every
// input is turned into a body (raw, or as byte edits and cuts of the body of a level in progress),
// loaded over a freshly set-up level as the load screen does, and when it is taken, a few frames are
// played on it. A damaged body must be refused or load and play on without reading out of bounds.
#include "fuzz_support.h"

#include "fuzz_engine.h"

#include "../tests/frame/saved_game_world.h"
#include "frame/saved_game.h"
#include "video/fonts.h"
#include "video/text_windows.h"

namespace {

// Whether the level in progress is map 0 as a new game sets it up: a refused body changes nothing
// the next input sees, so only an input that loaded a game (or ended in a Quit) makes the next one
// set the level up again.
bool levelFresh = false;

// Map 0 set up as a new game (unless it still is), the engine started first at the first input (it
// stays up from input to input: fuzz_engine.h).
void StartLevel()
{
    fuzzengine::Start([](mkdata::DataSetFixture &data) {
        savetest::SetSaveLevels(data);
        fuzzengine::ShrinkPictures(data, STARTPICS);
    });
    // The smallest view: a loaded world is still cast ray by ray, on fewer columns.
    if (viewsize != MINVIEWSIZE)
        NewViewSize(MINVIEWSIZE);
    fuzzengine::BeginInput();
    savetest::AckRequests() = 0;
    SetSleepHook(savetest::PressReturnHook);
    if (!levelFresh)
        playengine::StartLevel(0);
    levelFresh = true;
    // The corruption message is drawn as the control panel draws its boxes.
    CA_CacheGrChunk(STARTFONT + 1);
    fontnumber = 1;
    WindowX = WindowY = 0;
    WindowW = 320;
    WindowH = 200;
}

// The body of map 0 after some frames of play: actors part-way through their states, a door moving.
const fuzzdata::Files &Baseline()
{
    static fuzzdata::Files baseline;
    if (baseline.empty()) {
        StartLevel();
        levelFresh = false;
        for (int f = 0; f < 40; f++) {
            if (f == 30)
                OpenDoor(0);
            savetest::StepFrame(f);
        }
        baseline.push_back({"savegam0.bk6", BuildSavedGameBody()});
    }
    return baseline;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzdata::Initialise();
    try {
        const fuzzdata::Files &baseline = Baseline();
        StartLevel();
        const fuzzdata::Files files = fuzzdata::FromInput(data, size, baseline);
        fuzzdata::WriteAll(files);
        FILE *file = std::fopen(files[0].first.c_str(), "rb");
        if (!file)
            abort();
        loadedgame = true;
        const bool taken = LoadTheGame(file, 0, 0);
        loadedgame = false;
        levelFresh = !taken;
        std::fclose(file);
        if (taken)
            for (int f = 0; f < 6; f++)
                savetest::StepFrame(f);
    } catch (const QuitCalled &) {
        levelFresh = false;
        fuzzengine::AfterQuit();
    }
    return 0;
}

// Fuzz target: the configuration file and the high-score table inside it. The engine runs on the
// full placeholder data set; every input becomes config.bk6 (raw, or as byte edits and cuts of the
// file the program writes itself), which is read as at start-up, and the settings it gives are then
// used as the program uses them: the view size set, the high-score table, the key bindings and the
// mouse sensitivity drawn. Writing the settings and reading them back must give the same file again,
// and every value must lie in its range. A Quit is only taken as the end of an input when its message
// names the file.
#include "fuzz_support.h"

#include "fuzz_engine.h"

#include "frame/config_file.h"
#include "game/high_scores.h"
#include "game/intermission.h"
#include "input/input_manager.h"
#include "menu/control_settings.h"
#include "menu/menu_framework.h"
#include "video/fonts.h"

namespace {

const char *const kConfigName = "config.bk6";

// Once per process: the engine, kept up from input to input (fuzz_engine.h).
void StartEngineOnce()
{
    static bool started = false;
    if (started)
        return;
    started = true;
    // The settings, not the pictures of the screens they are drawn on, are what is looked at.
    fuzzengine::Start([](mkdata::DataSetFixture &data) { fuzzengine::ShrinkPictures(data, STARTPICS); });
    // Both devices present, so the corrections that depend on them are the ones read from the file.
    MousePresent = true;
    // The control panel's pictures stay loaded from input to input.
    SetupControlPanel();
}

// The file the program writes with its built-in settings and table.
const fuzzdata::Files &Baseline()
{
    static fuzzdata::Files baseline;
    if (baseline.empty())
    {
        SetDefaultBindings();
        SetDefaultHighScores();
        viewsize = 15;
        mouseadjustment = 7;
        WriteConfig();
        baseline.push_back({kConfigName, mkdata::ReadFileBytes(kConfigName)});
        if (baseline[0].second.size() != ConfigFileSize)
            abort();
    }
    return baseline;
}

// Every value the reader hands on must be one the rest of the program can index with.
void CheckRanges()
{
    if (viewsize < 4 || viewsize > 21 || mouseadjustment < 0 || mouseadjustment > 9)
        abort();
    for (int i = 0; i < 4; i++)
        if (dirscan[i] < 0 || dirscan[i] >= NumCodes)
            abort();
    for (int i = 0; i < NUMBUTTONS; i++)
        if (buttonscan[i] < 0 || buttonscan[i] >= NumCodes)
            abort();
    for (int i = 0; i < NUMMOUSEBUTTONS; i++)
        if (buttonmouse[i] < -1 || buttonmouse[i] >= NUMBUTTONS)
            abort();
    for (int i = 0; i < NUMJOYBUTTONS; i++)
        if (buttonjoy[i] < -1 || buttonjoy[i] >= NUMBUTTONS)
            abort();
    for (const HighScore &entry : Scores)
        if (strnlen(entry.name, sizeof entry.name) > MaxHighName)
            abort();
}

// Uses the settings as the program does after reading them.
void UseSettings()
{
    NewViewSize(viewsize);
    DrawHighScores();
    fontnumber = 1;
    DrawCustomScreen();
    DrawMouseSens();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzdata::Initialise();
    try
    {
        StartEngineOnce();
        fuzzengine::BeginInput();
        const fuzzdata::Files &baseline = Baseline();
        const fuzzdata::Files files = fuzzdata::FromInput(data, size, baseline);
        SetDefaultBindings();
        SetDefaultHighScores();
        fuzzdata::WriteAll(files);

        ReadConfig();
        CheckRanges();
        UseSettings();

        // What is written is read back to the same settings: the second file equals the first.
        WriteConfig();
        const mkdata::Bytes first = mkdata::ReadFileBytes(kConfigName);
        ReadConfig();
        CheckRanges();
        WriteConfig();
        if (first.size() != ConfigFileSize || mkdata::ReadFileBytes(kConfigName) != first)
            abort();
    }
    catch (const QuitCalled &quit)
    {
        // Only a message naming the damaged file is a sound end.
        if (quit.message.find(kConfigName) == std::string::npos)
            abort();
        fuzzengine::AfterQuit();
    }
    return 0;
}

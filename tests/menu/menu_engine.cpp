// The engine start and stop and the golden screens of the control-panel tests.
#include "menu_engine.h"

#include "video/fonts.h"

namespace menutest {

// Tests share one engine: a call for the data set already running returns at once, so engine
// globals carry over, while another set tears the old engine down and starts in a fresh directory.
// StopEngine and EngineQuit both end in LeaveEngine, which removes the hooks and clears the
// started flag.
void StartEngine(mkdata::DataSet set)
{
  EngineHome &home = Home();
  if (home.started && home.set == set)
    return;
  StopEngine();
  // Set before the start-up steps, so that if InitGame throws, StopEngine or EngineQuit still
  // cleans up.
  home.started = true;
  home.set = set;
  home.dir = std::make_unique<mkdata::TempDir>();
  mkdata::DataSetFixture data(set);
  data.WriteTo(home.dir->path());
  home.here = std::make_unique<mkdata::ScopedChdir>(home.dir->path());

  SetQuitHandler(QuitThrowingHandler);
  SetVirtualClock(true, 1000);
  SetSleepHook(RunTimeline);
  ResetParameters();
  ResetEpisodes();
  fullscreen = false;
  param_nowait = true;
  screenWidth = 640;
  screenHeight = 400;
  screenBits = 8;
  fontnumber = 0;  // a Quit caught in an earlier test may have left the menu font chosen
  CheckForEpisodes();
  InitGame();
  if (viewsize < 4)
    NewViewSize(19);
}

static void ResetSound()
{
  // SDL_mixer counts opens and needs one close for each; Mix_QuerySpec returns 0 once none is
  // left.
  while (Mix_QuerySpec(nullptr, nullptr, nullptr))
    Mix_CloseAudio();
  DigiMode = sds_Off;
  SoundMode = sfx_Off;
  MusicMode = smm_Off;
  AdLibPresent = SoundBlasterPresent = false;
}

static void LeaveEngine()
{
  EngineHome &home = Home();
  ResetSound();
  // The working directory is left before the temporary directory is released.
  home.here.reset();
  home.dir.reset();
  Timeline().clear();
  SleepWatcher() = nullptr;
  SetSleepHook(nullptr);
  SetVirtualClock(false);
  SetQuitHandler(nullptr);
  ResetParameters();
  ResetEpisodes();
  home.started = false;
}

void StopEngine()
{
  if (!Home().started)
    return;
  ShutdownId();
  LeaveEngine();
}

void EngineQuit()
{
  if (Home().started)
    LeaveEngine();
}

void ExpectGoldenScreen(const std::string &file, const std::string &key)
{
  if (const char *bmpDir = getenv("TARNVALE_GOLDEN_BMP_DIR"))
    SaveScreenBMP((std::string(bmpDir) + "/" + key + ".bmp").c_str());
  const std::string path = std::string(TARNVALE_SOURCE_DIR) + "/tests/menu/golden/" + file;
  const std::string hash = ScreenHash();
  // Every line is read first, so an update keeps the other keys; a missing file reads as empty.
  std::map<std::string, std::string> lines;
  {
    std::ifstream in(path);
    std::string k, v;
    while (in >> k >> v)
      lines[k] = v;
  }
  if (getenv("TARNVALE_UPDATE_GOLDEN")) {
    lines[key] = hash;
    std::ofstream out(path, std::ios::trunc);
    for (const auto &line : lines)
      out << line.first << ' ' << line.second << '\n';
    return;
  }
  auto found = lines.find(key);
  // A fatal assert returns here, so the end iterator is not dereferenced below.
  ASSERT_NE(found, lines.end()) << "no golden hash for " << key << " in " << path;
  EXPECT_EQ(found->second, hash) << "screen differs from the golden result " << key;
}

}  // namespace menutest

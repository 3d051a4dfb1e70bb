// The whole engine started in-process on a data set from the data-set builder, for the control-panel
// tests: start-up on virtual time in a temporary directory, a script of key presses fed through
// SDL's event queue from the clock's sleep hook, and golden screen hashes under tests/menu/golden/.
#pragma once

#include <gtest/gtest.h>

#include <SDL/SDL.h>
#include <SDL/SDL_mixer.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <stdexcept>
#include <memory>
#include <string>
#include <vector>

#include "frame/clock.h"
#include "frame/command_line.h"
#include "frame/quit.h"
#include "frame/startup.h"
#include "input/input_manager.h"
#include "mkdata/fixtures.h"
#include "sound/sound_manager.h"
#include "video/display.h"
#include "video/screen_capture.h"
#include "world/view_geometry.h"

namespace menutest {

// The engine's data set and whether it runs.
struct EngineHome {
  std::unique_ptr<mkdata::TempDir> dir;
  std::unique_ptr<mkdata::ScopedChdir> here;
  bool started = false;
  mkdata::DataSet set = mkdata::DataSet::bk6;
};
inline EngineHome &Home()
{
  static EngineHome home;
  return home;
}

// Timed actions run from the sleep hook, by virtual millisecond.
inline std::multimap<uint32_t, std::function<void()>> &Timeline()
{
  static std::multimap<uint32_t, std::function<void()>> timeline;
  return timeline;
}
// Called at every virtual sleep after the timeline (may be empty).
inline std::function<void(uint32_t)> &SleepWatcher()
{
  static std::function<void(uint32_t)> watcher;
  return watcher;
}
// Ends a script that hangs: once `milliseconds` of virtual time have passed, the next sleep throws
// `what` (the screen the script was still in) out of the waiting loop.
inline void EndScriptAfter(uint32_t milliseconds, const std::string &what)
{
  const uint32_t deadline = GetMilliseconds() + milliseconds;
  SleepWatcher() = [deadline, what](uint32_t now) {
    if (now > deadline)
      throw std::runtime_error(what);
  };
}
inline void RunTimeline(uint32_t now)
{
  auto &timeline = Timeline();
  while (!timeline.empty() && timeline.begin()->first <= now) {
    auto action = timeline.begin()->second;
    timeline.erase(timeline.begin());
    action();
  }
  if (SleepWatcher())
    SleepWatcher()(now);
}

inline void PushKey(int sym, bool down)
{
  SDL_Event event = {};
  event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  event.key.keysym.sym = SDLKey(sym);
  SDL_PushEvent(&event);
}

// One key of a script: pressed, held `holdMs`, then the next key `gapMs` after the press.
struct Key {
  int sym;
  uint32_t holdMs = 60;
  uint32_t gapMs = 1500;
};

// Schedules the keys from now on: the first press `firstMs` from now.
inline void Script(const std::vector<Key> &keys, uint32_t firstMs = 500)
{
  uint32_t t = GetMilliseconds() + firstMs;
  for (const Key &key : keys) {
    const int sym = key.sym;
    Timeline().emplace(t, [sym] { PushKey(sym, true); });
    Timeline().emplace(t + key.holdMs, [sym] { PushKey(sym, false); });
    t += key.gapMs;
  }
}

// Taps of one key, `count` times.
inline std::vector<Key> Taps(int sym, int count, uint32_t gapMs = 1500)
{
  return std::vector<Key>(size_t(count), Key{sym, 60, gapMs});
}

inline std::vector<Key> operator+(std::vector<Key> a, const std::vector<Key> &b)
{
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Starts the engine at 640 x 400 (scale factor 2) on data set `set`, on virtual time, with the
// sleep hook running the timeline; a running engine on another data set is stopped first.
void StartEngine(mkdata::DataSet set = mkdata::DataSet::bk6);
// Shuts every manager down again and leaves the directory.
void StopEngine();
// Marks the engine as shut down by a Quit the test caught (Quit already ran ShutdownId).
void EngineQuit();

// Runs `body`; returns the Quit it ended with, or nullptr-like {-1, "<no Quit>"} when it returned.
inline QuitCalled RunCatchingQuit(const std::function<void()> &body)
{
  try {
    body();
  } catch (const QuitCalled &quit) {
    return quit;
  }
  return QuitCalled{-1, "<no Quit>"};
}

// Compares the screen hash with line `key` of tests/menu/golden/<file>. TARNVALE_UPDATE_GOLDEN
// writes the line instead; TARNVALE_GOLDEN_BMP_DIR also saves the screen there as <key>.bmp.
void ExpectGoldenScreen(const std::string &file, const std::string &key);

}  // namespace menutest

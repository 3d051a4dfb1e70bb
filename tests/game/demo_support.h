// Helpers of the game-loop and demo tests: the engine started on a chosen data set, keys typed one event
// per virtual sleep (so prompts and waits see them one at a time), and a hash of the whole game state
// for per-frame traces. Header only; no GoogleTest in here.
#pragma once

#include <SDL/SDL.h>

#include <cstdint>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "actors/actor_pool.h"
#include "game/demos.h"
#include "input/input_manager.h"
#include "game/game_state.h"
#include "game/play_loop.h"
#include "mkdata/fixtures.h"
#include "world/level_grid.h"
#include "play_loop_engine.h"
#include "video/random_table.h"
#include "world/doors.h"
#include "world/push_walls.h"
#include "world/statics.h"

namespace demotest {

// Starts the engine (as playengine::StartEngine does) on the data set `data` at width × height, on
// virtual time in a temporary directory that stays current until playengine::StopEngine. A started
// engine is stopped first, so every suite gets the data set it asks for.
inline void StartEngineWith(const mkdata::DataSetFixture &data, unsigned width, unsigned height)
{
  playengine::StopEngine();
  playengine::EngineHome &home = playengine::Home();
  home.started = true;
  home.dir = std::make_unique<mkdata::TempDir>();
  data.WriteTo(home.dir->path());
  home.here = std::make_unique<mkdata::ScopedChdir>(home.dir->path());
  SetVirtualClock(true, 1000);
  ResetParameters();
  param_nowait = true;
  screenWidth = width;
  screenHeight = height;
  CheckForEpisodes();
  InitGame();
  NewViewSize(19);
}

// Key events pushed into SDL's queue, one per call of Feed (a prompt takes one key per pass).
class KeyFeeder {
 public:
  void Type(SDLKey key) { events_.emplace_back(key, true), events_.emplace_back(key, false); }
  void TypeText(const std::string &text)
  {
    for (char c : text)
      Type(c == '\r' ? SDLK_RETURN : static_cast<SDLKey>(c));
  }
  bool empty() const { return events_.empty(); }
  void Clear() { events_.clear(); }
  // Pushes the next event, if any.
  void Feed()
  {
    if (events_.empty())
      return;
    SDL_Event event{};
    event.type = events_.front().second ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.type = event.type;
    event.key.state = events_.front().second ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.sym = events_.front().first;
    SDL_PushEvent(&event);
    events_.pop_front();
  }

 private:
  std::deque<std::pair<SDLKey, bool>> events_;
};

// FNV-1a over everything a frame of play can change: every active actor (its saved layout, with the
// state by row), the doors, the push wall, the static objects, the grids, the game-state record, the
// random-table position and the frame's controls.
inline uint64_t HashGameState()
{
  playengine::StateHash h;
  for (objstruct *ob = player; ob; ob = ob->next) {
    uint8_t record[OBJSTRUCT_BYTES];
    WriteActorRecord(ob, static_cast<int32_t>(ob->state), record);
    h.Add(record, sizeof record);
  }
  h.AddValue(objcount);
  h.AddValue(doornum);
  for (int d = 0; d < doornum; d++) {
    h.AddValue(doorobjlist[d].phase);
    h.AddValue(doorobjlist[d].opentics);
    h.AddValue(doorposition[d]);
  }
  h.Add(areaconnect, sizeof areaconnect);
  h.Add(areabyplayer, sizeof areabyplayer);
  h.AddValue(pwallstate);
  h.AddValue(pwallpos);
  if (pwallstate) {
    h.AddValue(pwallx);
    h.AddValue(pwally);
    h.AddValue(pwalldir);
  }
  for (statstruct *st = statobjlist; st < laststatobj; st++) {
    h.AddValue(st->tilex);
    h.AddValue(st->tiley);
    h.AddValue(st->sprite);
    h.AddValue(st->flags);
    if (st->flags & SF_PICKUP)  // the item kind means nothing (and is not set) for other objects
      h.AddValue(st->itemkind);
  }
  h.Add(tilemap, sizeof tilemap);
  // actorat holds addresses: an actor is hashed by its index in the pool.
  for (int x = 0; x < MAPSIZE; x++)
    for (int y = 0; y < MAPSIZE; y++) {
      const uintptr_t cell = actorat[x][y];
      const int32_t value = ActorAtIsActor(cell) ? 0x10000 + ActorIndex(ActorAtObject(cell)) : static_cast<int32_t>(cell);
      h.AddValue(value);
    }
  uint8_t state[GAMESTATE_BYTES];
  WriteGameState(gamestate, state);
  h.Add(state, sizeof state);
  h.AddValue(rndindex);
  h.AddValue(tics);
  h.AddValue(controlx);
  h.AddValue(controly);
  h.Add(buttonstate, sizeof buttonstate);
  return h.value();
}

// A per-frame trace as text: "frame hash" lines, the hash in hex.
inline std::string TraceText(const std::vector<uint64_t> &hashes)
{
  std::ostringstream out;
  for (size_t i = 0; i < hashes.size(); i++)
    out << i << ' ' << std::hex << hashes[i] << std::dec << '\n';
  return out.str();
}

// The engine as the built-in demos' traces were taken: the free data set's own levels at 320 × 200,
// view size 19 (a started engine is stopped first).
inline void StartEngineForBuiltinDemos()
{
  playengine::StopEngine();
  playengine::StartEngine(320, 200, false);
  NewViewSize(19);
}

// A per-frame trace of one built-in demo played from a fixed virtual time: a hash for every frame
// played, taken at the first sleep after the level clock moved (which sleep that is, the next frame's
// pacing or the first frame's fade-in, does not matter). `eachFrame`, when given, is called after each
// hash with the number of frames hashed so far.
struct DemoTraceRun {
  int32_t lastleveltics = 0;  // the level clock starts at 0 (set before the demo and by the level set-up)
  std::vector<uint64_t> hashes;
  void (*eachFrame)(size_t frames) = nullptr;
};
inline DemoTraceRun *&CurrentDemoTrace()
{
  static DemoTraceRun *run = nullptr;
  return run;
}
inline void DemoTraceHook(uint32_t)
{
  DemoTraceRun *run = CurrentDemoTrace();
  if (!run || !demoplayback)
    return;
  if (gamestate.leveltics != run->lastleveltics) {
    run->hashes.push_back(HashGameState());
    if (run->eachFrame)
      run->eachFrame(run->hashes.size());
  }
  run->lastleveltics = gamestate.leveltics;
}
inline std::vector<uint64_t> PlayDemoTrace(int n, void (*eachFrame)(size_t frames) = nullptr)
{
  playengine::ClearInput();
  SetVirtualClock(true, 100000);
  gamestate.leveltics = 0;
  DemoTraceRun run;
  run.eachFrame = eachFrame;
  CurrentDemoTrace() = &run;
  SetSleepHook(DemoTraceHook);
  PlayDemo(n);
  SetSleepHook(nullptr);
  CurrentDemoTrace() = nullptr;
  if (gamestate.leveltics != run.lastleveltics)
    run.hashes.push_back(HashGameState());  // the last frame
  return run.hashes;
}

// Compares the per-frame trace of `hashes` line by line with the golden trace at `path`: "" when
// they agree, else what differs, naming the first frame. With the environment variable
// TARNVALE_UPDATE_GOLDEN set (and `mayUpdate`) it writes the golden trace instead.
inline std::string GoldenTraceDifference(const std::string &path, const std::vector<uint64_t> &hashes,
                                         bool mayUpdate = true)
{
  const std::string text = TraceText(hashes);
  if (mayUpdate && std::getenv("TARNVALE_UPDATE_GOLDEN")) {
    std::ofstream(path, std::ios::trunc) << text;
    return "";
  }
  std::ifstream in(path);
  if (!in.good())
    return "no golden trace " + path;
  std::istringstream actual(text);
  std::string expected, line;
  size_t frame = 0;
  while (std::getline(in, expected)) {
    if (!std::getline(actual, line))
      return "the trace ends early, at frame " + std::to_string(frame);
    if (line != expected)
      return "first frame that differs from the golden trace: " + std::to_string(frame) + " (" + line +
             " instead of " + expected + ")";
    frame++;
  }
  if (std::getline(actual, line))
    return "the trace runs longer than the golden one";
  return "";
}

// GoldenTraceDifference for built-in demo `n` and its stored trace (tests/game/golden/demo_<n>.txt
// under `sourceDir`), the difference naming the demo.
inline std::string GoldenDemoDifference(const std::string &sourceDir, int n, const std::vector<uint64_t> &hashes,
                                        bool mayUpdate = true)
{
  const std::string path = sourceDir + "/tests/game/golden/demo_" + std::to_string(n) + ".txt";
  const std::string difference = GoldenTraceDifference(path, hashes, mayUpdate);
  return difference.empty() ? "" : "demo " + std::to_string(n) + ": " + difference;
}

}  // namespace demotest

// The whole engine started in-process on a data set built by the data-set builder, for the play-loop
// tests and the play-frame benchmark: the program's own start-up (InitGame) on virtual time, in a
// temporary directory, with chosen levels drawn as map sketches. No GoogleTest in here.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "actors/actor_pool.h"
#include <SDL/SDL_mixer.h>

#include "frame/clock.h"
#include "frame/command_line.h"
#include "frame/startup.h"
#include "game/game_state.h"
#include "game/level_setup.h"
#include "game/play_loop.h"
#include "input/input_manager.h"
#include "mkdata/fixtures.h"
#include "player/player_movement.h"
#include "player/status_bar.h"
#include "sound/sound_manager.h"
#include "video/display.h"
#include "world/doors.h"
#include "world/level_grid.h"
#include "world/push_walls.h"
#include "world/view_geometry.h"

namespace playengine {

// The levels of the engine's data set, by map number.
// 0: corridor east with a door, a push wall behind it and a room beyond (replay and walking).
inline const char *kCorridorLevel =
    "#############\n"
    "#>..|....*..#\n"
    "#####.#######\n"
    "#...........#\n"
    "#############\n";

// The engine's data set directory and the current-directory change made for it.
struct EngineHome {
  std::unique_ptr<mkdata::TempDir> dir;
  std::unique_ptr<mkdata::ScopedChdir> here;
  bool started = false;
};
inline EngineHome &Home()
{
  static EngineHome home;
  return home;
}

// 2 and 3: a switch room (see StartEngine).
inline const char *kSwitchLevel =
    "#####\n"
    "#.>L#\n"
    "#####\n";

// Starts the engine at width × height, on virtual time, in a temporary directory holding the data
// set, which stays current until StopEngine. Does nothing while it is started. `setLevels` draws the
// chosen levels into the data set (a DataSetFixture &) before it is written.
template <typename SetLevels>
inline void StartEngineWithLevels(unsigned width, unsigned height, SetLevels setLevels)
{
  EngineHome &home = Home();
  if (home.started)
    return;
  home.started = true;
  home.dir = std::make_unique<mkdata::TempDir>();
  mkdata::DataSetFixture data(mkdata::DataSet::bk6);
  setLevels(data);
  data.WriteTo(home.dir->path());
  home.here = std::make_unique<mkdata::ScopedChdir>(home.dir->path());

  SetVirtualClock(true, 1000);
  ResetParameters();
  param_nowait = true;
  screenWidth = width;
  screenHeight = height;
  CheckForEpisodes();
  InitGame();
  // The configuration's first-run view size, if nothing has read a configuration.
  if (viewsize < MINVIEWSIZE)
    NewViewSize(19);
}

// StartEngineWithLevels with the tests' own levels: with `corridor` map 0 is kCorridorLevel (and maps
// 2 and 3 the switch rooms), otherwise the free data set's own first level.
inline void StartEngine(unsigned width, unsigned height, bool corridor = true)
{
  StartEngineWithLevels(width, height, [corridor](mkdata::DataSetFixture &data) {
    if (!corridor)
      return;
    data.SetLevel(0, kCorridorLevel);
    // Maps 2 and 3: the player facing an elevator switch, on the secret-elevator floor (area 0,
    // code 107) in map 2 and on area 13 in map 3.
    data.SetLevel(2, kSwitchLevel);
    mkdata::LevelPlanes planes = mkdata::ParseMapSketch(kSwitchLevel);
    planes.at0(2, 1) = FIRSTAREATILE + 13;
    data.SetLevel(3, planes);
  });
}

// Shuts every manager down again (as the program's exit does) and leaves the directory, so the tests
// that follow in the same program start from nothing.
inline void StopEngine()
{
  EngineHome &home = Home();
  if (!home.started)
    return;
  ShutdownId();
  while (Mix_QuerySpec(nullptr, nullptr, nullptr))
    Mix_CloseAudio();
  DigiMode = sds_Off;
  SoundMode = sfx_Off;
  MusicMode = smm_Off;
  AdLibPresent = SoundBlasterPresent = false;
  home.here.reset();
  home.dir.reset();
  SetVirtualClock(false);
  ResetParameters();
  ResetEpisodes();
  home.started = false;
}

// A new game on map `mapnum` at the hardest difficulty, set up and drawn as the game loop does (a demo
// being recorded or played keeps its flags).
// Points the demo pointers into `buffer` (made DEMOBUFFERSIZE bytes of zeros) for a recording of
// the frames after its 4-byte header, and sets demorecord; `buffer` keeps the bytes for a playback.
inline void BeginRecording(std::vector<uint8_t> &buffer)
{
    buffer.assign(DEMOBUFFERSIZE, 0);
    demobuffer = buffer.data();
    demoptr = demobuffer + 4;
    lastdemoptr = demobuffer + DEMOBUFFERSIZE;
    demorecord = true;
}

// Points the demo pointers at the first `length` bytes of the recording BeginRecording began, to
// play its frames back, and sets demoplayback.
inline void BeginPlayback(ptrdiff_t length)
{
    demoplayback = true;
    demoptr = demobuffer + 4;
    lastdemoptr = demobuffer + length;
}

// Empties SDL's event queue and forgets every key held, so a test starts from rest.
inline void ClearInput()
{
  SDL_Event drain;
  while (SDL_PollEvent(&drain)) {
  }
  IN_ClearKeysDown();
}

inline void StartLevel(int mapnum)
{
  NewGame(3, 0);
  gamestate.level = static_cast<int16_t>(mapnum);
  startgame = false;
  SetupGameLevel();
  DrawPlayScreen();
  playstate = ps_playing;
  lasttimecount = static_cast<int32_t>(GetTimeCount());
}

// The whole screen buffer, row by row.
inline std::vector<uint8_t> CopyScreen()
{
  std::vector<uint8_t> copy(static_cast<size_t>(bufferPitch) * screenHeight);
  const uint8_t *pixels = VL_LockSurface(screenBuffer);
  std::memcpy(copy.data(), pixels, copy.size());
  VL_UnlockSurface(screenBuffer);
  return copy;
}

// FNV-1a over the game state the play loop changes: the player, doors, areas, push wall, the grids
// the player changes, the game-state record and the controls.
class StateHash {
 public:
  void Add(const void *data, size_t size)
  {
    const uint8_t *p = static_cast<const uint8_t *>(data);
    for (size_t i = 0; i < size; i++) {
      value_ ^= p[i];
      value_ *= 0x100000001B3ull;
    }
  }
  template <typename T>
  void AddValue(const T &v) { Add(&v, sizeof v); }
  uint64_t value() const { return value_; }

 private:
  uint64_t value_ = 0xCBF29CE484222325ull;
};

inline uint64_t HashPlayState()
{
  StateHash h;
  h.AddValue(player->x);
  h.AddValue(player->y);
  h.AddValue(player->angle);
  h.AddValue(player->tilex);
  h.AddValue(player->tiley);
  h.AddValue(player->area);
  h.AddValue(tics);
  h.AddValue(controlx);
  h.AddValue(controly);
  h.Add(buttonstate, sizeof buttonstate);
  for (int d = 0; d < doornum; d++) {
    h.AddValue(doorobjlist[d].phase);
    h.AddValue(doorobjlist[d].opentics);
    h.AddValue(doorposition[d]);
  }
  h.Add(areaconnect, sizeof areaconnect);
  h.Add(areabyplayer, sizeof areabyplayer);
  h.AddValue(pwallstate);
  h.AddValue(pwallpos);
  if (pwallstate) {  // the back tile means nothing while no wall moves (and is kept between levels)
    h.AddValue(pwallx);
    h.AddValue(pwally);
  }
  h.Add(tilemap, sizeof tilemap);
  h.AddValue(gamestate.secretsfound);
  h.AddValue(gamestate.leveltics);
  h.AddValue(thrustspeed);
  h.AddValue(anglefrac);
  return h.value();
}

}  // namespace playengine

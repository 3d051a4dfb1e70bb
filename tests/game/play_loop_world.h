// A small world for the movement, door and push-wall tests: a map sketch (drawn with the data-set
// builder) loaded straight into the map planes and grids, with the doors and the player spawned as the
// level set-up does, and every global of the play loop, doors and push walls put back to its start.
// Header only: shared by test_world, test_player and test_game.
#pragma once

#include <SDL/SDL.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "actors/actor_pool.h"
#include "demo_support.h"
#include "data/map_file.h"
#include "frame/clock.h"
#include "frame/command_line.h"
#include "frame/quit.h"
#include "game/game_state.h"
#include "game/level_setup.h"
#include "game/play_loop.h"
#include "input/input_manager.h"
#include "mkdata/fixtures.h"
#include "player/player_movement.h"
#include "world/doors.h"
#include "world/level_grid.h"
#include "world/push_walls.h"
#include "world/view_geometry.h"

namespace playtest {

// Puts back every global the movement and play-loop code reads or writes.
inline void ResetPlayGlobals()
{
    static const bool tablesBuilt = (BuildTables(), true);
    (void)tablesBuilt;
    std::memset(&gamestate, 0, sizeof gamestate);
    gamestate.health = 100;
    gamestate.ammo = 8;
    gamestate.lives = 3;
    gamestate.weapon = gamestate.selweapon = gamestate.topweapon = 1;
    tics = 1;
    lasttimecount = 0;
    playstate = ps_playing;
    for (int i = 0; i < NUMBUTTONS; i++)
        buttonstate[i] = buttonheld[i] = false;
    controlx = controly = 0;
    demorecord = demoplayback = false;
    demoptr = lastdemoptr = demobuffer = nullptr;
    mouseenabled = joystickenabled = false;
    mouseadjustment = 5;
    damagecount = bonuscount = 0;
    palshifted = false;
    madenoise = false;
    singlestep = 0;
    SetDefaultBindings();
    thrustspeed = 0;
    anglefrac = 0;
    noclip = false;
    pwallstate = pwallpos = pwallx = pwally = 0;
    pwalldir = pwalltile = 0;
    startgame = loadedgame = false;
    IN_ClearKeysDown();
}

// Owns the two plane buffers the map code reads while a test world exists.
class TestWorld {
 public:
  // Loads the sketch (mkdata map-sketch text) as the level: grids, doors, player.
  explicit TestWorld(const std::string &sketch, const mkdata::SketchOptions &options = {})
  {
    Load(mkdata::ParseMapSketch(sketch, options));
  }
  explicit TestWorld(const mkdata::LevelPlanes &planes) { Load(planes); }

  ~TestWorld()
  {
    mapsegs[0] = saved_[0];
    mapsegs[1] = saved_[1];
  }
  TestWorld(const TestWorld &) = delete;
  TestWorld &operator=(const TestWorld &) = delete;

  // Plane codes of the loaded level as the game sees them now.
  uint16_t Plane0(int x, int y) const { return plane0_[y * 64 + x]; }
  uint16_t Plane1(int x, int y) const { return plane1_[y * 64 + x]; }

  // Places the player at a 16.16 position (tile, area and areas follow) facing angle.
  static void PlacePlayer(int32_t x, int32_t y, int angle)
  {
    player->x = x;
    player->y = y;
    player->angle = static_cast<int16_t>(angle);
    player->tilex = static_cast<uint16_t>(x >> 16);
    player->tiley = static_cast<uint16_t>(y >> 16);
    player->area = static_cast<uint8_t>(MapPlaneCode(0, player->tilex, player->tiley) - FIRSTAREATILE);
    ConnectAreas();
  }

  // Puts a shootable actor on a tile centre, marked in actorat (as a standing soldier would be).
  static objstruct *AddActor(int tilex, int tiley, uint32_t flags = OF_SHOOTABLE)
  {
    GetNewActor();
    objstruct *ob = newobj;
    ob->kind = ak_guard;
    ob->flags = flags;
    ob->tilex = static_cast<uint16_t>(tilex);
    ob->tiley = static_cast<uint16_t>(tiley);
    ob->x = (tilex << 16) + 0x8000;
    ob->y = (tiley << 16) + 0x8000;
    ob->state = s_none;
    actorat[tilex][tiley] = ActorAtCell(ob);
    return ob;
  }

 private:
  void Load(const mkdata::LevelPlanes &planes)
  {
    ResetPlayGlobals();
    saved_[0] = mapsegs[0];
    saved_[1] = mapsegs[1];
    plane0_ = planes.plane0;
    plane1_ = planes.plane1;
    mapsegs[0] = plane0_.data();
    mapsegs[1] = plane1_.data();

    SetupLevelGrids();  // walls, occupants, empty lists and the doors, as level set-up does
    for (int y = 0; y < MAPSIZE; y++)
      for (int x = 0; x < MAPSIZE; x++) {
        const int code = planes.at1(x, y);
        if (code >= 19 && code <= 22)
          SpawnPlayer(x, y, code - 19);
      }
  }

  std::array<uint16_t, 4096> plane0_{};
  std::array<uint16_t, 4096> plane1_{};
  uint16_t *saved_[2] = {nullptr, nullptr};
};

// Runs the door and push-wall movers for `frames` frames of `frametics` tics each.
inline void RunWorldFrames(int frames, int frametics)
{
  for (int i = 0; i < frames; i++) {
    tics = frametics;
    MoveDoors();
    MovePWalls();
  }
}

// Key events into the input manager, as the window would deliver them.
inline void PushKey(SDLKey key, bool down)
{
  SDL_Event event{};
  event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  event.key.type = event.type;
  event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  event.key.keysym.sym = key;
  SDL_PushEvent(&event);
}

// SDL with the dummy video driver, for the event queue and the mouse state (once per test program).
inline void EnsureSdl()
{
  // Other tests of the same program may have shut SDL down or changed the mode since.
  if (!SDL_WasInit(SDL_INIT_VIDEO))
    SDL_Init(SDL_INIT_VIDEO | SDL_INIT_NOPARACHUTE);
  SDL_Surface *surface = SDL_GetVideoSurface();
  // The size the play loop measures the mouse against (screenWidth × screenHeight).
  if (!surface || surface->w != static_cast<int>(screenWidth) || surface->h != static_cast<int>(screenHeight))
    SDL_SetVideoMode(static_cast<int>(screenWidth), static_cast<int>(screenHeight), 8, SDL_SWSURFACE);
}

// Compares the per-frame trace of `hashes` with the golden trace at `path`, naming the first frame
// that differs (demotest::GoldenTraceDifference). With the environment variable
// TARNVALE_UPDATE_GOLDEN set it writes the golden trace instead.
inline void ExpectGoldenTrace(const std::string &path, const std::vector<uint64_t> &hashes)
{
  EXPECT_EQ(demotest::GoldenTraceDifference(path, hashes), "") << path;
}

}  // namespace playtest

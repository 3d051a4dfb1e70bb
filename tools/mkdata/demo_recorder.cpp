// The built-in demos recorded by a scripted player in the game itself (see demo_recorder.h).
#include "mkdata/demo_recorder.h"

#include <SDL/SDL.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <stdexcept>

#include "actors/actor_pool.h"
#include "actors/sight_damage.h"
#include "data/map_file.h"
#include "frame/clock.h"
#include "frame/command_line.h"
#include "frame/startup.h"
#include "game/demos.h"
#include "game/game_state.h"
#include "game/level_setup.h"
#include "game/play_loop.h"
#include "input/input_manager.h"
#include "mkdata/encoders.h"
#include "player/status_bar.h"
#include "sound/digitized_sound.h"
#include "world/doors.h"
#include "world/level_grid.h"
#include "world/push_walls.h"
#include "world/statics.h"
#include "world/view_geometry.h"

namespace mkdata {

namespace {

constexpr int kFirstDemoChunk = 139;

// ---- The scripted player ----
// Each frame it looks at the level the way a player would (what the last frame showed, the map
// around it) and holds keys: it turns to and fires at an enemy in view, otherwise walks to the
// nearest floor tile it has not yet been near, opening doors on the way. Its only randomness is
// its own generator (never the game's random table, which the demo replays).

struct Bot {
  uint32_t rng = 1;
  int32_t lastleveltics = -1;
  int32_t stoptics = kRecordedDemoTics;
  uint8_t visited[MAPSIZE][MAPSIZE];
  bool held[6] = {};  // up, left, right, ctrl (fire), space (use), shift (run)
  int frame = 0;
  int stuck = 0;
  int32_t lastx = 0, lasty = 0;
  int wander = 0;  // frames left of a random turn after being stuck
  int wanderdir = 0;
  bool seek_exit = false;  // heads for the exit elevator as soon as it can reach it
  LevelExit exit = LevelExit::elevator;  // what it heads for when seeking the exit
  int chase_stuck = 0;     // frames it has faced an enemy without getting closer
  int64_t chase_best = 0;  // the closest it got to that enemy (squared 16.16 distance)
  const objstruct *chased = nullptr;
  int ignore_enemies = 0;  // frames left of passing enemies by (one it could not reach)
};
Bot *bot = nullptr;

const SDLKey kKeys[6] = {SDLK_UP, SDLK_LEFT, SDLK_RIGHT, SDLK_LCTRL, SDLK_SPACE, SDLK_LSHIFT};
enum { kUp, kLeft, kRight, kFire, kUse, kRun };

uint32_t NextRandom(Bot &b) {
  b.rng = b.rng * 1103515245u + 12345u;
  return b.rng >> 16;
}

void SetKey(Bot &b, int k, bool down) {
  if (b.held[k] == down) return;
  b.held[k] = down;
  SDL_Event event{};
  event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  event.key.type = event.type;
  event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  event.key.keysym.sym = kKeys[k];
  SDL_PushEvent(&event);
}

// Degrees from the player to the point (x, y) (16.16), relative to its view: -180 … 180, positive
// to the left (counter-clockwise).
double AngleTo(int32_t x, int32_t y) {
  const double dx = static_cast<double>(x - player->x);
  const double dy = static_cast<double>(player->y - y);  // y grows south, angles count from east to north
  double a = std::atan2(dy, dx) * (180.0 / 3.14159265358979323846) - player->angle;
  while (a > 180) a -= 360;
  while (a < -180) a += 360;
  return a;
}

bool IsDoor(int x, int y) { return (tilemap[x][y] & 0x80) != 0; }

// A secret push wall still in its place, while no other one moves. Only a player heading for the
// secret elevator pushes them (the secret floor lies behind them); exploring and recording never do.
bool UnpushedWall(const Bot &b, int x, int y) {
  if (!b.seek_exit || b.exit != LevelExit::secret_elevator || mapsegs[1] == nullptr) return false;
  return tilemap[x][y] && !IsDoor(x, y) && mapsegs[1][y * MAPSIZE + x] == 98 && pwallstate == 0;
}

// A tile the player can walk through (a door counts when its lock is one the player can open).
bool Walkable(const Bot &b, int x, int y) {
  if (x < 1 || y < 1 || x >= MAPSIZE - 1 || y >= MAPSIZE - 1) return false;
  if (IsDoor(x, y)) {
    const doorstruct &d = doorobjlist[tilemap[x][y] & 0x3F];
    if (d.lock >= dl_lock1 && d.lock <= dl_lock4) return (gamestate.keys & (1 << (d.lock - 1))) != 0;
    return d.lock != dl_elevator || b.seek_exit;
  }
  if (UnpushedWall(b, x, y)) return true;
  if (tilemap[x][y]) return false;
  const uintptr_t at = actorat[x][y];
  return at == 0 || ActorAtIsActor(at);
}

// Marks in `wanted` the tiles holding a pick-up the player can use now: treasure, extra lives,
// weapons and keys always, ammunition below a full load, health below full (the small one only
// when it is taken, at 10 or less).
void WantedPickups(uint8_t wanted[MAPSIZE][MAPSIZE]) {
  std::memset(wanted, 0, MAPSIZE * MAPSIZE);
  for (statstruct *st = statobjlist; st < laststatobj; st++) {
    if (st->sprite < 0 || !(st->flags & SF_PICKUP) || st->tilex >= MAPSIZE || st->tiley >= MAPSIZE) continue;
    bool want = true;
    switch (st->itemkind) {
      case st_heal1: want = gamestate.health <= 10; break;
      case st_heal4: case st_heal10: case st_heal25: want = gamestate.health < 100; break;
      case st_ammo8: case st_ammo4: want = gamestate.ammo < 99; break;
      default: break;
    }
    if (want) wanted[st->tilex][st->tiley] = 1;
  }
}

// The first step from the player's tile towards the nearest goal tile (`goal` set, or not yet
// visited when `unvisited`), or false when none is in reach.
bool PathStep(const Bot &b, const uint8_t goal[MAPSIZE][MAPSIZE], bool unvisited, int *sx, int *sy) {
  static int16_t from[MAPSIZE][MAPSIZE];
  for (auto &row : from)
    for (auto &cell : row) cell = -1;
  const int px = player->tilex, py = player->tiley;
  std::deque<int> queue;
  from[px][py] = static_cast<int16_t>(px * MAPSIZE + py);
  queue.push_back(px * MAPSIZE + py);
  const int dx[4] = {1, 0, -1, 0}, dy[4] = {0, -1, 0, 1};
  while (!queue.empty()) {
    const int at = queue.front();
    queue.pop_front();
    const int x = at / MAPSIZE, y = at % MAPSIZE;
    if (((unvisited && !b.visited[x][y]) || goal[x][y]) && at != px * MAPSIZE + py) {
      // Walk the path back to the step next to the player.
      int cur = at;
      while (from[cur / MAPSIZE][cur % MAPSIZE] != px * MAPSIZE + py) cur = from[cur / MAPSIZE][cur % MAPSIZE];
      *sx = cur / MAPSIZE;
      *sy = cur % MAPSIZE;
      return true;
    }
    for (int d = 0; d < 4; d++) {
      const int nx = x + dx[d], ny = y + dy[d];
      if (nx < 0 || ny < 0 || nx >= MAPSIZE || ny >= MAPSIZE || from[nx][ny] >= 0 || !Walkable(b, nx, ny)) continue;
      from[nx][ny] = static_cast<int16_t>(at);
      queue.push_back(nx * MAPSIZE + ny);
    }
  }
  return false;
}

// True for the tile that ends the level as `exit` asks: the victory-run trigger, or a floor
// tile east or west of an elevator switch, of the secret elevator (floor code 107) or of one
// that leads on to the next level.
bool ExitSpot(int x, int y, LevelExit exit) {
  if (x < 1 || x >= MAPSIZE - 1 || mapsegs[0] == nullptr || mapsegs[1] == nullptr || tilemap[x][y]) return false;
  if (exit == LevelExit::victory) return mapsegs[1][y * MAPSIZE + x] == 99;
  if ((mapsegs[0][y * MAPSIZE + x] == 107) != (exit == LevelExit::secret_elevator)) return false;
  return tilemap[x - 1][y] == 21 || tilemap[x + 1][y] == 21;
}

// The next step: towards the exit when seeking it and it is in reach; otherwise towards the
// nearest tile not yet visited or holding a pick-up it wants.
bool NextStep(const Bot &b, int *sx, int *sy) {
  static uint8_t goal[MAPSIZE][MAPSIZE];
  if (b.seek_exit) {
    for (int x = 0; x < MAPSIZE; x++)
      for (int y = 0; y < MAPSIZE; y++) goal[x][y] = ExitSpot(x, y, b.exit);
    if (PathStep(b, goal, false, sx, sy)) return true;
  }
  WantedPickups(goal);
  return PathStep(b, goal, true, sx, sy);
}

// True when nothing solid stands between the player and the point (x, y) (16.16): walls, and doors
// less than half open, sampled every 1/16 tile.
bool ClearLine(int32_t x, int32_t y) {
  const int64_t dx = static_cast<int64_t>(x) - player->x, dy = static_cast<int64_t>(y) - player->y;
  const int64_t steps = (std::max(dx < 0 ? -dx : dx, dy < 0 ? -dy : dy) >> 12) + 1;
  for (int64_t i = 1; i < steps; i++) {
    const int tx = static_cast<int>((player->x + dx * i / steps) >> 16);
    const int ty = static_cast<int>((player->y + dy * i / steps) >> 16);
    if (tx < 0 || ty < 0 || tx >= MAPSIZE || ty >= MAPSIZE) return false;
    const uint8_t t = tilemap[tx][ty];
    if (t & 0x80) {
      if (doorposition[t & 0x3F] < 0x8000) return false;
    } else if (t) {
      return false;
    }
  }
  return true;
}

// The nearest living enemy in a clear line from the player, within 12 tiles, or null.
objstruct *EnemyInSight() {
  objstruct *best = nullptr;
  int64_t bestdist = static_cast<int64_t>(12 * 0x10000) * (12 * 0x10000);
  for (objstruct *ob = player->next; ob; ob = ob->next) {
    if (!(ob->flags & OF_SHOOTABLE)) continue;
    const int64_t dx = ob->x - player->x, dy = ob->y - player->y;
    const int64_t dist = dx * dx + dy * dy;
    if (dist < bestdist && ClearLine(ob->x, ob->y)) bestdist = dist, best = ob;
  }
  return best;
}

void Steer(Bot &b, double angle, bool walk) {
  // A frame's turn is 7 degrees: inside half of that it holds still rather than swing past.
  SetKey(b, kLeft, angle > 3.5);
  SetKey(b, kRight, angle < -3.5);
  SetKey(b, kUp, walk);
}

// One frame of the scripted player: called at every sleep while recording; acts once per frame.
void BotFrame(uint32_t) {
  if (!bot || (!demorecord && !bot->seek_exit) || playstate != ps_playing || gamestate.leveltics == bot->lastleveltics)
    return;
  Bot &b = *bot;
  b.lastleveltics = gamestate.leveltics;
  b.frame++;
  if (gamestate.leveltics >= b.stoptics) {
    playstate = ps_abort;  // the recording is long enough
    return;
  }
  const int px = player->tilex, py = player->tiley;
  for (int x = px - 1; x <= px + 1; x++)
    for (int y = py - 1; y <= py + 1; y++)
      if (x >= 0 && y >= 0 && x < MAPSIZE && y < MAPSIZE) b.visited[x][y] = 1;

  SetKey(b, kUse, false);
  const bool moved = player->x != b.lastx || player->y != b.lasty;
  b.lastx = player->x;
  b.lasty = player->y;
  if (b.ignore_enemies > 0) b.ignore_enemies--;
  if (b.seek_exit && b.exit != LevelExit::victory && ExitSpot(px, py, b.exit)) {
    // In the cabin: face the switch (east or west) and throw it.
    const int sx = tilemap[px + 1][py] == 21 ? px + 1 : px - 1;
    const double a = AngleTo((sx << 16) + 0x8000, (py << 16) + 0x8000);
    Steer(b, a, false);
    SetKey(b, kRun, false);
    SetKey(b, kFire, false);
    SetKey(b, kUse, std::fabs(a) < 20 && (b.frame & 1) == 0);
    return;
  }
  objstruct *enemy = b.ignore_enemies > 0 ? nullptr : EnemyInSight();
  if (enemy) {
    const double a = AngleTo(enemy->x, enemy->y);
    // With the knife only (no bullets left) it has to walk up to the enemy.
    // A gun hits less often from afar, so beyond 6 tiles it closes in while it aims.
    const int64_t dx = enemy->x - player->x, dy = enemy->y - player->y;
    const int64_t dist2 = dx * dx + dy * dy;
    const bool close = dist2 < static_cast<int64_t>(0x14000) * 0x14000;
    const bool near = dist2 < static_cast<int64_t>(6 * 0x10000) * (6 * 0x10000);
    const bool walk = (gamestate.ammo == 0 ? !close : !near) && std::fabs(a) < 20;
    // An enemy it cannot get closer to (something stands between, or it keeps slipping out of
    // sight) is left alone for a while.
    if (enemy != b.chased || dist2 < b.chase_best - 0x4000000) {
      b.chased = enemy;
      b.chase_best = dist2;
      b.chase_stuck = 0;
    } else {
      b.chase_stuck++;
    }
    if (b.chase_stuck > 35) {
      b.chase_stuck = 0;
      b.ignore_enemies = 140;
    }
    Steer(b, a, walk);
    SetKey(b, kRun, false);
    // A shot starts on a fresh press: the fire key goes down and up on alternate frames.
    SetKey(b, kFire, std::fabs(a) < 5 && (gamestate.ammo == 0 ? close : near || std::fabs(a) < 2) && (b.frame & 1) == 0);
    return;
  }
  SetKey(b, kFire, false);

  // Stuck against something while walking: turn away for a while.
  if (b.held[kUp] && !moved) {
    if (++b.stuck > 12) {
      b.stuck = 0;
      b.wander = 6 + static_cast<int>(NextRandom(b) % 10);
      b.wanderdir = NextRandom(b) & 1;
    }
  } else {
    b.stuck = 0;
  }
  if (b.wander > 0) {
    b.wander--;
    SetKey(b, kUp, b.wander < 3);
    SetKey(b, kLeft, b.wanderdir == 0);
    SetKey(b, kRight, b.wanderdir == 1);
    SetKey(b, kRun, false);
    return;
  }

  int sx, sy;
  if (!NextStep(b, &sx, &sy)) {
    // Nothing left to explore that it can reach: forget where it has been and look again.
    std::memset(b.visited, 0, sizeof b.visited);
    Steer(b, 90, false);
    return;
  }
  const int32_t tx = (sx << 16) + 0x8000, ty = (sy << 16) + 0x8000;
  const double a = AngleTo(tx, ty);
  if (UnpushedWall(b, sx, sy)) {
    // Face the push wall squarely and push it; wait while it slides.
    Steer(b, a, false);
    SetKey(b, kUse, std::fabs(a) < 10 && (b.frame & 1) == 0);
    SetKey(b, kRun, false);
    return;
  }
  if (IsDoor(sx, sy)) {
    const int door = tilemap[sx][sy] & 0x3F;
    if (doorposition[door] != 0xFFFF) {
      // Face the door, then use it; wait while it slides open.
      Steer(b, a, false);
      SetKey(b, kUse, std::fabs(a) < 20 && (b.frame & 1) == 0 && (doorobjlist[door].phase == dp_closed || doorobjlist[door].phase == dp_closing));
      SetKey(b, kRun, false);
      return;
    }
  }
  Steer(b, a, std::fabs(a) < 30);
  SetKey(b, kRun, std::fabs(a) < 8);
}

// Puts the scripted player `b` in charge of a new game at the hardest difficulty on `map`, with
// no events or keys left over; the level itself is not set up yet.
void TakeOver(Bot &b, int map, uint32_t seed) {
  std::memset(b.visited, 0, sizeof b.visited);
  b.rng = seed * 2654435761u + static_cast<uint32_t>(map) + 1;
  bot = &b;
  SDL_Event drain;
  while (SDL_PollEvent(&drain)) {
  }
  IN_ClearKeysDown();
  NewGame(gd_hardest, map / 10);
  gamestate.level = static_cast<int16_t>(map % 10);
}

// Records one demo on `map` (as the record command does, without its prompts) into `out`.
bool RecordOne(int map, uint32_t seed, Bytes *out) {
  Bot b;
  TakeOver(b, map, seed);
  StartDemoRecord(map);
  DrawPlayScreen();
  startgame = false;
  demorecord = true;
  SetupGameLevel();
  StartMusic();
  const SleepHook previous = SetSleepHook(BotFrame);
  PlayLoop();
  SetSleepHook(previous);
  bot = nullptr;
  StopMusic();
  SD_StopDigitized();
  demorecord = false;
  for (int k = 0; k < 6; k++) SetKey(b, k, false);
  if (!demobuffer || !demoptr) return false;
  const int32_t length = static_cast<int32_t>(demoptr - demobuffer);
  demobuffer[1] = static_cast<uint8_t>(length & 0xFF);
  demobuffer[2] = static_cast<uint8_t>((length >> 8) & 0xFF);
  demobuffer[3] = 0;
  out->assign(demobuffer, demobuffer + length);
  std::free(demobuffer);
  demobuffer = nullptr;
  demoptr = lastdemoptr = nullptr;
  return true;
}

}  // namespace

int32_t PlayLevelToItsExit(int map, uint32_t seed, int32_t maxtics, LevelExit exit) {
  Bot b;
  b.stoptics = maxtics;
  b.seek_exit = true;
  b.exit = exit;
  TakeOver(b, map, seed);
  const int32_t previous_god = godmode;
  const int previous_wait = extravbls;
  godmode = 1;
  // Frames of about 4 tics, as in a demo: the turning steps the player is tuned for, and a
  // quarter of the frames to draw.
  extravbls = 6;
  DrawPlayScreen();
  startgame = false;
  SetupGameLevel();
  if (exit == LevelExit::victory)
    for (objstruct *ob = player->next; ob; ob = ob->next)
      if ((ob->kind == ak_boss || ob->kind == ak_gretel) && (ob->flags & OF_SHOOTABLE)) DamageActor(ob, static_cast<unsigned>(ob->hitpoints));
  const SleepHook previous = SetSleepHook(BotFrame);
  PlayLoop();
  SetSleepHook(previous);
  godmode = previous_god;
  extravbls = previous_wait;
  bot = nullptr;
  for (int k = 0; k < 6; k++) SetKey(b, k, false);
  SDL_Event drain;
  while (SDL_PollEvent(&drain)) {
  }
  IN_ClearKeysDown();
  return playstate;
}

namespace {

HuffTree ReadDictionary(const Bytes &dictionary) {
  if (dictionary.size() < 1020) throw std::runtime_error("the graphics dictionary is too short");
  HuffTree tree;
  for (size_t i = 0; i < tree.size(); i++) {
    tree[i].bit0 = GetU16(dictionary, i * 4);
    tree[i].bit1 = GetU16(dictionary, i * 4 + 2);
  }
  return tree;
}


// Writes `data` to `path` through a temporary name.
bool WriteRenamed(const std::string &path, const Bytes &data) {
  const std::string temp = path + ".tmp";
  WriteFileBytes(temp, data);
  return std::rename(temp.c_str(), path.c_str()) == 0;
}
bool WriteText(const std::string &path, const std::string &text) { return WriteRenamed(path, Bytes(text.begin(), text.end())); }

// Runs `self_exe` with `args` and the dummy SDL drivers; true when it exits with 0.
bool RunChild(const std::string &self_exe, const std::vector<std::string> &args) {
  const pid_t child = fork();
  if (child < 0) return false;
  if (child == 0) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::vector<char *> argv;
    argv.push_back(const_cast<char *>(self_exe.c_str()));
    for (const std::string &a : args) argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    execv(self_exe.c_str(), argv.data());
    _exit(127);
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0)
    if (errno != EINTR) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The lines of a text file, without their line ends.
std::vector<std::string> ReadLines(const std::string &path) {
  const Bytes bytes = ReadFileBytes(path);
  std::vector<std::string> lines;
  std::string line;
  for (uint8_t c : bytes) {
    if (c == '\n') {
      lines.push_back(line);
      line.clear();
    } else {
      line += static_cast<char>(c);
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

}  // namespace

bool StartHeadlessGame(const std::string &dir) {
  if (chdir(dir.c_str()) != 0) {
    std::fprintf(stderr, "mkdata: cannot enter %s to play the demos\n", dir.c_str());
    return false;
  }
  SetVirtualClock(true, 1000);
  ResetParameters();
  param_nowait = true;
  screenWidth = 320;
  screenHeight = 200;
  CheckForEpisodes();
  InitGame();
  NewViewSize(19);
  return true;
}

std::string DemoOutcome() {
  uint64_t hash = 1469598103934665603ull;  // FNV-1a
  auto add = [&hash](const uint8_t *p, size_t n) {
    for (size_t i = 0; i < n; i++) hash = (hash ^ p[i]) * 1099511628211ull;
  };
  uint8_t state[GAMESTATE_BYTES];
  WriteGameState(gamestate, state);
  add(state, sizeof state);
  for (objstruct *ob = player; ob; ob = ob->next) {
    uint8_t record[OBJSTRUCT_BYTES];
    WriteActorRecord(ob, static_cast<int32_t>(ob->state), record);
    add(record, sizeof record);
  }
  char line[320];
  std::snprintf(line, sizeof line,
                "%s after %d tics: %d of %d kills, %d of %d treasures, %d of %d secrets, health %d, ammo %d, score %d, "
                "at %d,%d facing %d; state %016llx",
                playstate == ps_died ? "died" : "alive", gamestate.leveltics, gamestate.kills, gamestate.killstotal,
                gamestate.treasuresfound, gamestate.treasurestotal, gamestate.secretsfound, gamestate.secretstotal,
                gamestate.health, gamestate.ammo, gamestate.score, player ? player->tilex : -1, player ? player->tiley : -1,
                player ? player->angle : -1, static_cast<unsigned long long>(hash));
  return line;
}

int RunDemoVerifierChild(const std::string &dir, const std::string &outfile) {
  if (!StartHeadlessGame(dir)) return 1;
  std::string out;
  for (int d = 0; d < 4; d++) {
    SDL_Event drain;
    while (SDL_PollEvent(&drain)) {
    }
    IN_ClearKeysDown();
    PlayDemo(d);
    if (playstate == ps_abort) {
      std::fprintf(stderr, "mkdata: the playback of demo %d was interrupted\n", d);
      return 1;
    }
    out += DemoOutcome() + "\n";
  }
  if (!WriteText(outfile, out)) {
    std::fprintf(stderr, "mkdata: cannot write %s\n", outfile.c_str());
    return 1;
  }
  return 0;
}

int RunDemoRecorderChild(const std::string &dir, const std::string &outfile, uint32_t seed) {
  if (!StartHeadlessGame(dir)) return 1;
  Bytes all;
  std::string outcomes;
  for (int d = 0; d < 4; d++) {
    Bytes demo;
    if (!RecordOne(kRecordedDemoMaps[d], seed + static_cast<uint32_t>(d), &demo)) {
      std::fprintf(stderr, "mkdata: demo %d was not recorded\n", d);
      return 1;
    }
    const std::string outcome = DemoOutcome();
    std::fprintf(stderr, "mkdata: demo %d: map %d, %zu frames, %s\n", d, kRecordedDemoMaps[d],
                 (demo.size() - DEMOHEADERBYTES) / DEMOFRAMEBYTES, outcome.c_str());
    all.insert(all.end(), demo.begin(), demo.end());
    outcomes += outcome + "\n";
  }
  if (!WriteRenamed(outfile, all) || !WriteText(outfile + ".outcomes", outcomes)) {
    std::fprintf(stderr, "mkdata: cannot write %s\n", outfile.c_str());
    return 1;
  }
  return 0;
}

std::vector<Bytes> SplitRecordedDemos(const Bytes &data) {
  std::vector<Bytes> demos;
  size_t at = 0;
  for (int d = 0; d < 4; d++) {
    if (data.size() - at < static_cast<size_t>(DEMOHEADERBYTES))
      throw std::runtime_error("recorded demo " + std::to_string(d) + " is missing");
    const size_t length = GetU16(data, at + 1);
    if (data[at] >= 60 || length < static_cast<size_t>(DEMOHEADERBYTES) + DEMOFRAMEBYTES ||
        length > static_cast<size_t>(DEMOBUFFERSIZE) || (length - DEMOHEADERBYTES) % DEMOFRAMEBYTES != 0 ||
        length > data.size() - at)
      throw std::runtime_error("recorded demo " + std::to_string(d) + " has a bad header");
    demos.emplace_back(data.begin() + static_cast<long>(at), data.begin() + static_cast<long>(at + length));
    at += length;
  }
  if (at != data.size()) throw std::runtime_error("the recorded demos have trailing bytes");
  return demos;
}

void ReplaceDemoChunks(const Bytes &dictionary, Bytes &header, Bytes &graph, const std::vector<Bytes> &demos) {
  const HuffTree tree = ReadDictionary(dictionary);
  if (header.size() % 3 != 0 || header.size() / 3 < static_cast<size_t>(kFirstDemoChunk + 5))
    throw std::runtime_error("the graphics header is damaged");
  const size_t entries = header.size() / 3;
  std::vector<int32_t> offsets(entries);
  for (size_t i = 0; i < entries; i++) {
    const int32_t v = header[i * 3] | (header[i * 3 + 1] << 8) | (header[i * 3 + 2] << 16);
    offsets[i] = v == 0xFFFFFF ? -1 : v;
  }
  // Each chunk's stored bytes run to the next present offset (the last entry is the end).
  Bytes out;
  std::vector<int32_t> placed(entries, -1);
  for (size_t i = 0; i + 1 < entries; i++) {
    const bool demo = i >= static_cast<size_t>(kFirstDemoChunk) && i < static_cast<size_t>(kFirstDemoChunk) + demos.size();
    if (demo) {
      placed[i] = static_cast<int32_t>(out.size());
      const Bytes &d = demos[i - kFirstDemoChunk];
      PutU32(out, static_cast<uint32_t>(d.size()));
      const Bytes coded = HuffmanEncode(tree, d);
      out.insert(out.end(), coded.begin(), coded.end());
      continue;
    }
    if (offsets[i] < 0) continue;
    size_t next = i + 1;
    while (next < entries && offsets[next] < 0) next++;
    if (next >= entries || offsets[next] < offsets[i] || static_cast<size_t>(offsets[next]) > graph.size())
      throw std::runtime_error("the graphics header is damaged at chunk " + std::to_string(i));
    placed[i] = static_cast<int32_t>(out.size());
    out.insert(out.end(), graph.begin() + offsets[i], graph.begin() + offsets[next]);
  }
  placed[entries - 1] = static_cast<int32_t>(out.size());
  header = EncodeGraphicsHeader(placed);
  graph = std::move(out);
}

std::vector<std::string> RecordBuiltinDemos(const std::string &dir, DataSet set, uint32_t seed, const std::string &self_exe) {
  const std::string outfile = dir + "/.recorded-demos";
  std::remove(outfile.c_str());
  if (!RunChild(self_exe, {kRecordDemosChildOption, dir, outfile, std::to_string(seed)}))
    throw std::runtime_error("the demo recording failed (" + self_exe + " " + kRecordDemosChildOption + ")");
  const std::vector<Bytes> demos = SplitRecordedDemos(ReadFileBytes(outfile));
  const std::vector<std::string> outcomes = ReadLines(outfile + ".outcomes");
  std::remove(outfile.c_str());
  std::remove((outfile + ".outcomes").c_str());
  if (outcomes.size() != demos.size()) throw std::runtime_error("the demo recording left no outcome of its demos");
  const std::string dictname = dir + "/" + FileName("vgadict", set);
  const std::string headname = dir + "/" + FileName("vgahead", set);
  const std::string graphname = dir + "/" + FileName("vgagraph", set);
  Bytes header = ReadFileBytes(headname);
  Bytes graph = ReadFileBytes(graphname);
  ReplaceDemoChunks(ReadFileBytes(dictname), header, graph, demos);
  // Both files are written under temporary names first, then renamed.
  WriteFileBytes(headname + ".tmp", header);
  WriteFileBytes(graphname + ".tmp", graph);
  if (std::rename((graphname + ".tmp").c_str(), graphname.c_str()) != 0 ||
      std::rename((headname + ".tmp").c_str(), headname.c_str()) != 0)
    throw std::runtime_error("cannot rewrite the graphics files in " + dir);
  VerifyBuiltinDemos(dir, outcomes, self_exe);
  return outcomes;
}

void VerifyBuiltinDemos(const std::string &dir, const std::vector<std::string> &recorded, const std::string &self_exe) {
  const std::string outfile = dir + "/.played-demos";
  std::remove(outfile.c_str());
  if (!RunChild(self_exe, {kVerifyDemosChildOption, dir, outfile}))
    throw std::runtime_error("the demo playback failed (" + self_exe + " " + kVerifyDemosChildOption + ")");
  const std::vector<std::string> played = ReadLines(outfile);
  std::remove(outfile.c_str());
  for (size_t d = 0; d < recorded.size(); d++) {
    const std::string got = d < played.size() ? played[d] : "nothing";
    if (got != recorded[d])
      throw std::runtime_error("demo " + std::to_string(d) + " does not replay as recorded: recorded \"" + recorded[d] +
                               "\", played \"" + got + "\"");
  }
}

}  // namespace mkdata

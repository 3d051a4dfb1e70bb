// The world of the saved-game tests and of the saved-game fuzz target: the levels, the engine started
// on them, one frame of play with scripted controls, and Return fed to every wait for a key (the
// corruption message). Header only; no GoogleTest in here.
#pragma once

#include <SDL/SDL.h>

#include <cstdint>

#include "../game/demo_support.h"
#include "actors/actor_pool.h"
#include "game/game_state.h"
#include "game/play_loop.h"
#include "mkdata/fixtures.h"
#include "world/doors.h"
#include "world/push_walls.h"
#include "world/raycast.h"

namespace savetest {

// Two rooms parted by a door at (7, 1): treasure, health and ammunition, a patrolling and a standing
// guard, a dog, and a push wall at (10, 3) with two free tiles north of it.
inline const char *kLevel =
    "##############\n"
    "#>.....|.....#\n"
    "#.$+a..#.....#\n"
    "#......#..*..#\n"
    "#.p....#.....#\n"
    "#......#...d.#\n"
    "#..g...#.....#\n"
    "##############\n";

// Map 1: push walls for the repair a load makes once a secret has been found. A at (3, 2) has floor of
// four different areas around it, B at (8, 2) floor only east and north, C at (7, 6) walls all round,
// D at (5, 4) is never pushed, E at (7, 4) already stands on floor (plane-0 code 110).
inline const char *kRepairLevel =
    "##############\n"
    "#>.n.....N...#\n"
    "#.w*e..#*E...#\n"
    "#..s...##....#\n"
    "#....*.r.....#\n"
    "##############\n"
    "#######*######\n"
    "##############\n"
    "n = floor area 20\n"
    "w = floor area 21\n"
    "e = floor area 22\n"
    "s = floor area 23\n"
    "N = floor area 24\n"
    "E = floor area 25\n"
    "r = raw 110 98\n";

// Makes maps 0 and 1 of `data` the two levels above, and removes map 59.
inline void SetSaveLevels(mkdata::DataSetFixture &data)
{
    data.SetLevel(0, kLevel);
    data.SetLevel(1, kRepairLevel);
    data.RemoveLevel(59);
}

// Starts the engine (stopping one already running) at 320 x 200 on a data set with SetSaveLevels'
// levels.
inline void StartSaveEngine()
{
    mkdata::DataSetFixture data(mkdata::DataSet::bk6);
    SetSaveLevels(data);
    demotest::StartEngineWith(data, 320, 200);
}

// One frame of play as the play loop runs it, with scripted controls and frames of 1 to 3 tics.
inline void StepFrame(int frame)
{
    tics = 1 + frame % 3;
    for (int b = 0; b < NUMBUTTONS; b++) {
        buttonheld[b] = buttonstate[b];
        buttonstate[b] = false;
    }
    controlx = (frame % 7 < 3 ? 3 : -2) * tics;
    controly = -(frame % 5) * 6 * tics;
    buttonstate[btn_fire] = frame % 23 < 3;
    madenoise = false;
    MoveDoors();
    MovePWalls();
    for (obj = player; obj; obj = obj->next)
        DoActor(obj);
    ThreeDRefresh();
    gamestate.leveltics += tics;
}

// Waits for a key answered so far (each answer is a press or a release of Return).
inline int &AckRequests()
{
    static int requests = 0;
    return requests;
}

// Sleep hook: answers every wait for a key with Return pressed and released.
inline void PressReturnHook(uint32_t)
{
    const bool down = (++AckRequests() % 2) != 0;
    SDL_Event e = {};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = SDLK_RETURN;
    SDL_PushEvent(&e);
}

}  // namespace savetest

// A small fighting world for the enemy tests: a map sketch from the data-set builder loaded into the
// grids (doors and the player spawned as level set-up does), the enemies spawned through the real spawn
// routines, the random index at 0, the combat sounds recorded instead of played, the status bar hidden
// (no drawing) and Quit turned into an exception. Header only, shared by the tests of test_actors.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "../game/play_loop_world.h"
#include "actors/actor_movement.h"
#include "actors/sight_damage.h"
#include "actors/soldiers.h"
#include "actors/state_table.h"
#include "data/map_file.h"
#include "frame/quit.h"
#include "player/status_bar.h"
#include "player/weapons.h"
#include "video/random_table.h"
#include "world/statics.h"
#include "world/view_geometry.h"

namespace combattest {

// One recorded combat sound.
struct HeardSound {
    int sound;
    bool positional;
};

inline std::vector<HeardSound> &Heard()
{
    static std::vector<HeardSound> heard;
    return heard;
}

inline void RecordSound(soundnames sound, const objstruct *at)
{
    Heard().push_back({sound, at != nullptr});
}

// The sound numbers heard so far, in order.
inline std::vector<int> HeardNumbers()
{
    std::vector<int> numbers;
    for (const HeardSound &h : Heard())
        numbers.push_back(h.sound);
    return numbers;
}

// The value the next US_RndT() returns.
inline int NextRandom()
{
    return rndtable[(rndindex + 1) & 0xFF];
}

// Sets the random index so that the next US_RndT() returns the first table entry equal to value;
// false when the table never holds it.
inline bool NextRandomIs(int value)
{
    for (int i = 0; i < 256; i++)
        if (rndtable[i] == value) {
            rndindex = (i + 255) & 0xFF;
            return true;
        }
    return false;
}

// Base of the enemy tests: owns the world of one sketch.
class CombatTest : public ::testing::Test {
 protected:
    void SetUp() override
    {
        previousQuit_ = SetQuitHandler(QuitThrowingHandler);
        previousSound_ = SetActorSoundHook(RecordSound);
        Heard().clear();
    }
    void TearDown() override
    {
        world_.reset();
        SetActorSoundHook(previousSound_);
        SetQuitHandler(previousQuit_);
        demorecord = demoplayback = false;
        ingame = false;
    }

    // Loads the sketch; every plane-1 enemy code in it is spawned through SpawnStand / SpawnPatrol /
    // SpawnDeadGuard at the given difficulty. The random index is then set to 0.
    void Load(const std::string &sketch, int difficulty = gd_hardest)
    {
        world_.reset();  // the old world puts the plane pointers back first
        world_ = std::make_unique<playtest::TestWorld>(sketch);
        gamestate.difficulty = static_cast<int16_t>(difficulty);
        InitStaticList();
        mapon = 0;
        for (int y = 0; y < MAPSIZE; y++)
            for (int x = 0; x < MAPSIZE; x++) {
                const InfoPlaneSpawn s = DecodeInfoPlaneCode(MapPlaneCode(1, x, y), difficulty);
                if (s.what == is_stand)
                    SpawnStand(static_cast<enemy_t>(s.arg), x, y, s.dir);
                else if (s.what == is_patrol)
                    SpawnPatrol(static_cast<enemy_t>(s.arg), x, y, s.dir);
                else if (s.what == is_deadguard)
                    SpawnDeadGuard(x, y);
            }
        // The status bar is not drawn (no screen in these tests).
        viewsize = 21;
        ingame = true;
        UpdatePlayerSpot();
        US_InitRndT(false);
        Heard().clear();
    }

    // plux / pluy and the player's tile from its position, as the player's think routine leaves them.
    static void UpdatePlayerSpot()
    {
        plux = static_cast<uint16_t>(player->x >> 8);
        pluy = static_cast<uint16_t>(player->y >> 8);
        player->tilex = static_cast<uint16_t>(player->x >> 16);
        player->tiley = static_cast<uint16_t>(player->y >> 16);
    }

    // Places the player on a tile centre (facing east) and connects its areas.
    static void PlacePlayerAt(int tilex, int tiley)
    {
        playtest::TestWorld::PlacePlayer((tilex << 16) + 0x8000, (tiley << 16) + 0x8000, 0);
        UpdatePlayerSpot();
    }

    // Runs what and returns the message of the Quit it makes ("" when it returns). Quit shuts the data
    // caches down, which would free the world's plane buffers: they are hidden from it meanwhile, so what
    // must stop before it reads the map.
    static std::string QuitMessage(const std::function<void()> &what)
    {
        uint16_t *planes[2] = {mapsegs[0], mapsegs[1]};
        mapsegs[0] = mapsegs[1] = nullptr;
        std::string message;
        try {
            what();
        } catch (const QuitCalled &q) {
            message = q.message.empty() ? "(normal exit)" : q.message;
        }
        mapsegs[0] = planes[0];
        mapsegs[1] = planes[1];
        return message;
    }

    // The n-th actor after the player in the active list (0 = the first enemy).
    static objstruct *Enemy(int n)
    {
        objstruct *ob = player->next;
        while (ob && n-- > 0)
            ob = ob->next;
        return ob;
    }

    // One frame of actors as the play loop runs it (doors first), tics long.
    static void RunFrame(int frametics)
    {
        tics = frametics;
        madenoise = false;
        MoveDoors();
        for (obj = player->next; obj; obj = obj->next)
            DoActor(obj);
    }

    std::unique_ptr<playtest::TestWorld> world_;
    QuitHandler previousQuit_ = nullptr;
    ActorSoundHook previousSound_ = nullptr;
};

}  // namespace combattest

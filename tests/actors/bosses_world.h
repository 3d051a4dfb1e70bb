// The enemy tests' fighting world with the bosses and ghosts of the sketch spawned as level set-up
// spawns them, and a frame loop for chosen actors only. Header only, shared by the boss and
// projectile tests of test_actors.
#pragma once

#include "soldiers_world.h"

#include <vector>

#include "actors/bosses.h"
#include "actors/death_cam.h"
#include "actors/ghosts.h"
#include "actors/projectiles.h"
#include "sound/sound_manager.h"

namespace bosstest {

// Sketch symbols for the bosses and ghosts (append to a sketch).
inline const char *kBossSymbols =
    "B = boss\nG = gretel\nS = schabbs\nF = fakeboss\nV = finalboss\nT = fat\nH = gift\n"
    "b = ghost blinky\nc = ghost clyde\ni = ghost inky\nq = ghost pinky\n";

class BossTest : public combattest::CombatTest {
 protected:
    void TearDown() override
    {
        DigiMode = sds_Off;
        loadedgame = false;
        CombatTest::TearDown();
    }

    // Loads the sketch (with kBossSymbols) and spawns its bosses and ghosts through the level set-up's
    // calls (as while a saved game is restored when restoring), then puts the random index back to 0.
    void LoadBosses(const std::string &sketch, int difficulty = gd_hardest, bool restoring = false)
    {
        Load(sketch + kBossSymbols, difficulty);
        loadedgame = restoring;
        for (int y = 0; y < MAPSIZE; y++)
            for (int x = 0; x < MAPSIZE; x++) {
                const InfoPlaneSpawn s = DecodeInfoPlaneCode(MapPlaneCode(1, x, y), difficulty);
                if (s.what == is_boss)
                    SpawnBossCode(static_cast<enemy_t>(s.arg), x, y);
                else if (s.what == is_ghost)
                    SpawnGhosts(s.arg, x, y);
            }
        US_InitRndT(false);
        combattest::Heard().clear();
    }

    // The first actor of a kind in the active list (null when none).
    static objstruct *FirstOfKind(actorkind_t kind)
    {
        for (objstruct *ob = player->next; ob; ob = ob->next)
            if (ob->kind == kind)
                return ob;
        return nullptr;
    }

    static int CountOfKind(actorkind_t kind)
    {
        int n = 0;
        for (objstruct *ob = player->next; ob; ob = ob->next)
            n += ob->kind == kind;
        return n;
    }

    // Whether ob is still in the active list.
    static bool Active(const objstruct *ob)
    {
        for (objstruct *o = player->next; o; o = o->next)
            if (o == ob)
                return true;
        return false;
    }

    // Takes every free record, so nothing more can be spawned.
    static void FillPool()
    {
        while (objfreelist) {
            GetNewActor();
            newobj->flags = OF_NOMARK;
            newobj->kind = ak_inert;
        }
    }

    // Wakes a boss up as a sighting does (chase state, attack mode, awake).
    static void Wake(objstruct *ob)
    {
        FirstSighting(ob);
        combattest::Heard().clear();
    }
};

}  // namespace bosstest

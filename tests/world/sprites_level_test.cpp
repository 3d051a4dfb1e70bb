// The sprite pass inside whole frames of a level of the free data set: the ray caster's seen
// tiles decide what is drawn and woken, and walking up to a pick-up takes it.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>
#include <memory>
#include <string>

#include "actors/actor_pool.h"
#include "actors/state_table.h"
#include "data/cache.h"
#include "data/page_file.h"
#include "frame/command_line.h"
#include "frame/quit.h"
#include "frame/startup.h"
#include "game/game_state.h"
#include "game/level_setup.h"
#include "game/play_loop.h"
#include "mkdata/fixtures.h"
#include "player/status_bar.h"
#include "video/display.h"
#include "world/level_grid.h"
#include "world/raycast.h"
#include "world/sprites.h"
#include "world/statics.h"
#include "world/view_geometry.h"

namespace {

int NoSound(soundnames)
{
    return 0;
}

uint16_t NoSoundPlaying()
{
    return 0;
}

class SpritesInALevel : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        previousQuit_ = SetQuitHandler(QuitThrowingHandler);
        previousSound_ = SetStatusSoundRoutines({NoSound, NoSoundPlaying});
        guardRow_ = statetable[s_grdstand];
        statetable[s_grdstand].sprite = 50;  // the first guard picture, eight views
        statetable[s_grdstand].rotation = 1;
    }
    void TearDown() override
    {
        statetable[s_grdstand] = guardRow_;
        CA_Shutdown();
        PM_Shutdown();
        SetStatusSoundRoutines(previousSound_);
        SetQuitHandler(previousQuit_);
        here_.reset();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    void Load(const std::string &sketch)
    {
        mkdata::DataSetFixture data(mkdata::DataSet::bk6);
        data.SetLevel(0, sketch);
        data.WriteTo(dir_.path());
        here_ = std::make_unique<mkdata::ScopedChdir>(dir_.path());
        std::strcpy(extension, "bk6");
        std::strcpy(graphext, "bk6");
        std::strcpy(audioext, "bk6");
        screenWidth = 640;
        screenHeight = 400;
        screenBits = 8;
        fullscreen = false;
        VL_SetVGAPlaneMode();
        PM_Startup();
        CA_Startup();
        BuildTables();
        SetupWalls();
        NewViewSize(21);  // no status bar to draw
        NewGame(3, 0);
        ingame = true;
        SetupGameLevel();
    }
    // Draws the frame without presenting it.
    void Frame()
    {
        std::memset(spotvis, 0, sizeof spotvis);
        spotvis[player->tilex][player->tiley] = 1;
        vbuf = static_cast<uint8_t *>(VL_LockSurface(screenBuffer)) + screenofs;
        vbufPitch = static_cast<int>(bufferPitch);
        CalcViewVariables();
        VGAClearScreen();
        WallRefresh();
        DrawScaleds();
        DrawPlayerWeapon();
        VL_UnlockSurface(screenBuffer);
        vbuf = nullptr;
    }
    void Place(int32_t x, int32_t y, int angle)
    {
        player->x = x;
        player->y = y;
        player->tilex = static_cast<uint16_t>(x >> 16);
        player->tiley = static_cast<uint16_t>(y >> 16);
        player->angle = static_cast<int16_t>(angle);
    }
    objstruct *Actor(int tx, int ty)
    {
        for (objstruct *ob = player->next; ob; ob = ob->next)
            if (ob->tilex == tx && ob->tiley == ty)
                return ob;
        return nullptr;
    }
    mkdata::TempDir dir_;
    std::unique_ptr<mkdata::ScopedChdir> here_;
    QuitHandler previousQuit_ = nullptr;
    StatusSoundRoutines previousSound_{};
    statestruct guardRow_{};
};

TEST_F(SpritesInALevel, WalkingUpToTreasureTakesItAndSeenGuardsWakeUp)
{
    Load("############\n"
         "#>..$......#\n"
         "#.#######..#\n"
         "#.#........#\n"
         "############\n");
    // Two standing guards put in by hand: one down the corridor, one behind its wall.
    SpawnNewObj(10, 1, s_grdstand);
    newobj->dir = dir_west;
    SpawnNewObj(5, 3, s_grdstand);
    newobj->dir = dir_west;
    objstruct *seen = Actor(10, 1);
    objstruct *hidden = Actor(5, 3);
    ASSERT_NE(seen, nullptr);
    ASSERT_NE(hidden, nullptr);
    const statstruct *treasure = statobjlist;
    ASSERT_EQ(treasure->itemkind, st_treasure100);

    Frame();
    EXPECT_EQ(seen->activity, act_awake);
    EXPECT_EQ(seen->flags & OF_VISIBLE, OF_VISIBLE);
    EXPECT_EQ(hidden->activity, act_dormant) << "behind the wall";
    EXPECT_EQ(hidden->flags & OF_VISIBLE, 0u);
    EXPECT_EQ(visptr - vislist, 2) << "the treasure and the guard in the corridor";
    EXPECT_EQ(treasure->sprite, 31);

    // Step by step toward the treasure: taken once its centre is within reach.
    int steps = 0;
    for (int32_t x = player->x; treasure->sprite != -1 && steps < 64; x += 0x2000, steps++) {
        Place(x, player->y, 0);
        Frame();
    }
    EXPECT_EQ(treasure->sprite, -1);
    EXPECT_EQ(gamestate.score, 100);
    EXPECT_EQ(gamestate.treasuresfound, 1);
    EXPECT_EQ(bonuscount, 18);
    // Taken on the first step past x = 3.715 tiles: the centre (4.5) less than a tile ahead of the
    // eye point (0.34 tile behind the player) once the 1/8 tile is pulled back.
    EXPECT_GT(player->x, 0x3B000);
    EXPECT_LT(player->x, 0x3B000 + 0x2000 + 0x800);
}

}  // namespace

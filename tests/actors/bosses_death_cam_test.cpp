// The death cam on the whole engine (built data set, virtual time): a boss placed by level set-up is
// killed, his last death state shows the replay message over the border colour, puts the camera
// 1.25 tiles in front of him (farther back, 1/16 tile at a time, while walls are in the way), replays
// the death, and the second time round ends the episode.
#include <gtest/gtest.h>

#include <vector>

#include "../game/demo_support.h"
#include "actors/actor_pool.h"
#include "actors/death_cam.h"
#include "actors/sight_damage.h"
#include "actors/state_table.h"
#include "frame/quit.h"
#include "player/status_bar.h"
#include "video/display.h"
#include "world/view_geometry.h"

namespace {

std::vector<int> &Heard()
{
    static std::vector<int> heard;
    return heard;
}
void RecordSound(soundnames sound, const objstruct *) { Heard().push_back(sound); }

// Map 0: Schabb at the east end of a three-wide hall, the player at its west end. Map 1: the same
// with a pillar between them, 1.25 tiles in front of Schabb.
const char *kOpenHall =
    "#########\n"
    "#.......#\n"
    "#>....S.#\n"
    "#.......#\n"
    "#########\n"
    "S = schabbs\n";
const char *kPillarHall =
    "#########\n"
    "#.......#\n"
    "#>..#.S.#\n"
    "#.......#\n"
    "#########\n"
    "S = schabbs\n";
// Maps 2 … 4: Gift, Fat and the final boss in armour in the open hall.
const char *kGiftHall = "#########\n#.......#\n#>....H.#\n#.......#\n#########\nH = gift\n";
const char *kFatHall = "#########\n#.......#\n#>....T.#\n#.......#\n#########\nT = fat\n";
const char *kFinalHall = "#########\n#.......#\n#>....V.#\n#.......#\n#########\nV = finalboss\n";

class DeathCam : public ::testing::Test {
 protected:
    static void SetUpTestSuite()
    {
        mkdata::DataSetFixture data(mkdata::DataSet::bk6);
        data.SetLevel(0, kOpenHall);
        data.SetLevel(1, kPillarHall);
        data.SetLevel(2, kGiftHall);
        data.SetLevel(3, kFatHall);
        data.SetLevel(4, kFinalHall);
        demotest::StartEngineWith(data, 320, 200);
    }
    static void TearDownTestSuite() { playengine::StopEngine(); }

    void SetUp() override
    {
        previousSound_ = SetActorSoundHook(RecordSound);
        Heard().clear();
    }
    void TearDown() override
    {
        SetActorSoundHook(previousSound_);
        bordercol = 127;
    }

    // Sets up a map, kills its boss with the player at his start and runs the boss alone (4-tic
    // frames) until the first death cam has begun. Returns the boss.
    static objstruct *KillAndRunToTheDeathCam(int mapnum, actorkind_t kind = ak_schabb)
    {
        playengine::StartLevel(mapnum);
        objstruct *boss = nullptr;
        for (objstruct *ob = player->next; ob; ob = ob->next)
            if (ob->kind == kind)
                boss = ob;
        if (!boss)
            return nullptr;
        KillActor(boss);
        EXPECT_EQ(gamestate.killposx, player->x);
        for (int i = 0; i < 200 && !gamestate.victory; i++) {
            tics = 4;
            DoActor(boss);
        }
        return boss;
    }

    ActorSoundHook previousSound_ = nullptr;
};

TEST_F(DeathCam, CameraInFrontOfTheBossThenReplayThenVictory)
{
    objstruct *boss = KillAndRunToTheDeathCam(0);
    ASSERT_NE(boss, nullptr) << "level set-up placed Schabb";
    ASSERT_TRUE(gamestate.victory);
    EXPECT_EQ(Heard(), std::vector<int>{63}) << "one death scream so far";
    EXPECT_EQ(player->state, s_deathcam);
    EXPECT_EQ(player->angle, 0) << "looking east at the boss";
    // 1.25 tiles in front of him on the line from the kill position.
    EXPECT_EQ(player->x, boss->x - 0x14000);
    EXPECT_EQ(player->y, boss->y);
    EXPECT_EQ(player->tilex, static_cast<uint32_t>(player->x) >> 16);
    EXPECT_EQ(plux, static_cast<uint16_t>(static_cast<uint32_t>(player->x) >> 8));
    EXPECT_EQ(boss->state, s_schabbdie1) << "the death starts over";
    EXPECT_EQ(playstate, ps_playing);

    // The border colour was fizzled over the view and the message shown: that frame is still on the
    // display (the buffer already holds the new play border).
    SDL_Surface *s = screen;
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(SDL_LockSurface(s), 0);
    long border = 0;
    const uint8_t *pixels = static_cast<const uint8_t *>(s->pixels);
    for (int y = 0; y < 160; y++)
        for (int x = 0; x < 320; x++)
            border += pixels[y * s->pitch + x] == bordercol;
    SDL_UnlockSurface(s);
    EXPECT_GT(border, 320 * 160 / 2);

    for (int i = 0; i < 200 && playstate == ps_playing; i++) {
        tics = 4;
        DoActor(boss);
    }
    EXPECT_EQ(playstate, ps_victorious) << "the end of the replay ends the episode";
    EXPECT_EQ(Heard(), (std::vector<int>{63, 63})) << "the replay screams again";
}

TEST_F(DeathCam, CameraBacksOffPastAWall)
{
    bordercol = 29;  // the other message path: font 1 on a changed border colour
    objstruct *boss = KillAndRunToTheDeathCam(1);
    ASSERT_NE(boss, nullptr);
    ASSERT_TRUE(gamestate.victory);
    // The pillar is tile 4; the 0x5800 box is clear of it once the centre is west of 4 − 0x5800.
    const int32_t d = boss->x - player->x;
    EXPECT_EQ(d, 0x2E000) << "the first 1/16-tile step back whose box misses the pillar";
    EXPECT_TRUE(CheckPosition(player));
    EXPECT_EQ(player->y, boss->y);
}

TEST_F(DeathCam, GiftFatAndTheFinalBossEndTheEpisodeTheSameWay)
{
    struct Case {
        int map;
        actorkind_t kind;
        statenum_t firstdeath;
        int scream;
    } cases[] = {
        {2, ak_gift, s_giftdie1, 79},
        {3, ak_fat, s_fatdie1, 84},
        {4, ak_vorhaul, s_vorhauldie1, 54},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.map);
        Heard().clear();
        objstruct *boss = nullptr;
        if (c.kind == ak_vorhaul) {
            // First the armour: it falls and the second form steps out of it.
            playengine::StartLevel(c.map);
            objstruct *mecha = nullptr;
            for (objstruct *ob = player->next; ob; ob = ob->next)
                if (ob->kind == ak_mechavorhaul)
                    mecha = ob;
            ASSERT_NE(mecha, nullptr);
            KillActor(mecha);
            for (int i = 0; i < 20; i++) {
                tics = 4;
                DoActor(mecha);
            }
            for (objstruct *ob = player->next; ob; ob = ob->next)
                if (ob->kind == ak_vorhaul)
                    boss = ob;
            ASSERT_NE(boss, nullptr);
            EXPECT_FALSE(gamestate.victory) << "the armour's fall is no end";
            KillActor(boss);
            for (int i = 0; i < 200 && !gamestate.victory; i++) {
                tics = 4;
                DoActor(boss);
            }
            Heard().erase(Heard().begin(), Heard().end() - 2);  // the armour's scream and the gurgle
        } else {
            boss = KillAndRunToTheDeathCam(c.map, c.kind);
            ASSERT_NE(boss, nullptr);
        }
        ASSERT_TRUE(gamestate.victory);
        EXPECT_EQ(boss->state, c.firstdeath);
        EXPECT_EQ(player->state, s_deathcam);
        EXPECT_EQ(player->x, boss->x - 0x14000);
        Heard().clear();
        for (int i = 0; i < 200 && playstate == ps_playing; i++) {
            tics = 4;
            DoActor(boss);
        }
        EXPECT_EQ(playstate, ps_victorious);
        ASSERT_FALSE(Heard().empty());
        EXPECT_EQ(Heard().front(), c.scream) << "the replay screams again";
    }
}

}  // namespace

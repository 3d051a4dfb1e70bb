// The view seam: drawings of the view between two tics (any pose, doors and push wall anywhere, the
// actors moved, on one thread or four) leave everything the game reads exactly as the tic's own pass
// left it: the demo state hash, the saved game, the seen tiles, the actors, statics and doors, the
// view variables and the aim's projection; and each picture drawn on four threads is the one a single
// thread draws.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "../game/demo_support.h"
#include "actors/actor_pool.h"
#include "data/cache.h"
#include "data/page_file.h"
#include "extras/render_threads.h"
#include "extras/settings.h"
#include "extras/smooth_motion.h"
#include "extras/view_additions.h"
#include "frame/clock.h"
#include "frame/quit.h"
#include "frame/saved_game.h"
#include "frame/startup.h"
#include "game/play_loop.h"
#include "player/status_bar.h"
#include "hall_test.h"
#include "render_scene.h"
#include "world/doors.h"
#include "world/level_grid.h"
#include "world/push_walls.h"
#include "world/raycast.h"
#include "world/statics.h"
#include "world/view.h"

namespace {

using renderscene::Global;

// What the game reads, hashes or saves, in one list of named byte blocks.
struct GameReads {
    std::vector<std::pair<std::string, std::vector<uint8_t>>> blocks;

    template <typename T>
    void Add(const std::string &name, const T &value)
    {
        const uint8_t *p = reinterpret_cast<const uint8_t *>(&value);
        blocks.emplace_back(name, std::vector<uint8_t>(p, p + sizeof value));
    }

    static GameReads Take()
    {
        GameReads r;
        r.Add("demo state hash", demotest::HashGameState());
        r.blocks.emplace_back("saved game", BuildSavedGameBody());
        r.Add("spotvis", spotvis);
        r.Add("objlist", objlist);
        r.Add("statobjlist", statobjlist);
        r.Add("laststatobj", laststatobj);
        r.Add("doorobjlist", doorobjlist);
        r.Add("doorposition", doorposition);
        r.Add("pwallstate", pwallstate);
        r.Add("pwallpos", pwallpos);
        r.Add("pwallx", pwallx);
        r.Add("pwally", pwally);
        r.Add("pwalldir", pwalldir);
        r.Add("pwalltile", pwalltile);
        r.Add("tilemap", tilemap);
        r.Add("actorat", actorat);
        r.Add("gamestate", gamestate);
        r.Add("viewx", viewx);
        r.Add("viewy", viewy);
        r.Add("viewangle", viewangle);
        r.Add("midangle", midangle);
        r.Add("viewsin", viewsin);
        r.Add("viewcos", viewcos);
        r.Add("focaltx", focaltx);
        r.Add("focalty", focalty);
        r.Add("viewtx", viewtx);
        r.Add("viewty", viewty);
        r.Add("xpartialdown", xpartialdown);
        r.Add("xpartialup", xpartialup);
        r.Add("ypartialdown", ypartialdown);
        r.Add("ypartialup", ypartialup);
        r.Add("centerx", centerx);
        r.Add("shootdelta", shootdelta);
        r.Add("tics", tics);
        r.Add("lasttimecount", lasttimecount);
        return r;
    }

    // The first block that differs from `other`, or "".
    std::string FirstDifference(const GameReads &other) const
    {
        for (size_t i = 0; i < blocks.size(); i++)
            if (blocks[i].second != other.blocks[i].second)
                return blocks[i].first;
        return "";
    }
};

class ViewSeam : public renderscene::HallTest {
protected:
    void TearDown() override
    {
        SmoothMotionReset();
        HallTest::TearDown();
    }
};

// One tic as the play loop plays it: the view through the seam, then the level clock.
void PlayTic()
{
    lasttimecount = static_cast<int32_t>(GetTimeCount());
    ThreeDRefresh();
    gamestate.leveltics += tics;
    AdvanceVirtualClock(15);
}

// FNV-1a of the screen buffer.
uint64_t ScreenHash()
{
    const uint8_t *pixels = VL_LockSurface(screenBuffer);
    uint64_t h = 1469598103934665603ull;
    for (size_t i = 0; i < static_cast<size_t>(bufferPitch) * screenHeight; i++) {
        h ^= pixels[i];
        h *= 1099511628211ull;
    }
    VL_UnlockSurface(screenBuffer);
    return h;
}

// A pose of the test: where the player's eye stands and what the scene looks like.
struct Pose {
    int32_t x, y;
    int16_t angle;
    bool inreach;  // stands facing a pick-up within grabbing reach
};

TEST_F(ViewSeam, DrawingsBetweenTwoTicsLeaveEverythingTheGameReads)
{
    renderscene::OpenHall(640, 400, 32);
    settings::smooth.Change(true);
    playstate = ps_playing;
    fizzlein = false;
    tics = 1;
    SmoothMotionReset();
    // Two tics: the player walks a little and turns; a door opens.
    renderscene::PlacePlayer(Global(8.5), Global(7.5), 0);
    PlayTic();
    renderscene::PlacePlayer(Global(8.8), Global(7.4), 8);
    doorposition[0] = 0x9000;
    PlayTic();

    // The poses: open tiles at random places and angles; every fifth one in a doorway or on the push
    // wall's tiles (or the tiles beside them), every fifth facing a pick-up from within reach.
    std::vector<std::pair<int, int>> open, doorways, pickups;
    for (int x = 0; x < MAPSIZE; x++)
        for (int y = 0; y < MAPSIZE; y++) {
            if (tilemap[x][y] == 0)
                open.emplace_back(x, y);
            if ((tilemap[x][y] & 0x80) || tilemap[x][y] == PWALLMARK)
                for (int dx = -1; dx <= 1; dx++)
                    for (int dy = -1; dy <= 1; dy++) {
                        const uint8_t t = tilemap[x + dx][y + dy];
                        if (t == 0 || (t & 0x80) || t == PWALLMARK)
                            doorways.emplace_back(x + dx, y + dy);
                    }
        }
    for (const statstruct *s = statobjlist; s < laststatobj; s++)
        if (s->sprite != -1 && (s->flags & SF_PICKUP))
            pickups.emplace_back(s->tilex, s->tiley);
    ASSERT_GT(pickups.size(), 2u);
    ASSERT_GT(doorways.size(), 10u);
    std::mt19937 random(2027);
    std::vector<Pose> poses;
    while (poses.size() < 1000) {
        Pose p{};
        p.angle = static_cast<int16_t>(random() % 360);
        if (poses.size() % 5 == 4) {
            // 0.3 tile before the pick-up's centre, facing it: the eye sees it about 0.5 tile ahead.
            const auto &t = pickups[random() % pickups.size()];
            p.x = (t.first << 16) + 0x8000 - FixedMul(0x4CCC, costable[p.angle]);
            p.y = (t.second << 16) + 0x8000 + FixedMul(0x4CCC, sintable[p.angle]);
            p.inreach = true;
        } else {
            const auto &t = poses.size() % 5 == 1 ? doorways[random() % doorways.size()] : open[random() % open.size()];
            p.x = (t.first << 16) + 0x1000 + static_cast<int32_t>(random() % 0xE000);
            p.y = (t.second << 16) + 0x1000 + static_cast<int32_t>(random() % 0xE000);
        }
        poses.push_back(p);
    }

    const GameReads tic = GameReads::Take();
    ViewStorage records;
    int32_t actorplaces[MAXACTORS][2];
    uint16_t doorplaces[MAXDOORS];
    std::vector<uint64_t> onethread(poses.size());
    int withthings = 0;
    for (int threads : {1, 4}) {
        settings::render_threads.Change(threads);
        for (size_t i = 0; i < poses.size(); i++) {
            const Pose &p = poses[i];
            // The same scene for the pose on one thread and on four.
            std::mt19937 random(static_cast<uint32_t>(i));
            if (i % 7 == 3) {
                // Smooth motion's own drawing between the two tics.
                SmoothMotionDraw(static_cast<uint32_t>(random() % 65537), 0);
            } else {
                // Doors anywhere between shut and open, the push wall anywhere on its way, the actors
                // up to a third of a tile off their places.
                for (int d = 0; d < MAXDOORS; d++)
                    doorplaces[d] = static_cast<uint16_t>(random());
                for (objstruct *ob = player->next; ob; ob = ob->next) {
                    actorplaces[ob - objlist][0] = ob->x + static_cast<int32_t>(random() % 0xA000) - 0x5000;
                    actorplaces[ob - objlist][1] = ob->y + static_cast<int32_t>(random() % 0xA000) - 0x5000;
                }
                ViewDrawing d{};
                d.projection = GameProjection();
                d.eye = ViewEyeAt(p.x, p.y, p.angle);
                d.scene = {doorplaces, static_cast<uint16_t>(random() % 64), actorplaces};
                records.Attach(d);
                ShowViewDrawing(d, 0);
                withthings += d.numvisible > 0;
            }
            // Drawn in parts on four threads, the picture is the one a single thread draws.
            const uint64_t screen = ScreenHash();
            if (threads == 1)
                onethread[i] = screen;
            else
                ASSERT_EQ(screen, onethread[i]) << "pose " << i << " on four threads";
            const std::string changed = GameReads::Take().FirstDifference(tic);
            ASSERT_EQ(changed, "") << "pose " << i << " (" << p.x / 65536.0 << ", " << p.y / 65536.0 << ", angle "
                                   << p.angle << (p.inreach ? ", a pick-up in reach" : "") << "), " << threads
                                   << " threads, changed " << changed;
        }
    }
    // The drawings do draw: different pictures, things in view.
    EXPECT_GT(std::set<uint64_t>(onethread.begin(), onethread.end()).size(), 900u);
    EXPECT_GT(withthings, 500);

    // The control: the game's own frame from a pose in reach of a pick-up takes it, and the list shows it.
    settings::smooth.Change(false);
    settings::render_threads.Change(1);
    int taken = 0;
    for (const Pose &p : poses) {
        if (!p.inreach)
            continue;
        renderscene::PlacePlayer(p.x, p.y, p.angle);
        const auto left = [] {
            int n = 0;
            for (const statstruct *s = statobjlist; s < laststatobj; s++)
                n += s->sprite != -1;
            return n;
        };
        const int before = left();
        ThreeDRefresh();
        taken += left() < before;
        if (taken)
            break;
    }
    EXPECT_GT(taken, 0) << "no pose in reach of a pick-up took it in the game's own frame";
    EXPECT_NE(GameReads::Take().FirstDifference(tic), "");
}

}  // namespace

// The game loop and the death sequence on the engine, on virtual time: the play states lead from level
// to level (completed, the secret elevator and back, warp, abort, a new game from the menu), a death
// costs a life and retries the level with the score it started with, the last death and a victory end
// the game through the high-score table; the death turn goes the shorter way to the killer, two degrees
// a tic, and the view fills with red.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "demo_support.h"
#include "game/game_loop.h"
#include "game/high_scores.h"
#include "input/input_manager.h"
#include "menu/main_menu.h"
#include "player/status_bar.h"
#include "video/display.h"
#include "world/view_geometry.h"

namespace {

// ---- Whole games ----

// What the scripted hook saw when a level had been played for a few frames.
struct LevelVisit {
    int16_t episode, level;
    int32_t score, startscore;
    int16_t lives, health, ammo, keys;
    int32_t weapon;
};

struct GameScript {
    std::vector<std::function<void()>> actions;  // one per level visit, in order
    size_t next = 0;
    bool acted = false;
    std::vector<LevelVisit> visits;
    demotest::KeyFeeder keys;
    bool escape = false;  // also press Escape between the Returns (only where no level follows: it opens the menu in play)
};
GameScript *script = nullptr;

// On every virtual sleep: once a level has run 8 tics, note the game state and apply the next action
// (which ends the play loop by a play state); outside play, press Return now and then for the
// intermission, the death wait, the victory screens and the high-score name.
void GameHook(uint32_t)
{
    GameScript &s = *script;
    if (gamestate.leveltics < 8)
        s.acted = false;
    if (ingame && playstate == ps_playing && gamestate.leveltics >= 8 && !s.acted) {
        s.acted = true;
        s.visits.push_back({gamestate.episode, gamestate.level, gamestate.score, gamestate.startscore, gamestate.lives,
                            gamestate.health, gamestate.ammo, gamestate.keys, gamestate.weapon});
        if (s.next < s.actions.size() && s.visits.size() < 40) {
            s.actions[s.next++]();
        } else {
            // Out of script: end the game.
            gamestate.lives = 0;
            playstate = ps_died;
        }
    }
    if (!ingame) {
        if (s.keys.empty()) {
            s.keys.Type(SDLK_RETURN);
            if (s.escape)
                s.keys.Type(SDLK_ESCAPE);  // the end text pages close on Escape only
        }
        s.keys.Feed();
    }
}

class GameLoopRun : public ::testing::Test {
 protected:
    static void SetUpTestSuite() { playengine::StartEngine(320, 200); }
    static void TearDownTestSuite() { playengine::StopEngine(); }
    void SetUp() override
    {
        SDL_Event drain;
        while (SDL_PollEvent(&drain)) {
        }
        IN_ClearKeysDown();
        extravbls = 2;  // a sleep after every frame, where the hook looks at the game
        SetDefaultHighScores();
        // The menu as a game started from it leaves it: the score item ends the game.
        EnableEndGameMenuItem();
    }
    void TearDown() override
    {
        SetSleepHook(nullptr);
        script = nullptr;
        extravbls = 0;
        IN_ClearKeysDown();
    }
    // Runs GameLoop under the script; returns what the hook saw.
    static std::vector<LevelVisit> Play(GameScript &s)
    {
        script = &s;
        SetVirtualClock(true, 50000);
        SetSleepHook(GameHook);
        GameLoop();
        SetSleepHook(nullptr);
        script = nullptr;
        return s.visits;
    }
};

TEST_F(GameLoopRun, PlayStatesLeadFromLevelToLevelUntilTheLastLifeIsLost)
{
    NewGame(1, 2);  // episode 3: the secret level leads back to level 7
    gamestate.level = 5;
    GameScript s;
    s.actions = {
        [] { gamestate.score += 100; gamestate.keys = 1; playstate = ps_completed; },  // 5 → 6
        [] { playstate = ps_secretlevel; },                                            // 6 → 9
        [] { playstate = ps_completed; },                                              // 9 → 7
        [] {  // dies on 7 with points made, a better weapon, keys, few health
            gamestate.score += 1000;
            gamestate.health = 5;
            gamestate.ammo = 50;
            gamestate.keys = 3;
            gamestate.weapon = gamestate.selweapon = gamestate.topweapon = 2;
            pwallstate = 5;
            playstate = ps_died;
        },
        [] { gamestate.level = 8; playstate = ps_warped; },  // the retry of 7, warped to 8
        [] { playstate = ps_abort; },                        // 8 set up afresh
        [] { NewGame(2, 2); gamestate.level = 3; },          // the menu starts a new game
        [] { playstate = ps_died; },                         // four deaths: 3, 2, 1, 0 lives left
        [] { playstate = ps_died; },
        [] { playstate = ps_died; },
        [] { playstate = ps_died; },
    };
    const std::vector<LevelVisit> v = Play(s);

    ASSERT_EQ(v.size(), 11u);
    const int16_t levels[] = {5, 6, 9, 7, 7, 8, 8, 3, 3, 3, 3};
    for (size_t i = 0; i < v.size(); i++) {
        EXPECT_EQ(v[i].episode, 2) << "visit " << i;
        EXPECT_EQ(v[i].level, levels[i]) << "visit " << i;
        EXPECT_EQ(v[i].score, v[i].startscore) << "every level starts with the score it started with, visit " << i;
    }
    // A completed level's score (its points and the intermission's bonus) carries on; keys do not.
    EXPECT_GE(v[1].startscore, v[0].score + 100);
    EXPECT_EQ(v[1].keys, 0);
    EXPECT_GE(v[3].startscore, v[1].startscore);
    // The retry after the death: the score the level started with, a life less, fresh gear.
    EXPECT_EQ(v[4].startscore, v[3].startscore);
    EXPECT_EQ(v[4].lives, v[3].lives - 1);
    EXPECT_EQ(v[4].health, 100);
    EXPECT_EQ(v[4].ammo, 8);
    EXPECT_EQ(v[4].keys, 0);
    EXPECT_EQ(v[4].weapon, 1);
    // Warp and abort keep lives and score.
    EXPECT_EQ(v[5].lives, v[4].lives);
    EXPECT_EQ(v[6].lives, v[4].lives);
    EXPECT_EQ(v[6].score, v[4].score);
    // The new game from the menu starts over with three lives and no points.
    EXPECT_EQ(v[7].lives, 3);
    EXPECT_EQ(v[7].score, 0);
    EXPECT_EQ(v[8].lives, 2);
    EXPECT_EQ(v[10].lives, 0);
    // Game over: the last death made the lives −1, and the menu shows the scores again.
    EXPECT_EQ(gamestate.lives, -1);
    EXPECT_EQ(playstate, ps_died);
    EXPECT_STREQ(MainItems[mi_viewscores].label, "Pontszamok");
    EXPECT_EQ(MainItems[mi_viewscores].action, CP_ViewScores);
    EXPECT_FALSE(ingame);
}

TEST_F(GameLoopRun, VictoryEndsTheGameAndEntersTheHighScore)
{
    NewGame(3, 0);
    gamestate.level = 2;
    GameScript s;
    s.actions = {[] { gamestate.score += 123456; playstate = ps_victorious; }};
    s.escape = true;
    const std::vector<LevelVisit> v = Play(s);
    ASSERT_EQ(v.size(), 1u);
    EXPECT_EQ(playstate, ps_victorious);
    EXPECT_EQ(gamestate.lives, 3);
    // The result goes into the table with the level reached (the game's level + 1).
    EXPECT_EQ(Scores[0].score, 123456);
    EXPECT_EQ(Scores[0].completed, 3);
    EXPECT_EQ(Scores[0].episode, 0);
    EXPECT_STREQ(MainItems[mi_viewscores].label, "Pontszamok");
    EXPECT_EQ(MainItems[mi_viewscores].action, CP_ViewScores);
}

TEST_F(GameLoopRun, SecretLevelLeadsBackByEpisode)
{
    // Completing level 9 continues at ElevatorBackTo of the episode.
    for (int episode = 0; episode < 6; episode++) {
        NewGame(1, episode);
        gamestate.level = 9;
        GameScript s;
        s.actions = {[] { playstate = ps_completed; }, [] { gamestate.lives = 0; playstate = ps_died; }};
        const std::vector<LevelVisit> v = Play(s);
        ASSERT_EQ(v.size(), 2u) << "episode " << episode;
        EXPECT_EQ(v[1].level, ElevatorBackTo[episode]) << "episode " << episode;
        EXPECT_EQ(v[1].episode, episode);
    }
}

// ---- The death sequence ----

std::vector<int16_t> *angles = nullptr;
void AngleHook(uint32_t)
{
    if (angles && (angles->empty() || angles->back() != player->angle))
        angles->push_back(player->angle);
}

class DiedSequence : public ::testing::Test {
 protected:
    static void SetUpTestSuite() { playengine::StartEngine(320, 200); }
    static void TearDownTestSuite() { playengine::StopEngine(); }
    void SetUp() override
    {
        SetVirtualClock(true, 70000);
        playengine::StartLevel(0);
        if (screenfaded)
            VL_FadeIn(0, 255, gamepal, 1);
        lasttimecount = static_cast<int32_t>(GetTimeCount());
        tics = 1;
    }
    void TearDown() override
    {
        SetSleepHook(nullptr);
        angles = nullptr;
    }
    // Runs Died with the player facing `angle`; returns the angles shown, in order.
    static std::vector<int16_t> Die(int angle)
    {
        static std::vector<int16_t> seen;
        seen.clear();
        player->angle = static_cast<int16_t>(angle);
        seen.push_back(player->angle);
        angles = &seen;
        SetSleepHook(AngleHook);
        Died();
        SetSleepHook(nullptr);
        angles = nullptr;
        return seen;
    }
    static objstruct *Killer(int32_t dx, int32_t dy)
    {
        GetNewActor();
        newobj->kind = ak_guard;
        newobj->x = player->x + dx;
        newobj->y = player->y + dy;
        return newobj;
    }
};

TEST_F(DiedSequence, TurnsTheShorterWayTwoDegreesATic)
{
    const struct {
        int start;
        int32_t dx, dy;  // killer offset (16.16), or 0, 0 for no killer
        bool killer;
        int target;
        int step;  // +2 counter-clockwise, −2 clockwise
    } cases[] = {
        {0, 0x20000, -0x20000, true, 45, 2},    // north-east: up through 2, 4 … 44, 45
        {10, 0x20000, 0x20000, true, 314, -2},  // south-east (314.99999° truncated): down through 0 and 358
        {300, 0x20000, -0x20000, true, 45, 2},  // the short way passes 359 → 0
        {90, 0, 0, false, 270, -2},             // no killer: a half turn; equal ways go clockwise
        {200, 0, 0, false, 20, -2},             // 200 + 180 − 360
    };
    for (const auto &c : cases) {
        SetUp();
        killerobj = c.killer ? Killer(c.dx, c.dy) : nullptr;
        const std::vector<int16_t> seen = Die(c.start);
        ASSERT_GE(seen.size(), 2u);
        EXPECT_EQ(seen.back(), c.target) << "from " << c.start;
        EXPECT_EQ(player->angle, c.target);
        for (size_t i = 1; i < seen.size(); i++) {
            int change = seen[i] - seen[i - 1];
            if (change > 180)
                change -= 360;
            if (change < -180)
                change += 360;
            if (i + 1 < seen.size())
                EXPECT_EQ(change, c.step) << "from " << c.start << ", step " << i;
            else
                EXPECT_TRUE(change * c.step > 0 && std::abs(change) <= 2) << "last step " << change;
        }
    }
}

TEST_F(DiedSequence, RedViewALifeLostAndFreshGear)
{
    killerobj = nullptr;
    gamestate.lives = 1;
    gamestate.health = 0;
    gamestate.ammo = 40;
    gamestate.keys = 3;
    gamestate.weapon = gamestate.selweapon = gamestate.topweapon = 3;
    gamestate.score = 4321;
    gamestate.kills = 7;
    gamestate.attackstep = 2;
    gamestate.attacktics = 5;
    gamestate.weaponpic = 3;
    pwallstate = 20;
    pwallpos = 30;
    const int32_t leveltics = gamestate.leveltics;
    Die(0);

    // The view window is red on the screen and in the buffer.
    const uint8_t *buffer = static_cast<const uint8_t *>(screenBuffer->pixels);
    const uint8_t *shown = static_cast<const uint8_t *>(screen->pixels);
    for (int corner = 0; corner < 4; corner++) {
        const unsigned x = viewscreenx + (corner & 1 ? viewwidth - 1 : 0);
        const unsigned y = viewscreeny + (corner & 2 ? viewheight - 1 : 0);
        EXPECT_EQ(buffer[y * screenBuffer->pitch + x], 4) << x << ", " << y;
        EXPECT_EQ(shown[y * screen->pitch + x], 4) << x << ", " << y;
    }
    EXPECT_NE(buffer[(viewscreeny + viewheight) * screenBuffer->pitch + viewscreenx], 4) << "the status bar is not";

    EXPECT_EQ(gamestate.lives, 0);
    EXPECT_EQ(gamestate.health, 100);
    EXPECT_EQ(gamestate.ammo, 8);
    EXPECT_EQ(gamestate.keys, 0);
    EXPECT_EQ(gamestate.weapon, 1);
    EXPECT_EQ(gamestate.selweapon, 1);
    EXPECT_EQ(gamestate.topweapon, 1);
    EXPECT_EQ(gamestate.attackstep, 0);
    EXPECT_EQ(gamestate.attacktics, 0);
    EXPECT_EQ(gamestate.weaponpic, 0);
    EXPECT_EQ(pwallstate, 0);
    EXPECT_EQ(pwallpos, 0);
    // Score, tallies and the level clock are the game loop's and the level set-up's business.
    EXPECT_EQ(gamestate.score, 4321);
    EXPECT_EQ(gamestate.kills, 7);
    EXPECT_EQ(gamestate.leveltics, leveltics);

    // The last life: −1 and nothing else reset (the game is over).
    gamestate.health = 0;
    gamestate.ammo = 40;
    Die(0);
    EXPECT_EQ(gamestate.lives, -1);
    EXPECT_EQ(gamestate.health, 0);
    EXPECT_EQ(gamestate.ammo, 40);
    EXPECT_EQ(gamestate.weapon, -1);
}

}  // namespace

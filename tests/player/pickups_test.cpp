// Pick-ups, points, damage and the face's looks: the rules behind the status bar, with the bar
// itself hidden (full-screen view in a game) so only the game state and the sounds are looked at.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "game/game_state.h"
#include "game/play_loop.h"
#include "player/status_bar.h"
#include "video/random_table.h"
#include "world/statics.h"
#include "world/view_geometry.h"

namespace {

// The sound numbers asked for since the last SetUp, in order of request. It sits at namespace
// scope because RecordSound is a free function and has no fixture to reach.
std::vector<int> sounds;
// What PlayingSound reports. 0 stands for silence, and the face test sets 38 to make the grin's
// sound seem to be still running.
uint16_t playingsound = 0;

// Stands in for the routine that starts a sound: it notes the number and plays nothing, so tests
// can check both which sounds were asked for and how often.
int RecordSound(soundnames s)
{
    sounds.push_back(s);
    return 0;
}

uint16_t PlayingSound()
{
    return playingsound;
}

// Puts the game state into a known condition for each test. The tests that run through tables also
// call SetUp themselves between rows, so a row never sees the score, lives or flashes left by the
// one before.
class StatusRules : public ::testing::Test {
protected:
    void SetUp() override
    {
        previous_ = SetStatusSoundRoutines({RecordSound, PlayingSound});
        savedviewsize_ = viewsize;
        viewsize = 21;  // the bar is hidden: nothing is drawn
        ingame = true;
        sounds.clear();
        playingsound = 0;
        // The checks on score, treasuresfound and lives compare with fixed numbers, so they depend
        // on this reset and on the values set below it.
        gamestate = gametype{};
        // Above 0 damage is taken whole; at 0 it would be quartered, which the damage test sets up
        // for itself.
        gamestate.difficulty = 2;
        gamestate.health = 50;
        gamestate.ammo = 50;
        gamestate.lives = 3;
        // Far enough above a score of 0 that the largest treasure, 5000 points, earns no extra
        // life.
        gamestate.nextlifeat = 40000;
        gamestate.weapon = gamestate.selweapon = gamestate.topweapon = 1;
        bonuscount = damagecount = 0;
        godmode = 0;
        playstate = ps_playing;
        LastAttacker = killerobj = nullptr;
        demorecord = demoplayback = false;
    }
    void TearDown() override
    {
        SetStatusSoundRoutines(previous_);
        viewsize = savedviewsize_;
        ingame = false;
    }
    StatusSoundRoutines previous_{};
    int savedviewsize_ = 0;
};

// One condition of the player before touching an object. keys is a bit mask, and weapon is copied
// to the current, the chosen and the best weapon alike.
struct Start {
    const char *name;
    int16_t health, ammo, keys;
    int32_t weapon;
};

// What one kind of object must do: the expected first sound, the condition for taking it, and a
// check that gets both the start and the resulting state, so that effects can be worked out
// relative to the start.
struct Kind {
    int kind;
    int sound;
    std::function<bool(const Start &)> taken;             // the rule for taking it
    std::function<void(const Start &, const gametype &)> check;  // the effect when taken
};

TEST_F(StatusRules, EveryPickUpAgainstHealthAmmunitionWeaponsAndKeys)
{
    // The values straddle the limits: 10 and 11 lie on either side of the rule for st_heal1, 98
    // leaves room for one more round and 99 for none, and health 100 refuses healing.
    const std::vector<Start> starts = {
        {"health 10", 10, 50, 0, 1}, {"health 11", 11, 50, 0, 1}, {"health 100", 100, 50, 0, 1},
        {"ammo 98", 50, 98, 0, 1},   {"ammo 99", 50, 99, 0, 1},
        {"knife", 50, 50, 0, 0},     {"pistol", 50, 50, 0, 1},    {"machine gun", 50, 50, 0, 2},
        {"chain gun", 50, 50, 0, 3},
        {"gold key", 50, 50, 1, 1},  {"silver key", 50, 50, 2, 1}, {"key 3", 50, 50, 4, 1},
        {"key 4", 50, 50, 8, 1},
    };
    auto always = [](const Start &) { return true; };
    // The highest start that is healed here is 50, so the largest result is 75 and the limit is
    // not reached; HealingStopsAtOneHundred covers it.
    auto healed = [](int n) {
        return [n](const Start &s, const gametype &g) { EXPECT_EQ(g.health, std::min(100, s.health + n)); };
    };
    // From 98 rounds, a pick-up of 8 gives 99 and the other 7 are lost.
    auto ammo = [](int n) {
        return [n](const Start &s, const gametype &g) { EXPECT_EQ(g.ammo, std::min(99, s.ammo + n)); };
    };
    // Key k sets bit k and keeps the others: key 1 on top of a mask of 4 gives 6, and key 0 on top
    // of 1 leaves 1. A key already held is therefore still taken.
    auto key = [](int k) {
        return [k](const Start &s, const gametype &g) { EXPECT_EQ(g.keys, s.keys | (1 << k)); };
    };
    auto treasure = [](int points) {
        return [points](const Start &, const gametype &g) {
            EXPECT_EQ(g.score, points);
            EXPECT_EQ(g.treasuresfound, 1);
        };
    };
    // A weapon also brings 6 rounds, and it is put into the hand only if better than the present
    // one: machine gun 2 replaces pistol 1, but with chain gun 3 in hand it adds just the
    // ammunition.
    auto weapon = [](int w) {
        return [w](const Start &s, const gametype &g) {
            EXPECT_EQ(g.ammo, std::min(99, s.ammo + 6));
            const int best = std::max<int>(w, s.weapon);
            EXPECT_EQ(g.topweapon, best);
            EXPECT_EQ(g.weapon, w > s.weapon ? w : s.weapon);
            EXPECT_EQ(g.selweapon, w > s.weapon ? w : s.weapon);
        };
    };
    const std::vector<Kind> kinds = {
        {st_heal1, 61, [](const Start &s) { return s.health <= 10; }, healed(1)},
        {st_heal4, 33, [](const Start &s) { return s.health < 100; }, healed(4)},
        {st_heal10, 33, [](const Start &s) { return s.health < 100; }, healed(10)},
        {st_heal25, 34, [](const Start &s) { return s.health < 100; }, healed(25)},
        {st_key1, 12, always, key(0)},
        {st_key2, 12, always, key(1)},
        {st_key3, 12, always, key(2)},
        {st_key4, 12, always, key(3)},
        {st_treasure100, 35, always, treasure(100)},
        {st_treasure500, 36, always, treasure(500)},
        {st_treasure1000, 37, always, treasure(1000)},
        {st_treasure5000, 45, always, treasure(5000)},
        {st_ammo8, 31, [](const Start &s) { return s.ammo < 99; }, ammo(8)},
        {st_ammo4, 31, [](const Start &s) { return s.ammo < 99; }, ammo(4)},
        {st_machinegun, 30, always, weapon(2)},
        {st_chaingun, 38, always,
         [chaingun = weapon(3)](const Start &s, const gametype &g) {
             // The chain gun obeys the general weapon rule and also starts the grin, which is what
             // the two face counters below show.
             chaingun(s, g);
             EXPECT_EQ(facetimes, 38);
             EXPECT_EQ(facecount, 0);
         }},
        {st_extralife, 44, always,
         [](const Start &s, const gametype &g) {
             // Health goes straight to 100 from whatever it was. The object counts as a treasure
             // but brings no points.
             EXPECT_EQ(g.health, 100);
             EXPECT_EQ(g.ammo, std::min(99, s.ammo + 25));
             EXPECT_EQ(g.lives, 4);
             EXPECT_EQ(g.treasuresfound, 1);
             EXPECT_EQ(g.score, 0);
         }},
    };
    for (const Kind &k : kinds)
        for (const Start &s : starts) {
            SCOPED_TRACE(testing::Message() << "kind " << k.kind << ", " << s.name);
            SetUp();
            gamestate.health = s.health;
            gamestate.ammo = s.ammo;
            gamestate.keys = s.keys;
            gamestate.weapon = gamestate.selweapon = gamestate.topweapon = s.weapon;
            // Values unlike those the chain gun must leave (0 and 38), so the check proves that
            // both counters were written.
            facecount = 17;
            facetimes = 0;
            statstruct object{};
            // Any sprite number other than -1 would do, since -1 is the mark of an object that has
            // been taken.
            object.sprite = 30;
            object.flags = SF_PICKUP;
            object.itemkind = static_cast<uint8_t>(k.kind);
            const gametype before = gamestate;
            GetBonus(&object);
            if (k.taken(s)) {
                EXPECT_EQ(object.sprite, -1);
                EXPECT_EQ(bonuscount, 18) << "the white flash";
                ASSERT_FALSE(sounds.empty());
                // Just the first sound is compared, so the check does not depend on whether others
                // follow.
                EXPECT_EQ(sounds.front(), k.sound);
                k.check(s, gamestate);
            } else {
                EXPECT_EQ(object.sprite, 30);
                EXPECT_EQ(bonuscount, 0);
                EXPECT_TRUE(sounds.empty());
                // An object left lying must not change the game state at all, so the whole
                // structure is compared and not single fields.
                EXPECT_EQ(std::memcmp(&before, &gamestate, sizeof before), 0);
            }
        }
}

TEST_F(StatusRules, AmmunitionBackAfterRunningDryReturnsTheChosenWeapon)
{
    gamestate.ammo = 0;
    gamestate.weapon = 0;  // fell back to the knife
    gamestate.selweapon = 2;
    // The ammunition was 0 before this call, which is what brings weapon back to selweapon.
    GiveAmmo(8);
    EXPECT_EQ(gamestate.weapon, 2);
    EXPECT_EQ(gamestate.ammo, 8);
    // Not in the middle of an attack.
    gamestate.ammo = 0;
    gamestate.weapon = 0;
    // selweapon is still 2 and the ammunition is again 0, so the running attack is the one
    // difference from the case above.
    gamestate.attackstep = 2;
    GiveAmmo(8);
    EXPECT_EQ(gamestate.weapon, 0);
}

TEST_F(StatusRules, PointsGiveAnExtraLifeAtEveryFortyThousand)
{
    struct Case { int32_t score, nextlifeat; int16_t lives; int points; int32_t wantnext; int16_t wantlives; int extrasounds; };
    // Reaching a threshold exactly is enough: 39999 + 1 gives a life and moves the next one to
    // 80000. One award may pass several: 100000 points from 0 pass 40000 and 80000, giving two
    // lives, two sounds and 120000 as the next threshold.
    const Case cases[] = {
        {39999, 40000, 3, 0, 40000, 3, 0},
        {39999, 40000, 3, 1, 80000, 4, 1},
        {0, 40000, 3, 100000, 120000, 5, 2},
        {79000, 80000, 8, 81000, 200000, 9, 3},  // 160000 passes 80000, 120000 and 160000
        {0, 40000, 9, 40000, 80000, 9, 1},       // no tenth life, but the sound plays
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.points);
        SetUp();
        gamestate.score = c.score;
        gamestate.nextlifeat = c.nextlifeat;
        gamestate.lives = c.lives;
        GivePoints(c.points);
        EXPECT_EQ(gamestate.score, c.score + c.points);
        EXPECT_EQ(gamestate.nextlifeat, c.wantnext);
        EXPECT_EQ(gamestate.lives, c.wantlives);
        // The sounds count the thresholds passed, not the lives gained, and so differ from the
        // change in lives once the limit of 9 is met.
        EXPECT_EQ(static_cast<int>(sounds.size()), c.extrasounds);
        for (int s : sounds)
            EXPECT_EQ(s, 44);
    }
}

TEST_F(StatusRules, DamageByDifficultyGodModeAndDying)
{
    // Only its address matters here: it is compared with LastAttacker and killerobj.
    objstruct attacker{};
    struct Case { int16_t difficulty; int god; int points; int16_t health; int16_t want; int flash; };
    // At difficulty 0 the points are shifted right by two, so 20 become 5; at 1 to 3 they count in
    // full. The flash grows by the reduced number.
    const Case cases[] = {
        {0, 0, 3, 50, 50, 0},    // 3 >> 2: no damage, still a (zero) flash and a redraw
        {0, 0, 20, 50, 45, 5},
        {1, 0, 20, 50, 30, 20},
        {2, 0, 20, 50, 30, 20},
        {3, 0, 20, 50, 30, 20},
        {3, 1, 20, 50, 50, 20},  // god mode: health stays, the red flash shows
        {3, 2, 20, 50, 50, 0},   // and with 2 not even the flash
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "difficulty " << c.difficulty << " god " << c.god);
        SetUp();
        gamestate.difficulty = c.difficulty;
        gamestate.health = c.health;
        godmode = c.god;
        TakeDamage(c.points, &attacker);
        EXPECT_EQ(gamestate.health, c.want);
        EXPECT_EQ(damagecount, c.flash);
        // The attacker is noted in each row, even where no health is lost.
        EXPECT_EQ(LastAttacker, &attacker);
        EXPECT_EQ(playstate, ps_playing);
    }
    SetUp();
    gamestate.health = 10;
    // 25 points against 10 health stop at 0 instead of going to -15.
    TakeDamage(25, &attacker);
    EXPECT_EQ(gamestate.health, 0);
    EXPECT_EQ(playstate, ps_died);
    EXPECT_EQ(killerobj, &attacker);
    // Damage from nobody (a null attacker) kills as well.
    SetUp();
    gamestate.health = 1;
    TakeDamage(4, nullptr);
    EXPECT_EQ(playstate, ps_died);
    EXPECT_EQ(killerobj, nullptr);
    // Once the victory has begun nothing hurts, but the attacker is still noted.
    SetUp();
    gamestate.victory = 1;
    TakeDamage(80, &attacker);
    EXPECT_EQ(gamestate.health, 50);
    EXPECT_EQ(damagecount, 0);
    EXPECT_EQ(LastAttacker, &attacker);
}

TEST_F(StatusRules, HealingStopsAtOneHundred)
{
    gamestate.health = 90;
    HealSelf(25);
    EXPECT_EQ(gamestate.health, 100);
    // Keys 1 and 3 set bits 1 and 3, which is 2 + 8 = 10.
    GiveKey(1);
    GiveKey(3);
    EXPECT_EQ(gamestate.keys, 10);
}

TEST_F(StatusRules, TheFaceDrawsARandomNumberEveryFrame)
{
    // A fixed start of the table makes the draws below predictable. The index moves on before the
    // entry is read, so the first number is entry 1.
    US_InitRndT(false);  // then 8, 109, 220, ...
    tics = 4;
    facecount = 0;
    gamestate.facepic = 0;
    UpdateFace();  // 8 < 4 fails: one number drawn
    EXPECT_EQ(rndindex, 1);
    EXPECT_EQ(facecount, 4);
    UpdateFace();  // 109 < 8 fails
    EXPECT_EQ(rndindex, 2);
    // With the 4 tics added this becomes 254, above the third number, 220. The change of look then
    // draws a second number in the same call, so rndindex moves from 2 to 4.
    facecount = 250;
    UpdateFace();  // 220 < 254: the look changes to the next number >> 6
    EXPECT_EQ(rndindex, 4);
    EXPECT_EQ(facecount, 0);
    // The top two bits of the number give 0 to 3, and there are three looks, so 3 is folded onto
    // 1.
    EXPECT_EQ(gamestate.facepic, rndtable[4] >> 6 == 3 ? 1 : rndtable[4] >> 6);

    // A look of 3 becomes 1.
    for (int i = 0; i < 256; i++)
        if ((rndtable[i] >> 6) == 3 && rndtable[(i + 255) & 255] < 255) {
            // The first of the two draws must be below facecount for the look to change, hence the
            // test for less than 255 above. The masks wrap round the table: for i = 0 the index
            // starts at 254 and the draws are entries 255 and 0.
            rndindex = (i + 254) & 255;  // the next two draws are entries i - 1 and i
            facecount = 255;
            tics = 0;
            UpdateFace();
            EXPECT_EQ(gamestate.facepic, 1);
            break;
        }

    // While the chain-gun grin's sound plays outside a demo, nothing is drawn.
    playingsound = 38;
    const int before = rndindex;
    UpdateFace();
    EXPECT_EQ(rndindex, before);
    // In a demo the grin lasts facetimes frames instead, and the sound does not matter.
    demoplayback = true;
    facetimes = 2;
    UpdateFace();
    UpdateFace();
    EXPECT_EQ(facetimes, 0);
    EXPECT_EQ(rndindex, before);
    // The grin is over, so drawing resumes. facecount is 0 since the last change of look and tics
    // is 0, so no number can be below it and just one is drawn.
    UpdateFace();
    EXPECT_EQ(rndindex, (before + 1) & 255);
    demoplayback = false;
}

}  // namespace

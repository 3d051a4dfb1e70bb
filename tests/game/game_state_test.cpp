// The game-state record: NewGame's defaults and the packed 71-byte and 128-byte saved layouts.
#include <gtest/gtest.h>

#include <cstring>

#include "game/game_state.h"

namespace {

// Starts from a record full of junk, so a field NewGame failed to set would still hold junk
// instead of passing by luck as a zero. The two arguments differ, so swapping difficulty and
// episode would show up.
TEST(GameState, NewGameZeroesTheRecordAndSetsTheDefaults)
{
    std::memset(&gamestate, 0x5A, sizeof gamestate);
    // Cleared first so that the check at the end proves NewGame itself raised the flag.
    startgame = false;
    NewGame(3, 5);
    EXPECT_EQ(gamestate.difficulty, 3);
    EXPECT_EQ(gamestate.level, 0);
    EXPECT_EQ(gamestate.episode, 5);
    EXPECT_EQ(gamestate.score, 0);
    EXPECT_EQ(gamestate.startscore, 0);
    EXPECT_EQ(gamestate.lives, 3);
    EXPECT_EQ(gamestate.health, 100);
    EXPECT_EQ(gamestate.ammo, 8);
    EXPECT_EQ(gamestate.keys, 0);
    EXPECT_EQ(gamestate.weapon, 1);
    EXPECT_EQ(gamestate.topweapon, 1);
    EXPECT_EQ(gamestate.selweapon, 1);
    EXPECT_EQ(gamestate.nextlifeat, 40000);
    EXPECT_EQ(gamestate.facepic, 0);
    EXPECT_EQ(gamestate.attackstep, 0);
    EXPECT_EQ(gamestate.attacktics, 0);
    EXPECT_EQ(gamestate.weaponpic, 0);
    EXPECT_EQ(gamestate.secretsfound, 0);
    EXPECT_EQ(gamestate.treasuresfound, 0);
    EXPECT_EQ(gamestate.kills, 0);
    EXPECT_EQ(gamestate.secretstotal, 0);
    EXPECT_EQ(gamestate.treasurestotal, 0);
    EXPECT_EQ(gamestate.killstotal, 0);
    EXPECT_EQ(gamestate.leveltics, 0);
    EXPECT_EQ(gamestate.killposx, 0);
    EXPECT_EQ(gamestate.killposy, 0);
    EXPECT_EQ(gamestate.victory, 0);
    EXPECT_TRUE(startgame);
}

// Each field with its offset and width in the saved record, set to a distinct value.
struct FieldCase {
    int offset;
    int width;
    // Signed 64-bit, so one table holds negative fields and full 32-bit patterns alike; it is cut
    // to the field's width before comparing.
    int64_t value;
};

// Writes a record of known values, decodes the bytes by hand against the table, then reads them
// back. Checking the bytes independently of ReadGameState catches a layout change that writer and
// reader share, which a round trip alone would let through.
TEST(GameState, EveryFieldSitsAtItsOffsetLittleEndian)
{
    gametype s{};
    s.difficulty = 0x0102;
    s.level = -2;
    s.startscore = 0x03040506;
    s.score = -70000;
    s.nextlifeat = 0x0708090A;
    s.lives = -1;
    s.health = 100;
    s.ammo = 99;
    s.keys = 0x000F;
    s.topweapon = 3;
    s.weapon = -1;
    s.selweapon = 0x11223344;
    s.facepic = 0x1516;
    s.attackstep = 0x1718;
    s.attacktics = 0x191A;
    s.weaponpic = 0x1B1C;
    s.episode = 5;
    s.secretsfound = 0x2122;
    s.treasuresfound = 0x2324;
    s.kills = 0x2526;
    s.secretstotal = 0x2728;
    s.treasurestotal = 0x292A;
    s.killstotal = 0x2B2C;
    s.leveltics = 0x31323334;
    s.killposx = -0x10000;
    s.killposy = 0x41424344;
    s.victory = 0xA5;
    const FieldCase fields[] = {
        {0, 2, 0x0102},       {2, 2, -2},           {4, 4, 0x03040506},  {8, 4, -70000},
        {12, 4, 0x0708090A},  {16, 2, -1},          {18, 2, 100},        {20, 2, 99},
        {22, 2, 0x000F},      {24, 4, 3},           {28, 4, -1},         {32, 4, 0x11223344},
        {36, 2, 0x1516},      {38, 2, 0x1718},      {40, 2, 0x191A},     {42, 2, 0x1B1C},
        {44, 2, 5},           {46, 2, 0x2122},      {48, 2, 0x2324},     {50, 2, 0x2526},
        {52, 2, 0x2728},      {54, 2, 0x292A},      {56, 2, 0x2B2C},     {58, 4, 0x31323334},
        {62, 4, -0x10000},    {66, 4, 0x41424344},  {70, 1, 0xA5},
    };
    uint8_t bytes[GAMESTATE_BYTES + 1];
    bytes[GAMESTATE_BYTES] = 0xCC;  // nothing is written past the record
    WriteGameState(s, bytes);
    EXPECT_EQ(bytes[GAMESTATE_BYTES], 0xCC);
    // End of the fields checked so far. The rows must stay in offset order, since each has to
    // begin where the one before it stopped.
    int covered = 0;
    for (const FieldCase &f : fields) {
        // Put together low byte first: bytes 02 01 at offset 0 give 0x0102.
        uint64_t got = 0;
        for (int i = 0; i < f.width; i++)
            got |= static_cast<uint64_t>(bytes[f.offset + i]) << (8 * i);
        // Drops the sign extension of negative values: −2 in a 2-byte field is compared as 0xFFFE.
        const uint64_t mask = f.width == 4 ? 0xFFFFFFFFu : f.width == 2 ? 0xFFFFu : 0xFFu;
        EXPECT_EQ(got, static_cast<uint64_t>(f.value) & mask) << "offset " << f.offset;
        EXPECT_EQ(f.offset, covered) << "fields are back to back";
        covered += f.width;
    }
    EXPECT_EQ(covered, 71);

    // Compares rewritten bytes, not the structs, whose padding could differ.
    gametype back{};
    ReadGameState(&back, bytes);
    uint8_t again[GAMESTATE_BYTES];
    WriteGameState(back, again);
    EXPECT_EQ(std::memcmp(bytes, again, GAMESTATE_BYTES), 0);
    // Sign handling needs direct checks: a −1 read back as 65535 would still rewrite as the same
    // two bytes. Likewise 0xA5 must return as 165, not −91.
    EXPECT_EQ(back.weapon, -1);
    EXPECT_EQ(back.lives, -1);
    EXPECT_EQ(back.killposx, -0x10000);
    EXPECT_EQ(back.victory, 0xA5);
}

TEST(GameState, LevelRatiosAre128BytesOfFourInt32PerLevel)
{
    levelratio_t r[LEVELRATIOS_COUNT];
    // Each column follows its own formula, so a swapped field or level shows; the third is
    // negative from level 1 on.
    for (int i = 0; i < LEVELRATIOS_COUNT; i++)
        r[i] = levelratio_t{i * 10, 100 - i, -i, 0x01020304 + i};
    uint8_t bytes[LEVELRATIOS_BYTES];
    WriteLevelRatios(r, bytes);
    EXPECT_EQ(LEVELRATIOS_BYTES, 128);
    // level 3: killpct at 48, secretpct 52, treasurepct 56, seconds 60
    EXPECT_EQ(bytes[48], 30);
    // 100 − 3.
    EXPECT_EQ(bytes[52], 97);
    // −3 is stored as FD FF FF FF, so its low byte comes first and its sign fills byte 59.
    EXPECT_EQ(bytes[56], 0xFD);
    EXPECT_EQ(bytes[59], 0xFF);
    // 0x01020304 + 3 = 0x01020307, low byte 07 first and high byte 01 last.
    EXPECT_EQ(bytes[60], 0x07);
    EXPECT_EQ(bytes[63], 0x01);
    levelratio_t back[LEVELRATIOS_COUNT];
    ReadLevelRatios(back, bytes);
    for (int i = 0; i < LEVELRATIOS_COUNT; i++) {
        EXPECT_EQ(back[i].killpct, r[i].killpct);
        EXPECT_EQ(back[i].secretpct, r[i].secretpct);
        EXPECT_EQ(back[i].treasurepct, r[i].treasurepct);
        EXPECT_EQ(back[i].seconds, r[i].seconds);
    }
}

}  // namespace

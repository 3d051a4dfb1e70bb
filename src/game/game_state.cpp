// The game-state record and the per-level results, with their saved byte layouts.
#include "game/game_state.h"

#include <cstring>

// Owns the global game records and turns them into fixed little-endian bytes and back for saved
// games. NewGame fills gamestate with starting values, while the Read functions overwrite the
// records they are given from saved bytes. Both directions go through a cursor that moves on by
// each field's width, so the order of the calls is the file format, and every Write function must
// stay in step with its Read partner.
gametype gamestate;
levelratio_t LevelRatios[LEVELRATIOS_COUNT];
bool startgame;
bool loadedgame;

// Little-endian field writers and readers over a byte cursor. The layouts are file formats, so every
// field goes through these with its exact width; nothing is copied as a C++ record.
namespace {

// Checks no bounds: the caller's buffer must hold the whole record.
struct Writer {
    uint8_t *p;
    void U8(uint8_t v) { *p++ = v; }
    void I16(int16_t v)
    {
        // Going through unsigned keeps negative values intact: -2 becomes 0xFFFE, stored as FE FF.
        const uint16_t u = static_cast<uint16_t>(v);
        *p++ = static_cast<uint8_t>(u);
        *p++ = static_cast<uint8_t>(u >> 8);
    }
    void I32(int32_t v)
    {
        const uint32_t u = static_cast<uint32_t>(v);
        // Lowest byte first: 40000 is 0x9C40 and is stored as 40 9C 00 00.
        for (int i = 0; i < 4; i++)
            *p++ = static_cast<uint8_t>(u >> (8 * i));
    }
};

struct Reader {
    const uint8_t *p;
    uint8_t U8() { return *p++; }
    int16_t I16()
    {
        const uint16_t u = static_cast<uint16_t>(p[0] | (p[1] << 8));
        p += 2;
        return static_cast<int16_t>(u);
    }
    int32_t I32()
    {
        // Each byte is widened to unsigned before shifting, since a top byte of 128 or more moved
        // up by 24 would reach the sign bit of an int.
        uint32_t u = 0;
        for (int i = 0; i < 4; i++)
            u |= static_cast<uint32_t>(p[i]) << (8 * i);
        p += 4;
        return static_cast<int32_t>(u);
    }
};

// The saved layout: every field with its width, in order. The sum is checked against the record size.
constexpr int kGameStateFieldBytes = 2 + 2 + 4 + 4 + 4 + 2 + 2 + 2 + 2 + 4 + 4 + 4 + 2 + 2 + 2 + 2 + 2 + 2 + 2 + 2 +
                                     2 + 2 + 2 + 4 + 4 + 4 + 1;
// The sum is kept by hand, so a new field needs a change here as well as in both functions. Two
// fields swapped in only one function would pass unnoticed.
static_assert(kGameStateFieldBytes == GAMESTATE_BYTES, "the saved game-state record is 71 bytes");
static_assert(GAMESTATE_BYTES == 71, "saved games hold a 71-byte game-state record");

}  // namespace

void NewGame(int difficulty, int episode)
{
    // This also sets the level and both scores to 0. Callers that want another level, such as
    // RecordDemo, must therefore set it after NewGame.
    std::memset(&gamestate, 0, sizeof gamestate);
    gamestate.difficulty = static_cast<int16_t>(difficulty);
    gamestate.selweapon = gamestate.topweapon = gamestate.weapon = 1;  // the pistol
    gamestate.health = 100;
    gamestate.ammo = 8;
    gamestate.lives = 3;
    gamestate.nextlifeat = 40000;
    gamestate.episode = static_cast<int16_t>(episode);
    startgame = true;
}

// Any change of order or width moves all later fields: health sits at offset 2 + 2 + 4 + 4 + 4 + 2
// = 18.
void WriteGameState(const gametype &s, uint8_t out[GAMESTATE_BYTES])
{
    Writer w{out};
    w.I16(s.difficulty);
    w.I16(s.level);
    w.I32(s.startscore);
    w.I32(s.score);
    w.I32(s.nextlifeat);
    w.I16(s.lives);
    w.I16(s.health);
    w.I16(s.ammo);
    w.I16(s.keys);
    w.I32(s.topweapon);
    w.I32(s.weapon);
    w.I32(s.selweapon);
    w.I16(s.facepic);
    w.I16(s.attackstep);
    w.I16(s.attacktics);
    w.I16(s.weaponpic);
    w.I16(s.episode);
    w.I16(s.secretsfound);
    w.I16(s.treasuresfound);
    w.I16(s.kills);
    w.I16(s.secretstotal);
    w.I16(s.treasurestotal);
    w.I16(s.killstotal);
    w.I32(s.leveltics);
    w.I32(s.killposx);
    w.I32(s.killposy);
    w.U8(s.victory);
}

// Values are taken as they come, without range checks; AdvanceLevel, for one, tests the episode
// itself before using it as an index.
void ReadGameState(gametype *s, const uint8_t in[GAMESTATE_BYTES])
{
    Reader r{in};
    s->difficulty = r.I16();
    s->level = r.I16();
    s->startscore = r.I32();
    s->score = r.I32();
    s->nextlifeat = r.I32();
    s->lives = r.I16();
    s->health = r.I16();
    s->ammo = r.I16();
    s->keys = r.I16();
    s->topweapon = r.I32();
    s->weapon = r.I32();
    s->selweapon = r.I32();
    s->facepic = r.I16();
    s->attackstep = r.I16();
    s->attacktics = r.I16();
    s->weaponpic = r.I16();
    s->episode = r.I16();
    s->secretsfound = r.I16();
    s->treasuresfound = r.I16();
    s->kills = r.I16();
    s->secretstotal = r.I16();
    s->treasurestotal = r.I16();
    s->killstotal = r.I16();
    s->leveltics = r.I32();
    s->killposx = r.I32();
    s->killposy = r.I32();
    s->victory = r.U8();
}

void WriteLevelRatios(const levelratio_t ratios[LEVELRATIOS_COUNT], uint8_t out[LEVELRATIOS_BYTES])
{
    Writer w{out};
    // Each record takes 16 bytes, so the results of level 3 start at offset 48.
    for (int i = 0; i < LEVELRATIOS_COUNT; i++) {
        w.I32(ratios[i].killpct);
        w.I32(ratios[i].secretpct);
        w.I32(ratios[i].treasurepct);
        w.I32(ratios[i].seconds);
    }
}

void ReadLevelRatios(levelratio_t ratios[LEVELRATIOS_COUNT], const uint8_t in[LEVELRATIOS_BYTES])
{
    Reader r{in};
    for (int i = 0; i < LEVELRATIOS_COUNT; i++) {
        ratios[i].killpct = r.I32();
        ratios[i].secretpct = r.I32();
        ratios[i].treasurepct = r.I32();
        ratios[i].seconds = r.I32();
    }
}

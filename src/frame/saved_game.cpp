// The body of a saved-game file: writing it from the level in progress, and reading it back through
// scratch records that are checked in full before the running game is replaced.
#include "frame/saved_game.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "actors/actor_pool.h"
#include "actors/soldiers.h"
#include "actors/state_table.h"
#include "data/audio_file.h"
#include "data/map_file.h"
#include "data/page_file.h"
#include "game/game_state.h"
#include "game/level_setup.h"
#include "game/play_loop.h"
#include "input/input_manager.h"
#include "menu/main_menu.h"
#include "menu/menu_framework.h"
#include "player/player_movement.h"
#include "player/status_bar.h"
#include "video/display.h"
#include "video/pictures.h"
#include "world/doors.h"
#include "world/level_grid.h"
#include "world/push_walls.h"
#include "world/statics.h"

char savedgameerror[160];
bool savedgameotherlevels = false;

// Marker in the first four bytes (the activity field) of the record after the last actor.
static constexpr uint32_t kActorTerminator = 0xFFFFFFFFu;
// Bit of an occupant-grid entry that makes it a reference to an actor record.
static constexpr uint16_t kActorCellBit = 0x8000;
// tilemap bit of a door tile; the low seven bits are then the door number.
static constexpr uint8_t kDoorTileBit = 0x80;
// One past the largest 16.16 coordinate inside the 64 × 64 map.
static constexpr int32_t kMapLimit = MAPSIZE << 16;

static_assert(SG_STATIC_BYTES == 1 + 1 + 2 + 4 + 4 + 1, "a saved static record is 13 bytes");
static_assert(DOORSTRUCT_FILE_SIZE == 1 + 1 + 1 + 1 + 4 + 2, "a saved door record is 10 bytes");
static_assert(SG_PWALL_BYTES == 2 + 1 + 2 + 2 + 1 + 2, "the push-wall fields are 10 bytes");
static_assert(SG_ACTORAT_BYTES == MAPAREA * 2 && SG_TILEMAP_BYTES == MAPAREA, "grids are 64 x 64");

// Which disk picture the next DiskFlopAnim draws.
static bool diskflip = false;

void DiskFlopAnim(int x, int y)
{
    if (!x && !y)
        return;
    VWB_DrawPic(x, y, diskflip ? C_DISKLOADING2PIC : C_DISKLOADING1PIC);
    VW_UpdateScreen();
    diskflip = !diskflip;
}

// ---------------------------------------------------------------------------------------------------
// Little-endian byte output with the running checksum.

namespace {

struct BodyWriter {
    std::vector<uint8_t> bytes;
    int32_t checksum = 0;
    int animx = 0, animy = 0;

    void U8(uint8_t v) { bytes.push_back(v); }
    void U16(uint16_t v)
    {
        bytes.push_back(static_cast<uint8_t>(v));
        bytes.push_back(static_cast<uint8_t>(v >> 8));
    }
    void U32(uint32_t v)
    {
        for (int i = 0; i < 4; i++)
            bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
    // Everything written since byte `from` becomes one checksummed block.
    void Sum(size_t from) { checksum = DoChecksum(bytes.data() + from, static_cast<unsigned>(bytes.size() - from), checksum); }
    void Block(const uint8_t *data, size_t size, bool summed)
    {
        const size_t from = bytes.size();
        bytes.insert(bytes.end(), data, data + size);
        if (summed)
            Sum(from);
    }
    void Anim() { DiskFlopAnim(animx, animy); }
};

struct BodyReader {
    const uint8_t *p;
    const uint8_t *end;
    int32_t checksum = 0;

    bool Has(size_t n) const { return static_cast<size_t>(end - p) >= n; }
    uint8_t U8() { return *p++; }
    uint16_t U16()
    {
        const uint16_t v = static_cast<uint16_t>(p[0] | (p[1] << 8));
        p += 2;
        return v;
    }
    uint32_t U32()
    {
        uint32_t v = 0;
        for (int i = 0; i < 4; i++)
            v |= static_cast<uint32_t>(p[i]) << (8 * i);
        p += 4;
        return v;
    }
    void Sum(const uint8_t *from) { checksum = DoChecksum(from, static_cast<unsigned>(p - from), checksum); }
};

// A saved game read from a file, not yet part of the running game.
struct SavedGame {
    gametype state;
    levelratio_t ratios[LEVELRATIOS_COUNT];
    uint8_t tiles[MAPSIZE][MAPSIZE];
    uint16_t cells[MAPSIZE][MAPSIZE];  // occupant grid entries as stored
    uint8_t areaconnect[NUMAREAS][NUMAREAS];
    uint8_t areabyplayer[NUMAREAS];
    int actorcount;                    // the player included
    objstruct actors[MAXACTORS];       // list links unused
    uint16_t statcount;
    statstruct statics[MAXSTATS];      // seenspot unused; see spots
    uint32_t spots[MAXSTATS];          // spotvis index of each static record
    uint16_t doorpos[MAXDOORS];
    doorstruct doors[MAXDOORS];
    uint16_t pwallstate, pwallx, pwally, pwallpos;
    uint8_t pwalltile, pwalldir;
    int32_t storedsum, computedsum, music;
};

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Saving

// The 13-byte static record with its spot as an index into spotvis.
static void WriteStatic(BodyWriter &w, const statstruct &st)
{
    const size_t from = w.bytes.size();
    w.U8(st.tilex);
    w.U8(st.tiley);
    w.U16(static_cast<uint16_t>(st.sprite));
    uint32_t spot = 0;
    // A record never filled has no spot; it is stored as spot 0 (the reader ignores unused records).
    if (st.seenspot >= &spotvis[0][0] && st.seenspot < &spotvis[0][0] + MAPAREA)
        spot = static_cast<uint32_t>(st.seenspot - &spotvis[0][0]);
    w.U32(spot);
    w.U32(st.flags);
    w.U8(st.itemkind);
    w.Sum(from);
}

static std::vector<uint8_t> BuildBody(int x, int y)
{
    BodyWriter w;
    w.animx = x;
    w.animy = y;
    w.bytes.reserve(SG_MAX_BODY_BYTES);

    uint8_t record[GAMESTATE_BYTES];
    WriteGameState(gamestate, record);
    w.Block(record, sizeof record, true);
    w.Anim();

    uint8_t ratios[LEVELRATIOS_BYTES];
    WriteLevelRatios(LevelRatios, ratios);
    w.Block(ratios, sizeof ratios, true);
    w.Anim();

    w.Block(&tilemap[0][0], SG_TILEMAP_BYTES, true);
    w.Anim();

    // GUARD: actors are numbered by their place in the saved list, which is the pool record the reader
    // gives each of them, so a reference stays on its own actor however scattered the pool was (a pool
    // index would name another actor after loading once actors had been removed and spawned).
    int listplace[MAXACTORS];
    for (int &p : listplace)
        p = -1;
    int place = 0;
    for (objstruct *ob = player; ob && place < MAXACTORS; ob = ob->next) {
        const int index = ActorIndex(ob);
        if (index >= 0)
            listplace[index] = place++;
    }
    for (int cx = 0; cx < MAPSIZE; cx++)
        for (int cy = 0; cy < MAPSIZE; cy++) {
            const uintptr_t cell = actorat[cx][cy];
            uint16_t code;
            if (ActorAtIsActor(cell)) {
                const int index = ActorIndex(ActorAtObject(cell));
                // GUARD: a reference to a record not in the active list names no saved actor; it is
                // stored as an empty cell rather than as some other actor.
                code = (index >= 0 && listplace[index] >= 0) ? static_cast<uint16_t>(kActorCellBit | listplace[index]) : 0;
            } else {
                code = static_cast<uint16_t>(cell);
            }
            const size_t from = w.bytes.size();
            w.U16(code);
            w.Sum(from);
        }
    w.Anim();

    w.Block(&areaconnect[0][0], SG_AREACONNECT_BYTES, false);
    for (int a = 0; a < NUMAREAS; a++)
        w.U8(areabyplayer[a] ? 1 : 0);
    w.Anim();

    uint8_t actor[OBJSTRUCT_BYTES];
    int written = 0;
    for (objstruct *ob = player; ob && written < MAXACTORS; ob = ob->next, written++) {
        WriteActorRecord(ob, StateReference(ob->state, ob == player), actor);
        w.Block(actor, sizeof actor, false);
    }
    std::memset(actor, 0, sizeof actor);
    std::memset(actor, 0xFF, 4);
    w.Block(actor, sizeof actor, false);
    w.Anim();

    const size_t from = w.bytes.size();
    w.U16(static_cast<uint16_t>(laststatobj - statobjlist));
    w.Sum(from);
    for (const statstruct &st : statobjlist)
        WriteStatic(w, st);
    w.Anim();

    const size_t posfrom = w.bytes.size();
    for (uint16_t pos : doorposition)
        w.U16(pos);
    w.Sum(posfrom);
    const size_t doorfrom = w.bytes.size();
    for (const doorstruct &d : doorobjlist) {
        w.U8(d.tilex);
        w.U8(d.tiley);
        w.U8(d.vertical);
        w.U8(d.lock);
        w.U32(static_cast<uint32_t>(d.phase));
        w.U16(static_cast<uint16_t>(d.opentics));
    }
    w.Sum(doorfrom);
    w.Anim();

    size_t f = w.bytes.size();
    w.U16(pwallstate);
    w.Sum(f);
    w.U8(pwalltile);  // one-byte blocks add nothing
    f = w.bytes.size();
    w.U16(pwallx);
    w.Sum(f);
    f = w.bytes.size();
    w.U16(pwally);
    w.Sum(f);
    w.U8(pwalldir);
    f = w.bytes.size();
    w.U16(pwallpos);
    w.Sum(f);

    w.U32(static_cast<uint32_t>(w.checksum));
    w.U32(static_cast<uint32_t>(lastgamemusicoffset));
    return w.bytes;
}

std::vector<uint8_t> BuildSavedGameBody(int x, int y)
{
    return BuildBody(x, y);
}

bool SaveTheGame(FILE *file, int x, int y)
{
    const std::vector<uint8_t> body = BuildBody(x, y);
    // GUARD: write errors are reported, so the caller keeps the old file instead of a cut one.
    const bool ok = std::fwrite(body.data(), 1, body.size(), file) == body.size();
    return ok && std::fflush(file) == 0 && !std::ferror(file);
}

// ---------------------------------------------------------------------------------------------------
// Loading

static SavedGame scratch;                     // the file being checked (too large for the stack)
static uint8_t bodybuffer[SG_MAX_BODY_BYTES];  // the bytes read

// Records why the file is refused; always returns false.
static bool Refuse(const char *format, ...) __attribute__((format(printf, 1, 2)));
static bool Refuse(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    std::vsnprintf(savedgameerror, sizeof savedgameerror, format, args);
    va_end(args);
    return false;
}

static bool InsideMap(int x, int y)
{
    return x >= 0 && y >= 0 && x < MAPSIZE && y < MAPSIZE;
}

// True when the saved grid `tiles` can have grown out of map `mapnum` of the map file: every wall
// of the map that no push wall may move stands in it with its code (with or without the bit 0x40
// of a wall framing a door; the elevator switch up or down),
// and every door of the map is a door in it. A saved game holds no map, only what became of one, so
// this is what tells a save made on other levels of the same name (a free set drawn again). The
// plane buffers and mapon are as they were on return.
static bool SavedTilesFitMap(const uint8_t (&tiles)[MAPSIZE][MAPSIZE], int mapnum)
{
    static uint16_t kept[MAPPLANES][MAPSIZE * MAPSIZE];
    const int keptmap = mapon;
    for (int p = 0; p < MAPPLANES; p++)
        std::memcpy(kept[p], mapsegs[p], sizeof kept[p]);
    CA_CacheMap(mapnum);
    bool fits = true;
    for (int y = 0; y < MAPSIZE && fits; y++)
        for (int x = 0; x < MAPSIZE && fits; x++) {
            const uint16_t code = mapsegs[0][y * MAPSIZE + x];
            const uint8_t t = tiles[x][y];
            if (code >= 90 && code <= 101)
                fits = (t & kDoorTileBit) != 0;
            else if (code >= 1 && code <= 63 && mapsegs[1][y * MAPSIZE + x] != 98)
                fits = !(t & kDoorTileBit) && ((t & 0x3F) == code || ((code == 21 || code == 22) && ((t & 0x3F) == 21 || (t & 0x3F) == 22)));
        }
    for (int p = 0; p < MAPPLANES; p++)
        std::memcpy(mapsegs[p], kept[p], sizeof kept[p]);
    mapon = keptmap;
    return fits;
}

// Decodes and checks the whole body into `sg`; false (savedgameerror set) on the first fault.
static bool ParseBody(const uint8_t *data, size_t size, SavedGame &sg, int animx, int animy)
{
    BodyReader r{data, data + size};

    // GUARD: every section is checked for length before it is read, so a cut file is refused
    // instead of leaving old values in the fields past its end.
    if (!r.Has(SG_OFS_ACTORS))
        return Refuse("the file ends before the actor records (%zu of at least %d bytes)", size + SAVEGAME_NAME_BYTES,
                      SAVEGAME_NAME_BYTES + SG_MIN_BODY_BYTES);

    const uint8_t *from = r.p;
    ReadGameState(&sg.state, r.p);
    r.p += GAMESTATE_BYTES;
    r.Sum(from);
    DiskFlopAnim(animx, animy);
    from = r.p;
    ReadLevelRatios(sg.ratios, r.p);
    r.p += LEVELRATIOS_BYTES;
    r.Sum(from);
    DiskFlopAnim(animx, animy);

    // GUARD: the level named by the game state must be one the map file holds, and the difficulty and
    // the weapons must be values their tables have.
    const gametype &gs = sg.state;
    if (gs.difficulty < gd_easiest || gs.difficulty > gd_hardest)
        return Refuse("difficulty %d is not 0 ... 3", gs.difficulty);
    if (gs.episode < 0 || gs.episode > 5 || gs.level < 0 || gs.level > 9)
        return Refuse("episode %d, level %d is no level of the game", gs.episode + 1, gs.level + 1);
    const int mapnum = gs.episode * 10 + gs.level;
    if (!mapheaderseg[mapnum])
        return Refuse("episode %d, level %d is not in this data set", gs.episode + 1, gs.level + 1);
    if (gs.topweapon < 0 || gs.topweapon > 3 || gs.selweapon < 0 || gs.selweapon > 3 || gs.weapon < -1 ||
        gs.weapon > 3)
        return Refuse("the weapons %d, %d, %d are not 0 ... 3", gs.topweapon, gs.weapon, gs.selweapon);
    // GUARD: the weapon picture is one of the five frames of the weapon in hand; another would name a
    // sprite past the page file when the view is drawn.
    if (gs.weaponpic < 0 || gs.weaponpic > 4)
        return Refuse("the weapon picture %d is not 0 ... 4", gs.weaponpic);

    from = r.p;
    std::memcpy(&sg.tiles[0][0], r.p, SG_TILEMAP_BYTES);
    r.p += SG_TILEMAP_BYTES;
    r.Sum(from);
    for (int x = 0; x < MAPSIZE; x++)
        for (int y = 0; y < MAPSIZE; y++) {
            const uint8_t t = sg.tiles[x][y];
            // GUARD: a door tile's number indexes the door tables.
            if ((t & kDoorTileBit) && (t & 0x7F) >= MAXDOORS)
                return Refuse("tile (%d, %d) names door %d; a level has at most %d", x, y, t & 0x7F, MAXDOORS);
        }
    // GUARD: a save made on other levels of the same name would put its grids and actors on walls
    // that are not theirs.
    if (!SavedTilesFitMap(sg.tiles, mapnum)) {
        savedgameotherlevels = true;
        return Refuse("the walls of episode %d, level %d are not those the game was saved on: the levels have changed",
                      gs.episode + 1, gs.level + 1);
    }
    DiskFlopAnim(animx, animy);

    for (int x = 0; x < MAPSIZE; x++)
        for (int y = 0; y < MAPSIZE; y++) {
            from = r.p;
            sg.cells[x][y] = r.U16();
            r.Sum(from);
        }
    DiskFlopAnim(animx, animy);

    std::memcpy(&sg.areaconnect[0][0], r.p, SG_AREACONNECT_BYTES);
    r.p += SG_AREACONNECT_BYTES;
    std::memcpy(sg.areabyplayer, r.p, SG_AREABYPLAYER_BYTES);
    r.p += SG_AREABYPLAYER_BYTES;
    DiskFlopAnim(animx, animy);

    sg.actorcount = 0;
    for (;;) {
        if (!r.Has(OBJSTRUCT_BYTES))
            return Refuse("the actor list is cut short after %d actors", sg.actorcount);
        const uint8_t *rec = r.p;
        r.p += OBJSTRUCT_BYTES;
        const uint32_t marker =
            static_cast<uint32_t>(rec[0] | (rec[1] << 8) | (rec[2] << 16)) | (static_cast<uint32_t>(rec[3]) << 24);
        if (marker == kActorTerminator && sg.actorcount > 0)
            break;
        // GUARD: more actors than the pool holds would end the game in GetNewActor.
        if (sg.actorcount >= MAXACTORS)
            return Refuse("more than %d actors", MAXACTORS);
        const int n = sg.actorcount;
        const bool isplayer = n == 0;
        objstruct &ob = sg.actors[n];
        std::memset(&ob, 0, sizeof ob);
        int32_t stateref = 0;
        ReadActorRecord(&ob, rec, &stateref);
        statenum_t state = s_none;
        // GUARD: a state reference must name a row of the state table of the actor's own group.
        if (!StateFromReference(stateref, isplayer, &state))
            return Refuse("actor %d has the state reference %d, which names no state", n, stateref);
        ob.state = state;
        // GUARD: tiles, positions and directions index the grids and the direction tables.
        if (ob.tilex >= MAPSIZE || ob.tiley >= MAPSIZE)
            return Refuse("actor %d stands on tile (%u, %u), outside the map", n, ob.tilex, ob.tiley);
        if (ob.x < 0 || ob.x >= kMapLimit || ob.y < 0 || ob.y >= kMapLimit)
            return Refuse("actor %d is at (%d, %d), outside the map", n, ob.x, ob.y);
        if (static_cast<uint32_t>(ob.dir) > dir_none)
            return Refuse("actor %d has the direction %d", n, static_cast<int>(ob.dir));
        if (static_cast<uint32_t>(ob.kind) > ak_rocket)
            return Refuse("actor %d is of the unknown kind %d", n, static_cast<int>(ob.kind));
        if (isplayer && (ob.angle < 0 || ob.angle >= 360))
            return Refuse("the player faces %d degrees", ob.angle);
        // GUARD: an enemy that is already fighting never runs the waiting routines, which end the game
        // when they meet one.
        const statefunc think = statetable[state].think;
        if ((ob.flags & OF_ATTACKMODE) && (think == T_Stand || think == T_Path))
            return Refuse("actor %d is fighting in a waiting state", n);
        sg.actorcount++;
        DiskFlopAnim(animx, animy);
    }

    // GUARD: an occupant-grid reference past the pool (150 or more) names no record at all and the file
    // is refused. One inside the pool but past the actors read is cleared: a writer that stores pool
    // indices rather than places in the list leaves such a cell once an actor has been removed, and the
    // actor it named is gone.
    for (int x = 0; x < MAPSIZE; x++)
        for (int y = 0; y < MAPSIZE; y++) {
            const uint16_t c = sg.cells[x][y];
            if (!(c & kActorCellBit) || (c & 0x7FFF) < sg.actorcount)
                continue;
            if ((c & 0x7FFF) >= MAXACTORS)
                return Refuse("tile (%d, %d) refers to actor %d; the pool holds %d", x, y, c & 0x7FFF, MAXACTORS);
            sg.cells[x][y] = 0;
        }

    if (!r.Has(SG_TAIL_BYTES))
        return Refuse("the file ends inside the static objects, doors, push wall or checksum");

    from = r.p;
    sg.statcount = r.U16();
    r.Sum(from);
    // GUARD: laststatobj may reach the end of the list but never pass it.
    if (sg.statcount > MAXSTATS)
        return Refuse("%u static objects; a level has at most %d", sg.statcount, MAXSTATS);
    const int sprites = PMSoundStart - PMSpriteStart;
    for (int i = 0; i < MAXSTATS; i++) {
        from = r.p;
        statstruct &st = sg.statics[i];
        st.tilex = r.U8();
        st.tiley = r.U8();
        st.sprite = static_cast<int16_t>(r.U16());
        sg.spots[i] = r.U32();
        st.seenspot = nullptr;
        st.flags = r.U32();
        st.itemkind = r.U8();
        r.Sum(from);
        // Records past the count are never looked at; they may hold anything.
        if (i >= sg.statcount)
            continue;
        // GUARD: a static's tile, spot and sprite index spotvis, the grids and the sprite pages.
        if (st.tilex >= MAPSIZE || st.tiley >= MAPSIZE)
            return Refuse("static object %d lies on tile (%u, %u), outside the map", i, st.tilex, st.tiley);
        if (sg.spots[i] >= static_cast<uint32_t>(MAPAREA))
            return Refuse("static object %d has the spot %u, outside the map", i, sg.spots[i]);
        if (st.sprite != -1 && (st.sprite < 0 || st.sprite >= sprites))
            return Refuse("static object %d shows sprite %d; the page file has %d", i, st.sprite, sprites);
    }
    DiskFlopAnim(animx, animy);

    from = r.p;
    for (uint16_t &pos : sg.doorpos)
        pos = r.U16();
    r.Sum(from);
    from = r.p;
    for (int d = 0; d < MAXDOORS; d++) {
        doorstruct &door = sg.doors[d];
        door.tilex = r.U8();
        door.tiley = r.U8();
        door.vertical = r.U8();
        door.lock = r.U8();
        door.phase = static_cast<int32_t>(r.U32());
        door.opentics = static_cast<int16_t>(r.U16());
        // GUARD: a door's tile indexes the grids, its lock the key bits, its phase the door routines.
        if (door.tilex >= MAPSIZE || door.tiley >= MAPSIZE)
            return Refuse("door %d stands on tile (%u, %u), outside the map", d, door.tilex, door.tiley);
        if (door.lock > dl_elevator || door.phase < dp_open || door.phase > dp_closing)
            return Refuse("door %d has the lock %u and the phase %d", d, door.lock, door.phase);
    }
    r.Sum(from);
    // GUARD: a door's mark in the occupant grid stands on that door's tile and only while it is not
    // fully open (opening clears it there). A mark elsewhere, or one an open door left, is never
    // cleared: an actor facing it would wait for the door, find it open and face the mark again, for
    // ever within one frame.
    for (int x = 0; x < MAPSIZE; x++)
        for (int y = 0; y < MAPSIZE; y++) {
            const uint16_t c = sg.cells[x][y];
            if ((c & kActorCellBit) || c < kDoorTileBit || c > 0xFF || (c & 0x7F) >= MAXDOORS)
                continue;
            const doorstruct &door = sg.doors[c & 0x7F];
            if (door.tilex != x || door.tiley != y || door.phase == dp_open)
                return Refuse("the occupant grid marks door %d at (%d, %d), where it does not stand closed", c & 0x7F, x,
                              y);
        }
    DiskFlopAnim(animx, animy);

    from = r.p;
    sg.pwallstate = r.U16();
    r.Sum(from);
    sg.pwalltile = r.U8();
    from = r.p;
    sg.pwallx = r.U16();
    r.Sum(from);
    from = r.p;
    sg.pwally = r.U16();
    r.Sum(from);
    sg.pwalldir = r.U8();
    from = r.p;
    sg.pwallpos = r.U16();
    r.Sum(from);
    // GUARD: the push wall's tiles index the grids; its code becomes a tile value (no door bit).
    if (sg.pwallx >= MAPSIZE || sg.pwally >= MAPSIZE || sg.pwalldir > 3 || sg.pwallpos > 63 || (sg.pwalltile & kDoorTileBit))
        return Refuse("the push wall (tile (%u, %u), direction %u, position %u, code %u) is damaged", sg.pwallx,
                      sg.pwally, sg.pwalldir, sg.pwallpos, sg.pwalltile);
    if (sg.pwallstate &&
        !InsideMap(sg.pwallx + dirs[sg.pwalldir][0], sg.pwally + dirs[sg.pwalldir][1]))
        return Refuse("the push wall at (%u, %u) moves off the map", sg.pwallx, sg.pwally);

    sg.computedsum = r.checksum;
    sg.storedsum = static_cast<int32_t>(r.U32());
    sg.music = static_cast<int32_t>(r.U32());
    return true;
}

// Step 7 of loading: a pushed-away wall's tile takes the floor code of a neighbour, so the area of the
// tile it left is known again.
static void RepairPushWallTiles()
{
    static const int neighbours[4][2] = {{1, 0}, {0, -1}, {0, 1}, {-1, 0}};  // east, north, south, west
    for (int y = 0; y < MAPSIZE; y++)
        for (int x = 0; x < MAPSIZE; x++) {
            if (MapPlaneCode(1, x, y) != PUSHABLETILE || tilemap[x][y] != 0)
                continue;
            const uint16_t code = MapPlaneCode(0, x, y);
            if (code >= FIRSTAREATILE && code <= 166)
                continue;
            for (const auto &n : neighbours) {
                const int nx = x + n[0];
                const int ny = y + n[1];
                if (!InsideMap(nx, ny))
                    continue;
                const uint16_t other = MapPlaneCode(0, nx, ny);
                if (other >= FIRSTAREATILE)
                    SetMapPlaneCode(0, x, y, other);
            }
            SetMapPlaneCode(1, x, y, 0);
        }
}

// GUARD: a music position past the end of the level's song (the position is outside the checksum)
// would stop the program when the music resumes; such a position starts the song from its beginning.
// Positions are in words of the song's command sequence (4-byte commands after an optional length word).
static int32_t FittingMusicPosition(int32_t offset)
{
    if (offset <= 0)
        return 0;
    const int index = gamestate.episode * 10 + gamestate.level;
    if (index < 0 || index >= NUMSONGLEVELS || !audiostarts)
        return 0;
    const int chunk = STARTMUSIC + songs[index];
    if (chunk < 0 || chunk >= NUMSNDCHUNKS)
        return 0;
    const int32_t size = CA_CacheAudioChunk(chunk);
    const uint8_t *data = audiosegs[chunk];
    if (!data || size < 2)
        return 0;
    const int32_t word = data[0] | (data[1] << 8);
    int32_t length = word == 0 ? size : (word > size - 2 ? size - 2 : word);
    length -= length % 4;
    return static_cast<int64_t>(offset) * 2 < length ? offset : 0;
}

// Puts a checked saved game in place of the level in progress.
static void CommitSavedGame(const SavedGame &sg)
{
    gamestate = sg.state;
    std::memcpy(LevelRatios, sg.ratios, sizeof LevelRatios);

    SetupGameLevel();

    std::memcpy(tilemap, sg.tiles, sizeof tilemap);
    InitActorList();
    for (int n = 1; n < sg.actorcount; n++)
        GetNewActor();
    for (int x = 0; x < MAPSIZE; x++)
        for (int y = 0; y < MAPSIZE; y++) {
            const uint16_t c = sg.cells[x][y];
            // Pool records were taken in list order, so saved actor k is objlist[k].
            actorat[x][y] = (c & kActorCellBit) ? ActorAtCell(&objlist[c & 0x7FFF]) : c;
        }
    std::memcpy(areaconnect, sg.areaconnect, sizeof areaconnect);
    for (int a = 0; a < NUMAREAS; a++)
        areabyplayer[a] = sg.areabyplayer[a] != 0;

    for (int n = 0; n < sg.actorcount; n++) {
        objstruct &ob = objlist[n];
        objstruct *const next = ob.next;
        objstruct *const prev = ob.prev;
        ob = sg.actors[n];
        ob.next = next;
        ob.prev = prev;
    }
    // GUARD: pointers to actors of the level left behind would now name other actors.
    LastAttacker = nullptr;
    killerobj = nullptr;

    laststatobj = statobjlist + sg.statcount;
    for (int i = 0; i < MAXSTATS; i++) {
        statobjlist[i] = sg.statics[i];
        statobjlist[i].seenspot = sg.spots[i] < static_cast<uint32_t>(MAPAREA) ? &spotvis[0][0] + sg.spots[i] : nullptr;
    }

    std::memcpy(doorposition, sg.doorpos, sizeof doorposition);
    std::memcpy(doorobjlist, sg.doors, sizeof doorobjlist);
    pwallstate = sg.pwallstate;
    pwalltile = sg.pwalltile;
    pwallx = sg.pwallx;
    pwally = sg.pwally;
    pwalldir = sg.pwalldir;
    pwallpos = sg.pwallpos;

    if (gamestate.secretsfound)
        RepairPushWallTiles();

    Thrust(0, 0);

    lastgamemusicoffset = FittingMusicPosition(sg.music);
}

bool LoadTheGame(FILE *file, int x, int y)
{
    savedgameerror[0] = 0;
    savedgameotherlevels = false;
    const size_t size = std::fread(bodybuffer, 1, sizeof bodybuffer, file);
    if (std::ferror(file))
        return Refuse("the file could not be read");
    if (!ParseBody(bodybuffer, size, scratch, x, y))
        return false;

    CommitSavedGame(scratch);

    if (scratch.storedsum != scratch.computedsum) {
        Message("Az elmentesed immar,\nmondjuk, \"elromlott\".\nDe engedlek tovabb es jatszhatsz\nattol fuggetlenul....");
        IN_ClearKeysDown();
        IN_Ack();
        gamestate.score = 0;
        gamestate.startscore = 0;
        gamestate.lives = 1;
        gamestate.topweapon = gamestate.weapon = gamestate.selweapon = 1;
        gamestate.ammo = 8;
    }
    return true;
}

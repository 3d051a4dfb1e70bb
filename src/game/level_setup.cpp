// Level set-up from the two map planes: the grids filled, the doors, objects and actors spawned.
#include "game/level_setup.h"

#include <cstring>

#include "actors/actor_pool.h"
#include "actors/bosses.h"
#include "actors/ghosts.h"
#include "actors/soldiers.h"
#include "data/audio_file.h"
#include "data/map_file.h"
#include "frame/quit.h"
#include "game/game_state.h"
#include "game/play_loop.h"
#include "player/player_movement.h"
#include "player/status_bar.h"
#include "video/random_table.h"
#include "world/doors.h"
#include "world/level_grid.h"
#include "world/push_walls.h"
#include "world/statics.h"

// The map number being set up (episode × 10 + level), for messages.
static int MapNumber()
{
    return gamestate.episode * 10 + gamestate.level;
}

InfoPlaneSpawn DecodeInfoPlaneCode(uint16_t code, int difficulty)
{
    InfoPlaneSpawn none{is_nothing, 0, 0};
    // Most tiles hold nothing (code 0); no code below the player starts means anything.
    if (code < 19)
        return none;
    if (code <= 22)
        return {is_player, 0, code - 19};
    if (code >= 23 && code <= 72)
        return {is_static, code - 23, 0};
    if (code == PUSHABLETILE)
        return {is_pushwall, 0, 0};

    // The higher tiers are reduced to their base codes, so the facing is always taken relative to the
    // base group.
    int base = code;
    if ((code >= 144 && code <= 159) || (code >= 162 && code <= 177)) {
        if (difficulty <= 1)
            return none;
        base = code - 36;
    } else if ((code >= 180 && code <= 195) || (code >= 198 && code <= 213)) {
        if (difficulty <= 2)
            return none;
        base = code - 72;
    } else if (code >= 234 && code <= 241) {
        if (difficulty <= 1)
            return none;
        base = code - 18;
    } else if (code >= 252 && code <= 259) {
        if (difficulty <= 2)
            return none;
        base = code - 36;
    }

    // The base groups of four: first code, what, enemy.
    struct Group {
        int first;
        infospawn_t what;
        enemy_t enemy;
    };
    static const Group groups[] = {
        {108, is_stand, en_guard},   // guard, standing
        {112, is_patrol, en_guard},  // guard, patrolling
        {116, is_stand, en_officer}, // officer, standing
        {120, is_patrol, en_officer},// officer, patrolling
        {126, is_stand, en_ss},      // SS, standing
        {130, is_patrol, en_ss},     // SS, patrolling
        {134, is_stand, en_dog},     // dog, "standing" (SpawnStand decides what a standing dog becomes)
        {138, is_patrol, en_dog},    // dog, patrolling
        {216, is_stand, en_mutant},  // mutant, standing
        {220, is_patrol, en_mutant}, // mutant, patrolling
    };
    for (const Group &g : groups)
        if (base >= g.first && base < g.first + 4)
            return {g.what, g.enemy, base - g.first};

    switch (base) {
    case 124: return {is_deadguard, 0, 0};
    case 160: return {is_boss, en_fake, 0};
    case 178: return {is_boss, en_vorhaul, 0};
    case 179: return {is_boss, en_fat, 0};
    case 196: return {is_boss, en_schabb, 0};
    case 197: return {is_boss, en_gretel, 0};
    case 214: return {is_boss, en_boss, 0};
    case 215: return {is_boss, en_gift, 0};
    case 224: return {is_ghost, en_blinky, 0};
    case 225: return {is_ghost, en_clyde, 0};
    case 226: return {is_ghost, en_pinky, 0};
    case 227: return {is_ghost, en_inky, 0};
    default: return none;
    }
}

// GUARD: a level with no player start, or with several, cannot be played; stop with the tile named.
static void CheckPlayerStarts()
{
    int found = 0;
    for (int y = 0; y < MAPSIZE; y++) {
        const uint16_t *row = MapPlaneRow(1, y);
        for (int x = 0; x < MAPSIZE; x++) {
            const uint16_t code = row[x];
            if (code >= 19 && code <= 22) {
                if (++found > 1)
                    Quit("%s: SetupGameLevel: map %d has a second player start at tile (%d, %d)!", CA_MapFileName(),
                         MapNumber(), x, y);
            }
        }
    }
    if (found == 0)
        Quit("%s: SetupGameLevel: map %d has no player start!", CA_MapFileName(), MapNumber());
}

void ScanInfoPlane()
{
    CheckPlayerStarts();
    for (int y = 0; y < MAPSIZE; y++) {
        const uint16_t *row = MapPlaneRow(1, y);
        for (int x = 0; x < MAPSIZE; x++) {
            const InfoPlaneSpawn s = DecodeInfoPlaneCode(row[x], gamestate.difficulty);
            switch (s.what) {
            case is_player:
                SpawnPlayer(x, y, s.dir);
                break;
            case is_static:
                SpawnStatic(x, y, s.arg);
                break;
            case is_pushwall:
                if (!loadedgame)
                    gamestate.secretstotal++;
                break;
            // The actor spawns are made by the modules of those kinds of actor:
            // is_stand: SpawnStand, is_patrol: SpawnPatrol, is_deadguard: SpawnDeadGuard (soldiers),
            // is_boss and is_ghost: the boss and ghost spawns.
            case is_stand:
                SpawnStand(static_cast<enemy_t>(s.arg), x, y, s.dir);
                break;
            case is_patrol:
                SpawnPatrol(static_cast<enemy_t>(s.arg), x, y, s.dir);
                break;
            case is_deadguard:
                SpawnDeadGuard(x, y);
                break;
            case is_boss:
                SpawnBossCode(static_cast<enemy_t>(s.arg), x, y);
                break;
            case is_ghost:
                SpawnGhosts(s.arg, x, y);
                break;
            case is_nothing:
                break;
            }
        }
    }
}

// GUARD: plane-0 codes that no level uses (64 … 89, 102 … 105) and floor codes past the last area
// (144 and up) would be read as walls or index the area tables out of range; stop with the tile named.
static void CheckPlaneZeroCode(uint16_t code, int x, int y)
{
    if ((code > MAXWALLTILE && code < FIRSTDOORTILE) || (code > LASTDOORTILE && code < AMBUSHTILE))
        Quit("%s: SetupGameLevel: map %d has the unknown wall code %u at tile (%d, %d)!", CA_MapFileName(),
             MapNumber(), code, x, y);
    if (code > LASTAREATILE)
        Quit("%s: SetupGameLevel: map %d has the floor code %u at tile (%d, %d), but areas run from 0 to %d!",
             CA_MapFileName(), MapNumber(), code, x, y, NUMAREAS - 1);
}

// The floor code an ambush tile takes: the last of its east, north, south and west neighbours (in
// that order) that is floor, or the ambush code itself when none is.
static uint16_t AmbushFloorCode(int x, int y)
{
    static const int offsets[4][2] = {{1, 0}, {0, -1}, {0, 1}, {-1, 0}};  // east, north, south, west
    uint16_t choice = AMBUSHTILE;
    for (const auto &o : offsets) {
        const int nx = x + o[0];
        const int ny = y + o[1];
        // GUARD: a neighbour off the map counts as solid instead of reading past the plane.
        if (nx < 0 || nx >= MAPSIZE || ny < 0 || ny >= MAPSIZE)
            continue;
        const uint16_t code = MapPlaneCode(0, nx, ny);
        if (code > AMBUSHTILE)
            choice = code;
    }
    return choice;
}

void SetupLevelGrids()
{
    std::memset(tilemap, 0, sizeof tilemap);
    std::memset(actorat, 0, sizeof actorat);

    // The planes are row-major (y outer), the grids x-major.
    for (int y = 0; y < MAPSIZE; y++) {
        const uint16_t *row = MapPlaneRow(0, y);
        for (int x = 0; x < MAPSIZE; x++) {
            const uint16_t code = row[x];
            CheckPlaneZeroCode(code, x, y);
            if (code <= AMBUSHTILE) {
                tilemap[x][y] = static_cast<uint8_t>(code);
                actorat[x][y] = code;
            }
        }
    }

    InitActorList();
    InitDoorList();
    InitStaticList();

    for (int y = 0; y < MAPSIZE; y++) {
        const uint16_t *row = MapPlaneRow(0, y);
        for (int x = 0; x < MAPSIZE; x++) {
            const uint16_t code = row[x];
            if (code >= FIRSTDOORTILE && code <= LASTDOORTILE) {
                const bool vertical = (code & 1) == 0;
                const int lock = (code - (vertical ? FIRSTDOORTILE : FIRSTDOORTILE + 1)) / 2;
                SpawnDoor(x, y, vertical, lock);
            }
        }
    }
}

uint32_t levelsetups = 0;

void SetupGameLevel()
{
    levelsetups++;
    if (!loadedgame) {
        facetimes = 0;
        pwallpos = 0;
        pwallstate = 0;
        gamestate.treasuresfound = gamestate.kills = gamestate.secretsfound = 0;
        gamestate.treasurestotal = gamestate.killstotal = gamestate.secretstotal = 0;
        gamestate.leveltics = 0;
        LastAttacker = nullptr;
        killerobj = nullptr;
    }

    // The same demo must meet the same random sequence.
    US_InitRndT(!(demorecord || demoplayback));

    CA_CacheMap(gamestate.episode * 10 + gamestate.level);
    mapon -= gamestate.episode * 10;  // from here on the level within the episode

    SetupLevelGrids();
    ScanInfoPlane();

    for (int y = 0; y < MAPSIZE; y++) {
        const uint16_t *row = MapPlaneRow(0, y);
        for (int x = 0; x < MAPSIZE; x++) {
            if (row[x] != AMBUSHTILE)
                continue;
            tilemap[x][y] = 0;
            if (actorat[x][y] == AMBUSHTILE)
                actorat[x][y] = 0;
            SetMapPlaneCode(0, x, y, AmbushFloorCode(x, y));
        }
    }

    CA_LoadAllSounds();
}

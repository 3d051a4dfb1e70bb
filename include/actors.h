// Shared records and enumerations of the actors: the actor record, the state record, kinds, activities, directions, enemy types and the OF_ flag bits.
#ifndef TARNVALE_INCLUDE_ACTORS_H
#define TARNVALE_INCLUDE_ACTORS_H

#include <cstdint>

// Number of actor records in the pool; the player always takes the first.
constexpr int MAXACTORS = 150;
// Bytes of one actor record in a saved game (packed, little-endian).
constexpr int OBJSTRUCT_BYTES = 73;
// Bytes of one state record in the saved-game ordering: states are stored as byte distances of 17 per row.
constexpr int STATESTRUCT_BYTES = 17;

// What an actor is (the `kind` field, stored as 32 bits).
enum actorkind_t : int32_t {
    ak_nothing = 0,        // fresh record, kind not yet set
    ak_player = 1,         // the player
    ak_inert = 2,          // decoration actor: dead guard placed by the map, smoke puff
    ak_guard = 3,          // guard
    ak_officer = 4,        // officer
    ak_ss = 5,             // SS soldier
    ak_dog = 6,            // dog
    ak_boss = 7,           // the boss whose states begin with s_boss
    ak_schabb = 8,         // Schabb
    ak_fake = 9,           // fire-breathing decoy of the final boss
    ak_mechavorhaul = 10,  // final boss in armour
    ak_mutant = 11,        // mutant
    ak_needle = 12,        // Schabb's thrown needle
    ak_fire = 13,          // the decoy's fire ball
    ak_bj = 14,            // the player's figure in the victory run
    ak_ghost = 15,         // ghost
    ak_vorhaul = 16,       // final boss out of armour
    ak_gretel = 17,        // Gretel
    ak_gift = 18,          // Gift
    ak_fat = 19,           // Fat
    ak_rocket = 20         // rocket of Gift and Fat
};

// Enemy type: first argument of SpawnStand/SpawnPatrol and column of the hit-point table.
// Soldier, dog and mutant kinds follow from it: kind = enemy_t value + 3.
enum enemy_t : int32_t {
    en_guard = 0, en_officer = 1, en_ss = 2, en_dog = 3, en_boss = 4, en_schabb = 5, en_fake = 6, en_vorhaul = 7,
    en_mutant = 8, en_blinky = 9, en_clyde = 10, en_pinky = 11, en_inky = 12, en_gretel = 13, en_gift = 14,
    en_fat = 15,
    NUMENEMIES = 16        // number of enemy types (columns of the hit-point table)
};

// Whether an actor runs while its area is cut off from the player's (stored as 32 bits).
enum activity_t : int32_t {
    act_dormant = 0,       // processed only while areabyplayer[area] is set
    act_awake = 1          // processed every frame
};

// Eight directions counter-clockwise from east, plus none (stored as 32 bits). North is -y.
enum dir_t : int32_t {
    dir_east = 0, dir_northeast = 1, dir_north = 2, dir_northwest = 3, dir_west = 4, dir_southwest = 5,
    dir_south = 6, dir_southeast = 7, dir_none = 8
};

// Flag bits of objstruct::flags.
constexpr uint32_t OF_SHOOTABLE = 0x01;    // can be hit and damaged; cleared when killed
constexpr uint32_t OF_NOMARK = 0x04;       // never entered into actorat (projectiles, smoke)
constexpr uint32_t OF_VISIBLE = 0x08;      // drawn by the sprite pass this frame
constexpr uint32_t OF_ATTACKMODE = 0x10;   // has noticed the player and is fighting
constexpr uint32_t OF_FIRSTATTACK = 0x20;  // has just noticed the player; cleared on the first chase decision
constexpr uint32_t OF_AMBUSH = 0x40;       // in ambush: hears nothing, reacts only to sight
constexpr uint32_t OF_MARKIFFREE = 0x80;   // entered into actorat only when the cell is empty (corpses)

// A state is referred to by its row in the state table (src/actors/state_table.h), never by address:
// saved games store states by position, and the per-frame state hashes must not depend on addresses.
// s_none (row 0, all zero) is the "no state" of a record: an actor whose state becomes s_none is removed.
// Rows s_rocket ... s_bjjump4 follow in the saved-game order (s_grdstand is the origin of the saved
// distances of every actor but the player), then s_player, s_attack (the origin for the player) and
// s_deathcam. The order of the enumerators IS the file format: never insert, remove or reorder one.
enum statenum_t : uint16_t {
    s_none = 0,
    s_rocket, s_smoke1, s_smoke2, s_smoke3, s_smoke4, s_boom1, s_boom2, s_boom3, s_grdstand, s_grdpath1,
    s_grdpath1s, s_grdpath2, s_grdpath3, s_grdpath3s, s_grdpath4, s_grdpain, s_grdpain1, s_grdshoot1,
    s_grdshoot2, s_grdshoot3, s_grdchase1, s_grdchase1s, s_grdchase2, s_grdchase3, s_grdchase3s,
    s_grdchase4, s_grddie1, s_grddie2, s_grddie3, s_grddie4, s_blinkychase1, s_blinkychase2,
    s_inkychase1, s_inkychase2, s_pinkychase1, s_pinkychase2, s_clydechase1, s_clydechase2, s_dogpath1,
    s_dogpath1s, s_dogpath2, s_dogpath3, s_dogpath3s, s_dogpath4, s_dogjump1, s_dogjump2, s_dogjump3,
    s_dogjump4, s_dogjump5, s_dogchase1, s_dogchase1s, s_dogchase2, s_dogchase3, s_dogchase3s,
    s_dogchase4, s_dogdie1, s_dogdie2, s_dogdie3, s_dogdead, s_ofcstand, s_ofcpath1, s_ofcpath1s,
    s_ofcpath2, s_ofcpath3, s_ofcpath3s, s_ofcpath4, s_ofcpain, s_ofcpain1, s_ofcshoot1, s_ofcshoot2,
    s_ofcshoot3, s_ofcchase1, s_ofcchase1s, s_ofcchase2, s_ofcchase3, s_ofcchase3s, s_ofcchase4,
    s_ofcdie1, s_ofcdie2, s_ofcdie3, s_ofcdie4, s_ofcdie5, s_mutstand, s_mutpath1, s_mutpath1s,
    s_mutpath2, s_mutpath3, s_mutpath3s, s_mutpath4, s_mutpain, s_mutpain1, s_mutshoot1, s_mutshoot2,
    s_mutshoot3, s_mutshoot4, s_mutchase1, s_mutchase1s, s_mutchase2, s_mutchase3, s_mutchase3s,
    s_mutchase4, s_mutdie1, s_mutdie2, s_mutdie3, s_mutdie4, s_mutdie5, s_ssstand, s_sspath1,
    s_sspath1s, s_sspath2, s_sspath3, s_sspath3s, s_sspath4, s_sspain, s_sspain1, s_ssshoot1,
    s_ssshoot2, s_ssshoot3, s_ssshoot4, s_ssshoot5, s_ssshoot6, s_ssshoot7, s_ssshoot8, s_ssshoot9,
    s_sschase1, s_sschase1s, s_sschase2, s_sschase3, s_sschase3s, s_sschase4, s_ssdie1, s_ssdie2,
    s_ssdie3, s_ssdie4, s_bossstand, s_bosschase1, s_bosschase1s, s_bosschase2, s_bosschase3,
    s_bosschase3s, s_bosschase4, s_bossdie1, s_bossdie2, s_bossdie3, s_bossdie4, s_bossshoot1,
    s_bossshoot2, s_bossshoot3, s_bossshoot4, s_bossshoot5, s_bossshoot6, s_bossshoot7, s_bossshoot8,
    s_gretelstand, s_gretelchase1, s_gretelchase1s, s_gretelchase2, s_gretelchase3, s_gretelchase3s,
    s_gretelchase4, s_greteldie1, s_greteldie2, s_greteldie3, s_greteldie4, s_gretelshoot1,
    s_gretelshoot2, s_gretelshoot3, s_gretelshoot4, s_gretelshoot5, s_gretelshoot6, s_gretelshoot7,
    s_gretelshoot8, s_schabbstand, s_schabbchase1, s_schabbchase1s, s_schabbchase2, s_schabbchase3,
    s_schabbchase3s, s_schabbchase4, s_schabbdeathcam, s_schabbdie1, s_schabbdie2, s_schabbdie3,
    s_schabbdie4, s_schabbdie5, s_schabbdie6, s_schabbshoot1, s_schabbshoot2, s_needle1, s_needle2,
    s_needle3, s_needle4, s_giftstand, s_giftchase1, s_giftchase1s, s_giftchase2, s_giftchase3,
    s_giftchase3s, s_giftchase4, s_giftdeathcam, s_giftdie1, s_giftdie2, s_giftdie3, s_giftdie4,
    s_giftdie5, s_giftdie6, s_giftshoot1, s_giftshoot2, s_fatstand, s_fatchase1, s_fatchase1s,
    s_fatchase2, s_fatchase3, s_fatchase3s, s_fatchase4, s_fatdeathcam, s_fatdie1, s_fatdie2, s_fatdie3,
    s_fatdie4, s_fatdie5, s_fatdie6, s_fatshoot1, s_fatshoot2, s_fatshoot3, s_fatshoot4, s_fatshoot5,
    s_fatshoot6, s_fakestand, s_fakechase1, s_fakechase1s, s_fakechase2, s_fakechase3, s_fakechase3s,
    s_fakechase4, s_fakedie1, s_fakedie2, s_fakedie3, s_fakedie4, s_fakedie5, s_fakedie6, s_fakeshoot1,
    s_fakeshoot2, s_fakeshoot3, s_fakeshoot4, s_fakeshoot5, s_fakeshoot6, s_fakeshoot7, s_fakeshoot8,
    s_fakeshoot9, s_fire1, s_fire2, s_mechastand, s_mechachase1, s_mechachase1s, s_mechachase2,
    s_mechachase3, s_mechachase3s, s_mechachase4, s_mechadie1, s_mechadie2, s_mechadie3, s_mechadie4,
    s_mechashoot1, s_mechashoot2, s_mechashoot3, s_mechashoot4, s_mechashoot5, s_mechashoot6,
    s_vorhaulchase1, s_vorhaulchase1s, s_vorhaulchase2, s_vorhaulchase3, s_vorhaulchase3s,
    s_vorhaulchase4, s_vorhauldeathcam, s_vorhauldie1, s_vorhauldie2, s_vorhauldie3, s_vorhauldie4,
    s_vorhauldie5, s_vorhauldie6, s_vorhauldie7, s_vorhauldie8, s_vorhauldie9, s_vorhauldie10,
    s_vorhaulshoot1, s_vorhaulshoot2, s_vorhaulshoot3, s_vorhaulshoot4, s_vorhaulshoot5,
    s_vorhaulshoot6, s_bjrun1, s_bjrun1s, s_bjrun2, s_bjrun3, s_bjrun3s, s_bjrun4, s_bjjump1, s_bjjump2,
    s_bjjump3, s_bjjump4,
    s_player, s_attack, s_deathcam,
    NUMSTATES              // rows in the state table, s_none included
};

struct objstruct;

// A think or action routine of a state; it may change ob->state (usually through NewState), spawn actors,
// or set ob->state = s_none to have the actor removed.
typedef void (*statefunc)(objstruct *ob);

// One row of the state table (in memory only; saved games store the row's position, never the record).
struct statestruct {
    uint8_t rotation;      // 0: one picture from every side; 1: eight pictures by viewing angle; 2: pain picture
    int16_t sprite;        // sprite number in the page file (first of eight when rotation is 1)
    int16_t duration;      // tics the state lasts; 0 = until a routine changes the state
    statefunc think;       // run every frame while the state is current; may be null
    statefunc action;      // run once when the state's time runs out, before moving on; may be null
    statenum_t next;       // following state; s_none removes the actor when the state ends
};

// The actor record. Fields in the order and with the widths of the saved 73-byte layout (offset in the
// comment); the record itself is serialised field by field (src/actors/actor_pool.h), never copied whole.
struct objstruct {
    activity_t activity;   //  0: act_dormant or act_awake
    int16_t ticsleft;      //  4: tics left in the current state; 0 = the state has no time limit
    actorkind_t kind;      //  6: what the actor is
    statenum_t state;      // 10: current state (a row of the state table); s_none = to be removed
    uint32_t flags;        // 14: OF_ bits
    int32_t distleft;      // 18: 16.16 distance left to the centre of the target tile; -(n+1) waits for door n
    dir_t dir;             // 22: direction of movement
    int32_t x;             // 26: 16.16 global x (one tile = 0x10000)
    int32_t y;             // 30: 16.16 global y
    uint16_t tilex;        // 34: tile column occupied or being walked into
    uint16_t tiley;        // 36: tile row
    uint8_t area;          // 38: area number of the actor's tile
    int16_t screenx;       // 39: screen column of the sprite centre (sprite pass)
    uint16_t screenheight; // 41: projected height; 0 when too near or behind the viewer
    int32_t depth;         // 43: 16.16 distance in front of the viewer
    int32_t lateral;       // 47: 16.16 sideways offset from the view axis
    int16_t angle;         // 51: degrees 0..359: the player's view angle; a projectile's flight angle
    int16_t hitpoints;     // 53: hit points left
    int32_t speed;         // 55: 16.16 distance walked per tic
    int16_t counter;       // 59: general counter (tiles left to run in the victory run)
    int16_t reacttics;     // 61: reaction delay countdown after noticing the player
    int16_t outofsight;    // 63: 1 when the chase routines found no line of sight to the player
    objstruct *next;       // 65: next actor in the active list (no meaning in a file)
    objstruct *prev;       // 69: previous actor in the active list; for a free record, the next free record
};

#endif

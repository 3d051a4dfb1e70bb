// Shared records and enumerations of the world: doors and areas, static objects and the statinfo record, push walls.
#ifndef TARNVALE_INCLUDE_WORLD_H
#define TARNVALE_INCLUDE_WORLD_H

#include <cstdint>

// ---- doors and areas ----

// Doors a level may hold; a 65th door code ends the program.
constexpr int MAXDOORS = 64;
// Floor areas 0 … 36; plane-0 floor codes 107 … 143 carry them (FIRSTAREATILE, world/level_grid.h).
constexpr int NUMAREAS = 37;

// Door phases (`doorstruct::phase`).
enum doorphase_t : int32_t { dp_open = 0, dp_closed = 1, dp_opening = 2, dp_closing = 3 };

// Door locks (`doorstruct::lock`): 1 … 4 need key bit lock − 1; the elevator door only looks different.
enum doorlock_t : uint8_t { dl_normal = 0, dl_lock1 = 1, dl_lock2 = 2, dl_lock3 = 3, dl_lock4 = 4, dl_elevator = 5 };

// One door of the level. Saved games store it as a packed 10-byte record in this field order
// (tilex, tiley, vertical, lock: uint8; phase: int32; opentics: int16); the writer goes field by field.
struct doorstruct {
  uint8_t tilex;      // tile column
  uint8_t tiley;      // tile row
  uint8_t vertical;   // 1: the door's plane runs north-south (the passage runs east-west)
  uint8_t lock;       // doorlock_t
  int32_t phase;      // doorphase_t
  int16_t opentics;   // tics the door has stood fully open
};
constexpr int DOORSTRUCT_FILE_SIZE = 10;  // bytes of one door record in a saved game

// ---- static objects ----

// Item kinds of static objects (32-bit in saved data); their pick-up effects are in player/status_bar.
enum bk_stat_t : int32_t {
    st_dressing = 0,      // decoration
    st_block = 1,         // decoration that blocks movement
    st_heal1 = 2,         // health 1, only taken at health 10 or less
    st_heal4 = 3,         // health 4
    st_heal25 = 4,        // health 25
    st_key1 = 5,          // key bit 1 (gold)
    st_key2 = 6,          // key bit 2 (silver)
    st_key3 = 7,          // key bit 4
    st_key4 = 8,          // key bit 8
    st_treasure100 = 9,   // treasure, 100 points
    st_treasure500 = 10,  // treasure, 500 points
    st_treasure1000 = 11, // treasure, 1000 points
    st_treasure5000 = 12, // treasure, 5000 points
    st_ammo8 = 13,        // 8 bullets
    st_ammo4 = 14,        // 4 bullets (a pick-up only when dropped)
    st_machinegun = 15,   // machine gun
    st_chaingun = 16,     // chain gun
    st_heal10 = 17,       // health 10
    st_extralife = 18     // full health, 25 bullets and an extra life
};

// Static-object flag bit: the player picks the object up by touching it.
constexpr uint32_t SF_PICKUP = 0x02;

// Records in statobjlist; a level can hold one fewer, the last is the overflow sentinel.
constexpr int MAXSTATS = 400;

// A static object in the level. In memory seenspot is a pointer into spotvis; the saved-game
// writer stores it as the spot's index (x * 64 + y), field by field in the 13-byte layout.
struct statstruct {
    uint8_t tilex;      // tile column
    uint8_t tiley;      // tile row
    int16_t sprite;     // sprite number counted from the first sprite page; -1 marks a free slot
    uint8_t *seenspot;  // this object's entry in spotvis (set by the ray caster when the tile is seen)
    uint32_t flags;     // SF_PICKUP for pick-ups, or'ed with the statinfo row's flags (0 or 0x100)
    uint8_t itemkind;   // bk_stat_t of a pick-up
};

// One row of statinfo: what a map object code (23 + row index) puts into the level.
struct StaticObjectInfo {
    int16_t sprite;     // sprite number; -1 in the end-marker row
    int32_t kind;       // bk_stat_t
    uint32_t flags;     // 0 or 0x100, copied into the object's flags
};


#endif

// Shared records and enumerations of the game flow: the game-state record, the per-level results, play states and the buttons.
#ifndef TARNVALE_INCLUDE_GAME_H
#define TARNVALE_INCLUDE_GAME_H

#include <cstdint>

// Difficulty levels in the order of the new-game menu (gametype::difficulty).
enum difficulty_t : int16_t {
    gd_easiest = 0,        // "Jatszhatok, apa?" (damage taken divided by 4)
    gd_easy = 1,           // "Ne bants."
    gd_hard = 2,           // "Vagjunk bele!" (map tier "2+" appears)
    gd_hardest = 3         // "En vagyok a halal!" (map tier "3" appears; demos play at this level)
};

// The game in progress (the global `gamestate`). In memory a plain record; in a saved game the packed
// 71-byte little-endian layout written by WriteGameState (src/game/game_state.h), offsets in the comments.
struct gametype {
    int16_t difficulty;     //  0: 0..3, gd_ values
    int16_t level;          //  2: level within the episode, 0..9 (9 = secret level); map = episode * 10 + level
    int32_t startscore;     //  4: score at the start of the current level
    int32_t score;          //  8: current score
    int32_t nextlifeat;     // 12: score at which the next extra life is given
    int16_t lives;          // 16: lives left; signed, the game is over below 0
    int16_t health;         // 18: 0..100
    int16_t ammo;           // 20: bullets, 0..99
    int16_t keys;           // 22: bit k = key k held, k = 0..3
    int32_t topweapon;      // 24: best weapon owned: 0 knife, 1 pistol, 2 machine gun, 3 chain gun
    int32_t weapon;         // 28: weapon in hand; -1 while the death sequence runs
    int32_t selweapon;      // 32: weapon last chosen
    int16_t facepic;        // 36: frame of the status-bar face
    int16_t attackstep;     // 38: step of the attack animation
    int16_t attacktics;     // 40: tics left in that step
    int16_t weaponpic;      // 42: frame of the weapon picture over the view
    int16_t episode;        // 44: 0..5
    int16_t secretsfound;   // 46: secret push walls moved in this level
    int16_t treasuresfound; // 48: treasures picked up in this level
    int16_t kills;          // 50: enemies killed in this level
    int16_t secretstotal;   // 52: secret push walls in this level
    int16_t treasurestotal; // 54: treasures in this level
    int16_t killstotal;     // 56: enemies in this level
    int32_t leveltics;      // 58: time spent in this level, tics of 1/70 s
    int32_t killposx;       // 62: 16.16 x of the player when a boss with a death cam was killed
    int32_t killposy;       // 66: same, y
    uint8_t victory;        // 70: non-zero once the boss death cam or the victory run has begun
};

// Bytes of the saved game-state record.
constexpr int GAMESTATE_BYTES = 71;

// One level's results, filled by the intermission and averaged by the victory screen.
struct levelratio_t {
    int32_t killpct;        //  0: percentage of enemies killed, 0..100
    int32_t secretpct;      //  4: percentage of secrets found
    int32_t treasurepct;    //  8: percentage of treasure taken
    int32_t seconds;        // 12: time taken, whole seconds
};

// Levels of an episode that have an entry in LevelRatios.
constexpr int LEVELRATIOS_COUNT = 8;
// Bytes of one saved levelratio_t.
constexpr int LEVELRATIO_BYTES = 16;
// Bytes of the saved LevelRatios array.
constexpr int LEVELRATIOS_BYTES = LEVELRATIOS_COUNT * LEVELRATIO_BYTES;
static_assert(LEVELRATIOS_BYTES == 128, "LevelRatios is 128 bytes in a saved game");

// Play states (`playstate`, 32-bit): why the play loop ended.
enum playstate_t : int32_t {
    ps_playing = 0,         // level in progress
    ps_completed = 1,       // level finished
    ps_died = 2,            // player died
    ps_warped = 3,          // jump to another level
    ps_victorious = 6,      // episode won
    ps_abort = 7,           // play interrupted
    ps_secretlevel = 9      // go to the secret level
};

// Buttons: indices into buttonstate / buttonheld.
enum button_t : int32_t {
    btn_fire = 0, btn_strafe = 1, btn_run = 2, btn_use = 3,
    btn_knife = 4, btn_pistol = 5, btn_machinegun = 6, btn_chaingun = 7,
    btn_nextweapon = 8, btn_prevweapon = 9, btn_menu = 10, btn_pause = 11,
    btn_strafeleft = 12, btn_straferight = 13, btn_forward = 14, btn_backward = 15,
    btn_turnleft = 16, btn_turnright = 17   // 18 buttons: NUMBUTTONS (src/game/play_loop.h)
};

#endif

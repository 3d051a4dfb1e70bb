// The body of a saved-game file (everything after its 32-byte name): the game-state record, the level
// results, the grids, the actors, static objects, doors and the push wall, with its checksum.
//
// Every field is written and read one by one in little-endian order at the offsets given by the
// constants below. Loading reads the whole body into scratch records first and checks every count,
// index and table reference in it; a damaged body is refused before anything of the running game is
// touched.
#ifndef TARNVALE_FRAME_SAVED_GAME_H
#define TARNVALE_FRAME_SAVED_GAME_H

#include <cstdint>
#include <cstdio>
#include <vector>

#include "actors.h"
#include "game.h"
#include "world.h"

// Bytes of the slot's name at the start of the file (written and read by the load and save screens).
constexpr int SAVEGAME_NAME_BYTES = 32;

// Section sizes of the body, in file order.
constexpr int SG_GAMESTATE_BYTES = GAMESTATE_BYTES;        // 71
constexpr int SG_RATIOS_BYTES = LEVELRATIOS_BYTES;         // 128
constexpr int SG_TILEMAP_BYTES = 64 * 64;                  // 4096
constexpr int SG_ACTORAT_BYTES = 64 * 64 * 2;              // 8192
constexpr int SG_AREACONNECT_BYTES = NUMAREAS * NUMAREAS;  // 1369
constexpr int SG_AREABYPLAYER_BYTES = NUMAREAS;            // 37
constexpr int SG_STATCOUNT_BYTES = 2;
constexpr int SG_STATIC_BYTES = 13;                        // one static record
constexpr int SG_STATICS_BYTES = MAXSTATS * SG_STATIC_BYTES;  // 5200
constexpr int SG_DOORPOS_BYTES = MAXDOORS * 2;             // 128
constexpr int SG_DOORS_BYTES = MAXDOORS * DOORSTRUCT_FILE_SIZE;  // 640
constexpr int SG_PWALL_BYTES = 10;
constexpr int SG_CHECKSUM_BYTES = 4;
constexpr int SG_MUSIC_BYTES = 4;

// Offsets within the body (file offset = 32 + body offset) of the sections before the actors.
constexpr int SG_OFS_GAMESTATE = 0;
constexpr int SG_OFS_RATIOS = SG_OFS_GAMESTATE + SG_GAMESTATE_BYTES;      // 71
constexpr int SG_OFS_TILEMAP = SG_OFS_RATIOS + SG_RATIOS_BYTES;           // 199
constexpr int SG_OFS_ACTORAT = SG_OFS_TILEMAP + SG_TILEMAP_BYTES;         // 4295
constexpr int SG_OFS_AREACONNECT = SG_OFS_ACTORAT + SG_ACTORAT_BYTES;     // 12487
constexpr int SG_OFS_AREABYPLAYER = SG_OFS_AREACONNECT + SG_AREACONNECT_BYTES;  // 13856
constexpr int SG_OFS_ACTORS = SG_OFS_AREABYPLAYER + SG_AREABYPLAYER_BYTES;      // 13893
// Bytes of the sections after the actor records (static count through music position).
constexpr int SG_TAIL_BYTES = SG_STATCOUNT_BYTES + SG_STATICS_BYTES + SG_DOORPOS_BYTES + SG_DOORS_BYTES +
                              SG_PWALL_BYTES + SG_CHECKSUM_BYTES + SG_MUSIC_BYTES;  // 5988
// Smallest body: the player's record and the terminator.
constexpr int SG_MIN_BODY_BYTES = SG_OFS_ACTORS + 2 * OBJSTRUCT_BYTES + SG_TAIL_BYTES;
// Largest body: a full pool and the terminator.
constexpr int SG_MAX_BODY_BYTES = SG_OFS_ACTORS + (MAXACTORS + 1) * OBJSTRUCT_BYTES + SG_TAIL_BYTES;

static_assert(SG_OFS_ACTORS == 13893, "the actor records start 13893 bytes into the body");
static_assert(SG_TAIL_BYTES == 5988, "static count through music position is 5988 bytes");
static_assert(SAVEGAME_NAME_BYTES + SG_MIN_BODY_BYTES == 20059, "a save holding only the player is 20059 bytes");

// Graphics chunks of the disk animation.
constexpr int C_DISKLOADING1PIC = 24;
constexpr int C_DISKLOADING2PIC = 25;

// Why the last LoadTheGame refused its file (empty after a load that was taken).
extern char savedgameerror[160];
// True when the last LoadTheGame refused its file because it was saved on other levels than the
// map file's (the free set was drawn again since).
extern bool savedgameotherlevels;

// The running checksum of saved games: adds block[i] XOR block[i + 1] for every adjacent pair of the
// block to `checksum`, wrapping in 32 bits. A block of one byte adds nothing.
int32_t DoChecksum(const uint8_t *block, unsigned size, int32_t checksum);

// Draws the disk picture (chunk 24, then 25, alternately from call to call) at layout (x, y) and
// updates the screen; (0, 0) draws nothing.
void DiskFlopAnim(int x, int y);

// Writes the body of a saved game at the file's current position (the caller has written the name).
// (x, y): where the disk animation is drawn, (0, 0) for none. False when the file could not be written.
bool SaveTheGame(FILE *file, int x, int y);

// Reads the body at the file's current position (offset 32) and replaces the level in progress with
// it. The caller sets loadedgame while it runs. A body that is cut short or carries a count, index or
// state outside its table is refused: false, savedgameerror says why, and nothing of the running game
// has changed. A body that passes those checks but fails its checksum is loaded, with the message and
// the penalty to score, lives, weapons and ammunition; true.
bool LoadTheGame(FILE *file, int x, int y);

// The body of a saved game of the level in progress, exactly as SaveTheGame writes it; (x, y) where
// the disk animation is drawn, (0, 0) for none.
std::vector<uint8_t> BuildSavedGameBody(int x = 0, int y = 0);

#endif

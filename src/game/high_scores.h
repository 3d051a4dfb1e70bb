// The high-score table: seven results, best first, kept in the configuration file. This module owns
// the table, its built-in contents and the 66-byte on-disk form of one entry.
#ifndef TARNVALE_GAME_HIGH_SCORES_H
#define TARNVALE_GAME_HIGH_SCORES_H

#include <cstddef>
#include <cstdint>

constexpr int MaxScores = 7;                // entries of Scores
constexpr int MaxHighName = 57;             // characters of a name, without its terminating zero
constexpr std::size_t HighScoreRecordSize = 66;  // bytes of one entry on disk

// One result of the table.
struct HighScore
{
    char name[MaxHighName + 1];  // zero-terminated
    int32_t score;               // points
    uint16_t completed;          // level reached: the level number + 1 of the game's last level
    uint16_t episode;            // 0-based
};

// The table, best first; starts with the built-in contents.
extern HighScore Scores[MaxScores];

// Puts the built-in contents back into Scores (all with 10000 points, level 1, episode 0).
void SetDefaultHighScores();

// Writes `entry` as its 66 bytes at `out`: name (58 bytes, zero-padded), score int32, level uint16,
// episode uint16, little-endian.
void WriteHighScoreRecord(const HighScore &entry, uint8_t *out);

// Reads 66 bytes at `in` into `entry`. The name is always left zero-terminated within 58 bytes,
// whatever the bytes hold.
void ReadHighScoreRecord(const uint8_t *in, HighScore &entry);

#endif

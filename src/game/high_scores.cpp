// The high-score table and the byte layout of one entry.
#include "game/high_scores.h"

#include <cstring>

// Field offsets inside one 66-byte entry.
static constexpr std::size_t NameOffset = 0;
static constexpr std::size_t NameBytes = MaxHighName + 1;
static constexpr std::size_t ScoreOffset = 58;
static constexpr std::size_t CompletedOffset = 62;
static constexpr std::size_t EpisodeOffset = 64;
static_assert(NameOffset + NameBytes == ScoreOffset, "the score follows the 58-byte name");
static_assert(ScoreOffset + 4 == CompletedOffset, "the level reached follows the int32 score");
static_assert(CompletedOffset + 2 == EpisodeOffset, "the episode follows the uint16 level");
static_assert(EpisodeOffset + 2 == HighScoreRecordSize, "an entry is 66 bytes");
static_assert(MaxScores * HighScoreRecordSize == 462, "the table is 462 bytes");

// The built-in table, best first.
static const HighScore DefaultScores[MaxScores] = {
    {"quillfen-'92", 10000, 1, 0},  // entry 0
    {"Vela Ostrel", 10000, 1, 0},   // entry 1
    {"Tor Ostrel", 10000, 1, 0},    // entry 2
    {"Kem Darrow", 10000, 1, 0},    // entry 3
    {"Pim Gastrow", 10000, 1, 0},   // entry 4
    {"Tor Brannik", 10000, 1, 0},   // entry 5
    {"Sef Orley", 10000, 1, 0},     // entry 6
};

HighScore Scores[MaxScores] = {
    {"quillfen-'92", 10000, 1, 0},
    {"Vela Ostrel", 10000, 1, 0},
    {"Tor Ostrel", 10000, 1, 0},
    {"Kem Darrow", 10000, 1, 0},
    {"Pim Gastrow", 10000, 1, 0},
    {"Tor Brannik", 10000, 1, 0},
    {"Sef Orley", 10000, 1, 0},
};

void SetDefaultHighScores()
{
    for (int i = 0; i < MaxScores; i++)
        Scores[i] = DefaultScores[i];
}

void WriteHighScoreRecord(const HighScore &entry, uint8_t *out)
{
    // The bytes after the name's zero are written as zeros, so the file holds nothing left over.
    std::memset(out + NameOffset, 0, NameBytes);
    const std::size_t length = strnlen(entry.name, MaxHighName);
    std::memcpy(out + NameOffset, entry.name, length);

    const uint32_t score = static_cast<uint32_t>(entry.score);
    for (int i = 0; i < 4; i++)
        out[ScoreOffset + i] = static_cast<uint8_t>(score >> (8 * i));
    out[CompletedOffset] = static_cast<uint8_t>(entry.completed);
    out[CompletedOffset + 1] = static_cast<uint8_t>(entry.completed >> 8);
    out[EpisodeOffset] = static_cast<uint8_t>(entry.episode);
    out[EpisodeOffset + 1] = static_cast<uint8_t>(entry.episode >> 8);
}

void ReadHighScoreRecord(const uint8_t *in, HighScore &entry)
{
    std::memcpy(entry.name, in + NameOffset, NameBytes);
    // GUARD: a damaged entry without a zero in its 58 name bytes would let the name run into the
    // score when drawn; the last byte is forced to zero.
    entry.name[MaxHighName] = 0;

    uint32_t score = 0;
    for (int i = 0; i < 4; i++)
        score |= static_cast<uint32_t>(in[ScoreOffset + i]) << (8 * i);
    entry.score = static_cast<int32_t>(score);
    entry.completed = static_cast<uint16_t>(in[CompletedOffset] | (in[CompletedOffset + 1] << 8));
    entry.episode = static_cast<uint16_t>(in[EpisodeOffset] | (in[EpisodeOffset + 1] << 8));
}

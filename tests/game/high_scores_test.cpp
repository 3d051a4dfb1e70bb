// The high-score table's built-in contents and the 66-byte form of one entry.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "game/high_scores.h"

namespace {

TEST(HighScores, BuiltInTableInOrder)
{
    // Entries 0 and 5 are spoiled first, so the checks below pass only if SetDefaultHighScores
    // rewrites both a score and a name.
    Scores[0].score = 1;
    std::strcpy(Scores[5].name, "someone");
    SetDefaultHighScores();
    const char *const names[MaxScores] = {"quillfen-'92", "Vela Ostrel", "Tor Ostrel", "Kem Darrow",
                                          "Pim Gastrow", "Tor Brannik", "Sef Orley"};
    for (int i = 0; i < MaxScores; i++)
    {
        EXPECT_STREQ(Scores[i].name, names[i]) << i;
        EXPECT_EQ(Scores[i].score, 10000) << i;
        EXPECT_EQ(Scores[i].completed, 1) << i;
        EXPECT_EQ(Scores[i].episode, 0) << i;
    }
}

TEST(HighScores, RecordLayoutIsLittleEndianAtFixedOffsets)
{
    HighScore entry = {};
    std::strcpy(entry.name, "Ada");
    entry.score = -2;  // stored as its two's-complement bytes
    entry.completed = 0x0102;
    entry.episode = 0x0A05;
    // Two spare bytes after the record keep the 0xCC fill, so a write running past the end shows
    // up at index 66.
    uint8_t bytes[HighScoreRecordSize + 2];
    std::memset(bytes, 0xCC, sizeof bytes);
    WriteHighScoreRecord(entry, bytes);

    // Four bytes are compared so that the zero after "Ada" counts too.
    EXPECT_EQ(0, std::memcmp(bytes, "Ada", 4));
    for (int i = 4; i < 58; i++)
        EXPECT_EQ(bytes[i], 0) << "name padding at " << i;
    // Low byte first: -2 is 0xFFFFFFFE, giving FE FF FF FF at 58, then 0x0102 gives 02 01 at 62
    // and 0x0A05 gives 05 0A at 64.
    const uint8_t tail[8] = {0xFE, 0xFF, 0xFF, 0xFF, 0x02, 0x01, 0x05, 0x0A};
    EXPECT_EQ(0, std::memcmp(bytes + 58, tail, 8));
    EXPECT_EQ(bytes[66], 0xCC) << "nothing written past 66 bytes";

    HighScore back;
    // The 0x55 fill makes any field the read leaves untouched fail its check.
    std::memset(&back, 0x55, sizeof back);
    ReadHighScoreRecord(bytes, back);
    EXPECT_STREQ(back.name, "Ada");
    EXPECT_EQ(back.score, -2);
    EXPECT_EQ(back.completed, 0x0102);
    EXPECT_EQ(back.episode, 0x0A05);
}

TEST(HighScores, FullLengthAndUnterminatedNames)
{
    HighScore entry = {};
    // The longest name fills indexes 0 to 56, leaving index 57 for the zero.
    std::memset(entry.name, 'N', MaxHighName);
    entry.name[MaxHighName] = 0;
    uint8_t bytes[HighScoreRecordSize];
    WriteHighScoreRecord(entry, bytes);
    EXPECT_EQ(bytes[56], 'N');
    EXPECT_EQ(bytes[57], 0) << "the zero ends the 58-byte field";
    HighScore back;
    ReadHighScoreRecord(bytes, back);
    EXPECT_EQ(std::string(back.name), std::string(MaxHighName, 'N'));

    // A damaged entry with no zero in its name bytes reads as the first 57 characters.
    std::memset(bytes, 'X', 58);
    // All 58 name bytes are now 'X', so the terminator has to come from the read itself.
    ReadHighScoreRecord(bytes, back);
    EXPECT_EQ(std::string(back.name), std::string(MaxHighName, 'X'));
}

}  // namespace

// Music at one loudness: the level of the heard operators is what is scaled, a piece measured through
// the synthesizer is as much quieter as its levels say, pieces far apart are brought within the
// tolerance of the target, and digitized sounds are held to the peak that leaves the music room.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "mkdata/music_loudness.h"

using namespace mkdata;

namespace {

// A sine on channel 1 at carrier level `level` (0 loudest), held, written again every second.
std::vector<MusicCommand> HeldNote(int level) {
  return {
      {0x21, 0x01, 0}, {0x24, 0x01, 0}, {0x61, 0xF0, 0}, {0x64, 0xF0, 0}, {0x81, 0x00, 0}, {0x84, 0x00, 0},
      {0xC1, 0x00, 0}, {0x41, 0x3F, 0}, {0x44, static_cast<uint8_t>(level), 0}, {0xA1, 0x44, 0},
      {0xB1, 0x32, 700},
  };
}

uint8_t ValueOf(const std::vector<MusicCommand> &commands, size_t index) { return commands.at(index).value; }

TEST(MusicLoudness, OnlyTheHeardOperatorsAreScaled) {
  std::vector<MusicCommand> commands = {
      {0x44, 0x85, 0},  // channel 1 carrier, key scaling bits 10
      {0x41, 0x10, 0},  // channel 1 modulator, frequency modulation: not heard
      {0xC1, 0x01, 0},  // channel 1 additive from here
      {0x41, 0x10, 0},  // now heard
      {0x55, 0x3C, 0},  // channel 8 carrier, held at 63
      {0x46, 0x20, 0},  // offset 6: no operator
      {0xA1, 0x44, 0},  // not a level
  };
  EXPECT_EQ(ScaleMusicLevels(&commands, 8), 1);
  EXPECT_EQ(ValueOf(commands, 0), 0x85 + 8);
  EXPECT_EQ(ValueOf(commands, 1), 0x10);
  EXPECT_EQ(ValueOf(commands, 3), 0x10 + 8);
  EXPECT_EQ(ValueOf(commands, 4), 0x3F);
  EXPECT_EQ(ValueOf(commands, 5), 0x20);
  EXPECT_EQ(ValueOf(commands, 6), 0x44);
  // Louder: levels stop at 0.
  std::vector<MusicCommand> loud = {{0x44, 0x03, 0}};
  EXPECT_EQ(ScaleMusicLevels(&loud, -5), 1);
  EXPECT_EQ(ValueOf(loud, 0), 0x00);
}

TEST(MusicLoudness, MeasuredThroughTheSynthesizer) {
  const MusicLoudness silent = MeasureMusicLoudness({}, 1);
  EXPECT_EQ(silent.peak, 0);
  const MusicLoudness loud = MeasureMusicLoudness(HeldNote(0), 2);
  const MusicLoudness quieter = MeasureMusicLoudness(HeldNote(8), 2);  // 8 steps: 6 dB
  ASSERT_GT(loud.peak, 1000);
  EXPECT_LT(loud.rms_db, 0);
  EXPECT_NEAR(loud.rms_db - quieter.rms_db, 6.0, 0.5);
  EXPECT_LT(quieter.peak, loud.peak);
}

TEST(MusicLoudness, PiecesFarApartAreBroughtToTheTarget) {
  std::vector<std::vector<MusicCommand>> pieces = {HeldNote(2), HeldNote(14), HeldNote(30)};
  const double target = -24;
  const std::vector<MusicLoudnessRow> rows = NormalizeMusicLoudness(&pieces, {"a", "b", "c"}, target, 1.5, 32767, 2);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_GT(rows[0].before.rms_db - rows[2].before.rms_db, 15) << "far apart before";
  for (size_t p = 0; p < rows.size(); p++) {
    EXPECT_NEAR(rows[p].after.rms_db, target, 1.5) << rows[p].name;
    // The row says what the piece now measures.
    EXPECT_NEAR(MeasureMusicLoudness(pieces[p], 2).rms_db, rows[p].after.rms_db, 0.01) << rows[p].name;
  }
  EXPECT_LT(rows[2].steps, 0) << "the quiet piece is made louder (less attenuation)";
  EXPECT_GT(rows[0].steps, 0) << "the loud one quieter";
  const std::string table = MusicLoudnessTable(rows, target, kLoudnessRate, 2, 10000);
  EXPECT_NE(table.find("spread before"), std::string::npos);
  EXPECT_NE(table.find("no clipping"), std::string::npos) << table;
}

TEST(MusicLoudness, APieceTooLoudAtItsPeakIsMadeQuieterUntilItFits) {
  const int natural = MeasureMusicLoudness(HeldNote(0), 2).peak;
  std::vector<std::vector<MusicCommand>> pieces = {HeldNote(0)};
  const std::vector<MusicLoudnessRow> rows =
      NormalizeMusicLoudness(&pieces, {"loud"}, MeasureMusicLoudness(HeldNote(0), 2).rms_db, 1.5, natural / 2, 2);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_LE(rows[0].after.peak, natural / 2);
  EXPECT_GE(rows[0].steps, 7) << "about 6 dB quieter";
  EXPECT_EQ(MeasureMusicLoudness(pieces[0], 2).peak, rows[0].after.peak);
}

TEST(MusicLoudness, DigitizedSoundsAreHeldToThePeak) {
  std::vector<Bytes> sounds = {{128, 255, 0, 128}, {128, 150, 110}};
  EXPECT_EQ(DigitizedPeak(sounds), 128 * 256);
  LimitDigitizedPeak(&sounds, 16000);
  EXPECT_LE(DigitizedPeak({sounds[0]}), 16000 + 256);
  EXPECT_GE(DigitizedPeak({sounds[0]}), 16000 - 256);
  EXPECT_EQ(sounds[1], (Bytes{128, 150, 110})) << "a sound below the peak is left as it is";
  EXPECT_EQ(sounds[0][0], 128) << "silence stays silence";
}

}  // namespace

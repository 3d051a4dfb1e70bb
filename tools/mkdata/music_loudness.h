// Music at one loudness: each piece's loudness measured through our own synthesizer (the piece played
// as the game plays it, 700 ticks a second, looped, for a fixed time), and the piece scaled by the
// output level of the operators that are heard (the carriers, and the modulators of channels in
// additive connection) in the synthesizer's 0.75 dB steps, until it lies within a tolerance of one
// target.
#pragma once

#include <string>
#include <vector>

#include "mkdata/encoders.h"

namespace mkdata {

// A measurement: the RMS level in dB relative to full scale (32768) and the largest sample.
struct MusicLoudness {
  double rms_db = -200;
  int peak = 0;
};

// The rate and length of every measurement: the game's rate, and a minute, which takes in the changes
// of level within a piece (a shorter time misjudges pieces that open quietly).
constexpr int kLoudnessRate = 44100;
constexpr double kLoudnessSeconds = 60;

// Plays `commands` (looped) for `seconds` through the synthesizer at `rate` frames a second, as the
// game's music hook does, and measures the output. An empty list, or one without any delay, is silence.
MusicLoudness MeasureMusicLoudness(const std::vector<MusicCommand> &commands, double seconds = kLoudnessSeconds,
                                   int rate = kLoudnessRate);

// Adds `steps` to the level (attenuation) of every heard operator the commands write, kept to 0 ... 63
// (negative steps make the piece louder); returns how many writes were held at a bound.
int ScaleMusicLevels(std::vector<MusicCommand> *commands, int steps);

// One piece of the table.
struct MusicLoudnessRow {
  std::string name;
  MusicLoudness before, after;
  int steps = 0;  // level steps added (0.75 dB each; negative: louder)
};

// Scales each piece toward `target_db` (RMS, dB relative to full scale): the steps from the first
// measurement, then corrected from each new one (a few rounds) until the piece lies within
// `tolerance_db`; the closest result is kept. A piece whose loudest sample is then above `max_peak`
// is made quieter a step at a time until it is not. Returns the table, one row a piece, in order.
// `seconds` is the length of each measurement.
std::vector<MusicLoudnessRow> NormalizeMusicLoudness(std::vector<std::vector<MusicCommand>> *pieces,
                                                     const std::vector<std::string> &names, double target_db,
                                                     double tolerance_db, int max_peak = 32767,
                                                     double seconds = kLoudnessSeconds);

// The table as text: each piece before and after (dB and RMS), the steps, the peak, the spread before
// and after, and whether the loudest passage leaves room for a digitized sound of `effect_peak`.
std::string MusicLoudnessTable(const std::vector<MusicLoudnessRow> &rows, double target_db, int rate, double seconds,
                               int effect_peak);

// The largest sample of 8-bit unsigned digitized sounds once the mixer makes them 16-bit ((s − 128) × 256).
int DigitizedPeak(const std::vector<Bytes> &sounds);

// Scales each digitized sound (8-bit unsigned) whose peak is above `peak` (16-bit) down to it, so the
// music keeps the room above it for the sound.
void LimitDigitizedPeak(std::vector<Bytes> *sounds, int peak);

}  // namespace mkdata

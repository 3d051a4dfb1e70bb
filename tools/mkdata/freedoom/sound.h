// Freedoom's sound lumps in our formats: DMX digitized sounds resampled to 7042 Hz, and the
// PC-speaker tone lumps as our PC-speaker and AdLib effect chunks.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>

#include "mkdata/encoders.h"

namespace mkdata {
namespace freedoom {

// Our digitized sounds play at this rate (Hz).
constexpr int kDigitizedRate = 7042;

// A DMX sound lump: u16 format 3, u16 rate, u32 count, count unsigned 8-bit samples. Returns
// the rate and the samples without the first and last 16 (the player's padding). Throws
// std::runtime_error naming `what` when the lump is damaged.
std::pair<int, Bytes> ParseDmxSound(const Bytes &lump, const std::string &what);
// Band-limited resampling (Blackman-windowed sinc, cut-off 0.45 x the output rate) of
// unsigned 8-bit samples at `rate` to 7042 Hz; `pitch` > 1 plays faster and higher.
// Output length floor(n x 7042 / (rate x pitch)).
Bytes ResampleTo7042(const Bytes &samples, int rate, double pitch = 1.0);

// A PC-speaker tone lump: u16 0, u16 count, count tone bytes (0 = silence, else 1..127 on a
// scale of 24 steps per octave; the source's run 1..95) at 140 steps a second. Throws naming `what` when damaged.
Bytes ParseSpeakerTones(const Bytes &lump, const std::string &what);
// Frequency in Hz of a speaker tone 1..127 (our scale: 24 steps per octave from 98 Hz, so
// tone 95 still fits block 7 of the synthesizer's 8-bit effect notes).
double SpeakerToneHz(int tone);
// The AdLib effect chunk of a tone sequence: one fixed instrument, a block that fits the
// highest tone, note bytes = low 8 bits of the frequency number (0 = silence).
Bytes AdlibEffectFromTones(uint16_t priority, const Bytes &tones);
// The instrument every converted AdLib effect uses (sustain/release bytes 6 and 7 non-zero).
std::array<uint8_t, 16> EffectInstrument();

}  // namespace freedoom
}  // namespace mkdata

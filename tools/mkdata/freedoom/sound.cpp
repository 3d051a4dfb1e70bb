// DMX sounds, resampling and speaker tones (see sound.h).
#include "mkdata/freedoom/sound.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace mkdata {
namespace freedoom {

static const double kPi = 3.14159265358979323846;

std::pair<int, Bytes> ParseDmxSound(const Bytes &d, const std::string &what) {
  if (d.size() < 8) throw std::runtime_error("sound " + what + ": too short");
  const int format = GetU16(d, 0), rate = GetU16(d, 2);
  const uint32_t count = GetU32(d, 4);
  // GUARD: a count past the lump or a zero rate would read beyond it or divide by zero.
  if (format != 3 || rate == 0 || count > d.size() - 8) throw std::runtime_error("sound " + what + ": not a digitized sound");
  Bytes body(d.begin() + 8, d.begin() + 8 + count);
  if (body.size() > 32) body = Bytes(body.begin() + 16, body.end() - 16);
  return {rate, body};
}

Bytes ResampleTo7042(const Bytes &x, int rate, double pitch) {
  const double rin = rate * pitch;
  const size_t n_in = x.size();
  const size_t n_out = pitch == 1.0 ? n_in * kDigitizedRate / static_cast<size_t>(rate)
                                    : static_cast<size_t>(static_cast<double>(n_in) * kDigitizedRate / rin);
  const double lo = std::min(rin, static_cast<double>(kDigitizedRate));
  const double fc = 0.45 * lo / rin;  // cut-off in cycles per input sample
  const int half = static_cast<int>(std::ceil(8.0 * rin / lo));
  const double step = rin / kDigitizedRate;
  Bytes out(n_out);
  for (size_t i = 0; i < n_out; i++) {
    const double t = static_cast<double>(i) * step;
    const long k0 = static_cast<long>(std::floor(t)) - half + 1;
    double acc = 0, wsum = 0;
    for (long k = k0; k < k0 + 2 * half; k++) {
      const double u = t - static_cast<double>(k);
      if (std::fabs(u) >= half) continue;
      const double arg = 2 * fc * u;
      const double sinc = arg == 0 ? 1.0 : std::sin(kPi * arg) / (kPi * arg);
      const double win = 0.42 + 0.5 * std::cos(kPi * u / half) + 0.08 * std::cos(2 * kPi * u / half);
      const double h = 2 * fc * sinc * win;
      wsum += h;
      if (k >= 0 && static_cast<size_t>(k) < n_in) acc += (static_cast<int>(x[static_cast<size_t>(k)]) - 128) * h;
    }
    const long v = wsum != 0 ? std::lround(acc / wsum) + 128 : 128;
    out[i] = static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v);
  }
  return out;
}

Bytes ParseSpeakerTones(const Bytes &d, const std::string &what) {
  if (d.size() < 4 || GetU16(d, 0) != 0) throw std::runtime_error("speaker sound " + what + ": not a tone lump");
  const size_t count = GetU16(d, 2);
  if (count > d.size() - 4) throw std::runtime_error("speaker sound " + what + ": count past the end");
  return Bytes(d.begin() + 4, d.begin() + 4 + static_cast<long>(count));
}

double SpeakerToneHz(int tone) { return 98.0 * std::pow(2.0, (tone - 1) / 24.0); }

std::array<uint8_t, 16> EffectInstrument() {
  // A bright square-ish lead: both operators sustained, the carrier at full level, quick
  // attack, medium release so steps of 1/140 s join into one sound.
  std::array<uint8_t, 16> ins{};
  ins[0] = 0x21;  // modulator: sustain, multiplier 1
  ins[1] = 0x21;  // carrier
  ins[2] = 0x18;  // modulator level
  ins[3] = 0x00;  // carrier level: loudest
  ins[4] = 0xF4;
  ins[5] = 0xF4;
  ins[6] = 0x24;  // sustain level / release (never 0: such an instrument is refused)
  ins[7] = 0x24;
  ins[8] = 0x01;
  ins[9] = 0x00;
  return ins;
}

Bytes AdlibEffectFromTones(uint16_t priority, const Bytes &tones) {
  double fmax = 0;
  for (uint8_t t : tones)
    if (t) fmax = std::max(fmax, SpeakerToneHz(t));
  // fnum 255 at block b is 12.09 x 2^b Hz; the block is the smallest that holds the highest tone.
  int block = 0;
  while (block < 7 && fmax > 255.0 * 49716.0 / std::pow(2.0, 20 - block)) block++;
  Bytes notes;
  for (uint8_t t : tones) {
    if (!t) {
      notes.push_back(0);
      continue;
    }
    long f = std::lround(SpeakerToneHz(t) * std::pow(2.0, 20 - block) / 49716.0);
    if (f < 1) f = 1;
    if (f > 255) f = 255;  // tones above 95 (none in the source) are held at the block's top
    notes.push_back(static_cast<uint8_t>(f));
  }
  return EncodeAdlibSound(priority, EffectInstrument(), static_cast<uint8_t>(block), notes);
}

}  // namespace freedoom
}  // namespace mkdata

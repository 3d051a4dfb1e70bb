// Music loudness (see music_loudness.h).
#include "mkdata/music_loudness.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <utility>
#include <stdexcept>
#include <thread>

#include "sound/opl/opl_synth.h"

namespace mkdata {

static constexpr int kMusicTicksPerSecond = 700;

MusicLoudness MeasureMusicLoudness(const std::vector<MusicCommand> &commands, double seconds, int rate) {
  MusicLoudness result;
  long total_ticks = 0;
  for (const MusicCommand &c : commands) total_ticks += c.delay;
  if (commands.empty() || total_ticks == 0 || rate <= 0) return result;
  // A chip of its own, so that pieces can be measured on several threads at once.
  std::unique_ptr<OplChip, void (*)(OplChip *)> chip(OplChipCreate(rate), OplChipDestroy);
  if (!chip) throw std::runtime_error("music loudness: no synthesizer");
  for (int reg = 1; reg <= 0xF5; reg++) OplChipWrite(chip.get(), reg, 0);
  OplChipWrite(chip.get(), 1, 0x20);  // waveform selection, as the sound manager's start-up
  const long frames_wanted = static_cast<long>(seconds * rate);
  const int frames_per_tick = std::max(1, rate / kMusicTicksPerSecond);  // the music hook's own step
  std::vector<int16_t> buffer;
  double sum = 0;
  long frames = 0;
  size_t next = 0;
  while (frames < frames_wanted) {
    const MusicCommand &c = commands[next];
    OplChipWrite(chip.get(), c.reg, c.value);
    next = (next + 1) % commands.size();
    long n = std::min<long>(static_cast<long>(c.delay) * frames_per_tick, frames_wanted - frames);
    if (n <= 0) continue;
    buffer.resize(static_cast<size_t>(2 * n));
    OplChipRender(chip.get(), buffer.data(), static_cast<int>(n));
    for (long i = 0; i < n; i++) {
      const int s = buffer[static_cast<size_t>(2 * i)];
      sum += static_cast<double>(s) * s;
      result.peak = std::max(result.peak, std::abs(s));
    }
    frames += n;
  }
  const double rms = std::sqrt(sum / static_cast<double>(frames));
  result.rms_db = rms > 0 ? 20 * std::log10(rms / 32768.0) : -200;
  return result;
}

int ScaleMusicLevels(std::vector<MusicCommand> *commands, int steps) {
  uint8_t connection[9] = {};  // register 0xC0 + channel as last written: bit 0 additive
  int held = 0;
  for (MusicCommand &c : *commands) {
    if (c.reg >= 0xC0 && c.reg <= 0xC8) connection[c.reg - 0xC0] = c.value;
    if (c.reg < 0x40 || c.reg > 0x55) continue;
    const int slot = c.reg - 0x40, within = slot % 8;
    if (within >= 6) continue;  // no operator at this offset
    const int channel = slot / 8 * 3 + within % 3;
    const bool carrier = within >= 3;
    if (!carrier && !(connection[channel] & 1)) continue;  // a modulator in frequency modulation is not heard
    int level = (c.value & 0x3F) + steps;
    if (level < 0 || level > 63) held++;
    level = std::min(63, std::max(0, level));
    c.value = static_cast<uint8_t>((c.value & 0xC0) | level);
  }
  return held;
}

// One piece brought to `target_db` (within `tolerance_db`) with its peak at most `max_peak`: the row
// of the table, and the piece changed in place.
static MusicLoudnessRow NormalizePiece(std::vector<MusicCommand> *piece, double target_db, double tolerance_db,
                                       int max_peak, double seconds) {
  MusicLoudnessRow row;
  row.before = MeasureMusicLoudness(*piece, seconds, kLoudnessRate);
  row.after = row.before;
  if (row.before.peak == 0) return row;  // silence cannot be brought to a level
  std::vector<MusicCommand> best = *piece;
  int steps = static_cast<int>(std::lround((row.before.rms_db - target_db) / 0.75));
  for (int round = 0; round < 4 && std::fabs(row.after.rms_db - target_db) > tolerance_db / 2; round++) {
    std::vector<MusicCommand> scaled = *piece;
    ScaleMusicLevels(&scaled, steps);
    const MusicLoudness measured = MeasureMusicLoudness(scaled, seconds, kLoudnessRate);
    if (std::fabs(measured.rms_db - target_db) < std::fabs(row.after.rms_db - target_db)) {
      row.after = measured;
      row.steps = steps;
      best = scaled;
    }
    // Levels held at a bound make a step count for less than 0.75 dB: correct from the measurement.
    const int correction = static_cast<int>(std::lround((measured.rms_db - target_db) / 0.75));
    if (correction == 0) break;
    steps += correction;
  }
  // Room above the loudest passage: quieter a step at a time while the peak is too high.
  while (row.after.peak > max_peak && row.steps < 63) {
    std::vector<MusicCommand> scaled = *piece;
    ScaleMusicLevels(&scaled, ++row.steps);
    row.after = MeasureMusicLoudness(scaled, seconds, kLoudnessRate);
    best = scaled;
  }
  *piece = best;
  return row;
}

std::vector<MusicLoudnessRow> NormalizeMusicLoudness(std::vector<std::vector<MusicCommand>> *pieces,
                                                     const std::vector<std::string> &names, double target_db,
                                                     double tolerance_db, int max_peak, double seconds) {
  // The same piece brought to the same level again (one conversion a data set size, in one process)
  // takes the result found before: the measurements are the slow part.
  static std::map<std::string, std::pair<MusicLoudnessRow, std::vector<MusicCommand>>> done;
  static std::mutex done_lock;
  const size_t count = pieces->size();
  std::vector<MusicLoudnessRow> rows(count);
  std::vector<std::string> keys(count);
  std::vector<size_t> todo;
  {
    std::lock_guard<std::mutex> hold(done_lock);
    for (size_t p = 0; p < count; p++) {
      std::ostringstream key;
      key << target_db << ' ' << tolerance_db << ' ' << max_peak << ' ' << seconds << ' ';
      for (const MusicCommand &c : (*pieces)[p])
        key << static_cast<int>(c.reg) << ',' << static_cast<int>(c.value) << ',' << c.delay << ' ';
      keys[p] = key.str();
      const auto found = done.find(keys[p]);
      if (found != done.end()) {
        rows[p] = found->second.first;
        (*pieces)[p] = found->second.second;
      } else {
        todo.push_back(p);
      }
    }
  }
  // Each piece is measured on a chip of its own, so the pieces share out over the machine's cores;
  // every piece's result is the same whichever thread takes it.
  std::atomic<size_t> next{0};
  auto work = [&]() {
    for (size_t i; (i = next++) < todo.size();)
      rows[todo[i]] = NormalizePiece(&(*pieces)[todo[i]], target_db, tolerance_db, max_peak, seconds);
  };
  const size_t threads = std::min<size_t>(todo.size(), std::max(1u, std::thread::hardware_concurrency()));
  std::vector<std::thread> workers;
  for (size_t t = 1; t < threads; t++) workers.emplace_back(work);
  work();
  for (std::thread &worker : workers) worker.join();
  std::lock_guard<std::mutex> hold(done_lock);
  for (size_t p : todo) done[keys[p]] = {rows[p], (*pieces)[p]};
  for (size_t p = 0; p < count; p++) rows[p].name = p < names.size() ? names[p] : std::to_string(p);
  return rows;
}

static double Rms(double db) { return 32768.0 * std::pow(10.0, db / 20); }

std::string MusicLoudnessTable(const std::vector<MusicLoudnessRow> &rows, double target_db, int rate, double seconds,
                               int effect_peak) {
  std::ostringstream out;
  char line[200];
  std::snprintf(line, sizeof line, "music loudness through our synthesizer (%d Hz, %.0f s looped), target %.1f dB (RMS %.0f)\n",
                rate, seconds, target_db, Rms(target_db));
  out << line;
  out << "piece     before dB   RMS   after dB   RMS  steps   peak\n";
  double low_before = 1e9, high_before = -1e9, low_after = 1e9, high_after = -1e9;
  int peak = 0;
  for (const MusicLoudnessRow &r : rows) {
    std::snprintf(line, sizeof line, "%-8s  %8.2f %6.0f  %8.2f %6.0f  %5d  %5d\n", r.name.c_str(), r.before.rms_db,
                  Rms(r.before.rms_db), r.after.rms_db, Rms(r.after.rms_db), r.steps, r.after.peak);
    out << line;
    if (r.before.peak == 0) continue;
    low_before = std::min(low_before, r.before.rms_db), high_before = std::max(high_before, r.before.rms_db);
    low_after = std::min(low_after, r.after.rms_db), high_after = std::max(high_after, r.after.rms_db);
    peak = std::max(peak, r.after.peak);
  }
  std::snprintf(line, sizeof line, "spread before %.2f dB (%.2f ... %.2f), after %.2f dB (%.2f ... %.2f)\n",
                high_before - low_before, low_before, high_before, high_after - low_after, low_after, high_after);
  out << line;
  std::snprintf(line, sizeof line, "loudest music sample %d + loudest digitized sound %d = %d of 32767 (%s)\n", peak,
                effect_peak, peak + effect_peak, peak + effect_peak <= 32767 ? "no clipping" : "CLIPS");
  out << line;
  return out.str();
}

int DigitizedPeak(const std::vector<Bytes> &sounds) {
  int peak = 0;
  for (const Bytes &sound : sounds)
    for (uint8_t s : sound) peak = std::max(peak, std::abs((static_cast<int>(s) - 128) * 256));
  return peak;
}

}  // namespace mkdata

namespace mkdata {

void LimitDigitizedPeak(std::vector<Bytes> *sounds, int peak) {
  for (Bytes &sound : *sounds) {
    const int have = DigitizedPeak({sound});
    if (have <= peak) continue;
    const double gain = static_cast<double>(peak) / have;
    for (uint8_t &s : sound)
      s = static_cast<uint8_t>(128 + std::lround((static_cast<int>(s) - 128) * gain));
  }
}

}  // namespace mkdata

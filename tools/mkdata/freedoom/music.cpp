// MIDI parsing, the GENMIDI bank and our MIDI-to-synthesizer renderer (see music.h).
#include "mkdata/freedoom/music.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <tuple>

namespace mkdata {
namespace freedoom {

// ---------------------------------------------------------------- MIDI files

static uint32_t BigU32(const Bytes &b, size_t at) {
  // Each byte is widened to unsigned before its shift, since a byte of 0x80 or more shifted by 24
  // would not fit a signed int. The caller must have checked that four bytes exist at `at`.
  return (static_cast<uint32_t>(b[at]) << 24) | (static_cast<uint32_t>(b[at + 1]) << 16) |
         (static_cast<uint32_t>(b[at + 2]) << 8) | b[at + 3];
}
static uint16_t BigU16(const Bytes &b, size_t at) { return static_cast<uint16_t>((b[at] << 8) | b[at + 1]); }

// Reads each track into raw events with absolute ticks, merges them into one time order, then
// walks the merged list turning ticks into seconds under the current tempo. Tempo changes may sit
// in a different track from the notes they affect, so no time can be computed before the merge.
std::vector<MidiEvent> ParseMidiFile(const Bytes &d, const std::string &what, double *end_seconds) {
  auto fail = [&](const std::string &why) { throw std::runtime_error("music " + what + ": " + why); };
  if (d.size() < 14 || std::string(d.begin(), d.begin() + 4) != "MThd") fail("not a MIDI file");
  const uint32_t hlen = BigU32(d, 4);
  const int ntracks = BigU16(d, 10), division = BigU16(d, 12);
  // Division is the number of ticks per quarter note and later a divisor, so zero is refused; the
  // top bit marks SMPTE timing, which this arithmetic does not handle.
  if (hlen < 6 || division == 0 || (division & 0x8000)) fail("unsupported header");
  // Raw events: (tick, track, index, status, d1, d2, tempo or -1).
  struct Raw {
    uint64_t tick;
    int track, index;
    uint8_t status, d1, d2;
    long tempo;  // µs per quarter for a tempo event, else −1
  };
  std::vector<Raw> all;
  double last_meta_tick = 0;
  // The stored header length is used rather than 14, so a longer header is skipped correctly.
  size_t p = 8 + static_cast<size_t>(hlen);
  for (int tr = 0; tr < ntracks && p + 8 <= d.size(); tr++) {
    const std::string id(d.begin() + static_cast<long>(p), d.begin() + static_cast<long>(p) + 4);
    const uint32_t len = BigU32(d, p + 4);
    p += 8;
    // Written as a subtraction because p is at most d.size() here, so a huge length cannot wrap
    // the sum around.
    if (len > d.size() - p) fail("track past the end of the file");
    const size_t end = p + len;
    if (id != "MTrk") {
      p = end;
      // A chunk of another type does not count towards the declared number of tracks, so the
      // loop's increment is cancelled.
      tr--;
      continue;
    }
    size_t q = p;
    uint64_t t = 0;
    uint8_t running = 0;
    int index = 0;
    // Reads a number of seven bits per byte, high part first, where a set top bit means that more
    // follows: 0x81 0x48 gives 1 * 128 + 72 = 200. At most four bytes are taken, and `fail`
    // throws, so the return after it is not reached.
    auto vlq = [&]() {
      uint32_t v = 0;
      for (int k = 0; k < 4; k++) {
        if (q >= end) fail("event past the end of a track");
        const uint8_t b = d[q++];
        v = (v << 7) | (b & 0x7F);
        if (!(b & 0x80)) return v;
      }
      fail("variable-length number too long");
      return v;
    };
    while (q < end) {
      t += vlq();
      if (q >= end) fail("event past the end of a track");
      const uint8_t b = d[q];
      if (b == 0xFF) {
        if (q + 2 > end) fail("meta event past the end");
        const uint8_t type = d[q + 1];
        q += 2;
        const uint32_t ln = vlq();
        if (ln > end - q) fail("meta event past the end");
        // Three bytes give the microseconds per quarter note: 07 A1 20 is 500000. Other meta
        // events are skipped but still count for the end time.
        if (type == 0x51 && ln == 3) all.push_back({t, tr, index++, 0, 0, 0, (d[q] << 16) | (d[q + 1] << 8) | d[q + 2]});
        last_meta_tick = std::max(last_meta_tick, static_cast<double>(t));
        q += ln;
        if (type == 0x2F) break;
        continue;
      }
      if (b == 0xF0 || b == 0xF7) {
        q++;
        const uint32_t ln = vlq();
        if (ln > end - q) fail("sysex past the end");
        q += ln;
        continue;
      }
      if (b & 0x80) {
        // The status byte is remembered, so following events may omit it (running status); q then
        // stays on the first data byte.
        running = b;
        q++;
      }
      if (!(running & 0x80)) fail("data byte without a status");
      const uint8_t hi = running & 0xF0;
      // Program change and channel pressure carry one data byte, the other channel messages two.
      const int n = (hi == 0xC0 || hi == 0xD0) ? 1 : 2;
      if (q + n > end) fail("event past the end of a track");
      all.push_back({t, tr, index++, running, static_cast<uint8_t>(d[q] & 0x7F),
                     static_cast<uint8_t>(n == 2 ? d[q + 1] & 0x7F : 0), -1});
      q += n;
    }
    p = end;
  }
  std::stable_sort(all.begin(), all.end(), [](const Raw &a, const Raw &b) {
    // Events on the same tick keep file order, track by track, so a program change written before
    // a note still precedes it after the merge.
    return std::tie(a.tick, a.track, a.index) < std::tie(b.tick, b.track, b.index);
  });
  std::vector<MidiEvent> out;
  // Until the first tempo event MIDI assumes 500000 µs per quarter, which is 120 beats per minute.
  double tempo = 500000, sec = 0;
  uint64_t last = 0;
  for (const Raw &r : all) {
    // The time up to this event is added before its own tempo takes effect. With division 480 and
    // tempo 500000, 240 ticks add 0.25 s.
    sec += static_cast<double>(r.tick - last) * tempo / 1e6 / division;
    last = r.tick;
    if (r.tempo >= 0) {
      if (r.tempo > 0) tempo = static_cast<double>(r.tempo);
      continue;
    }
    out.push_back({sec, r.status, r.d1, r.d2});
  }
  if (end_seconds) {
    // A track may end well after its last note; the silence up to the last meta event, usually the
    // end of track, is counted at the final tempo so the piece keeps its full length.
    const double tail = last_meta_tick > static_cast<double>(last) ? (last_meta_tick - static_cast<double>(last)) * tempo / 1e6 / division : 0;
    *end_seconds = sec + tail;
  }
  return out;
}

// ---------------------------------------------------------------- GENMIDI

std::vector<GenmidiInstrument> ParseGenmidi(const Bytes &d) {
  if (d.size() < 8 + 175 * 36 || std::string(d.begin(), d.begin() + 8) != "#OPL_II#")
    throw std::runtime_error("GENMIDI: not an instrument bank");
  std::vector<GenmidiInstrument> bank(175);
  for (size_t k = 0; k < 175; k++) {
    // Records are 36 bytes after the 8-byte signature, so instrument 128 starts at 8 + 36 * 128 =
    // 4616. Only the first 20 bytes of each are used.
    const size_t o = 8 + 36 * k;
    GenmidiInstrument &in = bank[k];
    in.flags = GetU16(d, o);
    in.fixed_note = d[o + 3];
    const size_t q = o + 4;
    auto op = [&](size_t at) { return GenmidiOperator{d[at], d[at + 1], d[at + 2], d[at + 3], d[at + 4], d[at + 5]}; };
    in.modulator = op(q);
    in.feedback = d[q + 6];
    in.carrier = op(q + 7);
    // The offset is signed; without the cast a downward transposition would become a large upward
    // one.
    in.note_offset = static_cast<int16_t>(GetU16(d, q + 14));
  }
  return bank;
}

// ---------------------------------------------------------------- renderer

void FrequencyNumber(double hz, int *fnum, int *block) {
  // Takes the lowest block whose number fits in 10 bits, since that gives the finest pitch steps.
  // For 440 Hz blocks 0 to 3 give 9280, 4640, 2320 and 1160, all too large, and block 4 gives 580.
  // A pitch too high even for block 7 is held at the highest value.
  for (int b = 0; b < 8; b++) {
    const long f = std::lround(hz * std::pow(2.0, 20 - b) / 49716.0);
    if (f <= 1023) {
      *fnum = static_cast<int>(std::max(0L, f));
      *block = b;
      return;
    }
  }
  *fnum = 1023;
  *block = 7;
}

namespace {

// Operator offset of each voice's modulator; the carrier lies 3 above it, so voice 4 uses
// operators 9 and 12.
const uint8_t kModulator[9] = {0, 1, 2, 8, 9, 10, 16, 17, 18};

// State of one synthesizer voice. `instrument` outlives the note, so a later note with the same
// instrument needs no reprogramming, and `released` stays −1 until the first key-off, which ranks
// unused voices as the longest free.
struct Voice {
  int channel = -1, note = -1, instrument = -1, velocity = 0;
  bool on = false;
  uint32_t started = 0;
  long released = -1;
  uint8_t key = 0;  // last 0xB0 value without the key-on bit
};

// State of one MIDI channel. `held` lists notes whose note-off came while the pedal was down. The
// parameter numbers start at 127, meaning none selected, so a data entry changes nothing until
// parameter 0 is chosen.
struct Channel {
  int program = 0, volume = 100, expression = 127;
  double bend = 0, bend_range = 2;
  bool sustain = false;
  std::vector<int> held;
  int rpn_msb = 127, rpn_lsb = 127;
};

// Turns channel events into register writes stamped with `now`, which the caller must set before
// each event. Notes share voices 1 to 8; voice 0 is left alone. The bank is held by reference and
// must outlive the renderer.
class Renderer {
 public:
  Renderer(const std::vector<GenmidiInstrument> &bank) : bank_(bank) {}

  std::vector<std::tuple<uint32_t, uint8_t, uint8_t>> writes;
  RenderStats stats;
  uint32_t now = 0;

  void Write(uint8_t reg, uint8_t value) { writes.emplace_back(now, reg, value); }

  void NoteOn(int ch, int note, int velocity) {
    int k;
    if (ch == 9) {
      if (note < 35 || note > 81) return;
      // Channel 9 is percussion: the note picks the instrument, with 35..81 mapping to 128..174,
      // so note 36 plays instrument 129. Notes outside that range are dropped and not counted.
      k = 128 + note - 35;
    } else {
      k = channels_[ch].program;
    }
    stats.notes++;
    int v = -1;
    for (int c = 1; c <= 8; c++)
      if (voices_[c].on && voices_[c].channel == ch && voices_[c].note == note) v = c;
    if (v >= 0) {
      KeyOff(v);
    } else {
      // The first pass accepts only free voices already holding this instrument, the second any
      // free voice. Within a pass the one released longest ago wins, which gives fading notes the
      // most time.
      for (int pass = 0; pass < 2 && v < 0; pass++)
        for (int c = 1; c <= 8; c++) {
          if (voices_[c].on || (pass == 0 && voices_[c].instrument != k)) continue;
          if (v < 0 || voices_[c].released < voices_[v].released) v = c;
        }
      if (v < 0) {
        stats.stolen++;
        v = 1;
        // With every voice busy, the note that started earliest is cut; on a tie the lowest voice
        // goes.
        for (int c = 2; c <= 8; c++)
          if (voices_[c].started < voices_[v].started) v = c;
        KeyOff(v);
      }
    }
    Voice &vo = voices_[v];
    vo.channel = ch, vo.note = note, vo.on = true, vo.started = now, vo.velocity = velocity;
    // Order matters: Levels and Pitch read the instrument set by Program, and Pitch comes last
    // because it sets the key-on bit, which must find the sound and volume ready.
    if (vo.instrument != k) Program(v, k);
    Levels(v);
    Pitch(v);
  }

  void NoteOff(int ch, int note) {
    if (channels_[ch].sustain) {
      channels_[ch].held.push_back(note);
      return;
    }
    for (int c = 1; c <= 8; c++)
      if (voices_[c].on && voices_[c].channel == ch && voices_[c].note == note) KeyOff(c);
  }

  void Controller(int ch, int cc, int value) {
    Channel &C = channels_[ch];
    if (cc == 7 || cc == 11) {
      (cc == 7 ? C.volume : C.expression) = value;
      for (int c = 1; c <= 8; c++)
        if (voices_[c].on && voices_[c].channel == ch) Levels(c);
    } else if (cc == 64) {
      // The flag must be cleared before the held notes are replayed, or NoteOff would only queue
      // them again.
      C.sustain = value >= 64;
      if (!C.sustain) {
        std::vector<int> held;
        held.swap(C.held);
        for (int n : held) NoteOff(ch, n);
      }
    } else if (cc == 120 || cc == 123) {
      for (int c = 1; c <= 8; c++)
        if (voices_[c].channel == ch) KeyOff(c);
    } else if (cc == 101) {
      C.rpn_msb = value;
    } else if (cc == 100) {
      C.rpn_lsb = value;
    } else if (cc == 6 && C.rpn_msb == 0 && C.rpn_lsb == 0) {
      // Data entry sets the bend range in semitones, and only while registered parameter 0 is
      // selected. It applies from the next bend event.
      C.bend_range = value;
    } else if (cc == 121) {
      C.volume = 100, C.expression = 127, C.bend = 0, C.sustain = false;
    }
  }

  void Bend(int ch, double semitones) {
    // The bend is stored for later notes too. Sounding voices get a new frequency with the key-on
    // bit still set, so they glide without a fresh attack.
    channels_[ch].bend = semitones;
    for (int c = 1; c <= 8; c++)
      if (voices_[c].on && voices_[c].channel == ch) Pitch(c);
  }

  void AllOff() {
    for (int c = 1; c <= 8; c++) KeyOff(c);
  }

  Channel &channel(int ch) { return channels_[ch]; }

 private:
  // Loads an instrument's tone into both operators of a voice. The level registers at 0x40 are
  // left to Levels, because they also depend on velocity and channel volume.
  void Program(int c, int k) {
    const GenmidiInstrument &in = bank_[static_cast<size_t>(k)];
    const uint8_t m = kModulator[c], cr = static_cast<uint8_t>(m + 3);
    Write(static_cast<uint8_t>(0x20 + m), in.modulator.characteristic);
    Write(static_cast<uint8_t>(0x20 + cr), in.carrier.characteristic);
    Write(static_cast<uint8_t>(0x60 + m), in.modulator.attack);
    Write(static_cast<uint8_t>(0x60 + cr), in.carrier.attack);
    Write(static_cast<uint8_t>(0x80 + m), in.modulator.sustain);
    Write(static_cast<uint8_t>(0x80 + cr), in.carrier.sustain);
    Write(static_cast<uint8_t>(0xE0 + m), in.modulator.wave);
    Write(static_cast<uint8_t>(0xE0 + cr), in.carrier.wave);
    Write(static_cast<uint8_t>(0xC0 + c), in.feedback);
    voices_[c].instrument = k;
  }

  static int Attenuation(int velocity, int volume, int expression) {
    double db = 0;
    for (int v : {velocity, volume, expression}) {
      if (v <= 0) return 63;
      // Each factor adds its own loss in decibels, and 0.75 dB is one step of the level register:
      // 64 of 127 loses about 11.9 dB, or 16 steps. The sum can pass 63, so callers clamp it.
      db += -40.0 * std::log10(v / 127.0);
    }
    return static_cast<int>(std::lround(db / 0.75));
  }

  void Levels(int c) {
    const Voice &vo = voices_[c];
    const GenmidiInstrument &in = bank_[static_cast<size_t>(vo.instrument)];
    const Channel &C = channels_[vo.channel];
    const int a = Attenuation(vo.velocity, C.volume, C.expression);
    const uint8_t m = kModulator[c];
    // The low six bits are attenuation, where larger is quieter, and the top two are key scaling.
    // Clamping keeps a sum such as 20 + 50 at 63 instead of spilling into the scaling bits.
    Write(static_cast<uint8_t>(0x40 + m + 3), static_cast<uint8_t>((in.carrier.ksl & 0xC0) | std::min(63, (in.carrier.level & 63) + a)));
    if (in.feedback & 1)  // additive: the modulator is heard too
      Write(static_cast<uint8_t>(0x40 + m), static_cast<uint8_t>((in.modulator.ksl & 0xC0) | std::min(63, (in.modulator.level & 63) + a)));
    else
      Write(static_cast<uint8_t>(0x40 + m), static_cast<uint8_t>((in.modulator.ksl & 0xC0) | (in.modulator.level & 63)));
  }

  void Pitch(int c) {
    Voice &vo = voices_[c];
    const GenmidiInstrument &in = bank_[static_cast<size_t>(vo.instrument)];
    const int n = (in.flags & 1) ? in.fixed_note : vo.note + in.note_offset;
    const double hz = 440.0 * std::pow(2.0, (n - 69 + channels_[vo.channel].bend) / 12.0);
    int fnum, block;
    FrequencyNumber(hz, &fnum, &block);
    // Middle C, note 60, is 261.63 Hz, giving number 690 in block 3: the low byte is 0xB2, the key
    // value 0x0E, and the write with key-on 0x2E.
    vo.key = static_cast<uint8_t>((block << 2) | (fnum >> 8));
    Write(static_cast<uint8_t>(0xA0 + c), static_cast<uint8_t>(fnum & 0xFF));
    Write(static_cast<uint8_t>(0xB0 + c), static_cast<uint8_t>(0x20 | vo.key));
  }

  void KeyOff(int c) {
    Voice &vo = voices_[c];
    if (!vo.on) return;
    // Repeating the block and high frequency bits keeps the pitch steady while the note fades.
    Write(static_cast<uint8_t>(0xB0 + c), vo.key);
    vo.on = false;
    vo.released = now;
  }

  const std::vector<GenmidiInstrument> &bank_;
  Voice voices_[9];
  Channel channels_[16];
};

}  // namespace

std::vector<MusicCommand> RenderMusic(const std::vector<MidiEvent> &events, double end_seconds,
                                      const std::vector<GenmidiInstrument> &bank, RenderStats *stats) {
  // Percussion reaches index 174, so a shorter bank would be read out of bounds.
  if (bank.size() < 175) throw std::runtime_error("instrument bank too small");
  Renderer r(bank);
  // This write at tick 0 also carries the delay before the first note; without it a silent opening
  // would be lost.
  r.Write(0xBD, 0);
  uint32_t end = 0;
  for (const MidiEvent &e : events) {
    // Ticks are 1/700 s, rounded from the absolute time, so rounding errors do not add up over the
    // piece.
    r.now = static_cast<uint32_t>(std::lround(e.seconds * 700.0));
    end = std::max(end, r.now);
    const int ch = e.status & 15, hi = e.status & 0xF0;
    // A note-on with velocity 0 is a note-off by MIDI convention and falls through to the next
    // branch.
    if (hi == 0x90 && e.data2) r.NoteOn(ch, e.data1, e.data2);
    else if (hi == 0x80 || hi == 0x90) r.NoteOff(ch, e.data1);
    else if (hi == 0xB0) r.Controller(ch, e.data1, e.data2);
    else if (hi == 0xC0) r.channel(ch).program = e.data1;
    else if (hi == 0xE0) r.Bend(ch, (((e.data2 << 7) | e.data1) - 8192) / 8192.0 * r.channel(ch).bend_range);
  }
  end = std::max(end, static_cast<uint32_t>(std::lround(end_seconds * 700.0)));
  // Moving the clock to the end before the last writes places them there, so the preceding
  // command's delay covers any closing silence.
  r.now = end;
  r.AllOff();
  r.Write(0xBD, 0);
  std::vector<MusicCommand> out;
  for (size_t i = 0; i < r.writes.size(); i++) {
    const uint32_t t = std::get<0>(r.writes[i]);
    // A command's delay is the wait after it, hence the distance to the next write; the last
    // command has none.
    uint32_t gap = i + 1 < r.writes.size() ? std::get<0>(r.writes[i + 1]) - t : 0;
    const uint32_t first = std::min<uint32_t>(gap, 0xFFFF);
    out.push_back({std::get<1>(r.writes[i]), std::get<2>(r.writes[i]), static_cast<uint16_t>(first)});
    gap -= first;
    while (gap > 0) {  // a rest longer than the delay field: harmless writes in between
      // A gap of 100000 ticks becomes a delay of 65535 on the command itself and 34465 on one
      // filler.
      const uint32_t d = std::min<uint32_t>(gap, 0xFFFF);
      out.push_back({0xBD, 0, static_cast<uint16_t>(d)});
      gap -= d;
    }
  }
  r.stats.end_tick = end;
  if (stats) *stats = r.stats;
  return out;
}

Bytes MusicChunk(const std::vector<MusicCommand> &commands) {
  Bytes body;
  for (const MusicCommand &c : commands) {
    body.push_back(c.reg);
    body.push_back(c.value);
    PutU16(body, c.delay);
  }
  Bytes out;
  // Commands take 4 bytes each, and 0xFFFC is the largest multiple of 4 that a 16-bit length can
  // hold, which is 16383 commands.
  if (body.size() <= 0xFFFC) {
    PutU16(out, static_cast<uint16_t>(body.size()));
  } else {
    // QUIRK: no room for the length word; a leading (0, 0, 0) command makes the first word 0,
    // which tells the player to take the length from the chunk size.
    PutU32(out, 0);
  }
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

}  // namespace freedoom
}  // namespace mkdata

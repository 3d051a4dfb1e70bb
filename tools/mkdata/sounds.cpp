// Placeholder sound (see sounds.h): every effect is a short distinct sweep, every piece of
// music a simple tune with a bass line, different in scale, tempo and instrument per piece.
#include "mkdata/sounds.h"


namespace mkdata {

// Synthesizer operator offsets of channels 0..8 (the carrier is 3 above the modulator).
static const uint8_t kModulator[9] = {0x00, 0x01, 0x02, 0x08, 0x09, 0x0A, 0x10, 0x11, 0x12};

// Only the four basic operations are used on floating-point values here (no library
// functions), so the generated sound bytes are the same on every machine.

// 2^(k/12) for k = 0..11.
static const double kSemitone[12] = {1.0, 1.0594630943592953, 1.122462048309373, 1.189207115002721,
                                     1.2599210498948732, 1.3348398541700344, 1.4142135623730951,
                                     1.4983070768766815, 1.5874010519681994, 1.681792830507429,
                                     1.7817974362806785, 1.8877486253633868};

// Frequency number and block of a MIDI-style note number (69 = 440 Hz).
static void NoteFrequency(int note, uint16_t *fnum, uint8_t *block) {
  const int k = note - 69 + 120;  // kept positive: 10 octaves up
  double hz = 440.0 * kSemitone[k % 12];
  for (int o = k / 12; o < 10; o++) hz /= 2.0;
  for (int o = 10; o < k / 12; o++) hz *= 2.0;
  // fnum = hz * 2^(20 - block) / 49716, with the smallest block that keeps it below 1024.
  int b = 0;
  double f = hz * 1048576.0 / 49716.0;
  while (f > 1023.0 && b < 7) {
    b++;
    f /= 2.0;
  }
  *fnum = static_cast<uint16_t>(f + 0.5);
  *block = static_cast<uint8_t>(b);
}

// Sine of x (radians) by range reduction and a Taylor series.
static double Sine(double x) {
  const double pi = 3.14159265358979323846, two_pi = 2.0 * pi;
  const long turns = static_cast<long>(x / two_pi);
  x -= static_cast<double>(turns) * two_pi;
  if (x > pi) x -= two_pi;
  if (x < -pi) x += two_pi;
  const double x2 = x * x;
  double term = x, sum = x;
  for (int n = 1; n <= 10; n++) {
    term = -term * x2 / static_cast<double>((2 * n) * (2 * n + 1));
    sum += term;
  }
  return sum;
}

static std::array<uint8_t, 16> EffectInstrument(int s) {
  // Bytes 6 and 7 (sustain / release) are never both zero: such an instrument is refused.
  std::array<uint8_t, 16> ins{};
  ins[0] = static_cast<uint8_t>(0x20 | (s % 4));      // modulator: sustain, multiplier
  ins[1] = static_cast<uint8_t>(0x20 | (1 + s % 3));  // carrier
  ins[2] = static_cast<uint8_t>(0x10 + s % 16);       // modulator level
  ins[3] = 0x00;                                      // carrier at full level
  ins[4] = 0xF4;
  ins[5] = 0xF2;
  ins[6] = static_cast<uint8_t>(0x50 | (s % 8));
  ins[7] = 0x44;
  ins[8] = static_cast<uint8_t>(s % 3);
  ins[9] = 0;
  return ins;
}

std::vector<MusicCommand> MakeMusicCommands(int piece) {
  std::vector<MusicCommand> cmd;
  auto reg = [&](uint8_t r, uint8_t v, uint16_t delay = 0) { cmd.push_back({r, v, delay}); };
  reg(0x01, 0x20);  // allow waveform select
  // Instruments on channels 1..8: lead (1), bass (2), chords (3, 4) and quiet pads (5..8).
  for (int ch = 1; ch <= 8; ch++) {
    const uint8_t m = kModulator[ch], c = static_cast<uint8_t>(m + 3);
    const int kind = ch == 1 ? 0 : ch == 2 ? 1 : ch <= 4 ? 2 : 3;
    static const uint8_t kChar[4][2] = {{0x21, 0x21}, {0x01, 0x01}, {0x22, 0x21}, {0x21, 0x22}};
    static const uint8_t kLevel[4][2] = {{0x1A, 0x04}, {0x10, 0x02}, {0x20, 0x0C}, {0x28, 0x18}};
    reg(static_cast<uint8_t>(0x20 + m), kChar[kind][0]);
    reg(static_cast<uint8_t>(0x20 + c), kChar[kind][1]);
    reg(static_cast<uint8_t>(0x40 + m), kLevel[kind][0]);
    reg(static_cast<uint8_t>(0x40 + c), kLevel[kind][1]);
    reg(static_cast<uint8_t>(0x60 + m), 0xF2);
    reg(static_cast<uint8_t>(0x60 + c), kind == 1 ? 0xF5 : 0xC3);
    reg(static_cast<uint8_t>(0x80 + m), 0x53);
    reg(static_cast<uint8_t>(0x80 + c), 0x45);
    reg(static_cast<uint8_t>(0xE0 + m), static_cast<uint8_t>((piece + ch) % 3));
    reg(static_cast<uint8_t>(0xE0 + c), 0);
    reg(static_cast<uint8_t>(0xC0 + ch), static_cast<uint8_t>(0x30 | ((piece % 4) << 1)));
  }
  // A tune of 4 bars x 8 steps over a scale, with bass on each bar's first beat.
  static const int kMajor[7] = {0, 2, 4, 5, 7, 9, 11}, kMinor[7] = {0, 2, 3, 5, 7, 8, 10};
  const int *scale = piece % 2 ? kMinor : kMajor;
  const int root = 57 + piece % 7;
  const uint16_t step = static_cast<uint16_t>(70 + 10 * (piece % 5));  // ticks per step (700 a second)
  uint32_t rnd = 1234567u + static_cast<uint32_t>(piece) * 7919u;
  auto next = [&]() {
    rnd = rnd * 1103515245u + 12345u;
    return (rnd >> 16) & 0x7FFF;
  };
  auto key = [&](int ch, int note, bool on, uint16_t delay) {
    uint16_t f;
    uint8_t b;
    NoteFrequency(note, &f, &b);
    reg(static_cast<uint8_t>(0xA0 + ch), static_cast<uint8_t>(f & 0xFF));
    reg(static_cast<uint8_t>(0xB0 + ch), static_cast<uint8_t>((on ? 0x20 : 0) | (b << 2) | ((f >> 8) & 3)), delay);
  };
  static const int kChords[4] = {0, 5, 3, 4};
  for (int repeat = 0; repeat < 2; repeat++) {
    int degree = 0;
    for (int bar = 0; bar < 4; bar++) {
      const int chord = kChords[(bar + piece) % 4];
      key(2, root - 12 + scale[chord % 7], true, 0);
      key(3, root + scale[chord % 7], true, 0);
      key(4, root + scale[(chord + 2) % 7] + ((chord + 2) >= 7 ? 12 : 0), true, 0);
      key(5 + bar % 4, root + 12 + scale[(chord + 4) % 7], true, 0);
      for (int s = 0; s < 8; s++) {
        degree += static_cast<int>(next() % 5) - 2;
        if (degree < 0) degree = 1;
        if (degree > 9) degree = 8;
        const int note = root + 12 * (degree / 7) + scale[degree % 7];
        key(1, note, true, static_cast<uint16_t>(step - 10));
        key(1, note, false, 10);
      }
      for (int ch = 2; ch <= 8; ch++) reg(static_cast<uint8_t>(0xB0 + ch), 0);
    }
  }
  // All notes off at the end, so the piece loops cleanly from its start.
  for (int ch = 1; ch <= 8; ch++) reg(static_cast<uint8_t>(0xB0 + ch), 0, ch == 8 ? step : 0);
  return cmd;
}

std::vector<Bytes> MakeAudioChunks() {
  std::vector<Bytes> chunks;
  for (int s = 0; s < 87; s++) {  // PC-speaker effects: a falling tone
    Bytes tones;
    for (int k = 0; k < 10 + s % 20; k++) tones.push_back(static_cast<uint8_t>(40 + (s * 7 + k * 3) % 200));
    chunks.push_back(EncodeSpeakerSound(static_cast<uint16_t>(10 + s % 40), tones));
  }
  for (int s = 0; s < 87; s++) {  // AdLib effects: a sweep in its own direction and length
    Bytes notes;
    const int len = 8 + s % 24;
    for (int k = 0; k < len; k++) {
      const int v = (s % 2 ? 200 - 5 * k : 60 + 5 * k) + (s * 13) % 40;
      notes.push_back(static_cast<uint8_t>(k == len - 1 ? 0 : (v < 1 ? 1 : v > 255 ? 255 : v)));
    }
    chunks.push_back(EncodeAdlibSound(static_cast<uint16_t>(10 + s % 40), EffectInstrument(s),
                                      static_cast<uint8_t>(3 + s % 3), notes));
  }
  for (int s = 0; s < 87; s++) chunks.push_back(Bytes{});  // digitized slots: not read
  for (int m = 0; m < 27; m++) chunks.push_back(EncodeMusic(MakeMusicCommands(m)));
  return chunks;
}

std::vector<Bytes> MakeDigitizedSounds(int count) {
  std::vector<Bytes> sounds;
  for (int i = 0; i < count; i++) {
    // 0.15 .. 0.5 s; tones for even numbers, noise bursts for odd ones; one sound has an odd length.
    const size_t n = 1000 + static_cast<size_t>((i * 577) % 2500) + (i == count - 1 ? 1 : 0);
    Bytes b(n);
    uint32_t r = 99991u * static_cast<uint32_t>(i + 1);
    const double hz = 200.0 + 37.0 * i;
    for (size_t k = 0; k < n; k++) {
      const double env = 1.0 - static_cast<double>(k) / static_cast<double>(n);
      double v;
      if (i % 2 == 0) {
        v = Sine(2.0 * 3.14159265358979323846 * hz * static_cast<double>(k) / 7042.0);
      } else {
        r = r * 1664525u + 1013904223u;
        v = static_cast<double>((r >> 16) & 0xFF) / 127.5 - 1.0;
      }
      b[k] = static_cast<uint8_t>(128.0 + 100.0 * env * v);
    }
    sounds.push_back(b);
  }
  return sounds;
}

}  // namespace mkdata

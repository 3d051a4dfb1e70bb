// The placeholder music and effects make sound: played through the synthesizer emulator the
// program uses, every piece and every effect gives a signal well above silence.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "mkdata/sounds.h"
#include "sound/opl/opl_synth.h"

using namespace mkdata;

namespace {

constexpr int kRate = 5512;  // low: the test asks only whether there is sound

// Root-mean-square level of `frames` rendered stereo frames.
double Render(int frames) {
  std::vector<int16_t> buf(2 * static_cast<size_t>(frames));
  YM3812UpdateOne(0, buf.data(), frames);
  double sum = 0;
  for (int16_t v : buf) sum += static_cast<double>(v) * v;
  return frames ? std::sqrt(sum / static_cast<double>(buf.size())) : 0.0;
}

void ResetChip() {
  ASSERT_EQ(YM3812Init(1, 3579545, kRate), 0);
  for (int reg = 1; reg <= 0xF5; reg++) YM3812Write(0, reg, 0);
}

}  // namespace

TEST(Audible, EveryMusicPieceSoundsAndEndsSilent) {
  for (int piece = 0; piece < 27; piece++) {
    ResetChip();
    const std::vector<MusicCommand> cmds = MakeMusicCommands(piece);
    double loud = 0;
    long ticks = 0;
    for (const MusicCommand &c : cmds) {
      YM3812Write(0, c.reg, c.value);
      // Rendering the first second shows the tune sounds; the rest is only written.
      if (ticks < 700) loud = std::max(loud, Render(static_cast<int>(c.delay) * kRate / 700));
      ticks += c.delay;
    }
    EXPECT_GT(loud, 300.0) << "piece " << piece;
    EXPECT_GT(ticks, 700 * 5) << "piece " << piece;
    // Every key is off at the end, so the restart of the loop begins from silence.
    Render(3 * kRate / 2);  // let the releases ring out
    EXPECT_LT(Render(kRate / 10), 50.0) << "piece " << piece;
    YM3812Shutdown();
  }
}

TEST(Audible, EveryAdlibEffectSoundsWithItsInstrument) {
  const std::vector<Bytes> chunks = MakeAudioChunks();
  static const uint8_t kRegs[10] = {0x20, 0x23, 0x40, 0x43, 0x60, 0x63, 0x80, 0x83, 0xE0, 0xE3};
  for (int s = 0; s < 87; s++) {
    const Bytes &a = chunks[87 + s];
    ResetChip();
    YM3812Write(0, 0x01, 0x20);
    for (int k = 0; k < 10; k++) YM3812Write(0, kRegs[k], a[6 + k]);
    const uint8_t block = static_cast<uint8_t>(0x20 | ((a[22] & 7) << 2));
    double loud = 0;
    // One note byte per effect step (every fifth music tick: 140 steps a second).
    for (size_t n = 23; n < a.size(); n++) {
      if (a[n]) {
        YM3812Write(0, 0xA0, a[n]);
        YM3812Write(0, 0xB0, block);
      } else {
        YM3812Write(0, 0xB0, block & ~0x20);
      }
      loud = std::max(loud, Render(kRate / 140));
    }
    EXPECT_GT(loud, 300.0) << "effect " << s;
    YM3812Shutdown();
  }
}

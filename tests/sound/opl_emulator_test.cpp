// The real emulator behind the three-call interface: pitch of a programmed voice, mono output on
// both sides, and identical samples for the same music on two runs.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "sound/adlib_effects.h"
#include "sound/adlib_music.h"
#include "sound/opl/opl_synth.h"
#include "sound/sound_manager.h"

namespace {

// Resets the chip as start-up does.
void ResetChip(int rate) {
    ASSERT_EQ(YM3812Init(1, 3579545, rate), 0);
    for (int reg = 1; reg <= 0xF5; reg++)
        YM3812Write(0, reg, 0);
    YM3812Write(0, 1, 0x20);
}

// A plain sine voice on channel `channel` (operators at offsets `mod` and `mod + 3`): modulator
// silent, carrier at full level with a sustained envelope.
void ProgramSine(int channel, int mod, int fnum, int block) {
    YM3812Write(0, 0x20 + mod, 0x01);
    YM3812Write(0, 0x23 + mod, 0x21);  // sustain on, multiplier 1
    YM3812Write(0, 0x40 + mod, 0x3F);  // modulator silent
    YM3812Write(0, 0x43 + mod, 0x00);
    YM3812Write(0, 0x60 + mod, 0xF0);
    YM3812Write(0, 0x63 + mod, 0xF0);
    YM3812Write(0, 0x80 + mod, 0x00);
    YM3812Write(0, 0x83 + mod, 0x00);
    YM3812Write(0, 0xC0 + channel, 0x00);
    YM3812Write(0, 0xA0 + channel, fnum & 0xFF);
    YM3812Write(0, 0xB0 + channel, 0x20 | (block << 2) | ((fnum >> 8) & 3));
}

// Frequency from the rising zero crossings of the left side, over whole periods.
double MeasureFrequency(const std::vector<int16_t> &stereo, int rate, int skipFrames) {
    int first = -1, last = -1, count = 0;
    const int frames = static_cast<int>(stereo.size() / 2);
    for (int i = skipFrames + 1; i < frames; i++) {
        if (stereo[2 * (i - 1)] < 0 && stereo[2 * i] >= 0) {
            if (first < 0)
                first = i;
            else
                count++;
            last = i;
        }
    }
    if (count == 0)
        return 0.0;
    return static_cast<double>(count) * rate / (last - first);
}

class Emulator : public ::testing::Test {
 protected:
    void TearDown() override { YM3812Shutdown(); }
};

TEST_F(Emulator, ProgrammedVoiceHasTheExpectedPitch) {
    struct Case {
        int rate, fnum, block;
        double hz;
    };
    // f = fnum * 49716 / 2^(20 - block).
    for (const Case c : {Case{44100, 0x244, 4, 440.0}, Case{22050, 0x244, 4, 440.0}, Case{44100, 0x158, 5, 521.9},
                         Case{48000, 0x1CA, 3, 173.7}}) {
        SCOPED_TRACE(c.rate);
        SCOPED_TRACE(c.fnum);
        ResetChip(c.rate);
        ProgramSine(0, 0, c.fnum, c.block);
        std::vector<int16_t> out(2 * static_cast<size_t>(c.rate));
        YM3812UpdateOne(0, out.data(), c.rate);
        const double expected = c.fnum * 49716.0 / (1 << (20 - c.block));
        EXPECT_NEAR(expected, c.hz, 0.5);
        const double measured = MeasureFrequency(out, c.rate, c.rate / 10);
        EXPECT_NEAR(measured, expected, expected * 0.01);
        int peak = 0;
        for (int16_t s : out)
            peak = std::max(peak, std::abs(static_cast<int>(s)));
        EXPECT_GT(peak, 1000) << "the voice is not audible";
    }
}

TEST_F(Emulator, LeftAndRightCarryTheSameSample) {
    ResetChip(44100);
    ProgramSine(3, 8, 0x2AE, 4);
    std::vector<int16_t> out(2 * 4410, 0x5555);
    YM3812UpdateOne(0, out.data(), 4410);
    for (size_t i = 0; i < out.size(); i += 2)
        ASSERT_EQ(out[i], out[i + 1]) << "frame " << i / 2;
}

TEST_F(Emulator, WritesExactlyTheFramesAskedFor) {
    ResetChip(44100);
    std::vector<int16_t> out(2 * 100 + 8, 0x5555);
    YM3812UpdateOne(0, out.data(), 100);
    for (size_t i = 200; i < out.size(); i++)
        EXPECT_EQ(out[i], 0x5555);
}

TEST_F(Emulator, SilentWithoutInitAndAfterShutdown) {
    YM3812Shutdown();
    std::vector<int16_t> out(64, 0x5555);
    YM3812Write(0, 0xB0, 0x31);
    YM3812UpdateOne(0, out.data(), 32);
    for (int16_t s : out)
        EXPECT_EQ(s, 0);
    EXPECT_NE(YM3812Init(2, 3579545, 44100), 0) << "only one chip is supported";
}

TEST_F(Emulator, HalfWaveVoicesCarryNoConstantOffset) {
    // Waveform 1 (the positive half of the sine, the negative half silent) has a large mean on the
    // chip itself; the output, as through the card's coupling, swings around zero.
    for (int waveform : {0, 1, 3}) {
        SCOPED_TRACE(waveform);
        ResetChip(44100);
        ProgramSine(0, 0, 0x244, 4);
        YM3812Write(0, 0xE3, waveform);
        std::vector<int16_t> out(2 * 2 * 44100);
        YM3812UpdateOne(0, out.data(), 2 * 44100);
        // The last half second, after the filter has settled.
        int64_t sum = 0;
        int peak = 0;
        const size_t from = 2 * (2 * 44100 - 22050);
        for (size_t i = from; i < out.size(); i += 2) {
            sum += out[i];
            peak = std::max(peak, std::abs(static_cast<int>(out[i])));
        }
        const double mean = static_cast<double>(sum) / 22050;
        EXPECT_GT(peak, 1000) << "the voice is not audible";
        EXPECT_LT(std::abs(mean), 0.02 * peak) << "mean " << mean << " of peak " << peak;
        if (waveform != 3) {  // waveform 3 has two pulses a period
            EXPECT_NEAR(MeasureFrequency(out, 44100, 44100), 440.0, 5.0);
        }
    }
}

// FNV-1a over the samples.
uint64_t Hash(const std::vector<int16_t> &samples) {
    uint64_t h = 1469598103934665603ull;
    for (int16_t s : samples) {
        h ^= static_cast<uint16_t>(s);
        h *= 1099511628211ull;
    }
    return h;
}

// Renders two seconds of a small tune through the music hook on the real emulator.
std::vector<int16_t> RenderTune() {
    const int rate = 44100;
    ResetChip(rate);
    samplesPerMusicTick = rate / 700;
    SDL_ResetMusicClock();
    std::vector<uint8_t> chunk = {0, 0};
    auto cmd = [&chunk](int reg, int value, int delay) {
        chunk.push_back(static_cast<uint8_t>(reg));
        chunk.push_back(static_cast<uint8_t>(value));
        chunk.push_back(static_cast<uint8_t>(delay));
        chunk.push_back(static_cast<uint8_t>(delay >> 8));
    };
    const int regs[][2] = {{0x21, 0x01}, {0x24, 0x21}, {0x41, 0x10}, {0x44, 0x00}, {0x61, 0xF3},
                           {0x64, 0xF3}, {0x81, 0x24}, {0x84, 0x24}, {0xC1, 0x0E}};
    for (const auto &r : regs)
        cmd(r[0], r[1], 0);
    const int notes[] = {0x158, 0x181, 0x1B0, 0x202};
    for (int n : notes) {
        cmd(0xA1, n & 0xFF, 0);
        cmd(0xB1, 0x20 | (4 << 2) | (n >> 8), 140);
        cmd(0xB1, (4 << 2) | (n >> 8), 35);
    }
    const uint16_t len = static_cast<uint16_t>(chunk.size() - 2);
    chunk[0] = static_cast<uint8_t>(len);
    chunk[1] = static_cast<uint8_t>(len >> 8);
    SD_StartMusicSequence(chunk.data(), static_cast<int32_t>(chunk.size()), 0);
    std::vector<int16_t> out(2 * 2 * static_cast<size_t>(rate));
    for (size_t done = 0; done < out.size(); done += 2 * 1024) {
        const size_t frames = std::min<size_t>(1024, (out.size() - done) / 2);
        SDL_IMFMusicPlayer(nullptr, reinterpret_cast<uint8_t *>(out.data() + done), static_cast<int>(frames * 4));
    }
    sqActive = false;
    sqHack = sqHackPtr = nullptr;
    return out;
}

TEST_F(Emulator, SameMusicRendersIdenticalSamplesTwice) {
    const std::vector<int16_t> first = RenderTune();
    const std::vector<int16_t> second = RenderTune();
    EXPECT_EQ(Hash(first), Hash(second));
    // And it is music, not silence: the first note is 523 Hz.
    int peak = 0;
    for (int16_t s : first)
        peak = std::max(peak, std::abs(static_cast<int>(s)));
    EXPECT_GT(peak, 1000);
}

}  // namespace

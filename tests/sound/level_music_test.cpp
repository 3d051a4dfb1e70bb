// The free data set's first level music, rendered by the hook on the real emulator: it is not
// silent and its energy sits on the notes its commands key on.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "data/audio_file.h"
#include "game/play_loop.h"
#include "mkdata/fixtures.h"
#include "sound/adlib_music.h"
#include "sound/opl/opl_synth.h"

namespace {

constexpr int Rate = 44100;
constexpr int Seconds = 4;

// Frequencies (Hz) of the notes keyed on during the first `seconds` of a music chunk.
std::set<int> NotesKeyedOn(const std::vector<uint8_t> &chunk, int seconds) {
    // A non-zero first word gives the byte length of the commands after it, cut to what the chunk
    // holds; with zero the commands start at offset 0.
    size_t at = 0, end = chunk.size();
    const int word = chunk[0] | (chunk[1] << 8);
    if (word != 0) {
        at = 2;
        end = std::min(end, static_cast<size_t>(2 + word));
    }
    int a[9] = {}, b[9] = {};
    uint64_t tick = 0;
    std::set<int> notes;
    // Music runs at 700 ticks a second, so 4 seconds cover 2800 ticks; an incomplete last command
    // is not read.
    for (; at + 4 <= end && tick < static_cast<uint64_t>(seconds) * 700; at += 4) {
        const int reg = chunk[at], value = chunk[at + 1];
        if (reg >= 0xA1 && reg <= 0xA8)
            a[reg - 0xA0] = value;
        if (reg >= 0xB1 && reg <= 0xB8) {
            const int ch = reg - 0xB0;
            const bool wasOn = b[ch] & 0x20;
            b[ch] = value;
            // Only a change from off to on counts, so rewriting the register with the key still
            // held adds no note.
            if ((value & 0x20) && !wasOn) {
                const int fnum = ((value & 3) << 8) | a[ch];
                const int block = (value >> 2) & 7;
                // With 0x44 in the A register and 0x32 in the B register, fnum is 0x244 = 580 and
                // block is 4, giving 580 * 49716 / 65536, or 440 Hz.
                notes.insert(static_cast<int>(std::lround(fnum * 49716.0 / (1 << (20 - block)))));
            }
        }
        tick += chunk[at + 2] | (chunk[at + 3] << 8);
    }
    return notes;
}

// Power of frequency `hz` in `samples` (Goertzel).
double PowerAt(const std::vector<float> &samples, double hz) {
    const double w = 2.0 * M_PI * hz / Rate;
    const double coeff = 2.0 * std::cos(w);
    double s1 = 0, s2 = 0;
    for (float x : samples) {
        const double s0 = x + coeff * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    // The result is not divided by the sample count, so it only serves to compare frequencies over
    // the same samples.
    return s1 * s1 + s2 * s2 - coeff * s1 * s2;
}

TEST(LevelMusic, RendersTheNotesOfItsCommands) {
    const mkdata::DataSetContent content = mkdata::MakeDataSetContent();
    const std::vector<uint8_t> chunk = content.audio[static_cast<size_t>(STARTMUSIC + songs[0])];
    ASSERT_GE(chunk.size(), 6u);
    const std::set<int> notes = NotesKeyedOn(chunk, Seconds);
    ASSERT_FALSE(notes.empty()) << "the music keys no note on";

    ASSERT_EQ(YM3812Init(1, 3579545, Rate), 0);
    for (int reg = 1; reg <= 0xF5; reg++)
        YM3812Write(0, reg, 0);
    // Has to follow the clearing loop, which zeroes register 1 too; bit 0x20 lets the chip use
    // waveforms other than the sine.
    YM3812Write(0, 1, 0x20);
    samplesPerMusicTick = Rate / 700;
    SDL_ResetMusicClock();
    SD_StartMusicSequence(chunk.data(), static_cast<int32_t>(chunk.size()), 0);
    ASSERT_TRUE(sqActive);

    std::vector<int16_t> stereo(2 * static_cast<size_t>(Rate) * Seconds);
    // Here done counts samples, two per frame: 176400 frames make 86 full blocks and a last one of
    // 272.
    for (size_t done = 0; done < stereo.size(); done += 2 * 2048) {
        const size_t frames = std::min<size_t>(2048, (stereo.size() - done) / 2);
        SDL_IMFMusicPlayer(nullptr, reinterpret_cast<uint8_t *>(stereo.data() + done), static_cast<int>(frames * 4));
    }
    // The hook's pointers lead into the local chunk, so they are dropped before it goes out of
    // scope.
    sqActive = false;
    sqHack = sqHackPtr = nullptr;
    YM3812Shutdown();

    std::vector<float> mono(stereo.size() / 2);
    double energy = 0;
    for (size_t i = 0; i < mono.size(); i++) {
        mono[i] = stereo[2 * i];
        energy += static_cast<double>(mono[i]) * mono[i];
    }
    const double rms = std::sqrt(energy / mono.size());
    EXPECT_GT(rms, 300.0) << "the music is (nearly) silent";

    // Each note against the same note a quarter tone off on either side.
    double onNote = 0, offNote = 0;
    // About 1.029, so a 440 Hz note is compared with roughly 453 and 427 Hz.
    const double quarterTone = std::pow(2.0, 1.0 / 24.0);
    for (int hz : notes) {
        onNote += PowerAt(mono, hz);
        offNote += 0.5 * (PowerAt(mono, hz * quarterTone) + PowerAt(mono, hz / quarterTone));
    }
    EXPECT_GT(onNote, 10.0 * offNote) << notes.size() << " notes";
}

}  // namespace

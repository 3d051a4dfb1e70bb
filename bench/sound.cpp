// Cost of the music hook: one second of audio at 44100 Hz with the first level's music and an
// AdLib effect playing (restarted whenever it ends), as a fraction of one core. The roofline is
// the emulator alone rendering the same second in one call. Also prints the latency of one mixer
// buffer of param_audiobuffer frames at the default rate.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "data/audio_file.h"
#include "frame/command_line.h"
#include "game/play_loop.h"
#include "mkdata/fixtures.h"
#include "sound/adlib_effects.h"
#include "sound/adlib_music.h"
#include "sound/opl/opl_synth.h"

namespace {

constexpr int Rate = 44100;
constexpr int BlockFrames = 2048;

// The free data set's audio chunks, built once.
const mkdata::DataSetContent &Content() {
    static const mkdata::DataSetContent content = mkdata::MakeDataSetContent();
    return content;
}

void ResetChip() {
    YM3812Init(1, 3579545, Rate);
    for (int reg = 1; reg <= 0xF5; reg++)
        YM3812Write(0, reg, 0);
    YM3812Write(0, 1, 0x20);
    samplesPerMusicTick = Rate / 700;
    SDL_ResetMusicClock();
}

void BM_MusicHookOneSecond(benchmark::State &state) {
    const mkdata::Bytes &music = Content().audio[static_cast<size_t>(STARTMUSIC + songs[0])];
    // The longest AdLib effect of the set keeps the effect path busy.
    size_t effectChunk = STARTADLIBSOUNDS;
    for (int s = 0; s < NUMSOUNDS; s++)
        if (Content().audio[static_cast<size_t>(STARTADLIBSOUNDS + s)].size() >
            Content().audio[effectChunk].size())
            effectChunk = static_cast<size_t>(STARTADLIBSOUNDS + s);
    mkdata::Bytes effect = Content().audio[effectChunk];

    ResetChip();
    SD_StartMusicSequence(music.data(), static_cast<int32_t>(music.size()), 0);
    if (!sqActive) {
        state.SkipWithError("the data set's first music did not start");
        return;
    }
    std::vector<int16_t> block(2 * BlockFrames);
    int64_t effectStarts = 0;
    for (auto _ : state) {
        for (int done = 0; done < Rate; done += BlockFrames) {
            const int frames = Rate - done < BlockFrames ? Rate - done : BlockFrames;
            if (!alSound) {
                SDL_ALPlaySound(reinterpret_cast<AdLibSound *>(effect.data()));
                effectStarts++;
            }
            SDL_IMFMusicPlayer(nullptr, reinterpret_cast<uint8_t *>(block.data()), frames * 4);
        }
        benchmark::DoNotOptimize(block.data());
    }
    // CPU seconds per second of audio = the fraction of one core the hook takes.
    state.counters["core_fraction"] =
        benchmark::Counter(1.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["effect_starts"] = static_cast<double>(effectStarts);
    sqActive = false;
}
BENCHMARK(BM_MusicHookOneSecond)->Unit(benchmark::kMillisecond);

// Roofline: the emulator alone, the same second of audio in one call, no music or effect logic.
void BM_EmulatorOnlyOneSecond(benchmark::State &state) {
    ResetChip();
    std::vector<int16_t> second(2 * Rate);
    for (auto _ : state) {
        YM3812UpdateOne(0, second.data(), Rate);
        benchmark::DoNotOptimize(second.data());
    }
    state.counters["core_fraction"] =
        benchmark::Counter(1.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_EmulatorOnlyOneSecond)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // param_audiobuffer is handed to the mixer as its buffer length in sample frames.
    std::printf("mixer buffer latency: %d frames at %d Hz = %.1f ms per buffer\n", param_audiobuffer,
                param_samplerate, 1000.0 * param_audiobuffer / param_samplerate);
    YM3812Shutdown();
    return 0;
}

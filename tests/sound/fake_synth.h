// A recording synthesizer for the sound tests: put behind oplsynth, it records every register write
// with the output frame it happened at, and every render call, and renders a constant.
#pragma once

#include <cstdint>
#include <vector>

#include "sound/opl/opl_synth.h"

namespace soundtest {

struct RecordedWrite {
    int reg;
    int value;
    uint64_t frame;  // output frames rendered before the write
};

struct FakeSynth {
    std::vector<RecordedWrite> writes;
    std::vector<int> renders;  // frame count of each render call
    uint64_t frames = 0;
    int initCalls = 0;
    int lastRate = 0;

    // Writes to `reg` only, in order.
    std::vector<RecordedWrite> WritesTo(int reg) const {
        std::vector<RecordedWrite> out;
        for (const RecordedWrite &w : writes)
            if (w.reg == reg)
                out.push_back(w);
        return out;
    }
    void Clear() {
        writes.clear();
        renders.clear();
    }
};

// The fake in use (one at a time).
FakeSynth &Fake();

// Puts the fake behind oplsynth for its lifetime and resets the music and effect state.
class ScopedFakeSynth {
 public:
    ScopedFakeSynth();
    ~ScopedFakeSynth();
    FakeSynth &fake;
};

// The value the fake renders into every sample.
constexpr int16_t FakeSample = 1234;

}  // namespace soundtest

/*
 * Routes the synthesizer's three calls into one static record. Each render advances the frame
 * count that stamps later writes, so tests can check timing exactly. The scope object clears the
 * record and player state first, and restores the emulator at the end.
 */
#include "fake_synth.h"

#include "sound/adlib_effects.h"
#include "sound/adlib_music.h"
#include "sound/sound_manager.h"

namespace soundtest {

static FakeSynth fakeSynth;

FakeSynth &Fake() { return fakeSynth; }

static int FakeInit(int, int, int rate) {
    fakeSynth.initCalls++;
    fakeSynth.lastRate = rate;
    return 0;
}

static void FakeWrite(int chip, int reg, int value) {
    if (chip == 0)
        fakeSynth.writes.push_back({reg, value, fakeSynth.frames});
}

static void FakeUpdate(int, int16_t *buffer, int frames) {
    fakeSynth.renders.push_back(frames);
    // Two samples per frame: 300 frames fill 600 values.
    for (int i = 0; i < 2 * frames; i++)
        buffer[i] = FakeSample;
    fakeSynth.frames += static_cast<uint64_t>(frames);
}

static void ResetSoundState() {
    sqActive = false;
    sqHack = sqHackPtr = nullptr;
    sqReleasedOffset = 0;
    sqHackLen = sqHackSeqLen = 0;
    sqHackTime = alTimeCount = 0;
    numreadysamples = 0;
    // Starting at 5 puts the first effect step on tick 4, frame 252 at 63 frames per tick.
    soundTimeCounter = 5;
    alSound = curAlSound = curAlSoundPtr = nullptr;
    alLengthLeft = curAlLengthLeft = 0;
    curAlSoundRequest = alSoundRequest;
    SoundNumber = 0;
    SoundPriority = 0;
}

ScopedFakeSynth::ScopedFakeSynth() : fake(fakeSynth) {
    fakeSynth = FakeSynth();
    oplsynth = {FakeInit, FakeWrite, FakeUpdate};
    ResetSoundState();
}

ScopedFakeSynth::~ScopedFakeSynth() {
    // Leaves no player pointer into chunks the test owned.
    ResetSoundState();
    oplsynth = oplsynth_emulator;
}

}  // namespace soundtest

// The music hook driven directly, with the recording synthesizer behind the three-call interface:
// tick and effect-step timing, music commands and looping, effects, pause and resume.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "expect_quit.h"
#include "fake_synth.h"
#include "frame/quit.h"
#include "sound/adlib_effects.h"
#include "sound/adlib_music.h"
#include "sound/sound_manager.h"

using soundtest::FakeSynth;
using soundtest::RecordedWrite;
using soundtest::ScopedFakeSynth;

namespace {

struct Command {
    uint8_t reg, value;
    uint16_t delay;
};

// A music chunk: the length word (unless `withLengthWord` is false) and the commands.
std::vector<uint8_t> MusicChunk(const std::vector<Command> &commands, bool withLengthWord = true) {
    std::vector<uint8_t> out;
    if (withLengthWord) {
        const size_t len = commands.size() * 4;
        out.push_back(static_cast<uint8_t>(len));
        out.push_back(static_cast<uint8_t>(len >> 8));
    }
    for (const Command &c : commands) {
        out.push_back(c.reg);
        out.push_back(c.value);
        out.push_back(static_cast<uint8_t>(c.delay));
        out.push_back(static_cast<uint8_t>(c.delay >> 8));
    }
    return out;
}

// An AdLib effect record: header, a valid instrument, block, notes.
std::vector<uint8_t> EffectChunk(const std::vector<uint8_t> &notes, uint16_t priority = 10, uint8_t block = 3) {
    std::vector<uint8_t> out(23, 0);
    const uint32_t length = static_cast<uint32_t>(notes.size());
    std::memcpy(out.data(), &length, 4);
    out[4] = static_cast<uint8_t>(priority);
    out[5] = static_cast<uint8_t>(priority >> 8);
    for (int i = 0; i < 10; i++)
        out[6 + i] = static_cast<uint8_t>(0x10 + i);  // bytes 6 and 7 (sustain) non-zero
    out[22] = block;
    out.insert(out.end(), notes.begin(), notes.end());
    return out;
}

// Runs the hook over `frames` output frames in blocks of `blockFrames`.
void RunHook(int frames, int blockFrames = 512) {
    std::vector<int16_t> block(2 * static_cast<size_t>(blockFrames));
    while (frames > 0) {
        const int n = frames < blockFrames ? frames : blockFrames;
        SDL_IMFMusicPlayer(nullptr, reinterpret_cast<uint8_t *>(block.data()), n * 4);
        frames -= n;
    }
}

std::vector<uint64_t> FramesOf(const std::vector<RecordedWrite> &writes) {
    std::vector<uint64_t> out;
    for (const RecordedWrite &w : writes)
        out.push_back(w.frame);
    return out;
}

class MusicHook : public ::testing::Test {
 protected:
    void SetUp() override {
        savedMusicMode = MusicMode;
        savedSoundMode = SoundMode;
        savedTick = samplesPerMusicTick;
        samplesPerMusicTick = 44100 / 700;
    }
    void TearDown() override {
        MusicMode = savedMusicMode;
        SoundMode = savedSoundMode;
        samplesPerMusicTick = savedTick;
    }
    ScopedFakeSynth synth;
    SMMode savedMusicMode;
    SDMode savedSoundMode;
    int savedTick;
};

TEST_F(MusicHook, TickLengthFollowsTheRate) {
    struct Case {
        int rate, tickFrames;
    };
    for (const Case c : {Case{44100, 63}, Case{22050, 31}, Case{48000, 68}, Case{11025, 15}}) {
        SCOPED_TRACE(c.rate);
        synth.fake.Clear();
        synth.fake.frames = 0;
        numreadysamples = 0;
        samplesPerMusicTick = c.rate / 700;
        std::vector<Command> commands;
        for (int i = 0; i < 8; i++)
            commands.push_back({static_cast<uint8_t>(0xA1 + i), static_cast<uint8_t>(i), 1});
        const std::vector<uint8_t> chunk = MusicChunk(commands);
        SD_StartMusicSequence(chunk.data(), static_cast<int32_t>(chunk.size()), 0);
        RunHook(8 * c.tickFrames, 100);
        std::vector<uint64_t> expected;
        for (int i = 0; i < 8; i++)
            expected.push_back(static_cast<uint64_t>(i * c.tickFrames));
        std::vector<RecordedWrite> music;
        for (const RecordedWrite &w : synth.fake.writes)
            if (w.reg >= 0xA1 && w.reg <= 0xA8)
                music.push_back(w);
        EXPECT_EQ(FramesOf(music), expected);
        sqActive = false;
    }
}

TEST_F(MusicHook, RendersOncePerTickInsideABlock) {
    // 1024 frames at 63 per tick: 16 whole ticks and a tail of 16 frames; the next block starts
    // with the 47 frames left of that tick.
    RunHook(1024, 1024);
    std::vector<int> expected(16, 63);
    expected.push_back(16);
    EXPECT_EQ(synth.fake.renders, expected);
    synth.fake.Clear();
    RunHook(100, 100);
    EXPECT_EQ(synth.fake.renders, (std::vector<int>{47, 53}));
}

TEST_F(MusicHook, OutputIsWhatTheSynthesizerRenders) {
    std::vector<int16_t> block(2 * 300, 0);
    SDL_IMFMusicPlayer(nullptr, reinterpret_cast<uint8_t *>(block.data()), 300 * 4);
    for (int16_t s : block)
        ASSERT_EQ(s, soundtest::FakeSample);
    EXPECT_EQ(synth.fake.frames, 300u);
}

TEST_F(MusicHook, CommandsDueOnATickAreAllWrittenAndTheMusicLoops) {
    // Three commands chained by delay 0, then one 2 ticks later, then the pass ends and loops.
    const std::vector<uint8_t> chunk = MusicChunk({{0x40, 1, 0}, {0x41, 2, 0}, {0x42, 3, 2}, {0x43, 4, 1}});
    SD_StartMusicSequence(chunk.data(), static_cast<int32_t>(chunk.size()), 0);
    RunHook(63 * 8);
    std::vector<std::pair<int, uint64_t>> got;
    for (const RecordedWrite &w : synth.fake.writes)
        if (w.reg >= 0x40 && w.reg <= 0x43)
            got.push_back({w.reg, w.frame / 63});
    // Tick 0: 40, 41, 42; tick 2: 43, the pass is over and the clock restarts; tick 3: 40, 41, 42
    // again; tick 5: 43; tick 6: the third pass.
    const std::vector<std::pair<int, uint64_t>> expected = {
        {0x40, 0}, {0x41, 0}, {0x42, 0}, {0x43, 2}, {0x40, 3}, {0x41, 3}, {0x42, 3}, {0x43, 5},
        {0x40, 6}, {0x41, 6}, {0x42, 6}};
    EXPECT_EQ(got, expected);
}

TEST_F(MusicHook, ChunkWithoutLengthWordPlaysWholeChunk) {
    // First word 0: the commands start at offset 0 (the first is register 0, value 0).
    const std::vector<uint8_t> chunk = MusicChunk({{0x00, 0x00, 1}, {0x50, 7, 1}}, false);
    SD_StartMusicSequence(chunk.data(), static_cast<int32_t>(chunk.size()), 0);
    RunHook(63 * 4);
    const std::vector<RecordedWrite> w = synth.fake.WritesTo(0x50);
    ASSERT_EQ(w.size(), 2u);
    EXPECT_EQ(w[0].frame, 63u);
    EXPECT_EQ(w[1].frame, 3 * 63u);
}

TEST_F(MusicHook, DamagedMusicLengthsStayInsideTheChunk) {
    struct Case {
        const char *name;
        std::vector<uint8_t> chunk;
        int expectedSeqLen;
    };
    std::vector<uint8_t> longer = MusicChunk({{0x60, 1, 1}, {0x61, 2, 1}});
    longer[0] = 0xF0;  // states 240 bytes; the chunk holds 8
    std::vector<uint8_t> ragged = MusicChunk({{0x60, 1, 1}, {0x61, 2, 1}});
    ragged[0] = 7;  // one command and 3 bytes of another
    std::vector<uint8_t> shortChunk = {3, 0, 0x60, 1, 1};
    const std::vector<Case> cases = {
        {"longer than its chunk", longer, 8},
        {"not a multiple of 4", ragged, 4},
        {"shorter than one command", shortChunk, 0},
        {"one byte", {5}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        sqActive = false;
        SD_StartMusicSequence(c.chunk.data(), static_cast<int32_t>(c.chunk.size()), 0);
        EXPECT_EQ(sqHackSeqLen, c.expectedSeqLen);
        EXPECT_EQ(sqActive, c.expectedSeqLen > 0);
        RunHook(63 * 20);  // would read past the chunk (ASan) if the length were trusted
        if (c.expectedSeqLen > 0) {
            EXPECT_LE(sqHackPtr + sqHackLen, c.chunk.data() + c.chunk.size());
        }
    }
}

TEST_F(MusicHook, EffectOfNNotesTakesNStepsAndKeysOffOnTheLast) {
    SoundMode = sfx_AdLib;
    const std::vector<uint8_t> chunk = EffectChunk({0x11, 0x00, 0x33, 0x44}, 10, 5);
    SDL_ALPlaySound(reinterpret_cast<AdLibSound *>(const_cast<uint8_t *>(chunk.data())));
    SoundNumber = 7;
    SoundPriority = 10;
    synth.fake.Clear();

    RunHook(315 * 6);
    // Steps at ticks 4, 9, 14, 19 (the counter starts at 5): frames 252 + 315 k.
    const std::vector<RecordedWrite> a0 = synth.fake.WritesTo(0xA0);
    const std::vector<RecordedWrite> b0 = synth.fake.WritesTo(0xB0);
    ASSERT_EQ(a0.size(), 3u);  // the 0 note writes no frequency
    EXPECT_EQ(a0[0].value, 0x11);
    EXPECT_EQ(a0[1].value, 0x33);
    EXPECT_EQ(a0[2].value, 0x44);
    EXPECT_EQ(FramesOf(a0), (std::vector<uint64_t>{252, 252 + 630, 252 + 945}));
    const uint8_t keyOn = 0x20 | (5 << 2);
    std::vector<std::pair<int, uint64_t>> keys;
    for (const RecordedWrite &w : b0)
        keys.push_back({w.value, w.frame});
    const std::vector<std::pair<int, uint64_t>> expectedKeys = {
        {keyOn, 252}, {0, 252 + 315}, {keyOn, 252 + 630}, {keyOn, 252 + 945}, {0, 252 + 945}};
    EXPECT_EQ(keys, expectedKeys);
    EXPECT_EQ(alSound, nullptr);
    EXPECT_EQ(curAlSound, nullptr);
    EXPECT_EQ(SoundNumber, 0);
    EXPECT_EQ(SoundPriority, 0);
}

TEST_F(MusicHook, SameEffectRequestedAgainRestarts) {
    const std::vector<uint8_t> chunk = EffectChunk({0x21, 0x22, 0x23, 0x24, 0x25});
    AdLibSound *sound = reinterpret_cast<AdLibSound *>(const_cast<uint8_t *>(chunk.data()));
    SDL_ALPlaySound(sound);
    RunHook(252 + 315 + 1);  // two notes played
    SDL_ALPlaySound(sound);
    synth.fake.Clear();
    RunHook(315);
    const std::vector<RecordedWrite> a0 = synth.fake.WritesTo(0xA0);
    ASSERT_EQ(a0.size(), 1u);
    EXPECT_EQ(a0[0].value, 0x21);  // from its first note again
}

TEST_F(MusicHook, BadInstrumentIsFatal) {
    std::vector<uint8_t> chunk = EffectChunk({1, 2});
    chunk[6 + 6] = 0;
    chunk[6 + 7] = 0;
    EXPECT_EQ(soundtest::QuitMessageOf([&] { SDL_ALPlaySound(reinterpret_cast<AdLibSound *>(chunk.data())); }),
              "audiot: SDL_ALPlaySound() - Bad instrument");
}

TEST_F(MusicHook, EffectInstrumentGoesToChannelZeroOperators) {
    const std::vector<uint8_t> chunk = EffectChunk({1});
    SDL_ALPlaySound(reinterpret_cast<AdLibSound *>(const_cast<uint8_t *>(chunk.data())));
    std::vector<std::pair<int, int>> got;
    for (const RecordedWrite &w : synth.fake.writes)
        got.push_back({w.reg, w.value});
    const std::vector<std::pair<int, int>> expected = {
        {0xB0, 0},    {0x20, 0x10}, {0x40, 0x12}, {0x60, 0x14}, {0x80, 0x16}, {0xE0, 0x18},
        {0x23, 0x11}, {0x43, 0x13}, {0x63, 0x15}, {0x83, 0x17}, {0xE3, 0x19}, {0xC0, 0}};
    EXPECT_EQ(got, expected);
}

TEST_F(MusicHook, MusicOffThenContinueResumesAtTheSameCommand) {
    MusicMode = smm_AdLib;
    // An instrument, a note on, a rhythm write, then more notes, one command per tick.
    const std::vector<Command> commands = {
        {0x21, 0x01, 1}, {0xA1, 0x44, 1}, {0xB1, 0x32, 1}, {0xBD, 0xFF, 1},
        {0xA2, 0x55, 1}, {0xB2, 0x2A, 1}, {0x41, 0x10, 1}, {0xB1, 0x12, 1}};
    const std::vector<uint8_t> chunk = MusicChunk(commands);
    SD_StartMusicSequence(chunk.data(), static_cast<int32_t>(chunk.size()), 0);
    RunHook(63 * 5 + 10);  // commands 0 ... 5 written (ticks 0 ... 5)
    const int position = SD_MusicOff();
    EXPECT_EQ(position, 6 * 2);  // six commands of two words each
    EXPECT_FALSE(sqActive);
    // Music off keys the music channels off: 0xBD, then 0xB1 ... 0xBA.
    std::vector<int> offRegs;
    for (size_t i = synth.fake.writes.size() - 11; i < synth.fake.writes.size(); i++) {
        offRegs.push_back(synth.fake.writes[i].reg);
        EXPECT_EQ(synth.fake.writes[i].value, 0);
    }
    EXPECT_EQ(offRegs, (std::vector<int>{0xBD, 0xB1, 0xB2, 0xB3, 0xB4, 0xB5, 0xB6, 0xB7, 0xB8, 0xB9, 0xBA}));

    RunHook(63 * 3);  // paused: nothing of the music is written
    synth.fake.Clear();
    SD_StartMusicSequence(chunk.data(), static_cast<int32_t>(chunk.size()), position);
    // The silent replay: the six commands before the position, key-on bits cleared.
    std::vector<std::pair<int, int>> replay;
    for (const RecordedWrite &w : synth.fake.writes)
        replay.push_back({w.reg, w.value});
    const std::vector<std::pair<int, int>> expectedReplay = {
        {0x21, 0x01}, {0xA1, 0x44}, {0xB1, 0x12}, {0xBD, 0xE0}, {0xA2, 0x55}, {0xB2, 0x0A}};
    EXPECT_EQ(replay, expectedReplay);
    synth.fake.Clear();
    RunHook(63 * 2);
    // Playback goes on at once from command 6.
    ASSERT_GE(synth.fake.writes.size(), 2u);
    EXPECT_EQ(synth.fake.writes[0].reg, 0x41);
    EXPECT_EQ(synth.fake.writes[1].reg, 0xB1);
    EXPECT_EQ(synth.fake.writes[1].value, 0x12);
}

TEST_F(MusicHook, ContinuePositionAtOrPastTheEndIsFatal) {
    const std::vector<uint8_t> chunk = MusicChunk({{0x21, 1, 1}, {0x22, 2, 1}, {0x23, 3, 1}});
    // 12 bytes = 6 words: positions 0 ... 4 are commands; 6 is the end.
    for (int position : {6, 7, 1000, -2}) {
        SCOPED_TRACE(position);
        EXPECT_EQ(soundtest::QuitMessageOf([&] {
                      SD_StartMusicSequence(chunk.data(), static_cast<int32_t>(chunk.size()), position);
                  }),
                  "SD_StartMusic: Illegal startoffs provided!");
    }
    SD_StartMusicSequence(chunk.data(), static_cast<int32_t>(chunk.size()), 4);
    EXPECT_TRUE(sqActive);
    EXPECT_EQ(sqHackPtr, chunk.data() + 2 + 8);
}

TEST_F(MusicHook, EffectsKeepSoundingWhileMusicIsOff) {
    const std::vector<uint8_t> chunk = EffectChunk({0x31, 0x32});
    SDL_ALPlaySound(reinterpret_cast<AdLibSound *>(const_cast<uint8_t *>(chunk.data())));
    EXPECT_FALSE(sqActive);
    RunHook(315 * 3);
    EXPECT_EQ(synth.fake.WritesTo(0xA0).size(), 2u);
}

TEST_F(MusicHook, StoppedEffectIsNotReadAgain) {
    std::vector<uint8_t> *chunk = new std::vector<uint8_t>(EffectChunk({1, 2, 3, 4, 5, 6}));
    SDL_ALPlaySound(reinterpret_cast<AdLibSound *>(chunk->data()));
    RunHook(252 + 1);
    SDL_ALStopSound();
    delete chunk;  // the chunk may go as soon as the stop returns (ASan checks no read follows)
    synth.fake.Clear();
    RunHook(315 * 4);
    EXPECT_TRUE(synth.fake.WritesTo(0xA0).empty());
}

}  // namespace

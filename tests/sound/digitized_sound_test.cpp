// Digitized sound: the WAV image and the conversion, the sound-info list and the map, playing on
// fixed and group channels, and the routing and priorities of SD_PlaySound in each mode.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include <SDL.h>
#include <SDL_mixer.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "expect_quit.h"
#include "fake_synth.h"
#include "frame/clock.h"
#include "frame/quit.h"
#include "game/positional_sound.h"
#include "sound/adlib_effects.h"
#include "sound/adlib_music.h"
#include "sound/digitized_sound.h"
#include "sound/sound_manager.h"
#include "sound_fixture.h"

namespace {

uint32_t U32(const uint8_t *p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }
uint16_t U16(const uint8_t *p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
int16_t S16(const uint8_t *p) { return static_cast<int16_t>(U16(p)); }

TEST(WaveImage, HeaderAndConversionLength) {
    std::vector<uint8_t> source(7042);
    for (size_t k = 0; k < source.size(); k++)
        source[k] = static_cast<uint8_t>(k * 7);
    uint32_t size = 0;
    uint8_t *image = SD_MakeWaveImage(source.data(), 7042, 22050, &size);
    ASSERT_NE(image, nullptr);
    const uint32_t n = 22050;
    EXPECT_EQ(size, 44 + 2 * n);
    EXPECT_EQ(std::memcmp(image, "RIFF", 4), 0);
    EXPECT_EQ(U32(image + 4), 36 + 2 * n);
    EXPECT_EQ(std::memcmp(image + 8, "WAVEfmt ", 8), 0);
    EXPECT_EQ(U32(image + 16), 16u);
    EXPECT_EQ(U16(image + 20), 1);
    EXPECT_EQ(U16(image + 22), 1);
    EXPECT_EQ(U32(image + 24), 22050u);
    EXPECT_EQ(U32(image + 28), 44100u);
    EXPECT_EQ(U16(image + 32), 2);
    EXPECT_EQ(U16(image + 34), 16);
    EXPECT_EQ(std::memcmp(image + 36, "data", 4), 0);
    EXPECT_EQ(U32(image + 40), 2 * n);
    // Output samples that fall exactly on a source sample carry it unchanged: L * i / n is whole
    // for i = 0 and i = 11025 (source sample 3521).
    EXPECT_EQ(S16(image + 44), (source[0] - 128) * 256);
    EXPECT_EQ(S16(image + 44 + 2 * 11025), (source[3521] - 128) * 256);
    std::free(image);
}

TEST(WaveImage, FirstSampleIsTheFirstByteCentred) {
    for (int b : {0, 1, 127, 128, 200, 255}) {
        SCOPED_TRACE(b);
        std::vector<uint8_t> source = {static_cast<uint8_t>(b), 40, 250};
        int16_t out[9];
        SD_ConvertSamples(source.data(), 3, out, 9);
        EXPECT_EQ(out[0], (b - 128) * 256);
    }
}

TEST(WaveImage, InterpolatesAlongTheParabola) {
    const uint8_t samples[] = {128 + 10, 128 + 20, 128 + 40};
    // Between samples 1 and 2, t = 0.5: 10 * -0.125 + 20 * 0.75 + 40 * 0.375 = 28.75.
    EXPECT_EQ(GetSample(1.5f, samples, 3), static_cast<int16_t>(28.75f * 256));
    // The neighbours outside the sound count as 0.
    EXPECT_EQ(GetSample(0.5f, samples, 3), static_cast<int16_t>((0 * -0.125f + 10 * 0.75f + 20 * 0.375f) * 256));
    EXPECT_EQ(GetSample(2.5f, samples, 3), static_cast<int16_t>((20 * -0.125f + 40 * 0.75f) * 256));
    // Clamped to 16 bits: a steep rise overshoots.
    const uint8_t steep[] = {0, 0, 255, 255};
    EXPECT_EQ(GetSample(1.0f, steep, 4), -32768);
    for (float p = 0.0f; p < 4.0f; p += 0.125f) {
        const int v = GetSample(p, steep, 4);
        EXPECT_GE(v, -32768);
        EXPECT_LE(v, 32767);
    }
}

TEST(WaveImage, LongSoundsAtHighRatesConvertWithout32BitOverflow) {
    // 200000 samples at 44100 Hz: L * rate and L * i both pass 2^32.
    const int32_t length = 200000;
    std::vector<uint8_t> ramp(static_cast<size_t>(length));
    for (int32_t k = 0; k < length; k++)
        ramp[static_cast<size_t>(k)] = static_cast<uint8_t>(static_cast<int64_t>(k) * 256 / length);
    uint32_t size = 0;
    uint8_t *image = SD_MakeWaveImage(ramp.data(), length, 44100, &size);
    ASSERT_NE(image, nullptr);
    const uint32_t n = static_cast<uint32_t>(static_cast<uint64_t>(length) * 44100 / 7042);
    EXPECT_EQ(n, 1252485u);
    EXPECT_EQ(size, 44 + 2 * n);
    // The ramp survives: the output rises steadily to the last source sample.
    int previous = -32768;
    for (uint32_t i = 0; i < n - 1; i += 997) {
        const int v = S16(image + 44 + 2 * i);
        ASSERT_GE(v, previous - 256) << "sample " << i;
        previous = v;
    }
    // Three quarters in is source sample 150000 (ramp value 192); wrapped products would land
    // elsewhere in the ramp.
    const uint32_t at = n / 4 * 3;
    EXPECT_NEAR(S16(image + 44 + 2 * at), (192 - 128) * 256, 512);
    std::free(image);
}

class SoundManager : public ::testing::Test {
 protected:
    soundtest::StartedSoundManager manager{46, 22050};
};

TEST_F(SoundManager, StartsTheMixerWithReservedAndGroupedChannels) {
    ASSERT_TRUE(SD_Started);
    EXPECT_TRUE(AdLibPresent);
    EXPECT_TRUE(SoundBlasterPresent);
    EXPECT_EQ(SoundMode, sfx_Off);
    EXPECT_EQ(MusicMode, smm_Off);
    EXPECT_EQ(samplesPerMusicTick, 31);
    EXPECT_EQ(Mix_AllocateChannels(-1), 8);
    EXPECT_EQ(Mix_GroupCount(1), 6);
    for (int ch = 2; ch <= 7; ch++)
        EXPECT_EQ(Mix_GroupChannel(ch, 1), 1) << "channel " << ch << " still in group 1";
    // The digitized list and the map.
    EXPECT_EQ(NumDigi, 46);
    EXPECT_EQ(DigiList[0].length, 9000);
    EXPECT_EQ(DigiMap[21], 0);
    EXPECT_EQ(DigiMap[25], 13);
    EXPECT_EQ(DigiMap[22], 13);
    EXPECT_EQ(DigiMap[1], -1);
    EXPECT_EQ(DigiChannel[4], 0);
    EXPECT_EQ(DigiChannel[10], 1);
    EXPECT_EQ(DigiChannel[0], -1);
    for (int d = 0; d < 46; d++)
        EXPECT_NE(SoundChunks[d], nullptr) << "digitized sound " << d;
    // Converted at the mixer's rate: sound 1 (710 bytes) gives 710 * 22050 / 7042 samples.
    EXPECT_EQ(U32(SoundBuffers[1] + 40), 2u * (710u * 22050u / 7042u));
    EXPECT_EQ(S16(SoundBuffers[1] + 44), (soundtest::SampleByte(1, 0) - 128) * 256);
}

TEST_F(SoundManager, FixedChannelsAndTheGroupChooseTheChannel) {
    SD_SetDigiDevice(sds_SoundBlaster);
    // Sounds 26, 24 and 11 share channel 0; sound 59 has channel 1. The result is channel + 1.
    EXPECT_EQ(SD_PlaySound(26), 1);
    EXPECT_EQ(Mix_GetChunk(0), SoundChunks[4]);
    EXPECT_EQ(SD_PlaySound(24), 1);
    EXPECT_EQ(Mix_GetChunk(0), SoundChunks[5]) << "the second cuts the first off";
    EXPECT_EQ(SD_PlaySound(59), 2);
    EXPECT_EQ(Mix_GetChunk(1), SoundChunks[10]);
    EXPECT_TRUE(DigiPlaying);
    EXPECT_EQ(DigiNumber, 59);

    // Sounds without a fixed channel take free channels of group 1, never 0 or 1.
    const int unfixed[] = {21, 41, 19, 18, 51, 55};
    std::vector<int> channels;
    for (int s : unfixed)
        channels.push_back(SD_PlaySound(s) - 1);
    EXPECT_EQ(channels, (std::vector<int>{2, 3, 4, 5, 6, 7}));
    // All six busy: a seventh cuts one of them off.
    const int seventh = SD_PlaySound(50) - 1;
    EXPECT_GE(seventh, 2);
    EXPECT_LE(seventh, 7);
    EXPECT_EQ(Mix_GetChunk(seventh), SoundChunks[9]);
    EXPECT_EQ(Mix_Playing(-1), 8);
    EXPECT_EQ(Mix_GetChunk(0), SoundChunks[5]);
    EXPECT_EQ(Mix_GetChunk(1), SoundChunks[10]);

    SD_StopSound();
    EXPECT_EQ(Mix_Playing(-1), 0);
    EXPECT_FALSE(DigiPlaying);
}

TEST_F(SoundManager, PlayDigitizedReportsChannelZeroAndFailureApart) {
    SD_SetDigiDevice(sds_SoundBlaster);
    EXPECT_EQ(SD_PlayDigitized(4, 0, 0), 0);
    SD_SetDigiDevice(sds_Off);
    EXPECT_EQ(SD_PlayDigitized(4, 0, 0), -1);
    EXPECT_EQ(SD_PlaySound(26), 0);
    SD_SetDigiDevice(sds_SoundBlaster);
    EXPECT_EQ(soundtest::QuitMessageOf([] { SD_PlayDigitized(46, 0, 0); }), "SD_PlayDigitized: bad sound number 46");
}

TEST_F(SoundManager, PositionsOutsideTheScaleAreClampedNotFatal) {
    SD_SetDigiDevice(sds_SoundBlaster);
    ASSERT_EQ(SD_PlaySound(21), 3);
    struct Case {
        int left, right;
    };
    for (const Case c : {Case{15, 15}, Case{0, 15}, Case{-4, 3}, Case{16, 40}, Case{8, 8}})
        EXPECT_NO_THROW(SD_SetPosition(2, c.left, c.right)) << c.left << "," << c.right;
    EXPECT_NO_THROW(SD_SetPosition(99, 0, 0));
    EXPECT_NO_THROW(SD_SetPosition(-1, 0, 0));
}

// Sums of |left| and |right| of everything the mixer outputs (its post-mix hook, audio thread).
std::atomic<int64_t> mixedLeft{0}, mixedRight{0};
void CaptureMix(void *, Uint8 *stream, int len) {
    const int16_t *samples = reinterpret_cast<const int16_t *>(stream);
    int64_t left = 0, right = 0;
    for (int i = 0; i + 1 < len / 2; i += 2) {
        left += std::abs(samples[i]);
        right += std::abs(samples[i + 1]);
    }
    mixedLeft += left;
    mixedRight += right;
}

TEST_F(SoundManager, PositionsPanTheChannel) {
    SD_SetDigiDevice(sds_SoundBlaster);
    // Only the digitized channel is heard: no music hook while the mixer runs.
    Mix_HookMusic(nullptr, nullptr);
    Mix_SetPostMix(CaptureMix, nullptr);
    struct Case {
        int left, right;
        double rightOverLeft;
    };
    // Position p sets its side to 255 − 16 p of 255 (0 → 255, 8 → 127, 15 → 15); outside 0 … 15 it
    // is clamped.
    const Case cases[] = {{0, 15, 15.0 / 255}, {15, 0, 255.0 / 15}, {0, 8, 127.0 / 255},
                          {6, 6, 1.0},         {-3, 20, 15.0 / 255}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "positions " << c.left << ", " << c.right);
        SDL_LockAudio();
        mixedLeft = mixedRight = 0;
        SDL_UnlockAudio();
        SD_PositionSound(c.left, c.right);
        ASSERT_EQ(SD_PlaySound(21), 3);  // digitized sound 0, long enough for the whole wait
        SDL_PauseAudio(0);
        for (int waited = 0; waited < 5000 && mixedLeft + mixedRight < 40000000; waited += 5)
            SDL_Delay(5);
        SDL_PauseAudio(1);
        SD_StopSound();
        ASSERT_GT(mixedLeft + mixedRight, 40000000) << "the mixer did not run";
        const double ratio = static_cast<double>(mixedRight) / static_cast<double>(mixedLeft);
        EXPECT_NEAR(ratio, c.rightOverLeft, 0.05 * c.rightOverLeft);
    }
    Mix_SetPostMix(nullptr, nullptr);
    Mix_HookMusic(SDL_IMFMusicPlayer, nullptr);
}

TEST_F(SoundManager, AdLibPrioritiesDecideWhichEffectPlays) {
    manager.SetAdLibEffect(3, 20, {1, 2});
    manager.SetAdLibEffect(4, 10, {5});
    manager.SetAdLibEffect(5, 20, {7, 8, 9});
    soundtest::ScopedFakeSynth synth;
    ASSERT_TRUE(SD_SetSoundMode(sfx_AdLib));
    EXPECT_EQ(SD_PlaySound(3), 0);
    EXPECT_EQ(SD_SoundPlaying(), 3);
    EXPECT_EQ(SD_PlaySound(4), 0);
    EXPECT_EQ(SD_SoundPlaying(), 3) << "priority 10 is refused while 20 plays";
    EXPECT_EQ(SD_PlaySound(5), 0);
    EXPECT_EQ(SD_SoundPlaying(), 5) << "equal priority replaces";
    // Let the effect run out (3 steps of 5 ticks of 31 frames).
    std::vector<int16_t> block(2 * 1024);
    SDL_IMFMusicPlayer(nullptr, reinterpret_cast<uint8_t *>(block.data()), 1024 * 4);
    EXPECT_EQ(SD_SoundPlaying(), 0);
    EXPECT_EQ(SoundPriority, 0);
    EXPECT_EQ(SD_PlaySound(4), 0);
    EXPECT_EQ(SD_SoundPlaying(), 4) << "accepted once the higher one has ended";
}

// The hook ends an effect on the mixer's thread, under the audio lock; a lower effect asked for
// meanwhile waits for the lock to read the priority, and so plays once the higher one has ended.
TEST_F(SoundManager, EffectPriorityIsReadUnderTheAudioLock) {
    manager.SetAdLibEffect(3, 20, {1, 2});
    manager.SetAdLibEffect(4, 10, {5, 6, 7, 8});
    soundtest::ScopedFakeSynth synth;
    ASSERT_TRUE(SD_SetSoundMode(sfx_AdLib));
    ASSERT_EQ(SD_PlaySound(3), 0);
    ASSERT_EQ(SD_SoundPlaying(), 3);

    SDL_LockAudio();  // the mixer's thread inside the hook
    std::thread asker([] { SD_PlaySound(4); });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    std::vector<int16_t> block(2 * 1024);
    SDL_IMFMusicPlayer(nullptr, reinterpret_cast<uint8_t *>(block.data()), 1024 * 4);  // effect 3 ends
    SDL_UnlockAudio();
    asker.join();
    EXPECT_EQ(SD_SoundPlaying(), 4) << "the priority was read before the hook had ended the effect";
    EXPECT_EQ(SoundPriority, 10);
    SD_StopSound();
}

TEST_F(SoundManager, PCSpeakerModeIsSilentButKeepsPriorities) {
    manager.SetAdLibEffect(3, 20, {1, 2});
    // The PC-speaker set: chunks 0 + s, same 6-byte header.
    uint8_t high[8] = {2, 0, 0, 0, 30, 0, 1, 1};
    uint8_t low[8] = {2, 0, 0, 0, 5, 0, 1, 1};
    audiosegs[STARTPCSOUNDS + 3] = high;
    audiosegs[STARTPCSOUNDS + 4] = low;
    ASSERT_TRUE(SD_SetSoundMode(sfx_PC));
    EXPECT_EQ(SD_PlaySound(3), 0);
    EXPECT_EQ(SD_SoundPlaying(), 0) << "nothing sounds in PC-speaker mode";
    EXPECT_EQ(SoundPriority, 30);
    EXPECT_EQ(SD_PlaySound(4), 0);
    EXPECT_EQ(SoundNumber, 3) << "the lower priority is still blocked";
    SD_StopSound();
    EXPECT_EQ(SD_PlaySound(4), 0);
    EXPECT_EQ(SoundNumber, 4);
    SD_SetSoundMode(sfx_Off);
    audiosegs[STARTPCSOUNDS + 3] = nullptr;
    audiosegs[STARTPCSOUNDS + 4] = nullptr;
}

TEST_F(SoundManager, DigitizedWithEffectsOffTakesThePriorityFromTheEffectSet) {
    SD_SetDigiDevice(sds_SoundBlaster);
    manager.SetAdLibEffect(21, 42, {1});
    EXPECT_EQ(SD_PlaySound(21), 3);
    EXPECT_EQ(DigiPriority, 42);
    // Sound 41's effect chunk is not loaded: played all the same, priority 0.
    EXPECT_EQ(SD_PlaySound(41), 4);
    EXPECT_EQ(DigiNumber, 41);
    EXPECT_EQ(DigiPriority, 0);
    // A sound without a digitized version plays nothing with effects off.
    EXPECT_EQ(SD_PlaySound(1), 0);
    EXPECT_EQ(SoundNumber, 0);
}

TEST_F(SoundManager, MissingEffectChunkIsFatal) {
    soundtest::ScopedFakeSynth synth;
    ASSERT_TRUE(SD_SetSoundMode(sfx_AdLib));
    EXPECT_EQ(SD_PlaySound(-1), 0);
    EXPECT_EQ(SD_PlaySound(87), 0);
    EXPECT_EQ(soundtest::QuitMessageOf([] { SD_PlaySound(6); }), "SD_PlaySound() - Uncached sound");
}

TEST_F(SoundManager, EmptyEffectChunkIsFatal) {
    soundtest::ScopedFakeSynth synth;
    ASSERT_TRUE(SD_SetSoundMode(sfx_AdLib));
    manager.SetAdLibEffect(6, 1, {});
    EXPECT_EQ(soundtest::QuitMessageOf([] { SD_PlaySound(6); }), "audiot: SD_PlaySound() - Zero length sound");
}

TEST_F(SoundManager, PendingPositionGoesWithTheNextSoundOnly) {
    SD_SetDigiDevice(sds_SoundBlaster);
    SD_PositionSound(3, 9);
    EXPECT_TRUE(nextsoundpos);
    EXPECT_EQ(SD_PlaySound(21), 3);
    EXPECT_TRUE(SoundPositioned);
    EXPECT_FALSE(nextsoundpos);
    EXPECT_EQ(LeftPosition, 0);
    EXPECT_EQ(SD_PlaySound(41), 4);
    EXPECT_FALSE(SoundPositioned);
}

TEST_F(SoundManager, WaitSoundDoneIsBoundedWhenTheMixerStalls) {
    manager.SetAdLibEffect(3, 20, std::vector<uint8_t>(140, 1));  // 140 notes: 1 s of effect
    soundtest::ScopedFakeSynth synth;
    ASSERT_TRUE(SD_SetSoundMode(sfx_AdLib));
    SetVirtualClock(true, 1000);
    SD_PlaySound(3);
    ASSERT_EQ(SD_SoundPlaying(), 3);
    const uint32_t start = GetMilliseconds();
    SD_WaitSoundDone();  // the mixer is paused: the hook never ends the effect
    const uint32_t waited = GetMilliseconds() - start;
    SetVirtualClock(false);
    EXPECT_GE(waited, 1000u);
    EXPECT_LE(waited, 2100u);
}

// A close request waiting in the event queue ends the wait for an effect at once (a long effect would
// hold it back otherwise); the request stays queued for the input manager.
TEST_F(SoundManager, WaitSoundDoneEndsOnACloseRequest) {
    manager.SetAdLibEffect(3, 20, std::vector<uint8_t>(14000, 1));  // 100 s of effect
    soundtest::ScopedFakeSynth synth;
    ASSERT_TRUE(SD_SetSoundMode(sfx_AdLib));
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_Event quit = {};
    quit.type = SDL_QUIT;
    ASSERT_EQ(SDL_PushEvent(&quit), 0);
    SetVirtualClock(true, 1000);
    SD_PlaySound(3);
    ASSERT_EQ(SD_SoundPlaying(), 3);
    const uint32_t start = GetMilliseconds();
    SD_WaitSoundDone();
    const uint32_t waited = GetMilliseconds() - start;
    SetVirtualClock(false);
    EXPECT_LT(waited, 100u);
    SDL_Event left;
    EXPECT_EQ(SDL_PollEvent(&left), 1);
    EXPECT_EQ(left.type, SDL_QUIT);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    SD_StopSound();
}

TEST_F(SoundManager, ChannelFinishedForgetsThePositionedSound) {
    SD_SetDigiDevice(sds_SoundBlaster);
    channelSoundPos[3].valid = 1;
    channelSoundPos[5].valid = 1;
    Mix_PlayChannel(3, SoundChunks[1], 0);
    Mix_HaltChannel(3);  // calls the channel-finished notification
    EXPECT_EQ(channelSoundPos[3].valid, 0);
    EXPECT_EQ(channelSoundPos[5].valid, 1);
    SD_ChannelFinished(8);  // beyond the table: ignored
    SD_ChannelFinished(-1);
    channelSoundPos[5].valid = 0;
}

TEST_F(SoundManager, ModesFollowThePresentDevices) {
    soundtest::ScopedFakeSynth synth;
    EXPECT_TRUE(SD_SetSoundMode(sfx_AdLib));
    EXPECT_EQ(SoundMode, sfx_AdLib);
    EXPECT_EQ(SoundTable, &audiosegs[STARTADLIBSOUNDS]);
    // Leaving AdLib mode silences channel 0 (rhythm off, zero instrument).
    synth.fake.Clear();
    EXPECT_TRUE(SD_SetSoundMode(sfx_PC));
    EXPECT_EQ(SoundTable, &audiosegs[STARTPCSOUNDS]);
    ASSERT_FALSE(synth.fake.WritesTo(0xBD).empty());
    EXPECT_EQ(synth.fake.WritesTo(0x80).back().value, 0);
    EXPECT_EQ(synth.fake.WritesTo(0x83).back().value, 0);

    AdLibPresent = false;
    SoundBlasterPresent = false;
    EXPECT_TRUE(SD_SetSoundMode(sfx_AdLib)) << "becomes PC speaker";
    EXPECT_EQ(SoundMode, sfx_PC);
    EXPECT_FALSE(SD_SetMusicMode(smm_AdLib));
    EXPECT_EQ(MusicMode, smm_Off);
    EXPECT_TRUE(SD_SetMusicMode(smm_Off));
    SD_SetDigiDevice(sds_SoundBlaster);
    EXPECT_EQ(DigiMode, sds_Off);
    SD_SetDigiDevice(sds_PC);
    EXPECT_EQ(DigiMode, sds_PC);
    EXPECT_EQ(soundtest::QuitMessageOf([] { SD_SetSoundMode(static_cast<SDMode>(7)); }),
              "SD_SetSoundMode: Invalid sound mode 7");
}

TEST(SoundManagerShortPageFile, SoundsThePageFileLacksAreNotConverted) {
    soundtest::StartedSoundManager manager(12, 22050);
    EXPECT_EQ(NumDigi, 12);
    EXPECT_EQ(DigiMap[21], 0);
    EXPECT_EQ(DigiMap[29], -1) << "digitized sound 12 is not in the page file";
    for (int d = 12; d < DigitizedTableSize; d++)
        EXPECT_EQ(SoundChunks[d], nullptr);
    SD_SetDigiDevice(sds_SoundBlaster);
    EXPECT_EQ(SD_PlaySound(29), 0) << "falls back to the (absent) effect";
}

TEST(SoundManagerWithoutMixer, EverythingPlaysNothing) {
    const char *previous = std::getenv("SDL_AUDIODRIVER");
    const std::string saved = previous ? previous : "";
    while (Mix_QuerySpec(nullptr, nullptr, nullptr))
        Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    SD_Startup();
    if (previous)
        setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    else
        unsetenv("SDL_AUDIODRIVER");
    EXPECT_FALSE(SD_Started);
    EXPECT_FALSE(AdLibPresent);
    EXPECT_FALSE(SoundBlasterPresent);
    EXPECT_EQ(SoundMode, sfx_Off);
    EXPECT_EQ(soundtest::QuitMessageOf([] { InitDigiMap(); }), "<no Quit>");
    // Modes the configuration may still ask for.
    EXPECT_TRUE(SD_SetSoundMode(sfx_AdLib));
    EXPECT_EQ(SoundMode, sfx_PC);
    SD_SetDigiDevice(sds_PC);
    EXPECT_EQ(soundtest::QuitMessageOf([] { EXPECT_EQ(SD_PlaySound(21), 0); }), "<no Quit>");
    EXPECT_EQ(SD_SoundPlaying(), 0);
    SD_WaitSoundDone();
    SD_Shutdown();
    SD_SetSoundMode(sfx_Off);
    SD_SetDigiDevice(sds_Off);
    SoundTable = nullptr;
}

}  // namespace

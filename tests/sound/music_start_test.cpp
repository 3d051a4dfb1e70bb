// Starting, pausing and resuming a music chunk of a data set through the audio cache.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "data/audio_file.h"
#include "expect_quit.h"
#include "fake_synth.h"
#include "frame/startup.h"
#include "mkdata/fixtures.h"
#include "sound/adlib_music.h"
#include "sound/sound_manager.h"

namespace {

class MusicStart : public ::testing::Test {
 protected:
    void SetUp() override {
        mkdata::DataSetFixture data;
        data.WriteTo(dir.path());
        here = std::make_unique<mkdata::ScopedChdir>(dir.path());
        std::strcpy(audioext, "bk6");
        CAL_SetupAudioFile();
        MusicMode = smm_AdLib;
        samplesPerMusicTick = 63;
    }
    void TearDown() override {
        SD_MusicOff();
        MusicMode = smm_Off;
        CAL_ShutdownAudioFile();
    }
    void RunHook(int frames) {
        std::vector<int16_t> block(2 * 1024);
        for (; frames > 0; frames -= 1024)
            SDL_IMFMusicPlayer(nullptr, reinterpret_cast<uint8_t *>(block.data()), std::min(frames, 1024) * 4);
    }
    mkdata::TempDir dir;
    std::unique_ptr<mkdata::ScopedChdir> here;
    soundtest::ScopedFakeSynth synth;
    const int chunk = STARTMUSIC + 3;
};

TEST_F(MusicStart, StartsFromTheCachedChunkAndResumesWhereItStopped) {
    SD_StartMusic(chunk);
    ASSERT_NE(audiosegs[chunk], nullptr);
    ASSERT_TRUE(SD_MusicPlaying());
    const int stated = audiosegs[chunk][0] | (audiosegs[chunk][1] << 8);
    ASSERT_NE(stated, 0);
    EXPECT_EQ(sqHack, audiosegs[chunk] + 2);
    EXPECT_EQ(sqHackSeqLen, stated - stated % 4);

    RunHook(63 * 700);  // a second of music
    const int position = SD_MusicOff();
    EXPECT_FALSE(SD_MusicPlaying());
    EXPECT_GT(position, 0);
    const uint8_t *stoppedAt = sqHackPtr;

    SD_ContinueMusic(chunk, position);
    EXPECT_TRUE(SD_MusicPlaying());
    EXPECT_EQ(sqHackPtr, stoppedAt);
    EXPECT_EQ(sqHackLen, sqHackSeqLen - 2 * position);

    EXPECT_EQ(soundtest::QuitMessageOf([&] { SD_ContinueMusic(chunk, sqHackSeqLen / 2); }),
              "SD_StartMusic: Illegal startoffs provided!");
}

TEST_F(MusicStart, MusicOffModeStartsNothing) {
    MusicMode = smm_Off;
    SD_StartMusic(chunk);
    EXPECT_FALSE(SD_MusicPlaying());
    EXPECT_FALSE(sqActive);
    SD_StartMusic(NUMSNDCHUNKS + 5);
    EXPECT_FALSE(sqActive);
}

TEST_F(MusicStart, FreedChunkIsNotResumed) {
    SD_StartMusic(chunk);
    ASSERT_TRUE(sqActive);
    SD_MusicOff();
    CA_UnCacheAudioChunk(chunk);  // what the play loop's StopMusic does
    SD_MusicOn();
    EXPECT_FALSE(sqActive);
    RunHook(63 * 50);  // and the hook reads nothing freed (ASan)
}

TEST_F(MusicStart, PauseEndingWithMusicOffResumesNothing) {
    SD_StartMusic(chunk);
    SD_MusicOff();
    ASSERT_TRUE(SD_SetMusicMode(smm_Off));
    SD_MusicOn();
    EXPECT_FALSE(sqActive);
    MusicMode = smm_AdLib;
    SD_MusicOn();
    EXPECT_TRUE(sqActive);
}

}  // namespace

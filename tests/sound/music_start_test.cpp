// Starting, pausing and resuming a music chunk of a data set through the audio cache.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "data/audio_file.h"
#include "expect_quit.h"
#include "fake_synth.h"
#include "frame/startup.h"
#include "game/game_state.h"
#include "game/play_loop.h"
#include "menu/menu_framework.h"
#include "sound/adlib_effects.h"
#include "mkdata/fixtures.h"
#include "sound/adlib_music.h"
#include "sound/sound_manager.h"

namespace {

class MusicStart : public ::testing::Test {
 protected:
    void SetUp() override {
        mkdata::DataSetFixture data;
        TagMusicChunks(data);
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
    // Gives every music piece m a first command that writes m to register 0x08, so the first write
    // of the hook names the piece that plays; the rest of the piece is left as it is.
    static void TagMusicChunks(mkdata::DataSetFixture &data) {
        for (int m = 0; m < NUMSNDCHUNKS - STARTMUSIC; m++) {
            mkdata::Bytes raw = data.content.audio[static_cast<size_t>(STARTMUSIC + m)];
            const int stated = raw[0] | (raw[1] << 8);
            ASSERT_NE(stated, 0) << "music " << m;
            const mkdata::Bytes tag = {0x08, static_cast<uint8_t>(m), 1, 0};
            raw.insert(raw.begin() + 2, tag.begin(), tag.end());
            raw[0] = static_cast<uint8_t>(stated + 4);
            raw[1] = static_cast<uint8_t>((stated + 4) >> 8);
            data.SetAudioChunk(STARTMUSIC + m, raw);
        }
    }
    // The piece whose tag the hook writes first after a start.
    int PieceHeard() {
        synth.fake.Clear();
        RunHook(63);
        const std::vector<soundtest::RecordedWrite> tags = synth.fake.WritesTo(0x08);
        return tags.empty() ? -1 : tags.front().value;
    }
    mkdata::TempDir dir;
    std::unique_ptr<mkdata::ScopedChdir> here;
    soundtest::ScopedFakeSynth synth;
    const int chunk = STARTMUSIC + 3;
};

TEST_F(MusicStart, LevelMusicFollowsTheSongsTableAndResumesAfterAStop) {
    struct Case {
        int16_t episode, level;
        int music;
    };
    // Index episode × 10 + level; an index past the table (a damaged saved game) plays the first song.
    const Case cases[] = {{0, 0, 3}, {0, 9, 0}, {1, 3, 4}, {2, 9, 26}, {5, 9, 15}, {4, 6, 4}, {6, 0, 3}, {-1, 5, 3}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "episode " << c.episode << " level " << c.level);
        gamestate.episode = c.episode;
        gamestate.level = c.level;
        StartMusic();
        EXPECT_EQ(lastmusicchunk, c.music);
        ASSERT_TRUE(SD_MusicPlaying());
        EXPECT_EQ(PieceHeard(), c.music);

        // The stop gives the position and releases the chunk; the piece resumes there.
        RunHook(63 * 40);
        const long wordsPlayed = (sqHackPtr - sqHack) / 2;
        const int position = StopMusic();
        EXPECT_EQ(position, wordsPlayed);
        EXPECT_GT(position, 0);
        EXPECT_EQ(audiosegs[STARTMUSIC + c.music], nullptr);
        EXPECT_FALSE(SD_MusicPlaying());
        ContinueMusic(position);
        ASSERT_TRUE(SD_MusicPlaying());
        EXPECT_EQ(sqHackPtr - sqHack, 2 * position);
        EXPECT_EQ(sqHack, audiosegs[STARTMUSIC + c.music] + 2);
        StopMusic();
    }
    gamestate.episode = gamestate.level = 0;
}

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

// The help pages and the end texts free the piece they leave playing; every way a chunk is freed
// makes the hook let go of it first, so the next block the mixer asks for reads nothing freed
// (under ASan a read would be reported here) and no later resume plays from it.
TEST_F(MusicStart, PieceFreedWhilePlayingIsLetGoFirst) {
    const int piece = chunk - STARTMUSIC;
    struct Case {
        const char *path;
        std::function<void()> freeIt;
    };
    const Case cases[] = {
        {"FreeMusic", [&] { lastmusic = piece; FreeMusic(); }},
        {"CA_UnCacheAudioChunk", [&] { CA_UnCacheAudioChunk(chunk); }},
        {"the audio file's shut-down", [&] { CAL_ShutdownAudioFile(); CAL_SetupAudioFile(); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        SD_StartMusic(chunk);
        RunHook(63 * 40);
        ASSERT_TRUE(sqActive);
        const long wordsPlayed = (sqHackPtr - sqHack) / 2;
        ASSERT_GT(wordsPlayed, 0);
        c.freeIt();
        ASSERT_EQ(audiosegs[chunk], nullptr);
        EXPECT_FALSE(sqActive);
        EXPECT_EQ(sqHack, nullptr);
        EXPECT_EQ(sqHackPtr, nullptr);
        for (int reg = 0xB1; reg <= 0xBA; reg++) {
            const std::vector<soundtest::RecordedWrite> keys = synth.fake.WritesTo(reg);
            ASSERT_FALSE(keys.empty()) << "register " << reg;
            EXPECT_EQ(keys.back().value, 0) << "the music channels are keyed off, register " << reg;
        }
        synth.fake.Clear();
        RunHook(63 * 50);
        EXPECT_TRUE(synth.fake.WritesTo(0x08).empty()) << "no command of the freed piece is written";
        SD_MusicOn();
        EXPECT_FALSE(sqActive) << "a pause ending later resumes nothing";
        // Only the position is kept, as a number, for whoever asks where the music stood.
        EXPECT_EQ(SD_MusicOff(), wordsPlayed);
        EXPECT_EQ(StartCPMusic(piece + 1), wordsPlayed) << "what the menu keeps to resume the game's music";
        EXPECT_EQ(SD_MusicOff(), 0) << "the next piece starts from its beginning";
        FreeMusic();
    }

    // Music from another chunk goes on when an unrelated chunk is freed.
    SD_StartMusic(chunk);
    CA_CacheAudioChunk(chunk + 1);
    CA_UnCacheAudioChunk(chunk + 1);
    EXPECT_TRUE(sqActive);
    EXPECT_EQ(PieceHeard(), piece);
}

// An AdLib effect still sounding when its effect chunk is freed stops before the memory goes.
TEST_F(MusicStart, EffectFreedWhileSoundingIsLetGoFirst) {
    const int effect = STARTADLIBSOUNDS + 5;
    CA_CacheAdlibSoundChunk(effect);
    ASSERT_NE(audiosegs[effect], nullptr);
    SDL_ALPlaySound(reinterpret_cast<AdLibSound *>(audiosegs[effect]));
    ASSERT_NE(alSound, nullptr);
    RunHook(63 * 5);
    CA_UnCacheAudioChunk(effect);
    EXPECT_EQ(alSound, nullptr);
    EXPECT_EQ(curAlSound, nullptr);
    synth.fake.Clear();
    RunHook(63 * 50);
    EXPECT_TRUE(synth.fake.WritesTo(0xA0).empty()) << "no note of the freed effect is written";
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

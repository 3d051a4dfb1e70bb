// The audio files: raw chunks, the AdLib effect record, caching without reading twice, the effect-set
// swap between sound modes, and music chunks with and without a length word.
#include "data_test_support.h"

#include <unistd.h>

#include "sound/sound_manager.h"

namespace {

using datatest::DataFileTest;
using mkdata::Bytes;

class AudioFileTest : public DataFileTest
{
  protected:
    void SetUp() override
    {
        DataFileTest::SetUp();
        chunks = datatest::SmallAudioChunks();
        previousMode = SoundMode;
    }

    void TearDown() override
    {
        SoundMode = previousMode;
        DataFileTest::TearDown();
    }

    std::vector<Bytes> chunks;
    SDMode previousMode = sfx_Off;
};

TEST_F(AudioFileTest, AdLibChunkBecomesARecord)
{
    datatest::WriteAudio(directory->path(), chunks);
    CAL_SetupAudioFile();
    const int sound = 13;
    CA_CacheAdlibSoundChunk(STARTADLIBSOUNDS + sound);
    const AdLibSound *record = (const AdLibSound *)audiosegs[STARTADLIBSOUNDS + sound];
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->length, (uint32_t)(sound % 5 + 1));
    EXPECT_EQ(record->priority, 100 + sound);
    EXPECT_EQ(record->inst.modulatorCharacter, 10 + sound);
    EXPECT_EQ(record->inst.carrierSustain, 10 + sound + 7);
    EXPECT_EQ(record->inst.carrierWave, 10 + sound + 9);
    EXPECT_EQ(record->block, sound % 8);
    EXPECT_EQ(Bytes(record->data, record->data + record->length), (Bytes{13, 14, 15, 16}));
}

TEST_F(AudioFileTest, LoadedChunkReturnsItsSizeWithoutReading)
{
    datatest::WriteAudio(directory->path(), chunks);
    CAL_SetupAudioFile();
    const int music = STARTMUSIC + 5;
    EXPECT_EQ(CA_CacheAudioChunk(music), (int)chunks[music].size());
    EXPECT_EQ(Bytes(audiosegs[music], audiosegs[music] + chunks[music].size()), chunks[music]);
    ASSERT_EQ(truncate(directory->file("audiot.bk6").c_str(), 0), 0);
    EXPECT_EQ(CA_CacheAudioChunk(music), (int)chunks[music].size());
    EXPECT_QUIT_WITH(CA_CacheAudioChunk(music + 1), "audiot.bk6: read error in chunk 267");
}

TEST_F(AudioFileTest, SoundModeSwitchesSwapTheEffectSets)
{
    datatest::WriteAudio(directory->path(), chunks);
    CAL_SetupAudioFile();
    auto loaded = [](int first) {
        int count = 0;
        for (int s = 0; s < NUMSOUNDS; s++)
            count += audiosegs[first + s] != nullptr;
        return count;
    };

    SoundMode = sfx_Off; // effects off still loads the AdLib set, for the priorities
    CA_LoadAllSounds();
    EXPECT_EQ(loaded(STARTADLIBSOUNDS), NUMSOUNDS);
    EXPECT_EQ(loaded(STARTPCSOUNDS), 0);

    SoundMode = sfx_PC; // from mode 0 nothing is freed
    CA_LoadAllSounds();
    EXPECT_EQ(loaded(STARTADLIBSOUNDS), NUMSOUNDS);
    EXPECT_EQ(loaded(STARTPCSOUNDS), NUMSOUNDS);
    EXPECT_EQ(Bytes(audiosegs[7], audiosegs[7] + chunks[7].size()), chunks[7]);

    SoundMode = sfx_AdLib; // from mode 1 the PC-speaker set goes
    CA_LoadAllSounds();
    EXPECT_EQ(loaded(STARTPCSOUNDS), 0);
    EXPECT_EQ(loaded(STARTADLIBSOUNDS), NUMSOUNDS);
    EXPECT_EQ(oldsoundmode, 2);

    SoundMode = sfx_PC; // from mode 2 the AdLib set goes
    CA_LoadAllSounds();
    EXPECT_EQ(loaded(STARTADLIBSOUNDS), 0);
    EXPECT_EQ(loaded(STARTPCSOUNDS), NUMSOUNDS);
}

TEST_F(AudioFileTest, AnEffectSetIsReadInOneGoAndACutNamesTheFirstChunkPastIt)
{
    datatest::WriteAudio(directory->path(), chunks);
    CAL_SetupAudioFile();
    SoundMode = sfx_PC;
    CA_LoadAllSounds();
    for (int s = 0; s < NUMSOUNDS; s++)
        ASSERT_EQ(Bytes(audiosegs[s], audiosegs[s] + chunks[s].size()), chunks[s]) << "effect " << s;

    // The file cut inside AdLib effect 40 after start-up: the message names chunk 127, as reading
    // chunk by chunk would.
    ASSERT_EQ(truncate(directory->file("audiot.bk6").c_str(), audiostarts[STARTADLIBSOUNDS + 40] + 1), 0);
    SoundMode = sfx_AdLib;
    EXPECT_QUIT_WITH(CA_LoadAllSounds(), "audiot.bk6: read error in chunk 127");
}

TEST_F(AudioFileTest, MusicWithoutALengthWordIsAccepted)
{
    // First word 0: the commands fill the whole chunk from its start (12 bytes, 3 commands).
    chunks[STARTMUSIC] = Bytes{0, 0, 10, 0, 0xA1, 5, 0, 0, 0xB1, 0x20, 7, 0};
    datatest::WriteAudio(directory->path(), chunks);
    CAL_SetupAudioFile();
    EXPECT_EQ(CA_CacheAudioChunk(STARTMUSIC), 12);
}

TEST_F(AudioFileTest, MissingOrEmptyFilesAreReported)
{
    EXPECT_QUIT_WITH(CAL_SetupAudioFile(), "Can't open audiohed.bk6!\n");
    // An empty header opens: it is named for what is wrong with it.
    Write("audiohed.bk6", Bytes());
    EXPECT_QUIT_WITH(CAL_SetupAudioFile(), "audiohed.bk6 is empty: it holds none of the 289 offsets of 288 chunks");
    mkdata::AudioFiles files = mkdata::EncodeAudio(chunks);
    Write("audiohed.bk6", files.header);
    EXPECT_QUIT_WITH(CAL_SetupAudioFile(), "Can't open audiot.bk6!\n");
}

} // namespace

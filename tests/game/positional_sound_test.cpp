// Positional sound: the attenuation tables as seen from the listener, and a digitized sound that
// is re-aimed as the listener moves until its channel finishes.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <thread>

#include "data/page_file.h"
#include "frame/command_line.h"
#include "frame/startup.h"
#include "game/positional_sound.h"
#include "mkdata/fixtures.h"
#include "sound/digitized_sound.h"
#include "sound/sound_manager.h"
#include "world/raycast.h"

namespace {

constexpr int32_t Tile = 0x10000;

// The listener at the centre of tile (30, 30) facing `angle` degrees (0 east, 90 north).
void Listen(int angle) {
    viewx = 30 * Tile + Tile / 2;
    viewy = 30 * Tile + Tile / 2;
    switch (angle) {
    case 0: viewcos = Tile; viewsin = 0; break;
    case 90: viewcos = 0; viewsin = Tile; break;
    case 180: viewcos = -Tile; viewsin = 0; break;
    default: viewcos = 0; viewsin = -Tile; break;  // 270, south
    }
}

struct LocCase {
    const char *name;
    int angle;
    int32_t dx, dy;  // sound position relative to the listener, 16.16
    int left, right;
};

TEST(SetSoundLoc, TableCases) {
    const LocCase cases[] = {
        {"at the listener", 0, 0, 0, 0, 0},
        {"one tile right, level", 0, 0, Tile, 6, 0},
        {"one tile left, level", 0, 0, -Tile, 0, 0},
        {"two tiles right", 0, 0, 2 * Tile, 7, 0},
        {"two tiles left", 0, 0, -2 * Tile, 0, 6},
        {"three ahead, level", 0, 3 * Tile, 0, 2, 1},
        {"three behind is heard like three ahead", 0, -3 * Tile, 0, 2, 1},
        {"eight ahead", 0, 8 * Tile, 0, 8, 8},
        {"eight ahead, far right", 0, 8 * Tile, 12 * Tile, 8, 8},
        {"forty ahead, clamped to row 14", 0, 40 * Tile, 0, 8, 8},
        {"far left clamped to -15", 0, 0, -40 * Tile, 8, 8},
        {"far right clamped to +14", 0, 0, 40 * Tile, 8, 8},
        {"facing north, a sound east is on the right", 90, Tile, 0, 6, 0},
        {"facing north, a sound ahead", 90, 0, -3 * Tile, 2, 1},
        {"facing west, a sound north is on the right", 180, 0, -Tile, 6, 0},
        {"facing south, a sound west is on the right", 270, -Tile, 0, 6, 0},
        {"half a tile left rounds down to -1", 0, 0, -Tile / 2, 0, 0},
        {"half a tile right rounds down to 0", 0, 0, Tile / 2, 0, 0},
    };
    for (const LocCase &c : cases) {
        SCOPED_TRACE(c.name);
        Listen(c.angle);
        SetSoundLoc(viewx + c.dx, viewy + c.dy);
        EXPECT_EQ(leftchannel, c.left);
        EXPECT_EQ(rightchannel, c.right);
    }
}

TEST(SetSoundLoc, TablesHoldOnlyStepsZeroToEight) {
    for (int row = 0; row < 15; row++)
        for (int col = 0; col < 30; col++) {
            EXPECT_LE(lefttable[row][col], 8);
            EXPECT_LE(righttable[row][col], 8);
            if (row >= 8) {
                EXPECT_EQ(lefttable[row][col], 8);
                EXPECT_EQ(righttable[row][col], 8);
            }
        }
}

// A started sound manager over a page file with every digitized sound, mixer paused.
class PositionalSound : public ::testing::Test {
 protected:
    void SetUp() override {
        mkdata::PageFileContent page;
        page.sprite_start = 1;
        page.sound_start = 1;
        page.pages.push_back(mkdata::Bytes(4096, 1));
        std::vector<std::pair<uint16_t, uint32_t>> info;
        for (int s = 0; s < 46; s++) {
            info.push_back({static_cast<uint16_t>(page.pages.size() - 1), 800});
            page.pages.push_back(mkdata::Bytes(800, static_cast<uint8_t>(100 + s)));
        }
        page.pages.push_back(mkdata::EncodeSoundInfo(info));
        mkdata::WriteFileBytes(dir.file("vswap.bk6"), mkdata::EncodePageFile(page));
        here = std::make_unique<mkdata::ScopedChdir>(dir.path());
        std::strcpy(extension, "bk6");
        PM_Startup();
        param_samplerate = 22050;
        SD_Startup();
        ASSERT_TRUE(SD_Started);
        SDL_PauseAudio(1);
        InitDigiMap();
        SD_SetDigiDevice(sds_SoundBlaster);
        ClearSoundLocs();
    }
    void TearDown() override {
        SD_Shutdown();
        DigiMode = sds_Off;
        SoundMode = sfx_Off;
        AdLibPresent = SoundBlasterPresent = false;
        while (Mix_QuerySpec(nullptr, nullptr, nullptr))
            Mix_CloseAudio();
        PM_Shutdown();
        ResetParameters();
    }
    mkdata::TempDir dir;
    std::unique_ptr<mkdata::ScopedChdir> here;
};

TEST_F(PositionalSound, SoundIsReaimedAsTheListenerMovesUntilItsChannelFinishes) {
    Listen(0);
    const int32_t doorX = 31 * Tile + Tile / 2;  // one tile east, straight ahead
    const int32_t doorY = 30 * Tile + Tile / 2;
    PlaySoundLocGlobal(18, doorX, doorY);  // door opening: digitized sound 3, any channel
    EXPECT_TRUE(SoundPositioned);
    ASSERT_EQ(channelSoundPos[2].valid, 1);
    EXPECT_EQ(channelSoundPos[2].x, doorX);
    EXPECT_EQ(channelSoundPos[2].y, doorY);
    EXPECT_EQ(leftchannel, 0);
    EXPECT_EQ(rightchannel, 0);

    // The listener turns north: the door is now one tile to the right.
    Listen(90);
    UpdateSoundLoc();
    EXPECT_EQ(leftchannel, 6);
    EXPECT_EQ(rightchannel, 0);

    // The channel finishes: the sound is no longer re-aimed.
    Mix_HaltChannel(2);
    EXPECT_EQ(channelSoundPos[2].valid, 0);
    leftchannel = rightchannel = -1;
    UpdateSoundLoc();
    EXPECT_EQ(leftchannel, -1);
    EXPECT_EQ(rightchannel, -1);
}

// The mixer's thread clears a channel's record under the audio lock when the channel ends; the
// frame's re-aiming reads the records under the lock too, so a sound that ended meanwhile is not
// re-aimed from a stale record.
TEST_F(PositionalSound, ReaimingReadsTheRecordsUnderTheAudioLock) {
    Listen(0);
    PlaySoundLocGlobal(18, 31 * Tile + Tile / 2, 30 * Tile + Tile / 2);
    ASSERT_EQ(channelSoundPos[2].valid, 1);
    leftchannel = rightchannel = -1;

    SDL_LockAudio();  // the mixer's thread, about to end the channel
    std::thread frame([] { UpdateSoundLoc(); });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    SD_ChannelFinished(2);
    SDL_UnlockAudio();
    frame.join();
    EXPECT_EQ(channelSoundPos[2].valid, 0);
    EXPECT_EQ(leftchannel, -1) << "the ended sound was re-aimed from the record read before it ended";
    EXPECT_EQ(rightchannel, -1);
}

TEST_F(PositionalSound, SoundOnChannelZeroIsTrackedToo) {
    Listen(0);
    // Sound 26 is fixed to channel 0: SD_PlaySound returns 1, which is channel 0, not "not started".
    PlaySoundLocGlobal(26, viewx, viewy + 2 * Tile);
    EXPECT_EQ(channelSoundPos[0].valid, 1);
    for (int ch = 1; ch < PositionedChannelCount; ch++)
        EXPECT_EQ(channelSoundPos[ch].valid, 0);
}

TEST_F(PositionalSound, SoundNotOnAMixerChannelIsNotTracked) {
    Listen(0);
    PlaySoundLocGlobal(1, viewx, viewy);  // no digitized version, effects off
    for (int ch = 0; ch < PositionedChannelCount; ch++)
        EXPECT_EQ(channelSoundPos[ch].valid, 0);
    SD_SetDigiDevice(sds_Off);
    PlaySoundLocGlobal(18, viewx, viewy);
    for (int ch = 0; ch < PositionedChannelCount; ch++)
        EXPECT_EQ(channelSoundPos[ch].valid, 0);
}

}  // namespace

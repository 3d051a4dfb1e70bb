// The configuration file: first-run defaults, the byte layout written and read back, the
// corrections and clamps, damaged and short files, the configuration directory, the safe
// write, and the write at a normal (not a fatal) Quit.
#include <gtest/gtest.h>

#include <SDL/SDL.h>
#include <SDL/SDL_mixer.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "data/graphics_file.h"
#include "frame/clock.h"
#include "frame/command_line.h"
#include "frame/config_file.h"
#include "frame/quit.h"
#include "frame/startup.h"
#include "frame/title_loop.h"
#include "game.h"
#include "game/high_scores.h"
#include "game/play_loop.h"
#include "input/input_manager.h"
#include "menu/main_menu.h"
#include "mkdata/fixtures.h"
#include "sound/sound_manager.h"
#include "world/view_geometry.h"

namespace {

// Drives ReadConfig and WriteConfig through files on disk and the global settings they share,
// checking both sides. ValidImage and Put32 build a file by byte offsets, a test damages or
// changes part of it, ReadConfig loads it, and the globals are compared; in the other direction
// WriteConfig saves the globals and Get32 picks the bytes apart. Settings, sound modes and menu
// state are process-wide, so ResetSettings and the fixtures put them back between tests, and sound
// modes are switched off before the cards are changed. The second fixture runs the real start-up
// instead and ends it through Quit, whose handler throws so that the test survives.
bool FileExists(const std::string &path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

// The file layout, written out independently of the code under test.
constexpr size_t kScores = 2, kSoundMode = 464, kMusicMode = 468, kDigiMode = 472, kMouseEnabled = 476,
                 kJoystickEnabled = 477, kDirScan = 484, kButtonScan = 500, kButtonMouse = 572,
                 kButtonJoy = 588, kViewSize = 716, kMouseAdjustment = 720, kFileSize = 724;

// Stores the value low byte first whatever the host's byte order: 300 (0x12C) becomes 2C 01 00 00,
// and -1 becomes four FF bytes. The offset is not checked, so all four bytes must already exist in
// the vector.
void Put32(mkdata::Bytes &bytes, size_t offset, int32_t value)
{
    for (int i = 0; i < 4; i++)
        bytes[offset + i] = static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i));
}

// Inverse of Put32. The bytes are gathered in an unsigned value, so a top byte of 0x80 or more is
// shifted without signed overflow, and the last cast gives back negative values such as -1.
int32_t Get32(const mkdata::Bytes &bytes, size_t offset)
{
    uint32_t value = 0;
    for (int i = 0; i < 4; i++)
        value |= static_cast<uint32_t>(bytes[offset + i]) << (8 * i);
    return static_cast<int32_t>(value);
}

// A tagged, complete file with every binding at its built-in value, modes 2/1/2, view size 12,
// sensitivity 3, mouse and joystick bytes 0; tests change what they look at.
mkdata::Bytes ValidImage()
{
    // Starting from zeros fills what is not set below: the rest of each name field, the two device
    // bytes and the reserved bytes 478 to 483.
    mkdata::Bytes bytes(kFileSize, 0);
    bytes[0] = 0xFA;
    bytes[1] = 0xFE;
    for (int i = 0; i < MaxScores; i++)
    {
        // A score record takes 66 bytes: the name in the first 58, the score at 58, the completed
        // count at 62 and the episode at 64. Record 4 thus starts at 2 + 264 = 266 and has its
        // score, 46000, at 324.
        std::string name = "File entry " + std::to_string(i);
        std::memcpy(&bytes[kScores + 66 * i], name.data(), name.size());
        Put32(bytes, kScores + 66 * i + 58, 50000 - 1000 * i);
        // Just the low byte is set; the values stay below 256 and the byte after it is already
        // zero.
        bytes[kScores + 66 * i + 62] = static_cast<uint8_t>(i + 2);
        bytes[kScores + 66 * i + 64] = static_cast<uint8_t>(i % 6);
    }
    Put32(bytes, kSoundMode, sfx_AdLib);
    Put32(bytes, kMusicMode, smm_AdLib);
    Put32(bytes, kDigiMode, sds_SoundBlaster);
    // The image takes its bindings from the live globals, so they are put to the defaults first.
    // As a side effect, a call to ValidImage discards binding changes a test made earlier.
    SetDefaultBindings();
    for (int i = 0; i < 4; i++)
        Put32(bytes, kDirScan + 4 * i, dirscan[i]);
    for (int i = 0; i < NUMBUTTONS; i++)
        Put32(bytes, kButtonScan + 4 * i, buttonscan[i]);
    for (int i = 0; i < NUMMOUSEBUTTONS; i++)
        Put32(bytes, kButtonMouse + 4 * i, buttonmouse[i]);
    for (int i = 0; i < NUMJOYBUTTONS; i++)
        Put32(bytes, kButtonJoy + 4 * i, buttonjoy[i]);
    Put32(bytes, kViewSize, 12);
    Put32(bytes, kMouseAdjustment, 3);
    return bytes;
}

// The settings globals at their values at load, and the file names of a bk6 data set.
void ResetSettings()
{
    // Also empties configdir, so a directory set by one test does not reach the next.
    ResetParameters();
    ResetEpisodes();
    // The tests open config.bk6 by this name themselves, so the code under test must use the same
    // one.
    strcpy(configname, "config.bk6");
    SetDefaultBindings();
    SetDefaultHighScores();
    // These values differ from what a first run gives (mouse on, view size 19, sensitivity 5), so
    // a test that finds those defaults knows that ReadConfig set them. The sound modes are not
    // reset here; callers that need them off switch them off themselves.
    mouseenabled = joystickenabled = false;
    viewsize = 0;
    mouseadjustment = 0;
}

// The sound manager started on SDL's dummy audio driver (so the modes can be applied) in a fresh
// current directory.
class ConfigFile : public testing::Test
{
protected:
    void SetUp() override
    {
        ResetSettings();
        SD_Startup();
        ASSERT_TRUE(SD_Started);
        // Pausing stops SDL from calling the audio callback while the tests change modes.
        SDL_PauseAudio(1);
        // ReadConfig turns the mouse on only if one is present, so the tests pretend there is one.
        MousePresent = true;
        // The menu entry is put in its highlighted state so that the tests can tell two outcomes
        // apart: an absent file leaves 2 and mi_readthis, a file that was read leaves 1 and entry
        // 0. The former values are kept for TearDown, as the menu is global.
        savedReadThis = MainItems[mi_readthis].active;
        savedCurrent = MainMenu.current;
        MainItems[mi_readthis].active = 2;
        MainMenu.current = mi_readthis;
    }
    void TearDown() override
    {
        // The modes are switched off while the sound manager is still running, before it is shut
        // down.
        SD_SetMusicMode(smm_Off);
        SD_SetSoundMode(sfx_Off);
        SD_SetDigiDevice(sds_Off);
        SD_Shutdown();
        AdLibPresent = SoundBlasterPresent = false;
        // Mix_QuerySpec returns how many times the mixer was opened, and each open needs its own
        // close. The loop goes on until the count is 0, so the next test starts with the audio
        // closed.
        while (Mix_QuerySpec(nullptr, nullptr, nullptr))
            Mix_CloseAudio();
        MousePresent = false;
        ResetSettings();
        MainItems[mi_readthis].active = savedReadThis;
        MainMenu.current = savedCurrent;
    }
    // Which cards the run finds (the dummy driver gives both).
    void SetCards(bool adlib, bool blaster)
    {
        // Overrides what SD_Startup detected without touching the current modes. Tests that change
        // cards partway through switch the modes off first, so no mode is active for a card that
        // then disappears.
        AdLibPresent = adlib;
        SoundBlasterPresent = blaster;
    }
    void WriteImage(const mkdata::Bytes &bytes) { mkdata::WriteFileBytes("config.bk6", bytes); }
    void ExpectBuiltInBindingsAndScores()
    {
        // SetDefaultBindings overwrites the very arrays being checked, so their contents are
        // copied out before it supplies the expected values. On return the globals hold the
        // built-in bindings, even if the comparison failed.
        int32_t dirs[4], keys[NUMBUTTONS], mouse[NUMMOUSEBUTTONS], joy[NUMJOYBUTTONS];
        std::memcpy(dirs, dirscan, sizeof dirs);
        std::memcpy(keys, buttonscan, sizeof keys);
        std::memcpy(mouse, buttonmouse, sizeof mouse);
        std::memcpy(joy, buttonjoy, sizeof joy);
        SetDefaultBindings();
        EXPECT_EQ(0, std::memcmp(dirs, dirscan, sizeof dirs));
        EXPECT_EQ(0, std::memcmp(keys, buttonscan, sizeof keys));
        EXPECT_EQ(0, std::memcmp(mouse, buttonmouse, sizeof mouse));
        EXPECT_EQ(0, std::memcmp(joy, buttonjoy, sizeof joy));
        // The score table is sampled, not compared in full: the first and last names and one score
        // in between.
        EXPECT_STREQ(Scores[0].name, "quillfen-'92");
        EXPECT_STREQ(Scores[6].name, "Sef Orley");
        EXPECT_EQ(Scores[3].score, 10000);
    }

    // Must stay ahead of the next member, which needs its path. Members are destroyed in reverse
    // order, so the change of directory ends before the directory object goes.
    mkdata::TempDir dir;
    mkdata::ScopedChdir here{dir.path()};
    int16_t savedReadThis = 0, savedCurrent = 0;
};

TEST_F(ConfigFile, FirstRunSetsDefaultsByTheCardsFound)
{
    struct Case
    {
        bool adlib, blaster;
        SDMode sound;
        SMMode music;
        SDSMode digi;
    };
    for (const Case &c : {Case{true, true, sfx_AdLib, smm_AdLib, sds_SoundBlaster},
                          Case{true, false, sfx_AdLib, smm_AdLib, sds_Off},
                          Case{false, false, sfx_PC, smm_Off, sds_Off}})
    {
        SCOPED_TRACE(testing::Message() << "AdLib " << c.adlib << ", Sound Blaster " << c.blaster);
        // With the modes off beforehand, any mode seen after ReadConfig was chosen by it and not
        // left from the previous case.
        SD_SetMusicMode(smm_Off);
        SD_SetSoundMode(sfx_Off);
        SD_SetDigiDevice(sds_Off);
        SetCards(c.adlib, c.blaster);
        ResetSettings();
        ReadConfig();
        EXPECT_EQ(SoundMode, c.sound);
        EXPECT_EQ(MusicMode, c.music);
        EXPECT_EQ(DigiMode, c.digi);
        EXPECT_EQ(viewsize, 19);
        EXPECT_EQ(mouseadjustment, 5);
        EXPECT_TRUE(mouseenabled) << "a mouse is present";
        EXPECT_FALSE(joystickenabled) << "no joystick is open";
        ExpectBuiltInBindingsAndScores();
        EXPECT_EQ(MainItems[mi_readthis].active, 2) << "the menu opens on \"Olvasd el!\", highlighted";
        EXPECT_EQ(MainMenu.current, mi_readthis);
        EXPECT_FALSE(FileExists("config.bk6")) << "reading creates nothing";
    }
}

TEST_F(ConfigFile, WritesEveryFieldAtItsOffsetAndReadsItBack)
{
    ReadConfig();  // first run: modes 2, 1, 2
    // From here each group of fields gets a value unlike its default. Slot 31 is the last joystick
    // slot, at 588 + 124 = 712, right before the view size at 716, so a table of the wrong length
    // would show.
    buttonscan[btn_use] = SDLK_e;
    dirscan[1] = SDLK_d;
    buttonmouse[2] = btn_run;
    buttonjoy[31] = btn_pause;
    viewsize = 15;
    mouseadjustment = 8;
    mouseenabled = true;
    std::strcpy(Scores[2].name, "Ada");
    Scores[2].score = 123456;
    Scores[2].completed = 9;
    Scores[2].episode = 4;
    WriteConfig();

    const mkdata::Bytes bytes = mkdata::ReadFileBytes("config.bk6");
    ASSERT_EQ(bytes.size(), kFileSize);
    EXPECT_EQ(bytes[0], 0xFA);
    EXPECT_EQ(bytes[1], 0xFE);
    // Thirteen bytes are the twelve characters of the name and its closing zero.
    EXPECT_EQ(0, std::memcmp(&bytes[kScores], "quillfen-'92\0", 13));
    // The bytes after the terminator must be zero as well, although the strcpy above replaced just
    // four bytes of the name in memory.
    EXPECT_EQ(0, std::memcmp(&bytes[kScores + 2 * 66], "Ada\0\0\0", 6));
    // Record 2 starts at 2 + 132 = 134, so its score is at 192, the completed count at 196 and the
    // episode at 198.
    EXPECT_EQ(Get32(bytes, kScores + 2 * 66 + 58), 123456);
    EXPECT_EQ(bytes[kScores + 2 * 66 + 62], 9);
    EXPECT_EQ(bytes[kScores + 2 * 66 + 64], 4);
    EXPECT_EQ(Get32(bytes, kSoundMode), sfx_AdLib);
    EXPECT_EQ(Get32(bytes, kMusicMode), smm_AdLib);
    EXPECT_EQ(Get32(bytes, kDigiMode), sds_SoundBlaster);
    EXPECT_EQ(bytes[kMouseEnabled], 1);
    EXPECT_EQ(bytes[kJoystickEnabled], 0);
    for (size_t reserved = 478; reserved < 484; reserved++)
        EXPECT_EQ(bytes[reserved], 0) << reserved;
    EXPECT_EQ(Get32(bytes, kDirScan + 4 * 1), SDLK_d);
    EXPECT_EQ(Get32(bytes, kButtonScan + 4 * btn_use), SDLK_e) << "the new binding at its place";
    EXPECT_EQ(Get32(bytes, kButtonScan + 4 * btn_fire), SDLK_LCTRL);
    EXPECT_EQ(Get32(bytes, kButtonMouse + 4 * 2), btn_run);
    EXPECT_EQ(Get32(bytes, kButtonJoy + 4 * 31), btn_pause);
    EXPECT_EQ(Get32(bytes, kViewSize), 15);
    EXPECT_EQ(Get32(bytes, kMouseAdjustment), 8);
    EXPECT_FALSE(FileExists("config.bk6.tmp")) << "the temporary file was renamed";

    // A later run reads it all back.
    SD_SetMusicMode(smm_Off);
    SD_SetSoundMode(sfx_Off);
    // Forgetting the settings in memory, after the modes were switched off, leaves the file as the
    // one source of the values checked below.
    ResetSettings();
    ReadConfig();
    EXPECT_EQ(buttonscan[btn_use], SDLK_e);
    EXPECT_EQ(dirscan[1], SDLK_d);
    EXPECT_EQ(buttonmouse[2], btn_run);
    EXPECT_EQ(buttonjoy[31], btn_pause);
    EXPECT_EQ(viewsize, 15);
    EXPECT_EQ(mouseadjustment, 8);
    EXPECT_TRUE(mouseenabled);
    EXPECT_STREQ(Scores[2].name, "Ada");
    EXPECT_EQ(Scores[2].score, 123456);
    EXPECT_EQ(Scores[2].completed, 9);
    EXPECT_EQ(Scores[2].episode, 4);
    EXPECT_EQ(SoundMode, sfx_AdLib);
    EXPECT_EQ(MusicMode, smm_AdLib);
    EXPECT_EQ(DigiMode, sds_SoundBlaster);
    EXPECT_EQ(MainItems[mi_readthis].active, 1) << "a read configuration ends the help highlight";
    EXPECT_EQ(MainMenu.current, 0);
}

TEST_F(ConfigFile, ViewSizeAndSensitivityAreClamped)
{
    struct Case
    {
        int32_t stored, loaded;
    };
    // The accepted range is 4 to 21. Both ends and their neighbours are tried: 3 becomes 4 and 22
    // becomes 21, while 4, 17 and 21 stay as they are.
    for (const Case &c : {Case{2, 4}, Case{3, 4}, Case{4, 4}, Case{-40, 4}, Case{21, 21}, Case{22, 21},
                          Case{30, 21}, Case{17, 17}})
    {
        mkdata::Bytes bytes = ValidImage();
        Put32(bytes, kViewSize, c.stored);
        WriteImage(bytes);
        ReadConfig();
        EXPECT_EQ(viewsize, c.loaded) << "stored " << c.stored;
    }
    // Sensitivity runs from 0 to 9, so 12 is cut to 9 and -3 raised to 0. INT32_MIN checks that
    // the clamp copes with the most negative value.
    for (const Case &c : {Case{12, 9}, Case{-3, 0}, Case{9, 9}, Case{0, 0}, Case{4, 4}, Case{INT32_MIN, 0}})
    {
        mkdata::Bytes bytes = ValidImage();
        Put32(bytes, kMouseAdjustment, c.stored);
        WriteImage(bytes);
        ReadConfig();
        EXPECT_EQ(mouseadjustment, c.loaded) << "stored " << c.stored;
    }
}

TEST_F(ConfigFile, DeviceFlagsFollowTheDevicesOfThisRun)
{
    mkdata::Bytes bytes = ValidImage();
    bytes[kMouseEnabled] = 7;  // any non-zero value means on
    bytes[kJoystickEnabled] = 1;
    WriteImage(bytes);

    MousePresent = false;
    // Set to true first, so that the false below proves ReadConfig cleared it and did not merely
    // leave it alone.
    mouseenabled = true;
    ReadConfig();
    EXPECT_FALSE(mouseenabled) << "no mouse on this run";
    EXPECT_FALSE(joystickenabled) << "no joystick is open";

    // The file is the same as before; the device alone has changed, and the stored 7 now counts as
    // on.
    MousePresent = true;
    ReadConfig();
    EXPECT_TRUE(mouseenabled);

    bytes[kMouseEnabled] = 0;
    WriteImage(bytes);
    ReadConfig();
    EXPECT_FALSE(mouseenabled);
}

TEST_F(ConfigFile, ModesAreCorrectedForTheCardsFound)
{
    struct Case
    {
        bool adlib, blaster;
        int32_t sound, music, digi;
        SDMode wantSound;
        SMMode wantMusic;
        SDSMode wantDigi;
    };
    for (const Case &c : {
             // Without either card, effects fall back to the PC speaker even when the file says
             // off, and music and digitized sound are off. In the third case the missing Sound
             // Blaster costs only the digitized sound. With both cards the stored modes are used
             // unchanged, sds_PC included.
             Case{false, false, sfx_AdLib, smm_Off, sds_SoundBlaster, sfx_PC, smm_Off, sds_Off},
             Case{false, false, sfx_Off, smm_AdLib, sds_Off, sfx_PC, smm_Off, sds_Off},
             Case{true, false, sfx_AdLib, smm_AdLib, sds_SoundBlaster, sfx_AdLib, smm_AdLib, sds_Off},
             Case{true, true, sfx_Off, smm_Off, sds_PC, sfx_Off, smm_Off, sds_PC},
             Case{true, true, sfx_PC, smm_AdLib, sds_SoundBlaster, sfx_PC, smm_AdLib, sds_SoundBlaster},
         })
    {
        SCOPED_TRACE(testing::Message() << "modes " << c.sound << "/" << c.music << "/" << c.digi
                                        << ", AdLib " << c.adlib << ", Sound Blaster " << c.blaster);
        SD_SetMusicMode(smm_Off);
        SD_SetSoundMode(sfx_Off);
        SD_SetDigiDevice(sds_Off);
        SetCards(c.adlib, c.blaster);
        mkdata::Bytes bytes = ValidImage();
        Put32(bytes, kSoundMode, c.sound);
        Put32(bytes, kMusicMode, c.music);
        Put32(bytes, kDigiMode, c.digi);
        WriteImage(bytes);
        // The capture must be open before ReadConfig, as the notice about a missing device is
        // printed during the read.
        testing::internal::CaptureStderr();
        ReadConfig();
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(SoundMode, c.wantSound);
        EXPECT_EQ(MusicMode, c.wantMusic);
        EXPECT_EQ(DigiMode, c.wantDigi);
        if (!c.adlib && !c.blaster)
            EXPECT_EQ(said, "No sound device: sound is off for this run; the sound settings in config.bk6 are kept.\n");
        else
            EXPECT_EQ(said, "");

        // The corrections hold for this run only: the file keeps the player's modes.
        WriteConfig();
        // In the third case, for example, DigiMode is sds_Off in memory while the file still gets
        // sds_SoundBlaster back.
        const mkdata::Bytes written = mkdata::ReadFileBytes("config.bk6");
        EXPECT_EQ(Get32(written, kSoundMode), c.sound);
        EXPECT_EQ(Get32(written, kMusicMode), c.music);
        EXPECT_EQ(Get32(written, kDigiMode), c.digi);
    }
}

// A run without a sound device keeps the player's modes in the file: those it read, or on a first
// run those of a machine with a sound card, except a mode the player picks in the sound menu.
TEST_F(ConfigFile, ARunWithoutASoundDeviceKeepsThePlayersModes)
{
    SetCards(false, false);
    testing::internal::CaptureStderr();
    // No file exists yet, so the modes in use come from the missing cards, while those written
    // below are the defaults for a machine that has both.
    ReadConfig();  // first run
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(SoundMode, sfx_PC);
    EXPECT_EQ(MusicMode, smm_Off);
    EXPECT_EQ(DigiMode, sds_Off);
    WriteConfig();
    mkdata::Bytes written = mkdata::ReadFileBytes("config.bk6");
    EXPECT_EQ(Get32(written, kSoundMode), sfx_AdLib);
    EXPECT_EQ(Get32(written, kMusicMode), smm_AdLib);
    EXPECT_EQ(Get32(written, kDigiMode), sds_SoundBlaster);

    // The next run without a device: effects switched off in the sound menu (the one choice it
    // offers) is written; the other two stay as the player had them.
    ResetSettings();
    testing::internal::CaptureStderr();
    ReadConfig();
    testing::internal::GetCapturedStderr();
    // The read left SoundMode at sfx_PC although the file holds sfx_AdLib. Moving away from the
    // corrected mode counts as the player's choice, so sfx_Off replaces the stored value; music
    // and digitized sound were not touched and keep theirs.
    SD_SetSoundMode(sfx_Off);
    WriteConfig();
    written = mkdata::ReadFileBytes("config.bk6");
    EXPECT_EQ(Get32(written, kSoundMode), sfx_Off);
    EXPECT_EQ(Get32(written, kMusicMode), smm_AdLib);
    EXPECT_EQ(Get32(written, kDigiMode), sds_SoundBlaster);

    // A run with the device sounds as the player chose.
    SetCards(true, true);
    ResetSettings();
    ReadConfig();
    // With the cards back, a stored sfx_Off is respected; without them it would have become
    // sfx_PC.
    EXPECT_EQ(SoundMode, sfx_Off);
    EXPECT_EQ(MusicMode, smm_AdLib);
    EXPECT_EQ(DigiMode, sds_SoundBlaster);
}

TEST_F(ConfigFile, UntaggedOrShortFilesCountAsAbsent)
{
    struct Case
    {
        const char *what;
        size_t length;
        bool tagged;
    };
    // Lengths from 0 to 723 cover a cut in the tag, in the score table, just before the button
    // bindings at 500 and one byte before the end. The last case has the full length, so the tag
    // alone must cause the refusal.
    for (const Case &c : {Case{"empty", 0, true}, Case{"one byte", 1, true}, Case{"tag only", 2, true},
                          Case{"cut inside the table", 300, true}, Case{"cut before the bindings", 490, true},
                          Case{"one byte short", 723, true}, Case{"wrong tag", 724, false}})
    {
        SCOPED_TRACE(c.what);
        mkdata::Bytes bytes = ValidImage();
        // Marks the image with a binding that is not the default. In the 723-byte case this entry
        // is present, so a reader that took over what it could before noticing the missing byte
        // would fail the check of the bindings.
        Put32(bytes, kButtonScan + 4 * btn_use, SDLK_e);
        if (!c.tagged)
            bytes[1] = 0xFF;
        bytes.resize(c.length);
        WriteImage(bytes);
        ResetSettings();
        ReadConfig();
        EXPECT_EQ(viewsize, 19);
        EXPECT_EQ(mouseadjustment, 5);
        EXPECT_EQ(SoundMode, sfx_AdLib);
        EXPECT_EQ(MusicMode, smm_AdLib);
        ExpectBuiltInBindingsAndScores();
        EXPECT_EQ(MainItems[mi_readthis].active, 2) << "the main menu is left as it is";
        EXPECT_EQ(MainMenu.current, mi_readthis);
        EXPECT_EQ(mkdata::ReadFileBytes("config.bk6").size(), c.length) << "the file is left alone";
    }
}

TEST_F(ConfigFile, AConfigurationThatIsNotAPlainFileCountsAsAbsent)
{
    // A FIFO would block the read until something wrote to it; a directory cannot be read.
    struct Watchdog // should the read block after all, the test program ends in 20 s
    {
        // SIGALRM ends the process by default, so a blocked read cannot hang the test run. The
        // destructor cancels the alarm also when an ASSERT leaves the test early; the 20 seconds
        // cover both passes together.
        Watchdog() { alarm(20); }
        ~Watchdog() { alarm(0); }
    } watchdog;
    for (bool fifo : {true, false})
    {
        SCOPED_TRACE(fifo ? "FIFO" : "directory");
        ASSERT_EQ(fifo ? mkfifo("config.bk6", 0644) : mkdir("config.bk6", 0755), 0);
        ResetSettings();
        ReadConfig();
        EXPECT_EQ(viewsize, 19);
        EXPECT_EQ(SoundMode, sfx_AdLib);
        ExpectBuiltInBindingsAndScores();
        // The name must be free again for the next pass, and a directory needs rmdir.
        ASSERT_EQ(fifo ? remove("config.bk6") : rmdir("config.bk6"), 0);
    }
}

TEST_F(ConfigFile, OutOfRangeValuesKeepTheirDefaults)
{
    // Bad entries are mixed with good ones in the same tables, to show that one refused value
    // neither spoils its neighbours nor rejects the file. Keys are taken from 0 to 322, and mouse
    // and joystick entries from -1 to NUMBUTTONS - 1.
    mkdata::Bytes bytes = ValidImage();
    Put32(bytes, kDirScan + 4 * 0, SDLK_w);     // in range: taken
    Put32(bytes, kDirScan + 4 * 1, 5000);       // past the key table
    Put32(bytes, kButtonScan + 4 * btn_use, -7);
    Put32(bytes, kButtonScan + 4 * btn_run, 323);
    Put32(bytes, kButtonScan + 4 * btn_fire, 322);  // the last key symbol: taken
    Put32(bytes, kButtonScan + 4 * btn_menu, 0);    // none: taken
    Put32(bytes, kButtonMouse + 4 * 0, NUMBUTTONS);
    Put32(bytes, kButtonMouse + 4 * 1, -1);         // none: taken
    Put32(bytes, kButtonMouse + 4 * 2, btn_fire);   // taken
    Put32(bytes, kButtonJoy + 4 * 0, -2);
    Put32(bytes, kButtonJoy + 4 * 31, INT32_MAX);
    Put32(bytes, kButtonJoy + 4 * 12, btn_turnright);  // taken
    Put32(bytes, kSoundMode, 7);
    Put32(bytes, kMusicMode, -1);
    Put32(bytes, kDigiMode, 99);
    WriteImage(bytes);

    SetDefaultBindings();
    // The defaults are noted before ReadConfig, since the same arrays then receive the values from
    // the file.
    const int32_t defaultRight = dirscan[1], defaultUse = buttonscan[btn_use], defaultRun = buttonscan[btn_run];
    const int32_t defaultMouse0 = buttonmouse[0], defaultJoy0 = buttonjoy[0], defaultJoy31 = buttonjoy[31];
    ReadConfig();  // no Quit from the sound manager

    EXPECT_EQ(dirscan[0], SDLK_w);
    EXPECT_EQ(dirscan[1], defaultRight);
    EXPECT_EQ(buttonscan[btn_use], defaultUse);
    EXPECT_EQ(buttonscan[btn_run], defaultRun);
    EXPECT_EQ(buttonscan[btn_fire], 322);
    EXPECT_EQ(buttonscan[btn_menu], 0);
    EXPECT_EQ(buttonmouse[0], defaultMouse0);
    EXPECT_EQ(buttonmouse[1], -1);
    EXPECT_EQ(buttonmouse[2], btn_fire);
    EXPECT_EQ(buttonjoy[0], defaultJoy0);
    EXPECT_EQ(buttonjoy[31], defaultJoy31);
    EXPECT_EQ(buttonjoy[12], btn_turnright);
    EXPECT_EQ(SoundMode, sfx_AdLib) << "the default for the cards found";
    EXPECT_EQ(MusicMode, smm_AdLib);
    EXPECT_EQ(DigiMode, sds_SoundBlaster);
    EXPECT_EQ(viewsize, 12) << "the rest of the file is still read";
    EXPECT_STREQ(Scores[1].name, "File entry 1");
}

TEST_F(ConfigFile, HighScoreNameWithoutItsZeroIsCut)
{
    mkdata::Bytes bytes = ValidImage();
    // Fills the whole name field, bytes 266 to 323, leaving no terminator. The reader has to give
    // up the last character for the zero, so 57 letters remain, and the score starting at 324 is
    // untouched.
    std::memset(&bytes[kScores + 66 * 4], 'Q', 58);
    WriteImage(bytes);
    ReadConfig();
    EXPECT_EQ(std::string(Scores[4].name), std::string(57, 'Q'));
    EXPECT_EQ(Scores[4].score, 46000) << "the score after the name is read as it is";
}

TEST_F(ConfigFile, ConfigurationDirectoryFormsTheDoubledSeparatorPath)
{
    // Arrays rather than string literals, because argv holds pointers to writable characters.
    char program[] = "tarnvale", option[] = "--configdir", value[] = "saves/";
    char *argv[] = {program, option, value};
    CheckParameters(3, argv);
    ASSERT_STREQ(configdir, "saves/");
    char path[300];
    ConfigFilePath(path, sizeof path);
    // The separator is added even though the option already ends in one. POSIX treats repeated
    // slashes inside a path as one, so the file still lands in saves.
    EXPECT_STREQ(path, "saves//config.bk6");

    ASSERT_EQ(mkdir("saves", 0755), 0);
    viewsize = 9;
    WriteConfig();
    EXPECT_TRUE(FileExists("saves/config.bk6"));
    EXPECT_FALSE(FileExists("config.bk6")) << "nothing in the current directory";
    // Clears the value in memory, so the 9 checked below can only have come from the file in
    // saves.
    viewsize = 0;
    ReadConfig();
    EXPECT_EQ(viewsize, 9);

    ResetParameters();
    ConfigFilePath(path, sizeof path);
    EXPECT_STREQ(path, "config.bk6") << "without a directory, the name alone";
}

// One line on standard error: the file, the system's reason in brackets, and that nothing changed.
void ExpectWriteFailureReport(const std::string &report, const std::string &path)
{
    const std::string head = path + ": could not be written (", tail = "); the file on disk is unchanged\n";
    // rfind with position 0 can match only at the very start, which makes it a prefix test.
    EXPECT_EQ(report.rfind(head, 0), 0u) << report;
    // The strict comparison demands a reason of at least one character between the brackets. It
    // also has to stop a short report here, because the subtraction in the next line would wrap
    // around.
    ASSERT_GT(report.size(), head.size() + tail.size()) << report;
    EXPECT_EQ(report.substr(report.size() - tail.size()), tail) << report;
    // The first newline must be the last character, so the report is a single line.
    EXPECT_EQ(report.find('\n'), report.size() - 1) << report;
}

TEST_F(ConfigFile, FailedWriteLeavesTheOldFileWhole)
{
    mkdata::Bytes old = ValidImage();
    // The old file says 7 and memory says 18, so the two can be told apart after each failed
    // write.
    Put32(old, kViewSize, 7);
    WriteImage(old);
    viewsize = 18;

    // The temporary name cannot be created. The failure is said on standard error, naming the file.
    ASSERT_EQ(mkdir("config.bk6.tmp", 0755), 0);
    testing::internal::CaptureStderr();
    WriteConfig();
    ExpectWriteFailureReport(testing::internal::GetCapturedStderr(), "config.bk6");
    EXPECT_EQ(mkdata::ReadFileBytes("config.bk6"), old);
    // The obstacle has to go, or the next case would fail for this reason and not for the size
    // limit.
    ASSERT_EQ(rmdir("config.bk6.tmp"), 0);

    // The disk fills up after 100 bytes of the new file.
    struct rlimit saved;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Only the soft limit is lowered; the hard limit stays, so the process may raise the soft one
    // again afterwards.
    struct rlimit tight = saved;
    tight.rlim_cur = 100;
    // By default SIGXFSZ ends the process when a write passes the limit. Ignored, it lets the
    // write fail with an error, which is the path under test.
    void (*previous)(int) = signal(SIGXFSZ, SIG_IGN);
    testing::internal::CaptureStderr();
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tight), 0);
    WriteConfig();
    // The limit holds for the whole process, so it is lifted as soon as the write returns.
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, previous);
    ExpectWriteFailureReport(testing::internal::GetCapturedStderr(), "config.bk6");
    EXPECT_EQ(mkdata::ReadFileBytes("config.bk6"), old);
    EXPECT_FALSE(FileExists("config.bk6.tmp")) << "the partial file is removed";

    // A directory that does not exist: said the same way; nothing is created.
    std::strcpy(configdir, "missing/");
    testing::internal::CaptureStderr();
    WriteConfig();
    ExpectWriteFailureReport(testing::internal::GetCapturedStderr(), "missing//config.bk6");
    EXPECT_FALSE(FileExists("missing"));

    // A temporary file an interrupted write left behind is removed when the next write starts.
    configdir[0] = 0;
    // Stands for the remains of an interrupted write: 300 bytes of filler that must not end up in
    // the configuration.
    mkdata::WriteFileBytes("config.bk6.tmp", mkdata::Bytes(300, 0xEE));
    WriteConfig();
    EXPECT_FALSE(FileExists("config.bk6.tmp"));

    // Once writing works, the new settings replace the old file whole.
    testing::internal::CaptureStderr();
    WriteConfig();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "a write that works says nothing";
    const mkdata::Bytes now = mkdata::ReadFileBytes("config.bk6");
    ASSERT_EQ(now.size(), kFileSize);
    EXPECT_EQ(Get32(now, kViewSize), 18);
}

TEST_F(ConfigFile, LongerFileIsReadFromItsStartAndRewrittenAt724Bytes)
{
    mkdata::Bytes bytes = ValidImage();
    Put32(bytes, kViewSize, 11);
    // The extra 276 bytes hold 0xAB so that they cannot pass for zero padding. They are ignored on
    // reading and gone after the rewrite.
    bytes.resize(1000, 0xAB);
    WriteImage(bytes);
    ReadConfig();
    EXPECT_EQ(viewsize, 11);
    WriteConfig();
    EXPECT_EQ(mkdata::ReadFileBytes("config.bk6").size(), kFileSize);
}

// The whole program's start-up and exit on a built data set: ReadConfig runs inside InitGame and
// a normal Quit writes the file; a fatal one does not.
class ConfigAtStartAndExit : public testing::Test
{
protected:
    void SetUp() override
    {
        data.WriteTo(dir.path());
        // Created here rather than as a plain member, so that the data set is written before the
        // directory changes and TearDown can leave it explicitly.
        here = std::make_unique<mkdata::ScopedChdir>(dir.path());
        ResetSettings();
        ResetEpisodes();
        fullscreen = false;
        param_nowait = true;
        // The handler turns Quit into a QuitCalled exception, which lets a test look at the exit
        // code and message and carry on.
        previousHandler = SetQuitHandler(QuitThrowingHandler);
        SetVirtualClock(true, 0);
    }
    void TearDown() override
    {
        SetVirtualClock(false);
        SetQuitHandler(previousHandler);
        here.reset();
        while (Mix_QuerySpec(nullptr, nullptr, nullptr))
            Mix_CloseAudio();
        AdLibPresent = SoundBlasterPresent = false;
        // Set directly, without the sound manager's functions; ResetSettings does not cover these
        // three.
        SoundMode = sfx_Off;
        MusicMode = smm_Off;
        DigiMode = sds_Off;
        ResetSettings();
    }
    // Runs the start-up, changes one binding and returns what Quit reported. An empty message
    // makes a normal exit with code 0, any other text used here a fatal one with code 1.
    QuitCalled StartThenQuit(const char *message)
    {
        CheckForEpisodes();
        InitGame();
        EXPECT_NE(pictable, nullptr);
        EXPECT_EQ(SoundMode, sfx_AdLib) << "first run: effects on the AdLib";
        EXPECT_EQ(MusicMode, smm_AdLib) << "first run: music on the AdLib";
        EXPECT_EQ(viewsize, 19);
        // Has to come after InitGame, because ReadConfig inside it would put the default binding
        // back.
        buttonscan[btn_use] = SDLK_e;
        try
        {
            // The message goes in as an argument, so a percent sign in it would not be taken as a
            // format.
            Quit("%s", message);
        }
        catch (const QuitCalled &quit)
        {
            return quit;
        }
        // Reached only if the handler did not throw; the test is marked as failed and gets an
        // empty result.
        ADD_FAILURE() << "Quit returned";
        return {};
    }

    mkdata::TempDir dir;
    mkdata::DataSetFixture data{mkdata::DataSet::bk6};
    std::unique_ptr<mkdata::ScopedChdir> here;
    QuitHandler previousHandler = nullptr;
};

TEST_F(ConfigAtStartAndExit, NormalQuitWritesTheChangedBinding)
{
    QuitCalled quit = StartThenQuit("");
    EXPECT_EQ(quit.exitCode, 0);
    ASSERT_TRUE(FileExists("config.bk6"));
    const mkdata::Bytes bytes = mkdata::ReadFileBytes("config.bk6");
    ASSERT_EQ(bytes.size(), kFileSize);
    // Key E was set after the configuration had been read, so finding it here shows that the file
    // was written on the way out.
    EXPECT_EQ(Get32(bytes, kButtonScan + 4 * btn_use), SDLK_e);
    EXPECT_EQ(Get32(bytes, kSoundMode), sfx_AdLib);
    EXPECT_EQ(Get32(bytes, kViewSize), 19);
}

TEST_F(ConfigAtStartAndExit, FatalQuitWritesNothing)
{
    QuitCalled quit = StartThenQuit("Something broke");
    EXPECT_EQ(quit.exitCode, 1);
    EXPECT_EQ(quit.message, "Something broke");
    // The data set starts without a configuration file, so its absence shows that neither start-up
    // nor the fatal exit wrote one.
    EXPECT_FALSE(FileExists("config.bk6"));
}

}  // namespace

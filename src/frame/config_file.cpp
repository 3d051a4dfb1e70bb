// Reading and writing the configuration file, field by field in its 724-byte little-endian layout.
#include "frame/config_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "data/cache.h"
#include "frame/command_line.h"
#include "frame/startup.h"
#include "game/high_scores.h"
#include "game/play_loop.h"
#include "input/input_manager.h"
#include "menu/main_menu.h"
#include "sound/sound_manager.h"
#include "world/view_geometry.h"

// Byte offsets of the fields; the sizes are the file format.
static constexpr std::size_t TagOffset = 0;
static constexpr std::size_t ScoresOffset = 2;
static constexpr std::size_t SoundModeOffset = 464;
static constexpr std::size_t MusicModeOffset = 468;
static constexpr std::size_t DigiModeOffset = 472;
static constexpr std::size_t MouseEnabledOffset = 476;
static constexpr std::size_t JoystickEnabledOffset = 477;
static constexpr std::size_t ReservedOffset = 478;  // 1 + 1 + 4 bytes, written as zeros
static constexpr std::size_t DirScanOffset = 484;
static constexpr std::size_t ButtonScanOffset = 500;
static constexpr std::size_t ButtonMouseOffset = 572;
static constexpr std::size_t ButtonJoyOffset = 588;
static constexpr std::size_t ViewSizeOffset = 716;
static constexpr std::size_t MouseAdjustmentOffset = 720;

static_assert(TagOffset + 2 == ScoresOffset, "the table follows the tag");
static_assert(ScoresOffset + MaxScores * HighScoreRecordSize == SoundModeOffset, "modes follow the table");
static_assert(SoundModeOffset + 4 == MusicModeOffset && MusicModeOffset + 4 == DigiModeOffset, "int32 modes");
static_assert(DigiModeOffset + 4 == MouseEnabledOffset, "the device bytes follow the modes");
static_assert(MouseEnabledOffset + 1 == JoystickEnabledOffset, "one byte each");
static_assert(JoystickEnabledOffset + 1 == ReservedOffset, "reserved bytes follow the device bytes");
static_assert(ReservedOffset + 6 == DirScanOffset, "two reserved bytes and a reserved int32");
static_assert(DirScanOffset + 4 * 4 == ButtonScanOffset, "4 direction keys");
static_assert(ButtonScanOffset + NUMBUTTONS * 4 == ButtonMouseOffset, "18 button keys");
static_assert(ButtonMouseOffset + NUMMOUSEBUTTONS * 4 == ButtonJoyOffset, "4 mouse buttons");
static_assert(ButtonJoyOffset + NUMJOYBUTTONS * 4 == ViewSizeOffset, "32 joystick buttons");
static_assert(ViewSizeOffset + 4 == MouseAdjustmentOffset, "the sensitivity follows the view size");
static_assert(MouseAdjustmentOffset + 4 == ConfigFileSize, "the file is 724 bytes");

// Longest path formed (the format's 300-byte buffer).
static constexpr std::size_t ConfigPathSize = 300;

static int32_t GetInt32(const uint8_t *bytes, std::size_t offset)
{
    uint32_t value = 0;
    for (int i = 0; i < 4; i++)
        value |= static_cast<uint32_t>(bytes[offset + i]) << (8 * i);
    return static_cast<int32_t>(value);
}

static void PutInt32(uint8_t *bytes, std::size_t offset, int32_t value)
{
    const uint32_t bits = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; i++)
        bytes[offset + i] = static_cast<uint8_t>(bits >> (8 * i));
}

void ConfigFilePath(char *path, std::size_t size)
{
    if (!size)
        return;
    // configdir already ends in a separator, so this gives e.g. "saves//config.bk6", which every
    // file system takes as "saves/config.bk6".
    if (configdir[0])
        snprintf(path, size, "%s/%s", configdir, configname);
    else
        snprintf(path, size, "%s", configname);
}

static bool KeyInRange(int32_t key)
{
    return key >= 0 && key < NumCodes;
}

static bool ButtonInRange(int32_t button)
{
    return button >= -1 && button < NUMBUTTONS;
}

// Copies `count` int32 bindings from `bytes` into `table`, keeping the entry already there for any
// value `inRange` refuses. Returns how many were refused.
static int ReadBindings(const uint8_t *bytes, std::size_t offset, int32_t *table, int count,
                        bool (*inRange)(int32_t))
{
    int refused = 0;
    for (int i = 0; i < count; i++)
    {
        const int32_t value = GetInt32(bytes, offset + 4 * static_cast<std::size_t>(i));
        // GUARD: a binding outside the key table or the button list would index past them; the
        // entry keeps its current (built-in) binding.
        if (inRange(value))
            table[i] = value;
        else
            refused++;
    }
    return refused;
}

// The sound modes the hardware found allows by default.
static SDMode DefaultSoundMode()
{
    return (AdLibPresent || SoundBlasterPresent) ? sfx_AdLib : sfx_PC;
}

static SMMode DefaultMusicMode()
{
    return (AdLibPresent || SoundBlasterPresent) ? smm_AdLib : smm_Off;
}

static SDSMode DefaultDigiMode()
{
    return SoundBlasterPresent ? sds_SoundBlaster : sds_Off;
}

// The three sound modes as one record.
struct SoundModes
{
    int32_t sound, music, digi;
};

// What ReadConfig put in force (after the corrections for the hardware of this run), and what the
// player chose (the file's modes; on a first run the defaults of a machine with a sound card).
static SoundModes appliedModes = {sfx_Off, smm_Off, sds_Off};
static SoundModes chosenModes = {sfx_Off, smm_Off, sds_Off};

// Applies the modes (as corrected for this run's hardware) in the order the sound manager needs:
// music, effects, digitized; `chosen` are the player's own, kept for the file.
static void ApplyModes(SDMode sound, SMMode music, SDSMode digi, const SoundModes &chosen)
{
    SD_SetMusicMode(music);
    SD_SetSoundMode(sound);
    SD_SetDigiDevice(digi);
    appliedModes = {SoundMode, MusicMode, DigiMode};
    chosenModes = chosen;
    // GUARD: a run without a sound device corrects the modes in memory only; the file keeps the
    // player's, so the next run with a device sounds again.
    if (!AdLibPresent && !SoundBlasterPresent)
    {
        char path[ConfigPathSize];
        ConfigFilePath(path, sizeof path);
        fprintf(stderr, "No sound device: sound is off for this run; the sound settings in %s are kept.\n", path);
        fflush(stderr);
    }
}

// The mode to write: the player's choice while this run's mode is still the one put in force at
// start-up, else the mode the player picked since (in the sound menu).
static int32_t ModeToWrite(int32_t current, int32_t applied, int32_t chosen)
{
    return current == applied ? chosen : current;
}

// Fills the globals from a complete, tagged file image and corrects them. Returns how many values
// were out of range and replaced.
static int LoadConfigImage(const uint8_t *bytes)
{
    int refused = 0;

    for (int i = 0; i < MaxScores; i++)
        ReadHighScoreRecord(bytes + ScoresOffset + HighScoreRecordSize * static_cast<std::size_t>(i), Scores[i]);

    int32_t sound = GetInt32(bytes, SoundModeOffset);
    int32_t music = GetInt32(bytes, MusicModeOffset);
    int32_t digi = GetInt32(bytes, DigiModeOffset);
    // GUARD: a mode outside its list would end the program in the sound manager on every start;
    // it takes its default instead.
    if (sound < sfx_Off || sound > sfx_AdLib)
    {
        sound = DefaultSoundMode();
        refused++;
    }
    if (music < smm_Off || music > smm_AdLib)
    {
        music = DefaultMusicMode();
        refused++;
    }
    if (digi < sds_Off || digi > sds_SoundBlaster)
    {
        digi = DefaultDigiMode();
        refused++;
    }

    mouseenabled = bytes[MouseEnabledOffset] != 0;
    joystickenabled = bytes[JoystickEnabledOffset] != 0;
    // Bytes 478 ... 483 are reserved and ignored.

    refused += ReadBindings(bytes, DirScanOffset, dirscan, 4, KeyInRange);
    refused += ReadBindings(bytes, ButtonScanOffset, buttonscan, NUMBUTTONS, KeyInRange);
    refused += ReadBindings(bytes, ButtonMouseOffset, buttonmouse, NUMMOUSEBUTTONS, ButtonInRange);
    refused += ReadBindings(bytes, ButtonJoyOffset, buttonjoy, NUMJOYBUTTONS, ButtonInRange);

    viewsize = GetInt32(bytes, ViewSizeOffset);
    mouseadjustment = GetInt32(bytes, MouseAdjustmentOffset);

    const SoundModes chosen = {sound, music, digi};
    // Corrections against the hardware of this run.
    if ((sound == sfx_AdLib || music == smm_AdLib) && !AdLibPresent && !SoundBlasterPresent)
    {
        sound = sfx_PC;
        music = smm_Off;
    }
    if (digi == sds_SoundBlaster && !SoundBlasterPresent)
        digi = sds_Off;
    if (!MousePresent)
        mouseenabled = false;
    if (!IN_JoyPresent())
        joystickenabled = false;

    if (mouseadjustment < 0)
        mouseadjustment = 0;
    else if (mouseadjustment > 9)
        mouseadjustment = 9;
    if (viewsize <= 3)
        viewsize = 4;
    else if (viewsize > 21)
        viewsize = 21;

    // A player who has a configuration has seen the help: its entry stops being highlighted and
    // the main menu opens on its first entry.
    MainItems[mi_readthis].active = 1;
    MainMenu.current = 0;

    ApplyModes(static_cast<SDMode>(sound), static_cast<SMMode>(music), static_cast<SDSMode>(digi), chosen);
    return refused;
}

// The settings of a first run; the bindings, the high-score table and the main menu keep what they
// hold.
static void SetConfigDefaults()
{
    if (MousePresent)
        mouseenabled = true;
    if (IN_JoyPresent())
        joystickenabled = true;
    viewsize = 19;
    mouseadjustment = 5;
    // A first run without a sound device keeps the defaults of a run with one for the file, so that
    // it does not leave the later runs silent.
    const bool device = AdLibPresent || SoundBlasterPresent;
    const SoundModes chosen = device ? SoundModes{DefaultSoundMode(), DefaultMusicMode(), DefaultDigiMode()}
                                     : SoundModes{sfx_AdLib, smm_AdLib, sds_SoundBlaster};
    ApplyModes(DefaultSoundMode(), DefaultMusicMode(), DefaultDigiMode(), chosen);
}

void ReadConfig()
{
    char path[ConfigPathSize];
    ConfigFilePath(path, sizeof path);

    uint8_t bytes[ConfigFileSize];
    std::size_t length = 0;
    // Opened as the data files are: something other than a plain file (a FIFO would block the
    // start for ever) counts as absent. Only the first 724 bytes are read.
    int handle = CAL_OpenFile(path);
    if (handle >= 0)
    {
        const int64_t size = CAL_FileSize(handle);
        const std::size_t want = size <= 0 ? 0 : size < (int64_t)sizeof bytes ? (std::size_t)size : sizeof bytes;
        if (want && CAL_ReadAt(handle, 0, bytes, want))
            length = want;
        CAL_CloseFile(&handle);
    }

    const bool tagged = length >= 2 && (bytes[TagOffset] | (bytes[TagOffset + 1] << 8)) == ConfigFileTag;
    if (!tagged)
    {
        // Missing or not ours: a first run, silently.
        SetConfigDefaults();
        return;
    }
    if (length < ConfigFileSize)
    {
        // GUARD: a cut file would leave the fields past its end unread; it counts as absent.
        printf("%s is too short (%u of %u bytes); the default settings are used.\n", path,
               static_cast<unsigned>(length), static_cast<unsigned>(ConfigFileSize));
        fflush(stdout);
        SetConfigDefaults();
        return;
    }

    const int refused = LoadConfigImage(bytes);
    if (refused)
    {
        printf("%s holds %i setting(s) out of range; their defaults are used.\n", path, refused);
        fflush(stdout);
    }
}

void WriteConfig()
{
    uint8_t bytes[ConfigFileSize];
    std::memset(bytes, 0, sizeof bytes);

    bytes[TagOffset] = static_cast<uint8_t>(ConfigFileTag & 0xFF);
    bytes[TagOffset + 1] = static_cast<uint8_t>(ConfigFileTag >> 8);
    for (int i = 0; i < MaxScores; i++)
        WriteHighScoreRecord(Scores[i], bytes + ScoresOffset + HighScoreRecordSize * static_cast<std::size_t>(i));
    PutInt32(bytes, SoundModeOffset, ModeToWrite(SoundMode, appliedModes.sound, chosenModes.sound));
    PutInt32(bytes, MusicModeOffset, ModeToWrite(MusicMode, appliedModes.music, chosenModes.music));
    PutInt32(bytes, DigiModeOffset, ModeToWrite(DigiMode, appliedModes.digi, chosenModes.digi));
    bytes[MouseEnabledOffset] = mouseenabled ? 1 : 0;
    bytes[JoystickEnabledOffset] = joystickenabled ? 1 : 0;
    // The reserved bytes stay zero.
    for (int i = 0; i < 4; i++)
        PutInt32(bytes, DirScanOffset + 4 * static_cast<std::size_t>(i), dirscan[i]);
    for (int i = 0; i < NUMBUTTONS; i++)
        PutInt32(bytes, ButtonScanOffset + 4 * static_cast<std::size_t>(i), buttonscan[i]);
    for (int i = 0; i < NUMMOUSEBUTTONS; i++)
        PutInt32(bytes, ButtonMouseOffset + 4 * static_cast<std::size_t>(i), buttonmouse[i]);
    for (int i = 0; i < NUMJOYBUTTONS; i++)
        PutInt32(bytes, ButtonJoyOffset + 4 * static_cast<std::size_t>(i), buttonjoy[i]);
    PutInt32(bytes, ViewSizeOffset, viewsize);
    PutInt32(bytes, MouseAdjustmentOffset, mouseadjustment);

    char path[ConfigPathSize];
    ConfigFilePath(path, sizeof path);
    // GUARD: the settings replace the old file only once complete and on disk (CA_WriteFile), so a
    // failed write (disk full, a crash midway) leaves the old file whole; the failure is said on
    // standard error, and the program ends as it would have.
    if (!CA_WriteFile(path, bytes, (int32_t)sizeof bytes))
    {
        fprintf(stderr, "%s: could not be written (%s); the file on disk is unchanged\n", path, strerror(errno));
        fflush(stderr);
    }
}

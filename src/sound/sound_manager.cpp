// The sound manager: start-up and shut-down of the mixer and the synthesizer, the modes, and the
// routing of every sound request to a mixer channel or the synthesizer's effect channel.
#include "sound/sound_manager.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdio>

#include "data/audio_file.h"
#include "frame/clock.h"
#include "frame/command_line.h"
#include "frame/quit.h"
#include "game/positional_sound.h"
#include "sound/adlib_effects.h"
#include "sound/adlib_music.h"
#include "sound/digitized_sound.h"
#include "sound/opl/opl_synth.h"

SDMode SoundMode;
SMMode MusicMode;
SDSMode DigiMode;

bool AdLibPresent;
bool SoundBlasterPresent;
bool SD_Started;

uint8_t **SoundTable;

volatile uint16_t SoundNumber;
volatile uint16_t SoundPriority;

uint16_t DigiNumber;
uint16_t DigiPriority;
bool DigiPlaying;
bool SoundPositioned;

bool nextsoundpos;
int LeftPosition;
int RightPosition;

// First audio chunk of the PC-speaker and of the AdLib effect sets.
static const int PCSoundChunks = STARTPCSOUNDS;
static const int AdLibSoundChunks = STARTADLIBSOUNDS;
// Offset in an AdLib effect chunk of the instrument's sustain/release bytes (6 and 7).
static const int InstrumentSustainOffset = 6 + 6;
// Synthesizer clock in Hz.
static const int OplClock = 3579545;

static uint32_t ReadU32(const uint8_t *p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

// The priority of an effect chunk (u16 at offset 4 of its common header).
static uint16_t ChunkPriority(const uint8_t *chunk)
{
    return static_cast<uint16_t>(chunk[4] | (chunk[5] << 8));
}

void SD_Startup()
{
    if (SD_Started)
        return;

    if (Mix_OpenAudio(param_samplerate, AUDIO_S16LSB, 2, param_audiobuffer) != 0) {
        std::printf("Unable to open audio: %s\n", Mix_GetError());
        return;
    }
    // The rate the device really runs at (normally param_samplerate).
    int rate = param_samplerate;
    Uint16 format = 0;
    int channels = 0;
    if (!Mix_QuerySpec(&rate, &format, &channels) || rate <= 0)
        rate = param_samplerate;

    Mix_ReserveChannels(2);
    Mix_GroupChannels(2, 7, 1);

    SDL_LockAudio();
    samplesPerMusicTick = rate / 700;
    SDL_UnlockAudio();

    if (oplsynth.init(1, OplClock, rate) != 0)
        std::printf("Unable to create virtual OPL!!\n");
    SDL_LockAudio();
    for (int reg = 1; reg <= 0xF5; reg++)
        oplsynth.write(0, reg, 0);
    oplsynth.write(0, 1, 0x20);  // waveform selection enabled
    SDL_UnlockAudio();

    Mix_HookMusic(SDL_IMFMusicPlayer, nullptr);
    Mix_ChannelFinished(SD_ChannelFinished);

    AdLibPresent = true;
    SoundBlasterPresent = true;
    SDL_ResetMusicClock();

    SD_SetSoundMode(sfx_Off);
    SD_SetMusicMode(smm_Off);
    SDL_SetupDigi();
    for (int i = 0; i < DigitizedTableSize; i++) {
        DigiMap[i] = -1;
        DigiChannel[i] = -1;
    }
    ClearSoundLocs();
    SD_Started = true;
}

void SD_Shutdown()
{
    if (!SD_Started)
        return;
    SD_MusicOff();
    SD_StopSound();
    // The hook stops before the synthesizer goes, and the chunks go after the channels stop.
    Mix_HookMusic(nullptr, nullptr);
    Mix_ChannelFinished(nullptr);
    Mix_HaltChannel(-1);
    SDL_ShutdownDigi();
    YM3812Shutdown();
    ClearSoundLocs();
    SD_Started = false;
}

bool SD_SetSoundMode(SDMode mode)
{
    SD_StopSound();
    if (mode == sfx_AdLib && !AdLibPresent)
        mode = sfx_PC;

    bool accepted = false;
    int table = AdLibSoundChunks;
    switch (mode) {
    case sfx_Off:
        table = AdLibSoundChunks;
        accepted = true;
        break;
    case sfx_PC:
        table = PCSoundChunks;
        accepted = true;
        break;
    case sfx_AdLib:
        table = AdLibSoundChunks;
        accepted = AdLibPresent;
        break;
    default:
        Quit("SD_SetSoundMode: Invalid sound mode %i", static_cast<int>(mode));
    }
    if (accepted)
        SoundTable = &audiosegs[table];

    if (accepted && mode != SoundMode) {
        if (SoundMode == sfx_AdLib)
            SDL_ShutAL();
        SoundMode = sfx_Off;
        SoundMode = mode;
        if (mode == sfx_AdLib)
            SDL_StartAL();
        SDL_LockAudio();
        SoundNumber = 0;
        SoundPriority = 0;
        SDL_UnlockAudio();
    }
    return accepted;
}

bool SD_SetMusicMode(SMMode mode)
{
    SD_FadeOutMusic();
    SD_MusicOff();
    // Bounded: SD_MusicOff has stopped it, so this only yields while the mixer finishes a block.
    for (int tries = 0; SD_MusicPlaying() && tries < 200; tries++)
        SleepMilliseconds(5);

    bool accepted = false;
    switch (mode) {
    case smm_Off:
        accepted = true;
        break;
    case smm_AdLib:
        accepted = AdLibPresent;
        break;
    default:
        break;
    }
    if (accepted)
        MusicMode = mode;
    return accepted;
}

void SD_SetDigiDevice(SDSMode mode)
{
    if (mode == DigiMode)
        return;
    SD_StopDigitized();
    if (mode == sds_SoundBlaster && !SoundBlasterPresent)
        return;
    if (mode != sds_Off && mode != sds_PC && mode != sds_SoundBlaster)
        return;
    DigiMode = mode;
}

void SD_PositionSound(int left, int right)
{
    LeftPosition = left;
    RightPosition = right;
    nextsoundpos = true;
}

static SoundRequestObserver requestObserver = nullptr;

SoundRequestObserver SD_SetRequestObserver(SoundRequestObserver observer)
{
    const SoundRequestObserver previous = requestObserver;
    requestObserver = observer;
    return previous;
}

int SD_PlaySound(soundnames sound)
{
    if (requestObserver)
        requestObserver(sound);
    const int left = LeftPosition;
    const int right = RightPosition;
    const bool positioned = nextsoundpos;
    LeftPosition = RightPosition = 0;
    nextsoundpos = false;

    if (sound == -1 || (DigiMode == sds_Off && SoundMode == sfx_Off))
        return 0;
    // Without a mixer nothing plays (SD_Startup could not open it).
    if (!SD_Started)
        return 0;
    // GUARD: only sounds 0 ... 86 exist.
    if (sound < 0 || sound >= SoundEffectCount)
        return 0;

    const uint8_t *chunk = SoundTable ? SoundTable[sound] : nullptr;
    if (SoundMode != sfx_Off && !chunk)
        Quit("SD_PlaySound() - Uncached sound");

    if (DigiMode != sds_Off && DigiMap[sound] != -1) {
        if (DigiMode == sds_PC && SoundMode == sfx_PC)
            return 0;
        const int channel = SD_PlayDigitized(static_cast<uint16_t>(DigiMap[sound]), left, right);
        // GUARD: the result is an int, the channel + 1, and only for a sound really started, so
        // channel 0 is told apart from "not started" and a failed start is never tracked.
        if (channel < 0)
            return 0;
        SoundPositioned = positioned;
        DigiNumber = static_cast<uint16_t>(sound);
        // GUARD: with effects off their chunk may be missing; its priority then counts as 0.
        DigiPriority = chunk ? ChunkPriority(chunk) : 0;
        return channel + 1;
    }

    if (SoundMode == sfx_Off)
        return 0;
    if (ReadU32(chunk) == 0)
        Quit("%s: SD_PlaySound() - Zero length sound", CA_AudioFileName());
    const uint16_t priority = ChunkPriority(chunk);
    // The music hook clears the priority when an effect ends, so it is read under the audio lock.
    // Between this look and the start below the hook can only clear it, which refuses nothing
    // the look accepted.
    SDL_LockAudio();
    const bool outranked = priority < SoundPriority;
    SDL_UnlockAudio();
    if (outranked)
        return 0;

    // The instrument is checked before the device is locked (Quit must not run with it locked);
    // the effect and its number and priority are then set in one step, so an effect the hook ends
    // at once cannot leave its priority behind.
    if (SoundMode == sfx_AdLib && chunk[InstrumentSustainOffset] == 0 && chunk[InstrumentSustainOffset + 1] == 0)
        Quit("%s: SDL_ALPlaySound() - Bad instrument", CA_AudioFileName());
    SDL_LockAudio();
    if (SoundMode == sfx_AdLib)
        SDL_ALPlaySound(reinterpret_cast<AdLibSound *>(const_cast<uint8_t *>(chunk)));
    SoundNumber = static_cast<uint16_t>(sound);
    SoundPriority = priority;
    SDL_UnlockAudio();
    return 0;
}

uint16_t SD_SoundPlaying()
{
    uint16_t playing = 0;
    if (SoundMode == sfx_AdLib) {
        // The hook ends the effect and clears its number together, under the audio lock.
        SDL_LockAudio();
        if (alSound != nullptr)
            playing = SoundNumber;
        SDL_UnlockAudio();
    }
    // In mode 1 the PC-speaker pointer is never set: nothing is reported as playing.
    return playing;
}

void SD_StopSound()
{
    if (DigiPlaying)
        SD_StopDigitized();
    if (SoundMode == sfx_AdLib)
        SDL_ALStopSound();
    SoundPositioned = false;
    SDL_LockAudio();
    SoundNumber = 0;
    SoundPriority = 0;
    SDL_UnlockAudio();
}

void SD_WaitSoundDone()
{
    // GUARD: bounded by the notes the effect has left (5 music ticks of 1/700 s each) plus one
    // second, so a mixer that has stopped calling the hook cannot hang the game; a close request
    // ends the wait at once (a long effect would hold it back otherwise).
    SDL_LockAudio();
    uint64_t notes = curAlSound ? curAlLengthLeft : alLengthLeft;
    SDL_UnlockAudio();
    if (notes > 70000)
        notes = 70000;
    const uint32_t boundMs = static_cast<uint32_t>(notes * 5 * 1000 / 700) + 1000;
    const uint32_t start = GetMilliseconds();
    while (SD_SoundPlaying() && GetMilliseconds() - start < boundMs && !CloseRequestPending())
        SleepMilliseconds(5);
}

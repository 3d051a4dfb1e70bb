// AdLib music and the mixer's music hook. The hook runs on the mixer's thread with the audio device
// locked (SDL calls it under its audio lock); every change the main thread makes to the state below
// or to the synthesizer is made under SDL_LockAudio too, and never while Quit may be called.
#include "sound/adlib_music.h"

#include <SDL.h>

#include "data/audio_file.h"
#include "frame/quit.h"
#include "sound/adlib_effects.h"
#include "sound/opl/opl_synth.h"
#include "sound/sound_manager.h"

bool sqActive;
const uint8_t *sqHack;
const uint8_t *sqHackPtr;
int sqHackLen;
int sqHackSeqLen;
uint32_t sqHackTime;
uint32_t alTimeCount;

int samplesPerMusicTick = 44100 / 700;
int numreadysamples;

int sqReleasedOffset;

// The block (an audio chunk as loaded, or memory a caller gave) the current sequence lives in.
static const uint8_t *musicBlock;

// Bytes of one music command: u8 register, u8 value, u16 delay in ticks.
static const int CommandBytes = 4;
// Music ticks between two effect steps.
static const int TicksPerEffectStep = 5;

static void AlOut(int reg, int value)
{
    oplsynth.write(0, reg, value);
}

void SDL_ResetMusicClock()
{
    SDL_LockAudio();
    alTimeCount = 0;
    soundTimeCounter = TicksPerEffectStep;
    numreadysamples = 0;
    SDL_UnlockAudio();
}

// Keys the music channels off; the device is locked by the caller.
static void MusicOffLocked()
{
    sqActive = false;
    if (MusicMode == smm_AdLib) {
        AlOut(0xBD, 0);
        for (int reg = 0xB1; reg <= 0xBA; reg++)
            AlOut(reg, 0);
    }
}

int SD_MusicOff()
{
    SDL_LockAudio();
    MusicOffLocked();
    const int words = sqHack ? static_cast<int>((sqHackPtr - sqHack) / 2) : sqReleasedOffset;
    SDL_UnlockAudio();
    return words;
}

void SD_MusicOn()
{
    // GUARD: without a whole command loaded there is nothing to play; music whose chunk has been
    // freed since it was started was forgotten then (SD_ReleaseMusicBlock) and is not resumed.
    // With music off (a pause ending after the music was switched off) nothing resumes either.
    const bool playable = MusicMode == smm_AdLib && sqHack != nullptr && sqHackSeqLen >= CommandBytes;
    SDL_LockAudio();
    sqActive = playable;
    SDL_UnlockAudio();
}

void SD_FadeOutMusic()
{
    if (MusicMode == smm_AdLib)
        SD_MusicOff();
}

bool SD_MusicPlaying()
{
    return MusicMode == smm_AdLib && sqActive;
}

// Where the commands of a music chunk start and how many bytes of whole commands they run for.
struct MusicSequence {
    const uint8_t *commands;
    int length;
};

static MusicSequence FindSequence(const uint8_t *chunk, int32_t size)
{
    MusicSequence sequence = {nullptr, 0};
    // GUARD: a chunk too short for its length word holds no music.
    if (!chunk || size < 2)
        return sequence;
    const int32_t word = chunk[0] | (chunk[1] << 8);
    int32_t length;
    if (word == 0) {
        sequence.commands = chunk;
        length = size;
    } else {
        sequence.commands = chunk + 2;
        length = word;
        // GUARD: a stated length longer than the chunk is cut to the chunk.
        if (length > size - 2)
            length = size - 2;
    }
    // GUARD: only whole commands are played; a trailing part of one is dropped.
    sequence.length = static_cast<int>(length - length % CommandBytes);
    return sequence;
}

// Forgets the sequence; the device is locked by the caller.
static void ForgetSequenceLocked()
{
    sqActive = false;
    sqReleasedOffset = 0;
    sqHack = sqHackPtr = nullptr;
    sqHackLen = sqHackSeqLen = 0;
    musicBlock = nullptr;
}

void SD_ReleaseMusicBlock(const uint8_t *block)
{
    if (!block)
        return;
    SDL_LockAudio();
    if (block == musicBlock) {
        MusicOffLocked();
        // The position outlives the chunk: the play loop frees the level music before the menu
        // asks where it stood (StartCPMusic), and that answer is what a saved game stores.
        const int words = sqHack ? static_cast<int>((sqHackPtr - sqHack) / 2) : 0;
        ForgetSequenceLocked();
        sqReleasedOffset = words;
    }
    SDL_UnlockAudio();
}

void SD_StartMusicSequence(const uint8_t *data, int32_t size, int startoffs)
{
    const MusicSequence sequence = FindSequence(data, size);
    if (sequence.length < CommandBytes) {
        // GUARD: a music chunk without one whole command is not started.
        if (startoffs != 0)
            Quit("SD_StartMusic: Illegal startoffs provided!");
        SDL_LockAudio();
        ForgetSequenceLocked();
        SDL_UnlockAudio();
        return;
    }
    // GUARD: the position is in words and the length in bytes; a position at or past the end (or
    // negative) is refused in the same unit.
    if (startoffs < 0 || static_cast<int64_t>(startoffs) * 2 >= sequence.length)
        Quit("SD_StartMusic: Illegal startoffs provided!");

    SDL_LockAudio();
    musicBlock = data;
    sqReleasedOffset = 0;
    sqHack = sqHackPtr = sequence.commands;
    sqHackLen = sqHackSeqLen = sequence.length;
    // Replay the commands before the position with every key-on cleared, so the instruments are
    // set as they were and no note hangs; bounded by the sequence, two words per command.
    for (int words = 0; words < startoffs && sqHackLen >= CommandBytes; words += 2) {
        const int reg = sqHackPtr[0];
        int value = sqHackPtr[1];
        if (reg >= 0xB1 && reg <= 0xB8)
            value &= ~0x20;
        else if (reg == 0xBD)
            value &= 0xE0;
        AlOut(reg, value);
        sqHackPtr += CommandBytes;
        sqHackLen -= CommandBytes;
    }
    sqHackTime = 0;
    alTimeCount = 0;
    sqActive = true;
    SDL_UnlockAudio();
}

void SD_StartMusic(int chunk)
{
    SD_ContinueMusic(chunk, 0);
}

void SD_ContinueMusic(int chunk, int startoffs)
{
    SD_MusicOff();
    if (MusicMode != smm_AdLib)
        return;
    // GUARD: only audio chunks exist; anything else leaves the music off.
    if (chunk < 0 || chunk >= NUMSNDCHUNKS)
        return;
    const int32_t size = CA_CacheAudioChunk(chunk);
    SD_StartMusicSequence(audiosegs[chunk], size, startoffs);
}

// One music tick: every command due is written, then the clock advances; the sequence loops.
static void MusicTick()
{
    while (sqHackLen > 0) {
        if (sqHackTime > alTimeCount)
            break;
        const uint32_t delay = static_cast<uint32_t>(sqHackPtr[2] | (sqHackPtr[3] << 8));
        sqHackTime = alTimeCount + delay;
        AlOut(sqHackPtr[0], sqHackPtr[1]);
        sqHackPtr += CommandBytes;
        sqHackLen -= CommandBytes;
    }
    alTimeCount++;
    if (sqHackLen <= 0) {
        sqHackPtr = sqHack;
        sqHackLen = sqHackSeqLen;
        sqHackTime = 0;
        alTimeCount = 0;
    }
}

void SDL_IMFMusicPlayer(void *udata, uint8_t *stream, int len)
{
    (void)udata;
    int framesWanted = len / 4;
    int16_t *out = reinterpret_cast<int16_t *>(stream);
    // GUARD: a tick of at least one frame, so a rate below 700 Hz cannot spin here for ever.
    const int tickFrames = samplesPerMusicTick > 0 ? samplesPerMusicTick : 1;

    for (;;) {
        if (numreadysamples > 0) {
            if (numreadysamples < framesWanted) {
                oplsynth.update(0, out, numreadysamples);
                out += 2 * numreadysamples;
                framesWanted -= numreadysamples;
            } else {
                oplsynth.update(0, out, framesWanted);
                numreadysamples -= framesWanted;
                return;
            }
        }
        if (--soundTimeCounter <= 0) {
            soundTimeCounter = TicksPerEffectStep;
            SDL_ALStepEffect();
        }
        if (sqActive)
            MusicTick();
        numreadysamples = tickFrames;
    }
}

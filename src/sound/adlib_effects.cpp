// AdLib sound effects on synthesizer channel 0. The main thread writes the instrument and the
// request; the music hook (adlib_music.cpp) steps the notes. Every write the hook can see is made
// with the audio device locked, and never while Quit may be called.
#include "sound/adlib_effects.h"

#include <SDL.h>

#include <cstring>

#include "data/audio_file.h"
#include "frame/quit.h"
#include "sound/opl/opl_synth.h"
#include "sound/sound_manager.h"

const uint8_t *alSound;
uint32_t alLengthLeft;
uint8_t alBlock;
uint32_t alSoundRequest;

const uint8_t *curAlSound;
const uint8_t *curAlSoundPtr;
uint32_t curAlLengthLeft;
uint32_t curAlSoundRequest;

int soundTimeCounter = 5;

// The effect record the last request was made from (the notes follow its header).
static const uint8_t *requestedRecord;

// Byte layout of an AdLib effect record: u32 length, u16 priority, 16 instrument bytes, the block,
// then the note bytes.
static const int InstrumentOffset = 6;
static const int BlockOffset = 22;
static const int NotesOffset = 23;

// All zero: loaded to silence channel 0.
static const uint8_t alZeroInst[16] = {};

static void AlOut(int reg, int value)
{
    oplsynth.write(0, reg, value);
}

static void SetFXInstBytes(const uint8_t *inst)
{
    // Modulator (operator offset 0), then carrier (operator offset 3).
    AlOut(0x20, inst[0]);
    AlOut(0x40, inst[2]);
    AlOut(0x60, inst[4]);
    AlOut(0x80, inst[6]);
    AlOut(0xE0, inst[8]);
    AlOut(0x23, inst[1]);
    AlOut(0x43, inst[3]);
    AlOut(0x63, inst[5]);
    AlOut(0x83, inst[7]);
    AlOut(0xE3, inst[9]);
    AlOut(0xC0, 0);
}

void SDL_AlSetFXInst(const Instrument *inst)
{
    SDL_LockAudio();
    SetFXInstBytes(reinterpret_cast<const uint8_t *>(inst));
    SDL_UnlockAudio();
}

// Stops the effect; the device is locked by the caller.
// GUARD: the hook's own copy is dropped too, so the chunk may be freed (a sound-mode change
// reloads the effect set) as soon as the lock is released.
static void StopSoundLocked()
{
    alSound = nullptr;
    curAlSound = nullptr;
    curAlSoundPtr = nullptr;
    curAlLengthLeft = 0;
    curAlSoundRequest = alSoundRequest;
    AlOut(0xB0, 0);
}

void SDL_ALStopSound()
{
    SDL_LockAudio();
    StopSoundLocked();
    SDL_UnlockAudio();
}

void SDL_ALPlaySound(AdLibSound *sound)
{
    const uint8_t *record = reinterpret_cast<const uint8_t *>(sound);
    const uint8_t *inst = record + InstrumentOffset;
    if (inst[6] == 0 && inst[7] == 0) {
        SDL_ALStopSound();
        Quit("%s: SDL_ALPlaySound() - Bad instrument", CA_AudioFileName());
    }
    uint32_t length;
    std::memcpy(&length, record, sizeof length);

    SDL_LockAudio();
    StopSoundLocked();
    alLengthLeft = length;
    alBlock = static_cast<uint8_t>(0x20 | ((record[BlockOffset] & 7) << 2));
    SetFXInstBytes(inst);
    // GUARD: the request number makes the same effect asked for again count as new (the hook
    // would otherwise see the same pointer and go on with the old notes).
    alSoundRequest++;
    requestedRecord = record;
    alSound = record + NotesOffset;
    SDL_UnlockAudio();
}

void SDL_ALReleaseRecord(const uint8_t *record)
{
    if (!record)
        return;
    SDL_LockAudio();
    if (record == requestedRecord && (alSound || curAlSound))
        StopSoundLocked();
    SDL_UnlockAudio();
}

void SDL_ShutAL()
{
    SDL_LockAudio();
    StopSoundLocked();
    AlOut(0xBD, 0);
    SetFXInstBytes(alZeroInst);
    SDL_UnlockAudio();
}

void SDL_StartAL()
{
    SDL_LockAudio();
    AlOut(0xBD, 0);
    SetFXInstBytes(alZeroInst);
    SDL_UnlockAudio();
}

void SDL_ALStepEffect()
{
    if (curAlSoundRequest != alSoundRequest) {
        curAlSoundRequest = alSoundRequest;
        curAlSound = curAlSoundPtr = alSound;
        curAlLengthLeft = alLengthLeft;
    }
    if (!curAlSound)
        return;

    const uint8_t note = *curAlSoundPtr++;
    if (note != 0) {
        AlOut(0xA0, note);
        AlOut(0xB0, alBlock);
    } else {
        AlOut(0xB0, 0);
    }
    // QUIRK: the last note is written and keyed off in the same step, so it is never heard for a
    // whole step; the effects' timing was made with this.
    if (--curAlLengthLeft == 0) {
        curAlSound = alSound = nullptr;
        curAlSoundPtr = nullptr;
        SoundNumber = 0;
        SoundPriority = 0;
        AlOut(0xB0, 0);
    }
}

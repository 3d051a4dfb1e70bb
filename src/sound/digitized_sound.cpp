// Digitized sounds: built once at start-up from the page file into WAV images at the output rate,
// then played on SDL_mixer channels. Channels 0 and 1 are kept for the sounds fixed to them; the
// others (group 1) are taken by sounds without a fixed channel.
#include "sound/digitized_sound.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "data/page_file.h"
#include "frame/command_line.h"
#include "frame/quit.h"
#include "game/positional_sound.h"
#include "sound/sound_manager.h"

// Sound -> digitized sound (-> fixed channel). Sounds 22 and 25 share digitized sound 13.
const digiinfo brackdigimap[] = {
    {21, 0, -1},  {41, 1, -1},  {19, 2, -1},  {18, 3, -1},  {26, 4, 0},   {24, 5, 0},   {11, 6, 0},
    {51, 7, -1},  {55, 8, -1},  {50, 9, -1},  {59, 10, 1},  {60, 11, -1}, {29, 12, -1}, {22, 13, -1},
    {25, 13, -1}, {16, 14, -1}, {46, 15, -1}, {56, 20, -1}, {58, 21, -1}, {61, 22, -1}, {72, 32, -1},
    {10, 16, -1}, {52, 17, -1}, {53, 18, -1}, {54, 19, -1}, {62, 23, -1}, {63, 24, -1}, {64, 25, -1},
    {65, 26, -1}, {66, 27, -1}, {67, 28, -1}, {68, 29, -1}, {40, 30, -1}, {70, 31, -1}, {57, 33, -1},
    {73, 34, -1}, {74, 35, -1}, {79, 36, -1}, {80, 37, -1}, {81, 38, -1}, {75, 39, -1}, {76, 40, -1},
    {77, 41, -1}, {78, 42, -1}, {82, 43, -1}, {83, 44, -1}, {84, 45, -1},
    {SoundEffectCount, 0, 0},  // end row
};

uint16_t NumDigi;
DigiEntry *DigiList;
int DigiMap[DigitizedTableSize];
int DigiChannel[DigitizedTableSize];
uint8_t *SoundBuffers[DigitizedTableSize];
Mix_Chunk *SoundChunks[DigitizedTableSize];

// Output rate the WAV images are built for (the mixer's rate once it is open).
static int DigitizedOutputRate()
{
    int frequency = 0;
    Uint16 format = 0;
    int channels = 0;
    if (Mix_QuerySpec(&frequency, &format, &channels) && frequency > 0)
        return frequency;
    return param_samplerate;
}

void SDL_SetupDigi()
{
    std::free(DigiList);
    NumDigi = 0;
    // The list exists (possibly empty) from here to SDL_ShutdownDigi.
    DigiList = static_cast<DigiEntry *>(std::calloc(DigitizedTableSize, sizeof(DigiEntry)));
    if (!DigiList)
        QUIT_OUT_OF_MEMORY();
    if (ChunksInFile < 1 || !PMPages)
        return;

    PMDigitizedSound list[DigitizedTableSize];
    int count = PM_ReadDigitizedSounds(list, DigitizedTableSize);
    // GUARD: the tables indexed by digitized sound have 87 entries; later sounds are not used.
    if (count > DigitizedTableSize)
        count = DigitizedTableSize;
    if (count < 0)
        count = 0;
    for (int i = 0; i < count; i++) {
        DigiList[i].firstpage = list[i].firstpage;
        DigiList[i].length = list[i].length;
    }
    NumDigi = static_cast<uint16_t>(count);
}

int16_t GetSample(float p, const uint8_t *samples, int size)
{
    int k = static_cast<int>(p);
    // GUARD: a position rounded up to the end reads the last sample.
    if (k >= size)
        k = size - 1;
    if (k < 0)
        k = 0;
    const float t = p - static_cast<float>(k);
    const float s0 = k - 1 >= 0 ? static_cast<float>(samples[k - 1] - 128) : 0.0f;
    const float s1 = static_cast<float>(samples[k] - 128);
    const float s2 = k + 1 < size ? static_cast<float>(samples[k + 1] - 128) : 0.0f;
    // The parabola through the three samples at -1, 0 and +1.
    const float v = s0 * t * (t - 1.0f) / 2.0f - s1 * (t * t - 1.0f) + s2 * (t + 1.0f) * t / 2.0f;
    float scaled = v * 256.0f;
    if (scaled > 32767.0f)
        scaled = 32767.0f;
    if (scaled < -32768.0f)
        scaled = -32768.0f;
    return static_cast<int16_t>(scaled);
}

// Number of output samples for `length` source samples at `rate`.
static uint32_t ConvertedLength(int32_t length, int32_t rate)
{
    // GUARD: the product is taken in 64 bits (it passes 32 bits for long sounds at high rates).
    return static_cast<uint32_t>(static_cast<uint64_t>(length) * static_cast<uint64_t>(rate) / DigitizedSampleRate);
}

void SD_ConvertSamples(const uint8_t *source, int32_t length, int16_t *out, uint32_t outcount)
{
    for (uint32_t i = 0; i < outcount; i++) {
        // GUARD: L * i in 64 bits.
        const float p = static_cast<float>(static_cast<double>(static_cast<uint64_t>(length) * i) / outcount);
        out[i] = GetSample(p, source, length);
    }
}

static void PutU16(uint8_t *at, uint32_t value)
{
    at[0] = static_cast<uint8_t>(value);
    at[1] = static_cast<uint8_t>(value >> 8);
}

static void PutU32(uint8_t *at, uint32_t value)
{
    PutU16(at, value & 0xFFFF);
    PutU16(at + 2, value >> 16);
}

uint8_t *SD_MakeWaveImage(const uint8_t *source, int32_t length, int32_t rate, uint32_t *imageSize)
{
    const uint32_t n = ConvertedLength(length, rate);
    // GUARD: a sound whose image would not fit the WAV size fields is refused.
    if (static_cast<uint64_t>(n) * 2 + 44 > 0xFFFFFFFFull)
        return nullptr;
    const uint32_t size = 44 + 2 * n;
    uint8_t *image = static_cast<uint8_t *>(std::malloc(size));
    if (!image)
        return nullptr;
    std::memcpy(image, "RIFF", 4);
    PutU32(image + 4, 36 + 2 * n);
    std::memcpy(image + 8, "WAVE", 4);
    std::memcpy(image + 12, "fmt ", 4);
    PutU32(image + 16, 16);
    PutU16(image + 20, 1);  // PCM
    PutU16(image + 22, 1);  // mono
    PutU32(image + 24, static_cast<uint32_t>(rate));
    PutU32(image + 28, 2 * static_cast<uint32_t>(rate));
    PutU16(image + 32, 2);
    PutU16(image + 34, 16);
    std::memcpy(image + 36, "data", 4);
    PutU32(image + 40, 2 * n);
    // Samples are stored little-endian whatever the host.
    int16_t *samples = reinterpret_cast<int16_t *>(image + 44);
    SD_ConvertSamples(source, length, samples, n);
    for (uint32_t i = 0; i < n; i++)
        PutU16(image + 44 + 2 * i, static_cast<uint16_t>(samples[i]));
    *imageSize = size;
    return image;
}

void SD_PrepareSound(int which)
{
    if (!DigiList)
        Quit("SD_PrepareSound(%i): DigiList not initialized!\n", which);
    // GUARD: only sounds the list holds are converted.
    if (which < 0 || which >= NumDigi)
        return;

    const uint8_t *source = PM_GetSound(DigiList[which].firstpage);
    const int32_t length = DigiList[which].length;
    if (length < 0 || PM_GetEnd() - source <= static_cast<ptrdiff_t>(length))
        Quit("%s: SD_PrepareSound(%i): Sound reaches out of page file!\n", PM_FileName(), which);

    uint32_t size = 0;
    uint8_t *image = SD_MakeWaveImage(source, length, DigitizedOutputRate(), &size);
    if (!image)
        Quit("Unable to allocate wave buffer for sound %i!\n", which);

    if (SoundChunks[which])
        Mix_FreeChunk(SoundChunks[which]);
    std::free(SoundBuffers[which]);
    SoundBuffers[which] = image;
    SoundChunks[which] = Mix_LoadWAV_RW(SDL_RWFromMem(image, static_cast<int>(size)), 1);
}

void InitDigiMap()
{
    // GUARD: the mixer could not be opened: no digitized sound will be played, nothing to convert
    // (and no list to convert from).
    if (!SD_Started)
        return;
    bool converted[DigitizedTableSize] = {};
    for (const digiinfo *row = brackdigimap; row->sound != SoundEffectCount; row++) {
        // GUARD: a digitized sound the page file does not have is not mapped; the sound then
        // plays as an effect.
        if (row->digitizedsound >= NumDigi)
            continue;
        DigiMap[row->sound] = row->digitizedsound;
        DigiChannel[row->digitizedsound] = row->channel;
        if (!converted[row->digitizedsound]) {
            converted[row->digitizedsound] = true;
            SD_PrepareSound(row->digitizedsound);
        }
    }
}

static int Clamp(int value, int low, int high)
{
    return value < low ? low : value > high ? high : value;
}

void SD_SetPosition(int channel, int left, int right)
{
    // GUARD: positions are clamped to 0 ... 15 instead of ending the program; the game computes
    // values outside it. Both sides at 15 is simply faint.
    left = Clamp(left, 0, 15);
    right = Clamp(right, 0, 15);
    if (DigiMode != sds_SoundBlaster)
        return;
    // GUARD: only the mixer's own channels are panned.
    if (channel < 0 || channel >= Mix_AllocateChannels(-1))
        return;
    Mix_SetPanning(channel, static_cast<Uint8>(255 - 16 * left), static_cast<Uint8>(255 - 16 * right));
}

int SD_PlayDigitized(uint16_t which, int left, int right)
{
    // GUARD: -1, not 0, means nothing was started: 0 is a channel.
    if (DigiMode == sds_Off)
        return -1;
    if (which >= NumDigi)
        Quit("SD_PlayDigitized: bad sound number %i", which);

    int channel = DigiChannel[which];
    if (channel == -1) {
        channel = Mix_GroupAvailable(1);
        if (channel == -1)
            channel = Mix_GroupOldest(1);
    }

    Mix_Chunk *sample = SoundChunks[which];
    if (!sample) {
        std::printf("SoundChunks[%i] is NULL!\n", which);
        return -1;
    }

    // The chunk starts and is panned in one step, so the mixer never plays it with the old panning.
    SDL_LockAudio();
    if (channel != -1)
        SD_SetPosition(channel, left, right);
    DigiPlaying = true;
    const int used = Mix_PlayChannel(channel, sample, 0);
    if (used != -1 && channel == -1)
        SD_SetPosition(used, left, right);
    SDL_UnlockAudio();

    if (used == -1) {
        std::printf("Unable to play sound: %s\n", Mix_GetError());
        return -1;
    }
    return used;
}

void SD_StopDigitized()
{
    DigiPlaying = false;
    DigiNumber = 0;
    DigiPriority = 0;
    SoundPositioned = false;
    if (DigiMode == sds_PC && SoundMode == sfx_PC) {
        SDL_LockAudio();
        SoundNumber = 0;
        SoundPriority = 0;
        SDL_UnlockAudio();
    }
    if (DigiMode == sds_SoundBlaster)
        Mix_HaltChannel(-1);
}

void SD_ChannelFinished(int channel)
{
    // GUARD: the positioned-sound table has a record only for channels 0 ... 7.
    if (channel < 0 || channel >= PositionedChannelCount)
        return;
    channelSoundPos[channel].valid = 0;
}

void SDL_ShutdownDigi()
{
    for (int i = 0; i < DigitizedTableSize; i++) {
        if (SoundChunks[i]) {
            Mix_FreeChunk(SoundChunks[i]);
            SoundChunks[i] = nullptr;
        }
        std::free(SoundBuffers[i]);
        SoundBuffers[i] = nullptr;
    }
    std::free(DigiList);
    DigiList = nullptr;
    NumDigi = 0;
}

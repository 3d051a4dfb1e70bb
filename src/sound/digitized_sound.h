// Digitized sounds: the list built from the page file's sound-info page, the sound-to-digitized
// map, the conversion from 7042 Hz unsigned 8-bit to 16-bit WAV images at the output rate, and
// playing them on SDL_mixer channels with left/right position.
#ifndef TARNVALE_SOUND_DIGITIZED_SOUND_H
#define TARNVALE_SOUND_DIGITIZED_SOUND_H

#include <cstdint>

struct Mix_Chunk;

// Rate of the page file's samples, in Hz.
constexpr int DigitizedSampleRate = 7042;
// Entries of DigiMap, DigiChannel, SoundBuffers and SoundChunks.
constexpr int DigitizedTableSize = 87;
// Mixer channels: 0 and 1 reserved for fixed sounds, 2 ... 7 form group 1.
constexpr int MixerChannelCount = 8;

// One digitized sound: first page (counted from PMSoundStart) and length in bytes.
struct DigiEntry {
    int32_t firstpage;
    int32_t length;
};

// One row of the digitized-sound map: sound number, digitized sound, fixed channel or -1.
struct digiinfo {
    int32_t sound;
    int32_t digitizedsound;
    int32_t channel;
};

// The map's rows, ended by a row whose sound is 87.
extern const digiinfo brackdigimap[];

// Digitized sounds in the page file, and their list (null before SDL_SetupDigi / after shut-down).
extern uint16_t NumDigi;
extern DigiEntry *DigiList;

// For each sound, the digitized sound that replaces it, or -1.
extern int DigiMap[DigitizedTableSize];
// For each digitized sound, the mixer channel it must use, or -1 for any.
extern int DigiChannel[DigitizedTableSize];
// The WAV image (44-byte header + samples) and the mixer chunk of each digitized sound.
extern uint8_t *SoundBuffers[DigitizedTableSize];
extern Mix_Chunk *SoundChunks[DigitizedTableSize];

// Builds DigiList / NumDigi from the page file's sound-info page.
void SDL_SetupDigi();

// Fills DigiMap / DigiChannel from brackdigimap and converts each named digitized sound once.
void InitDigiMap();

// Converts digitized sound `which` into a WAV image and a mixer chunk at the output rate.
void SD_PrepareSound(int which);

// Converts `length` unsigned 8-bit samples at 7042 Hz into `outcount` signed 16-bit samples
// (quadratic interpolation); outcount = length * rate / 7042.
void SD_ConvertSamples(const uint8_t *source, int32_t length, int16_t *out, uint32_t outcount);

// Builds the WAV image (44-byte header, then `length` * rate / 7042 signed 16-bit little-endian
// samples) of `length` source samples at `rate` Hz; malloc'd, its size in *imageSize; null when
// it cannot be allocated.
uint8_t *SD_MakeWaveImage(const uint8_t *source, int32_t length, int32_t rate, uint32_t *imageSize);

// The interpolated sample at position p (in source samples) of `samples` (`size` bytes), as 16-bit.
int16_t GetSample(float p, const uint8_t *samples, int size);

// Plays digitized sound `which` with left/right position; returns the mixer channel used, or -1
// when nothing was started.
int SD_PlayDigitized(uint16_t which, int left, int right);

// Sets a channel's left/right volume from positions 0 (full) ... 15 (faintest); positions outside
// that range are clamped.
void SD_SetPosition(int channel, int left, int right);

// Stops all digitized sound.
void SD_StopDigitized();

// Mixer callback when `channel` stops: the channel's positioned-sound record is no longer moved.
void SD_ChannelFinished(int channel);

// Frees every mixer chunk, WAV image and the list.
void SDL_ShutdownDigi();

#endif

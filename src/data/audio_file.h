// The audio files ("audiohed." and "audiot." + extension): PC-speaker and AdLib sound effects and
// the AdLib music, cached chunk by chunk into audiosegs.
#ifndef TARNVALE_DATA_AUDIO_FILE_H
#define TARNVALE_DATA_AUDIO_FILE_H

#include <cstdint>

// ---- Audio chunk numbers ----
constexpr int NUMSOUNDS = 87;              // sound effects 0 ... 86
constexpr int STARTPCSOUNDS = 0;           // PC-speaker version of sound s: chunk s
constexpr int STARTADLIBSOUNDS = 87;       // AdLib version of sound s: chunk 87 + s
constexpr int STARTDIGISOUNDS = 174;       // 174 ... 260: one per sound, not read
constexpr int STARTMUSIC = 261;            // music m (0 ... 26): chunk 261 + m
constexpr int LASTMUSIC = 27;              // number of music pieces
constexpr int NUMSNDCHUNKS = 288;          // chunks 0 ... 287
constexpr int AudioHeaderEntries = NUMSNDCHUNKS + 1;  // offsets the header must hold at least
constexpr int SoundHeaderBytes = 6;        // u32 length and u16 priority of every effect chunk
constexpr int AdLibSoundHeaderBytes = 23;  // ... plus 16 instrument bytes and the block byte

// An AdLib instrument: the register values written to channel 0's two operators by the AdLib
// effects. An instrument whose sustain/release bytes (6 and 7) are both 0 is invalid.
struct Instrument
{
    uint8_t modulatorCharacter, carrierCharacter; // tremolo, vibrato, sustain, key scaling, multiplier
    uint8_t modulatorLevel, carrierLevel;         // key scaling level and output level
    uint8_t modulatorAttack, carrierAttack;       // attack and decay rate
    uint8_t modulatorSustain, carrierSustain;     // sustain level and release rate
    uint8_t modulatorWave, carrierWave;           // waveform select
    uint8_t unused[6];                            // not used by the program
};
static_assert(sizeof(Instrument) == 16, "an instrument is 16 bytes");

// An AdLib sound effect chunk as held in audiosegs; the layout of the file's chunk, byte for byte
// (23 header bytes, then `length` note bytes).
#pragma pack(push, 1)
struct AdLibSound
{
    uint32_t length;    // number of note bytes
    uint16_t priority;  // a higher value wins
    Instrument inst;
    uint8_t block;      // octave, 0 ... 7
    uint8_t data[1];    // `length` note bytes: low 8 bits of the frequency per step, 0 = silence
};
#pragma pack(pop)
static_assert(sizeof(AdLibSound) == AdLibSoundHeaderBytes + 1, "AdLib chunk header is 23 bytes");

// The audio header: offset of each chunk in the audio data file (chunk c spans entries c and c + 1).
// At least AudioHeaderEntries entries; null before start-up.
extern int32_t *audiostarts;
// Each chunk when loaded, else null. Effect chunks are owned here; a music chunk stays loaded until
// its user frees it (free, then set the entry to null, or CA_UnCacheAudioChunk).
extern uint8_t *audiosegs[NUMSNDCHUNKS];
// The open audio data file (a file descriptor), -1 when not open.
extern int audiohandle;
// The sound mode (0 off, 1 PC speaker, 2 AdLib) whose effect set is loaded.
extern int oldsoundmode;

// Loads the audio header and opens the audio data file; a missing, empty or damaged header ends the
// program through Quit. Called by CA_Startup.
void CAL_SetupAudioFile();

// Loads chunk `chunk` raw if it is not loaded yet and returns its size in bytes either way. Effect
// and music chunks are checked against their headers first; damage ends the program through Quit.
int CA_CacheAudioChunk(int chunk);

// Loads AdLib effect chunk `chunk` (87 ... 173) as an AdLibSound record if it is not loaded yet.
void CA_CacheAdlibSoundChunk(int chunk);

// Frees audiosegs[chunk] and sets it to null; does nothing when the chunk is not loaded.
void CA_UnCacheAudioChunk(int chunk);

// Frees the effect set of oldsoundmode and loads the set of the current sound mode (SoundMode): the
// AdLib set for modes 0 and 2, the PC-speaker set for mode 1.
void CA_LoadAllSounds();

// Closes the audio data file and frees every loaded chunk and the header (part of CA_Shutdown).
void CAL_ShutdownAudioFile();

// Name of the audio data file ("audiot." + extension once set up, "audiot" before), for messages
// about what a sound chunk holds.
const char *CA_AudioFileName();

#endif

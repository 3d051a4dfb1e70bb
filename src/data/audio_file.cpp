// The audio file reader: header, raw chunks, AdLib effect records and the effect-set swap.
#include "data/audio_file.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "data/cache.h"
#include "data/compression.h"
#include "frame/quit.h"
#include "frame/startup.h"
#include "sound/adlib_effects.h"
#include "sound/adlib_music.h"
#include "sound/sound_manager.h"

int32_t *audiostarts = nullptr;
uint8_t *audiosegs[NUMSNDCHUNKS] = {};
int audiohandle = -1;
int oldsoundmode = 0;

// Name and size of the open audio data file, for messages and bounds.
static char audiotname[32] = "audiot";
static int64_t audiotsize = 0;

// Ends the program for an audio header that could not be loaded: with "Can't open" only when it
// cannot be opened, else with what is wrong with the file that did open.
[[noreturn]] static void AudioHeaderNotLoaded(const char *name)
{
    int handle = CAL_OpenFile(name);
    if (handle < 0)
        CA_CannotOpen(name);
    const int64_t length = CAL_FileSize(handle);
    CAL_CloseFile(&handle);
    if (length == 0)
        Quit("%s is empty: it holds none of the %i offsets of %i chunks", name, AudioHeaderEntries, NUMSNDCHUNKS);
    if (length > 0x7FFFFFFE)
        Quit("%s is damaged: it is %lld bytes long", name, (long long)length);
    Quit("%s: read error", name);
}

void CAL_SetupAudioFile()
{
    char headname[32];
    snprintf(headname, sizeof headname, "audiohed.%s", audioext);
    snprintf(audiotname, sizeof audiotname, "audiot.%s", audioext);
    CAL_ShutdownAudioFile(); // a second set-up replaces the first

    void *block = nullptr;
    int32_t size = 0;
    // GUARD: an empty header (which would hold no offsets) is named as empty, not as missing.
    if (!CA_LoadFile(headname, &block, &size) || size == 0)
    {
        free(block);
        AudioHeaderNotLoaded(headname);
    }
    int entries = size / 4;
    // GUARD: a header with fewer offsets than the chunks the program reads.
    if (entries < AudioHeaderEntries)
    {
        free(block);
        Quit("%s is damaged: it holds %i offsets, fewer than the %i of %i chunks", headname, entries,
             AudioHeaderEntries, NUMSNDCHUNKS);
    }
    audiostarts = (int32_t *)CA_ALLOCATE(sizeof(int32_t) * (size_t)entries);
    for (int i = 0; i < entries; i++)
        audiostarts[i] = (int32_t)LittleLong((const uint8_t *)block + 4 * i);
    free(block);

    audiohandle = CAL_OpenFile(audiotname);
    if (audiohandle < 0)
        CA_CannotOpen(audiotname);
    audiotsize = CAL_FileSize(audiohandle);

    for (int i = 0; i < AudioHeaderEntries; i++)
    {
        // GUARD: every chunk lies inside the data file, and the offsets ascend, so a chunk size is
        // never negative.
        if (audiostarts[i] < 0 || audiostarts[i] > audiotsize)
            Quit("%s is damaged: the offset of chunk %i (%i) lies outside %s (%lld bytes)", headname, i,
                 audiostarts[i], audiotname, (long long)audiotsize);
        if (i > 0 && audiostarts[i] < audiostarts[i - 1])
            Quit("%s is damaged: chunk offsets do not ascend (chunk %i at %i after chunk %i at %i)", headname, i,
                 audiostarts[i], i - 1, audiostarts[i - 1]);
    }
}

// Size in bytes of chunk `chunk`, which must exist.
static int32_t ChunkSize(int chunk, const char *caller)
{
    // GUARD: a chunk number outside the table.
    if (chunk < 0 || chunk >= NUMSNDCHUNKS || !audiostarts)
        Quit("%s: audio chunk %i does not exist", caller, chunk);
    return audiostarts[chunk + 1] - audiostarts[chunk];
}

// A stretch of the audio file read ahead in one go (CA_LoadAllSounds): the bytes from file offset
// `from` on. Empty outside such a load.
static std::vector<uint8_t> readahead;
static int64_t readaheadfrom = 0;

// Reads chunk `chunk` (`size` bytes) into a new block of at least `minimum` bytes.
static uint8_t *ReadChunk(int chunk, int32_t size, size_t minimum)
{
    uint8_t *block = (uint8_t *)CA_ALLOCATE((size_t)size > minimum ? (size_t)size : minimum);
    const int64_t at = audiostarts[chunk];
    if (size > 0 && at >= readaheadfrom && at + size <= readaheadfrom + (int64_t)readahead.size())
    {
        memcpy(block, readahead.data() + (at - readaheadfrom), (size_t)size);
        return block;
    }
    if (size > 0 && !CAL_ReadAt(audiohandle, at, block, (size_t)size))
    {
        free(block);
        Quit("%s: read error in chunk %i", audiotname, chunk);
    }
    return block;
}

// GUARD: the headers of effect and music chunks are checked against the chunk's size, so the sound
// code never reads notes, tones or commands past the chunk. Returns null when the chunk is sound, else
// the message (formatted into `message`).
static const char *CheckChunk(int chunk, const uint8_t *data, int32_t size, char *message, size_t room)
{
    if (chunk < STARTADLIBSOUNDS + NUMSOUNDS)
    {
        const int32_t header = chunk < STARTADLIBSOUNDS ? SoundHeaderBytes : AdLibSoundHeaderBytes;
        const char *kind = chunk < STARTADLIBSOUNDS ? "PC-speaker" : "AdLib";
        if (size < header)
        {
            snprintf(message, room, "%s is damaged: %s sound chunk %i is %i bytes, shorter than its %i-byte header",
                     audiotname, kind, chunk, size, header);
            return message;
        }
        uint32_t length = LittleLong(data);
        if (length > (uint32_t)(size - header))
        {
            snprintf(message, room, "%s is damaged: %s sound chunk %i claims %u bytes but holds %i", audiotname,
                     kind, chunk, length, size - header);
            return message;
        }
    }
    else if (chunk >= STARTMUSIC)
    {
        if (size < 2)
        {
            snprintf(message, room, "%s is damaged: music chunk %i is %i bytes, too short for its length",
                     audiotname, chunk, size);
            return message;
        }
        int32_t length = data[0] | (data[1] << 8);
        // A length word of 0 means the commands fill the whole chunk from its start.
        if (length == 0)
            length = size;
        else if (length > size - 2)
        {
            snprintf(message, room, "%s is damaged: music chunk %i claims %i bytes of commands but holds %i",
                     audiotname, chunk, length, size - 2);
            return message;
        }
        if (length % 4 != 0)
        {
            snprintf(message, room, "%s is damaged: music chunk %i has %i bytes of commands, not a whole number "
                     "of 4-byte commands", audiotname, chunk, length);
            return message;
        }
    }
    return nullptr;
}

int CA_CacheAudioChunk(int chunk)
{
    int32_t size = ChunkSize(chunk, "CA_CacheAudioChunk");
    if (audiosegs[chunk])
        return size;
    uint8_t *block = ReadChunk(chunk, size, 1);
    char message[256];
    if (CheckChunk(chunk, block, size, message, sizeof message))
    {
        free(block);
        Quit("%s", message);
    }
    audiosegs[chunk] = block;
    return size;
}

void CA_CacheAdlibSoundChunk(int chunk)
{
    int32_t size = ChunkSize(chunk, "CA_CacheAdlibSoundChunk");
    if (audiosegs[chunk])
        return;
    // GUARD: a chunk shorter than the AdLib header, or with more notes than it holds.
    if (size < AdLibSoundHeaderBytes)
        Quit("%s is damaged: AdLib sound chunk %i is %i bytes, shorter than its %i-byte header", audiotname, chunk,
             size, AdLibSoundHeaderBytes);
    uint8_t *raw = ReadChunk(chunk, size, 1);
    uint32_t length = LittleLong(raw);
    if (length > (uint32_t)(size - AdLibSoundHeaderBytes))
    {
        free(raw);
        Quit("%s is damaged: AdLib sound chunk %i claims %u notes but holds %i", audiotname, chunk, length,
             size - AdLibSoundHeaderBytes);
    }

    // The record is the file's layout byte for byte, filled field by field.
    size_t recordsize = (size_t)size > sizeof(AdLibSound) ? (size_t)size : sizeof(AdLibSound);
    AdLibSound *sound = (AdLibSound *)CA_ALLOCATE(recordsize);
    memset(sound, 0, recordsize);
    const uint8_t *ptr = raw;
    sound->length = READLONGWORD(ptr);
    sound->priority = READWORD(ptr);
    uint8_t *inst = (uint8_t *)&sound->inst;
    for (int i = 0; i < (int)sizeof(Instrument); i++)
        inst[i] = *ptr++;
    sound->block = *ptr++;
    memcpy(sound->data, ptr, (size_t)size - AdLibSoundHeaderBytes);
    free(raw);
    audiosegs[chunk] = (uint8_t *)sound;
}

const char *CA_AudioFileName()
{
    return audiotname;
}

void CA_UnCacheAudioChunk(int chunk)
{
    if (chunk < 0 || chunk >= NUMSNDCHUNKS)
        return;
    // GUARD: the music hook may still be reading the chunk (the help pages and the end texts free
    // the piece they leave playing); it lets go of it under the audio lock before the memory goes.
    SD_ReleaseMusicBlock(audiosegs[chunk]);
    SDL_ALReleaseRecord(audiosegs[chunk]);
    free(audiosegs[chunk]);
    audiosegs[chunk] = nullptr;
}

// Frees the effect set that sound mode `mode` loads (none for mode 0).
static void FreeSoundSet(int mode)
{
    int start = mode == 1 ? STARTPCSOUNDS : mode == 2 ? STARTADLIBSOUNDS : -1;
    if (start < 0)
        return;
    for (int i = 0; i < NUMSOUNDS; i++)
        CA_UnCacheAudioChunk(start + i);
}

void CA_LoadAllSounds()
{
    // GUARD: an AdLib effect still sounding reads its chunk from the music hook; it is stopped
    // before the set it belongs to is freed.
    if (oldsoundmode == sfx_AdLib)
        SDL_ALStopSound();
    FreeSoundSet(oldsoundmode);
    oldsoundmode = SoundMode;
    // The set's chunks follow one another in the file: they are read in one go, and each chunk is
    // taken from there. Should that read fail, or the set be larger than any real one, each chunk
    // reads itself (and names itself in a message). The read-ahead goes at the end, or when a
    // damaged chunk ends the program.
    const int first = SoundMode == sfx_PC ? STARTPCSOUNDS : STARTADLIBSOUNDS;
    struct ReadAhead
    {
        explicit ReadAhead(int first)
        {
            const int64_t from = audiostarts ? audiostarts[first] : 0;
            const int64_t to = audiostarts ? audiostarts[first + NUMSOUNDS] : 0;
            if (to - from <= 0 || to - from > (1 << 20))
                return;
            readahead.resize(size_t(to - from));
            readaheadfrom = from;
            if (!CAL_ReadAt(audiohandle, from, readahead.data(), readahead.size()))
                readahead.clear();
        }
        ~ReadAhead() { readahead.clear(); }
    } ahead(first);
    // With effects off the AdLib set is loaded all the same: digitized sounds take their priorities
    // from it.
    for (int i = 0; i < NUMSOUNDS; i++)
    {
        if (SoundMode == sfx_PC)
            CA_CacheAudioChunk(STARTPCSOUNDS + i);
        else
            CA_CacheAdlibSoundChunk(STARTADLIBSOUNDS + i);
    }
}

void CAL_ShutdownAudioFile()
{
    CAL_CloseFile(&audiohandle);
    FreeSoundSet(oldsoundmode);
    // Whatever else is still loaded (the other effect set, music) goes too; the sound manager has
    // shut down before the cache.
    for (int i = 0; i < NUMSNDCHUNKS; i++)
        CA_UnCacheAudioChunk(i);
    free(audiostarts);
    audiostarts = nullptr;
    oldsoundmode = 0;
    audiotsize = 0;
}

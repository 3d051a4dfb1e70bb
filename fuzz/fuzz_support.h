// Shared by the fuzz targets of the data-file readers: a private working directory, Quit that throws
// instead of ending the process, virtual time, and the two ways an input becomes data files —
// taken raw, or as byte edits and cuts applied to a small sound data set built by the builder's
// encoders, so the readers are driven deep into well-formed structure.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "data/audio_file.h"
#include "data/cache.h"
#include "data/graphics_file.h"
#include "data/map_file.h"
#include "data/page_file.h"
#include "frame/clock.h"
#include "frame/quit.h"
#include "frame/startup.h"
#include "mkdata/encoders.h"

namespace fuzzdata {

using Files = std::vector<std::pair<std::string, mkdata::Bytes>>;

// Once per process: a temporary directory as the current directory, Quit throwing QuitCalled, virtual
// time (no pause after a message), standard output discarded (Quit prints its message there).
inline void Initialise()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    // Every input writes its files: in memory when the machine has a memory file system (a disk
    // file system flushes a rewritten file at its close), and the data sets the engine-level targets
    // build go there too.
    struct stat shm;
    if (stat("/dev/shm", &shm) == 0 && S_ISDIR(shm.st_mode) && access("/dev/shm", W_OK) == 0)
        setenv("TMPDIR", "/dev/shm", 1);
    static std::string pattern = std::filesystem::temp_directory_path().string() + "/tarnvale_fuzz_XXXXXX";
    if (!mkdtemp(pattern.data()) || chdir(pattern.c_str()) != 0)
        abort();
    // The directory goes again when the run ends normally (a crash leaves it for inspection).
    atexit([] {
        if (chdir("/") == 0)
            std::filesystem::remove_all(pattern);
    });
    SetQuitHandler(QuitThrowingHandler);
    SetVirtualClock(true);
    if (!freopen("/dev/null", "w", stdout))
        abort();
    snprintf(extension, sizeof extension, "bk6");
    snprintf(graphext, sizeof graphext, "bk6");
    snprintf(audioext, sizeof audioext, "bk6");
    numEpisodesMissing = 0;
}

inline void WriteAll(const Files &files)
{
    for (const auto &file : files)
    {
        FILE *out = fopen(file.first.c_str(), "wb");
        if (!out)
            abort();
        if (!file.second.empty() && fwrite(file.second.data(), 1, file.second.size(), out) != file.second.size())
            abort();
        fclose(out);
    }
}

// Turns the input into the files of `baseline`. First byte even: the rest of the input is the files
// raw, one after the other, each but the last after its length in 4 bytes, least significant first
// (a length beyond what is left takes the rest; the files after it are then empty) — the form the
// builder's seed corpus writes (mkdata/fuzz_corpus.h). Odd: the rest is a list of 5-byte edits
// applied to the baseline: file index (bit 7 set: cut the file at the offset instead), 24-bit offset
// (taken modulo the size), new byte value.
inline Files FromInput(const uint8_t *data, size_t size, const Files &baseline)
{
    Files files = baseline;
    if (size == 0)
        return files;
    const uint8_t *p = data + 1;
    size_t left = size - 1;
    if ((data[0] & 1) == 0)
    {
        for (size_t i = 0; i < files.size(); i++)
        {
            size_t take = left;
            if (i + 1 < files.size())
            {
                take = 0;
                if (left >= 4)
                {
                    take = size_t(p[0]) | size_t(p[1]) << 8 | size_t(p[2]) << 16 | size_t(p[3]) << 24;
                    p += 4;
                    left -= 4;
                }
                if (take > left)
                    take = left;
            }
            files[i].second.assign(p, p + take);
            p += take;
            left -= take;
        }
        return files;
    }
    for (; left >= 5; p += 5, left -= 5)
    {
        mkdata::Bytes &file = files[(p[0] & 0x7F) % files.size()].second;
        if (file.empty())
            continue;
        size_t offset = (p[1] | (p[2] << 8) | (p[3] << 16)) % file.size();
        if (p[0] & 0x80)
            file.resize(offset);
        else
            file[offset] = p[4];
    }
    return files;
}

// Runs `action`, taking a Quit as the normal end of a damaged input.
template <typename Action> inline void Survive(Action action)
{
    try
    {
        action();
    }
    catch (const QuitCalled &)
    {
    }
}

// Reads every byte of a block, so the sanitizer sees any block shorter than its stated size.
inline uint32_t Touch(const uint8_t *block, size_t size)
{
    uint32_t sum = 0;
    for (size_t i = 0; i < size; i++)
        sum += block[i];
    return sum;
}

// ---- Baselines ----

inline Files PageFileBaseline()
{
    mkdata::PageFileContent content;
    content.sprite_start = 2;
    content.sound_start = 5;
    content.pages = {mkdata::Bytes(64, 1), mkdata::Bytes(63, 2), mkdata::Bytes(33, 3), std::nullopt,
                     mkdata::Bytes(40, 4), mkdata::Bytes(101, 5), mkdata::Bytes(50, 6),
                     mkdata::EncodeSoundInfo({{0, 101}, {1, 50}, {5, 3}})};
    return {{"vswap.bk6", mkdata::EncodePageFile(content)}};
}

inline Files MapBaseline()
{
    std::vector<std::optional<mkdata::LevelPlanes>> levels(NUMMAPS);
    for (int map : {0, 1, 7})
    {
        mkdata::LevelPlanes level;
        for (int i = 0; i < MapPlaneWords; i++)
        {
            level.plane0[i] = (uint16_t)(i % 64 == 0 || i < 64 ? 1 : 107 + (i / 300 + map) % 5);
            level.plane1[i] = (uint16_t)(i % 61 == 0 ? 0xA700 + map : i % 37 == 0 ? 0xABCD : 0);
        }
        levels[map] = level;
    }
    mkdata::MapFiles files = mkdata::EncodeMaps(levels, 0xABCD);
    return {{"maphead.bk6", files.maphead}, {"gamemaps.bk6", files.gamemaps}};
}

inline Files GraphicsBaseline()
{
    std::vector<std::optional<mkdata::Bytes>> chunks(NUMCHUNKS);
    mkdata::Bytes table;
    for (int i = 0; i < NUMPICS; i++)
    {
        mkdata::PutU16(table, (uint16_t)(4 + (i % 3) * 4));
        mkdata::PutU16(table, (uint16_t)(1 + i % 5));
    }
    chunks[PictureTableChunk] = table;
    for (int f = 0; f < NUMFONT; f++)
    {
        mkdata::FontContent font;
        font.height = (int16_t)(3 + f);
        font.widths['A'] = 3;
        font.widths[128] = 1;
        font.glyphs['A'] = mkdata::Bytes(3 * font.height, 1);
        font.glyphs[128] = mkdata::Bytes(font.height, 1);
        chunks[STARTFONT + f] = mkdata::EncodeFont(font);
    }
    for (int c = STARTPICS; c <= LASTPIC; c++)
    {
        int i = c - STARTPICS;
        chunks[c] = mkdata::Bytes((4 + (i % 3) * 4) * (1 + i % 5), (uint8_t)c);
    }
    chunks[5].reset(); // an absent chunk
    chunks[STARTTILE8] = mkdata::Bytes(Tile8Bytes, 7);
    mkdata::Bytes screen(FullScreenBytes);
    for (size_t i = 0; i < screen.size(); i++)
        screen[i] = (uint8_t)((i / 4000) % 3 + (i % 16000 == 0 ? 200 : 0));
    chunks[TitleScreenChunk] = screen;
    chunks[CreditsScreenChunk] = mkdata::Bytes(FullScreenBytes, 3);
    for (int c = FirstUnusedChunk; c < NUMCHUNKS; c++)
        chunks[c] = mkdata::Bytes(8, (uint8_t)c);
    mkdata::GraphicsFiles files = mkdata::EncodeGraphics(chunks, GraphicsHeaderEntries);
    return {{"vgadict.bk6", files.dictionary}, {"vgahead.bk6", files.header}, {"vgagraph.bk6", files.graph}};
}

inline Files AudioBaseline()
{
    std::vector<mkdata::Bytes> chunks;
    for (int s = 0; s < NUMSOUNDS; s++)
        chunks.push_back(mkdata::EncodeSpeakerSound((uint16_t)s, mkdata::Bytes(s % 4, (uint8_t)s)));
    for (int s = 0; s < NUMSOUNDS; s++)
    {
        std::array<uint8_t, 16> instrument{};
        instrument[6] = instrument[7] = (uint8_t)(s + 1);
        chunks.push_back(mkdata::EncodeAdlibSound((uint16_t)s, instrument, (uint8_t)(s % 8), mkdata::Bytes(s % 3, 9)));
    }
    for (int s = 0; s < NUMSOUNDS; s++)
        chunks.push_back(mkdata::Bytes(s % 2, 0));
    for (int m = 0; m < LASTMUSIC; m++)
        chunks.push_back(mkdata::EncodeMusic({{0xA1, (uint8_t)m, 5}, {0xB1, 0x20, 0}}));
    mkdata::AudioFiles files = mkdata::EncodeAudio(chunks);
    return {{"audiohed.bk6", files.header}, {"audiot.bk6", files.data}};
}

} // namespace fuzzdata

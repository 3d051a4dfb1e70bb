// Shared set-up of the data-file reader tests: a temporary working directory, the Quit seam, virtual
// time, the data-set globals, and helpers that build small files with the builder's encoders.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "data/cache.h"
#include "data/page_file.h"
#include "frame/clock.h"
#include "frame/command_line.h"
#include "frame/quit.h"
#include "frame/startup.h"
#include "mkdata/fixtures.h"

namespace datatest {

// Sets the data-set extension and the episode count the readers use.
inline void UseExtension(const char *ext, int missing)
{
    snprintf(extension, sizeof extension, "%s", ext);
    snprintf(graphext, sizeof graphext, "%s", ext);
    snprintf(audioext, sizeof audioext, "%s", ext);
    numEpisodesMissing = missing;
}

// Every test runs in a fresh temporary directory with Quit throwing QuitCalled and virtual time
// (Quit's pause after a message takes no real time). Readers are shut down afterwards.
class DataFileTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        previousHandler = SetQuitHandler(QuitThrowingHandler);
        SetVirtualClock(true);
        directory = std::make_unique<mkdata::TempDir>();
        here = std::make_unique<mkdata::ScopedChdir>(directory->path());
        UseExtension("bk6", 0);
        param_ignorenumchunks = false;
    }

    void TearDown() override
    {
        CA_Shutdown();
        PM_Shutdown();
        here.reset();
        directory.reset();
        param_ignorenumchunks = false;
        UseExtension("bk6", 0);
        SetVirtualClock(false);
        SetQuitHandler(previousHandler);
    }

    // Writes `bytes` to `name` in the test directory.
    void Write(const std::string &name, const mkdata::Bytes &bytes)
    {
        mkdata::WriteFileBytes(directory->file(name), bytes);
    }

    std::unique_ptr<mkdata::TempDir> directory;
    std::unique_ptr<mkdata::ScopedChdir> here;
    QuitHandler previousHandler = nullptr;
};

// Runs `action`, which must end the program through Quit with exit code 1 and a message holding
// `expected`; returns the message (empty when Quit was not called).
inline std::string QuitMessageOf(const std::function<void()> &action)
{
    try
    {
        action();
    }
    catch (const QuitCalled &quit)
    {
        EXPECT_EQ(quit.exitCode, 1) << quit.message;
        return quit.message;
    }
    return std::string();
}

#define EXPECT_QUIT_WITH(action, expected)                                                                      \
    do                                                                                                          \
    {                                                                                                           \
        std::string quitMessage_ = datatest::QuitMessageOf([&] { action; });                                    \
        EXPECT_NE(quitMessage_.find(expected), std::string::npos)                                              \
            << "Quit message: \"" << quitMessage_ << "\" expected to contain \"" << (expected) << "\"";          \
    } while (0)

} // namespace datatest

namespace datatest {

// Width and height every picture of SmallGraphicsChunks has.
constexpr int SmallPictureWidth = 8;
constexpr int SmallPictureHeight = 4;

// The expanded chunks of a small graphics file: the picture table (every picture 8 x 4), two fonts
// with glyphs 'A' and 128, pictures filled with their chunk number, the tiles, two full screens
// (87, 89) and four short demos.
inline std::vector<std::optional<mkdata::Bytes>> SmallGraphicsChunks()
{
    std::vector<std::optional<mkdata::Bytes>> chunks(NUMCHUNKS);
    mkdata::Bytes table;
    for (int i = 0; i < NUMPICS; i++)
    {
        mkdata::PutU16(table, SmallPictureWidth);
        mkdata::PutU16(table, SmallPictureHeight);
    }
    chunks[PictureTableChunk] = table;
    for (int f = 0; f < NUMFONT; f++)
    {
        mkdata::FontContent font;
        font.height = (int16_t)(8 + f);
        font.widths['A'] = 5;
        font.widths[128] = 1;
        font.glyphs['A'] = mkdata::Bytes(5 * font.height, 1);
        font.glyphs[128] = mkdata::Bytes(font.height, 1);
        chunks[STARTFONT + f] = mkdata::EncodeFont(font);
    }
    for (int c = STARTPICS; c <= LASTPIC; c++)
        chunks[c] = mkdata::Bytes(SmallPictureWidth * SmallPictureHeight, (uint8_t)c);
    mkdata::Bytes tiles(Tile8Bytes);
    for (size_t i = 0; i < tiles.size(); i++)
        tiles[i] = (uint8_t)(i / 64);
    chunks[STARTTILE8] = tiles;
    for (int screenchunk : {TitleScreenChunk, CreditsScreenChunk})
    {
        mkdata::Bytes linear(320 * 200);
        for (int y = 0; y < 200; y++)
            for (int x = 0; x < 320; x++)
                linear[y * 320 + x] = (uint8_t)(screenchunk == TitleScreenChunk ? (x + y) & 0xFF : x ^ y);
        chunks[screenchunk] = mkdata::MungeScreen(linear);
    }
    for (int c = FirstUnusedChunk; c < NUMCHUNKS; c++)
        chunks[c] = mkdata::Bytes(16, (uint8_t)c);
    return chunks;
}

// Writes the graphics triple of `chunks` with `entries` header entries under extension `ext`.
inline mkdata::GraphicsFiles WriteGraphics(const std::string &directory,
                                           const std::vector<std::optional<mkdata::Bytes>> &chunks,
                                           size_t entries = GraphicsHeaderEntries, const std::string &ext = "bk6")
{
    mkdata::GraphicsFiles files = mkdata::EncodeGraphics(chunks, entries);
    mkdata::WriteFileBytes(directory + "/vgadict." + ext, files.dictionary);
    mkdata::WriteFileBytes(directory + "/vgahead." + ext, files.header);
    mkdata::WriteFileBytes(directory + "/vgagraph." + ext, files.graph);
    return files;
}

} // namespace datatest

namespace datatest {

// The raw chunks of a small audio file: PC-speaker sound s with priority s and tones s, s + 1;
// AdLib sound s with priority 100 + s, instrument bytes 10 + s ... and s % 5 + 1 notes; empty
// digitized-sound chunks; music m with m % 3 + 1 commands.
inline std::vector<mkdata::Bytes> SmallAudioChunks()
{
    std::vector<mkdata::Bytes> chunks;
    for (int s = 0; s < NUMSOUNDS; s++)
        chunks.push_back(mkdata::EncodeSpeakerSound((uint16_t)s, {(uint8_t)s, (uint8_t)(s + 1)}));
    for (int s = 0; s < NUMSOUNDS; s++)
    {
        std::array<uint8_t, 16> instrument;
        for (int i = 0; i < 16; i++)
            instrument[i] = (uint8_t)(10 + s + i);
        mkdata::Bytes notes(s % 5 + 1);
        for (size_t i = 0; i < notes.size(); i++)
            notes[i] = (uint8_t)(s + i);
        chunks.push_back(mkdata::EncodeAdlibSound((uint16_t)(100 + s), instrument, (uint8_t)(s % 8), notes));
    }
    for (int s = 0; s < NUMSOUNDS; s++)
        chunks.push_back(mkdata::Bytes());
    for (int m = 0; m < LASTMUSIC; m++)
    {
        std::vector<mkdata::MusicCommand> commands;
        for (int i = 0; i <= m % 3; i++)
            commands.push_back({(uint8_t)(0xA1 + i), (uint8_t)m, (uint16_t)(10 * i)});
        chunks.push_back(mkdata::EncodeMusic(commands));
    }
    return chunks;
}

// Writes the audio pair of `chunks` under extension `ext`.
inline mkdata::AudioFiles WriteAudio(const std::string &directory, const std::vector<mkdata::Bytes> &chunks,
                                     const std::string &ext = "bk6")
{
    mkdata::AudioFiles files = mkdata::EncodeAudio(chunks);
    mkdata::WriteFileBytes(directory + "/audiohed." + ext, files.header);
    mkdata::WriteFileBytes(directory + "/audiot." + ext, files.data);
    return files;
}

} // namespace datatest

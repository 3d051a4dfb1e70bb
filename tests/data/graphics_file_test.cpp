// The graphics files: dictionary, offsets with absent chunks, the picture table, the chunk cache
// (the headerless tiles, caching twice), the header sizes of the three data sets, and full screens.
#include "data_test_support.h"

#include <unistd.h>

#include "video/display.h"
#include "video/pictures.h"

namespace {

using datatest::DataFileTest;
using mkdata::Bytes;

class GraphicsFileTest : public DataFileTest
{
  protected:
    void SetUp() override
    {
        DataFileTest::SetUp();
        chunks = datatest::SmallGraphicsChunks();
    }

    Bytes Cached(int chunk, size_t size)
    {
        return grsegs[chunk] ? Bytes(grsegs[chunk], grsegs[chunk] + size) : Bytes();
    }

    std::vector<std::optional<Bytes>> chunks;
};

TEST_F(GraphicsFileTest, PictureTableAndChunksExpand)
{
    datatest::WriteGraphics(directory->path(), chunks);
    CAL_SetupGrFile();
    ASSERT_NE(pictable, nullptr);
    EXPECT_EQ(pictable[0].width, datatest::SmallPictureWidth);
    EXPECT_EQ(pictable[NUMPICS - 1].height, datatest::SmallPictureHeight);
    for (int chunk : {Font0Chunk, Font1Chunk, StatusBarPic, LATCHPICS_LUMP_END, STARTDEMOS + 3})
    {
        CA_CacheGrChunk(chunk);
        EXPECT_EQ(Cached(chunk, chunks[chunk]->size()), *chunks[chunk]) << "chunk " << chunk;
        EXPECT_EQ(grsegsize[chunk], int32_t(chunks[chunk]->size())) << "chunk " << chunk;
    }
    CA_UnCacheGrChunk(StatusBarPic);
    EXPECT_EQ(grsegs[StatusBarPic], nullptr);
    EXPECT_EQ(grsegsize[StatusBarPic], 0);
}

TEST_F(GraphicsFileTest, TilesHaveNoLengthPrefix)
{
    datatest::WriteGraphics(directory->path(), chunks);
    CAL_SetupGrFile();
    // The stored tiles start with coded bits at once; a reader skipping a length prefix would lose
    // the first 32 bits of code and expand different bytes.
    CA_CacheGrChunk(STARTTILE8);
    EXPECT_EQ(Cached(STARTTILE8, Tile8Bytes), *chunks[STARTTILE8]);
}

TEST_F(GraphicsFileTest, AbsentChunkExtendsTheOneBefore)
{
    chunks[5].reset();
    chunks[6].reset();
    mkdata::GraphicsFiles files = datatest::WriteGraphics(directory->path(), chunks);
    CAL_SetupGrFile();
    EXPECT_EQ(GRFILEPOS(5), -1);
    EXPECT_EQ(GRFILEPOS(6), -1);
    CAL_GetGrChunkLength(4);
    EXPECT_EQ(chunkcomplen, files.offsets[7] - files.offsets[4] - 4);
    EXPECT_EQ(chunkexplen, (int32_t)chunks[4]->size());
    CA_CacheGrChunk(4);
    EXPECT_EQ(Cached(4, chunks[4]->size()), *chunks[4]);
    CA_CacheGrChunk(5); // quietly stays absent
    EXPECT_EQ(grsegs[5], nullptr);
}

TEST_F(GraphicsFileTest, CachingTwiceDoesNotReadTheFile)
{
    datatest::WriteGraphics(directory->path(), chunks);
    CAL_SetupGrFile();
    CA_CacheGrChunk(StatusBarPic);
    uint8_t *first = grsegs[StatusBarPic];
    // With the graphics file emptied, only a chunk already cached can still be had.
    ASSERT_EQ(truncate(directory->file("vgagraph.bk6").c_str(), 0), 0);
    CA_CacheGrChunk(StatusBarPic);
    EXPECT_EQ(grsegs[StatusBarPic], first);
    // Its size is known without the file, too (fonts and pictures are checked against it per use).
    EXPECT_EQ(VWL_ChunkSize(StatusBarPic), int32_t(chunks[StatusBarPic]->size()));
    EXPECT_QUIT_WITH(CA_CacheGrChunk(RatingPic), "vgagraph.bk6: read error in chunk 88");
}

TEST_F(GraphicsFileTest, HeaderSizeFollowsTheEpisodeCount)
{
    const struct
    {
        const char *ext;
        int missing;
        size_t entries;
    } sets[] = {{"bk6", 0, 150}, {"bk3", 3, 147}, {"bk1", 5, 145}};
    for (const auto &set : sets)
    {
        datatest::UseExtension(set.ext, set.missing);
        mkdata::GraphicsFiles files = datatest::WriteGraphics(directory->path(), chunks, set.entries, set.ext);
        ASSERT_EQ(files.header.size(), set.entries * 3);
        CAL_SetupGrFile();
        // The demos (the highest chunks the program uses) are inside every header.
        CA_CacheGrChunk(STARTDEMOS + 3);
        EXPECT_EQ(Cached(STARTDEMOS + 3, 16), *chunks[STARTDEMOS + 3]) << set.ext;
        for (size_t entry = set.entries; entry < GraphicsHeaderEntries; entry++)
            EXPECT_EQ(grstarts[entry], -1) << set.ext << " entry " << entry;
        CA_Shutdown();

        // The same header read for another episode count is refused, unless the check is switched off.
        datatest::UseExtension(set.ext, set.missing == 0 ? 5 : 0);
        std::string expected = std::string("Tarnvale was not compiled for these data files:\nvgahead.") + set.ext +
                               " contains a wrong number of offsets (" + std::to_string(set.entries) + " instead of " +
                               std::to_string(set.missing == 0 ? 145 : 150) + ")!\n\nPlease check whether you are "
                               "using the right executable!\n(For mod developers: perhaps you forgot to update "
                               "NUMCHUNKS?)";
        std::string message = datatest::QuitMessageOf([] { CAL_SetupGrFile(); });
        EXPECT_EQ(message, expected);
        param_ignorenumchunks = true;
        CAL_SetupGrFile();
        EXPECT_NE(pictable, nullptr);
        CA_Shutdown();
        param_ignorenumchunks = false;
    }
}

TEST_F(GraphicsFileTest, FullScreenIsDrawnScaledAndClippedToTheSurface)
{
    datatest::WriteGraphics(directory->path(), chunks);
    CAL_SetupGrFile();
    // Scale, surface size: exactly the scaled screen, cut inside a scaled pixel, larger than it.
    struct Case
    {
        unsigned factor;
        int width, height;
    };
    for (const Case &c : {Case{1, 320, 200}, Case{2, 640, 400}, Case{3, 701, 499}, Case{1, 330, 210}, Case{2, 100, 7}})
    {
        SDL_Surface *surface = SDL_CreateRGBSurface(SDL_SWSURFACE, c.width, c.height, 8, 0, 0, 0, 0);
        ASSERT_NE(surface, nullptr);
        SDL_FillRect(surface, nullptr, 7);
        SDL_Surface *previousSurface = curSurface;
        unsigned previousFactor = scaleFactor;
        curSurface = surface;
        scaleFactor = c.factor;
        CA_CacheScreen(TitleScreenChunk);
        curSurface = previousSurface;
        scaleFactor = previousFactor;

        int wrong = 0;
        const int f = int(c.factor);
        const uint8_t *pixels = (const uint8_t *)surface->pixels;
        for (int y = 0; y < c.height; y++)
            for (int x = 0; x < c.width; x++)
            {
                const bool inside = x < 320 * f && y < 200 * f;
                wrong += pixels[y * surface->pitch + x] != (inside ? (uint8_t)((x / f + y / f) & 0xFF) : 7);
            }
        EXPECT_EQ(wrong, 0) << "scale " << c.factor << ", " << c.width << " x " << c.height;
        SDL_FreeSurface(surface);
    }
    EXPECT_EQ(grsegs[TitleScreenChunk], nullptr); // not kept
}

TEST_F(GraphicsFileTest, MissingFilesAreReported)
{
    EXPECT_QUIT_WITH(CAL_SetupGrFile(), "Can't open vgadict.bk6!\n");
    mkdata::GraphicsFiles files = datatest::WriteGraphics(directory->path(), chunks);
    ASSERT_EQ(unlink(directory->file("vgahead.bk6").c_str()), 0);
    EXPECT_QUIT_WITH(CAL_SetupGrFile(), "Can't open vgahead.bk6!\n");
    Write("vgahead.bk6", files.header);
    ASSERT_EQ(unlink(directory->file("vgagraph.bk6").c_str()), 0);
    EXPECT_QUIT_WITH(CAL_SetupGrFile(), "Can't open vgagraph.bk6!\n");
}

} // namespace

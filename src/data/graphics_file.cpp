// The graphics file reader: dictionary, chunk offsets, picture table, chunk cache and full screens.
#include "data/graphics_file.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "data/cache.h"
#include "frame/command_line.h"
#include "frame/quit.h"
#include "frame/startup.h"
#include "video/display.h"

huffnode grhuffman[HuffNodeCount];
int32_t grstarts[GraphicsHeaderEntries];
uint8_t *grsegs[NUMCHUNKS] = {};
int32_t grsegsize[NUMCHUNKS] = {};
uint32_t grsegschanges = 0;
pictabletype *pictable = nullptr;
int grhandle = -1;
int32_t chunkcomplen = 0;
int32_t chunkexplen = 0;

// Name and size of the open graphics file, for messages and bounds.
static char graphname[32] = "vgagraph";
static int64_t graphsize = 0;
// Chunks the header describes: one fewer than its entries (the last entry ends the data). A header of
// a data set with fewer episodes holds fewer; the chunks past it are absent.
static int grchunksinfile = 0;

// Whether chunk `chunk` (0 ... 148) is stored in the graphics file.
static bool ChunkPresent(int chunk)
{
    return chunk < grchunksinfile && grstarts[chunk] != -1;
}

// Chunks larger than bufferseg while they are expanded; kept for the next one (a Quit in between
// leaves it for shut-down to release).
static std::vector<uint8_t> chunkscratch;
// The expanded full screen of CA_CacheScreen.
static uint8_t screenimage[FullScreenBytes];

// Bytes of a font chunk before its glyph data: height, 256 locations, 256 widths.
static const int FontHeaderBytes = 2 + 256 * 2 + 256;
// Largest picture the 320 x 200 layout can show.
static const int MaxPictureWidth = 320;
static const int MaxPictureHeight = 200;

int32_t GRFILEPOS(int chunk)
{
    if (chunk < 0 || chunk >= GraphicsHeaderEntries)
        Quit("GRFILEPOS: idx < lengthof(grstarts) failed for chunk %i", chunk);
    return grstarts[chunk];
}

// The stored extent of present chunk `chunk`: from its offset to the next present entry.
static void ChunkExtent(int chunk, int32_t *position, int32_t *length)
{
    int32_t start = GRFILEPOS(chunk);
    int next = chunk + 1;
    while (next < GraphicsHeaderEntries && grstarts[next] == -1)
        next++;
    // GUARD: a chunk with no present entry after it has no end.
    if (next >= GraphicsHeaderEntries)
        Quit("%s is damaged: chunk %i has no end offset", graphname, chunk);
    *position = start;
    *length = grstarts[next] - start;
}

// Reads `length` bytes of the graphics file at `position` into bufferseg or the scratch block.
static uint8_t *ReadChunkBytes(int chunk, int32_t position, int32_t length)
{
    uint8_t *dest = bufferseg;
    if (length > BufferSegBytes)
    {
        try
        {
            chunkscratch.resize((size_t)length);
        }
        catch (...)
        {
            QUIT_OUT_OF_MEMORY();
        }
        dest = chunkscratch.data();
    }
    if (!CAL_ReadAt(grhandle, position, dest, (size_t)length))
        Quit("%s: read error in chunk %i", graphname, chunk);
    return dest;
}

// Ends the program when an expansion failed.
static void CheckExpansion(ExpandResult result, int chunk, int32_t expanded)
{
    if (result == expand_bad_length)
        Quit("%s: chunk %i: length or dest is null!", graphname, chunk);
    if (result != expand_ok)
        Quit("%s is damaged: chunk %i (%i bytes expanded): %s", graphname, chunk, expanded,
             ExpandResultText(result));
}

// GUARD: the smallest expanded size each consumer reads from a chunk, so no reader of a font, a
// picture or the picture table runs past its block. Fonts are checked glyph by glyph afterwards.
static int32_t NeededBytes(int chunk)
{
    if (chunk == PictureTableChunk)
        return PictureTableBytes;
    if (chunk >= STARTFONT && chunk < STARTFONT + NUMFONT)
        return FontHeaderBytes;
    if (chunk >= STARTPICS && chunk <= LASTPIC && pictable)
    {
        const pictabletype &size = pictable[chunk - STARTPICS];
        return (int32_t)size.width * size.height;
    }
    return 1;
}

// GUARD: every glyph of a font must lie inside the font's block.
static void CheckFont(int chunk, const uint8_t *font, int32_t size)
{
    int height = (int16_t)LittleWord(font);
    if (height < 0)
        Quit("%s is damaged: font chunk %i has a height of %i", graphname, chunk, height);
    for (int c = 0; c < 256; c++)
    {
        int width = (int8_t)font[2 + 512 + c];
        int location = (int16_t)LittleWord(font + 2 + 2 * c);
        if (width == 0)
            continue;
        if (width < 0 || location < FontHeaderBytes || location + (int64_t)width * height > size)
            Quit("%s is damaged: glyph %i of font chunk %i (width %i at %i) lies outside the font's %i bytes",
                 graphname, c, chunk, width, location, size);
    }
}

void CAL_ExpandGrChunk(int chunk, const uint8_t *source, int32_t compressedlength)
{
    int32_t expanded;
    if (chunk == STARTTILE8)
    {
        // The tiles are stored without a length prefix; their size is fixed.
        expanded = Tile8Bytes;
    }
    else
    {
        // GUARD: a chunk too short for its length prefix.
        if (compressedlength < 4)
            Quit("%s is damaged: chunk %i is %i bytes, too short for its length", graphname, chunk,
                 compressedlength);
        expanded = (int32_t)LittleLong(source);
        source += 4;
        compressedlength -= 4;
    }
    if (expanded == 0)
        Quit("%s: chunk %i: length or dest is null!", graphname, chunk);
    // GUARD: every coded byte takes at least one bit, so a length beyond 8 bytes per coded byte (or a
    // negative one) cannot be real; refusing it also bounds the allocation.
    if (expanded < 0 || expanded / 8 > compressedlength)
        Quit("%s is damaged: chunk %i claims %i expanded bytes from %i coded bytes", graphname, chunk, expanded,
             compressedlength);
    int32_t needed = NeededBytes(chunk);
    if (expanded < needed)
        Quit("%s is damaged: chunk %i expands to %i bytes, fewer than the %i it must hold", graphname, chunk,
             expanded, needed);

    uint8_t *block = (uint8_t *)CA_ALLOCATE((size_t)expanded);
    ExpandResult result = CAL_HuffExpand(source, (size_t)compressedlength, block, expanded, grhuffman);
    if (result != expand_ok)
    {
        free(block);
        CheckExpansion(result, chunk, expanded);
    }
    if (chunk >= STARTFONT && chunk < STARTFONT + NUMFONT)
    {
        grsegs[chunk] = block; // freed by shut-down should the check below end the program
        CheckFont(chunk, block, expanded);
    }
    grsegs[chunk] = block;
    grsegsize[chunk] = expanded;
    grsegschanges++;
}

void CAL_GetGrChunkLength(int chunk)
{
    int32_t position, length;
    // GUARD: an absent chunk has no length to measure.
    if (chunk < 0 || chunk >= NUMCHUNKS || !ChunkPresent(chunk))
        Quit("%s is damaged: chunk %i is absent", graphname, chunk);
    ChunkExtent(chunk, &position, &length);
    uint8_t prefix[4];
    if (length < 4 || !CAL_ReadAt(grhandle, position, prefix, sizeof prefix))
        Quit("%s is damaged: chunk %i is %i bytes, too short for its length", graphname, chunk, length);
    chunkexplen = (int32_t)LittleLong(prefix);
    chunkcomplen = length - 4;
}

void CAL_SetupGrFile()
{
    char dictname[32], headname[32];
    snprintf(dictname, sizeof dictname, "vgadict.%s", graphext);
    snprintf(headname, sizeof headname, "vgahead.%s", graphext);
    snprintf(graphname, sizeof graphname, "vgagraph.%s", graphext);
    CAL_ShutdownGrFile(); // a second set-up replaces the first

    // The dictionary: 255 nodes of two words.
    int handle = CAL_OpenFile(dictname);
    if (handle < 0)
        CA_CannotOpen(dictname);
    uint8_t dict[HuffNodeCount * 4];
    bool read = CAL_ReadAt(handle, 0, dict, sizeof dict);
    CAL_CloseFile(&handle);
    // GUARD: a dictionary too short for its nodes.
    if (!read)
        Quit("%s is damaged: fewer than the %i bytes of %i Huffman nodes", dictname, (int)sizeof dict,
             HuffNodeCount);
    for (int i = 0; i < HuffNodeCount; i++)
    {
        grhuffman[i].bit0 = LittleWord(dict + 4 * i);
        grhuffman[i].bit1 = LittleWord(dict + 4 * i + 2);
    }
    bool cyclic = false;
    int badnode = CAL_CheckHuffmanTree(grhuffman, &cyclic);
    // GUARD: a tree reference out of range, or a cycle, is refused before any chunk is expanded.
    if (badnode >= 0)
        Quit(cyclic ? "%s is damaged: Huffman node %i leads back into its own path (a cycle)"
                    : "%s is damaged: Huffman node %i refers to a node that does not exist",
             dictname, badnode);

    // The header: 3-byte offsets.
    handle = CAL_OpenFile(headname);
    if (handle < 0)
        CA_CannotOpen(headname);
    int64_t headsize = CAL_FileSize(handle);
    int expectedentries = GraphicsHeaderEntries - numEpisodesMissing;
    if (!param_ignorenumchunks && headsize / 3 != expectedentries)
    {
        CAL_CloseFile(&handle);
        Quit("Tarnvale was not compiled for these data files:\n%s contains a wrong number of offsets (%i "
             "instead of %i)!\n\nPlease check whether you are using the right executable!\n(For mod "
             "developers: perhaps you forgot to update NUMCHUNKS?)",
             headname, (int)(headsize / 3), expectedentries);
    }
    uint8_t head[GraphicsHeaderEntries * 3];
    int entries = headsize / 3 < GraphicsHeaderEntries ? (int)(headsize / 3) : GraphicsHeaderEntries;
    read = entries == 0 || CAL_ReadAt(handle, 0, head, (size_t)entries * 3);
    CAL_CloseFile(&handle);
    if (!read)
        Quit("%s: read error", headname);
    for (int i = 0; i < GraphicsHeaderEntries; i++)
    {
        // Entries past a shorter header (fewer episodes) are absent.
        int32_t value = i < entries ? (int32_t)(head[3 * i] | (head[3 * i + 1] << 8) | (head[3 * i + 2] << 16)) : -1;
        grstarts[i] = value == 0xFFFFFF ? -1 : value;
    }
    grchunksinfile = entries > 0 ? entries - 1 : 0;
    if (grchunksinfile > NUMCHUNKS)
        grchunksinfile = NUMCHUNKS;

    grhandle = CAL_OpenFile(graphname);
    if (grhandle < 0)
        CA_CannotOpen(graphname);
    graphsize = CAL_FileSize(grhandle);

    int previous = -1;
    for (int i = 0; i < GraphicsHeaderEntries; i++)
    {
        if (grstarts[i] == -1)
            continue;
        // GUARD: an offset past the end of the graphics file.
        if (grstarts[i] > graphsize)
            Quit("%s is damaged: the offset of chunk %i (%i) lies beyond the end of %s (%lld bytes)", headname, i,
                 grstarts[i], graphname, (long long)graphsize);
        // GUARD: offsets that do not ascend would give a negative chunk size.
        if (previous >= 0 && grstarts[i] < grstarts[previous])
            Quit("%s is damaged: chunk offsets do not ascend (chunk %i at %i after chunk %i at %i)", headname, i,
                 grstarts[i], previous, grstarts[previous]);
        previous = i;
    }

    // The picture table.
    CAL_GetGrChunkLength(PictureTableChunk);
    if (chunkexplen < PictureTableBytes)
        Quit("%s is damaged: the picture table (chunk 0) holds %i bytes, fewer than the %i of %i pictures",
             graphname, chunkexplen, PictureTableBytes, NUMPICS);
    int32_t position, length;
    ChunkExtent(PictureTableChunk, &position, &length);
    const uint8_t *source = ReadChunkBytes(PictureTableChunk, position, length);
    uint8_t table[PictureTableBytes];
    CheckExpansion(CAL_HuffExpand(source + 4, (size_t)chunkcomplen, table, PictureTableBytes, grhuffman),
                   PictureTableChunk, PictureTableBytes);
    pictabletype *sizes = (pictabletype *)CA_ALLOCATE(sizeof(pictabletype) * NUMPICS);
    for (int i = 0; i < NUMPICS; i++)
    {
        sizes[i].width = (int16_t)LittleWord(table + 4 * i);
        sizes[i].height = (int16_t)LittleWord(table + 4 * i + 2);
        // GUARD: a picture size no screen can show (negative, or beyond 320 x 200).
        if (sizes[i].width < 0 || sizes[i].width > MaxPictureWidth || sizes[i].height < 0 ||
            sizes[i].height > MaxPictureHeight)
        {
            int width = sizes[i].width, height = sizes[i].height;
            free(sizes);
            Quit("%s is damaged: picture chunk %i has the size %i x %i", graphname, STARTPICS + i, width, height);
        }
    }
    pictable = sizes;
}

void CA_CacheGrChunk(int chunk)
{
    // GUARD: a chunk number outside the table.
    if (chunk < 0 || chunk >= NUMCHUNKS)
        Quit("CA_CacheGrChunk: chunk %i does not exist in %s", chunk, graphname);
    if (grsegs[chunk] || !ChunkPresent(chunk))
        return;
    int32_t position, length;
    ChunkExtent(chunk, &position, &length);
    const uint8_t *source = ReadChunkBytes(chunk, position, length);
    CAL_ExpandGrChunk(chunk, source, length);
}

void CA_UnCacheGrChunk(int chunk)
{
    if (chunk < 0 || chunk >= NUMCHUNKS)
        return;
    free(grsegs[chunk]);
    grsegs[chunk] = nullptr;
    grsegsize[chunk] = 0;
    grsegschanges++;
}

void CA_CacheScreen(int chunk)
{
    // GUARD: a chunk number outside the table.
    if (chunk < 0 || chunk >= NUMCHUNKS)
        Quit("CA_CacheScreen: chunk %i does not exist in %s", chunk, graphname);
    if (!ChunkPresent(chunk))
        return; // an absent screen draws nothing
    int32_t position, length;
    ChunkExtent(chunk, &position, &length);
    const uint8_t *source = ReadChunkBytes(chunk, position, length);
    if (length < 4)
        Quit("%s is damaged: chunk %i is %i bytes, too short for its length", graphname, chunk, length);
    int32_t expanded = (int32_t)LittleLong(source);
    // GUARD: a full screen that expands to less than 320 x 200 pixels.
    if (expanded < FullScreenBytes)
        Quit("%s is damaged: full-screen chunk %i expands to %i bytes, fewer than %i", graphname, chunk, expanded,
             FullScreenBytes);
    CheckExpansion(CAL_HuffExpand(source + 4, (size_t)length - 4, screenimage, FullScreenBytes, grhuffman), chunk,
                   expanded);

    SDL_Surface *surface = curSurface;
    // The drawing surface is the 8-bit screen buffer; nothing else is drawn into.
    if (!surface || surface->format->BytesPerPixel != 1)
        return;
    uint8_t *pixels = VL_LockSurface(surface);
    if (!pixels)
        return;
    const unsigned factor = scaleFactor ? scaleFactor : 1;
    const unsigned pitch = surface->pitch;
    // GUARD: the image is clipped to the surface.
    const unsigned columns = std::min(320u * factor, (unsigned)surface->w);
    const unsigned rows = std::min(200u * factor, (unsigned)surface->h);
    for (unsigned py = 0; py < rows; py++)
    {
        uint8_t *row = pixels + py * pitch;
        // The rows of a scaled pixel after its first repeat the first.
        if (py % factor != 0)
        {
            memcpy(row, row - pitch, columns);
            continue;
        }
        // Pixel x of the image row is byte x / 4 of plane x % 4.
        const uint8_t *planes = screenimage + (py / factor) * 80;
        if (factor == 1)
        {
            for (unsigned x = 0; x < columns; x++)
                row[x] = planes[(x & 3) * 16000 + (x >> 2)];
            continue;
        }
        unsigned px = 0;
        for (unsigned x = 0; px < columns; x++)
        {
            const uint8_t color = planes[(x & 3) * 16000 + (x >> 2)];
            for (unsigned dx = 0; dx < factor && px < columns; dx++)
                row[px++] = color;
        }
    }
    VL_UnlockSurface(surface);
}

void CAL_ShutdownGrFile()
{
    CAL_CloseFile(&grhandle);
    for (int i = 0; i < NUMCHUNKS; i++)
    {
        free(grsegs[i]);
        grsegs[i] = nullptr;
        grsegsize[i] = 0;
    }
    grsegschanges++;
    free(pictable);
    pictable = nullptr;
    std::vector<uint8_t>().swap(chunkscratch);
    graphsize = 0;
    grchunksinfile = 0;
}

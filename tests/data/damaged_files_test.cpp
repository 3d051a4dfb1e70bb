// A table of damaged data files: each one is refused through Quit with exit code 1 and a message
// naming the file and the damage, never read out of bounds (the sanitizer build checks that too).
#include "data_test_support.h"

#include <map>

namespace {

using mkdata::Bytes;

// The contents of a small complete data set, before encoding.
struct SmallSetContent
{
    // Page contents with the two numbers that split them into ranges. The page file encoder turns
    // them into one header, so a change to either number changes vswap.bk6 as much as a change to
    // a page does.
    mkdata::PageFileContent pages;
    // One entry per map slot; an empty optional is a map that the set does not have.
    std::vector<std::optional<mkdata::LevelPlanes>> levels;
    // Graphics chunks before Huffman coding. An edit that dereferences an entry, as the picture
    // table cases do with entry 0, needs that entry to be filled.
    std::vector<std::optional<Bytes>> graphics;
    std::vector<Bytes> audio;
};

// Builds the set that every case starts from. Several expected messages quote its numbers, such as
// page count 6, sprite start 2 and sound start 4, so a change here has to be carried into the
// table below.
SmallSetContent DefaultContent()
{
    SmallSetContent content;
    content.pages.sprite_start = 2;
    content.pages.sound_start = 4;
    // Six pages: 0 and 1 lie before the sprite start, 2 and 3 before the sound start, 4 holds 100
    // bytes of sound, and 5 is the sound-info page with a single entry whose length of 100 matches
    // page 4.
    content.pages.pages = {Bytes(64, 1), Bytes(64, 2), Bytes(32, 3), Bytes(32, 4), Bytes(100, 5),
                           mkdata::EncodeSoundInfo({{0, 100}})};
    // Slots not filled below stay empty optionals. The "missing map" case relies on this when it
    // asks for map 2.
    content.levels.resize(NUMMAPS);
    for (int map : {0, 1})
    {
        mkdata::LevelPlanes level;
        for (int i = 0; i < MapPlaneWords; i++)
        {
            // Each row is a 1 followed by 63 equal words, which run-length coding stores as four
            // words: 1, tag, 63, value. The case that cuts map 1's expanded length to 40 bytes (20
            // words) depends on this: the plane-length word and the first row come out, the long
            // copy that repeats the row no longer fits and stops the expansion, and so the message
            // counts 64 words.
            level.plane0[i] = (uint16_t)(i % 64 == 0 ? 1 : 108 + map);
            // 97 shares no factor with 64, so the 24s land in shifting columns (words 0, 97 and
            // 194 are columns 0, 33 and 2) and the rows of this plane differ from each other.
            level.plane1[i] = (uint16_t)(i % 97 == 0 ? 24 : 0);
        }
        content.levels[map] = level;
    }
    content.graphics = datatest::SmallGraphicsChunks();
    content.audio = datatest::SmallAudioChunks();
    return content;
}

using FileSet = std::map<std::string, Bytes>;

// Produces all file contents in four groups, either copied from `encoded` or freshly encoded. The
// files of a group are reused or rebuilt together because they depend on each other: the headers
// hold offsets into the data files, and the graphics dictionary is needed to decode the graphics.
// With both pointers null everything is encoded, which is how the undamaged set itself is made.
FileSet EncodeGroups(const SmallSetContent &content, const SmallSetContent *unchanged, const FileSet *encoded)
{
    FileSet files;
    // Returns true when the group was copied; on false the caller has to encode it. The
    // comparisons passed as `same` begin with `unchanged &&`, so a null pointer ends them before
    // it is dereferenced.
    auto reuse = [&](bool same, std::initializer_list<const char *> names) {
        if (!same || !encoded)
            return false;
        for (const char *name : names)
            files[name] = encoded->at(name);
        return true;
    };
    // The two start numbers are compared as well as the pages, since a case could change the
    // header alone.
    if (!reuse(unchanged && content.pages.pages == unchanged->pages.pages &&
                   content.pages.sprite_start == unchanged->pages.sprite_start &&
                   content.pages.sound_start == unchanged->pages.sound_start,
               {"vswap.bk6"}))
        files["vswap.bk6"] = mkdata::EncodePageFile(content.pages);
    // A case that edits a level's planes before encoding, without changing the number of levels,
    // would receive the undamaged map files here. Such a case needs a comparison of the contents
    // first.
    if (!reuse(unchanged && content.levels.size() == unchanged->levels.size(), {"maphead.bk6", "gamemaps.bk6"}))
    {
        // 0xABCD is the run-length tag. It fills the first two bytes of maphead.bk6, which is why
        // the map offsets are addressed at 2 + 4 * map.
        mkdata::MapFiles maps = mkdata::EncodeMaps(content.levels, 0xABCD);
        files["maphead.bk6"] = maps.maphead;
        files["gamemaps.bk6"] = maps.gamemaps;
    }
    if (!reuse(unchanged && content.graphics == unchanged->graphics, {"vgadict.bk6", "vgahead.bk6", "vgagraph.bk6"}))
    {
        mkdata::GraphicsFiles graphics = mkdata::EncodeGraphics(content.graphics, GraphicsHeaderEntries);
        files["vgadict.bk6"] = graphics.dictionary;
        files["vgahead.bk6"] = graphics.header;
        files["vgagraph.bk6"] = graphics.graph;
    }
    if (!reuse(unchanged && content.audio == unchanged->audio, {"audiohed.bk6", "audiot.bk6"}))
    {
        mkdata::AudioFiles audio = mkdata::EncodeAudio(content.audio);
        files["audiohed.bk6"] = audio.header;
        files["audiot.bk6"] = audio.data;
    }
    return files;
}

// Encodes a set, reusing the encoding of the undamaged set for the files whose content is unchanged
// (the cases damage the levels only after encoding, so those are compared by count alone).
FileSet Encode(const SmallSetContent &content)
{
    // Both statics are built on the first call, in this order, because the second encodes the
    // first. They are const and the result is returned by value, so the byte edits of one case
    // cannot reach the files reused by the next.
    static const SmallSetContent undamaged = DefaultContent();
    static const FileSet undamagedFiles = EncodeGroups(undamaged, nullptr, nullptr);
    return EncodeGroups(content, &undamaged, &undamagedFiles);
}

// ---- Helpers for the edits ----

// Offset of page i's entry in the page file's offset table, and of its length.
size_t PageOffsetAt(int page) { return 6 + 4 * (size_t)page; }
// The lengths follow a 6-byte header and one 4-byte offset per page; with 6 pages, the length of
// page 4 is at 6 + 24 + 8 = 38. The page count is read from the file itself, so an edit that also
// changes the count must call this before doing so.
size_t PageLengthAt(const Bytes &vswap, int page) { return 6 + 4 * (size_t)mkdata::GetU16(vswap, 0) + 2 * (size_t)page; }

// Offset in gamemaps of map `map`'s header record.
size_t RecordOf(const FileSet &files, int map) { return mkdata::GetU32(files.at("maphead.bk6"), 2 + 4 * (size_t)map); }

// Offset in gamemaps of plane 0 of map `map`.
size_t PlaneOf(const FileSet &files, int map) { return mkdata::GetU32(files.at("gamemaps.bk6"), RecordOf(files, map)); }

// Graphics chunk offset from the 3-byte header.
uint32_t GraphicsOffset(const Bytes &header, int chunk)
{
    // The low byte comes first: bytes 0x34, 0x12, 0x01 give 0x011234.
    return header[3 * chunk] | (header[3 * chunk + 1] << 8) | (header[3 * chunk + 2] << 16);
}
// Stores the low 24 bits; anything above them is dropped, so offsets from 0x1000000 up cannot be
// expressed.
void SetGraphicsOffset(Bytes &header, int chunk, uint32_t value)
{
    header[3 * chunk] = (uint8_t)value;
    header[3 * chunk + 1] = (uint8_t)(value >> 8);
    header[3 * chunk + 2] = (uint8_t)(value >> 16);
}

// Audio chunk offset.
uint32_t AudioOffset(const FileSet &files, int chunk) { return mkdata::GetU32(files.at("audiohed.bk6"), 4 * (size_t)chunk); }

// One row of the table. The test applies `content`, encodes, applies `bytes`, writes the files and
// then runs `action`. A row with neither edit tests a bad request against good files, such as a
// chunk number past the table.
struct DamagedFile
{
    const char *what;
    // Suits damage inside a chunk: the encoder then writes offsets, lengths and codes that agree
    // with the bad contents, so the reader gets as far as checking them. For example, 0xFFFB in
    // the entry of picture 10 reads as the width -5, and the message says chunk 13 because
    // pictures start at chunk 3.
    std::function<void(SmallSetContent &)> content; // damage before encoding (may be empty)
    // Suits damage to what the encoder computes itself: offsets, counts, stored lengths and code
    // bytes. For example, giving audio chunk 10 the offset of chunk 12 leaves chunk 11 below its
    // predecessor, and the message names chunk 11.
    std::function<void(FileSet &)> bytes;           // damage after encoding (may be empty)
    // Has to get as far as the damaged part: header damage shows up during start-up, while a bad
    // plane or chunk is met only when it is cached, so those actions call CA_Startup first.
    std::function<void()> action;                   // what reads the damage
    // Chunk numbers and sizes are written out here while the edits use constants, so a changed
    // constant or default size needs both sides updated.
    const char *expected;                           // part of the Quit message
};

void PageStartup() { PM_Startup(); }
void CacheStartup() { CA_Startup(); }

// CA_Startup reads the map files, then graphics, then audio, so a row for a later group needs the
// earlier groups intact, or their message would come first. The map edits address a header record
// by byte: +0 and +4 are the offsets of planes 0 and 1, and +12 is the stored length of plane 0.
const DamagedFile damagedFiles[] = {
    // ---- page file ----
    {"page file cut inside its header", {}, [](FileSet &f) { f["vswap.bk6"].resize(4); }, PageStartup,
     "vswap.bk6 is damaged: 4 bytes are too few for the page header"},
    {"page count 0", {}, [](FileSet &f) { mkdata::SetU16(f["vswap.bk6"], 0, 0); }, PageStartup,
     "vswap.bk6 is damaged: page count 0, sprite start 2 and sound start 4 contradict each other"},
    {"sprite start after sound start", {}, [](FileSet &f) { mkdata::SetU16(f["vswap.bk6"], 2, 5); }, PageStartup,
     "page count 6, sprite start 5 and sound start 4 contradict each other"},
    {"sound start at the sound-info page", {}, [](FileSet &f) { mkdata::SetU16(f["vswap.bk6"], 4, 6); }, PageStartup,
     "page count 6, sprite start 2 and sound start 6 contradict each other"},
    {"page tables cut short", {}, [](FileSet &f) { mkdata::SetU16(f["vswap.bk6"], 0, 1000); mkdata::SetU16(f["vswap.bk6"], 4, 999); },
     PageStartup, "too few for the tables of 1000 pages"},
    {"page offset beyond the file", {}, [](FileSet &f) { mkdata::SetU32(f["vswap.bk6"], PageOffsetAt(3), 1u << 30); },
     PageStartup, "vswap.bk6: Illegal page offset for page 3: 1073741824 (filesize: "},
    {"page offset inside the tables", {}, [](FileSet &f) {
         Bytes &v = f["vswap.bk6"];
         mkdata::SetU32(v, PageOffsetAt(0), 0); // page 0 empty: the data start no longer bounds anything
         // The tables of 6 pages end at 6 + 24 + 12 = 42, so offset 2 points into the header.
         mkdata::SetU32(v, PageOffsetAt(1), 2);
     }, PageStartup, "vswap.bk6: Illegal page offset for page 1: 2"},
    {"pages out of order", {}, [](FileSet &f) {
         Bytes &v = f["vswap.bk6"];
         // Both offsets are valid on their own; swapping them leaves the order as the one thing
         // wrong.
         uint32_t a = mkdata::GetU32(v, PageOffsetAt(1)), b = mkdata::GetU32(v, PageOffsetAt(2));
         mkdata::SetU32(v, PageOffsetAt(1), b);
         mkdata::SetU32(v, PageOffsetAt(2), a);
     }, PageStartup, "vswap.bk6 is damaged: page 2 is stored before page 1 (pages out of order)"},
    {"page overlapping the next", {}, [](FileSet &f) {
         Bytes &v = f["vswap.bk6"];
         // Page 2 empty: page 1 takes its stored length, made long enough to run into page 3.
         mkdata::SetU32(v, PageOffsetAt(2), 0);
         // Page 1 really holds 64 bytes and page 2 holds 32, so a length of 200 reaches past the
         // start of page 3.
         mkdata::SetU16(v, PageLengthAt(v, 1), 200);
     }, PageStartup, "vswap.bk6 is damaged: page 3 overlaps page 1 or is out of order"},
    {"page length past the end of the file", {}, [](FileSet &f) {
         Bytes &v = f["vswap.bk6"];
         // With page 5 empty no later page bounds page 4, and its stored length counts. 60000
         // still fits the 16-bit field but far exceeds this file of a few hundred bytes.
         mkdata::SetU32(v, PageOffsetAt(5), 0);
         mkdata::SetU16(v, PageLengthAt(v, 4), 60000);
     }, PageStartup, "vswap.bk6 is damaged: page 4 (60000 bytes at"},
    // ---- map files ----
    {"map header cut short", {}, [](FileSet &f) { f["maphead.bk6"].resize(100); }, CacheStartup,
     "maphead.bk6 is damaged: 100 bytes are too few for the tag and the offsets of 60 maps"},
    {"map header record beyond the file", {}, [](FileSet &f) { mkdata::SetU32(f["maphead.bk6"], 2 + 4 * 1, 1u << 20); },
     CacheStartup, "gamemaps.bk6 is damaged: the header record of map 1 at offset 1048576 lies beyond the end"},
    {"plane beyond the file", {}, [](FileSet &f) { mkdata::SetU32(f["gamemaps.bk6"], RecordOf(f, 1) + 4, 1u << 20); },
     [] { CA_Startup(); CA_CacheMap(1); }, "gamemaps.bk6 is damaged: plane 1 of map 1"},
    {"plane too short for its length word", {}, [](FileSet &f) { mkdata::SetU16(f["gamemaps.bk6"], RecordOf(f, 0) + 12, 1); },
     [] { CA_Startup(); CA_CacheMap(0); }, "gamemaps.bk6 is damaged: plane 0 of map 0 (1 bytes at offset"},
    {"near copy before the output", {}, [](FileSet &f) {
         Bytes &g = f["gamemaps.bk6"];
         // The plane begins with a 2-byte expanded length; the code stream starts after it.
         size_t code = PlaneOf(f, 0) + 2;
         // Reads as "copy 3 words from 1 word back" and is the very first code, when no word has
         // been produced yet.
         g[code] = 0x03, g[code + 1] = 0xA7, g[code + 2] = 0x01;
     }, [] { CA_Startup(); CA_CacheMap(0); },
     "gamemaps.bk6 is damaged: plane 0 of map 0: a near copy reaches before the start of the output"},
    {"far copy beyond the output", {}, [](FileSet &f) {
         Bytes &g = f["gamemaps.bk6"];
         size_t code = PlaneOf(f, 0) + 2;
         // First the literal 0x2000, which is 8192, the usual plane-length word; then "copy 3
         // words from word 5" while only word 0 exists.
         g[code] = 0x00, g[code + 1] = 0x20, g[code + 2] = 0x03, g[code + 3] = 0xA8, g[code + 4] = 0x05, g[code + 5] = 0x00;
     }, [] { CA_Startup(); CA_CacheMap(0); },
     "gamemaps.bk6 is damaged: plane 0 of map 0: a far copy reaches beyond what has been produced"},
    {"plane stream cut short", {}, [](FileSet &f) { mkdata::SetU16(f["gamemaps.bk6"], RecordOf(f, 1) + 12, 6); },
     [] { CA_Startup(); CA_CacheMap(1); }, "gamemaps.bk6 is damaged: plane 0 of map 1: the compressed data ends early"},
    {"plane expanding short of 4096 words", {}, [](FileSet &f) { mkdata::SetU16(f["gamemaps.bk6"], PlaneOf(f, 1), 40); },
     [] { CA_Startup(); CA_CacheMap(1); }, "gamemaps.bk6 is damaged: plane 0 of map 1 expands to only 64 of its 4096 words"},
    {"missing map", {}, {}, [] { CA_Startup(); CA_CacheMap(2); }, "CA_CacheMap: map 2 does not exist in gamemaps.bk6"},
    // ---- graphics files ----
    {"dictionary cut short", {}, [](FileSet &f) { f["vgadict.bk6"].resize(1000); }, CacheStartup,
     "vgadict.bk6 is damaged: fewer than the 1020 bytes of 255 Huffman nodes"},
    {"tree reference out of range", {}, [](FileSet &f) { mkdata::SetU16(f["vgadict.bk6"], 4 * 254, 256 + 300); }, CacheStartup,
     "vgadict.bk6 is damaged: Huffman node 254 refers to a node that does not exist"},
    {"tree with a cycle", {}, [](FileSet &f) { mkdata::SetU16(f["vgadict.bk6"], 4 * 254 + 2, 256 + 254); }, CacheStartup,
     "vgadict.bk6 is damaged: Huffman node 254 leads back into its own path (a cycle)"},
    {"graphics offsets not ascending", {}, [](FileSet &f) {
         Bytes &h = f["vgahead.bk6"];
         // Both values are read before either is written. Chunk 3 moves up and still follows chunk
         // 2, so the first break in the order is at chunk 4, the one the message names.
         uint32_t a = GraphicsOffset(h, 3), b = GraphicsOffset(h, 4);
         SetGraphicsOffset(h, 3, b);
         SetGraphicsOffset(h, 4, a);
     }, CacheStartup, "vgahead.bk6 is damaged: chunk offsets do not ascend (chunk 4 at"},
    {"graphics offset beyond the file", {}, [](FileSet &f) { f["vgagraph.bk6"].resize(f["vgagraph.bk6"].size() - 1); },
     CacheStartup, "vgahead.bk6 is damaged: the offset of chunk 149"},
    {"picture table too short", [](SmallSetContent &c) { c.graphics[0] = Bytes(100, 1); }, {}, CacheStartup,
     "vgagraph.bk6 is damaged: the picture table (chunk 0) holds 100 bytes, fewer than the 528 of 132 pictures"},
    {"picture of a negative size", [](SmallSetContent &c) { mkdata::SetU16(*c.graphics[0], 4 * 10, 0xFFFB); }, {}, CacheStartup,
     "vgagraph.bk6 is damaged: picture chunk 13 has the size -5 x 4"},
    {"font shorter than its header", [](SmallSetContent &c) { c.graphics[Font0Chunk] = Bytes(100, 1); }, {},
     [] { CA_Startup(); CA_CacheGrChunk(Font0Chunk); }, "vgagraph.bk6 is damaged: chunk 1 expands to 100 bytes, fewer than the 770"},
    {"font glyph outside the font", [](SmallSetContent &c) { mkdata::SetU16(*c.graphics[Font1Chunk], 2 + 2 * 'A', 5000); }, {},
     [] { CA_Startup(); CA_CacheGrChunk(Font1Chunk); }, "vgagraph.bk6 is damaged: glyph 65 of font chunk 2 (width 5 at 5000)"},
    {"picture smaller than its table size", [](SmallSetContent &c) { c.graphics[StatusBarPic] = Bytes(10, 1); }, {},
     [] { CA_Startup(); CA_CacheGrChunk(StatusBarPic); }, "vgagraph.bk6 is damaged: chunk 86 expands to 10 bytes, fewer than the 32"},
    {"full screen too short", [](SmallSetContent &c) { c.graphics[TitleScreenChunk] = Bytes(1000, 1); }, {},
     [] { CA_Startup(); CA_CacheScreen(TitleScreenChunk); },
     "vgagraph.bk6 is damaged: full-screen chunk 87 expands to 1000 bytes, fewer than 64000"},
    {"tiles too short", [](SmallSetContent &c) { c.graphics[STARTTILE8] = Bytes(100, 1); }, {},
     [] { CA_Startup(); CA_CacheGrChunk(STARTTILE8); }, "vgagraph.bk6 is damaged: chunk 135"},
    {"expanded length beyond the coded bytes", {}, [](FileSet &f) {
         // A graphics chunk starts with its expanded length as a 32-bit number. 0x7FFFFFFF is the
         // largest positive signed value, so this claim is refused for its size and not for its
         // sign.
         mkdata::SetU32(f["vgagraph.bk6"], GraphicsOffset(f["vgahead.bk6"], StatusBarPic), 0x7FFFFFFF);
     }, [] { CA_Startup(); CA_CacheGrChunk(StatusBarPic); }, "vgagraph.bk6 is damaged: chunk 86 claims 2147483647 expanded bytes"},
    {"graphics chunk stating a length of 0", {}, [](FileSet &f) {
         mkdata::SetU32(f["vgagraph.bk6"], GraphicsOffset(f["vgahead.bk6"], StatusBarPic), 0);
     }, [] { CA_Startup(); CA_CacheGrChunk(StatusBarPic); }, "vgagraph.bk6: chunk 86: length or dest is null!"},
    {"negative expanded length", {}, [](FileSet &f) {
         // Read as a signed number, 0xFFFFFFF0 is -16, the figure in the message.
         mkdata::SetU32(f["vgagraph.bk6"], GraphicsOffset(f["vgahead.bk6"], RatingPic), 0xFFFFFFF0u);
     }, [] { CA_Startup(); CA_CacheGrChunk(RatingPic); }, "vgagraph.bk6 is damaged: chunk 88 claims -16 expanded bytes"},
    {"coded bits running out", [](SmallSetContent &c) { c.graphics[STARTDEMOS] = Bytes(4000, 0x11); }, [](FileSet &f) {
         // The demo claims one byte more than its code holds.
         size_t at = GraphicsOffset(f["vgahead.bk6"], STARTDEMOS);
         // 4000 equal bytes take 4000 codes of the same length, which is 500 whole bytes for each
         // bit of that length. No padding bits are left over that could decode into a 4001st byte.
         mkdata::SetU32(f["vgagraph.bk6"], at, mkdata::GetU32(f["vgagraph.bk6"], at) + 1);
     }, [] { CA_Startup(); CA_CacheGrChunk(STARTDEMOS); }, "vgagraph.bk6 is damaged: chunk 139 (4001 bytes expanded): the compressed data ends early"},
    {"graphics chunk past the table", {}, {}, [] { CA_Startup(); CA_CacheGrChunk(NUMCHUNKS); },
     "CA_CacheGrChunk: chunk 149 does not exist in vgagraph.bk6"},
    {"full screen past the table", {}, {}, [] { CA_Startup(); CA_CacheScreen(-1); },
     "CA_CacheScreen: chunk -1 does not exist in vgagraph.bk6"},
    // ---- audio files ----
    {"empty audio header", {}, [](FileSet &f) { f["audiohed.bk6"].clear(); }, CacheStartup,
     "audiohed.bk6 is empty: it holds none of the 289 offsets of 288 chunks"},
    {"audio header with 288 entries", {}, [](FileSet &f) { f["audiohed.bk6"].resize(288 * 4); }, CacheStartup,
     "audiohed.bk6 is damaged: it holds 288 offsets, fewer than the 289 of 288 chunks"},
    {"audio offsets not ascending", {}, [](FileSet &f) { mkdata::SetU32(f["audiohed.bk6"], 4 * 10, AudioOffset(f, 12)); },
     CacheStartup, "audiohed.bk6 is damaged: chunk offsets do not ascend (chunk 11 at"},
    {"audio offset beyond the file", {}, [](FileSet &f) { mkdata::SetU32(f["audiohed.bk6"], 4 * 288, 1u << 24); }, CacheStartup,
     "audiohed.bk6 is damaged: the offset of chunk 288 (16777216) lies outside audiot.bk6"},
    {"AdLib chunk shorter than 23 bytes", [](SmallSetContent &c) { c.audio[STARTADLIBSOUNDS + 3].resize(20); }, {},
     [] { CA_Startup(); CA_CacheAdlibSoundChunk(STARTADLIBSOUNDS + 3); },
     "audiot.bk6 is damaged: AdLib sound chunk 90 is 20 bytes, shorter than its 23-byte header"},
    {"AdLib chunk with more notes than it holds", [](SmallSetContent &c) { mkdata::SetU32(c.audio[STARTADLIBSOUNDS + 4], 0, 50); }, {},
     [] { CA_Startup(); CA_CacheAdlibSoundChunk(STARTADLIBSOUNDS + 4); },
     "audiot.bk6 is damaged: AdLib sound chunk 91 claims 50 notes but holds 5"},
    {"AdLib chunk loaded raw with more notes than it holds", [](SmallSetContent &c) { mkdata::SetU32(c.audio[STARTADLIBSOUNDS + 4], 0, 50); }, {},
     [] { CA_Startup(); CA_CacheAudioChunk(STARTADLIBSOUNDS + 4); },
     "audiot.bk6 is damaged: AdLib sound chunk 91 claims 50 bytes but holds 5"},
    {"PC-speaker chunk shorter than 6 bytes", [](SmallSetContent &c) { c.audio[3].resize(4); }, {},
     [] { CA_Startup(); CA_CacheAudioChunk(3); },
     "audiot.bk6 is damaged: PC-speaker sound chunk 3 is 4 bytes, shorter than its 6-byte header"},
    {"music length beyond the chunk", [](SmallSetContent &c) { mkdata::SetU16(c.audio[STARTMUSIC + 2], 0, 400); }, {},
     [] { CA_Startup(); CA_CacheAudioChunk(STARTMUSIC + 2); },
     "audiot.bk6 is damaged: music chunk 263 claims 400 bytes of commands but holds 12"},
    {"music length not a multiple of 4", [](SmallSetContent &c) { mkdata::SetU16(c.audio[STARTMUSIC + 2], 0, 10); }, {},
     [] { CA_Startup(); CA_CacheAudioChunk(STARTMUSIC + 2); },
     "audiot.bk6 is damaged: music chunk 263 has 10 bytes of commands, not a whole number of 4-byte commands"},
    {"music without a length word of odd size", [](SmallSetContent &c) { c.audio[STARTMUSIC] = Bytes{0, 0, 1, 2, 3, 4, 5}; }, {},
     [] { CA_Startup(); CA_CacheAudioChunk(STARTMUSIC); },
     "audiot.bk6 is damaged: music chunk 261 has 7 bytes of commands"},
    {"music chunk of one byte", [](SmallSetContent &c) { c.audio[STARTMUSIC + 26] = Bytes{4}; }, {},
     [] { CA_Startup(); CA_CacheAudioChunk(STARTMUSIC + 26); },
     "audiot.bk6 is damaged: music chunk 287 is 1 bytes, too short for its length"},
};

class DamagedFileTest : public datatest::DataFileTest
{
};

// The control for the table: the default set passes start-up and the loading of map 1 and of each
// graphics and audio chunk, so a refusal in the other test comes from the damage and not from the
// set.
TEST_F(DamagedFileTest, UndamagedSmallSetIsRead)
{
    FileSet files = Encode(DefaultContent());
    for (const auto &file : files)
        Write(file.first, file.second);
    PM_Startup();
    CA_Startup();
    CA_CacheMap(1);
    for (int chunk = 0; chunk < NUMCHUNKS; chunk++)
        CA_CacheGrChunk(chunk);
    for (int chunk = 0; chunk < NUMSNDCHUNKS; chunk++)
        CA_CacheAudioChunk(chunk);
    EXPECT_EQ(mapon, 1);
    // Word 0 is 1 in both maps; word 1 is 108 + map, so 109 proves that map 1 was loaded.
    EXPECT_EQ(mapsegs[0][1], 109);
}

// Runs each row from a fresh set. Content edits must come before Encode and byte edits after it,
// since encoding would otherwise overwrite or never see them.
TEST_F(DamagedFileTest, EachDamageIsRefusedWithItsMessage)
{
    for (const DamagedFile &damage : damagedFiles)
    {
        // All rows fail at the same source line; the trace tells which one it was.
        SCOPED_TRACE(damage.what);
        SmallSetContent content = DefaultContent();
        // Rows leave an unused edit as {}, and calling an empty std::function throws.
        if (damage.content)
            damage.content(content);
        FileSet files = Encode(content);
        if (damage.bytes)
            damage.bytes(files);
        // Writes the whole set and not just the damaged file, which also replaces whatever the
        // previous row damaged.
        for (const auto &file : files)
            Write(file.first, file.second);
        EXPECT_QUIT_WITH(damage.action(), damage.expected);
        // An action may quit after start-up has already opened files or loaded data, and rows
        // differ in which manager they start, so both are shut down before the next row.
        CA_Shutdown();
        PM_Shutdown();
    }
}

} // namespace

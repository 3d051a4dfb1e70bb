// Writers for every binary format of the game data: the two map compressions, the
// graphics coder, the chunk-offset tables, the page file, sprite shapes, planar pictures
// and fonts. Each writer has a reference reader beside it, written from the same file
// layouts, so the builder's own tests can check round trips without the game's readers.
//
// All multi-byte values are little-endian. No routine here reads or writes a file.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace mkdata {

using Bytes = std::vector<uint8_t>;   // a block of file bytes
using Words = std::vector<uint16_t>;  // a block of 16-bit words (in memory order)

// Appends a little-endian u16 / u32 to a block.
void PutU16(Bytes &out, uint16_t v);
void PutU32(Bytes &out, uint32_t v);
// Reads a little-endian u16 / u32 at `at` (no bound check: callers check).
uint16_t GetU16(const Bytes &in, size_t at);
uint32_t GetU32(const Bytes &in, size_t at);
// Overwrites a little-endian u16 / u32 at `at` inside an existing block.
void SetU16(Bytes &in, size_t at, uint16_t v);
void SetU32(Bytes &in, size_t at, uint32_t v);
// Words to little-endian bytes and back (an odd trailing byte is dropped).
Bytes WordsToBytes(const Words &w);
Words BytesToWords(const Bytes &b);

// ---- Near/far-pointer compression (map planes, first stage) ----
// Output is the word stream read by the near/far expansion: 0xA7nn / 0xA8nn words with a
// count of 0 are escapes followed by one byte; a near copy is (0xA7, count) + 1 byte distance
// (1..255 words back); a far copy is (0xA8, count) + u16 absolute word index into the output.
// The encoder emits near copies, far copies and literals (it searches for the longest earlier
// match; counts 1..255). The result does NOT include the leading length word.
Bytes NearFarCompress(const Words &input);
// Reference expansion of exactly `words` output words; returns nullopt when the stream runs
// out, a copy reaches outside what is produced, or a copy overruns the output length.
std::optional<Words> NearFarExpand(const Bytes &source, size_t words);

// ---- Run-length compression with a tag word (map planes, second stage) ----
// Runs of 4 or more equal words, and every word equal to `tag`, become (tag, count, value).
Words RlewCompress(const Words &input, uint16_t tag);
// Reference expansion of exactly `words` output words; nullopt on a short source.
std::optional<Words> RlewExpand(const Words &source, size_t words, uint16_t tag);

// One plane as stored in the map data file: u16 near/far output length E, then the
// near/far stream whose expansion is [u16 8192] + RLEW(plane, tag).
Bytes CompressPlane(const Words &plane, uint16_t tag);
// Reference reader of a stored plane into `words` words; nullopt when damaged.
std::optional<Words> ExpandPlane(const Bytes &stored, uint16_t tag, size_t words = 4096);

// ---- Huffman coder (graphics chunks) ----
// 255 nodes of (u16 bit0, u16 bit1); a value below 256 is a byte, v >= 256 leads to node
// v - 256; node 254 is the root. Bits are taken from the least significant bit first.
struct HuffNode {
  uint16_t bit0, bit1;
};
using HuffTree = std::array<HuffNode, 255>;
// Builds a tree from byte frequencies (every one of the 256 byte values gets a code, the
// frequent ones shorter). `frequencies` are counts per byte value.
HuffTree BuildHuffmanTree(const std::array<uint64_t, 256> &frequencies);
// Adds the byte counts of `data` to `frequencies`.
void CountBytes(const Bytes &data, std::array<uint64_t, 256> &frequencies);
// The 1020-byte dictionary file image of a tree.
Bytes EncodeHuffmanDictionary(const HuffTree &tree);
// Encodes `data` with the tree (the last byte is padded with zero bits).
Bytes HuffmanEncode(const HuffTree &tree, const Bytes &data);
// The codes of one tree worked out once, for many encodings with it (HuffmanEncode works them out
// at every call).
class HuffmanCoder {
 public:
  explicit HuffmanCoder(const HuffTree &tree);
  // As HuffmanEncode(tree, data).
  Bytes Encode(const Bytes &data) const;

 private:
  std::array<std::vector<uint8_t>, 256> codes_;
};
// Reference expansion of exactly `length` bytes; nullopt when the source runs out or a
// node reference is out of range.
std::optional<Bytes> HuffmanExpand(const HuffTree &tree, const Bytes &source, size_t length);

// ---- Graphics chunk offsets ----
// 3-byte offsets, 0xFFFFFF for an absent chunk (a negative value in `offsets`).
Bytes EncodeGraphicsHeader(const std::vector<int32_t> &offsets);
// Builds vgagraph from expanded chunks: chunk `headerless_chunk` (the tiles, 135) is stored
// without the 4-byte expanded-length prefix; a nullopt chunk is absent (offset 0xFFFFFF).
// `entries` is the number of header entries written (chunks + 1 end entry; 150, 147, 145):
// only chunks 0 .. entries-2 are stored, and the last entry is the end of the data.
struct GraphicsFiles {
  Bytes dictionary;  // vgadict
  Bytes header;      // vgahead
  Bytes graph;       // vgagraph
  std::vector<int32_t> offsets;  // the decoded header (−1 = absent), `entries` long
};
GraphicsFiles EncodeGraphics(const std::vector<std::optional<Bytes>> &chunks, size_t entries,
                             int headerless_chunk = 135);

// ---- Page file ----
// Pages in index order; nullopt is an empty page (offset 0, length 0). The last page is the
// sound-info page. Pages are stored back to back after the tables in index order, so the
// stored offsets are exactly what the pad-byte rule sees; a page listed in `filler_before`
// gets one unused byte stored in front of it, which moves it (and every later page) by one.
struct PageFileContent {
  uint16_t sprite_start = 0;  // index of the first sprite page
  uint16_t sound_start = 0;   // index of the first digitized-sound page
  std::vector<std::optional<Bytes>> pages;
  std::vector<int> filler_before;  // page indices that get one filler byte stored before them
  // Overrides of the header words (else pages.size(), sprite_start, sound_start).
  std::optional<uint16_t> count_override;
};
Bytes EncodePageFile(const PageFileContent &content);
// Sound-info page: one (first page counted from sound_start, length mod 65536) per sound.
Bytes EncodeSoundInfo(const std::vector<std::pair<uint16_t, uint32_t>> &sounds);

// ---- Sprites (64 x 64 column-compressed shapes) ----
// `pixels` is 64 x 64 bytes indexed [row * 64 + column]; `opaque` (same index) marks the
// pixels that are drawn. first/last column are the outermost columns with an opaque pixel;
// a column between them without one gets an empty post list. A fully transparent sprite
// is stored with first = last = 0 and an empty post list.
Bytes EncodeSprite(const Bytes &pixels, const std::vector<bool> &opaque);
// Reference decoder: 64 x 64 pixels and opacity; nullopt when the shape is damaged.
std::optional<std::pair<Bytes, std::vector<bool>>> DecodeSprite(const Bytes &page);

// ---- Pictures and fonts ----
// Linear (row-major) picture of width w (a multiple of 4) and height h into the planar
// layout: byte (w/4) * (y + h * (x mod 4)) + x/4 holds pixel (x, y).
Bytes MungePicture(const Bytes &linear, int width, int height);
// The 64000-byte planar image of a full 320 x 200 screen: byte (x mod 4)*16000 + y*80 + x/4.
Bytes MungeScreen(const Bytes &linear320x200);
// A proportional font: `height` rows; glyph c has width widths[c] (0 = absent) and
// rows[c] holds height * width bytes row by row (non-zero = set pixel).
struct FontContent {
  int16_t height = 0;
  std::array<int8_t, 256> widths{};
  std::array<Bytes, 256> glyphs;
};
// Font chunk: i16 height, i16 location[256], i8 width[256], glyph data.
Bytes EncodeFont(const FontContent &font);

// ---- Map files ----
// One level as its two planes (row-major, index y*64 + x) and a name (the unused part of
// the header record holds it, up to 16 characters).
struct LevelPlanes {
  std::array<uint16_t, 4096> plane0{};
  std::array<uint16_t, 4096> plane1{};
  std::string name;
  uint16_t &at0(int x, int y) { return plane0[y * 64 + x]; }
  uint16_t &at1(int x, int y) { return plane1[y * 64 + x]; }
  uint16_t at0(int x, int y) const { return plane0[y * 64 + x]; }
  uint16_t at1(int x, int y) const { return plane1[y * 64 + x]; }
};
struct MapFiles {
  Bytes maphead;   // u16 tag, 60 x i32 header-record offsets (−1 = no level)
  Bytes gamemaps;  // header records and compressed planes
};
// Levels by map number 0..59 (nullopt = no level). Map 0's record never sits at offset 0
// (the data file starts with a short signature), so offset 0 is not relied upon.
MapFiles EncodeMaps(const std::vector<std::optional<LevelPlanes>> &levels, uint16_t tag);

// ---- Audio files ----
// Raw chunks in order (288 for a full set); the header gets chunks + 1 u32 offsets.
struct AudioFiles {
  Bytes header;  // audiohed
  Bytes data;    // audiot
};
AudioFiles EncodeAudio(const std::vector<Bytes> &chunks);
// An AdLib effect chunk: u32 length, u16 priority, 16 instrument bytes, u8 block, notes.
Bytes EncodeAdlibSound(uint16_t priority, const std::array<uint8_t, 16> &instrument,
                       uint8_t block, const Bytes &notes);
// A PC-speaker effect chunk: u32 length (of the tones), u16 priority, the tone bytes
// (0 = silence), then one 0 byte that ends them.
Bytes EncodeSpeakerSound(uint16_t priority, const Bytes &tones);
// A music chunk: u16 byte length of the commands, then (reg, value, u16 delay) commands.
struct MusicCommand {
  uint8_t reg, value;
  uint16_t delay;  // music ticks (700 per second) before the next command
};
Bytes EncodeMusic(const std::vector<MusicCommand> &commands);

}  // namespace mkdata

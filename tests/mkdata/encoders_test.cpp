// Round trips of every writer of the data-set builder: each block is encoded, then expanded by
// the builder's own reference reader and by the program's readers (src/data), on random and
// on adversarial inputs.
#include <gtest/gtest.h>

#include <random>

#include "data/compression.h"
#include "mkdata/encoders.h"
#include "mkdata/levels.h"

using namespace mkdata;

namespace {

// Feeds generated blocks to the encoders and compares what the readers return, or the exact bytes
// and table entries, with expected values. Word blocks drawn here serve the near/far, run-length
// and plane tests; a separate stream walker counts copies, because a coder that emitted nothing
// but literals would still pass a round trip. A stored plane is run-length coded first and
// near/far coded second, so expanding goes in the opposite order. The random engines have fixed
// seeds and are shared between draws, so adding or reordering a draw changes the data of the later
// ones.
Words RandomWords(std::mt19937 &rng, size_t n, int alphabet) {
  Words w(n);
  std::uniform_int_distribution<int> d(0, alphabet - 1);
  for (auto &v : w) v = static_cast<uint16_t>(d(rng));
  return w;
}

// Inputs that stress the near/far coder: tag-like words, long runs, repeats beyond the
// near-copy distance, patterns that overlap their own copies.
std::vector<Words> AdversarialWordBlocks() {
  std::vector<Words> blocks;
  // The empty block makes both sides handle a length of zero.
  blocks.push_back({});
  blocks.push_back({0xA700});
  blocks.push_back({0xA7FF, 0xA800, 0xA8FF, 0xA712, 0xA812});
  Words run(1000, 0xA7A7);
  blocks.push_back(run);
  Words pattern;
  // The period of three makes a long copy read words it has just written, and the high byte 0xA7
  // makes each literal look like a tag.
  for (int i = 0; i < 3000; i++) pattern.push_back(static_cast<uint16_t>(0xA700 + (i % 3)));
  blocks.push_back(pattern);
  Words far;
  // 7919 is odd, so the 400 products stay distinct modulo 65536 and the first half offers nothing
  // to copy.
  for (int i = 0; i < 400; i++) far.push_back(static_cast<uint16_t>(i * 7919));
  for (int i = 0; i < 400; i++) far.push_back(static_cast<uint16_t>(i * 7919));  // repeats 400 back: far copies
  blocks.push_back(far);
  Words mixed;
  // Every 17th word has the far tag as its high byte, for example 0xA811 at i = 17; the words
  // between cycle through 0 to 4.
  for (int i = 0; i < 5000; i++) mixed.push_back(static_cast<uint16_t>((i % 17 == 0) ? 0xA800 | (i & 0xFF) : i % 5));
  blocks.push_back(mixed);
  return blocks;
}

// Counts the near and far copies in a near/far stream.
void CountCopies(const Bytes &s, size_t words, int *near_copies, int *far_copies) {
  *near_copies = *far_copies = 0;
  // The position counts bytes of the stream while the output counts words. The stream has no end
  // mark, so the walk needs the expanded length from the caller.
  size_t at = 0, produced = 0;
  while (produced < words && at + 2 <= s.size()) {
    const uint8_t count = s[at], tag = s[at + 1];
    at += 2;
    // Count 0 marks an escaped literal: the third byte is the low byte of one word whose high byte
    // is the tag. It must be tested before the copy cases, which would otherwise count it as a
    // copy.
    if ((tag == 0xA7 || tag == 0xA8) && count == 0) {
      at += 1;
      produced++;
    } else if (tag == 0xA7) {
      // A near copy has a one-byte distance, which limits its reach to 255 words back.
      at += 1;
      produced += count;
      (*near_copies)++;
    } else if (tag == 0xA8) {
      // A far copy has a two-byte position, counted in words from the start of the output.
      at += 2;
      produced += count;
      (*far_copies)++;
    } else {
      // The two bytes already taken were a plain little-endian word.
      produced++;
    }
  }
}

// A failed ASSERT leaves this helper but not the calling test, so the caller goes on with its next
// block.
void ExpectNearFarRoundTrip(const Words &input) {
  const Bytes packed = NearFarCompress(input);
  auto back = NearFarExpand(packed, input.size());
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(*back, input);
  // The program's reader gives the same words and reports success.
  Words out(input.size() + 1, 0x5555);
  int produced = -1;
  // The source length is in bytes, and so is the output length: two for each word of input.
  const ExpandResult r = CAL_OstrelExpand(packed.data(), packed.size(), out.data(),
                                          static_cast<int>(input.size() * 2), &produced);
  EXPECT_EQ(r, expand_ok) << ExpandResultText(r);
  // The buffer was made one word longer than the input, so it is cut back before the vectors are
  // compared.
  out.resize(input.size());
  EXPECT_EQ(out, input);
}

}  // namespace

TEST(NearFarCompression, RoundTripsRandomAndAdversarialBlocks) {
  std::mt19937 rng(7);
  // Small alphabets give many repeats; the full one can produce the tag words. Lengths 255 to 257
  // straddle what a one-byte count can hold.
  for (int alphabet : {2, 16, 300, 65536})
    for (size_t n : {1u, 2u, 3u, 255u, 256u, 257u, 4097u}) ExpectNearFarRoundTrip(RandomWords(rng, n, alphabet));
  for (const Words &w : AdversarialWordBlocks()) ExpectNearFarRoundTrip(w);
}

TEST(NearFarCompression, EmitsNearAndFarCopiesNotOnlyLiterals) {
  Words w;
  // The product wraps at 32 bits and the shift keeps its top 12, so i = 1 gives 0x9E3. Values stay
  // below 0x1000, and no literal here needs a tag escape.
  for (int i = 0; i < 600; i++) w.push_back(static_cast<uint16_t>((i * 2654435761u) >> 20));
  for (int i = 0; i < 600; i++) w.push_back(w[i]);    // 600 back: only a far copy reaches it
  // The size is read again on each pass, so the last three words repeat in turn through all 20
  // additions.
  for (int i = 0; i < 20; i++) w.push_back(w[w.size() - 3]);  // 3 back: near copies
  const Bytes packed = NearFarCompress(w);
  int near_copies, far_copies;
  CountCopies(packed, w.size(), &near_copies, &far_copies);
  EXPECT_GT(near_copies, 0);
  EXPECT_GT(far_copies, 0);
  // The input is 600 + 600 + 20 = 1220 words, so the stream must be shorter than 2440 bytes.
  EXPECT_LT(packed.size(), w.size() * 2);
  ExpectNearFarRoundTrip(w);
}

TEST(NearFarCompression, TagWordsAreEscapedAsSingleWords) {
  // 0xA7nn / 0xA8nn literals need the count-0 escape: three bytes each, decoding to the word.
  const Words w = {0xA712, 0xA834};
  const Bytes packed = NearFarCompress(w);
  // Stored plainly, 0xA712 would be the bytes 12 A7 and read as a near copy of 18 words.
  EXPECT_EQ(packed, (Bytes{0x00, 0xA7, 0x12, 0x00, 0xA8, 0x34}));
}

TEST(NearFarCompression, ReferenceReaderRefusesDamagedStreams) {
  // Near copy before the output, far copy beyond it, a copy past the output, a short source.
  EXPECT_FALSE(NearFarExpand(Bytes{0x02, 0xA7, 0x01}, 2));
  // Only word 0 (0x1234) exists when the far copy asks for word 1.
  EXPECT_FALSE(NearFarExpand(Bytes{0x34, 0x12, 0x01, 0xA8, 0x01, 0x00}, 2));
  // One literal plus a copy of five makes six words, but three were asked for.
  EXPECT_FALSE(NearFarExpand(Bytes{0x34, 0x12, 0x05, 0xA7, 0x01}, 3));
  EXPECT_FALSE(NearFarExpand(Bytes{0x34}, 1));
  // The expansion rules of the format: distance-1 near copy repeats; far copy from word 0.
  auto near1 = NearFarExpand(Bytes{0x34, 0x12, 0x05, 0xA7, 0x01}, 6);
  ASSERT_TRUE(near1);
  // Each copied word is the source of the next, so the copy has to run forward word by word; a
  // block move would not spread the single literal over five words.
  EXPECT_EQ(*near1, Words(6, 0x1234));
  auto far0 = NearFarExpand(Bytes{0x01, 0x00, 0x02, 0x00, 0x02, 0xA8, 0x00, 0x00}, 4);
  ASSERT_TRUE(far0);
  EXPECT_EQ(*far0, (Words{1, 2, 1, 2}));
}

TEST(RunLengthCompression, RoundTripsWithTheTagInTheData) {
  std::mt19937 rng(11);
  // Tags 0 and 1 also occur as ordinary values in the small-alphabet blocks, so the escape is
  // exercised without planting them.
  for (uint16_t tag : {0xABCDu, 0x0000u, 0xFFFFu, 0x0001u}) {
    std::vector<Words> blocks = AdversarialWordBlocks();
    blocks.push_back(RandomWords(rng, 4096, 3));
    blocks.push_back(Words(4096, tag));
    // A 16-bit count ends at 65535, so 70000 equal words need at least two triples.
    blocks.push_back(Words(70000, 7));  // a run longer than one count word holds
    Words with_tags = RandomWords(rng, 500, 4);
    for (size_t i = 0; i < with_tags.size(); i += 7) with_tags[i] = tag;
    blocks.push_back(with_tags);
    for (const Words &w : blocks) {
      const Words packed = RlewCompress(w, tag);
      auto back = RlewExpand(packed, w.size(), tag);
      ASSERT_TRUE(back.has_value());
      EXPECT_EQ(*back, w);
      Words out(w.size() + 1, 0x5555);
      int produced = -1;
      // The packed length is given in words but the output length in bytes; the produced count
      // checked below is in words again.
      EXPECT_EQ(CA_RLEWexpand(packed.data(), packed.size(), out.data(), static_cast<int>(w.size() * 2), tag, &produced),
                expand_ok);
      EXPECT_EQ(produced, static_cast<int>(w.size()));
      out.resize(w.size());
      EXPECT_EQ(out, w);
    }
  }
}

TEST(RunLengthCompression, RunsBecomeTriplesAndShortStretchesStayLiteral) {
  // A triple costs three words, so a run of four saves one while a run of three saves nothing and
  // stays as it is. A lone tag word must still become a triple with count 1, or the reader would
  // take it for the start of one.
  EXPECT_EQ(RlewCompress({5, 5, 5, 5, 6}, 0xABCD), (Words{0xABCD, 4, 5, 6}));
  EXPECT_EQ(RlewCompress({5, 5, 5, 6}, 0xABCD), (Words{5, 5, 5, 6}));
  EXPECT_EQ(RlewCompress({0xABCD}, 0xABCD), (Words{0xABCD, 1, 0xABCD}));
}

TEST(StoredPlane, ExpandsThroughBothStagesToThePlane) {
  std::mt19937 rng(3);
  Words plane = RandomWords(rng, 4096, 4);
  // The long run gives the run-length stage something to shorten ahead of the near/far stage.
  for (int i = 0; i < 2000; i++) plane[i] = 1;
  const Bytes stored = CompressPlane(plane, 0xABCD);
  // The leading word is the byte length of the run-length stage, which consists of whole words and
  // is therefore even.
  EXPECT_EQ(GetU16(stored, 0) % 2, 0);
  auto back = ExpandPlane(stored, 0xABCD);
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, plane);
  // The first expanded word of the near/far stage is the plane length in bytes.
  auto stage = NearFarExpand(Bytes(stored.begin() + 2, stored.end()), GetU16(stored, 0) / 2);
  ASSERT_TRUE(stage);
  // 4096 words of two bytes each.
  EXPECT_EQ((*stage)[0], 8192);
}

TEST(Huffman, TreeFromTheDataRoundTripsWithBothReaders) {
  std::mt19937 rng(5);
  std::vector<Bytes> blocks;
  blocks.push_back(Bytes(1, 0));
  blocks.push_back(Bytes(5000, 0xFF));  // one value only
  Bytes uniform(65536);
  for (size_t i = 0; i < uniform.size(); i++) uniform[i] = static_cast<uint8_t>(i);
  blocks.push_back(uniform);
  Bytes skewed(20000);
  std::geometric_distribution<int> g(0.3);
  for (auto &b : skewed) b = static_cast<uint8_t>(std::min(255, g(rng)));
  blocks.push_back(skewed);
  for (const Bytes &data : blocks) {
    // The braces zero the counters; without them a local array of integers starts with
    // indeterminate values.
    std::array<uint64_t, 256> freq{};
    CountBytes(data, freq);
    const HuffTree tree = BuildHuffmanTree(freq);
    const Bytes coded = HuffmanEncode(tree, data);
    auto back = HuffmanExpand(tree, coded, data.size());
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, data);
    // The cast passes the nodes on without conversion, so the builder's node and the program's
    // must keep the same memory layout. The checker answers -1 for a well-formed tree.
    EXPECT_EQ(CAL_CheckHuffmanTree(reinterpret_cast<const huffnode *>(tree.data())), -1);
    Bytes out(data.size());
    EXPECT_EQ(CAL_HuffExpand(coded.data(), coded.size(), out.data(), static_cast<int>(out.size()),
                             reinterpret_cast<const huffnode *>(tree.data())),
              expand_ok);
    EXPECT_EQ(out, data);
  }
  // A tree built from skewed data codes the frequent byte shorter than 8 bits.
  std::array<uint64_t, 256> freq{};
  CountBytes(skewed, freq);
  // Half the size means an average below four bits a byte; the geometric draw makes 0 the most
  // frequent value, at about 30 percent.
  EXPECT_LT(HuffmanEncode(BuildHuffmanTree(freq), skewed).size(), skewed.size() / 2);
}

TEST(Huffman, DictionaryIsTheNodeTableAndTheRootIsLast) {
  std::array<uint64_t, 256> freq{};
  // The other 255 values have a count of zero and must get a code all the same.
  freq['a'] = 100;
  const HuffTree tree = BuildHuffmanTree(freq);
  const Bytes dict = EncodeHuffmanDictionary(tree);
  ASSERT_EQ(dict.size(), 1020u);
  // Every byte value is reachable from node 254 exactly once.
  std::vector<int> seen(256, 0);
  std::vector<int> todo{254};
  // The limit ends the walk if a damaged tree contains a cycle. A correct tree needs 255 steps,
  // one for each node.
  int steps = 0;
  while (!todo.empty() && steps++ < 1000) {
    const int n = todo.back();
    todo.pop_back();
    for (uint16_t v : {tree[n].bit0, tree[n].bit1}) {
      // Values below 256 are bytes; larger ones name a node after subtracting 256, so 256 is node
      // 0.
      if (v < 256) seen[v]++;
      else todo.push_back(v - 256);
    }
  }
  for (int b = 0; b < 256; b++) EXPECT_EQ(seen[b], 1) << b;
  EXPECT_EQ(GetU16(dict, 254 * 4), tree[254].bit0);
}

TEST(GraphicsOffsets, ThreeByteEntriesWithAbsentChunksAndTheHeaderlessTiles) {
  std::vector<std::optional<Bytes>> chunks(6);
  chunks[0] = Bytes{1, 2, 3};
  chunks[2] = Bytes(10, 9);
  chunks[3] = Bytes(4608, 4);  // the headerless chunk in this test
  chunks[4] = Bytes{7};
  const GraphicsFiles g = EncodeGraphics(chunks, 7, 3);
  // Seven entries of three bytes: six chunks and a closing one.
  ASSERT_EQ(g.header.size(), 21u);
  EXPECT_EQ(g.header[3], 0xFF);
  EXPECT_EQ(g.header[4], 0xFF);
  EXPECT_EQ(g.header[5], 0xFF);
  EXPECT_EQ(g.offsets[1], -1);
  EXPECT_EQ(g.offsets[5], -1);
  // The closing entry holds the file's length, which gives the last chunk an end.
  EXPECT_EQ(g.offsets[6], static_cast<int32_t>(g.graph.size()));
  HuffTree tree;
  // The tree is rebuilt from the written dictionary, so the chunks are decoded with what a reader
  // of the files would have.
  for (int n = 0; n < 255; n++) tree[n] = {GetU16(g.dictionary, 4 * n), GetU16(g.dictionary, 4 * n + 2)};
  for (int c : {0, 2, 4}) {
    const int32_t at = g.offsets[c];
    EXPECT_EQ(GetU32(g.graph, at), chunks[c]->size());
    // The chunk runs to the next present entry.
    int next = c + 1;
    while (g.offsets[next] < 0) next++;
    Bytes coded(g.graph.begin() + at + 4, g.graph.begin() + g.offsets[next]);
    EXPECT_EQ(*HuffmanExpand(tree, coded, chunks[c]->size()), *chunks[c]);
  }
  // This chunk has no length word in front, so its codes begin at the offset itself and the reader
  // must know the size 4608.
  Bytes tiles(g.graph.begin() + g.offsets[3], g.graph.begin() + g.offsets[4]);
  EXPECT_EQ(*HuffmanExpand(tree, tiles, 4608), *chunks[3]);
}

TEST(PageFile, LayoutOffsetsLengthsAndFiller) {
  PageFileContent pf;
  pf.sprite_start = 2;
  pf.sound_start = 4;
  pf.pages = {Bytes(3, 1), std::nullopt, Bytes(5, 2), Bytes(6, 3), Bytes(2, 4), Bytes(4, 5)};
  pf.filler_before = {3};
  const Bytes f = EncodePageFile(pf);
  EXPECT_EQ(GetU16(f, 0), 6);
  EXPECT_EQ(GetU16(f, 2), 2);
  EXPECT_EQ(GetU16(f, 4), 4);
  // Three header words, then a four-byte offset and a two-byte length for each of six pages: 42
  // bytes.
  const size_t data = 6 + 6 * 6;
  EXPECT_EQ(GetU32(f, 6), data);
  EXPECT_EQ(GetU32(f, 10), 0u);                // the empty page
  EXPECT_EQ(GetU32(f, 14), data + 3);
  EXPECT_EQ(GetU32(f, 18), data + 3 + 5 + 1);  // one filler byte before page 3
  // The length table follows the 24 bytes of offsets, which puts page 2 at byte 34.
  EXPECT_EQ(GetU16(f, 6 + 24 + 2 * 2), 5);
  EXPECT_EQ(GetU16(f, 6 + 24 + 2 * 1), 0);
  EXPECT_EQ(f.size(), data + 3 + 5 + 1 + 6 + 2 + 4);
}

TEST(Sprites, ShapesRoundTripAndEmptyColumnsKeepTheirSlot) {
  std::mt19937 rng(9);
  for (int trial = 0; trial < 30; trial++) {
    Bytes px(4096);
    std::vector<bool> op(4096);
    // Opacity runs from none to four fifths of the pixels; density 0 gives a shape whose columns
    // are all empty.
    const int density = trial % 5;
    for (int i = 0; i < 4096; i++) {
      px[i] = static_cast<uint8_t>(rng());
      op[i] = density == 0 ? false : static_cast<int>(rng() % 5) < density;
    }
    if (trial == 7)
      for (int r = 0; r < 64; r++) op[r * 64 + 30] = false;  // a gap column inside the range
    const Bytes page = EncodeSprite(px, op);
    auto back = DecodeSprite(page);
    ASSERT_TRUE(back);
    for (int i = 0; i < 4096; i++) {
      ASSERT_EQ(back->second[i], op[i]) << i;
      // Transparent pixels also received random colours, and those are not expected to come back.
      if (op[i]) {
        ASSERT_EQ(back->first[i], px[i]);
      }
    }
  }
}

TEST(Pictures, MungeMatchesThePlanarLayout) {
  EXPECT_EQ(MungePicture({1, 2, 3, 4}, 4, 1), (Bytes{1, 2, 3, 4}));
  // Plane 0 takes columns 0 and 4, plane 1 columns 1 and 5, and so on.
  EXPECT_EQ(MungePicture({1, 2, 3, 4, 5, 6, 7, 8}, 8, 1), (Bytes{1, 5, 2, 6, 3, 7, 4, 8}));
  Bytes screen(64000);
  for (int i = 0; i < 64000; i++) screen[i] = static_cast<uint8_t>(i * 31 + i / 320);
  const Bytes planar = MungeScreen(screen);
  // Each plane holds 16000 bytes, 80 a row. Pixel (158, 77) is in plane 2 at 32000 + 6160 + 39 =
  // 38199.
  for (int y : {0, 77, 199})
    for (int x : {0, 1, 2, 3, 158, 319}) EXPECT_EQ(planar[(x % 4) * 16000 + y * 80 + x / 4], screen[y * 320 + x]);
  EXPECT_EQ(MungePicture(screen, 320, 200), planar);
  // A width of 6 does not divide into four equal planes.
  EXPECT_THROW(MungePicture(Bytes(6), 6, 1), std::invalid_argument);
}

TEST(Fonts, LocationsWidthsAndGlyphRows) {
  FontContent f;
  f.height = 3;
  f.widths['A'] = 2;
  f.glyphs['A'] = {1, 0, 0, 1, 1, 1};
  f.widths[128] = 1;
  f.glyphs[128] = {1, 1, 1};
  const Bytes b = EncodeFont(f);
  EXPECT_EQ(GetU16(b, 0), 3);
  // The height takes two bytes and the 256 locations 512, so the widths start at byte 514.
  // Locations count from the start of the chunk.
  const uint16_t at = GetU16(b, 2 + 2 * 'A');
  EXPECT_EQ(static_cast<int8_t>(b[2 + 512 + 'A']), 2);
  EXPECT_EQ(Bytes(b.begin() + at, b.begin() + at + 6), f.glyphs['A']);
  EXPECT_EQ(b[GetU16(b, 2 + 2 * 128)], 1);
  EXPECT_EQ(b[2 + 512 + 'B'], 0);
}

TEST(Audio, HeaderOffsetsAndChunkLayouts) {
  std::array<uint8_t, 16> ins{};
  ins[6] = 0x11;
  const Bytes ad = EncodeAdlibSound(20, ins, 4, {10, 20, 0});
  // Length 4, priority 2, instrument 16, block 1 and three notes: 26 bytes.
  ASSERT_EQ(ad.size(), 26u);
  EXPECT_EQ(GetU32(ad, 0), 3u);
  EXPECT_EQ(GetU16(ad, 4), 20);
  EXPECT_EQ(ad[6 + 6], 0x11);
  EXPECT_EQ(ad[22], 4);
  const Bytes mus = EncodeMusic({{0xB1, 0x20, 7}, {0xA1, 0x44, 0}});
  // Two commands of four bytes; the length word does not count itself, hence a chunk of 10.
  EXPECT_EQ(GetU16(mus, 0), 8);
  EXPECT_EQ(mus.size(), 10u);
  EXPECT_EQ(GetU16(mus, 4), 7);
  const AudioFiles a = EncodeAudio({Bytes(3), Bytes{}, Bytes(5)});
  ASSERT_EQ(a.header.size(), 16u);
  EXPECT_EQ(GetU32(a.header, 4), 3u);
  EXPECT_EQ(GetU32(a.header, 8), 3u);
  // Sizes 3, 0 and 5 give the offsets 0, 3, 3 and 8: an empty chunk shares its offset with the
  // next one.
  EXPECT_EQ(GetU32(a.header, 12), 8u);
}

TEST(NearFarCompression, GeneratedLevelsUseBothKindsOfCopy) {
  const auto levels = MakeLevels(1, 1);
  int near_total = 0, far_total = 0;
  for (int m = 0; m < 10; m++)
    for (const auto *plane : {&levels[m]->plane0, &levels[m]->plane1}) {
      const Bytes stored = CompressPlane(Words(plane->begin(), plane->end()), 0xABCD);
      int near_copies, far_copies;
      // The first two bytes are the stage length in bytes, halved here to get words. The counters
      // restart for each plane, so the totals are kept apart.
      CountCopies(Bytes(stored.begin() + 2, stored.end()), GetU16(stored, 0) / 2, &near_copies, &far_copies);
      near_total += near_copies;
      far_total += far_copies;
      EXPECT_LT(stored.size(), 8192u / 2);
    }
  // The sums cover 20 planes, so a single plane may lack one kind of copy.
  EXPECT_GT(near_total, 0);
  EXPECT_GT(far_total, 0);
}

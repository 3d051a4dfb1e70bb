// The three expansions on hand-made streams (the format's edge cases and damaged streams) and in
// round trips with the builder's encoders on random and adversarial data.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "data/compression.h"
#include "mkdata/encoders.h"

namespace {

using mkdata::Bytes;
using mkdata::Words;

// Expands a near/far stream into `words` words; returns the result and fills `out` (sized `words`,
// unwritten words 0xEEEE).
ExpandResult NearFar(const Bytes &source, int words, Words &out, int *produced = nullptr)
{
    out.assign(words, 0xEEEE);
    return CAL_OstrelExpand(source.data(), source.size(), out.data(), words * 2, produced);
}

TEST(NearFarExpansion, EscapedTagsAreLiteralWords)
{
    Words out;
    // 0xA700 then byte 0x12 gives 0xA712; 0xA800 then 0x34 gives 0xA834.
    EXPECT_EQ(NearFar({0x00, 0xA7, 0x12, 0x00, 0xA8, 0x34}, 2, out), expand_ok);
    EXPECT_EQ(out, (Words{0xA712, 0xA834}));
}

TEST(NearFarExpansion, NearCopyOfDistanceOneRepeatsThePreviousWord)
{
    Words out;
    EXPECT_EQ(NearFar({0x34, 0x12, 0x05, 0xA7, 0x01}, 6, out), expand_ok);
    EXPECT_EQ(out, (Words{0x1234, 0x1234, 0x1234, 0x1234, 0x1234, 0x1234}));
}

TEST(NearFarExpansion, OverlappingNearCopyRepeatsAPattern)
{
    Words out;
    // Two words, then 5 words copied from 2 back: 1 2 1 2 1 2 1.
    EXPECT_EQ(NearFar({0x01, 0x00, 0x02, 0x00, 0x05, 0xA7, 0x02}, 7, out), expand_ok);
    EXPECT_EQ(out, (Words{1, 2, 1, 2, 1, 2, 1}));
}

TEST(NearFarExpansion, FarCopyFromWordZero)
{
    Words out;
    // 7, 8, 9, then 3 words from absolute word 0.
    EXPECT_EQ(NearFar({0x07, 0x00, 0x08, 0x00, 0x09, 0x00, 0x03, 0xA8, 0x00, 0x00}, 6, out), expand_ok);
    EXPECT_EQ(out, (Words{7, 8, 9, 7, 8, 9}));
}

TEST(NearFarExpansion, CopyPastTheOutputLengthStopsTheExpansion)
{
    Words out;
    int produced = -1;
    // One literal, then a near copy of 5 words when only 3 are still wanted: the expansion stops there.
    EXPECT_EQ(NearFar({0x01, 0x00, 0x05, 0xA7, 0x01, 0x02, 0x00}, 4, out, &produced), expand_stopped);
    EXPECT_EQ(produced, 1);
    EXPECT_EQ(out[0], 1);
    EXPECT_EQ(out[1], 0xEEEE);
}

TEST(NearFarExpansion, OddLengthIsTruncatedToWholeWords)
{
    Words out(2, 0xEEEE);
    EXPECT_EQ(CAL_OstrelExpand(Bytes{0x01, 0x00, 0x02, 0x00}.data(), 4, out.data(), 3), expand_ok);
    EXPECT_EQ(out, (Words{1, 0xEEEE}));
}

struct DamagedStream
{
    const char *what;
    Bytes source;
    int words;
    ExpandResult expected;
};

TEST(NearFarExpansion, DamagedStreamsAreReportedNotFollowed)
{
    const DamagedStream cases[] = {
        {"near copy before the first word", {0x01, 0x00, 0x01, 0xA7, 0x02}, 2, expand_near_before_output},
        {"near copy as the first code", {0x01, 0xA7, 0x01}, 1, expand_near_before_output},
        {"near copy of distance 0", {0x01, 0x00, 0x01, 0xA7, 0x00}, 2, expand_near_before_output},
        {"far copy from the current word", {0x01, 0x00, 0x01, 0xA8, 0x01, 0x00}, 2, expand_far_beyond_output},
        {"far copy from far ahead", {0x01, 0x00, 0x01, 0xA8, 0xFF, 0xFF}, 2, expand_far_beyond_output},
        {"stream ends inside a word", {0x01, 0x00, 0x02}, 2, expand_source_short},
        {"stream ends before the escaped byte", {0x00, 0xA7}, 1, expand_source_short},
        {"stream ends before the near distance", {0x01, 0x00, 0x02, 0xA7}, 3, expand_source_short},
        {"stream ends inside the far offset", {0x01, 0x00, 0x02, 0xA8, 0x00}, 3, expand_source_short},
        {"stream shorter than the output", {0x01, 0x00}, 4, expand_source_short},
        {"empty stream", {}, 1, expand_source_short},
    };
    for (const DamagedStream &c : cases)
    {
        Words out;
        EXPECT_EQ(NearFar(c.source, c.words, out), c.expected) << c.what;
        EXPECT_EQ(out.size(), (size_t)c.words) << c.what;
    }
}

TEST(RunLengthExpansion, TriplesAndLiterals)
{
    const uint16_t tag = 0xABCD;
    // literal 5; run of 3 x 7; count 0 writes nothing; the tag value itself stored as a run of 1.
    Words source = {5, tag, 3, 7, tag, 0, 9, tag, 1, tag, 6};
    Words out(6, 0xEEEE);
    int produced = 0;
    EXPECT_EQ(CA_RLEWexpand(source.data(), source.size(), out.data(), 12, tag, &produced), expand_ok);
    EXPECT_EQ(produced, 6);
    EXPECT_EQ(out, (Words{5, 7, 7, 7, tag, 6}));
}

TEST(RunLengthExpansion, RunIsCutAtTheEndOfTheDestination)
{
    const uint16_t tag = 0xABCD;
    Words source = {tag, 0xFFFF, 4};
    // The destination is 3 words of a 4-word block: the fourth must stay untouched.
    Words out(4, 0xEEEE);
    EXPECT_EQ(CA_RLEWexpand(source.data(), source.size(), out.data(), 6, tag), expand_ok);
    EXPECT_EQ(out, (Words{4, 4, 4, 0xEEEE}));
}

TEST(RunLengthExpansion, ShortSourceIsReported)
{
    const uint16_t tag = 0xABCD;
    const Words cases[] = {{}, {1, 2}, {1, tag}, {1, tag, 5}};
    for (const Words &source : cases)
    {
        Words out(4, 0xEEEE);
        int produced = -1;
        EXPECT_EQ(CA_RLEWexpand(source.data(), source.size(), out.data(), 8, tag, &produced), expand_source_short);
        EXPECT_LE(produced, 2);
    }
}

// A tree over the bytes 'a' (code 0) and 'b' (code 1) at the root, the other nodes unused.
std::vector<huffnode> RootOnlyTree(uint16_t zero, uint16_t one)
{
    std::vector<huffnode> table(HuffNodeCount, huffnode{0, 0});
    table[HuffRootNode] = {zero, one};
    return table;
}

TEST(HuffmanExpansion, RootByteExpandsEachBitFromTheLowBit)
{
    std::vector<huffnode> table = RootOnlyTree('a', 'b');
    uint8_t out[10] = {};
    // 0x06 = bits 0,1,1,0,0,0,0,0 from the low bit; then 0x01 gives b, a.
    const uint8_t source[] = {0x06, 0x01};
    EXPECT_EQ(CAL_HuffExpand(source, sizeof source, out, 10, table.data()), expand_ok);
    EXPECT_EQ(std::string((char *)out, 10), "abbaaaaaba");
    EXPECT_EQ(CAL_CheckHuffmanTree(table.data()), -1);
}

TEST(HuffmanExpansion, WalksInnerNodes)
{
    // Root: 0 -> node 3, 1 -> 'c'; node 3: 0 -> 'a', 1 -> 'b'. "a b c" = 00 01 1 -> bits 0,0,0,1,1.
    std::vector<huffnode> table = RootOnlyTree(256 + 3, 'c');
    table[3] = {'a', 'b'};
    const uint8_t source[] = {0x18};
    uint8_t out[3] = {};
    EXPECT_EQ(CAL_HuffExpand(source, sizeof source, out, 3, table.data()), expand_ok);
    EXPECT_EQ(std::string((char *)out, 3), "abc");
}

TEST(HuffmanExpansion, DamageIsReported)
{
    uint8_t out[16] = {};
    const uint8_t source[] = {0xFF, 0xFF};
    // A 1 bit that leads to node 255 (value 511), past the last node.
    std::vector<huffnode> outside = RootOnlyTree('a', 256 + 255);
    EXPECT_EQ(CAL_HuffExpand(source, sizeof source, out, 4, outside.data()), expand_bad_node);
    bool cyclic = true;
    EXPECT_EQ(CAL_CheckHuffmanTree(outside.data(), &cyclic), HuffRootNode);
    EXPECT_FALSE(cyclic);

    // The source runs out before the bytes asked for.
    std::vector<huffnode> plain = RootOnlyTree('a', 'b');
    EXPECT_EQ(CAL_HuffExpand(source, 1, out, 9, plain.data()), expand_source_short);
    EXPECT_EQ(CAL_HuffExpand(source, sizeof source, out, 0, plain.data()), expand_bad_length);
    EXPECT_EQ(CAL_HuffExpand(source, sizeof source, nullptr, 4, plain.data()), expand_bad_length);

    // A cycle (root -> node 5 -> root) never emits; the walk ends with the source.
    std::vector<huffnode> cycle = RootOnlyTree(256 + 5, 'b');
    cycle[5] = {256 + HuffRootNode, 256 + HuffRootNode};
    const uint8_t zeros[64] = {};
    EXPECT_EQ(CAL_HuffExpand(zeros, sizeof zeros, out, 4, cycle.data()), expand_source_short);
    EXPECT_EQ(CAL_CheckHuffmanTree(cycle.data(), &cyclic), 5);
    EXPECT_TRUE(cyclic);

    // Shared subtrees are not cycles.
    std::vector<huffnode> shared = RootOnlyTree(256 + 1, 256 + 2);
    shared[1] = {256 + 0, 'x'};
    shared[2] = {256 + 0, 'y'};
    shared[0] = {'p', 'q'};
    EXPECT_EQ(CAL_CheckHuffmanTree(shared.data(), &cyclic), -1);
    EXPECT_FALSE(cyclic);
}

// ---- Round trips with the builder's encoders ----

// Word streams that stress the near/far coder: random words, words with the tag bytes 0xA7 and 0xA8
// as high byte, long runs, repeats at distances beyond 255, and a single word.
std::vector<Words> AdversarialWordStreams()
{
    std::mt19937 random(12345);
    std::vector<Words> streams;
    Words noise(3000);
    for (uint16_t &w : noise)
        w = (uint16_t)random();
    streams.push_back(noise);
    Words tags(2000);
    for (size_t i = 0; i < tags.size(); i++)
        tags[i] = (uint16_t)(((i & 1) ? 0xA700 : 0xA800) | (random() & 0xFF));
    streams.push_back(tags);
    streams.push_back(Words(5000, 0xA700));
    streams.push_back(Words(4096, 1));
    Words far;
    for (int i = 0; i < 4000; i++)
        far.push_back((uint16_t)(i % 700 < 350 ? i % 350 : 0xA8A7));
    streams.push_back(far);
    Words small(8);
    for (uint16_t &w : small)
        w = (uint16_t)(random() % 3 + 0xA6FF);
    streams.push_back(small);
    streams.push_back(Words{0xA7A8});
    // A map-like plane: mostly a few codes in runs.
    Words plane(4096);
    for (size_t i = 0; i < plane.size(); i++)
        plane[i] = (uint16_t)((i / 64) % 7 == 0 || i % 64 == 0 ? 1 : 107 + (i / 512));
    streams.push_back(plane);
    return streams;
}

TEST(CompressionRoundTrip, NearFarStreamsExpandToTheirInput)
{
    for (const Words &input : AdversarialWordStreams())
    {
        Bytes packed = mkdata::NearFarCompress(input);
        Words out;
        EXPECT_EQ(NearFar(packed, (int)input.size(), out), expand_ok) << input.size() << " words";
        EXPECT_EQ(out, input);
    }
}

TEST(CompressionRoundTrip, NearFarEncoderEmitsNearAndFarCopies)
{
    // The far-copy stream repeats blocks 700 words apart: the encoder must really emit copies, or
    // the round trips above prove only literals.
    Words input = AdversarialWordStreams()[4];
    Bytes packed = mkdata::NearFarCompress(input);
    EXPECT_LT(packed.size(), input.size());
}

TEST(CompressionRoundTrip, RunLengthStreamsExpandToTheirInput)
{
    const uint16_t tags[] = {0xABCD, 0x0001, 0xA700};
    for (uint16_t tag : tags)
    {
        for (const Words &input : AdversarialWordStreams())
        {
            Words packed = mkdata::RlewCompress(input, tag);
            Words out(input.size(), 0xEEEE);
            EXPECT_EQ(CA_RLEWexpand(packed.data(), packed.size(), out.data(), (int)input.size() * 2, tag), expand_ok);
            EXPECT_EQ(out, input) << "tag " << tag;
        }
    }
}

TEST(CompressionRoundTrip, StoredPlaneThroughBothStages)
{
    const uint16_t tag = 0xABCD;
    Words plane = AdversarialWordStreams().back();
    Bytes stored = mkdata::CompressPlane(plane, tag);
    ASSERT_GE(stored.size(), 2u);
    int expanded = stored[0] | (stored[1] << 8);
    Words stage1((expanded + 1) / 2);
    int produced = 0;
    ASSERT_EQ(CAL_OstrelExpand(stored.data() + 2, stored.size() - 2, stage1.data(), expanded, &produced), expand_ok);
    EXPECT_EQ(stage1[0], 8192); // the full plane length, skipped
    Words out(4096, 0xEEEE);
    EXPECT_EQ(CA_RLEWexpand(stage1.data() + 1, produced - 1, out.data(), 8192, tag), expand_ok);
    EXPECT_EQ(out, plane);
}

TEST(CompressionRoundTrip, HuffmanCodedBlocksExpandToTheirInput)
{
    std::mt19937 random(777);
    std::vector<Bytes> blocks;
    Bytes noise(20000);
    for (uint8_t &b : noise)
        b = (uint8_t)random();
    blocks.push_back(noise);
    blocks.push_back(Bytes(10000, 0));         // one byte value only
    Bytes skewed(30000);
    for (size_t i = 0; i < skewed.size(); i++)
        skewed[i] = (uint8_t)(random() % 100 < 90 ? 7 : random() % 4);
    blocks.push_back(skewed);
    blocks.push_back(Bytes{42});

    std::array<uint64_t, 256> counts{};
    for (const Bytes &b : blocks)
        mkdata::CountBytes(b, counts);
    mkdata::HuffTree tree = mkdata::BuildHuffmanTree(counts);
    Bytes dictionary = mkdata::EncodeHuffmanDictionary(tree);
    ASSERT_EQ(dictionary.size(), 1020u);
    std::vector<huffnode> table(HuffNodeCount);
    for (int i = 0; i < HuffNodeCount; i++)
        table[i] = {mkdata::GetU16(dictionary, 4 * i), mkdata::GetU16(dictionary, 4 * i + 2)};
    EXPECT_EQ(CAL_CheckHuffmanTree(table.data()), -1);

    for (const Bytes &input : blocks)
    {
        Bytes coded = mkdata::HuffmanEncode(tree, input);
        Bytes out(input.size(), 0xEE);
        EXPECT_EQ(CAL_HuffExpand(coded.data(), coded.size(), out.data(), (int)out.size(), table.data()), expand_ok);
        EXPECT_EQ(out, input) << input.size() << " bytes";
        // Half of the code cannot hold all of a long block.
        if (input.size() > 100)
        {
            EXPECT_EQ(CAL_HuffExpand(coded.data(), coded.size() / 2, out.data(), (int)out.size(), table.data()),
                      expand_source_short);
        }
    }
}

TEST(ReadHelpers, LittleEndianWordsAndLongWords)
{
    const uint8_t bytes[] = {0x34, 0x12, 0x78, 0x56, 0x34, 0x12};
    const uint8_t *ptr = bytes;
    EXPECT_EQ(READWORD(ptr), 0x1234);
    EXPECT_EQ(READLONGWORD(ptr), 0x12345678u);
    EXPECT_EQ(ptr, bytes + 6);
}

} // namespace

// The three expansions of the data files: the near/far-pointer stage and the run-length stage of
// the map planes, and the Huffman coding of the graphics chunks. Each routine is bounded on both
// sides: it never reads past `sourcelength` bytes nor writes past `length` bytes, and it reports a
// damaged stream by its result instead of reading or writing out of bounds. The caller names the
// file and ends the program.
#ifndef TARNVALE_DATA_COMPRESSION_H
#define TARNVALE_DATA_COMPRESSION_H

#include <cstddef>
#include <cstdint>

// One node of the graphics Huffman tree: what a 0 bit and a 1 bit lead to. A value below 256 is a
// finished byte; a value v of 256 or more leads to node v - 256.
struct huffnode
{
    uint16_t bit0;
    uint16_t bit1;
};

// Nodes in a Huffman dictionary (1020 bytes on disk); the last one, node 254, is the root.
constexpr int HuffNodeCount = 255;
constexpr int HuffRootNode = 254;

// High bytes of the two pointer tags of the near/far-pointer stage.
constexpr uint8_t NearTag = 0xA7;
constexpr uint8_t FarTag = 0xA8;

// How an expansion ended.
enum ExpandResult
{
    expand_ok = 0,             // the whole output was produced
    expand_stopped,            // a copy would have passed the output length: the expansion stopped
                               // there, as the map format defines (the rest of the output is unwritten)
    expand_source_short,       // the compressed bytes ran out before the output was complete
    expand_near_before_output, // a near copy reached back before the first output word
    expand_far_beyond_output,  // a far copy started at or reached a word not yet produced
    expand_bad_node,           // a Huffman reference names a node outside 0 ... 254
    expand_bad_length,         // a zero length or a null destination
};

// A short English description of an expansion result, for messages ("a near copy reaches before the
// start of the output").
const char *ExpandResultText(ExpandResult result);

// The little-endian u16 / u32 at `ptr`, which stays where it is (no bound: the caller checks).
inline uint16_t LittleWord(const uint8_t *ptr)
{
    return (uint16_t)(ptr[0] | (ptr[1] << 8));
}
inline uint32_t LittleLong(const uint8_t *ptr)
{
    return (uint32_t)ptr[0] | ((uint32_t)ptr[1] << 8) | ((uint32_t)ptr[2] << 16) | ((uint32_t)ptr[3] << 24);
}

// Returns the little-endian u16 at `ptr` and advances `ptr` by 2 (no bound: the caller checks).
uint16_t READWORD(const uint8_t *&ptr);
// Returns the little-endian u32 at `ptr` and advances `ptr` by 4 (no bound: the caller checks).
uint32_t READLONGWORD(const uint8_t *&ptr);

// Near/far-pointer expansion of `sourcelength` compressed bytes into `length` / 2 words at `dest`.
// A copy whose count exceeds the words still wanted stops the expansion (expand_stopped, the format's
// rule); the words produced so far are stored in `*produced` (in words) when it is not null.
ExpandResult CAL_OstrelExpand(const uint8_t *source, size_t sourcelength, uint16_t *dest, int length,
                              int *produced = nullptr);

// Run-length expansion of `sourcelength` words at `source` into `length` / 2 words at `dest`: a word
// equal to `tag` is followed by a count and a value emitted count times, cut off at the end of `dest`.
// Any other word is copied. Returns expand_source_short when the source ends before `dest` is full
// (the unwritten words keep their contents); `*produced` gets the words written.
ExpandResult CA_RLEWexpand(const uint16_t *source, size_t sourcelength, uint16_t *dest, int length,
                           uint16_t tag, int *produced = nullptr);

// Huffman expansion of exactly `length` bytes from `sourcelength` coded bytes with the 255-node
// `table` (root node 254; bits taken from the least significant bit of each byte first).
ExpandResult CAL_HuffExpand(const uint8_t *source, size_t sourcelength, uint8_t *dest, int length,
                            const huffnode *table);

// Checks a Huffman tree before use: every node reachable from the root refers only to bytes or to
// nodes 0 ... 254, and no path from the root returns to a node already on it. Returns -1 when the tree
// is sound, else the first bad node; `*cyclic` (when not null) tells a cycle from a bad reference.
int CAL_CheckHuffmanTree(const huffnode *table, bool *cyclic = nullptr);

#endif

// The near/far-pointer, run-length and Huffman expansions, each bounded by its source and output.
#include "data/compression.h"

const char *ExpandResultText(ExpandResult result)
{
    switch (result)
    {
    case expand_ok: return "complete";
    case expand_stopped: return "a copy runs past the end of the output";
    case expand_source_short: return "the compressed data ends early";
    case expand_near_before_output: return "a near copy reaches before the start of the output";
    case expand_far_beyond_output: return "a far copy reaches beyond what has been produced";
    case expand_bad_node: return "a Huffman code refers to a node that does not exist";
    case expand_bad_length: return "zero length or no destination";
    }
    return "unknown damage";
}

uint16_t READWORD(const uint8_t *&ptr)
{
    uint16_t value = LittleWord(ptr);
    ptr += 2;
    return value;
}

uint32_t READLONGWORD(const uint8_t *&ptr)
{
    uint32_t value = LittleLong(ptr);
    ptr += 4;
    return value;
}

ExpandResult CAL_OstrelExpand(const uint8_t *source, size_t sourcelength, uint16_t *dest, int length,
                              int *produced)
{
    const uint8_t *end = source + sourcelength;
    uint16_t *out = dest;
    int wordsleft = length > 0 ? length / 2 : 0;
    ExpandResult result = expand_ok;

    while (wordsleft > 0)
    {
        // GUARD: every read is checked against the bytes actually read from the file.
        if (end - source < 2)
        {
            result = expand_source_short;
            break;
        }
        uint16_t word = READWORD(source);
        uint8_t tag = (uint8_t)(word >> 8);
        int count = word & 0xFF;

        if (tag != NearTag && tag != FarTag)
        {
            *out++ = word;
            wordsleft--;
            continue;
        }
        if (count == 0)
        {
            // An escaped tag: the next byte is the low byte of the literal word.
            if (end - source < 1)
            {
                result = expand_source_short;
                break;
            }
            *out++ = (uint16_t)((tag << 8) | *source++);
            wordsleft--;
            continue;
        }

        const uint16_t *copy;
        if (tag == NearTag)
        {
            if (end - source < 1)
            {
                result = expand_source_short;
                break;
            }
            int distance = *source++;
            wordsleft -= count;
            if (wordsleft < 0)
            {
                result = expand_stopped;
                break;
            }
            // GUARD: a near copy may not start before the first output word (distance 0 or more
            // words back than have been produced).
            if (distance == 0 || distance > out - dest)
            {
                result = expand_near_before_output;
                break;
            }
            copy = out - distance;
        }
        else
        {
            if (end - source < 2)
            {
                result = expand_source_short;
                break;
            }
            int offset = READWORD(source);
            wordsleft -= count;
            if (wordsleft < 0)
            {
                result = expand_stopped;
                break;
            }
            // GUARD: a far copy may only start at a word already produced. A copy that runs on into
            // its own output repeats the pattern, as a near copy does.
            if (offset >= out - dest)
            {
                result = expand_far_beyond_output;
                break;
            }
            copy = dest + offset;
        }
        // One word at a time in increasing order: an overlapping copy repeats its pattern.
        while (count--)
            *out++ = *copy++;
    }

    if (produced)
        *produced = (int)(out - dest);
    return result;
}

ExpandResult CA_RLEWexpand(const uint16_t *source, size_t sourcelength, uint16_t *dest, int length,
                           uint16_t tag, int *produced)
{
    uint16_t *out = dest;
    uint16_t *outend = dest + (length > 0 ? length / 2 : 0);
    const uint16_t *end = source + sourcelength;
    ExpandResult result = expand_ok;

    while (out < outend)
    {
        // GUARD: the source is bounded by the words the first stage produced.
        if (source >= end)
        {
            result = expand_source_short;
            break;
        }
        uint16_t value = *source++;
        if (value != tag)
        {
            *out++ = value;
            continue;
        }
        if (end - source < 2)
        {
            result = expand_source_short;
            break;
        }
        uint16_t count = *source++;
        value = *source++;
        // A run is cut off at the end of the destination.
        while (count-- && out < outend)
            *out++ = value;
    }

    if (produced)
        *produced = (int)(out - dest);
    return result;
}

ExpandResult CAL_HuffExpand(const uint8_t *source, size_t sourcelength, uint8_t *dest, int length,
                            const huffnode *table)
{
    if (length <= 0 || !dest)
        return expand_bad_length;

    uint8_t *out = dest;
    uint8_t *outend = dest + length;
    const uint8_t *end = source + sourcelength;
    const huffnode *root = &table[HuffRootNode];
    const huffnode *node = root;

    // Bits from the least significant bit of each byte upwards. The walk consumes one bit per step, so
    // the source bound also ends a walk that would otherwise loop through a damaged tree.
    while (source < end)
    {
        uint8_t byte = *source++;
        for (int bit = 0; bit < 8; bit++)
        {
            uint16_t value = (byte >> bit) & 1 ? node->bit1 : node->bit0;
            if (value < 256)
            {
                *out++ = (uint8_t)value;
                if (out == outend)
                    return expand_ok;
                node = root;
            }
            else
            {
                // GUARD: a reference past the last node.
                if (value - 256 >= HuffNodeCount)
                    return expand_bad_node;
                node = &table[value - 256];
            }
        }
    }
    return expand_source_short;
}

int CAL_CheckHuffmanTree(const huffnode *table, bool *cyclic)
{
    // Depth-first walk from the root: state 0 unvisited, 1 on the current path, 2 finished.
    uint8_t state[HuffNodeCount] = {};
    int stack[HuffNodeCount];
    uint8_t side[HuffNodeCount];
    int depth = 0;

    if (cyclic)
        *cyclic = false;
    stack[0] = HuffRootNode;
    side[0] = 0;
    state[HuffRootNode] = 1;
    depth = 1;
    while (depth > 0)
    {
        int node = stack[depth - 1];
        if (side[depth - 1] == 2)
        {
            state[node] = 2;
            depth--;
            continue;
        }
        uint16_t value = side[depth - 1] == 0 ? table[node].bit0 : table[node].bit1;
        side[depth - 1]++;
        if (value < 256)
            continue;
        int next = value - 256;
        if (next >= HuffNodeCount)
            return node;
        if (state[next] == 1)
        {
            if (cyclic)
                *cyclic = true;
            return node;
        }
        if (state[next] == 2)
            continue;
        // The path holds each node at most once, so it never exceeds 255 entries.
        state[next] = 1;
        stack[depth] = next;
        side[depth] = 0;
        depth++;
    }
    return -1;
}

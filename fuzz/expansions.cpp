// Fuzz target: the three expansions called directly, on exactly sized heap blocks so the sanitizer
// sees any read or write outside them, with trees that may be damaged.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "data/compression.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The first byte picks the expansion and the next two give the output length, so a shorter
    // input has nothing to run.
    if (size < 3)
        return 0;
    const int which = data[0] % 3;
    // Adding 1 rules out a zero length: bytes 0, 0 give 1 and 0xFF, 0xFF give 65536.
    const int length = (data[1] | (data[2] << 8)) + 1; // output bytes, 1 ... 65536
    data += 3;
    size -= 3;

    if (which == 0)
    {
        std::vector<uint8_t> source(data, data + size);
        std::vector<uint16_t> out((size_t)length / 2 + 1);
        int produced = 0;
        ExpandResult result = CAL_OstrelExpand(source.data(), source.size(), out.data(), length, &produced);
        // Produced counts 16-bit words, so a full expansion to length 7 must report exactly 3; a
        // failed one may stop at any count up to that.
        if (produced < 0 || produced > length / 2 || (result == expand_ok && produced != length / 2))
            abort();
    }
    else if (which == 1)
    {
        std::vector<uint16_t> source(size / 2);
        if (!source.empty())
            memcpy(source.data(), data, source.size() * 2);
        std::vector<uint16_t> out((size_t)length / 2 + 1);
        int produced = 0;
        // The source's own first word serves as the run tag, so a non-empty source starts with a
        // tag.
        ExpandResult result =
            CA_RLEWexpand(source.data(), source.size(), out.data(), length, source.empty() ? 0 : source[0], &produced);
        if (produced < 0 || produced > length / 2 || (result == expand_ok && produced != length / 2))
            abort();
    }
    else
    {
        std::vector<huffnode> table(HuffNodeCount, huffnode{0, 0});
        // Tree bytes come first and only what follows them is coded data; a short input leaves the
        // remaining nodes zero and the source empty.
        size_t treebytes = size < (size_t)HuffNodeCount * 4 ? size : (size_t)HuffNodeCount * 4;
        for (size_t i = 0; i + 1 < treebytes; i += 2)
        {
            uint16_t value = (uint16_t)(data[i] | (data[i + 1] << 8));
            if ((i / 2) % 2 == 0)
                table[i / 4].bit0 = value;
            else
                table[i / 4].bit1 = value;
        }
        bool cyclic = false;
        // The verdict is ignored on purpose: the expansion below must stay within its blocks on a
        // rejected tree too.
        CAL_CheckHuffmanTree(table.data(), &cyclic);
        std::vector<uint8_t> source(data + treebytes, data + size);
        std::vector<uint8_t> out((size_t)length);
        CAL_HuffExpand(source.data(), source.size(), out.data(), length, table.data());
    }
    return 0;
}

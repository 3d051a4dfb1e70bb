// Writers and reference readers of the game's binary data formats (see encoders.h).
#include "mkdata/encoders.h"

#include <algorithm>
#include <cstring>
#include <queue>
#include <stdexcept>

namespace mkdata {

// Appending at the end lets the writers below use out.size() as the file offset of whatever comes
// next. 0x1234 goes out as 34 12.
void PutU16(Bytes &out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v & 0xFF));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

void PutU32(Bytes &out, uint32_t v) {
  for (int i = 0; i < 4; i++) out.push_back(static_cast<uint8_t>((v >> (8 * i)) & 0xFF));
}

uint16_t GetU16(const Bytes &in, size_t at) {
  return static_cast<uint16_t>(in[at] | (in[at + 1] << 8));
}

// Bytes are widened to 32 bits before shifting, because a byte of 0x80 or more moved up by 24
// would not fit a signed int.
uint32_t GetU32(const Bytes &in, size_t at) {
  return static_cast<uint32_t>(in[at]) | (static_cast<uint32_t>(in[at + 1]) << 8) |
         (static_cast<uint32_t>(in[at + 2]) << 16) | (static_cast<uint32_t>(in[at + 3]) << 24);
}

// The highest index is written first and through at(), so a position past the end throws
// std::out_of_range before a byte has changed. SetU32 does the same, which is why its loop covers
// just the lower three bytes.
void SetU16(Bytes &in, size_t at, uint16_t v) {
  in.at(at + 1) = static_cast<uint8_t>(v >> 8);
  in[at] = static_cast<uint8_t>(v & 0xFF);
}

void SetU32(Bytes &in, size_t at, uint32_t v) {
  in.at(at + 3) = static_cast<uint8_t>(v >> 24);
  for (int i = 0; i < 3; i++) in[at + i] = static_cast<uint8_t>((v >> (8 * i)) & 0xFF);
}

Bytes WordsToBytes(const Words &w) {
  Bytes b;
  b.reserve(w.size() * 2);
  for (uint16_t v : w) PutU16(b, v);
  return b;
}

Words BytesToWords(const Bytes &b) {
  Words w(b.size() / 2);
  for (size_t i = 0; i < w.size(); i++) w[i] = GetU16(b, 2 * i);
  return w;
}

// ---------------------------------------------------------------- near/far pointers

static constexpr uint8_t kNearTag = 0xA7;
// A word whose high byte equals either tag is read as the start of a copy, so plain data with such
// a high byte has to be escaped.
static constexpr uint8_t kFarTag = 0xA8;

// Works greedily: at each position it takes the longest match found among earlier words, writes a
// copy or a single literal, then records the positions it passed so that later searches can find
// them.
Bytes NearFarCompress(const Words &input) {
  Bytes out;
  const size_t n = input.size();
  out.reserve(n * 2 + 16);
  // Hash chains over pairs of words find earlier matches quickly; chains are walked newest
  // first, so among equally long matches the nearest one (a near copy) wins.
  constexpr size_t kHashSize = 1 << 14;
  // head holds the newest position of each hash bucket and prev links a position to the next older
  // one in its bucket; -1 ends a chain.
  std::vector<int32_t> head(kHashSize, -1), prev(n, -1);
  // Reads input[i + 1], so callers must first make sure a following word exists.
  auto hash_at = [&](size_t i) -> size_t {
    uint32_t h = (static_cast<uint32_t>(input[i]) * 2654435761u) ^ (static_cast<uint32_t>(input[i + 1]) * 40503u);
    return (h >> 8) & (kHashSize - 1);
  };
  // The last word has no partner to form a pair and is left out of the chains.
  auto insert = [&](size_t i) {
    if (i + 1 < n) {
      size_t h = hash_at(i);
      prev[i] = head[h];
      head[h] = static_cast<int32_t>(i);
    }
  };
  size_t i = 0;
  while (i < n) {
    size_t best_len = 0, best_pos = 0;
    if (i + 1 < n) {
      int chain = 0;
      // The cap of 256 candidates bounds the work on repetitive data, where a chain can grow as
      // long as the input. Different pairs may share a bucket; that does no harm, since the words
      // themselves are compared.
      for (int32_t j = head[hash_at(i)]; j >= 0 && chain < 256; j = prev[j], chain++) {
        size_t len = 0;
        // A copy reads its source one word at a time, so it may overlap what it writes.
        while (len < 255 && i + len < n && input[j + len] == input[i + len]) len++;
        if (len > best_len || (len == best_len && len > 0 && i - j <= 255 && i - best_pos > 255)) {
          best_len = len;
          best_pos = static_cast<size_t>(j);
        }
        // A count byte holds no more than 255 and the near form is the shortest copy, so searching
        // further cannot improve on this match.
        if (best_len == 255 && i - best_pos <= 255) break;
      }
    }
    // Without a match best_pos is still 0 and this distance means nothing; best_len then keeps
    // both copy branches from being taken.
    const size_t dist = i - best_pos;
    // A near copy takes 3 bytes, so it pays from two words (4 bytes) on. A far copy takes 4 bytes
    // and needs three words to gain. For the input 5 5 5 5 the first word is a literal and the
    // rest becomes count 3, tag, distance 1.
    if (best_len >= 2 && dist <= 255) {
      out.push_back(static_cast<uint8_t>(best_len));
      out.push_back(kNearTag);
      out.push_back(static_cast<uint8_t>(dist));
    } else if (best_len >= 3 && best_pos <= 0xFFFF) {
      // The position is an absolute word index stored in 16 bits, so matches starting beyond word
      // 65535 cannot be expressed this way and fall through to the literal.
      out.push_back(static_cast<uint8_t>(best_len));
      out.push_back(kFarTag);
      PutU16(out, static_cast<uint16_t>(best_pos));
    } else {
      const uint16_t w = input[i];
      const uint8_t hi = static_cast<uint8_t>(w >> 8);
      // The escape is a count of 0, the tag, then the low byte: 0xA712 is stored as 00 A7 12,
      // three bytes instead of two.
      if (hi == kNearTag || hi == kFarTag) {
        out.push_back(0);
        out.push_back(hi);
        out.push_back(static_cast<uint8_t>(w & 0xFF));
      } else {
        PutU16(out, w);
      }
      // A match too short or too far to be used may have left another length here; exactly one
      // word was written, so the position must advance by one.
      best_len = 1;
    }
    // Positions inside a copy are recorded too, so later matches may start in its middle. Doing
    // this after the search keeps a position from matching itself.
    for (size_t k = 0; k < best_len; k++) insert(i + k);
    i += best_len;
  }
  return out;
}

// Items are 2, 3 or 4 bytes long, so words may start at odd byte positions. Reading ends once the
// requested words are there; source bytes left over are ignored.
std::optional<Words> NearFarExpand(const Bytes &source, size_t words) {
  Words out;
  out.reserve(words);
  size_t at = 0;
  while (out.size() < words) {
    if (at + 2 > source.size()) return std::nullopt;
    const uint16_t w = GetU16(source, at);
    at += 2;
    const uint8_t tag = static_cast<uint8_t>(w >> 8), count = static_cast<uint8_t>(w & 0xFF);
    if (tag == kNearTag || tag == kFarTag) {
      if (count == 0) {
        if (at >= source.size()) return std::nullopt;
        out.push_back(static_cast<uint16_t>((tag << 8) | source[at++]));
        continue;
      }
      size_t from;
      if (tag == kNearTag) {
        if (at >= source.size()) return std::nullopt;
        const size_t d = source[at++];
        // Distance 0 would name the word about to be written, and a larger distance than the
        // output so far would reach before its start.
        if (d == 0 || d > out.size()) return std::nullopt;
        from = out.size() - d;
      } else {
        if (at + 2 > source.size()) return std::nullopt;
        from = GetU16(source, at);
        at += 2;
        if (from >= out.size()) return std::nullopt;
      }
      if (out.size() + count > words) return std::nullopt;
      // Appending one word at a time keeps from + k inside the output even when the count exceeds
      // the distance: distance 1 with count 3 repeats the last word three times.
      for (size_t k = 0; k < count; k++) out.push_back(out[from + k]);
    } else {
      out.push_back(w);
    }
  }
  return out;
}

// ---------------------------------------------------------------- run length

Words RlewCompress(const Words &input, uint16_t tag) {
  Words out;
  size_t i = 0;
  while (i < input.size()) {
    size_t run = 1;
    while (i + run < input.size() && input[i + run] == input[i] && run < 0xFFFF) run++;
    // A triple takes three words, so a run of three gains nothing and four is the first that
    // shrinks. A tag in the data must be wrapped even when single, as (tag, 1, tag), or the reader
    // would take it for a run.
    if (run >= 4 || input[i] == tag) {
      out.push_back(tag);
      out.push_back(static_cast<uint16_t>(run));
      out.push_back(input[i]);
    } else {
      for (size_t k = 0; k < run; k++) out.push_back(input[i]);
    }
    i += run;
  }
  return out;
}

std::optional<Words> RlewExpand(const Words &source, size_t words, uint16_t tag) {
  Words out;
  out.reserve(words);
  size_t at = 0;
  while (out.size() < words) {
    if (at >= source.size()) return std::nullopt;
    const uint16_t v = source[at++];
    if (v != tag) {
      out.push_back(v);
      continue;
    }
    if (at + 2 > source.size()) return std::nullopt;
    const uint16_t count = source[at], value = source[at + 1];
    at += 2;
    // A run reaching past the requested length is cut there, not refused as an overlong copy is in
    // NearFarExpand. A count of 0 adds nothing.
    for (uint32_t k = 0; k < count && out.size() < words; k++) out.push_back(value);
  }
  return out;
}

Bytes CompressPlane(const Words &plane, uint16_t tag) {
  Words stage;
  // This length is in bytes of the bare plane, before run-length coding: 4096 words give 8192.
  stage.push_back(static_cast<uint16_t>(plane.size() * 2));
  Words rle = RlewCompress(plane, tag);
  stage.insert(stage.end(), rle.begin(), rle.end());
  Bytes nf = NearFarCompress(stage);
  Bytes out;
  // The prefix tells how many bytes the near/far stream expands to, not how many are stored;
  // ExpandPlane needs it to know when to stop.
  PutU16(out, static_cast<uint16_t>(stage.size() * 2));
  out.insert(out.end(), nf.begin(), nf.end());
  return out;
}

std::optional<Words> ExpandPlane(const Bytes &stored, uint16_t tag, size_t words) {
  if (stored.size() < 2) return std::nullopt;
  const size_t e = GetU16(stored, 0);
  Bytes rest(stored.begin() + 2, stored.end());
  auto stage = NearFarExpand(rest, e / 2);
  // An empty stage has no leading length word to step over, so begin() + 1 would be invalid.
  if (!stage || stage->empty()) return std::nullopt;
  // The plane length in front is skipped without being compared; the caller's word count decides
  // how much is expanded.
  Words rle(stage->begin() + 1, stage->end());
  return RlewExpand(rle, words, tag);
}

// ---------------------------------------------------------------- Huffman

HuffTree BuildHuffmanTree(const std::array<uint64_t, 256> &frequencies) {
  // Items: value < 256 a byte, >= 256 an inner node (node = value - 256). Ties are broken by
  // creation order so the tree is the same on every platform.
  struct Item {
    uint64_t weight;
    uint32_t order;
    uint16_t value;
  };
  // std::priority_queue puts the greatest item on top, so the comparison is reversed to bring out
  // the lightest, and among equals the earliest made.
  auto later = [](const Item &a, const Item &b) {
    return a.weight != b.weight ? a.weight > b.weight : a.order > b.order;
  };
  std::priority_queue<Item, std::vector<Item>, decltype(later)> queue(later);
  uint32_t order = 0;
  // Bytes with a count of 0 are queued as well. That gives them codes and guarantees the 255
  // merges that fill the tree.
  for (int b = 0; b < 256; b++) queue.push({frequencies[b], order++, static_cast<uint16_t>(b)});
  HuffTree tree{};
  int next = 0;
  while (queue.size() > 1) {
    Item a = queue.top();
    queue.pop();
    Item b = queue.top();
    queue.pop();
    // The lighter item goes on the 0 branch. Both children exist before their parent, so a node
    // refers to lower-numbered nodes. With all counts 0, node 0 joins bytes 0 and 1.
    tree[next] = {a.value, b.value};
    queue.push({a.weight + b.weight, order++, static_cast<uint16_t>(256 + next)});
    next++;
  }
  // 256 leaves make exactly 255 inner nodes; the last one made, 254, is the root.
  return tree;
}

void CountBytes(const Bytes &data, std::array<uint64_t, 256> &frequencies) {
  for (uint8_t b : data) frequencies[b]++;
}

Bytes EncodeHuffmanDictionary(const HuffTree &tree) {
  Bytes out;
  for (const HuffNode &n : tree) {
    PutU16(out, n.bit0);
    PutU16(out, n.bit1);
  }
  return out;
}

// Code of every byte as a bit string from the root (bit 0 first).
static std::array<std::vector<uint8_t>, 256> HuffmanCodes(const HuffTree &tree) {
  std::array<std::vector<uint8_t>, 256> codes;
  struct Step {
    int node;
    std::vector<uint8_t> path;
  };
  // Walks the tree from the root with an explicit stack, carrying the bits taken so far along with
  // each node.
  std::vector<Step> stack{{254, {}}};
  // A full tree needs 255 steps; the limit makes the walk end on a table whose nodes form a loop.
  int guard = 0;
  while (!stack.empty() && guard++ < 4096) {
    Step s = std::move(stack.back());
    stack.pop_back();
    const uint16_t v[2] = {tree[s.node].bit0, tree[s.node].bit1};
    for (int bit = 0; bit < 2; bit++) {
      std::vector<uint8_t> p = s.path;
      p.push_back(static_cast<uint8_t>(bit));
      if (v[bit] < 256) {
        // When a damaged table names a byte twice, the first path found is kept. A byte that is
        // not reached keeps an empty code, which Encode refuses.
        if (codes[v[bit]].empty()) codes[v[bit]] = p;
      } else if (v[bit] - 256 < 255) {
        stack.push_back({v[bit] - 256, std::move(p)});
      }
    }
  }
  return codes;
}

Bytes HuffmanEncode(const HuffTree &tree, const Bytes &data) { return HuffmanCoder(tree).Encode(data); }

HuffmanCoder::HuffmanCoder(const HuffTree &tree) : codes_(HuffmanCodes(tree)) {}

Bytes HuffmanCoder::Encode(const Bytes &data) const {
  const auto &codes = codes_;
  Bytes out;
  out.reserve(data.size());
  uint8_t cur = 0;
  int nbits = 0;
  for (uint8_t b : data) {
    const auto &code = codes[b];
    if (code.empty()) throw std::invalid_argument("HuffmanEncode: byte without a code in the tree");
    for (uint8_t bit : code) {
      // Bits fill a byte from bit 0 upwards, in the order the walk from the root takes them: the
      // code 1, 0, 1 at the start of a byte gives 0x05.
      cur = static_cast<uint8_t>(cur | (bit << nbits));
      if (++nbits == 8) {
        out.push_back(cur);
        cur = 0;
        nbits = 0;
      }
    }
  }
  // The padding bits carry no mark; a reader has to know the expanded length to stop before them.
  if (nbits) out.push_back(cur);
  return out;
}

std::optional<Bytes> HuffmanExpand(const HuffTree &tree, const Bytes &source, size_t length) {
  Bytes out;
  out.reserve(length);
  int node = 254, depth = 0;
  for (size_t at = 0; out.size() < length; at++) {
    if (at >= source.size()) return std::nullopt;
    // The length is tested for each bit, so padding after the last byte is not decoded into extra
    // output.
    for (int bit = 0; bit < 8 && out.size() < length; bit++) {
      const uint16_t v = (source[at] >> bit) & 1 ? tree[node].bit1 : tree[node].bit0;
      if (v < 256) {
        out.push_back(static_cast<uint8_t>(v));
        node = 254;
        depth = 0;
      } else {
        if (v - 256 >= 255 || ++depth > 255) return std::nullopt;  // out of range or a cycle
        node = v - 256;
      }
    }
  }
  return out;
}

// ---------------------------------------------------------------- graphics

Bytes EncodeGraphicsHeader(const std::vector<int32_t> &offsets) {
  Bytes out;
  for (int32_t o : offsets) {
    // 0xFFFFFF is the mark for an absent chunk, which leaves 0xFFFFFE as the largest offset a
    // chunk can start at; EncodeGraphics checks for that.
    const uint32_t v = o < 0 ? 0xFFFFFFu : static_cast<uint32_t>(o);
    out.push_back(static_cast<uint8_t>(v & 0xFF));
    out.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
    out.push_back(static_cast<uint8_t>((v >> 16) & 0xFF));
  }
  return out;
}

GraphicsFiles EncodeGraphics(const std::vector<std::optional<Bytes>> &chunks, size_t entries,
                             int headerless_chunk) {
  if (entries == 0) throw std::invalid_argument("EncodeGraphics: no header entries");
  const size_t stored = entries - 1;
  std::array<uint64_t, 256> freq{};
  // One dictionary serves all chunks, so the counting pass must finish before the first chunk is
  // coded. It covers the same chunks the next loop stores; those beyond the header entries do not
  // influence the tree.
  for (size_t c = 0; c < stored && c < chunks.size(); c++)
    if (chunks[c]) CountBytes(*chunks[c], freq);
  GraphicsFiles files;
  const HuffTree tree = BuildHuffmanTree(freq);
  files.dictionary = EncodeHuffmanDictionary(tree);
  for (size_t c = 0; c < stored; c++) {
    if (c >= chunks.size() || !chunks[c]) {
      files.offsets.push_back(-1);
      continue;
    }
    if (files.graph.size() > 0xFFFFFE) throw std::invalid_argument("EncodeGraphics: file too large");
    // The offset is taken before the length prefix is added, so it points at the prefix where
    // there is one.
    files.offsets.push_back(static_cast<int32_t>(files.graph.size()));
    // The prefix is the expanded length, not the coded one. A headerless chunk lacks it, so its
    // reader must know the size by other means.
    if (static_cast<int>(c) != headerless_chunk) PutU32(files.graph, static_cast<uint32_t>(chunks[c]->size()));
    Bytes coded = HuffmanEncode(tree, *chunks[c]);
    files.graph.insert(files.graph.end(), coded.begin(), coded.end());
  }
  // The end entry lets the stored size of the last chunk be found by subtraction.
  files.offsets.push_back(static_cast<int32_t>(files.graph.size()));
  files.header = EncodeGraphicsHeader(files.offsets);
  return files;
}

// ---------------------------------------------------------------- page file

Bytes EncodePageFile(const PageFileContent &content) {
  const size_t n = content.pages.size();
  if (n > 0xFFFF) throw std::invalid_argument("EncodePageFile: too many pages");
  Bytes out;
  // An override changes this header word alone; the tables and pages below still follow the real
  // page count.
  PutU16(out, content.count_override ? *content.count_override : static_cast<uint16_t>(n));
  PutU16(out, content.sprite_start);
  PutU16(out, content.sound_start);
  const size_t table = out.size();
  // Room for all offsets (4 bytes each), then all lengths (2 bytes each), filled in as pages are
  // stored. With 3 pages the offsets start at 6, the lengths at 18 and the first page at 24.
  out.resize(table + 6 * n, 0);
  for (size_t i = 0; i < n; i++) {
    // The filler goes in before the test for an empty page, so it shifts later pages even when
    // page i itself is empty. An index listed twice still gives one byte.
    if (std::find(content.filler_before.begin(), content.filler_before.end(), static_cast<int>(i)) !=
        content.filler_before.end())
      out.push_back(0);
    if (!content.pages[i]) continue;  // empty page: offset 0, length 0
    const Bytes &p = *content.pages[i];
    if (p.size() > 0xFFFF) throw std::invalid_argument("EncodePageFile: page longer than 65535 bytes");
    SetU32(out, table + 4 * i, static_cast<uint32_t>(out.size()));
    SetU16(out, table + 4 * n + 2 * i, static_cast<uint16_t>(p.size()));
    out.insert(out.end(), p.begin(), p.end());
  }
  return out;
}

Bytes EncodeSoundInfo(const std::vector<std::pair<uint16_t, uint32_t>> &sounds) {
  Bytes out;
  for (const auto &s : sounds) {
    PutU16(out, s.first);
    // Just the low 16 bits are kept: a sound of 70000 bytes is stored as 4464.
    PutU16(out, static_cast<uint16_t>(s.second & 0xFFFF));
  }
  return out;
}

// ---------------------------------------------------------------- sprites

Bytes EncodeSprite(const Bytes &pixels, const std::vector<bool> &opaque) {
  if (pixels.size() != 4096 || opaque.size() != 4096)
    throw std::invalid_argument("EncodeSprite: need 64 x 64 pixels and opacity");
  // Starting values outside the 0..63 range let min and max work from the first opaque pixel; last
  // staying at -1 means none was found.
  int first = 64, last = -1;
  for (int c = 0; c < 64; c++)
    for (int r = 0; r < 64; r++)
      if (opaque[r * 64 + c]) {
        first = std::min(first, c);
        last = std::max(last, c);
      }
  if (last < 0) first = last = 0;
  const int ncols = last - first + 1;
  Bytes out;
  PutU16(out, static_cast<uint16_t>(first));
  PutU16(out, static_cast<uint16_t>(last));
  const size_t table = out.size();
  out.resize(table + 2 * ncols, 0);
  // Pixel bytes of every post first, then the post lists that point into them.
  struct Post {
    // Rows from start up to but not including end; pixels_at is the page offset of the pixel in
    // row start.
    int start, end;
    size_t pixels_at;
  };
  std::vector<std::vector<Post>> posts(ncols);
  for (int c = first; c <= last; c++) {
    int r = 0;
    while (r < 64) {
      if (!opaque[r * 64 + c]) {
        r++;
        continue;
      }
      int e = r;
      while (e < 64 && opaque[e * 64 + c]) e++;
      Post p{r, e, out.size()};
      for (int k = r; k < e; k++) out.push_back(pixels[k * 64 + c]);
      posts[c - first].push_back(p);
      r = e;
    }
  }
  for (int c = 0; c < ncols; c++) {
    // The list begins at the current end of the page, so its offset must be set before its posts
    // are added.
    SetU16(out, table + 2 * c, static_cast<uint16_t>(out.size()));
    for (const Post &p : posts[c]) {
      // end is at least 1 for a post, so this word cannot be 0 and a 0 can safely end the list.
      PutU16(out, static_cast<uint16_t>(p.end * 2));
      // The row is subtracted in advance so that a reader can add the row number directly. The
      // result may be negative: pixels at offset 6 for a post starting in row 10 give -4, stored
      // as 0xFFFC, and -4 + 10 is 6 again.
      PutU16(out, static_cast<uint16_t>(static_cast<int32_t>(p.pixels_at) - p.start));
      PutU16(out, static_cast<uint16_t>(p.start * 2));
    }
    PutU16(out, 0);
  }
  return out;
}

std::optional<std::pair<Bytes, std::vector<bool>>> DecodeSprite(const Bytes &page) {
  if (page.size() < 4) return std::nullopt;
  const int first = GetU16(page, 0), last = GetU16(page, 2);
  if (first > last || last > 63) return std::nullopt;
  if (4 + 2 * static_cast<size_t>(last - first + 1) > page.size()) return std::nullopt;
  Bytes pixels(4096, 0);
  std::vector<bool> opaque(4096, false);
  for (int c = first; c <= last; c++) {
    size_t at = GetU16(page, 4 + 2 * (c - first));
    for (int posts = 0;; posts++) {
      // The post limit ends the reading of a damaged list; 64 rows hold at most 32 posts separated
      // by gaps.
      if (at + 2 > page.size() || posts > 64) return std::nullopt;
      const int end2 = GetU16(page, at);
      if (end2 == 0) break;
      if (at + 6 > page.size()) return std::nullopt;
      // Read as signed, since the writer's subtraction of the start row can go below zero.
      const int pixoff = static_cast<int16_t>(GetU16(page, at + 2));
      const int start2 = GetU16(page, at + 4);
      at += 6;
      const int start = start2 / 2, end = end2 / 2;
      if (start >= end || end > 64) return std::nullopt;
      for (int r = start; r < end; r++) {
        // The check is on the sum, because a negative offset is valid as long as adding the row
        // lands inside the page.
        const long p = static_cast<long>(pixoff) + r;
        if (p < 0 || static_cast<size_t>(p) >= page.size()) return std::nullopt;
        pixels[r * 64 + c] = page[p];
        opaque[r * 64 + c] = true;
      }
    }
  }
  return std::make_pair(pixels, opaque);
}

// ---------------------------------------------------------------- pictures and fonts

Bytes MungePicture(const Bytes &linear, int width, int height) {
  if (width % 4 != 0 || width <= 0 || height <= 0 ||
      linear.size() != static_cast<size_t>(width) * static_cast<size_t>(height))
    throw std::invalid_argument("MungePicture: width must be a multiple of 4 and the size w*h");
  Bytes out(linear.size());
  // Each of the four planes holds every fourth column, q bytes per row. In an 8 x 2 picture q is 2
  // and pixel (5, 1) goes to 2 * (1 + 2 * 1) + 1 = 7.
  const int q = width / 4;
  for (int y = 0; y < height; y++)
    for (int x = 0; x < width; x++)
      out[static_cast<size_t>(q) * (y + height * (x % 4)) + x / 4] = linear[static_cast<size_t>(y) * width + x];
  return out;
}

Bytes MungeScreen(const Bytes &linear) {
  if (linear.size() != 64000) throw std::invalid_argument("MungeScreen: need 320 x 200 pixels");
  Bytes out(64000);
  // The same layout with fixed sizes, 80 bytes per row and 16000 per plane: pixel (5, 1) goes to
  // 16000 + 80 + 1 = 16081.
  for (int y = 0; y < 200; y++)
    for (int x = 0; x < 320; x++) out[(x % 4) * 16000 + y * 80 + x / 4] = linear[y * 320 + x];
  return out;
}

Bytes EncodeFont(const FontContent &font) {
  Bytes out;
  PutU16(out, static_cast<uint16_t>(font.height));
  const size_t loc = out.size();
  // Locations are filled in as glyphs are stored; an absent glyph keeps 0. The width table
  // follows, so glyph data starts at 2 + 512 + 256 = 770.
  out.resize(loc + 512, 0);
  for (int c = 0; c < 256; c++) out.push_back(static_cast<uint8_t>(font.widths[c]));
  for (int c = 0; c < 256; c++) {
    const int w = font.widths[c] > 0 ? font.widths[c] : 0;
    if (w == 0) continue;
    SetU16(out, loc + 2 * c, static_cast<uint16_t>(out.size()));
    const size_t need = static_cast<size_t>(w) * font.height;
    Bytes g = font.glyphs[c];
    // Forces the glyph to its declared size: missing pixels become unset and surplus ones are
    // dropped, so later glyphs stay where their locations say.
    g.resize(need, 0);
    out.insert(out.end(), g.begin(), g.end());
  }
  return out;
}

// ---------------------------------------------------------------- maps

MapFiles EncodeMaps(const std::vector<std::optional<LevelPlanes>> &levels, uint16_t tag) {
  MapFiles files;
  PutU16(files.maphead, tag);
  static const char kSignature[8] = {'T', 'V', 'M', 'A', 'P', 'S', '1', 0};
  files.gamemaps.assign(kSignature, kSignature + 8);
  // The header gets 60 entries however many levels are passed; levels beyond that are ignored.
  for (size_t m = 0; m < 60; m++) {
    if (m >= levels.size() || !levels[m]) {
      PutU32(files.maphead, 0xFFFFFFFFu);
      continue;
    }
    const LevelPlanes &lv = *levels[m];
    Bytes p0 = CompressPlane(Words(lv.plane0.begin(), lv.plane0.end()), tag);
    Bytes p1 = CompressPlane(Words(lv.plane1.begin(), lv.plane1.end()), tag);
    // The record stores the two compressed sizes in 16 bits.
    if (p0.size() > 0xFFFF || p1.size() > 0xFFFF) throw std::invalid_argument("EncodeMaps: plane too large");
    const uint32_t off0 = static_cast<uint32_t>(files.gamemaps.size());
    files.gamemaps.insert(files.gamemaps.end(), p0.begin(), p0.end());
    const uint32_t off1 = static_cast<uint32_t>(files.gamemaps.size());
    files.gamemaps.insert(files.gamemaps.end(), p1.begin(), p1.end());
    // The record comes after its planes, when their offsets are known; the header entry points at
    // the record, not at the planes.
    const uint32_t rec = static_cast<uint32_t>(files.gamemaps.size());
    PutU32(files.gamemaps, off0);
    PutU32(files.gamemaps, off1);
    PutU32(files.gamemaps, 0);
    PutU16(files.gamemaps, static_cast<uint16_t>(p0.size()));
    PutU16(files.gamemaps, static_cast<uint16_t>(p1.size()));
    PutU16(files.gamemaps, 0);
    PutU16(files.gamemaps, 64);  // width and height, then the name: not read by the game
    PutU16(files.gamemaps, 64);
    char name[16] = {};
    // Copying 15 characters into a zeroed field of 16 cuts longer names and leaves a final 0.
    std::strncpy(name, lv.name.c_str(), 15);
    files.gamemaps.insert(files.gamemaps.end(), name, name + 16);
    PutU32(files.maphead, rec);
  }
  return files;
}

// ---------------------------------------------------------------- audio

AudioFiles EncodeAudio(const std::vector<Bytes> &chunks) {
  AudioFiles files;
  for (const Bytes &c : chunks) {
    // Chunks carry no length here; it is the difference between neighbouring offsets. Sizes 10, 0
    // and 5 give 0, 10, 10, 15, so an empty chunk shows as two equal offsets.
    PutU32(files.header, static_cast<uint32_t>(files.data.size()));
    files.data.insert(files.data.end(), c.begin(), c.end());
  }
  PutU32(files.header, static_cast<uint32_t>(files.data.size()));
  return files;
}

Bytes EncodeAdlibSound(uint16_t priority, const std::array<uint8_t, 16> &instrument, uint8_t block,
                       const Bytes &notes) {
  Bytes out;
  // The length counts the notes alone, not the 23 bytes in front of them.
  PutU32(out, static_cast<uint32_t>(notes.size()));
  PutU16(out, priority);
  out.insert(out.end(), instrument.begin(), instrument.end());
  out.push_back(block);
  out.insert(out.end(), notes.begin(), notes.end());
  return out;
}

Bytes EncodeSpeakerSound(uint16_t priority, const Bytes &tones) {
  Bytes out;
  PutU32(out, static_cast<uint32_t>(tones.size()));
  PutU16(out, priority);
  out.insert(out.end(), tones.begin(), tones.end());
  // The closing 0 is not included in the stored length, so the chunk is one byte longer than its
  // header and tones.
  out.push_back(0);
  return out;
}

Bytes EncodeMusic(const std::vector<MusicCommand> &commands) {
  Bytes out;
  // The length word holds at most 65535, which allows 16383 commands of 4 bytes (65532).
  if (commands.size() * 4 > 0xFFFF) throw std::invalid_argument("EncodeMusic: piece too long");
  PutU16(out, static_cast<uint16_t>(commands.size() * 4));
  for (const MusicCommand &c : commands) {
    out.push_back(c.reg);
    out.push_back(c.value);
    PutU16(out, c.delay);
  }
  return out;
}

}  // namespace mkdata

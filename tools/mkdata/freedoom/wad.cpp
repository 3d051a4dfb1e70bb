// WAD directory, Doom pictures, textures and the palette (see wad.h).
#include "mkdata/freedoom/wad.h"

#include <cctype>
#include <stdexcept>

#include "mkdata/fixtures.h"

namespace mkdata {
namespace freedoom {

// Turns the bytes of a WAD into pictures of palette indices. The Wad constructor checks the
// directory once and indexes the lumps by name; the decoders then fetch copies of lumps through
// Get and check the offsets inside them. Wall textures take two steps: ReadTextures resolves patch
// numbers to lump names through PNAMES, and ComposeTexture decodes those lumps with DecodePicture
// and overlays them. Malformed data ends in a std::runtime_error, not in a partial result.
static int32_t GetI32(const Bytes &b, size_t at) { return static_cast<int32_t>(GetU32(b, at)); }
static int16_t GetI16(const Bytes &b, size_t at) { return static_cast<int16_t>(GetU16(b, at)); }

// An 8-byte NUL-padded name, upper case.
static std::string LumpName(const Bytes &b, size_t at) {
  // The caller must have checked that 8 bytes exist at `at`. A full 8-character name has no NUL,
  // so the count ends the loop.
  std::string n;
  for (size_t k = 0; k < 8 && b[at + k]; k++) n.push_back(static_cast<char>(std::toupper(b[at + k])));
  return n;
}

Wad::Wad(Bytes bytes, std::string label) : bytes_(std::move(bytes)), label_(std::move(label)) {
  auto fail = [&](const std::string &why) { throw std::runtime_error(label_ + ": " + why); };
  if (bytes_.size() < 12) fail("too short for a WAD header");
  const std::string ident(bytes_.begin(), bytes_.begin() + 4);
  if (ident != "IWAD" && ident != "PWAD") fail("not a WAD file");
  // Read as signed, so values of 2^31 and above turn negative and are refused. The sum below is
  // done in 64 bits so it cannot wrap: 2 entries at offset 12 need 12 + 32 = 44 bytes.
  const int32_t count = GetI32(bytes_, 4), dir = GetI32(bytes_, 8);
  // GUARD: a directory outside the file or a lump past its end is refused, not followed.
  if (count < 0 || dir < 0 || static_cast<uint64_t>(dir) + 16ull * static_cast<uint64_t>(count) > bytes_.size())
    fail("lump directory outside the file");
  for (int32_t i = 0; i < count; i++) {
    const size_t at = static_cast<size_t>(dir) + 16u * static_cast<size_t>(i);
    Lump l;
    l.offset = GetU32(bytes_, at);
    l.size = GetU32(bytes_, at + 4);
    l.name = LumpName(bytes_, at + 8);
    // Widened before adding: in 32 bits, offset 0xFFFFFFF0 plus size 0x20 would wrap to 0x10 and
    // pass. Get relies on this check and does none of its own.
    if (static_cast<uint64_t>(l.offset) + l.size > bytes_.size()) fail("lump " + l.name + " runs past the end of the file");
    // Must come before the push_back, while size() is still this lump's index. A duplicate name
    // overwrites the entry, yet both lumps stay in lumps_.
    by_name_[l.name] = lumps_.size();
    lumps_.push_back(l);
  }
}

Wad Wad::Open(const std::string &path) {
  const size_t slash = path.find_last_of('/');
  return Wad(ReadFileBytes(path), slash == std::string::npos ? path : path.substr(slash + 1));
}

bool Wad::Has(const std::string &name) const { return by_name_.count(name) != 0; }

Bytes Wad::Get(const std::string &name) const {
  auto it = by_name_.find(name);
  if (it == by_name_.end()) throw std::runtime_error(label_ + ": no lump " + name);
  const Lump &l = lumps_[it->second];
  // A lump of size 0 gives an empty result, so callers check the length before reading fields.
  return Bytes(bytes_.begin() + l.offset, bytes_.begin() + l.offset + l.size);
}

std::vector<std::string> Wad::Namespace(const std::string &start, const std::string &end) const {
  const std::string start2 = start.substr(0, 1) + start, end2 = end.substr(0, 1) + end;
  std::vector<std::string> out;
  // A flag rather than one range, so several marker pairs all contribute; without an end marker
  // the range runs to the end of the directory.
  bool inside = false;
  for (const Lump &l : lumps_) {
    if (l.name == start || l.name == start2) {
      inside = true;
      continue;
    }
    if (l.name == end || l.name == end2) {
      inside = false;
      continue;
    }
    // Drops nested markers such as "S1_START" by their suffix, even when they carry data.
    const bool marker = l.name.size() > 6 && (l.name.compare(l.name.size() - 6, 6, "_START") == 0);
    const bool marker_end = l.name.size() > 4 && (l.name.compare(l.name.size() - 4, 4, "_END") == 0);
    if (inside && l.size > 0 && !marker && !marker_end) out.push_back(l.name);
  }
  return out;
}

Picture DecodePicture(const Bytes &b, const std::string &what) {
  auto fail = [&](const std::string &why) { throw std::runtime_error("picture " + what + ": " + why); };
  if (b.size() < 8) fail("too short");
  Picture p;
  p.width = GetU16(b, 0);
  p.height = GetU16(b, 2);
  p.left = GetI16(b, 4);
  p.top = GetI16(b, 6);
  // GUARD: sizes beyond any picture of the source, and column tables past the lump, are refused.
  if (p.width == 0 || p.height == 0 || p.width > 4096 || p.height > 4096) fail("bad size");
  if (b.size() < 8 + 4u * static_cast<size_t>(p.width)) fail("column table past the end");
  // Posts cover only the opaque runs, so whatever they leave untouched stays transparent.
  p.pixels.assign(static_cast<size_t>(p.width) * p.height, -1);
  for (int x = 0; x < p.width; x++) {
    size_t at = GetU32(b, 8 + 4u * static_cast<size_t>(x));
    int top = -1;
    for (int posts = 0;; posts++) {
      if (at >= b.size() || posts > 1024) fail("post list of column " + std::to_string(x) + " runs away");
      const int delta = b[at];
      if (delta == 0xFF) break;
      // A delta not above the previous top is relative, which lets a column pass row 254: after a
      // post at 200, delta 100 gives 300. Starting from -1 makes a first delta of 0 absolute.
      top = delta > top ? delta : top + delta;
      if (at + 4 > b.size()) fail("post past the end");
      const int length = b[at + 1];
      if (at + 4 + static_cast<size_t>(length) > b.size()) fail("post past the end");
      for (int k = 0; k < length; k++) {
        const int y = top + k;
        // Rows outside the picture are dropped. The pixels start at byte 3, after delta, length
        // and an unused byte; another unused byte follows them, hence the step of 4 + length.
        if (y >= 0 && y < p.height) p.pixels[static_cast<size_t>(y) * p.width + x] = b[at + 3 + k];
      }
      at += 4 + static_cast<size_t>(length);
    }
  }
  return p;
}

Picture Mirrored(const Picture &p) {
  Picture m = p;
  for (int y = 0; y < p.height; y++)
    for (int x = 0; x < p.width; x++)
      m.pixels[static_cast<size_t>(y) * p.width + x] = p.pixels[static_cast<size_t>(y) * p.width + (p.width - 1 - x)];
  // With width 40, a left of 10 becomes 30; top is kept from the copy.
  m.left = p.width - p.left;
  return m;
}

std::map<std::string, Texture> ReadTextures(const Wad &wad, const std::string &lump_name) {
  const Bytes pn = wad.Get("PNAMES");
  auto fail = [&](const std::string &why) { throw std::runtime_error(wad.label() + " " + lump_name + ": " + why); };
  if (pn.size() < 4) fail("PNAMES too short");
  const int32_t np = GetI32(pn, 0);
  if (np < 0 || 4 + 8ull * static_cast<uint64_t>(np) > pn.size()) fail("PNAMES count past the end");
  std::vector<std::string> names;
  // Kept in file order, as patches refer to these names by position.
  for (int32_t k = 0; k < np; k++) names.push_back(LumpName(pn, 4 + 8u * static_cast<size_t>(k)));
  const Bytes t = wad.Get(lump_name);
  if (t.size() < 4) fail("too short");
  const int32_t n = GetI32(t, 0);
  if (n < 0 || 4 + 4ull * static_cast<uint64_t>(n) > t.size()) fail("count past the end");
  std::map<std::string, Texture> out;
  for (int32_t i = 0; i < n; i++) {
    const int32_t o = GetI32(t, 4 + 4u * static_cast<size_t>(i));
    if (o < 0 || static_cast<size_t>(o) + 22 > t.size()) fail("texture entry past the end");
    Texture tex;
    tex.name = LumpName(t, static_cast<size_t>(o));
    tex.width = GetU16(t, static_cast<size_t>(o) + 12);
    tex.height = GetU16(t, static_cast<size_t>(o) + 14);
    const int pc = GetU16(t, static_cast<size_t>(o) + 20);
    // Each patch entry takes 10 bytes, of which the first 6 are used: 2 patches at offset 100 need
    // 100 + 22 + 20 = 142 bytes.
    if (static_cast<size_t>(o) + 22 + 10u * static_cast<size_t>(pc) > t.size()) fail("patch list of " + tex.name + " past the end");
    for (int k = 0; k < pc; k++) {
      const size_t q = static_cast<size_t>(o) + 22 + 10u * static_cast<size_t>(k);
      const int index = GetU16(t, q + 4);
      if (index >= np) fail("patch index out of range in " + tex.name);
      tex.patches.push_back({GetI16(t, q), GetI16(t, q + 2), names[static_cast<size_t>(index)]});
    }
    // A repeated texture name replaces the earlier entry.
    out[tex.name] = tex;
  }
  return out;
}

Picture ComposeTexture(const Wad &wad, const Texture &tex) {
  Picture img;
  if (tex.width <= 0 || tex.height <= 0 || tex.width > 4096 || tex.height > 4096)
    throw std::runtime_error("texture " + tex.name + ": bad size");
  img.width = tex.width;
  img.height = tex.height;
  img.pixels.assign(static_cast<size_t>(tex.width) * tex.height, -1);
  // List order matters: later patches paint over earlier ones.
  for (const TexturePatch &tp : tex.patches) {
    // A patch missing from this WAD is skipped, leaving its area as it was, whereas a damaged one
    // throws.
    if (!wad.Has(tp.patch)) continue;
    const Picture p = DecodePicture(wad.Get(tp.patch), tp.patch);
    for (int y = 0; y < p.height; y++) {
      const int yy = tp.y + y;
      if (yy < 0 || yy >= tex.height) continue;
      for (int x = 0; x < p.width; x++) {
        const int xx = tp.x + x;
        // Transparent patch pixels leave what lies beneath. Origins may be negative: with tp.x =
        // -8, column 10 lands on 2 and columns 0 to 7 are clipped.
        if (xx >= 0 && xx < tex.width && p.at(x, y) >= 0) img.pixels[static_cast<size_t>(yy) * tex.width + xx] = p.at(x, y);
      }
    }
  }
  return img;
}

Palette ReadPlaypal(const Wad &wad) {
  const Bytes d = wad.Get("PLAYPAL");
  // One palette is 256 * 3 = 768 bytes; anything after it is ignored.
  if (d.size() < 768) throw std::runtime_error(wad.label() + ": PLAYPAL too short");
  Palette p;
  for (int i = 0; i < 256; i++)
    for (int c = 0; c < 3; c++) p[i][c] = d[3 * i + c];
  return p;
}

}  // namespace freedoom
}  // namespace mkdata

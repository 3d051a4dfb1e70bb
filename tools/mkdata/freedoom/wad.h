// Reading Freedoom's WAD files: the lump directory, Doom pictures (sprites, patches, faces),
// the TEXTURE1/PNAMES wall textures and flats. Everything is read from bytes in memory and
// every offset is checked: a damaged WAD gives std::runtime_error naming the file and lump,
// never an out-of-bounds read.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "mkdata/encoders.h"

namespace mkdata {
namespace freedoom {

// One lump of the directory: name (upper case, at most 8 characters), file offset and size.
struct Lump {
  std::string name;
  uint32_t offset = 0, size = 0;
};

// A WAD read whole into memory. A later lump of the same name wins.
class Wad {
 public:
  // Parses `bytes` (the whole file); `label` names it in error messages.
  Wad(Bytes bytes, std::string label);
  // Reads the file at `path`; throws std::runtime_error when it cannot be read or parsed.
  static Wad Open(const std::string &path);
  // True when a lump of this name exists.
  bool Has(const std::string &name) const;
  // The bytes of the lump named `name`; throws when it is absent.
  Bytes Get(const std::string &name) const;
  // The names of the lumps strictly between two markers ("S_START", "S_END"; the doubled
  // forms "SS_START" / "SS_END" count too), in directory order.
  std::vector<std::string> Namespace(const std::string &start, const std::string &end) const;
  // The file's label ("freedoom2.wad").
  const std::string &label() const { return label_; }
  // Every lump in directory order.
  const std::vector<Lump> &lumps() const { return lumps_; }

 private:
  Bytes bytes_;
  std::string label_;
  std::vector<Lump> lumps_;
  std::map<std::string, size_t> by_name_;
};

// A decoded Doom picture: width x height palette indices, −1 = transparent, indexed
// [y * width + x]; left/top offsets as stored (pivot column, rows above the floor line).
struct Picture {
  int width = 0, height = 0;
  int left = 0, top = 0;
  std::vector<int16_t> pixels;
  int16_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};
// Decodes a Doom picture (posts per column, "tall patch" rule for a top delta not above the
// previous one). Throws std::runtime_error naming `what` when the lump is damaged.
Picture DecodePicture(const Bytes &lump, const std::string &what);
// The same picture mirrored left to right; the pivot column becomes width − left.
Picture Mirrored(const Picture &p);

// A TEXTURE1 entry: size and patches (origin and patch lump name).
struct TexturePatch {
  int x = 0, y = 0;
  std::string patch;
};
struct Texture {
  std::string name;
  int width = 0, height = 0;
  std::vector<TexturePatch> patches;
};
// Parses PNAMES and a TEXTURE1/TEXTURE2 lump into textures by name.
std::map<std::string, Texture> ReadTextures(const Wad &wad, const std::string &lump_name);
// Composes a texture from its patches (lumps looked up in `wad`): width x height indices,
// −1 where no patch covers a pixel.
Picture ComposeTexture(const Wad &wad, const Texture &texture);

// The 256 colours of PLAYPAL palette 0.
using Palette = std::array<std::array<uint8_t, 3>, 256>;
Palette ReadPlaypal(const Wad &wad);

}  // namespace freedoom
}  // namespace mkdata

// Placeholder art drawn by code: wall and door textures, sprites, pictures, fonts, tiles
// and full screens. Every role gets its own colour and shape so that a screenshot shows what
// is what. This module is the one to swap when real art is converted from a free source.
#pragma once

#include <optional>
#include <vector>

#include "mkdata/encoders.h"

namespace mkdata {

// Nearest colour of the game palette to (r, g, b).
uint8_t NearestColour(int r, int g, int b);
// The 134 wall and door pages (4096 bytes each, column-major).
std::vector<Bytes> MakeWallPages();
// One wall or door page in the texel-coded form (see fixtures.h).
Bytes CodedWallPage(int page);
// The 436 sprites as encoded shapes.
std::vector<Bytes> MakeSpritePages();
// Graphics chunks 0..148 without the demos (chunks 139..142 are left empty for the level
// generator); unused chunks are absent. `episodes` sets how many episode pictures are lively.
std::vector<std::optional<Bytes>> MakeGraphicsChunks();
// Width and height of picture chunk c (3..134), as stored in the picture-size table.
std::pair<int, int> PictureSize(int chunk);

}  // namespace mkdata

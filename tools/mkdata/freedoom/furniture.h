// Furniture the builder draws itself where the converted art has no fitting picture: tables,
// beds, basins, urns, plants, lamps, a suit of armour, cages, a banner, barrels, a stove, wells
// and the like. Each is drawn in RGB in the 64 x 64 sprite frame (floor on row 63, or hung from
// row 0), lit from the upper left and outlined as the converted sprites are, then quantised to the
// game palette with the rest.
#pragma once

#include <cstdint>
#include <optional>

#include "mkdata/freedoom/images.h"

namespace mkdata {
namespace freedoom {

// The drawn picture of static map code `code` (23 .. 71), or nullopt where the converted
// picture is kept.
std::optional<RgbImage> DrawnFurniture(int code);
// True when code `code` gets a drawn picture in the converted set.
bool IsDrawnFurniture(int code);

}  // namespace freedoom
}  // namespace mkdata

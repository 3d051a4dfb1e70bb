// The contact sheet of a data set's decorations (`mkdata --overview` writes it as
// overview/statics.png): every static object's sprite on a dark floor, under its map code, its
// legend name and where its picture comes from (drawn by the builder, converted from Freedoom, or
// the procedural placeholder).
#pragma once

#include <vector>

#include "mkdata/encoders.h"
#include "mkdata/png_writer.h"

namespace mkdata {

// The sheet of sprites 2 .. 49 (map codes 23 .. 70) of `sprite_pages` (the set's 436 encoded
// shapes), two texels a sprite texel; `converted` tells a converted set from the procedural one.
// A damaged or missing page is drawn as an empty cell marked "damaged".
PngImage StaticsContactSheet(const std::vector<Bytes> &sprite_pages, bool converted);

}  // namespace mkdata

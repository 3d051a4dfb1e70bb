// The program's icon: a stone corridor seen down its length, lit from a doorway at the far end
// where a guard stands against the light, on a tile with rounded corners. Drawn by geometry at
// any size, every pixel the average of a grid of samples in linear light, so the small sizes stay
// clean and the large ones show the masonry.
#ifndef TARNVALE_MKDATA_ICON_H
#define TARNVALE_MKDATA_ICON_H

#include "mkdata/png_writer.h"

namespace mkdata {

// The smallest and largest icon sizes drawn, in pixels.
constexpr int kIconMinSize = 16;
constexpr int kIconMaxSize = 1024;

// The icon at `size` x `size` pixels (kIconMinSize..kIconMaxSize, else an empty picture), RGBA,
// transparent outside the tile.
PngImage DrawIcon(int size);

}  // namespace mkdata

#endif

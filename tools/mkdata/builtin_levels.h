// The hand-made levels of the free set: the files of tools/mkdata/levels (mapNN.txt, in the level
// text format), built into the builder (scripts/embed_rooms.cmake). They stand in for the
// generated levels of their maps, the first floor of each episode; a level folder given with
// `--levels DIR` replaces them as it replaces any map.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "mkdata/encoders.h"
#include "mkdata/room_library.h"

namespace mkdata {

// The level files in name order (generated source).
extern const EmbeddedFile kEmbeddedLevelFiles[];
extern const size_t kEmbeddedLevelFileCount;

// The built-in level of map `map` (0..59), parsed and checked by the solver as its episode and
// level require; nullopt when the builder holds none for it. Throws LevelTextError naming the
// file ("levels/map00.txt:LINE:COLUMN: ...") when a built-in file is bad.
std::optional<LevelPlanes> BuiltinLevel(int map);
// The maps that have a built-in level, in order.
std::vector<int> BuiltinLevelMaps();

}  // namespace mkdata

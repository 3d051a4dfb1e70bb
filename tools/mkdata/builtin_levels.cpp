// The built-in hand-made levels (see builtin_levels.h).
#include "mkdata/builtin_levels.h"

#include <cstdio>
#include <string>

#include "mkdata/level_folder.h"

namespace mkdata {

// Finds the level by comparing the map's file name with each embedded file's name; the text is
// parsed anew on every call.
std::optional<LevelPlanes> BuiltinLevel(int map) {
  const std::string name = LevelFileName(map);
  for (size_t i = 0; i < kEmbeddedLevelFileCount; i++) {
    const EmbeddedFile &f = kEmbeddedLevelFiles[i];
    // The explicit size means the embedded bytes need no terminating zero.
    if (name == f.name) return ReadLevelText("levels/" + name, std::string(reinterpret_cast<const char *>(f.data), f.size), map);
  }
  return std::nullopt;
}

std::vector<int> BuiltinLevelMaps() {
  std::vector<int> maps;
  // Maps form the outer loop, so the result ascends whatever the table's order.
  for (int m = 0; m < 60; m++)
    for (size_t i = 0; i < kEmbeddedLevelFileCount; i++)
      if (LevelFileName(m) == kEmbeddedLevelFiles[i].name) maps.push_back(m);
  return maps;
}

}  // namespace mkdata

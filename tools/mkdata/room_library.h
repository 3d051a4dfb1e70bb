// The library of designed rooms the playable generator packs into its levels: the files of
// tools/mkdata/rooms, built into the builder (scripts/embed_rooms.cmake), parsed once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "mkdata/level_text.h"

namespace mkdata {

// One built-in file: its name (e.g. "barracks.txt"), its bytes and their count.
struct EmbeddedFile {
  const char *name;
  const uint8_t *data;
  size_t size;
};
// The room files in name order (generated source).
extern const EmbeddedFile kEmbeddedRoomFiles[];
extern const size_t kEmbeddedRoomFileCount;

// Every room of the library, parsed on first use; throws LevelTextError naming a bad file.
const std::vector<RoomTemplate> &RoomLibrary();

}  // namespace mkdata

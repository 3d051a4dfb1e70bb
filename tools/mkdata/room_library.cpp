// The built-in room library (see room_library.h).
#include "mkdata/room_library.h"

#include <mutex>
#include <string>

namespace mkdata {

// Threads that arrive during the first parse wait in call_once until it is done. Rooms keep the
// order of the embedded file table, and the reference stays valid until the program exits.
const std::vector<RoomTemplate> &RoomLibrary() {
  static std::vector<RoomTemplate> rooms;
  static std::once_flag once;
  std::call_once(once, [] {
    for (size_t i = 0; i < kEmbeddedRoomFileCount; i++) {
      const EmbeddedFile &f = kEmbeddedRoomFiles[i];
      rooms.push_back(ParseRoomText(std::string("rooms/") + f.name, std::string(reinterpret_cast<const char *>(f.data), f.size)));
    }
  });
  return rooms;
}

}  // namespace mkdata

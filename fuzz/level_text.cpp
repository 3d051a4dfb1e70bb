// Fuzz target: the level text reader on whole levels and on room files. Every input either reads
// or is refused with a LevelTextError; nothing else may escape.
#include <string>

#include "mkdata/level_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string text(reinterpret_cast<const char *>(data), size);
    try
    {
        mkdata::LevelPlanes lv = mkdata::ParseLevelText("fuzz.txt", text);
        (void)lv;
    }
    catch (const mkdata::LevelTextError &)
    {
    }
    try
    {
        mkdata::RoomTemplate room = mkdata::ParseRoomText("fuzz.txt", text);
        (void)room;
    }
    catch (const mkdata::LevelTextError &)
    {
    }
    return 0;
}

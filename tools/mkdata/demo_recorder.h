// Recording the four built-in demos (graphics chunks 139..142) with the game itself: a written
// data set is played headless in a child process by a scripted player, the recorded frames are
// taken back and the graphics file is rewritten with them. The ordinary set-building calls never
// record (tests build sets while their own game runs); only `mkdata ... --record-demos` does.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "mkdata/fixtures.h"

namespace mkdata {

// The maps the four recorded demos play (episode 0: present in every set).
constexpr int kRecordedDemoMaps[4] = {0, 2, 4, 6};
// Game time of a recording before the scripted player stops it, in tics (30 s); it stops earlier
// when the player dies or finishes the level, and always within the demo buffer.
constexpr int32_t kRecordedDemoTics = 30 * 70;

// The hidden option of the mkdata command that runs the child side.
constexpr const char *kRecordDemosChildOption = "--record-demos-child";

// Child side (in the process that runs the game): starts the game headless on virtual time in
// `dir` (a written data set), records demo d on map kRecordedDemoMaps[d] for d = 0..3 with the
// scripted player (its choices seeded by `seed`), and writes the four demos back to back to
// `outfile`. Returns 0, or 1 with a message on stderr.
int RunDemoRecorderChild(const std::string &dir, const std::string &outfile, uint32_t seed);

// Parent side: runs `self_exe kRecordDemosChildOption dir tmpfile seed` with the dummy SDL
// drivers, reads the four demos and rewrites the graphics files of `set` in `dir` with them.
// Throws std::runtime_error when the child fails or its demos are not valid.
void RecordBuiltinDemos(const std::string &dir, DataSet set, uint32_t seed, const std::string &self_exe);

// Splits the child's output into demos, checking each header (map < 60, length within the
// 8192-byte demo buffer, whole frame records, the data present). Throws std::runtime_error.
std::vector<Bytes> SplitRecordedDemos(const Bytes &data);

// Rewrites written graphics files (vgadict, vgahead, vgagraph images) with new contents for
// chunks 139..142, keeping every other chunk's stored bytes and the dictionary. Throws
// std::runtime_error on files it cannot read.
void ReplaceDemoChunks(const Bytes &dictionary, Bytes &header, Bytes &graph, const std::vector<Bytes> &demos);

}  // namespace mkdata

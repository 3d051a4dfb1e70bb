// A folder of level files (map00.txt ... map59.txt, map = episode * 10 + level) read for
// `mkdata --levels DIR`, and the overview pictures of a set's levels (`mkdata --overview`).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "mkdata/encoders.h"
#include "mkdata/png_writer.h"

namespace mkdata {

// The largest level file read: a whole level with comments and a long legend stays far below it.
constexpr size_t kMaxLevelFileBytes = 1 << 20;

// The level file name of map `map`: "map07.txt".
std::string LevelFileName(int map);
// Parses the text of a level file (named `path` in messages) and checks it with the solver as map
// `map` requires. Throws LevelTextError ("FILE:LINE:COLUMN: what"); a solver fault points at the
// tile it names (the grid's first glyph when it names none).
LevelPlanes ReadLevelText(const std::string &path, const std::string &body, int map);
// Reads the level files of maps 0 .. 10 * episodes - 1 present in `dir` (nullopt where a file is
// missing), each parsed and checked by the solver as its episode and level require. Throws
// LevelTextError ("FILE:LINE:COLUMN: what") on the first bad file; a solver fault points at the
// tile it names (the grid's first glyph when it names none). Anything under a level file's name
// but a plain file of at most kMaxLevelFileBytes (or a link to one) throws std::runtime_error
// ("FILE: what"), and so does a file that cannot be read.
std::vector<std::optional<LevelPlanes>> ReadLevelFolder(const std::string &dir, int episodes);

// A picture of a level, 8 pixels a tile: walls shaded by code (each code its own tint, so the
// zones show), floor light grey, doors yellow (gold lock amber, silver white, elevator cyan), the
// switch red, push walls magenta, the start green, enemies red dots, bosses large red squares,
// treasure gold, keys in their colours, blocking objects brown, other objects grey, patrol arrows
// blue, the victory trigger cyan, the secret cabin's floor violet.
PngImage LevelOverview(const LevelPlanes &level);
// Writes `dir`/overview/mapNN.png for every present level; throws std::runtime_error on a failed write.
void WriteLevelOverviews(const std::string &dir, const std::vector<std::optional<LevelPlanes>> &levels);

}  // namespace mkdata

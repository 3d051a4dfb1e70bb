// Map sketches, the per-test data-set fixture, file helpers and temporary directories.
#include "mkdata/fixtures.h"

#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "mkdata/art.h"

namespace mkdata {

// ---------------------------------------------------------------- names

const char *Extension(DataSet set) {
  // A DataSet value outside the enumerators, such as one cast from a stray integer, drops out of
  // the switch and gets the bk6 extension, as EpisodeCount would give it 1 episode.
  switch (set) {
    case DataSet::bk6: return "bk6";
    case DataSet::bk3: return "bk3";
    case DataSet::bk1: return "bk1";
  }
  return "bk6";
}

int EpisodeCount(DataSet set) { return set == DataSet::bk6 ? 6 : set == DataSet::bk3 ? 3 : 1; }
int LevelCount(DataSet set) { return 10 * EpisodeCount(set); }
// These counts include the end entry of the offset table, so bk6 with 150 entries has chunks
// 0..148.
int GraphicsHeaderEntries(DataSet set) { return set == DataSet::bk6 ? 150 : set == DataSet::bk3 ? 147 : 145; }

// The match is exact and case-sensitive; an unknown name gives nullopt and leaves the error
// message to the caller.
std::optional<DataSet> ParseDataSet(const std::string &name) {
  if (name == "bk6") return DataSet::bk6;
  if (name == "bk3") return DataSet::bk3;
  if (name == "bk1") return DataSet::bk1;
  return std::nullopt;
}

std::string FileName(const std::string &stem, DataSet set) { return stem + "." + Extension(set); }

// ---------------------------------------------------------------- sketches

namespace {

// What one sketch symbol puts on a tile.
struct Cell {
  // The kind decides who fills plane 0: walls, doors and raw cells bring their own value, while a
  // floor cell gets its value from the area numbering at the end of ParseMapSketch. Plane 1 is
  // copied for each kind.
  enum Kind { kWall, kDoor, kFloor, kRaw } kind = kFloor;
  uint16_t plane0 = 0;   // wall or door code, or raw value
  uint16_t plane1 = 0;
  int area = -1;         // fixed area, or -1 for the automatic number
  bool ambush = false;
  bool raw_floor = false;  // raw with plane 0 "floor"
};

// Declared noreturn so that ParseFacing may end in it without a return value. The line number is
// the 1-based line of the sketch text, with leading empty lines counted.
[[noreturn]] void SketchFail(int line, const std::string &what) {
  throw std::invalid_argument("map sketch line " + std::to_string(line) + ": " + what);
}

// Base 0 lets sketches use hexadecimal, so 0x2B reads as 43, but it also makes a leading zero
// octal: 010 reads as 8. The bounds lo and hi are both allowed.
int ParseNumber(const std::string &word, int line, int lo, int hi) {
  char *end = nullptr;
  errno = 0;
  long v = std::strtol(word.c_str(), &end, 0);
  // strtol returns 0 for an empty word with end on the terminator, so emptiness needs its own
  // test. The test of end rejects trailing characters as in "12a", and errno, cleared above,
  // reports a number too large for long.
  if (word.empty() || *end != 0 || errno != 0 || v < lo || v > hi)
    SketchFail(line, "expected a number " + std::to_string(lo) + ".." + std::to_string(hi) + ", got '" + word + "'");
  return static_cast<int>(v);
}

int ParseFacing(const std::string &w, int line) {
  // Four-code groups count east, north, west, south.
  if (w == "east") return 0;
  if (w == "north") return 1;
  if (w == "west") return 2;
  if (w == "south") return 3;
  SketchFail(line, "expected east, north, west or south, got '" + w + "'");
}

// Reads the words from left to right through next(), each branch taking what its kind needs. Words
// left over are an error, so a misspelt option is reported instead of being ignored.
Cell ParseDefinition(const std::vector<std::string> &words, int line) {
  Cell c;
  if (words.empty()) SketchFail(line, "empty definition");
  size_t i = 0;
  auto next = [&](const char *what) -> std::string {
    if (i >= words.size()) SketchFail(line, std::string("missing ") + what);
    return words[i++];
  };
  const std::string head = next("kind");
  if (head == "wall") {
    c.kind = Cell::kWall;
    c.plane0 = static_cast<uint16_t>(ParseNumber(next("wall code"), line, 1, 63));
  } else if (head == "door") {
    c.kind = Cell::kDoor;
    const std::string dir = next("vertical or horizontal");
    if (dir != "vertical" && dir != "horizontal") SketchFail(line, "door must be vertical or horizontal");
    int lock = 0;
    if (i < words.size() && words[i] == "lock") {
      i++;
      lock = ParseNumber(next("lock"), line, 0, 5);
    }
    // Each lock has a pair of codes, the even one vertical and the odd one horizontal: "door
    // vertical lock 1" gives 90 + 2 = 92 and "door horizontal lock 5" gives 90 + 10 + 1 = 101.
    c.plane0 = static_cast<uint16_t>(90 + 2 * lock + (dir == "horizontal" ? 1 : 0));
  } else if (head == "floor") {
    if (i < words.size() && words[i] == "area") {
      i++;
      c.area = ParseNumber(next("area"), line, 0, 36);
    }
  } else if (head == "player") {
    // Player codes run clockwise from north, so "player east" is 20. ParseFacing counts
    // anticlockwise from east and cannot be used here.
    static const char *kFacing[4] = {"north", "east", "south", "west"};
    const std::string f = next("facing");
    int k = 0;
    while (k < 4 && f != kFacing[k]) k++;
    if (k == 4) SketchFail(line, "player facing must be north, east, south or west");
    c.plane1 = static_cast<uint16_t>(19 + k);
  } else if (head == "static") {
    c.plane1 = static_cast<uint16_t>(ParseNumber(next("static code"), line, 23, 72));
  } else if (head == "guard" || head == "officer" || head == "ss" || head == "dog" || head == "mutant") {
    const std::string mode = next("stand or patrol");
    if (mode != "stand" && mode != "patrol") SketchFail(line, "expected stand or patrol");
    const int facing = ParseFacing(next("facing"), line);
    std::string tier = "all";
    // The options may come in either order, and a repeated tier replaces the earlier one. The tier
    // word is checked further down, where it is applied.
    while (i < words.size()) {
      if (words[i] == "tier") {
        i++;
        tier = next("tier");
      } else if (words[i] == "ambush") {
        i++;
        c.ambush = true;
      } else {
        SketchFail(line, "unexpected word '" + words[i] + "'");
      }
    }
    // Base codes of the all-tier groups, and the offsets of the higher tiers.
    int base = 0, add2 = 0, add3 = 0;
    if (head == "guard") base = 108, add2 = 36, add3 = 72;
    if (head == "officer") base = 116, add2 = 36, add3 = 72;
    if (head == "ss") base = 126, add2 = 36, add3 = 72;
    if (head == "dog") base = 134, add2 = 36, add3 = 72;
    if (head == "mutant") base = 216, add2 = 18, add3 = 36;
    // Each group holds four standing codes followed by four patrolling ones. For example "guard
    // patrol west tier 2" is 108 + 4 + 2 + 36 = 150, and "mutant stand north tier 2" is 216 + 0 +
    // 1 + 18 = 235.
    int code = base + (mode == "patrol" ? 4 : 0) + facing;
    if (tier == "2") code += add2;
    else if (tier == "3") code += add3;
    else if (tier != "all") SketchFail(line, "tier must be all, 2 or 3");
    c.plane1 = static_cast<uint16_t>(code);
    // Returning early skips the check for leftover words, which the option loop has already done
    // by consuming every word or failing.
    return c;
  } else if (head == "deadguard") {
    c.plane1 = 124;
  } else if (head == "boss") {
    c.plane1 = 214;
  } else if (head == "gretel") {
    c.plane1 = 197;
  } else if (head == "schabbs") {
    c.plane1 = 196;
  } else if (head == "fakeboss") {
    c.plane1 = 160;
  } else if (head == "finalboss") {
    c.plane1 = 178;
  } else if (head == "fat") {
    c.plane1 = 179;
  } else if (head == "gift") {
    c.plane1 = 215;
  } else if (head == "ghost") {
    static const char *kGhosts[4] = {"blinky", "clyde", "pinky", "inky"};
    const std::string g = next("ghost name");
    int k = 0;
    while (k < 4 && g != kGhosts[k]) k++;
    if (k == 4) SketchFail(line, "ghost must be blinky, clyde, pinky or inky");
    c.plane1 = static_cast<uint16_t>(224 + k);
  } else if (head == "arrow") {
    static const char *kDirs[8] = {"east", "northeast", "north", "northwest",
                                   "west", "southwest", "south", "southeast"};
    const std::string d = next("direction");
    int k = 0;
    while (k < 8 && d != kDirs[k]) k++;
    if (k == 8) SketchFail(line, "unknown arrow direction '" + d + "'");
    // Directions go anticlockwise from east in eighths, so "arrow north" is 92. Door codes also
    // start at 90, but they are plane 0 values and these are plane 1 values.
    c.plane1 = static_cast<uint16_t>(90 + k);
  } else if (head == "pushwall") {
    // The wall part goes to plane 0 and the push marker to plane 1. As its kind is a wall, the
    // tile separates floor areas in the numbering like an ordinary wall.
    c.kind = Cell::kWall;
    c.plane0 = 1;
    if (i < words.size() && words[i] == "wall") {
      i++;
      c.plane0 = static_cast<uint16_t>(ParseNumber(next("wall code"), line, 1, 63));
    }
    c.plane1 = 98;
  } else if (head == "trigger") {
    c.plane1 = 99;
  } else if (head == "raw") {
    c.kind = Cell::kRaw;
    const std::string p0 = next("plane 0 value");
    if (p0 == "floor") {
      // With the word "floor" the tile joins the area numbering and just its plane 1 value is raw.
      c.kind = Cell::kFloor;
      c.raw_floor = true;
    } else {
      // A numeric plane 0 value is stored untouched and the tile stays out of the flood fill, even
      // if the number is a floor code such as 107; it therefore does not connect the floors on its
      // two sides.
      c.plane0 = static_cast<uint16_t>(ParseNumber(p0, line, 0, 65535));
    }
    c.plane1 = static_cast<uint16_t>(ParseNumber(next("plane 1 value"), line, 0, 65535));
  } else {
    SketchFail(line, "unknown definition '" + head + "'");
  }
  if (i != words.size()) SketchFail(line, "unexpected word '" + words[i] + "'");
  return c;
}

std::map<char, Cell> DefaultLegend() {
  std::map<char, Cell> legend;
  auto def = [&](char ch, const std::string &text) {
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    legend[ch] = ParseDefinition(words, 0);
  };
  def('#', "wall 1");
  for (int d = 1; d <= 9; d++) def(static_cast<char>('0' + d), "wall " + std::to_string(d));
  // Letters continue after the digits: 'A' is wall 10 and 'Z' is wall 35. Lower-case letters are
  // left for things and actors.
  for (int l = 0; l < 26; l++) def(static_cast<char>('A' + l), "wall " + std::to_string(10 + l));
  def('.', "floor");
  // A typed space is real floor and takes part in the area numbering. Tiles beyond the end of a
  // short row are not floor; they keep the outside value.
  def(' ', "floor");
  def('|', "door vertical");
  def('-', "door horizontal");
  def('(', "door vertical lock 1");
  def(')', "door horizontal lock 1");
  def('{', "door vertical lock 2");
  def('}', "door horizontal lock 2");
  def('[', "door vertical lock 5");
  def(']', "door horizontal lock 5");
  def('^', "player north");
  def('>', "player east");
  def('v', "player south");
  def('<', "player west");
  def('*', "pushwall");
  def('!', "trigger");
  def('k', "static 43");
  def('y', "static 44");
  def('o', "static 24");
  def('$', "static 52");
  def('+', "static 47");
  def('a', "static 49");
  def('g', "guard stand east");
  def('p', "guard patrol east");
  def('f', "officer stand east");
  def('s', "ss stand east");
  def('d', "dog patrol east");
  def('m', "mutant stand east");
  def('x', "deadguard");
  return legend;
}

bool IsDefinitionLine(const std::string &l) {
  size_t i = 0;
  // "<symbol> = words": the symbol may itself be '=' only if followed by " =".
  if (l.size() < 3) return false;
  i = 1;
  while (i < l.size() && l[i] == ' ') i++;
  // At least one space must stand between the symbol and the equals sign: "g = guard stand east"
  // is a definition, while "g=" at the start of a line makes it a map row.
  return i < l.size() && l[i] == '=' && i >= 2;
}

}  // namespace

// Works in three passes: split the text and collect the legend and the rows, place the cells, then
// number the floor areas. Symbols are looked up after the whole text is read, so definitions below
// the map apply to the rows above them.
LevelPlanes ParseMapSketch(const std::string &text, const SketchOptions &options) {
  std::vector<std::string> lines;
  {
    std::string cur;
    for (char ch : text) {
      if (ch == '\n') {
        lines.push_back(cur);
        cur.clear();
      } else if (ch != '\r') {
        cur.push_back(ch);
      }
    }
    // Keeps a last line that has no newline at its end.
    if (!cur.empty()) lines.push_back(cur);
  }
  std::map<char, Cell> legend = DefaultLegend();
  std::vector<std::pair<int, std::string>> grid;  // (source line number, text)
  bool grid_done = false;
  size_t k = 0;
  while (k < lines.size() && lines[k].empty()) k++;
  for (; k < lines.size(); k++) {
    const std::string &l = lines[k];
    const int lineno = static_cast<int>(k) + 1;
    if (IsDefinitionLine(l)) {
      grid_done = true;
      std::istringstream in(l.substr(l.find('=') + 1));
      std::vector<std::string> words;
      for (std::string w; in >> w;) words.push_back(w);
      // A later definition of the same symbol replaces the earlier one for the whole map,
      // including rows already read.
      legend[l[0]] = ParseDefinition(words, lineno);
      continue;
    }
    if (l.empty()) {
      grid_done = true;
      continue;
    }
    if (grid_done) {
      // After the map has ended, a line of spaces counts as blank. Before that it is a row of
      // floor tiles, and just a completely empty line ends the map.
      bool blank = l.find_first_not_of(' ') == std::string::npos;
      if (blank) continue;
      SketchFail(lineno, "map line after the legend began");
    }
    grid.emplace_back(lineno, l);
  }
  // This has to come before the row check, where the int origin is converted to an unsigned type
  // and a negative one would wrap around.
  if (options.origin_x < 0 || options.origin_y < 0) throw std::invalid_argument("map sketch: negative origin");
  if (grid.size() + options.origin_y > 64) throw std::invalid_argument("map sketch: more than 64 rows");

  LevelPlanes lv;
  lv.name = options.name;
  // Tiles the sketch does not cover keep this value, and since they are not marked as floor they
  // get no area number.
  lv.plane0.fill(options.outside);
  lv.plane1.fill(0);
  std::array<int, 4096> fixed_area;
  fixed_area.fill(-1);
  std::array<bool, 4096> floor{}, ambush{};
  for (size_t row = 0; row < grid.size(); row++) {
    const std::string &l = grid[row].second;
    if (l.size() + options.origin_x > 64) SketchFail(grid[row].first, "line wider than the map");
    for (size_t col = 0; col < l.size(); col++) {
      auto it = legend.find(l[col]);
      if (it == legend.end())
        SketchFail(grid[row].first, std::string("unknown symbol '") + l[col] + "' at column " + std::to_string(col + 1));
      const Cell &c = it->second;
      const int x = static_cast<int>(col) + options.origin_x, y = static_cast<int>(row) + options.origin_y;
      const int idx = y * 64 + x;
      lv.plane1[idx] = c.plane1;
      switch (c.kind) {
        case Cell::kWall:
        case Cell::kDoor:
        case Cell::kRaw: lv.plane0[idx] = c.plane0; break;
        case Cell::kFloor:
          // Actors, items, the player start and triggers arrive here too, since their cells are
          // floor with a plane 1 code. Plane 0 is left for the numbering pass.
          floor[idx] = true;
          fixed_area[idx] = c.area;
          ambush[idx] = c.ambush;
          break;
      }
    }
  }
  // Number the areas: flood fill over floor tiles in reading order of their first tile.
  std::array<int, 4096> area;
  area.fill(-1);
  int next_area = 0;
  for (int idx = 0; idx < 4096; idx++) {
    // A value of 0 or more in area also means visited, so each floor tile belongs to exactly one
    // fill.
    if (!floor[idx] || area[idx] >= 0) continue;
    std::vector<int> todo{idx}, members;
    area[idx] = next_area;
    int fixed = -1;
    while (!todo.empty()) {
      int t = todo.back();
      todo.pop_back();
      members.push_back(t);
      // One tile with a fixed area sets the number for its whole connected region. If a region
      // holds several different fixed numbers, the one visited last goes to the tiles without
      // their own.
      if (fixed_area[t] >= 0) fixed = fixed_area[t];
      const int tx = t % 64, ty = t / 64;
      // Diagonal neighbours are left out, so two rooms touching at a corner get separate areas.
      // Doors and walls are not floor and stop the fill as well.
      const int nb[4][2] = {{tx + 1, ty}, {tx - 1, ty}, {tx, ty + 1}, {tx, ty - 1}};
      for (auto &n : nb) {
        if (n[0] < 0 || n[0] > 63 || n[1] < 0 || n[1] > 63) continue;
        const int ni = n[1] * 64 + n[0];
        if (floor[ni] && area[ni] < 0) {
          // Marking a tile when it is pushed, not when it is popped, keeps it from entering the
          // list twice through two neighbours.
          area[ni] = next_area;
          todo.push_back(ni);
        }
      }
    }
    int value = next_area;
    if (fixed >= 0) {
      value = fixed;
    } else {
      // Automatic numbers are 0..36, giving plane 0 values 107..143. A region with a fixed area
      // does not use up a number, so it never triggers this error.
      if (next_area > 36) throw std::invalid_argument("map sketch: more than 37 floor areas");
      next_area++;
    }
    for (int t : members) {
      area[t] = value;
      // A tile's own fixed area wins over the region's number. With "floor area 5" on one tile,
      // the whole region normally becomes 107 + 5 = 112.
      const int a = fixed_area[t] >= 0 ? fixed_area[t] : value;
      // An ambush tile holds 106 in place of an area code, but it was part of the fill, so floors
      // joined through it share one number.
      lv.plane0[t] = ambush[t] ? 106 : static_cast<uint16_t>(107 + a);
    }
  }
  return lv;
}

// ---------------------------------------------------------------- fixture

DataSetFixture::DataSetFixture(DataSet set, uint32_t seed) : DataSetFixture(DataSetOptions{set, seed, false}) {}

// Builds the content in memory; files appear on disk when WriteTo is called, so tests can change
// content freely before that.
DataSetFixture::DataSetFixture(const DataSetOptions &options) : content(MakeDataSetContent(options)) {}

void DataSetFixture::SetLevel(int mapnum, const std::string &sketch, const SketchOptions &options) {
  // The sketch is parsed before anything is stored, so a faulty sketch throws and leaves the old
  // level in place.
  SetLevel(mapnum, ParseMapSketch(sketch, options));
}

void DataSetFixture::SetLevel(int mapnum, const LevelPlanes &planes) {
  if (mapnum < 0 || mapnum >= kMapSlots) throw std::invalid_argument("SetLevel: map number outside 0..59");
  // Makes sure the slot exists before it is indexed; levels already present keep their numbers.
  content.levels.resize(kMapSlots);
  content.levels[mapnum] = planes;
}

void DataSetFixture::RemoveLevel(int mapnum) {
  if (mapnum < 0 || mapnum >= kMapSlots) throw std::invalid_argument("RemoveLevel: map number outside 0..59");
  content.levels.resize(kMapSlots);
  // Empties the slot instead of erasing it, so that the later maps keep their numbers.
  content.levels[mapnum].reset();
}

void DataSetFixture::UseCodedWallTexels() {
  for (size_t p = 0; p < content.wall_pages.size(); p++) content.wall_pages[p] = CodedWallPage(static_cast<int>(p));
}

// Takes the expanded bytes, as compression happens in Encode. Passing nullopt makes the chunk
// absent.
void DataSetFixture::SetGraphicsChunk(int chunk, std::optional<Bytes> expanded) {
  if (chunk < 0 || chunk >= kGraphicsChunks) throw std::invalid_argument("SetGraphicsChunk: chunk outside 0..148");
  content.graphics.resize(kGraphicsChunks);
  content.graphics[chunk] = std::move(expanded);
}

void DataSetFixture::SetAudioChunk(int chunk, Bytes raw) {
  if (chunk < 0 || chunk >= kAudioChunks) throw std::invalid_argument("SetAudioChunk: chunk outside 0..287");
  content.audio.resize(kAudioChunks);
  content.audio[chunk] = std::move(raw);
}

FileSet DataSetFixture::Encode() const { return EncodeDataSet(content); }

// Encodes afresh at each call, so edits start from unedited bytes every time. They run in the
// order they were added, and several for one stem build on each other. An unknown stem in an edit
// throws before any file is written.
void DataSetFixture::WriteTo(const std::string &directory) const {
  FileSet files = Encode();
  for (const auto &e : edits_) {
    auto it = files.find(FileName(e.first, content.set));
    if (it == files.end()) throw std::invalid_argument("EditFile: no file with the stem " + e.first);
    e.second(it->second);
  }
  // Omission comes after the edits, so a file both edited and omitted is missing from the
  // directory. A stem that matches no file is ignored here.
  for (const std::string &stem : omitted_) files.erase(FileName(stem, content.set));
  WriteFileSet(directory, files);
}

// The function is kept and run at each WriteTo, so whatever it captures by reference must live
// until then.
void DataSetFixture::EditFile(const std::string &stem, std::function<void(Bytes &)> edit) {
  edits_.emplace_back(stem, std::move(edit));
}

void DataSetFixture::OmitFile(const std::string &stem) { omitted_.push_back(stem); }

// ---------------------------------------------------------------- files

void WriteFileSet(const std::string &directory, const FileSet &files) {
  // Files are written one after another; if one fails, the exception leaves those already written
  // in the directory.
  for (const auto &f : files) WriteFileBytes(directory + "/" + f.first, f.second);
}

void WriteDataSet(const std::string &directory, const DataSetOptions &options) {
  WriteFileSet(directory, EncodeDataSet(DrawDataSetContent(options)));
}

Bytes ReadFileBytes(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Writes to a neighbouring .part file and renames it over the target, so a failed write leaves an
// existing file as it was and a reader does not see half of the new one.
void WriteFileBytes(const std::string &path, const Bytes &bytes) {
  const std::string temporary = path + ".part";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out) throw std::runtime_error("cannot write " + path);
    out.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing before the check matters: buffered data may reach the disk only now, and a full disk
    // can show up as late as this.
    out.close();
    if (!out) {
      std::remove(temporary.c_str());
      throw std::runtime_error("cannot write " + path);
    }
  }
  if (std::rename(temporary.c_str(), path.c_str()) != 0) {
    std::remove(temporary.c_str());
    throw std::runtime_error("cannot write " + path);
  }
}

TempDir::TempDir() {
  std::string base = std::filesystem::temp_directory_path().string() + "/tarnvale-XXXXXX";
  // mkdtemp replaces the X characters in place, so it needs a writable buffer with a terminating
  // zero.
  std::vector<char> name(base.begin(), base.end());
  name.push_back(0);
  if (!mkdtemp(name.data())) throw std::runtime_error("cannot create a temporary directory");
  path_ = name.data();
}

TempDir::~TempDir() {
  std::error_code ec;
  // The overload with an error code is used because a destructor must not throw over a failed
  // removal.
  std::filesystem::remove_all(path_, ec);
}

std::string TempDir::file(const std::string &name) const { return path_ + "/" + name; }

// The current directory belongs to the whole process, so other threads are affected too. Nested
// objects must end in reverse order for the first directory to come back. If chdir fails, the
// constructor throws with the directory unchanged.
ScopedChdir::ScopedChdir(const std::string &directory) {
  char buf[PATH_MAX];
  if (!getcwd(buf, sizeof buf)) throw std::runtime_error("cannot read the current directory");
  previous_ = buf;
  if (chdir(directory.c_str()) != 0) throw std::runtime_error("cannot change to " + directory);
}

ScopedChdir::~ScopedChdir() {
  if (chdir(previous_.c_str()) != 0) std::perror("ScopedChdir");
}

// ---------------------------------------------------------------- headless runs

bool MainThreadSleeping(int pid) {
  // Linux gives the number of the system call the main thread is blocked in as the first field. A
  // running thread shows a word there, so reading a number fails and the answer is false, as it is
  // when the process is gone.
  std::ifstream in("/proc/" + std::to_string(pid) + "/syscall");
  long number = -1;
  if (!(in >> number)) return false;
#ifdef SYS_nanosleep
  if (number == SYS_nanosleep) return true;
#endif
  return number == SYS_clock_nanosleep;
}

// Starts the program in a child, collects both output streams through pipes until they close or
// the quiet limit is reached, and then reaps it. args is taken by value because execv wants
// writable strings.
HeadlessRun RunHeadless(const std::string &directory, const std::string &program,
                        std::vector<std::string> args, int stop_after_sleeping_looks,
                        const std::vector<std::pair<std::string, std::string>> &environment) {
  int out[2], err[2];
  if (pipe(out) != 0) throw std::runtime_error("cannot make a pipe for " + program);
  if (pipe(err) != 0) {
    close(out[0]);
    close(out[1]);
    throw std::runtime_error("cannot make a pipe for " + program);
  }
  const pid_t pid = fork();
  if (pid < 0) {
    for (int fd : {out[0], out[1], err[0], err[1]}) close(fd);
    throw std::runtime_error("cannot start " + program);
  }
  if (pid == 0) {
    dup2(out[1], 1);
    dup2(err[1], 2);
    close(out[0]);
    close(err[0]);
    // Status 126 stands for a directory that cannot be entered and 127, below, for a program that
    // cannot be started. A relative program path is resolved after this change of directory.
    if (chdir(directory.c_str()) != 0) _exit(126);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // Set after the dummy drivers, so a caller can override those as well.
    for (const auto &variable : environment) setenv(variable.first.c_str(), variable.second.c_str(), 1);
    std::vector<char *> argv{const_cast<char *>(program.c_str())};
    for (std::string &a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    // _exit skips the exit handlers and the flushing of stdio buffers copied from the parent,
    // which could otherwise print the parent's pending output twice.
    _exit(127);
  }
  // The parent must give up its copies of the write ends; while it held them, the reads below
  // would never see the end of the output.
  close(out[1]);
  close(err[1]);

  HeadlessRun run;
  // The limit equals 1500 quiet looks of 20 ms. They add up over the whole run: output in between
  // does not set the sum back to zero.
  constexpr int kLookMs = 20, kQuietLimitMs = 30000;
  bool out_open = true, err_open = true;
  int sleeping_looks = 0;
  // Only quiet looks count towards the limit: a program that keeps printing is not cut off.
  for (int quiet_ms = 0; (out_open || err_open) && quiet_ms < kQuietLimitMs;) {
    pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    if (poll(fds, 2, kLookMs) == 0) {
      quiet_ms += kLookMs;
      if (stop_after_sleeping_looks > 0 && !run.reached_wait) {
        // The sleeping looks must follow one another: a quiet look that finds the program awake
        // starts the count again, while a look with output leaves it alone. With a limit of 3, the
        // looks asleep, asleep, awake, asleep, asleep, asleep stop the program at the sixth.
        sleeping_looks = MainThreadSleeping(pid) ? sleeping_looks + 1 : 0;
        if (sleeping_looks >= stop_after_sleeping_looks) {
          // The flag keeps the interrupt from being sent twice. The loop then goes on, so whatever
          // the program prints while it shuts down is still collected.
          run.reached_wait = true;
          kill(pid, SIGINT);
        }
      }
      continue;
    }
    char buffer[4096];
    // Any event is answered with a read, because a closed pipe may be reported as a hang-up
    // without readable data; the read then returns 0 and ends this stream.
    if (fds[0].revents) {
      const ssize_t n = read(out[0], buffer, sizeof buffer);
      if (n > 0) run.out.append(buffer, static_cast<size_t>(n));
      else out_open = false;
    }
    if (fds[1].revents) {
      const ssize_t n = read(err[0], buffer, sizeof buffer);
      if (n > 0) run.err.append(buffer, static_cast<size_t>(n));
      else err_open = false;
    }
  }
  // Reached with an open pipe when the quiet limit ran out. SIGKILL cannot be caught or ignored,
  // so the wait below does not hang on a program that refuses to stop.
  if (out_open || err_open) {
    run.finished = false;
    kill(pid, SIGKILL);
  }
  int status = 0;
  // A signal delivered to this process can interrupt the wait, which is then simply repeated.
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  close(out[0]);
  close(err[0]);
  // A program ended by a signal has no exit status, so exit_code keeps its initial value in that
  // case.
  if (WIFEXITED(status)) run.exit_code = WEXITSTATUS(status);
  return run;
}

}  // namespace mkdata

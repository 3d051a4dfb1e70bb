// The level text format (see level_text.h and docs/LEVEL_FORMAT.md).
#include "mkdata/level_text.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <sstream>

#include "mkdata/level_solver.h"

namespace mkdata {

// The position goes into the message in front of the text, as in "e1m1.txt:12:5: no grid", and is
// also kept in fields so a caller need not parse it back. Lines and columns both count from 1.
LevelTextError::LevelTextError(const std::string &f, int l, int c, const std::string &what)
    : std::runtime_error(f + ":" + std::to_string(l) + ":" + std::to_string(c) + ": " + what), file(f), line(l), column(c) {}

namespace {

// One cell as a glyph defines it.
struct Cell {
  // Floor is the default tile so that definitions which set only plane 1, such as a start, an
  // object or an enemy, stand on plain floor without saying so.
  uint16_t p0 = kTextFloor, p1 = 0;
};

struct Word {
  std::string text;
  int column;  // 1-based
};

// Splits at white space and gives each word its column in the file line, not in `s`.
// `first_column` is the column of s[0]: for "B = boss" the part after '=' starts in column 4, so
// "boss" at offset 1 gets column 5.
std::vector<Word> SplitWords(const std::string &s, int first_column) {
  std::vector<Word> out;
  size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) i++;
    const size_t start = i;
    while (i < s.size() && !std::isspace(static_cast<unsigned char>(s[i]))) i++;
    // Trailing white space ends the inner loops with i == start; the test keeps that from adding
    // an empty word.
    if (i > start) out.push_back({s.substr(start, i - start), first_column + static_cast<int>(start)});
  }
  return out;
}

// The index of a name is added to a code, so the order counts: four facings go counterclockwise
// from east, as kDx and kDy do, and eight go the same way in half steps.
const char *const kFacings4[4] = {"east", "north", "west", "south"};
const char *const kFacings8[8] = {"east", "northeast", "north", "northwest", "west", "southwest", "south", "southeast"};

int IndexOf(const std::string &w, const char *const *names, int n) {
  for (int i = 0; i < n; i++)
    if (w == names[i]) return i;
  return -1;
}

// Glyphs that put an object on floor by default.
struct GlyphObject {
  char glyph;
  uint16_t code;
};
const GlyphObject kGlyphObjects[] = {
    {'k', 43},  // gold key
    {'y', 44},  // silver key
    {'$', 52},  // treasure 100
    {'+', 47},  // meal
    {'a', 49},  // ammunition
    {'o', 24},  // barrel
    {'t', 25},  // table
    {'c', 37},  // ceiling light
    {'x', 124}, // dead guard
};

// Carries what one file has set so far. ReadText fills `wall` and `accent` from the header before
// it reads the legend or resolves a glyph, because Define and Default both use them.
struct Parser {
  std::string file;
  bool room;  // a room file (else a whole level)
  uint16_t wall = 1, accent = 2;
  std::map<char, Cell> legend;

  // Throws and never returns, which is why callers go on after a failed check without a return of
  // their own.
  [[noreturn]] void Fail(int line, int column, const std::string &what) const { throw LevelTextError(file, line, column, what); }

  // Accepts a word only when strtol consumes all of it, so "12x" fails on the leftover "x". A
  // number too large for long comes back as the largest long and then fails the range check.
  int Number(const Word &w, int lo, int hi, int line) const {
    char *end = nullptr;
    const long v = std::strtol(w.text.c_str(), &end, 10);
    if (w.text.empty() || *end || v < lo || v > hi)
      Fail(line, w.column, "\"" + w.text + "\" is not a number from " + std::to_string(lo) + " to " + std::to_string(hi));
    return static_cast<int>(v);
  }

  // Turns the words after '=' into a cell. `w` must hold at least one word, which ReadText checks
  // first. Each branch takes its words through `next`, and `finish` then refuses whatever is left
  // over.
  Cell Define(const std::vector<Word> &w, int line) const {
    Cell c;
    const std::string &what = w[0].text;
    size_t at = 1;
    // Hands out the next word; when there is none, the error points just past the last word. For
    // "static" in column 5 with nothing after it, that is column 11.
    auto next = [&](const char *expected) -> const Word & {
      if (at >= w.size()) Fail(line, w.back().column + static_cast<int>(w.back().text.size()), std::string("expected ") + expected);
      return w[at++];
    };
    auto finish = [&]() {
      if (at < w.size()) Fail(line, w[at].column, "unexpected \"" + w[at].text + "\"");
    };
    if (what == "wall") {
      const Word &n = next("a wall code");
      const int code = Number(n, 1, 63, line);
      if (code == 21 || code == 22) Fail(line, n.column, "wall codes 21 and 22 are the elevator switch; use 'E'");
      c.p0 = static_cast<uint16_t>(code);
    } else if (what == "pushwall") {
      // A push wall is an ordinary wall on plane 0 with 98 on plane 1. Without "wall N" it takes
      // the level's header wall, or in a room the placeholder for the room's own wall.
      c.p0 = room ? kTextRoomWall : wall;
      c.p1 = 98;
      if (at < w.size()) {
        if (w[at].text != "wall") Fail(line, w[at].column, "expected \"wall N\"");
        at++;
        c.p0 = static_cast<uint16_t>(Number(next("a wall code"), 1, 63, line));
      }
    } else if (what == "door") {
      const Word &o = next("vertical or horizontal");
      if (o.text != "vertical" && o.text != "horizontal") Fail(line, o.column, "a door is vertical or horizontal");
      int lock = 0;
      if (at < w.size() && w[at].text == "lock") {
        at++;
        const Word &l = next("a lock");
        static const char *const kLocks[6] = {"none", "gold", "silver", "3", "4", "elevator"};
        lock = IndexOf(l.text, kLocks, 6);
        if (lock < 0) Fail(line, l.column, "a lock is none, gold, silver or elevator");
      }
      // Each lock has a pair of codes, vertical then horizontal: a gold horizontal door is 90 + 2
      // * 1 + 1 = 93, an elevator vertical one 90 + 2 * 5 = 100. The order of kLocks therefore
      // fixes the codes.
      c.p0 = static_cast<uint16_t>(90 + 2 * lock + (o.text == "horizontal"));
    } else if (what == "floor") {
      c.p0 = kTextFloor;
      while (at < w.size()) {
        // "ambush" and "area" both write plane 0, so when a line has both, the later one wins.
        if (w[at].text == "ambush") {
          c.p0 = 106, at++;
        } else if (w[at].text == "area" && !room) {
          at++;
          // Area 0 is code 107 and area 36 is 143, the end of the range FloorLike accepts; "area
          // 5" gives 112.
          c.p0 = static_cast<uint16_t>(107 + Number(next("an area"), 0, 36, line));
        } else {
          Fail(line, w[at].column, "unexpected \"" + w[at].text + "\"");
        }
      }
    } else if (what == "start") {
      // Starts run clockwise from north (19 north, 20 east, 21 south, 22 west), unlike the enemy
      // facings, so kFacings4 can't be used here.
      static const char *const kStart[4] = {"north", "east", "south", "west"};
      const Word &d = next("a facing");
      const int f = IndexOf(d.text, kStart, 4);
      if (f < 0) Fail(line, d.column, "a facing is north, east, south or west");
      c.p1 = static_cast<uint16_t>(19 + f);
    } else if (what == "static") {
      const Word &n = next("an object name or code");
      uint16_t code = StaticCodeByName(n.text);
      // 0 means the name is not in the table. The word is then read as a number, so a misspelt
      // name is reported as not being a number from 23 to 71.
      if (code == 0) code = static_cast<uint16_t>(Number(n, 23, 71, line));
      c.p1 = code;
    } else if (EnemyBase(what) >= 0 || (what == "enemy" && room)) {
      const Word &mode = next("stand or patrol");
      if (mode.text != "stand" && mode.text != "patrol") Fail(line, mode.column, "an enemy stands or patrols");
      const Word &d = next("a facing");
      const int f = IndexOf(d.text, kFacings4, 4);
      if (f < 0) Fail(line, d.column, "a facing is east, north, west or south");
      int tier = 1;
      while (at < w.size()) {
        if (w[at].text == "ambush") {
          // Ambush is a property of the tile, not of the actor: it changes the floor under the
          // enemy to 106 and leaves the plane 1 code as it is.
          c.p0 = 106, at++;
        } else if (w[at].text == "tier") {
          at++;
          const Word &t = next("a tier");
          static const char *const kTiers[3] = {"all", "2", "3"};
          // The +1 makes "all" tier 1 and turns IndexOf's -1 for an unknown word into 0, which the
          // next check catches.
          tier = IndexOf(t.text, kTiers, 3) + 1;
          if (tier <= 0) Fail(line, t.column, "a tier is all, 2 or 3");
        } else {
          Fail(line, w[at].column, "unexpected \"" + w[at].text + "\"");
        }
      }
      const bool patrol = mode.text == "patrol";
      if (what == "enemy") {
        // Packs the placeholder: facing in the low bits, tier from bit 4, patrol in bit 8. A tier
        // 2 patrol facing south adds 0x100 + 0x20 + 3 = 0x123 to kTextEnemy.
        c.p1 = static_cast<uint16_t>(kTextEnemy | (patrol ? 0x100 : 0) | (tier << 4) | f);
      } else {
        c.p1 = EnemyCode(EnemyBase(what), patrol, tier, f);
      }
    } else if (what == "boss") {
      if (room) {
        c.p1 = kTextBoss;
      } else {
        static const char *const kBosses[7] = {"first", "gretel", "schabb", "gift", "fat", "decoy", "final"};
        // Runs parallel to kBosses: entry k here is the code of name k there, so the two must be
        // changed together.
        static const uint16_t kCodes[7] = {214, 197, 196, 215, 179, 160, 178};
        const Word &b = next("a boss");
        const int k = IndexOf(b.text, kBosses, 7);
        if (k < 0) Fail(line, b.column, "a boss is first, gretel, schabb, gift, fat, decoy or final");
        c.p1 = kCodes[k];
      }
    } else if (what == "ghost") {
      c.p1 = static_cast<uint16_t>(223 + Number(next("a ghost 1..4"), 1, 4, line));
    } else if (what == "deadguard") {
      // The dead guard needs a word of its own because 124 lies outside the 23..71 that "static"
      // takes.
      c.p1 = 124;
    } else if (what == "arrow") {
      const Word &d = next("a direction");
      const int f = IndexOf(d.text, kFacings8, 8);
      if (f < 0) Fail(line, d.column, "an arrow points east, northeast, north, ... or southeast");
      // Arrows are 90..97 on plane 1, where they don't clash with the door codes from 90 on plane
      // 0. "west" is index 4, so 94.
      c.p1 = static_cast<uint16_t>(90 + f);
    } else if (what == "trigger") {
      c.p1 = 99;
    } else if (what == "prize" && room) {
      c.p1 = kTextPrize;
    } else if (what == "doorplace" && room) {
      c.p0 = kTextDoorPlace;
    } else if (what == "raw" && !room) {
      c.p0 = static_cast<uint16_t>(Number(next("a plane-0 code"), 0, 143, line));
      c.p1 = static_cast<uint16_t>(Number(next("a plane-1 code"), 0, 259, line));
    } else {
      Fail(line, w[0].column, "unknown definition \"" + what + "\"");
    }
    // Runs after whichever branch matched, so extra words are an error for every kind of
    // definition.
    finish();
    return c;
  }

  // The default meaning of a glyph; false when it has none.
  bool Default(char g, Cell *c) const {
    // In a room '#' and '%' stay placeholders; in a level they become the codes from the header at
    // once.
    const uint16_t rw = room ? kTextRoomWall : wall, aw = room ? kTextAccentWall : accent;
    switch (g) {
      case '.': *c = {kTextFloor, 0}; return true;
      // Some glyphs belong to one kind of file only. Those cases still write *c but return false
      // in the other kind, and the caller then reports an unknown glyph.
      case '_': *c = {107, 0}; return !room;
      case ':': *c = {room ? kTextOutside : wall, 0}; return true;
      case '#': *c = {rw, 0}; return true;
      case '%': *c = {aw, 0}; return true;
      case 'E': *c = {21, 0}; return true;
      case '|': *c = {90, 0}; return true;
      case '-': *c = {91, 0}; return true;
      case '(': *c = {92, 0}; return true;
      case ')': *c = {93, 0}; return true;
      case '{': *c = {94, 0}; return true;
      case '}': *c = {95, 0}; return true;
      case '[': *c = {100, 0}; return true;
      case ']': *c = {101, 0}; return true;
      case 'D': *c = {kTextDoorPlace, 0}; return room;
      case '*': *c = {rw, 98}; return true;
      case '^': *c = {kTextFloor, 19}; return true;
      case '>': *c = {kTextFloor, 20}; return true;
      case 'v': *c = {kTextFloor, 21}; return true;
      case '<': *c = {kTextFloor, 22}; return true;
      case '!': *c = {kTextFloor, 99}; return true;
      case '?': *c = {kTextFloor, kTextPrize}; return room;
      case 'B': *c = {kTextFloor, kTextBoss}; return room;
      case '1': case '2': case '3': {
        // Digits are standing enemies facing south. In a level they are guards: '2' gives 111 + 36
        // = 147, the same as EnemyCode(108, false, 2, 3). In a room the kind stays open.
        const int tier = g - '0';
        *c = {kTextFloor, room ? static_cast<uint16_t>(kTextEnemy | (tier << 4) | 3) : static_cast<uint16_t>(111 + (tier - 1) * 36)};
        return true;
      }
      default: break;
    }
    for (const GlyphObject &o : kGlyphObjects)
      if (o.glyph == g) {
        *c = {kTextFloor, o.code};
        return true;
      }
    return false;
  }
};

struct Lines {
  std::vector<std::string> text;
};

// Keeps blank lines, so index i is file line i + 1, which the error positions rely on. A carriage
// return before a newline is dropped, and a final newline adds no empty line.
Lines SplitLines(const std::string &s) {
  Lines l;
  std::string cur;
  for (char ch : s) {
    if (ch == '\n') {
      if (!cur.empty() && cur.back() == '\r') cur.pop_back();
      l.text.push_back(cur);
      cur.clear();
    } else {
      cur += ch;
    }
  }
  if (!cur.empty()) l.text.push_back(cur);
  return l;
}

// True for an empty string as well, since all_of over nothing holds.
bool Blank(const std::string &s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; });
}
// Asked only for header and legend lines. Inside the grid a ';' is read as a glyph like any other.
bool Comment(const std::string &s) {
  const size_t i = s.find_first_not_of(" \t");
  return i != std::string::npos && s[i] == ';';
}
bool FloorLike(uint16_t p0) { return p0 == kTextFloor || p0 == 106 || (p0 >= 107 && p0 <= 143); }

// Reads a file into `out`: header, grid, legend. `grid_line` gets the file line of grid row 0.
LevelText ReadText(Parser &p, const std::string &text, int *grid_line) {
  LevelText out;
  out.file = p.file;
  const Lines lines = SplitLines(text);
  size_t i = 0;
  std::map<std::string, int> header_line;  // key (lower case) -> its last file line, 1-based
  // Header lines. Keys are case-insensitive ("WALL:" is "wall:"), so every check below sees them.
  for (; i < lines.text.size(); i++) {
    const std::string &s = lines.text[i];
    if (Blank(s) || Comment(s)) continue;
    // The first line that is neither blank, a comment nor "key: value" starts the grid. The colon
    // must not come first, because ':' is itself a glyph: a row such as "::###" has its colon at 0
    // and is taken as grid.
    const size_t colon = s.find(':');
    const bool key = colon != std::string::npos && colon > 0 &&
                     std::all_of(s.begin(), s.begin() + static_cast<long>(colon), [](char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '-'; });
    if (!key) break;
    std::string k = s.substr(0, colon), v = s.substr(colon + 1);
    for (char &c : k) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const size_t b = v.find_first_not_of(" \t"), e = v.find_last_not_of(" \t");
    v = b == std::string::npos ? "" : v.substr(b, e - b + 1);
    // A repeated key overwrites the earlier value, and header_line follows along, so an error
    // points at the line whose value counts.
    out.header[k] = v;
    header_line[k] = static_cast<int>(i + 1);
  }
  for (const char *name : {"wall", "accent"}) {
    auto it = out.header.find(name);
    if (it == out.header.end()) continue;
    char *end = nullptr;
    const long v = std::strtol(it->second.c_str(), &end, 10);
    // A room file may not set these keys at all, since its walls stay placeholders. `*end` refuses
    // trailing text such as "5 red".
    if (p.room || it->second.empty() || *end || v < 1 || v > 63 || v == 21 || v == 22)
      p.Fail(header_line.at(name), 1, std::string("\"") + name + ":\" takes a wall code 1..63 (not 21, 22) in a level file");
    (std::string(name) == "wall" ? p.wall : p.accent) = static_cast<uint16_t>(v);
  }
  // The grid: lines up to the first blank one.
  std::vector<std::string> grid;
  *grid_line = static_cast<int>(i + 1);
  for (; i < lines.text.size() && !Blank(lines.text[i]); i++) {
    // GUARD: a grid beyond the map's 64 x 64 is refused before anything is sized by it.
    if (grid.size() == 64) p.Fail(static_cast<int>(i + 1), 1, "more than 64 lines of glyphs");
    // Column 65 is the first glyph too many.
    if (lines.text[i].size() > 64) p.Fail(static_cast<int>(i + 1), 65, "more than 64 glyphs on a line");
    grid.push_back(lines.text[i]);
  }
  if (grid.empty()) p.Fail(*grid_line, 1, "no grid");
  // The legend.
  for (; i < lines.text.size(); i++) {
    const std::string &s = lines.text[i];
    const int line = static_cast<int>(i + 1);
    if (Blank(s) || Comment(s)) continue;
    // The glyph must be in the first column with a space after it, so indented lines are refused
    // and white space can't be given a meaning.
    if (s.size() < 4 || s[1] != ' ' || s.find('=') == std::string::npos || std::isspace(static_cast<unsigned char>(s[0])))
      p.Fail(line, 1, "a legend line reads \"X = words\"");
    const size_t eq = s.find('=');
    if (!Blank(s.substr(1, eq - 1))) p.Fail(line, 3, "a legend line reads \"X = words\"");
    // eq is a 0-based index, so the text after '=' starts in 1-based column eq + 2.
    const std::vector<Word> words = SplitWords(s.substr(eq + 1), static_cast<int>(eq + 2));
    if (words.empty()) p.Fail(line, static_cast<int>(eq + 2), "nothing defined");
    // A second line for the same glyph replaces the first. Glyphs are resolved only after the
    // whole legend is read, which is why it can stand below the grid.
    p.legend[s[0]] = p.Define(words, line);
  }
  out.height = static_cast<int>(grid.size());
  out.width = 0;
  for (const std::string &g : grid) out.width = std::max(out.width, static_cast<int>(g.size()));
  // The width is that of the longest row. Shorter rows are filled on the right with nothing (room)
  // or the header wall (level), and the loop below overwrites only the tiles they have.
  out.plane0.assign(static_cast<size_t>(out.width * out.height), p.room ? kTextOutside : p.wall);
  out.plane1.assign(out.plane0.size(), 0);
  for (int y = 0; y < out.height; y++)
    for (int x = 0; x < static_cast<int>(grid[static_cast<size_t>(y)].size()); x++) {
      const char g = grid[static_cast<size_t>(y)][static_cast<size_t>(x)];
      Cell c;
      auto it = p.legend.find(g);
      // The legend is asked before Default, so a file can give a built-in glyph a new meaning.
      if (it != p.legend.end()) {
        c = it->second;
      } else if (!p.Default(g, &c)) {
        p.Fail(*grid_line + y, x + 1, std::string("unknown glyph '") + g + "'");
      }
      out.plane0[static_cast<size_t>(y * out.width + x)] = c.p0;
      out.plane1[static_cast<size_t>(y * out.width + x)] = c.p1;
    }
  return out;
}

// y grows southward, so north is -1. The order matches kFacings4, and d's opposite is reached by
// subtracting the same step.
const int kDx[4] = {1, 0, -1, 0}, kDy[4] = {0, -1, 0, 1};  // east, north, west, south

}  // namespace

// Gives the code of the tier 1 enemy standing and facing east, from which EnemyCode counts up.
// Define also uses the -1 to tell whether a word is an enemy kind.
int EnemyBase(const std::string &kind) {
  if (kind == "guard") return 108;
  if (kind == "officer") return 116;
  if (kind == "ss") return 126;
  if (kind == "dog") return 134;
  if (kind == "mutant") return 216;
  return -1;
}

// A tier has four standing codes, then four patrolling ones. Tiers lie 36 apart, for mutants 18: a
// tier 2 guard patrolling west is 108 + 4 + 2 + 36 = 150, a tier 3 mutant patrolling south 216 + 4
// + 3 + 36 = 259. Tier must be 1..3 and facing 0..3; nothing here checks them.
uint16_t EnemyCode(int base, bool patrol, int tier, int facing) {
  const bool mutant = base == 216;
  int code = base + (patrol ? 4 : 0) + facing;
  if (tier == 2) code += mutant ? 18 : 36;
  if (tier == 3) code += mutant ? 36 : 72;
  return static_cast<uint16_t>(code);
}

// The static-object names of the legend and their codes.
static const std::vector<std::pair<std::string, uint16_t>> &StaticNames() {
  static const std::vector<std::pair<std::string, uint16_t>> kNames = {
      {"puddle", 23},      {"barrel", 24},       {"table", 25},        {"floor-lamp", 26},  {"chandelier", 27},
      {"hanging-cage", 28}, {"food", 29},        {"column", 30},       {"plant", 31},       {"bones", 32},
      {"basin", 33},       {"potted-tree", 34},  {"urn", 35},          {"table-chairs", 36}, {"ceiling-light", 37},
      {"pans", 38},        {"statue", 39},       {"cage", 40},         {"cage-bones", 41},  {"bone-pile", 42},
      {"gold-key", 43},    {"silver-key", 44},   {"bed", 45},          {"basket", 46},      {"meal", 47},
      {"first-aid", 48},   {"ammo", 49},         {"machine-gun", 50},  {"chain-gun", 51},   {"treasure-100", 52},
      {"treasure-500", 53}, {"treasure-1000", 54}, {"treasure-5000", 55}, {"extra-life", 56}, {"scraps", 57},
      {"wood-barrel", 58}, {"well", 59},         {"dry-well", 60},     {"blood", 61},       {"banner", 62},
      {"pole", 63},        {"lamp", 64},         {"rubble", 65},       {"skulls", 66},      {"stain", 67},
      {"stove", 68},       {"spear-rack", 69},   {"vines", 70},        {"clip", 71},
  };
  return kNames;
}

// 0 can stand for "no such name" because the table's codes start at 23.
uint16_t StaticCodeByName(const std::string &name) {
  for (const auto &n : StaticNames())
    if (n.first == name) return n.second;
  return 0;
}

std::string StaticNameByCode(uint16_t code) {
  for (const auto &n : StaticNames())
    if (n.second == code) return n.first;
  return "";
}

// Reads the file, checks that it is a full 64 x 64 map with one start and sound placement, then
// replaces the plain floor placeholder by numbered areas. The first violation throws.
LevelPlanes ParseLevelText(const std::string &file, const std::string &text) {
  Parser p{file, false, 1, 2, {}};
  int top = 1;
  LevelText t = ReadText(p, text, &top);
  // ReadText has already refused more than 64 rows, so this catches short grids; the error points
  // at the line after the last row.
  if (t.height != 64) p.Fail(top + std::min(t.height, 63), 1, "a level has 64 lines of glyphs, this one " + std::to_string(t.height));
  const Lines lines = SplitLines(text);
  for (int y = 0; y < 64; y++) {
    // ReadText pads short rows, which hides them in `t`, so the lengths are taken from the raw
    // lines. Row y is at index top - 1 + y because `top` counts from 1.
    const int len = static_cast<int>(lines.text[static_cast<size_t>(top - 1 + y)].size());
    if (len != 64) p.Fail(top + y, std::min(len, 64) + 1, "a level line has 64 glyphs, this one " + std::to_string(len));
  }
  LevelPlanes lv;
  auto it = t.header.find("name");
  // Without a name header the part after the last '/' is used; when there is no '/', npos + 1
  // wraps to 0 and the whole string counts. Both ways keep at most 16 characters.
  lv.name = it != t.header.end() ? it->second.substr(0, 16) : file.substr(file.find_last_of('/') + 1, 16);
  int starts = 0;
  for (int y = 0; y < 64; y++)
    for (int x = 0; x < 64; x++) {
      lv.at0(x, y) = t.at0(x, y);
      lv.at1(x, y) = t.at1(x, y);
      const uint16_t c1 = t.at1(x, y);
      const bool on_floor = FloorLike(t.at0(x, y));
      // `starts` goes up only when the code is a start, and is checked for zero after the loop.
      if (c1 >= 19 && c1 <= 22 && ++starts > 1) p.Fail(top + y, x + 1, "a second player start");
      // Plane 1 codes 90..97, the arrows, are not held to floor here; 98 has its own check below.
      if (((c1 >= 19 && c1 <= 72) || c1 >= 99) && c1 != 98 && !on_floor)
        p.Fail(top + y, x + 1, "an object or enemy stands on a wall or door");
      if (c1 == 98 && !(t.at0(x, y) >= 1 && t.at0(x, y) <= 63)) p.Fail(top + y, x + 1, "a push wall must be a wall");
      if ((x == 0 || y == 0 || x == 63 || y == 63) && (on_floor || (t.at0(x, y) >= 90 && t.at0(x, y) <= 101)))
        p.Fail(top + y, x + 1, "the level's outer ring must be walls");
    }
  if (starts == 0) p.Fail(top, 1, "the level has no player start");
  // Floor areas by connection (area 0 is the secret elevator's floor, '_'). The fill passes every
  // kind of floor, plain, ambush (106) and fixed ("area N", '_'), so a marked tile never cuts an
  // area in two: actors on both sides of it hear the same shots. The plain floor of a region takes
  // the area of its first fixed tile other than area 0 (row by row); a region with none takes the
  // next number from 1 that no tile of the level fixes. Fixed tiles and ambush tiles keep their
  // codes (the game gives an ambush tile its neighbour's area when it sets the level up).
  std::array<bool, 37> fixed{};
  for (uint16_t c : lv.plane0)
    if (c >= 107 && c <= 143) fixed[c - 107u] = true;
  int next_area = 1;
  std::array<bool, 4096> seen{};
  std::vector<int> region, todo;
  for (int y = 0; y < 64; y++)
    for (int x = 0; x < 64; x++) {
      // Fills begin at plain floor only. A region made up wholly of fixed or ambush tiles is never
      // filled and uses up no number.
      if (lv.at0(x, y) != kTextFloor || seen[static_cast<size_t>(y * 64 + x)]) continue;
      region.clear();
      uint16_t code = 0;
      // 4096 is above any tile index. The fill visits tiles in no useful order, so the lowest
      // index is tracked: with fixed tiles at 700 and 650, the one at 650 decides.
      int code_at = 4096;  // the index of the fixed tile `code` comes from
      // Tiles are marked when pushed, not when popped, so none enters the list twice.
      seen[static_cast<size_t>(y * 64 + x)] = true;
      todo.push_back(y * 64 + x);
      while (!todo.empty()) {
        const int i = todo.back();
        todo.pop_back();
        const uint16_t c = lv.plane0[static_cast<size_t>(i)];
        if (c == kTextFloor) region.push_back(i);
        else if (c >= 108 && c <= 143 && i < code_at) code = c, code_at = i;
        for (int d = 0; d < 4; d++) {
          const int nx = i % 64 + kDx[d], ny = i / 64 + kDy[d];
          if (nx < 0 || ny < 0 || nx > 63 || ny > 63 || seen[static_cast<size_t>(ny * 64 + nx)] || !FloorLike(lv.at0(nx, ny))) continue;
          seen[static_cast<size_t>(ny * 64 + nx)] = true;
          todo.push_back(ny * 64 + nx);
        }
      }
      if (code == 0) {
        while (next_area <= 36 && fixed[static_cast<size_t>(next_area)]) next_area++;
        // Numbers are never reused, so if the level fixes areas 1 and 3, the regions without a
        // number get 2, 4, 5 and so on.
        if (next_area > 36) p.Fail(top + y, x + 1, "more than 36 floor areas (the game has 37, area 0 included)");
        code = static_cast<uint16_t>(107 + next_area++);
      }
      for (int i : region) lv.plane0[static_cast<size_t>(i)] = code;
    }
  return lv;
}

// Reads a room as a template: its placeholders stay in the grid. The checks make sure that it is
// closed and has at least one way in.
RoomTemplate ParseRoomText(const std::string &file, const std::string &text) {
  Parser p{file, true, 1, 2, {}};
  int top = 1;
  RoomTemplate r;
  r.grid = ReadText(p, text, &top);
  const LevelText &g = r.grid;
  std::string base = file.substr(file.find_last_of('/') + 1);
  if (base.size() > 4 && base.compare(base.size() - 4, 4, ".txt") == 0) base.resize(base.size() - 4);
  r.name = base;
  // The default stands in for a missing key only. A key with an empty value returns "", so "use:"
  // alone fails as an unknown use.
  auto get = [&](const char *k, const char *def) {
    auto it = g.header.find(k);
    return it == g.header.end() ? std::string(def) : it->second;
  };
  r.kind = get("kind", base.c_str());
  r.use = get("use", "room");
  static const char *const kUses[6] = {"room", "start", "elevator", "arena", "victory-arena", "secret"};
  if (IndexOf(r.use, kUses, 6) < 0) p.Fail(1, 1, "unknown use \"" + r.use + "\"");
  const std::string turns = get("turns", "all");
  r.turns = turns == "none" ? RoomTurns::none : turns == "mirror" ? RoomTurns::mirror : RoomTurns::all;
  // An unknown word has been mapped to `all` just above, so the raw text is checked here before
  // the template can be returned.
  if (turns != "all" && turns != "mirror" && turns != "none") p.Fail(1, 1, "turns is all, mirror or none");
  for (const Word &w : SplitWords(get("enemies", ""), 1)) {
    if (EnemyBase(w.text) < 0) p.Fail(1, 1, "unknown enemy kind \"" + w.text + "\"");
    r.enemies.push_back(w.text);
  }
  if (g.width > 40 || g.height > 40 || g.width < 3 || g.height < 3) p.Fail(top, 1, "a room is 3 to 40 tiles on each side");
  // The bounds are tested first, so at0 is not reached with a position off the grid. Tiles off the
  // grid and tiles marked as outside count alike.
  auto outside = [&](int x, int y) { return x < 0 || y < 0 || x >= g.width || y >= g.height || g.at0(x, y) == kTextOutside; };
  int door_places = 0;
  for (int y = 0; y < g.height; y++)
    for (int x = 0; x < g.width; x++) {
      const uint16_t c0 = g.at0(x, y), c1 = g.at1(x, y);
      if (c0 == kTextOutside) {
        r.rectangular = false;
        continue;
      }
      const bool floor = FloorLike(c0);
      if (floor)
        for (int d = 0; d < 4; d++)
          if (outside(x + kDx[d], y + kDy[d])) p.Fail(top + y, x + 1, "floor or a door at the room's edge: a room is closed by walls");
      // The rim follows the room's true outline: in an L-shaped room, walls along the cut-out
      // corner belong to it too.
      const bool rim = x == 0 || y == 0 || x == g.width - 1 || y == g.height - 1 || outside(x - 1, y) || outside(x + 1, y) ||
                       outside(x, y - 1) || outside(x, y + 1);
      if (!floor && !rim && !(c0 >= 90 && c0 <= 101)) r.rectangular = false;  // pillars and inner walls
      if (c0 == kTextDoorPlace) {
        int in = -1;
        // Looks for the direction that has floor ahead and nothing behind. A 'D' in the west wall
        // has floor to the east and the outside to the west, so `in` is 0.
        for (int d = 0; d < 4; d++)
          if (!outside(x + kDx[d], y + kDy[d]) && FloorLike(g.at0(x + kDx[d], y + kDy[d])) && outside(x - kDx[d], y - kDy[d])) in = d;
        if (in < 0) p.Fail(top + y, x + 1, "a door place sits in the room's outer wall, floor on one side and nothing on the other");
        // The tile at `in` was found to be inside the grid just above, so it can be read without
        // another bounds check.
        if (BlockingStatic(g.at1(x + kDx[in], y + kDy[in]))) p.Fail(top + y, x + 1, "a blocking object stands in front of this door place");
        door_places++;
      }
      if ((c0 == 100 || c0 == 101) && rim) door_places++;  // the elevator cabin's door leads out
      // 98 is let through because a push wall's mark belongs on a wall.
      if (c1 != 0 && c1 != 98 && !FloorLike(c0)) p.Fail(top + y, x + 1, "an object or enemy stands on a wall or door");
    }
  if (door_places == 0) p.Fail(top, 1, "a room needs at least one door place ('D')");
  return r;
}

}  // namespace mkdata

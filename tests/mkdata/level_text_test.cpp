// The level text format: whole levels read into the planes the game reads, the room library
// parses, bad files are refused naming file, line and column; `mkdata --levels DIR` mixes given
// and generated maps and writes nothing when a file is bad; `--overview` pictures every level;
// the level figures on small maps whose rooms, loops and corridors are known.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <thread>
#include <string>
#include <vector>

#include "mkdata/builtin_levels.h"
#include "mkdata/fixtures.h"
#include "mkdata/level_folder.h"
#include "mkdata/level_generator.h"
#include "mkdata/level_solver.h"
#include "mkdata/level_stats.h"
#include "mkdata/level_text.h"
#include "mkdata/room_library.h"

using namespace mkdata;

namespace {

// A whole level: a hall (x 1..8, y 1..5) with the start, a door east into a second hall
// (x 10..18), its exit elevator (door 19, cabin 20, switch 21 on row 3), a push wall in the
// first hall's south wall hiding a closet with treasure, a patrolling guard and named objects.
// Lines of the header come first, so the grid starts on line 4.
std::string SmallLevel() {
  std::vector<std::string> g(64, std::string(64, '#'));
  for (int y = 1; y <= 5; y++)
    for (int x = 1; x <= 18; x++) g[static_cast<size_t>(y)][static_cast<size_t>(x)] = x == 9 ? '#' : '.';
  g[3][9] = '|';
  g[3][19] = '[';
  g[3][20] = '.';
  g[3][21] = 'E';
  g[3][2] = '>';
  g[2][12] = 'g';
  g[2][11] = 'e';
  g[2][17] = 'w';
  g[4][4] = 'B';
  g[1][15] = 'c';
  g[6][5] = '*';
  g[7][5] = '.', g[8][5] = '.', g[7][6] = '.', g[7][7] = '$';
  g[0][0] = 'W';
  std::string s = "; a small level\nname: Small one\nwall: 3\n";
  for (const std::string &row : g) s += row + "\n";
  s += "\ng = guard patrol east tier 3\ne = arrow east\nw = arrow west\nB = static barrel\nW = wall 40\n";
  return s;
}

// `text` with grid line `row` (0-based), column `col` (0-based) set to `glyph`.
std::string WithGlyph(std::string text, int row, int col, char glyph) {
  size_t at = 0;
  for (int line = 0; line < 3 + row; line++) at = text.find('\n', at) + 1;
  text[at + static_cast<size_t>(col)] = glyph;
  return text;
}

int RunCommand(const std::string &command) {
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string Text(const Bytes &b) { return std::string(b.begin(), b.end()); }

bool Exists(const std::string &path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

const std::string kBuilder = TARNVALE_BINARY_DIR "/mkdata";

}  // namespace

TEST(LevelText, AWholeLevelReadsIntoThePlanesTheGameReads) {
  const LevelPlanes lv = ParseLevelText("small.txt", SmallLevel());
  EXPECT_EQ(lv.name, "Small one");
  EXPECT_EQ(lv.at0(0, 0), 40);   // a legend wall
  EXPECT_EQ(lv.at0(9, 1), 3);    // '#' takes the header's wall code
  EXPECT_EQ(lv.at0(9, 3), 90);   // vertical door
  EXPECT_EQ(lv.at0(19, 3), 100); // elevator door
  EXPECT_EQ(lv.at0(21, 3), 21);  // the switch
  EXPECT_EQ(lv.at1(2, 3), 20);   // start facing east
  EXPECT_EQ(lv.at1(12, 2), 112 + 72);  // guard patrolling east on the hardest tier
  EXPECT_EQ(lv.at1(11, 2), 90);
  EXPECT_EQ(lv.at1(17, 2), 94);
  EXPECT_EQ(lv.at1(4, 4), 24);
  EXPECT_EQ(lv.at1(15, 1), 37);  // 'c' ceiling light
  EXPECT_EQ(lv.at1(7, 7), 52);
  EXPECT_EQ(lv.at0(5, 6), 3);
  EXPECT_EQ(lv.at1(5, 6), 98);   // the push wall in the '#' wall
  // Areas by connection from 1, in the order their first tiles come row by row: the first
  // hall, the second, the cabin, the closet.
  EXPECT_EQ(lv.at0(1, 1), 108);
  EXPECT_EQ(lv.at0(10, 1), 109);
  EXPECT_EQ(lv.at0(20, 3), 110);
  EXPECT_EQ(lv.at0(5, 7), 111);
  const SolverReport r = SolveLevel(lv, LevelGoal::exit_elevator);
  EXPECT_TRUE(r.ok) << (r.faults.empty() ? "" : r.faults.front());
  EXPECT_EQ(r.secrets, 1);
  // The secret elevator's floor is '_': area 0.
  const LevelPlanes secret = ParseLevelText("s.txt", WithGlyph(SmallLevel(), 3, 20, '_'));
  EXPECT_EQ(secret.at0(20, 3), 107);
}

// Every kind of floor joins an area: an ambush tile or a tile of a fixed area between two halls
// leaves them one area (a shot in one is heard in the other), and a region with a fixed tile
// gives its floor that tile's area; the numbers the fill hands out pass over the fixed ones.
TEST(LevelText, AmbushAndFixedAreaTilesJoinTheFloorAroundThem) {
  struct Case {
    const char *name;
    std::string legend;  // defines 'M', the tile in the first hall's middle column (5, 1..5)
    uint16_t expected_west, expected_east, expected_second_hall;
  };
  const Case cases[] = {
      {"ambush tiles", "M = floor ambush\n", 108, 108, 109},
      {"an ambushing guard", "M = guard stand east ambush\n", 108, 108, 109},
      {"a fixed area", "M = floor area 2\n", 109, 109, 108},
      {"a fixed area with an ambush", "M = floor area 1 ambush\n", 108, 108, 109},
      {"secret elevator floor", "M = floor area 0\n", 108, 108, 109},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    std::string text = SmallLevel();
    for (int y = 1; y <= 5; y++) text = WithGlyph(text, y, 5, 'M');  // the whole column: the hall's two halves meet only there
    const LevelPlanes lv = ParseLevelText("join.txt", text + c.legend);
    EXPECT_EQ(lv.at0(1, 1), c.expected_west);  // west of the column
    EXPECT_EQ(lv.at0(8, 5), c.expected_east);  // east of it, same hall
    EXPECT_EQ(lv.at0(10, 1), c.expected_second_hall);
    // Fixed and ambush tiles keep their codes.
    const uint16_t middle = lv.at0(5, 3);
    EXPECT_TRUE(middle == 106 || (middle >= 107 && middle <= 143)) << middle;
  }
}

// The maps that need a secret elevator, as the level format's documentation lists them, are the
// maps whose level the solver refuses without one.
TEST(LevelText, TheDocumentedSecretElevatorMapsAreTheOnesTheSolverAsksFor) {
  const Bytes doc = ReadFileBytes(TARNVALE_SOURCE_DIR "/docs/LEVEL_FORMAT.md");
  std::string text = Text(doc);
  for (char &c : text)
    if (c == '\n') c = ' ';
  const size_t at = text.find("The secret elevator: maps ");
  ASSERT_NE(at, std::string::npos) << "LEVEL_FORMAT.md lists the maps that need a secret elevator";
  std::set<int> documented;
  for (size_t i = at + 26; i < text.size() && text.compare(i, 5, " need") != 0; i++)
    if (std::isdigit(static_cast<unsigned char>(text[i])) && std::isdigit(static_cast<unsigned char>(text[i + 1])))
      documented.insert((text[i] - '0') * 10 + (text[i + 1] - '0')), i++;
  std::set<int> asked;
  const LevelPlanes plain = ParseLevelText("plain.txt", SmallLevel());
  for (int m = 0; m < 60; m++) {
    if (m % 10 == 8) continue;  // the boss levels ask for a boss instead
    try {
      CheckLevel(plain, m / 10, m % 10);
    } catch (const LevelRejected &e) {
      if (std::string(e.what()).find("secret elevator") != std::string::npos) asked.insert(m);
    }
  }
  EXPECT_EQ(documented, (std::set<int>{0, 10, 26, 32, 44, 52}));
  EXPECT_EQ(documented, asked);
}

TEST(LevelText, TheRoomLibraryParsesAndCoversTheKindsTheLevelsNeed) {
  const std::vector<RoomTemplate> &rooms = RoomLibrary();
  ASSERT_GE(rooms.size(), 30u);
  std::set<std::string> kinds, uses;
  int shaped = 0;
  for (const RoomTemplate &r : rooms) {
    SCOPED_TRACE(r.name);
    uses.insert(r.use);
    if (r.use == "room") kinds.insert(r.kind);
    shaped += !r.rectangular;
    EXPECT_LE(r.grid.width, 40);
    EXPECT_LE(r.grid.height, 40);
  }
  EXPECT_GE(kinds.size(), 30u);
  EXPECT_GE(5 * shaped, 2 * static_cast<int>(rooms.size()));
  for (const char *use : {"room", "elevator", "arena", "victory-arena", "secret"}) EXPECT_EQ(uses.count(use), 1u) << use;
  // A room keeps the generator's markers: the room wall, door places, enemy spots by tier.
  const RoomTemplate r = ParseRoomText("rooms/x.txt",
                                       "kind: test\nenemies: dog guard\n"
                                       "#D#\n"
                                       "#2#\n"
                                       "#p#\n"
                                       "###\n"
                                       "\n"
                                       "p = enemy patrol west tier 3 ambush\n");
  EXPECT_EQ(r.kind, "test");
  EXPECT_EQ(r.enemies, (std::vector<std::string>{"dog", "guard"}));
  EXPECT_EQ(r.grid.at0(0, 0), kTextRoomWall);
  EXPECT_EQ(r.grid.at0(1, 0), kTextDoorPlace);
  EXPECT_EQ(r.grid.at1(1, 1), kTextEnemy | (2 << 4) | 3);
  EXPECT_EQ(r.grid.at1(1, 2), kTextEnemy | 0x100 | (3 << 4) | 2);
  EXPECT_EQ(r.grid.at0(1, 2), 106);
  EXPECT_TRUE(r.rectangular);
}

// Each bad file is refused with its own file name, line and column.
TEST(LevelText, BadFilesAreRefusedNamingFileLineAndColumn) {
  const std::string level = SmallLevel();
  std::string short_line = level;
  short_line.erase(short_line.find("#\n", short_line.find("#\n") + 1), 1);  // grid line 1 (file line 5) loses a glyph
  std::string few_lines = level;  // the last grid line goes
  const size_t grid_end = few_lines.find("\n\ng =");
  few_lines.erase(few_lines.rfind('\n', grid_end - 1), grid_end - few_lines.rfind('\n', grid_end - 1));
  struct Case {
    std::string text;
    bool room;
    std::string expected;
  };
  const std::string room_ok = "kind: t\n#D#\n#.#\n###\n";
  const Case cases[] = {
      {WithGlyph(level, 10, 20, '&'), false, "bad.txt:14:21: unknown glyph '&'"},
      {short_line, false, "bad.txt:5:64: a level line has 64 glyphs, this one 63"},
      {few_lines, false, "bad.txt:67:1: a level has 64 lines of glyphs, this one 63"},
      {WithGlyph(level, 5, 1, '<'), false, "bad.txt:9:2: a second player start"},
      {WithGlyph(level, 0, 30, '.'), false, "bad.txt:4:31: the level's outer ring must be walls"},
      {WithGlyph(level + "q = raw 1 43\n", 7, 30, 'q'), false, "bad.txt:11:31: an object or enemy stands on a wall or door"},
      {WithGlyph(level, 3, 2, '.'), false, "bad.txt:4:1: the level has no player start"},
      {level + "q = guard sit east\n", false, "bad.txt:74:11: an enemy stands or patrols"},
      {level + "q = dragon\n", false, "bad.txt:74:5: unknown definition \"dragon\""},
      {level + "q = wall 99\n", false, "bad.txt:74:10: \"99\" is not a number from 1 to 63"},
      {level + "q=wall 9\n", false, "bad.txt:74:1: a legend line reads \"X = words\""},
      {level + "q = door vertical lock copper\n", false, "bad.txt:74:24: a lock is none, gold, silver or elevator"},
      {level.substr(0, level.find("wall: 3")) + "wall: 22" + level.substr(level.find("wall: 3") + 7), false,
       "bad.txt:3:1: \"wall:\" takes a wall code"},
      // Keys are case-insensitive: a key in capitals is checked as well.
      {level.substr(0, level.find("wall: 3")) + "WALL: 21" + level.substr(level.find("wall: 3") + 7), false,
       "bad.txt:3:1: \"wall:\" takes a wall code"},
      {level.substr(0, level.find("wall: 3")) + "Accent: 0" + level.substr(level.find("wall: 3") + 7), false,
       "bad.txt:3:1: \"accent:\" takes a wall code"},
      {"KIND: t\nWall: 3\n" + room_ok.substr(8), true, "bad.txt:2:1: \"wall:\" takes a wall code"},
      {"kind: t\n#D#\n#..\n###\n", true, "bad.txt:3:3: floor or a door at the room's edge"},
      {"kind: t\n###\n#D#\n#.#\n###\n", true, "bad.txt:3:2: a door place sits in the room's outer wall"},
      {"kind: t\n#D#\n#o#\n###\n", true, "bad.txt:2:2: a blocking object stands in front of this door place"},
      {"kind: t\n###\n#.#\n###\n", true, "bad.txt:2:1: a room needs at least one door place"},
      {"kind: t\nenemies: dragon\n" + room_ok.substr(8), true, "bad.txt:1:1: unknown enemy kind \"dragon\""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.expected);
    try {
      if (c.room) ParseRoomText("bad.txt", c.text);
      else ParseLevelText("bad.txt", c.text);
      ADD_FAILURE() << "accepted";
    } catch (const LevelTextError &e) {
      EXPECT_EQ(std::string(e.what()).substr(0, c.expected.size()), c.expected) << e.what();
      EXPECT_EQ(e.file, "bad.txt");
    }
  }
  EXPECT_NO_THROW(ParseRoomText("ok.txt", room_ok));
}

// The command reads the folder's files, generates the maps it lacks and writes them together.
TEST(LevelFolder, MkdataMixesGivenAndGeneratedMaps) {
  TempDir dir;
  const std::string levels = dir.file("levels");
  mkdir(levels.c_str(), 0777);
  const std::string small = SmallLevel();
  WriteFileBytes(levels + "/" + LevelFileName(3), Bytes(small.begin(), small.end()));
  const std::string quiet = " > " + dir.file("out.txt") + " 2>&1";
  ASSERT_EQ(RunCommand(kBuilder + " " + dir.file("set") + " --set bk1 --seed 2 --levels " + levels + quiet), 0) << Text(ReadFileBytes(dir.file("out.txt")));
  DataSetOptions options{DataSet::bk1, 2, false, true};
  options.levels_dir = levels.c_str();
  const std::vector<std::optional<LevelPlanes>> made = MakeDataSetLevels(options);
  const LevelPlanes given = ParseLevelText(levels + "/map03.txt", SmallLevel());
  ASSERT_TRUE(made[3].has_value());
  EXPECT_EQ(made[3]->plane0, given.plane0);
  EXPECT_EQ(made[3]->plane1, given.plane1);
  EXPECT_EQ(made[3]->name, "Small one");
  for (int m : {2, 4, 9}) {
    const LevelPlanes generated = GenerateLevel(0, m, 2);
    EXPECT_EQ(made[static_cast<size_t>(m)]->plane0, generated.plane0) << "map " << m;
  }
  // Map 0 the folder lacks is the built-in hand-made one.
  EXPECT_EQ(made[0]->plane0, BuiltinLevel(0)->plane0);
  EXPECT_FALSE(made[10].has_value());
  const FileSet expected = EncodeDataSet(MakeDataSetContent(options));
  EXPECT_EQ(ReadFileBytes(dir.file("set/gamemaps.bk1")), expected.at("gamemaps.bk1"));
  EXPECT_EQ(ReadFileBytes(dir.file("set/maphead.bk1")), expected.at("maphead.bk1"));
}

// A bad file, or a level the solver refuses, ends the command before it writes anything.
TEST(LevelFolder, ABadFileStopsMkdataBeforeAnythingIsWritten) {
  struct Case {
    std::string text, expected;
  };
  // The second hall walled off from the first: the exit cannot be reached (the fault names the
  // switch's cabin side, a tile of the grid).
  const Case cases[] = {
      {WithGlyph(SmallLevel(), 2, 40, '@'), "map05.txt:6:41: unknown glyph '@'"},
      {WithGlyph(SmallLevel(), 3, 9, '#'), "map05.txt:4:1: the exit elevator cannot be reached from the start"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.expected);
    TempDir dir;
    const std::string levels = dir.file("levels");
    mkdir(levels.c_str(), 0777);
    WriteFileBytes(levels + "/" + LevelFileName(5), Bytes(c.text.begin(), c.text.end()));
    const std::string out = dir.file("out.txt");
    EXPECT_EQ(RunCommand(kBuilder + " " + dir.file("set") + " --set bk1 --levels " + levels + " > " + out + " 2>&1"), 1);
    const std::string said = Text(ReadFileBytes(out));
    EXPECT_NE(said.find(levels + "/" + c.expected), std::string::npos) << said;
    EXPECT_FALSE(Exists(dir.file("set"))) << "something was written";
  }
  // The solver's fault points at the tile it names: line = the grid's first line + y, column =
  // x + 1; here a walled-in room at (40, 30).
  TempDir dir;
  const std::string broken = WithGlyph(WithGlyph(SmallLevel(), 30, 40, '.'), 30, 41, '.');
  WriteFileBytes(dir.file(LevelFileName(5)), Bytes(broken.begin(), broken.end()));
  try {
    ReadLevelFolder(dir.path(), 1);
    ADD_FAILURE() << "accepted";
  } catch (const LevelTextError &e) {
    EXPECT_EQ(std::string(e.what()), dir.file(LevelFileName(5)) + ":34:41: the room at (40, 30) cannot be reached");
  }
}

// Anything under a level file's name but a plain file of at most 1 MiB is refused by name: the
// command ends with exit code 1, says which file and why, and the set already in the output
// folder stays as it was. None of them is read without bound, waited on, or passed over so that
// a generated map silently takes its place.
TEST(LevelFolder, HostileLevelFilesAreRefusedByNameAndNothingIsReplaced) {
  struct Case {
    const char *name;
    // Makes the case in the level folder `levels` (map00.txt is the map read); returns the
    // folder to give --levels.
    std::function<std::string(const std::string &levels)> make;
    std::string expected;  // after the named path
    int exit_code = 1;     // 2: a bad argument, the usage follows
  };
  const std::string map = "/" + LevelFileName(0);
  const Case cases[] = {
      {"a link to /dev/zero", [&](const std::string &d) { symlink("/dev/zero", (d + map).c_str()); return d; }, ": is a device"},
      {"a 3 GB sparse file", [&](const std::string &d) {
         const int fd = open((d + map).c_str(), O_WRONLY | O_CREAT, 0644);
         EXPECT_EQ(ftruncate(fd, 3LL << 30), 0);
         close(fd);
         return d;
       }, ": 3221225472 bytes: a level file holds at most 1048576"},
      {"a file one byte over the bound", [&](const std::string &d) {
         WriteFileBytes(d + map, Bytes(kMaxLevelFileBytes + 1, ';'));
         return d;
       }, ": 1048577 bytes"},
      {"a FIFO", [&](const std::string &d) { mkfifo((d + map).c_str(), 0644); return d; }, ": is a FIFO"},
      {"a folder", [&](const std::string &d) { mkdir((d + map).c_str(), 0755); return d; }, ": is a folder"},
      {"a link loop", [&](const std::string &d) {
         symlink((d + "/loop").c_str(), (d + map).c_str());
         symlink((d + map).c_str(), (d + "/loop").c_str());
         return d;
       }, ": cannot be read (Too many levels of symbolic links)"},
      {"a link to nothing", [&](const std::string &d) { symlink((d + "/gone.txt").c_str(), (d + map).c_str()); return d; },
       ": a link to nothing"},
      // A plain file whose reading fails (at address 0 of the reading process' own memory).
      {"an unreadable file", [&](const std::string &d) { symlink("/proc/self/mem", (d + map).c_str()); return d; },
       ": cannot be read (Input/output error)"},
      {"a missing --levels folder", [&](const std::string &d) { return d + "/no such levels"; },
       ": No such file or directory (the levels are fixed, playable or a folder of level files)", 2},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string levels = dir.file("levels");
    mkdir(levels.c_str(), 0777);
    const std::string given = c.make(levels);
    const std::string named = given == levels ? levels + map : "--levels " + given;
    const std::string set = dir.file("set");
    mkdir(set.c_str(), 0777);
    WriteFileBytes(set + "/gamemaps.bk1", Bytes{'o', 'l', 'd'});
    const HeadlessRun run = RunHeadless(dir.path(), kBuilder, {set, "--set", "bk1", "--levels", given});
    EXPECT_TRUE(run.finished) << "the command did not end";
    EXPECT_EQ(run.exit_code, c.exit_code) << run.err;
    EXPECT_NE(run.err.find("mkdata: " + named + c.expected), std::string::npos) << run.err;
    EXPECT_EQ(ReadFileBytes(set + "/gamemaps.bk1"), (Bytes{'o', 'l', 'd'})) << "the set was replaced";
    size_t files = 0;
    for (const auto &entry : std::filesystem::directory_iterator(set)) files += entry.is_regular_file();
    EXPECT_EQ(files, 1u);
  }
}

// Two builds into one folder at once (two first launches of the game) both succeed, one after
// the other, and leave the whole set, byte for byte the set one build writes alone, and none of
// the builder's temporary files.
TEST(LevelFolder, TwoBuildsIntoOneFolderAtOnceLeaveTheWholeSet) {
  TempDir dir;
  const std::vector<std::string> args = {dir.file("alone"), "--set", "bk1", "--levels", "playable", "--freedoom", "", "--record-demos"};
  const HeadlessRun alone = RunHeadless(dir.path(), kBuilder, args);
  ASSERT_EQ(alone.exit_code, 0) << alone.err;
  std::map<std::string, Bytes> expected;
  for (const auto &entry : std::filesystem::directory_iterator(dir.file("alone")))
    expected[entry.path().filename().string()] = ReadFileBytes(entry.path().string());
  for (int round = 0; round < 3; round++) {
    SCOPED_TRACE("round " + std::to_string(round));
    const std::string together = dir.file("together" + std::to_string(round));
    std::vector<std::string> shared = args;
    shared[0] = together;
    HeadlessRun first, second;
    std::thread other([&] { second = RunHeadless(dir.path(), kBuilder, shared); });
    first = RunHeadless(dir.path(), kBuilder, shared);
    other.join();
    EXPECT_EQ(first.exit_code, 0) << first.err;
    EXPECT_EQ(second.exit_code, 0) << second.err;
    std::map<std::string, Bytes> got;
    for (const auto &entry : std::filesystem::directory_iterator(together))
      got[entry.path().filename().string()] = ReadFileBytes(entry.path().string());
    EXPECT_EQ(got.size(), expected.size());
    for (const auto &f : got) EXPECT_TRUE(expected.count(f.first) && expected.at(f.first) == f.second) << f.first;
  }
}

TEST(LevelOverview, MkdataWritesAPictureOfEveryLevel) {
  TempDir dir;
  const std::string quiet = " > " + dir.file("out.txt") + " 2>&1";
  ASSERT_EQ(RunCommand(kBuilder + " " + dir.file("set") + " --set bk6 --levels playable --overview" + quiet), 0) << Text(ReadFileBytes(dir.file("out.txt")));
  for (int m = 0; m < 60; m++) {
    char name[32];
    std::snprintf(name, sizeof name, "set/overview/map%02d.png", m);
    const Bytes png = ReadFileBytes(dir.file(name));
    ASSERT_GT(png.size(), 33u) << name;
    EXPECT_EQ(Text(Bytes(png.begin() + 1, png.begin() + 4)), "PNG") << name;
    EXPECT_EQ(GetU32(Bytes{png[19], png[18], png[17], png[16]}, 0), 512u) << name;  // width, big-endian
  }
  EXPECT_FALSE(Exists(dir.file("set/overview/map60.png")));
  // The picture shows what the tiles hold, 8 pixels a tile.
  const PngImage img = LevelOverview(ParseLevelText("small.txt", SmallLevel()));
  auto pixel = [&img](int tx, int ty) {
    const uint8_t *p = &img.pixels[(static_cast<size_t>(ty * 8 + 4) * img.width + tx * 8 + 4) * 3];
    return (p[0] << 16) | (p[1] << 8) | p[2];
  };
  EXPECT_EQ(pixel(9, 3), 0xE0E000);   // door
  EXPECT_EQ(pixel(19, 3), 0x00E0E0);  // elevator door
  EXPECT_EQ(pixel(21, 3), 0xFF2020);  // switch
  EXPECT_EQ(pixel(2, 3), 0x00C000);   // start
  EXPECT_EQ(pixel(5, 6), 0xFF00FF);   // push wall
  EXPECT_EQ(pixel(1, 1), 0xC8C8C8);   // floor
  EXPECT_NE(pixel(0, 0), pixel(9, 1)); // wall codes 40 and 3 differ
}

// The figures on sketches whose rooms, doors and loops are known.
TEST(LevelStats, PlanFiguresOfASmallMapAreThoseCountedByHand) {
  // Two rooms joined by two doors one tile apart (a twin pair), a silver door on to a third; the
  // start faces four tiles of bare floor; the silver key lies 9 tiles on, the wing's far end 10.
  const std::string map =
      "##############\n"
      "#>....|...y{..#\n"
      "#.....|....#..#\n"
      "##############\n";
  const LevelFigures f = MeasureLevel(ParseMapSketch(map));
  EXPECT_EQ(f.twin_doors, 1);
  EXPECT_EQ(f.start_clearance, 4);
  EXPECT_NEAR(f.key_depth, 0.9, 1e-9);
  EXPECT_EQ(f.largest_room, 10);
  // Doors four tiles apart are no twins; a barrel ahead shortens the clearance; no key, no depth.
  const LevelFigures g = MeasureLevel(ParseMapSketch(
      "##############\n"
      "#>.o..|......#\n"
      "#.....#......#\n"
      "#.....#......#\n"
      "#.....#......#\n"
      "#.....#......#\n"
      "#.....|......#\n"
      "##############\n"));
  EXPECT_EQ(g.twin_doors, 0);
  EXPECT_EQ(g.start_clearance, 1);
  EXPECT_EQ(g.key_depth, -1);
}

// The wings as the map opens them, whatever the order of its locks: here the gold key lies in the
// start's part and the silver key behind the gold door (the generator hides them the other way
// round). Each key's depth is taken in its own wing, from the wing's way in.
TEST(LevelStats, KeysOpenTheirWingsInTheOrderTheMapHidesThem) {
  const std::string rest = "#..........#..........#..........#\n";
  const LevelFigures f = MeasureLevel(ParseMapSketch(
      "##################################\n"
      "#>........k(.........y{..........#\n" +
      rest + rest +
      "##################################\n"));
  EXPECT_EQ(f.wings, 3);
  // The gold key 9 steps from the start, whose part reaches 11; the silver key 10 steps from the
  // gold door, whose part reaches 12.
  EXPECT_NEAR(f.key_depth, 9 / 11.0, 1e-9);
  EXPECT_EQ(f.ambush_wings, 0);
  EXPECT_EQ(f.landmark_doors, -1) << "no room of 150 tiles";
}

// A push wall is hinted by a code its jambs lack, a decoration before it, or a passage that runs
// into it; a treasure before it, or nothing, is no hint.
TEST(LevelStats, APushWallIsHintedByItsCodeADecorationOrADeadEnd) {
  const std::string flush =
      "##############\n"
      "#>......#....#\n"
      "#......X*....#\n"
      "#.......#....#\n"
      "##############\n";
  const struct {
    const char *what;
    std::string sketch;
    int unhinted;
  } kCases[] = {
      {"nothing before it", flush + "\nX = floor\n", 1},
      {"a treasure before it", flush + "\nX = static 52\n", 1},
      {"vines before it", flush + "\nX = static 70\n", 0},
      {"a code of its own", flush + "\nX = floor\n* = pushwall wall 5\n", 0},
      {"a passage ending in it",
       "################\n"
       "#>.....####....#\n"
       "#.........*....#\n"
       "#......####....#\n"
       "################\n",
       0},
  };
  for (const auto &c : kCases) {
    const LevelFigures f = MeasureLevel(ParseMapSketch(c.sketch));
    EXPECT_EQ(f.push_walls, 1) << c.what;
    EXPECT_EQ(f.unhinted, c.unhinted) << c.what;
    EXPECT_EQ(f.short_cuts, 0) << c.what;
  }
}

TEST(LevelStats, FiguresOfSmallMapsAreThoseCountedByHand) {
  // Four rooms in a ring (two doors each): one loop. A one-tile cabin is no room. A corridor
  // of 5 tiles, walled on both sides, from the fourth room to the cabin's door.
  const LevelPlanes ring = ParseMapSketch(
      "##########\n"
      "#>..|....#\n"
      "#...#....#\n"
      "##-####-##\n"
      "#...#....#\n"
      "#...|....|.....[.L\n"
      "######*###########\n");
  const LevelFigures f = MeasureLevel(ring);
  EXPECT_EQ(f.rooms, 5);  // four rooms and the corridor
  EXPECT_EQ(f.loops, 1);
  EXPECT_EQ(f.doors, 6);
  EXPECT_EQ(f.push_walls, 1);
  EXPECT_EQ(f.wall_codes, 1);  // code 1 around the floor; the switch does not count
  // Floor: 4 rooms of 6, 8, 6, 8 tiles, corridor 5, cabin 1: 34, plus 6 doors and the push wall.
  EXPECT_NEAR(f.floor_share, 41 / 3844.0, 1e-9);
  // One tile wide: the five corridor tiles and the cabin.
  EXPECT_NEAR(f.corridor_share, 6 / 34.0, 1e-9);
  // Without the door between the first two rooms the ring is open: no loop.
  std::string open = "##########\n#>..#....#\n#...#....#\n##-####-##\n#...#....#\n#...|....|.....[.L\n######*###########\n";
  EXPECT_EQ(MeasureLevel(ParseMapSketch(open)).loops, 0);
  // Two wall codes around the floor.
  std::string two = "##########\n#>..|....5\n#...#....5\n##########\n";
  EXPECT_EQ(MeasureLevel(ParseMapSketch(two)).wall_codes, 2);
  // Medians take the upper middle value.
  std::vector<LevelFigures> four(4);
  for (int i = 0; i < 4; i++) four[static_cast<size_t>(i)].rooms = 10 * (i + 1);
  EXPECT_EQ(MedianFigures(four).rooms, 30);
}

TEST(LevelStats, MkdataPrintsTheFiguresAndWritesNothing) {
  TempDir dir;
  const std::string out = dir.file("stats.txt");
  ASSERT_EQ(RunCommand(kBuilder + " --level-stats --seed 2 --set bk1 --levels playable > " + out), 0);
  const std::string table = Text(ReadFileBytes(out));
  std::vector<std::optional<PlanNotes>> notes;
  auto levels = GeneratePlayableLevels(1, 2, &notes);
  levels[0] = BuiltinLevel(0);  // the first floor is hand-made: no generator's notes
  notes[0].reset();
  EXPECT_EQ(table, LevelFiguresTable(levels, notes));
  EXPECT_NE(table.find("| largest room | key depth | start clearance | twin doors |"), std::string::npos);
  // The generated maps carry the generator's notes, the hand-made one none.
  const std::string row1 = table.substr(table.find("\n| 01 |"), table.find('\n', table.find("\n| 01 |") + 1) - table.find("\n| 01 |"));
  EXPECT_EQ(row1.find(" - | - | - |"), std::string::npos) << row1;
  const std::string row0 = table.substr(table.find("\n| 00 |"), table.find('\n', table.find("\n| 00 |") + 1) - table.find("\n| 00 |"));
  EXPECT_NE(row0.find(" - | - | - |"), std::string::npos) << row0;
  EXPECT_NE(table.find("| median |"), std::string::npos);
  EXPECT_NE(table.find("| 09 |"), std::string::npos);
  EXPECT_EQ(table.find("\n| 10 |"), std::string::npos);
}

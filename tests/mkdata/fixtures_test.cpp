// The fixtures API: sketches become the planes they draw, fixtures write what was asked for,
// and the directory helpers clean up after themselves.
#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <cstring>
#include <filesystem>

#include "data/cache.h"
#include "data/map_file.h"
#include "frame/quit.h"
#include "frame/startup.h"
#include "mkdata/fixtures.h"

using namespace mkdata;

// Draws small levels as text and checks the codes they leave in the two planes, then follows
// fixtures through files on disk into the program's own loader. Coordinates are column first, then
// row, and a cell sits at row * 64 + column in the loaded planes. Plane 0 holds walls, doors and
// floor areas; plane 1 holds actors, items and markers. The tests that touch the disk rely on
// scope order: the working directory is restored before the temporary directory it points to is
// removed.
TEST(MapSketch, SymbolsBecomeTheirPlaneCodes) {
  const LevelPlanes lv = ParseMapSketch(
      "#######\n"
      "#>.g.|.#\n"
      "#.*..#k#\n"
      "#L-#(#$#\n"
      "#.^.!.v#\n"
      "########\n");
  // Outside the drawing: wall code 1.
  EXPECT_EQ(lv.at0(40, 40), 1);
  // The first line is seven characters long, so column 7 lies past its end and takes the outside
  // code although longer lines follow.
  EXPECT_EQ(lv.at0(7, 0), 1);
  EXPECT_EQ(lv.at1(1, 1), 20);  // player east
  EXPECT_EQ(lv.at1(2, 4), 19);  // player north
  EXPECT_EQ(lv.at1(6, 4), 21);  // player south
  EXPECT_EQ(lv.at1(3, 1), 108); // guard standing east
  EXPECT_EQ(lv.at0(5, 1), 90);  // vertical door
  EXPECT_EQ(lv.at0(2, 3), 91);  // horizontal door
  EXPECT_EQ(lv.at0(4, 3), 92);  // gold-locked vertical door
  EXPECT_EQ(lv.at0(1, 3), 21);  // elevator switch wall
  EXPECT_EQ(lv.at0(2, 2), 1);   // push wall: plain wall with the marker
  EXPECT_EQ(lv.at1(2, 2), 98);
  EXPECT_EQ(lv.at1(4, 4), 99);  // victory trigger on floor
  // The floor code depends on how the regions are numbered, so only the lower bound 107, area 0,
  // is fixed.
  EXPECT_GE(lv.at0(4, 4), 107);
  EXPECT_EQ(lv.at1(6, 2), 43);  // gold key
  EXPECT_EQ(lv.at1(6, 3), 52);  // treasure
}

TEST(MapSketch, AreasAreNumberedByRegionsBetweenWallsAndDoors) {
  const LevelPlanes lv = ParseMapSketch(
      "#########\n"
      "#...|...#\n"
      "#...#...#\n"
      "###-#####\n"
      "#.......#\n"
      "#########\n");
  // A floor cell holds 107 plus its area number. Doors separate regions just as walls do.
  EXPECT_EQ(lv.at0(1, 1), 107);  // first region in reading order: area 0
  EXPECT_EQ(lv.at0(3, 2), 107);
  EXPECT_EQ(lv.at0(5, 1), 108);  // east of the door: area 1
  EXPECT_EQ(lv.at0(7, 2), 108);
  EXPECT_EQ(lv.at0(1, 4), 109);  // below the horizontal door: area 2
  EXPECT_EQ(lv.at0(7, 4), 109);
}

TEST(MapSketch, DefinitionsOverrideAndExtendTheLegend) {
  const LevelPlanes lv = ParseMapSketch(
      "######\n"
      "#qrzw#\n"
      "#t.@.#\n"
      "######\n"
      "q = guard patrol west tier 3 ambush\n"
      "r = dog patrol south tier 2\n"
      "z = raw 0 7\n"
      "w = wall 40\n"
      "t = floor area 9\n"
      "@ = arrow northeast\n");
  // 112 is the patrol base, 2 stands for west and each tier above the first adds 36, giving 186.
  EXPECT_EQ(lv.at1(1, 1), 112 + 2 + 72);  // guard patrolling west, tier 3
  EXPECT_EQ(lv.at0(1, 1), 106);           // ambush marker
  EXPECT_EQ(lv.at1(2, 1), 138 + 3 + 36);  // dog patrolling south, tier 2
  // A raw definition sets both planes directly, here 0 and 7.
  EXPECT_EQ(lv.at0(3, 1), 0);
  EXPECT_EQ(lv.at1(3, 1), 7);
  EXPECT_EQ(lv.at0(4, 1), 40);
  EXPECT_EQ(lv.at0(1, 2), 107 + 9);       // the fixed area names the whole region
  EXPECT_EQ(lv.at0(2, 2), 107 + 9);
  EXPECT_EQ(lv.at1(3, 2), 91);
}

TEST(MapSketch, OriginShiftsTheDrawingAndOutsideCodeFillsTheRest) {
  SketchOptions o;
  o.origin_x = 10;
  o.origin_y = 20;
  o.outside = 2;
  const LevelPlanes lv = ParseMapSketch("#.>#\n", o);
  EXPECT_EQ(lv.at0(0, 0), 2);
  EXPECT_EQ(lv.at0(10, 20), 1);
  // The second character lands at column 10 + 1 and is still area 0: the shift does not affect the
  // numbering.
  EXPECT_EQ(lv.at0(11, 20), 107);
  EXPECT_EQ(lv.at1(12, 20), 20);
}

TEST(MapSketch, ErrorsNameTheProblem) {
  const struct {
    const char *text;
    const char *words;
  } cases[] = {
      {"#?#\n", "unknown symbol '?'"},
      {"#q#\nq = guard sit east\n", "stand or patrol"},
      {"#q#\nq = wall 99\n", "1..63"},
      {"#q#\nq = dragon\n", "unknown definition"},
      {"#q#\nq = door vertical lock 9\n", "0..5"},
  };
  for (const auto &c : cases) {
    try {
      ParseMapSketch(c.text);
      // Reached only if the sketch was accepted. The failure is not fatal, so the remaining cases
      // still run.
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const std::invalid_argument &e) {
      EXPECT_NE(std::string(e.what()).find(c.words), std::string::npos) << e.what();
    }
  }
  // 65 columns are one more than a map row holds.
  EXPECT_THROW(ParseMapSketch(std::string(65, '#') + "\n"), std::invalid_argument);
}

TEST(DataSetFixture, SketchedLevelReachesTheProgramsPlanes) {
  TempDir dir;
  DataSetFixture data(DataSet::bk1);
  data.SetLevel(3, "#####\n#>.g#\n#####\n");
  data.RemoveLevel(7);
  data.WriteTo(dir.path());
  // Declared after the temporary directory and so destroyed before it, which takes the process out
  // of the directory before it is deleted.
  ScopedChdir here(dir.path());
  // The handler throws instead of ending the process, so a quit inside the loader becomes a
  // failure reported below.
  const QuitHandler old = SetQuitHandler(QuitThrowingHandler);
  // The loader takes its file extensions from these globals, so they are set before startup.
  std::strcpy(extension, "bk1");
  std::strcpy(graphext, "bk1");
  std::strcpy(audioext, "bk1");
  numEpisodesMissing = 5;
  try {
    CA_Startup();
    CA_CacheMap(3);
    // Row 1, column 1 is index 65, where the sketch has the player facing east.
    EXPECT_EQ(mapsegs[1][1 * 64 + 1], 20);
    EXPECT_EQ(mapsegs[1][1 * 64 + 3], 108);
    EXPECT_EQ(mapsegs[0][1 * 64 + 2], 107);
    EXPECT_EQ(mapsegs[0][10 * 64 + 10], 1);
    EXPECT_EQ(mapheaderseg[7], nullptr);
    // Level 8 is still present: removing level 7 leaves a gap and does not move later levels down.
    EXPECT_NE(mapheaderseg[8], nullptr);
    CA_Shutdown();
  } catch (const QuitCalled &q) {
    ADD_FAILURE() << q.message;
  }
  // The checks above do not return early and the catch falls through, so the old handler comes
  // back on both paths.
  SetQuitHandler(old);
}

TEST(DataSetFixture, FileEditsAndOmissionsApplyToTheWrittenFiles) {
  TempDir dir;
  DataSetFixture data(DataSet::bk3);
  // Three bytes are one offset entry, so the written header ends one entry early.
  data.EditFile("vgahead", [](Bytes &b) { b.resize(b.size() - 3); });
  data.EditFile("vswap", [](Bytes &b) { SetU16(b, 2, 9999); });
  data.OmitFile("audiot");
  data.SetGraphicsChunk(140, std::nullopt);
  data.WriteTo(dir.path());
  EXPECT_EQ(ReadFileBytes(dir.file("vgahead.bk3")).size(), 3u * 146);
  EXPECT_EQ(GetU16(ReadFileBytes(dir.file("vswap.bk3")), 2), 9999);
  EXPECT_FALSE(std::filesystem::exists(dir.file("audiot.bk3")));
  EXPECT_TRUE(std::filesystem::exists(dir.file("audiohed.bk3")));
  const FileSet files = data.Encode();
  const Bytes &head = files.at("vgahead.bk3");
  // The AND is 0xFF only when all three bytes are, which is the mark of an absent chunk.
  EXPECT_EQ(head[140 * 3] & head[140 * 3 + 1] & head[140 * 3 + 2], 0xFF);
  EXPECT_THROW(data.SetLevel(60, LevelPlanes{}), std::invalid_argument);
}

TEST(TempDirectories, RemovedAtScopeEndAndChdirRestored) {
  char before[PATH_MAX];
  ASSERT_NE(getcwd(before, sizeof before), nullptr);
  std::string path;
  {
    TempDir dir;
    path = dir.path();
    WriteFileBytes(dir.file("x"), Bytes{1, 2, 3});
    ScopedChdir here(dir.path());
    char now[PATH_MAX];
    ASSERT_NE(getcwd(now, sizeof now), nullptr);
    // Both paths are made canonical because the temporary path may contain a symbolic link that
    // getcwd resolves.
    EXPECT_EQ(std::filesystem::canonical(now), std::filesystem::canonical(path));
    EXPECT_EQ(ReadFileBytes("x"), (Bytes{1, 2, 3}));
  }
  char after[PATH_MAX];
  ASSERT_NE(getcwd(after, sizeof after), nullptr);
  EXPECT_STREQ(before, after);
  EXPECT_FALSE(std::filesystem::exists(path));
  // Reading a missing file throws; it does not return empty bytes.
  EXPECT_THROW(ReadFileBytes(path + "/x"), std::runtime_error);
}

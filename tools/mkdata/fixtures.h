// The fixtures API: build a complete data set (every file the program opens) in memory or
// in a directory, replace levels with maps drawn as text, edit any single file, chunk or
// page, and work in a temporary directory. Every test that needs data builds it here.
//
// Typical use:
//   mkdata::TempDir dir;                                  // removed again at scope end
//   mkdata::DataSetFixture data(mkdata::DataSet::bk6);    // the full placeholder set
//   data.SetLevel(0, "#######\n#>..g.#\n#######\n");       // map 0 drawn as text
//   data.WriteTo(dir.path());                             // writes vswap.bk6, maphead.bk6, ...
//   mkdata::ScopedChdir here(dir.path());                 // the program opens files from "."
//
// Errors in a sketch or an option throw std::invalid_argument with a message naming the
// line and column; the builder never calls exit().
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "mkdata/encoders.h"

namespace mkdata {

// The three data sets: 6, 3 or 1 episodes of 10 levels.
enum class DataSet { bk6, bk3, bk1 };
// "bk6", "bk3", "bk1".
const char *Extension(DataSet set);
// 6, 3, 1.
int EpisodeCount(DataSet set);
// 60, 30, 10 maps in the map files.
int LevelCount(DataSet set);
// Header entries in vgahead: 150, 147, 145.
int GraphicsHeaderEntries(DataSet set);
// Parses "bk6" / "bk3" / "bk1"; nullopt for anything else.
std::optional<DataSet> ParseDataSet(const std::string &name);

// ---- Fixed numbers of the data layout ----
constexpr int kWallCodes = 63;          // wall codes 1..63, each a pair of pages
constexpr int kWallPages = 126;         // code c: pages 2(c-1) (north/south faces), 2(c-1)+1 (east/west)
constexpr int kDoorPages = 8;           // pages kWallPages .. kWallPages+7 (see WallPage* below)
constexpr int kSpriteStart = kWallPages + kDoorPages;  // 134: first sprite page
constexpr int kSpriteCount = 436;       // sprites 0..435
constexpr int kSoundCount = 87;         // effects 0..86
constexpr int kMusicCount = 27;         // music 0..26 (audio chunk 261 + m)
constexpr int kAudioChunks = 288;       // audio chunks in audiot
constexpr int kGraphicsChunks = 149;    // graphics chunks 0..148
constexpr int kPictureCount = 132;      // picture chunks 3..134
constexpr int kTileChunk = 135;         // 72 8x8 tiles, no length prefix
constexpr int kMapSlots = 60;

// ---- Texel-coded wall textures ----
// With DataSetOptions::coded_wall_texels (or DataSetFixture::UseCodedWallTexels) every wall
// and door page p (0..133) holds, in column c (0..63), rows 0..31 = CodedTexelTop(p) and
// rows 32..63 = CodedTexelBottom(c). A wall strip drawn on the screen therefore shows its
// page in its upper half and its texture column in its lower half; the two value ranges
// (0..133 and 192..255) never overlap, so a pixel alone tells which half it came from.
constexpr uint8_t CodedTexelTop(int page) { return static_cast<uint8_t>(page); }
constexpr uint8_t CodedTexelBottom(int column) { return static_cast<uint8_t>(192 + column); }
// The texel at (page, column, row) in coded mode.
constexpr uint8_t CodedTexel(int page, int column, int row) {
  return row < 32 ? CodedTexelTop(page) : CodedTexelBottom(column);
}
// Inverse: page from an upper-half texel (−1 if out of range), column from a lower-half one.
constexpr int CodedTexelPage(uint8_t t) { return t < kWallPages + kDoorPages ? t : -1; }
constexpr int CodedTexelColumn(uint8_t t) { return t >= 192 ? t - 192 : -1; }

// ---- Map sketches ----
// A sketch is a few lines of text; line i is map row i, character j is column j (after an
// optional origin offset). Every tile outside the drawn lines is wall code 1, so a sketch
// without its own border is still closed. Lines after the grid of the form
//   <symbol> = <words>
// (one symbol, at least one blank, then '=') define or redefine symbols; the grid ends at the
// first such line or at an empty line after grid lines, and only definitions and blank lines
// may follow it. Leading empty lines are skipped.
//
// Default symbols (plane 0 / plane 1):
//   '#'          wall code 1 (plain wall)
//   '1'..'9'     wall codes 1..9
//   'A'..'Z'     wall codes 10..35 ('L' = 21 is the elevator switch wall); codes 36..63
//                through a definition "wall N"
//   '.' ' '      floor; plane 1 empty
//   '|' '-'      door, lock 0: '|' vertical (code 90, runs north-south, passed east-west),
//                '-' horizontal (91)
//   '(' ')'      doors with lock 1 (gold key): '(' vertical 92, ')' horizontal 93
//   '{' '}'      doors with lock 2 (silver key): 94, 95
//   '[' ']'      elevator doors (lock 5): 100, 101
//   '^' '>' 'v' '<'  player start facing north, east, south, west (plane 1 19, 20, 21, 22)
//   '*'          push wall: wall code 1 with plane 1 98
//   '!'          victory-run trigger (plane 1 99) on floor
//   'k'          gold key (static code 43); 'y' silver key (static code 44)
//   'o'          barrel-type blocking decoration (static code 24)
//   '$'          treasure 100 (static code 52)
//   '+'          health 10 (static code 47)
//   'a'          ammunition 8 (static code 49)
//   'g'          guard standing facing east, all tiers (108)
//   'p'          guard patrolling east, all tiers (112)
//   'f'          officer standing east (116)
//   's'          SS standing east (126)
//   'd'          dog patrolling east (138)
//   'm'          mutant standing east (216)
//   'x'          dead guard (124)
// Every non-wall, non-door symbol is floor. Floor areas are numbered automatically: the
// floor tiles connected east/west/north/south without crossing a wall or door form one area,
// and the areas get 0, 1, 2, ... in the order their first tile appears (row by row, left to
// right). Floor code = 107 + area (at most 37 areas). The plane-0 code of an ambush tile is
// 106 instead.
//
// Definitions (words separated by blanks, in the order shown; a definition overrides the
// default meaning of its symbol):
//   wall N                  plane 0 wall code N (1..63)
//   door vertical|horizontal [lock N]   door codes 90..101
//   floor [area N]          floor; "area N" fixes the area instead of the automatic number
//   player north|east|south|west
//   static N                static object of map code N (23..72) on floor
//   guard|officer|ss|dog|mutant stand|patrol east|north|west|south [tier all|2|3] [ambush]
//   deadguard | boss | gretel | schabbs | fakeboss | finalboss | fat | gift
//   ghost blinky|clyde|pinky|inky
//   arrow east|northeast|north|northwest|west|southwest|south|southeast   (plane 1 90..97)
//   pushwall [wall N]       plane 0 wall code N (default 1), plane 1 98
//   trigger                 victory-run trigger (plane 1 99)
//   raw P0 P1               exact plane values; P0 may be the word "floor" (automatic area)
// Example:
//   ##########
//   #>..|..g.#
//   ##*#######
//   g = guard patrol west tier 3 ambush
struct SketchOptions {
  int origin_x = 0;          // map column of the sketch's first character
  int origin_y = 0;          // map row of the sketch's first line
  uint16_t outside = 1;      // plane-0 code of every tile the sketch does not draw
  std::string name = "sketch";
};
// Turns a sketch into the two planes of a level. Throws std::invalid_argument on an unknown
// symbol, a bad definition, a line longer than 64 or more than 64 lines, or over 37 areas.
LevelPlanes ParseMapSketch(const std::string &text, const SketchOptions &options = {});

// ---- Whole data sets ----
// The generated levels (levels.h) all share one layout, so tests may rely on it: a 4 x 4 grid
// of 12 x 12 rooms, room (col, row) covering tiles x = 13*col+1 .. 13*col+12, y = 13*row+1 ..
// 13*row+12, visited in a snake from room (3, 0) to room (3, 3); room k of the snake is area
// k+1. The player starts at (50, 3) facing west. The door into room 8 of the snake needs the
// silver key (found in room 4), the door into room 15 the gold key (found in room 11). The
// exit elevator: door (52, 46), cabin floor (53, 46), switch wall (54, 46), used facing east.
// The secret elevator (on the level SecretElevatorLevel(episode)): door (52, 20), cabin floor
// (53, 20) of area 0, switch (54, 20). The push wall stands at (17, 52), pushed south.
// Level 8 of each episode holds the episode's boss and no exit elevator; in episodes 1 and 5
// the victory-run trigger stands at (50, 50). Demos 0..3 (chunks 139..142) play maps 0..3.
struct DataSetOptions {
  DataSet set = DataSet::bk6;
  uint32_t seed = 1;               // varies the generated levels only
  bool coded_wall_texels = false;  // wall and door pages as described above
  bool playable_levels = false;    // the playable generator (level_generator.h) instead of the fixed layout
  const char *levels_dir = nullptr;  // a folder of level files map00.txt ... (level_folder.h), generated
                                     // maps for the rest (the caller keeps the name alive)
};

// Everything a data set holds, before it is encoded. Edit any part, then EncodeDataSet.
struct DataSetContent {
  DataSet set = DataSet::bk6;
  // Page file.
  std::vector<Bytes> wall_pages;    // 134 pages of 4096 bytes, column-major (column*64 + row)
  std::vector<Bytes> sprite_pages;  // 436 encoded shapes (EncodeSprite)
  std::vector<Bytes> digitized;     // digitized sounds: unsigned 8-bit samples at 7042 Hz;
                                    // each is split into 4096-byte pages
  // Graphics: expanded chunks 0..148 (nullopt = absent chunk). Chunk 135 is the tiles.
  std::vector<std::optional<Bytes>> graphics;
  // Audio: raw chunks 0..287.
  std::vector<Bytes> audio;
  // Maps: slots 0..59 (nullopt = no level) and the run-length tag.
  std::vector<std::optional<LevelPlanes>> levels;
  uint16_t rlew_tag = 0xABCD;
  // Text pages: HELPART and ENDART1..n (n = episode count).
  std::string help_text;
  std::vector<std::string> end_texts;
};

// All files of a data set by file name ("vswap.bk6", "HELPART.bk6", "ENDART1.bk6", ...).
using FileSet = std::map<std::string, Bytes>;

// The full placeholder data set. The content for each distinct options value is drawn once per
// process and copied out on later calls.
DataSetContent MakeDataSetContent(const DataSetOptions &options = {});
// The same content drawn afresh, bypassing the per-process copy (what the command does once).
DataSetContent DrawDataSetContent(const DataSetOptions &options = {});
// The levels of a set as `options` ask (the fixed layout, the playable generator, or a folder of
// level files with generated maps for the rest), made once per process for each distinct request.
// Throws LevelRejected or LevelTextError.
std::vector<std::optional<LevelPlanes>> MakeDataSetLevels(const DataSetOptions &options);
// The same levels made afresh (what DrawDataSetContent uses).
std::vector<std::optional<LevelPlanes>> DrawDataSetLevels(const DataSetOptions &options);
// Encodes every file.
FileSet EncodeDataSet(const DataSetContent &content);
// Writes every file of the set into `directory` (which must exist).
void WriteFileSet(const std::string &directory, const FileSet &files);
// DrawDataSetContent + EncodeDataSet + WriteFileSet in one call (the mkdata command).
void WriteDataSet(const std::string &directory, const DataSetOptions &options = {});

// Names: FileName("vswap", bk6) = "vswap.bk6".
std::string FileName(const std::string &stem, DataSet set);

// A data set under construction for one test: content to edit, then write.
class DataSetFixture {
 public:
  explicit DataSetFixture(DataSet set = DataSet::bk6, uint32_t seed = 1);
  explicit DataSetFixture(const DataSetOptions &options);

  DataSetContent content;  // edit freely before Encode / WriteTo

  // Replaces map `mapnum` (0..59) by a sketch or by given planes.
  void SetLevel(int mapnum, const std::string &sketch, const SketchOptions &options = {});
  void SetLevel(int mapnum, const LevelPlanes &planes);
  // Removes map `mapnum` (its header offset becomes negative).
  void RemoveLevel(int mapnum);
  // Redraws every wall and door page in the texel-coded form.
  void UseCodedWallTexels();
  // Replaces one expanded graphics chunk (nullopt makes it absent).
  void SetGraphicsChunk(int chunk, std::optional<Bytes> expanded);
  // Replaces one raw audio chunk.
  void SetAudioChunk(int chunk, Bytes raw);
  // Encodes all files (file-level edits are made on the result, see EditFile).
  FileSet Encode() const;
  // Writes Encode() into `directory`, then applies the file edits registered below.
  void WriteTo(const std::string &directory) const;
  // Registers an edit of one encoded file by its stem ("vswap", "vgagraph", "HELPART", ...),
  // applied by WriteTo after encoding: e.g. truncate, or poke a byte.
  void EditFile(const std::string &stem, std::function<void(Bytes &)> edit);
  // Registers that a file is not written at all.
  void OmitFile(const std::string &stem);

 private:
  std::vector<std::pair<std::string, std::function<void(Bytes &)>>> edits_;
  std::vector<std::string> omitted_;
};

// ---- Files and directories ----
// Reads a whole file; throws std::runtime_error when it cannot be read.
Bytes ReadFileBytes(const std::string &path);
// Writes a file whole: the bytes go to a temporary name beside it, which is then renamed over
// the old file; throws std::runtime_error on failure.
void WriteFileBytes(const std::string &path, const Bytes &bytes);

// A fresh empty directory under the system temporary directory, removed with everything in
// it when the object goes out of scope.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir &) = delete;
  TempDir &operator=(const TempDir &) = delete;
  const std::string &path() const { return path_; }
  // path() + "/" + name.
  std::string file(const std::string &name) const;

 private:
  std::string path_;
};

// Changes the current directory for its lifetime and changes back at the end.
class ScopedChdir {
 public:
  explicit ScopedChdir(const std::string &directory);
  ~ScopedChdir();
  ScopedChdir(const ScopedChdir &) = delete;
  ScopedChdir &operator=(const ScopedChdir &) = delete;

 private:
  std::string previous_;
};

// ---- Running a program headless ----
// What one headless run of a program printed and how it ended.
struct HeadlessRun {
  std::string out, err;       // standard output and standard error
  int exit_code = -1;         // -1 when it did not exit normally (a signal, or killed)
  bool reached_wait = false;  // it was seen asleep in a key wait and sent SIGINT
  bool finished = true;       // false when it was still running after the limit and was killed
};
// Runs `program` with `args` in `directory` (SDL's dummy video and audio drivers), collecting
// what it prints. With `stop_after_sleeping_looks` above 0, once its main thread is seen in a
// timed sleep (the key waits sleep in short steps) on that many 20 ms looks in a row, it gets
// SIGINT, which SDL turns into a close request. A run still going after 30 s of quiet is killed
// (a hang, not a measurement). `environment` sets more variables (or other drivers) in the child.
// Throws std::runtime_error when the child cannot be started.
HeadlessRun RunHeadless(const std::string &directory, const std::string &program,
                        std::vector<std::string> args, int stop_after_sleeping_looks = 0,
                        const std::vector<std::pair<std::string, std::string>> &environment = {});
// Whether the main thread of process `pid` is in a timed sleep right now (read from /proc).
bool MainThreadSleeping(int pid);

}  // namespace mkdata

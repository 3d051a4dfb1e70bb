// The Freedoom conversion: which lumps (an allow-list, by name) become which wall pages,
// sprites, faces, sounds and music of our data set, and the command-level entry that builds
// a data set with them. Nothing outside the allow-list is ever read from the WADs.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "mkdata/fixtures.h"
#include "mkdata/freedoom/licence_files.h"
#include "mkdata/freedoom/wad.h"

namespace mkdata {
namespace freedoom {

// True when `lump` is one the conversion may read (wall textures and flats, door textures,
// the sprites of the chosen kinds, faces, sounds, music, palette, bank and texture tables).
bool Allowed(const std::string &lump);

// The source WADs and a record of every lump read from them.
class Source {
 public:
  // freedoom2.wad supplies art and sound; freedoom1.wad (may be absent) adds music.
  Source(const Wad *fd1, const Wad &fd2);
  // The bytes of an allowed lump, from freedoom2 first (or freedoom1 first when `prefer_fd1`);
  // throws std::runtime_error for a lump outside the allow-list or missing from both.
  Bytes Get(const std::string &lump, bool prefer_fd1 = false);
  // True when the lump exists in freedoom2 (or freedoom1).
  bool Has(const std::string &lump) const;
  // The sprite namespace of freedoom2 (lump names), for rotation lookup.
  const std::vector<std::string> &SpriteNames() const { return sprite_names_; }
  // Every lump read so far, as "freedoomN.wad LUMP".
  const std::set<std::string> &used() const { return used_; }
  const Wad &fd2() const { return fd2_; }
  // Marks a lump as used (texture patches read through ComposeTexture).
  void Note(const std::string &wad_label, const std::string &lump);

 private:
  const Wad *fd1_;
  const Wad &fd2_;
  std::vector<std::string> sprite_names_;
  std::set<std::string> used_;
};

// The 134 wall and door pages (4096 bytes, column-major).
std::vector<Bytes> ConvertWalls(Source &src);
// Sprites 2..435 as encoded shapes, the decorations with no fitting Freedoom picture drawn by the
// builder (furniture.h); sprites 0 and 1 (and anything not converted) are taken from `fallback`
// (436 pages).
std::vector<Bytes> ConvertSprites(Source &src, const std::vector<Bytes> &fallback);
// The 24 status-bar faces (picture chunks 109..132, 24 x 32) in the planar picture layout;
// `background` is the status-bar colour behind a face.
std::vector<Bytes> ConvertFaces(Source &src, uint8_t background);

// Everything the conversion changes in a data set: walls, sprites, faces, digitized sounds,
// effect chunks and music, the music brought to one loudness (music_loudness.h; `music_table`, when
// given, gets the table of the pieces before and after). Returns a short summary line.
std::string ApplyFreedoom(DataSetContent &content, Source &src, std::string *music_table = nullptr);

// The music's loudness: RMS in dB relative to full scale through our synthesizer, and how far from
// it a piece may lie; and the peak (16-bit) the digitized sounds are held to. The loudest passage of
// the loudest piece at this target peaks near 13000, so a digitized sound at its peak on top of it
// stays below full scale: nothing clips.
constexpr double kMusicTargetDb = -28.5;
constexpr double kMusicToleranceDb = 1.5;
constexpr int kDigitizedPeak = 19500;

// The procedural set of `options` with everything converted from the WADs in `dir`
// (freedoom2.wad required, freedoom1.wad optional); `used` gets the lumps read and `summary`
// one line about what was converted. Throws std::runtime_error on damaged or missing files.
DataSetContent ConvertedDataSet(const DataSetOptions &options, const std::string &dir, std::set<std::string> *used = nullptr,
                                std::string *summary = nullptr, std::string *music_table = nullptr);

// The licence file: the licence block of Freedoom's copyright file, the version, and the
// list of lumps used.
std::string LicenceText(const std::string &copyright, const std::string &version, const std::set<std::string> &used);

// Throws std::runtime_error naming `dir` and the file looked for when `dir` is not empty and
// holds no freedoom2.wad; an empty `dir` (no Freedoom asked for) passes.
void CheckFreedoomFolder(const std::string &dir);
// The mkdata command with a Freedoom directory (holding freedoom2.wad and freedoom1.wad; the
// licence files are searched as licence_files.h says, `system_doc_dir` last): converts and writes
// the data set plus LICENSE-FREEDOOM.txt and CREDITS-FREEDOOM.txt into `outdir`. An empty
// `freedoom_dir` writes the procedural set and says so in one line on stderr. Throws, before
// writing anything, on a folder without freedoom2.wad, on damaged WADs and on missing licence files.
// With `print_music_table` the music's loudness table goes to standard output. The written set's
// sprite pages go to `sprite_pages` when given, and whether they were converted to `converted`.
void WriteDataSetWithFreedoom(const std::string &outdir, const DataSetOptions &options, const std::string &freedoom_dir,
                              const std::string &system_doc_dir = kSystemFreedoomDocDir,
                              bool print_music_table = false, std::vector<Bytes> *sprite_pages = nullptr,
                              bool *converted = nullptr);

}  // namespace freedoom
}  // namespace mkdata

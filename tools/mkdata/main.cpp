// mkdata OUTDIR --set bk6|bk3|bk1 [--seed N] [--freedoom DIR] [--levels fixed|playable]: writes a
// complete free data set into OUTDIR; with Freedoom's files in DIR (or $FREEDOOM_DIR) its art, sound
// and music are converted in. "--levels playable" draws the levels with the playable generator, each
// checked by the solver (a refused level ends the command with exit code 1, naming the level);
// "fixed" (the default) writes the fixed layout the test fixtures use; "--levels DIR" reads the level
// files map00.txt ... from DIR (docs/LEVEL_FORMAT.md) and generates the maps the folder lacks (a bad
// file ends the command naming its file, line and column, before anything is written).
// "--record-demos" then records the four built-in demos by playing the written set headless
// (demo_recorder.h); "--overview" writes a picture of every level to OUTDIR/overview/mapNN.png and
// the decorations' contact sheet to OUTDIR/overview/statics.png (statics_sheet.h).
// "mkdata --level-stats [--set S] [--seed N] [--levels ...]" writes nothing: it prints the figures
// of every level (level_stats.h) and their medians; the playable levels of bk6 unless told otherwise.
// "--music-table" prints the converted music's loudness before and after it is brought to one level
// (music_loudness.h). "mkdata --icon SIZE FILE.png" draws the program's icon (icon.h) at SIZE x SIZE pixels.
// "mkdata --fuzz-corpus DIR" writes the fuzz targets' seed inputs instead (fuzz_corpus.h).
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <stdexcept>
#include <string>
#include <vector>

#include "mkdata/builtin_levels.h"
#include "mkdata/demo_recorder.h"
#include "mkdata/fixtures.h"
#include "mkdata/freedoom/convert.h"
#include "mkdata/fuzz_corpus.h"
#include "mkdata/icon.h"
#include "mkdata/level_folder.h"
#include "mkdata/level_generator.h"
#include "mkdata/level_stats.h"
#include "mkdata/statics_sheet.h"

static int Usage() {
  std::fprintf(stderr,
               "usage: mkdata OUTDIR --set bk6|bk3|bk1 [--seed N] [--freedoom DIR] [--levels fixed|playable|DIR] [--record-demos] "
               "[--overview] [--music-table]\n       mkdata --level-stats [--set bk6|bk3|bk1] [--seed N] [--levels fixed|playable|DIR]\n"
               "       mkdata --icon SIZE FILE.png\n");
  return 2;
}

int main(int argc, char **argv) {
  // The demo recorder's child sides (see demo_recorder.h): DIR OUTFILE SEED, and DIR OUTFILE.
  if (argc == 5 && std::strcmp(argv[1], mkdata::kRecordDemosChildOption) == 0)
    return mkdata::RunDemoRecorderChild(argv[2], argv[3], static_cast<uint32_t>(std::strtoul(argv[4], nullptr, 10)));
  if (argc == 4 && std::strcmp(argv[1], mkdata::kVerifyDemosChildOption) == 0)
    return mkdata::RunDemoVerifierChild(argv[2], argv[3]);
  // mkdata --fuzz-corpus DIR: the fuzz targets' seed inputs (fuzz_corpus.h).
  if (argc == 3 && std::strcmp(argv[1], "--fuzz-corpus") == 0) {
    try {
      std::printf("mkdata: %d seed inputs written\n", mkdata::WriteFuzzCorpus(argv[2]));
    } catch (const std::exception &e) {
      std::fprintf(stderr, "mkdata: %s\n", e.what());
      return 1;
    }
    return 0;
  }
  if (argc >= 2 && std::strcmp(argv[1], "--icon") == 0) {
    if (argc != 4) return Usage();
    char *end = nullptr;
    const long size = std::strtol(argv[2], &end, 10);
    if (!end || *end || size < mkdata::kIconMinSize || size > mkdata::kIconMaxSize) return Usage();
    std::string error;
    if (!mkdata::WritePng(argv[3], mkdata::DrawIcon(static_cast<int>(size)), &error)) {
      std::fprintf(stderr, "mkdata: %s\n", error.c_str());
      return 1;
    }
    return 0;
  }
  std::string dir;
  bool record_demos = false, overview = false, stats = false, levels_given = false;
  bool music_table = false;
  mkdata::DataSetOptions options;
  bool have_set = false;
  std::string freedoom = std::getenv("FREEDOOM_DIR") ? std::getenv("FREEDOOM_DIR") : "";
  for (int i = 1; i < argc; i++) {
    const std::string a = argv[i];
    if (a == "--set" && i + 1 < argc) {
      auto set = mkdata::ParseDataSet(argv[++i]);
      if (!set) return Usage();
      options.set = *set;
      have_set = true;
    } else if (a == "--seed" && i + 1 < argc) {
      char *end = nullptr;
      const unsigned long v = std::strtoul(argv[++i], &end, 10);
      if (!end || *end || v > 0xFFFFFFFFul) return Usage();
      options.seed = static_cast<uint32_t>(v);
    } else if (a == "--levels" && i + 1 < argc) {
      const std::string v = argv[++i];
      if (v.empty()) return Usage();
      levels_given = true;
      options.playable_levels = v != "fixed";
      if (v != "fixed" && v != "playable") {
        struct stat folder;
        if (stat(argv[i], &folder) != 0 || !S_ISDIR(folder.st_mode)) {
          // Neither a generator nor a folder: most likely a folder name mistyped, so it is named.
          std::fprintf(stderr, "mkdata: --levels %s: %s (the levels are fixed, playable or a folder of level files)\n", argv[i],
                       stat(argv[i], &folder) != 0 ? std::strerror(errno) : "not a folder");
          return Usage();
        }
        options.levels_dir = argv[i];
      }
    } else if (a == "--overview") {
      overview = true;
    } else if (a == "--level-stats") {
      stats = true;
    } else if (a == "--record-demos") {
      record_demos = true;
    } else if (a == "--music-table") {
      music_table = true;
    } else if (a == "--freedoom" && i + 1 < argc) {
      freedoom = argv[++i];
    } else if (dir.empty() && !a.empty() && a[0] != '-') {
      dir = a;
    } else {
      return Usage();
    }
  }
  if (stats) {
    if (!dir.empty() || record_demos || overview) return Usage();
    if (!have_set) options.set = mkdata::DataSet::bk6;
    if (!levels_given) options.playable_levels = true;  // the figures are of the playable levels unless asked otherwise
    try {
      if (options.playable_levels && !options.levels_dir) {
        // Generated here, with what only the generator knows of each level.
        std::vector<std::optional<mkdata::PlanNotes>> notes;
        auto levels = mkdata::GeneratePlayableLevels(mkdata::EpisodeCount(options.set), options.seed, &notes);
        // The hand-made levels take their maps, as in a written set.
        for (int m : mkdata::BuiltinLevelMaps())
          if (levels[static_cast<size_t>(m)]) levels[static_cast<size_t>(m)] = mkdata::BuiltinLevel(m), notes[static_cast<size_t>(m)].reset();
        std::fputs(mkdata::LevelFiguresTable(levels, notes).c_str(), stdout);
      } else {
        std::fputs(mkdata::LevelFiguresTable(mkdata::MakeDataSetLevels(options)).c_str(), stdout);
      }
    } catch (const std::exception &e) {
      std::fprintf(stderr, "mkdata: %s\n", e.what());
      return 1;
    }
    return 0;
  }
  if (dir.empty() || !have_set) return Usage();
  // The level files are read before anything is written: a bad one leaves no trace.
  if (options.levels_dir) {
    try {
      mkdata::ReadLevelFolder(options.levels_dir, mkdata::EpisodeCount(options.set));
    } catch (const std::exception &e) {
      std::fprintf(stderr, "mkdata: %s\n", e.what());
      return 1;
    }
  }
  // So is the Freedoom folder: one named without the files writes nothing.
  try {
    mkdata::freedoom::CheckFreedoomFolder(freedoom);
  } catch (const std::exception &e) {
    std::fprintf(stderr, "mkdata: %s\n", e.what());
    return 1;
  }
  struct stat st;
  if (stat(dir.c_str(), &st) != 0 && mkdir(dir.c_str(), 0777) != 0 && errno != EEXIST) {
    std::fprintf(stderr, "mkdata: cannot create %s (%s)\n", dir.c_str(), std::strerror(errno));
    return 1;
  }
  // The demo recorder's children play inside the directory, so it is passed on by its full path.
  if (char *full = realpath(dir.c_str(), nullptr)) {
    dir = full;
    std::free(full);
  }
  // One build into a folder at a time: the builder's files there have fixed names (the recorded
  // demos, the graphics files' temporaries), so a second build waits for the first to end, then
  // writes the same set again. The lock goes with the process; the demo children do not hold it.
  const int lock = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (lock < 0) {
    std::fprintf(stderr, "mkdata: cannot open %s (%s)\n", dir.c_str(), std::strerror(errno));
    return 1;
  }
  if (flock(lock, LOCK_EX | LOCK_NB) != 0) {
    std::fprintf(stderr, "mkdata: another build into %s is running: waiting for it to end\n", dir.c_str());
    while (flock(lock, LOCK_EX) != 0) {
      if (errno == EINTR) continue;
      std::fprintf(stderr, "mkdata: cannot lock %s (%s)\n", dir.c_str(), std::strerror(errno));
      return 1;
    }
  }
  try {
    std::vector<mkdata::Bytes> sprites;
    bool converted = false;
    mkdata::freedoom::WriteDataSetWithFreedoom(dir, options, freedoom, mkdata::freedoom::kSystemFreedoomDocDir, music_table,
                                               &sprites, &converted);
    if (record_demos) mkdata::RecordBuiltinDemos(dir, options.set, options.seed, "/proc/self/exe");
    if (overview) {
      mkdata::WriteLevelOverviews(dir, mkdata::MakeDataSetLevels(options));
      std::string error;
      const std::string sheet = dir + "/overview/statics.png";
      if (!mkdata::WritePng(sheet, mkdata::StaticsContactSheet(sprites, converted), &error)) throw std::runtime_error(sheet + ": " + error);
    }
  } catch (const std::exception &e) {
    std::fprintf(stderr, "mkdata: %s\n", e.what());
    return 1;
  }
  return 0;
}

// mkdata OUTDIR --set bk6|bk3|bk1 [--seed N] [--freedoom DIR] [--levels fixed|playable]: writes a
// complete free data set into OUTDIR; with Freedoom's files in DIR (or $FREEDOOM_DIR) its art, sound
// and music are converted in. "--levels playable" draws the levels with the playable generator, each
// checked by the solver (a refused level ends the command with exit code 1, naming the level);
// "fixed" (the default) writes the fixed layout the test fixtures use. "--record-demos" then records
// the four built-in demos by playing the written set headless (demo_recorder.h). "mkdata
// --fuzz-corpus DIR" writes the fuzz targets' seed inputs instead (fuzz_corpus.h).
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>

#include "mkdata/demo_recorder.h"
#include "mkdata/fixtures.h"
#include "mkdata/fuzz_corpus.h"
#include "mkdata/freedoom/convert.h"

static int Usage() {
  std::fprintf(stderr, "usage: mkdata OUTDIR --set bk6|bk3|bk1 [--seed N] [--freedoom DIR] [--levels fixed|playable] [--record-demos]\n");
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
  std::string dir;
  bool record_demos = false;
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
      if (v != "fixed" && v != "playable") return Usage();
      options.playable_levels = v == "playable";
    } else if (a == "--record-demos") {
      record_demos = true;
    } else if (a == "--freedoom" && i + 1 < argc) {
      freedoom = argv[++i];
    } else if (dir.empty() && !a.empty() && a[0] != '-') {
      dir = a;
    } else {
      return Usage();
    }
  }
  if (dir.empty() || !have_set) return Usage();
  struct stat st;
  if (stat(dir.c_str(), &st) != 0) mkdir(dir.c_str(), 0777);
  // The demo recorder's children play inside the directory, so it is passed on by its full path.
  if (char *full = realpath(dir.c_str(), nullptr)) {
    dir = full;
    std::free(full);
  }
  try {
    mkdata::freedoom::WriteDataSetWithFreedoom(dir, options, freedoom);
    if (record_demos) mkdata::RecordBuiltinDemos(dir, options.set, options.seed, "/proc/self/exe");
  } catch (const std::exception &e) {
    std::fprintf(stderr, "mkdata: %s\n", e.what());
    return 1;
  }
  return 0;
}

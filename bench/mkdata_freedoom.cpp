// How long the builder takes to write the full bk6 set converted from Freedoom ($FREEDOOM_DIR):
// conversion, encoding and writing, next to the time of only reading the two WADs and writing
// the procedural set (the part that does not depend on the conversion). Budget: under 20 s.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "mkdata/fixtures.h"
#include "mkdata/freedoom/convert.h"

static std::string Dir() {
  const char *d = std::getenv("FREEDOOM_DIR");
  return d ? d : "";
}

static void ConvertedSetWritten(benchmark::State &state) {
  if (Dir().empty()) {
    state.SkipWithError("FREEDOOM_DIR is not set");
    return;
  }
  mkdata::TempDir out;
  for (auto _ : state) mkdata::freedoom::WriteDataSetWithFreedoom(out.path(), {mkdata::DataSet::bk6, 1, false}, Dir());
}
BENCHMARK(ConvertedSetWritten)->Unit(benchmark::kMillisecond)->Iterations(3);

// Roofline: the WADs read whole and the procedural set written, without any conversion.
static void ReadWadsAndWriteProceduralSet(benchmark::State &state) {
  if (Dir().empty()) {
    state.SkipWithError("FREEDOOM_DIR is not set");
    return;
  }
  mkdata::TempDir out;
  for (auto _ : state) {
    benchmark::DoNotOptimize(mkdata::ReadFileBytes(Dir() + "/freedoom1.wad").size());
    benchmark::DoNotOptimize(mkdata::ReadFileBytes(Dir() + "/freedoom2.wad").size());
    mkdata::WriteDataSet(out.path(), {mkdata::DataSet::bk6, 1, false});
  }
}
BENCHMARK(ReadWadsAndWriteProceduralSet)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();

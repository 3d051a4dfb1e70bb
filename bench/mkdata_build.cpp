// Time for the data-set builder to write a full bk6 set (content, encoding and files; goal
// under 5 s), next to a roofline measured in the same run: writing the same, already encoded
// bytes to the same directory. Each file's size in bytes is reported as a counter. The playable
// level generation has its own figure beside the solver's time on the finished levels.
#include <benchmark/benchmark.h>

#include "mkdata/fixtures.h"
#include "mkdata/level_generator.h"
#include "mkdata/level_solver.h"
#include "mkdata/level_stats.h"

namespace {

void BM_WriteFullBk6Set(benchmark::State &state) {
  mkdata::TempDir dir;
  for (auto _ : state) mkdata::WriteDataSet(dir.path(), mkdata::DataSetOptions{mkdata::DataSet::bk6, 1, false});
  const mkdata::FileSet files = mkdata::EncodeDataSet(mkdata::MakeDataSetContent());
  size_t total = 0;
  for (const auto &f : files) {
    state.counters[f.first] = static_cast<double>(f.second.size());
    total += f.second.size();
  }
  state.counters["total_bytes"] = static_cast<double>(total);
}
BENCHMARK(BM_WriteFullBk6Set)->Unit(benchmark::kMillisecond);

// The builder's stages alone: drawing and generating the content, then encoding it.
void BM_MakeContentBk6(benchmark::State &state) {
  for (auto _ : state) benchmark::DoNotOptimize(mkdata::DrawDataSetContent());
}
BENCHMARK(BM_MakeContentBk6)->Unit(benchmark::kMillisecond);

void BM_EncodeBk6(benchmark::State &state) {
  const mkdata::DataSetContent content = mkdata::MakeDataSetContent();
  for (auto _ : state) benchmark::DoNotOptimize(mkdata::EncodeDataSet(content));
}
BENCHMARK(BM_EncodeBk6)->Unit(benchmark::kMillisecond);

// The 60 playable levels of a bk6 set (goal under 5 s), each packed from the room library and
// checked by the solver as the builder does, next to its roofline below.
void BM_GeneratePlayableLevelsBk6(benchmark::State &state) {
  uint32_t seed = 1;
  for (auto _ : state) benchmark::DoNotOptimize(mkdata::GeneratePlayableLevels(6, seed));
  const auto levels = mkdata::GeneratePlayableLevels(6, seed);
  std::vector<mkdata::LevelFigures> figures;
  for (const auto &lv : levels) figures.push_back(mkdata::MeasureLevel(*lv));
  const mkdata::LevelFigures median = mkdata::MedianFigures(figures);
  state.counters["median_rooms"] = median.rooms;
  state.counters["median_floor_share"] = median.floor_share;
}
BENCHMARK(BM_GeneratePlayableLevelsBk6)->Unit(benchmark::kMillisecond);

// Roofline of the generation: the solver alone on the 60 finished levels, once each (every level
// is solved at least once, and a layout drawn is at least written into its planes).
void BM_RooflineSolveFinishedLevels(benchmark::State &state) {
  const auto levels = mkdata::GeneratePlayableLevels(6, 1);
  for (auto _ : state)
    for (size_t m = 0; m < levels.size(); m++)
      benchmark::DoNotOptimize(mkdata::SolveLevel(*levels[m], m % 10 == 8 ? mkdata::LevelGoal::boss : mkdata::LevelGoal::exit_elevator));
}
BENCHMARK(BM_RooflineSolveFinishedLevels)->Unit(benchmark::kMillisecond);

// Roofline: only the file writes of the finished bytes.
void BM_RooflineWriteEncodedFiles(benchmark::State &state) {
  mkdata::TempDir dir;
  const mkdata::FileSet files = mkdata::EncodeDataSet(mkdata::MakeDataSetContent());
  for (auto _ : state) mkdata::WriteFileSet(dir.path(), files);
}
BENCHMARK(BM_RooflineWriteEncodedFiles)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

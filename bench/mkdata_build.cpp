// Time for the data-set builder to write a full bk6 set (content, encoding and files; goal
// under 5 s), next to a roofline measured in the same run: writing the same, already encoded
// bytes to the same directory. Each file's size in bytes is reported as a counter.
#include <benchmark/benchmark.h>

#include "mkdata/fixtures.h"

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

// Roofline: only the file writes of the finished bytes.
void BM_RooflineWriteEncodedFiles(benchmark::State &state) {
  mkdata::TempDir dir;
  const mkdata::FileSet files = mkdata::EncodeDataSet(mkdata::MakeDataSetContent());
  for (auto _ : state) mkdata::WriteFileSet(dir.path(), files);
}
BENCHMARK(BM_RooflineWriteEncodedFiles)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

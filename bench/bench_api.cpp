// The library API: one 1601-point port analysed (a fresh program state per
// call, no report), and the example files read.
#include <benchmark/benchmark.h>

#include <string>

#include "api_port.h"
#include "velor/velor.h"

namespace {

void BM_AnalysePort1601(benchmark::State& bench) {
  const velor::Measurement port = velor::bench::Port1601();
  for (auto _ : bench) {
    const velor::ResonatorResults results = velor::AnalysePort(port);
    benchmark::DoNotOptimize(results.ports[0].result.QL);
  }
}

void BM_ReadTwoPortExample(benchmark::State& bench) {
  const std::string path = std::string(VELOR_SOURCE_DIR) + "/examples/two_port.s2p";
  for (auto _ : bench) {
    const velor::MeasurementFile file =
        velor::ReadMeasurementFile(path, velor::InputType::kTouchstone2);
    benchmark::DoNotOptimize(file.ports.size());
  }
}

BENCHMARK(BM_AnalysePort1601)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadTwoPortExample)->Unit(benchmark::kMicrosecond);

}  // namespace

// The analysis of one 1610-point port (and one of 10 001 points): three fit iterations and the
// parameters without a report (at most 200 us), and with a long report
// (at most 3 ms), the report lines formatted and dropped.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "analysis/velor.h"
#include "driver/program_state.h"
#include "platform/null_platform.h"
#include "text/line_sink.h"

namespace {

// Counts the report lines and drops them.
class CountingSink final : public velor::text::LineSink {
 public:
  void WriteLine(std::string_view line) override { characters += line.size(); }
  std::size_t characters = 0;
};

// A lossy one-port resonator, QL 5000 at 9.3 GHz, over +-3 half bandwidths,
// with a ripple that stands for noise.
std::unique_ptr<velor::ProgramState> FullPort(int kPoints = 1610) {
  auto state = std::make_unique<velor::ProgramState>();
  state->settings.ONEPORT = true;
  state->settings.INPUTTYPE = 1;
  state->settings.NPLOT = 10;
  velor::MeasurementSet& port = state->measurement.PORTDATA[1];
  port.NPOINTS = kPoints;
  port.MakeRoom(kPoints);
  const double fL = 9.3;
  const double QL = 5000.0;
  for (int i = 1; i <= kPoints; ++i) {
    const double f = fL * (1.0 + (3.0 / (2.0 * QL)) * (2.0 * (i - 1) / (kPoints - 1) - 1.0));
    const double x = QL * 2.0 * (f - fL) / fL;
    // -0.8 + 0.6 / (1 + i x), spelled out
    const double den = 1.0 + x * x;
    port.FREQ[i] = f;
    port.DATARE[i] = static_cast<float>(-0.8 + 0.6 / den + 0.001 * std::sin(i * 0.7));
    port.DATAIM[i] = static_cast<float>(-0.6 * x / den + 0.001 * std::cos(i * 1.3));
  }
  return state;
}

void Analyse(benchmark::State& bench, int level, int points = 1610) {
  auto state = FullPort(points);
  velor::platform::NullPlatform::Options quiet;
  quiet.keep_lines = false;
  velor::platform::NullPlatform platform(quiet);
  velor::NoPlots plotter;
  CountingSink report;
  for (auto _ : bench) {
    state->settings.NPLOT = 10;
    velor::VELOR(level, state->settings, state->measurement, state->results, state->work, report,
                 platform, plotter);
    benchmark::DoNotOptimize(state->results.QL[1]);
  }
  bench.counters["report_chars_per_run"] =
      static_cast<double>(report.characters) / static_cast<double>(bench.iterations());
}

void BM_AnalysePortWithoutReport(benchmark::State& bench) { Analyse(bench, 1); }
void BM_AnalysePortWithLongReport(benchmark::State& bench) { Analyse(bench, 4); }

BENCHMARK(BM_AnalysePortWithoutReport)->Unit(benchmark::kMicrosecond);
void BM_Analyse10001PointPortWithoutReport(benchmark::State& bench) { Analyse(bench, 1, 10001); }

BENCHMARK(BM_AnalysePortWithLongReport)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Analyse10001PointPortWithoutReport)->Unit(benchmark::kMicrosecond);

}  // namespace

// Every resonance of a wide sweep: a feedline of a million points holding a
// thousand notch resonators (4 to 8 GHz, Qi 1e4-1e6, Qc 1e4-1e5, every tenth
// a pair within two linewidths, 1 dB of ripple, sixty turns of delay, SNR
// 30), searched, and searched and fitted. Run on one core, release build.
#include <benchmark/benchmark.h>

#include "s21/every_resonance.h"
#include "tests/s21/feedline_simulation.h"

namespace {

const velor::testing::LineSweep& Feedline() {
  static const velor::testing::LineSweep sweep = [] {
    velor::testing::Line line = velor::testing::RandomNotchLine(1000, 30.0, 1000000, 10, 1, 8e9);
    line.reach = 100.0;
    return velor::testing::SimulateLine(line, 1);
  }();
  return sweep;
}

velor::FinderBounds Bounds() {
  velor::FinderBounds bounds;
  bounds.min_loaded_q = 3e3;
  bounds.max_loaded_q = 1e6;
  return bounds;
}

void BM_FindEveryResonance(benchmark::State& state) {
  const auto& sweep = Feedline();
  std::size_t found = 0;
  for (auto _ : state) {
    const auto search = velor::FindResonances(sweep.f, sweep.s21, Bounds());
    found = search ? search->found.size() : 0;
    benchmark::DoNotOptimize(found);
  }
  state.counters["resonances"] = static_cast<double>(found);
}
BENCHMARK(BM_FindEveryResonance)->Unit(benchmark::kMillisecond);

void BM_FindAndFitEveryResonance(benchmark::State& state) {
  const auto& sweep = Feedline();
  int fitted = 0;
  for (auto _ : state) {
    fitted = 0;
    const auto search = velor::AnalyseEveryResonance(
        velor::ResonanceKind::kNotch, {sweep.f, sweep.s21, {}, {}}, Bounds(),
        [&](velor::S21Record& record, const velor::S21SweepSpans&) {
          fitted += record.fit ? 1 : 0;
        });
    benchmark::DoNotOptimize(search);
  }
  state.counters["fitted"] = fitted;
}
BENCHMARK(BM_FindAndFitEveryResonance)->Unit(benchmark::kMillisecond);

}  // namespace

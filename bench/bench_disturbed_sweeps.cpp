// The figures of docs/backgrounds.md: the S21 verdict, the background term
// and the restarted delay search over many simulated sweeps with a sloped
// background, a ripple, a drift or outliers (the tests run the same on a
// few). Each benchmark runs once; its counters are the figures:
//   off, off_warned   results beyond 3 sigma of the truth, and the share warned
//   good, good_warned the others, and the share warned
//   rms_ql, rms_qi    the rms error in the reported sigmas (1 at the bound)
//   failed            sweeps the fit refused
// Run: build/bench/bench_disturbed_sweeps
#include <benchmark/benchmark.h>

#include <cmath>

#include "s21/disturbed_sweeps.h"
#include "s21/s21_fit.h"

namespace {

using velor::FitOptions;
using velor::ResonanceKind;
using velor::testing::Disturbance;

constexpr int kSweeps = 1000;

ResonanceKind KindOf(const benchmark::State& state) {
  return state.range(0) == 0 ? ResonanceKind::kNotch : ResonanceKind::kTransmission;
}

void Report(benchmark::State& state, const velor::testing::Tally& t) {
  state.counters["off"] = t.off;
  state.counters["off_warned"] = t.off > 0 ? static_cast<double>(t.off_warned) / t.off : 1.0;
  state.counters["good"] = t.good;
  state.counters["good_warned"] = t.good > 0 ? static_cast<double>(t.good_warned) / t.good : 0.0;
  state.counters["failed"] = t.failed;
}

void Verdict(benchmark::State& state, Disturbance d) {
  for (auto _ : state) Report(state, velor::testing::TallyOf(KindOf(state), d, kSweeps, 20000));
}

// QL's and Qi's rms error in their sigmas, the background fitted or not.
void Reading(benchmark::State& state, Disturbance d) {
  FitOptions options;
  options.background = state.range(1) != 0;
  for (auto _ : state) {
    double ql = 0.0, qi = 0.0;
    int fitted = 0;
    for (int k = 0; k < kSweeps; ++k) {
      const unsigned seed = 40000u + static_cast<unsigned>(k);
      const auto t = velor::testing::DrawnTruth(KindOf(state), seed, 201);
      const auto sweep = velor::testing::SimulateDisturbed(t, d, seed);
      const auto fit = velor::FitS21(KindOf(state), sweep.f, sweep.s21, options);
      if (!fit) continue;
      ++fitted;
      ql += std::pow((fit->loaded_q.value - t.Ql()) / fit->loaded_q.sigma, 2);
      qi += std::pow((fit->internal_q.value - t.qi) / fit->internal_q.sigma, 2);
    }
    state.counters["rms_ql"] = std::sqrt(ql / fitted);
    state.counters["rms_qi"] = std::sqrt(qi / fitted);
    state.counters["failed"] = kSweeps - fitted;
  }
}

// Sweeps of range(1) tenths of a linewidth at SNR 30: the share that converge.
void Narrow(benchmark::State& state) {
  for (auto _ : state) {
    int failed = 0;
    for (int k = 0; k < kSweeps; ++k) {
      const unsigned seed = 60000u + static_cast<unsigned>(k);
      auto t = velor::testing::DrawnTruth(KindOf(state), seed, 201);
      t.linewidths = 0.1 * static_cast<double>(state.range(1));
      t.snr = 30.0;
      const auto sweep = velor::testing::Simulate(t, seed);
      failed += velor::FitS21(KindOf(state), sweep.f, sweep.s21) ? 0 : 1;
    }
    state.counters["converged"] = 1.0 - static_cast<double>(failed) / kSweeps;
  }
}

// Kinds: 0 notch, 1 transmission.
BENCHMARK_CAPTURE(Verdict, clean, Disturbance{})->DenseRange(0, 1)->Iterations(1);
BENCHMARK_CAPTURE(Verdict, slope_5pc, Disturbance{.slope = 0.05})->DenseRange(0, 1)->Iterations(1);
BENCHMARK_CAPTURE(Verdict, slope_2pc, Disturbance{.slope = 0.02})->DenseRange(0, 1)->Iterations(1);
BENCHMARK_CAPTURE(Verdict, ripple_3pc, Disturbance{.ripple = 0.03})
    ->DenseRange(0, 1)
    ->Iterations(1);
BENCHMARK_CAPTURE(Verdict, ripple_1pc, Disturbance{.ripple = 0.01})
    ->DenseRange(0, 1)
    ->Iterations(1);
BENCHMARK_CAPTURE(Verdict, drift_1_linewidth, Disturbance{.drift = 1.0})
    ->DenseRange(0, 1)
    ->Iterations(1);
BENCHMARK_CAPTURE(Verdict, outliers_2pc, Disturbance{.outliers = 0.02})
    ->DenseRange(0, 1)
    ->Iterations(1);
BENCHMARK_CAPTURE(Reading, slope_5pc, Disturbance{.slope = 0.05})
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Iterations(1);
BENCHMARK_CAPTURE(Reading, ripple_3pc, Disturbance{.ripple = 0.03})
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Iterations(1);
BENCHMARK(Narrow)->ArgsProduct({{0, 1}, {6, 10, 15, 20}})->Iterations(1);

}  // namespace

// The notch and transmission fits of one 1601-point S21 sweep, from the
// delay search to the model fit's covariance.
#include <benchmark/benchmark.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <random>
#include <vector>

#include "s21/s21_fit.h"

namespace {

struct Sweep {
  std::vector<double> f;
  std::vector<std::complex<double>> s21;
};

// QL 5000 at 5 GHz over +-4 loaded bandwidths, 3 turns of cable delay,
// noise of 0.005. Notch: |Qc^| 10 000 at 0.2 rad behind an amplitude of 0.8;
// transmission: a calibrated peak of 0.5.
Sweep Sweep1601(velor::ResonanceKind kind) {
  constexpr int kPoints = 1601;
  const double fr = 5e9;
  const double ql = 5000.0;
  const double span = 8.0 * fr / ql;
  const double tau = 3.0 / span;
  const std::complex<double> i{0.0, 1.0};
  std::mt19937_64 random(7);
  std::normal_distribution<double> noise(0.0, 0.005);
  Sweep sweep;
  for (int k = 0; k < kPoints; ++k) {
    const double f = fr - 0.5 * span + span * k / (kPoints - 1);
    const std::complex<double> lorentz = 1.0 / (1.0 + 2.0 * i * ql * (f / fr - 1.0));
    const std::complex<double> resonator = kind == velor::ResonanceKind::kNotch
                                               ? 1.0 - 0.5 * std::polar(1.0, 0.2) * lorentz
                                               : 0.5 * lorentz;
    sweep.f.push_back(f);
    const double amplitude = kind == velor::ResonanceKind::kNotch ? 0.8 : 1.0;
    sweep.s21.push_back(std::polar(amplitude, 1.0 - 2.0 * std::numbers::pi * f * tau) * resonator +
                        std::complex<double>(noise(random), noise(random)));
  }
  return sweep;
}

void BM_NotchFit1601(benchmark::State& state) {
  const Sweep sweep = Sweep1601(velor::ResonanceKind::kNotch);
  for (auto _ : state) benchmark::DoNotOptimize(velor::FitNotch(sweep.f, sweep.s21));
}
BENCHMARK(BM_NotchFit1601)->Unit(benchmark::kMillisecond);

void BM_TransmissionFit1601(benchmark::State& state) {
  const Sweep sweep = Sweep1601(velor::ResonanceKind::kTransmission);
  for (auto _ : state) benchmark::DoNotOptimize(velor::FitTransmission(sweep.f, sweep.s21));
}
BENCHMARK(BM_TransmissionFit1601)->Unit(benchmark::kMillisecond);

}  // namespace

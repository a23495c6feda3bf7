// Simulated one-port resonators of known loaded Q, coupling and resonant
// frequency, analysed from their reflection data alone.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>

#include "analysis_test_support.h"

namespace velor::testing {
namespace {

struct Case {
  const char* name;
  Resonator resonator;
  double K;
  std::int32_t LOSSY;
};

const Case kCases[] = {
    // lossless coupling, detuned point on the chart's edge
    {"lossless critical", LosslessResonator(9.87654321, 5000.0, 1.0, 3.0), 1.0, 0},
    {"lossless over-coupled", LosslessResonator(2.4, 12000.0, 3.0, -2.2), 3.0, 0},
    {"lossless under-coupled", LosslessResonator(35.0, 800.0, 0.4, 0.7), 0.4, 0},
    // lossy coupling, detuned point inside the chart
    {"lossy over-coupled", LossyResonator(9.5, 3000.0, 2.0, Polar(0.85, 2.9), 0.3), 2.0, 1},
    {"lossy under-coupled", LossyResonator(1.25, 20000.0, 0.3, Polar(0.8, -1.0), -0.5), 0.3, 1},
};

struct Analysed {
  PortResult result;
  std::int32_t LOSSY;
};

Analysed Analyse(const Resonator& r, double noise, unsigned seed) {
  auto state = MakeState(false);
  // 201 points over +-2 half bandwidths, the resonance 0.3 half bandwidths
  // off the centre of the sweep, so the start estimate misses it.
  const int n = 201;
  const double half_bandwidth = 1.0 / (2.0 * r.QL);
  std::mt19937 generator(seed);
  auto gaussian = [&generator] {
    // Box-Muller from the generator's raw output, the same on every platform.
    const double u1 = (generator() + 0.5) / 4294967296.0;
    const double u2 = (generator() + 0.5) / 4294967296.0;
    return std::sqrt(-2.0 * std::log(u1)) * std::cos(6.283185307179586 * u2);
  };
  MeasurementSet& port = state->measurement.PORTDATA[1];
  port.NPOINTS = n;
  port.MakeRoom(n);
  for (int i = 1; i <= n; ++i) {
    const double f = r.fL * (1.0 + half_bandwidth * (0.3 + 4.0 * (i - 1) / (n - 1) - 2.0));
    const Complex64 w = r.At(f);
    port.FREQ[i] = f;
    port.DATARE[i] = static_cast<float>(w.re + noise * gaussian());
    port.DATAIM[i] = static_cast<float>(w.im + noise * gaussian());
  }
  ScriptedPlatform platform;
  RecordingPlotter plotter(state->settings);
  text::LineCollector report;
  RunVelor(*state, 1, report, platform, plotter);
  EXPECT_FALSE(state->results.fit_failed) << state->results.fit_failure;
  return {PortResultOf(state->results, 1), state->results.LOSSY};
}

double Relative(double value, double truth) { return std::abs(value - truth) / std::abs(truth); }

TEST(Physics, NoiselessDataGiveTheTrueValues) {
  // 32-bit data and arithmetic leave errors of a few 1e-6; 1e-4 is ample.
  const double tolerance = 1e-4;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const Analysed a = Analyse(c.resonator, 0.0, 1);
    EXPECT_LT(Relative(a.result.QL, c.resonator.QL), tolerance) << a.result.QL;
    EXPECT_LT(Relative(a.result.Q0, (1.0 + c.K) * c.resonator.QL), tolerance) << a.result.Q0;
    EXPECT_LT(Relative(a.result.K, c.K), tolerance) << a.result.K;
    EXPECT_LT(Relative(a.result.FL, c.resonator.fL), tolerance) << a.result.FL;
    EXPECT_EQ(a.LOSSY, c.LOSSY);
  }
}

TEST(Physics, NoisyDataStayWithinThreeErrorBounds) {
  for (const Case& c : kCases) {
    for (unsigned seed : {1U, 2U, 3U}) {
      SCOPED_TRACE(::testing::Message() << c.name << " seed " << seed);
      const Analysed a = Analyse(c.resonator, 0.002, seed);
      EXPECT_LE(std::abs(a.result.QL - c.resonator.QL), 3.0 * a.result.DQL) << a.result.QL;
      EXPECT_LE(std::abs(a.result.Q0 - (1.0 + c.K) * c.resonator.QL), 3.0 * a.result.DQ0)
          << a.result.Q0;
      EXPECT_LE(std::abs(a.result.K - c.K), 3.0 * a.result.DK) << a.result.K;
      EXPECT_LT(Relative(a.result.FL, c.resonator.fL), 1e-4) << a.result.FL;
    }
  }
}

}  // namespace
}  // namespace velor::testing

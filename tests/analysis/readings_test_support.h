#pragma once

// Simulated resonators measured through an uncalibrated line, with noise,
// analysed with the readings beyond the classic fit.

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "analysis/fit_options.h"
#include "analysis_test_support.h"

namespace velor::testing {

// A resonator behind a line of the given attenuation (|S| of the line's
// round trip) whose phase falls by `radians_per_bandwidth` per loaded
// bandwidth, plus a background that grows linearly with the detuning.
struct Measured {
  Resonator resonator;
  double attenuation = 1.0;
  double line_phase = 0.0;
  double radians_per_bandwidth = 0.0;
  Complex64 background_slope;  // added per loaded bandwidth of detuning

  Complex64 At(double f) const {
    const double bandwidths = (f - resonator.fL) * resonator.QL / resonator.fL;
    const double phase = line_phase - radians_per_bandwidth * bandwidths;
    const Complex64 seen = Mul(Polar(attenuation, phase), resonator.At(f));
    return Add(seen, Scale(bandwidths, background_slope));
  }
};

// Gaussian noise of standard deviation 1 from the generator's raw output,
// the same on every platform.
inline double Gaussian(std::mt19937& generator) {
  const double u1 = (generator() + 0.5) / 4294967296.0;
  const double u2 = (generator() + 0.5) / 4294967296.0;
  return std::sqrt(-2.0 * std::log(u1)) * std::cos(6.283185307179586 * u2);
}

struct Sweep {
  int points = 201;
  double bandwidths = 2.0;  // either side of the resonance
  double noise = 0.0;       // standard deviation of Re and Im
  unsigned seed = 1;
  double offset = 0.15;  // the sweep's centre above the resonance, in bandwidths
};

// Fills port 1 with the sweep, the resonance `offset` bandwidths below its
// centre.
inline void FillMeasured(MeasurementSet& port, const Measured& m, const Sweep& sweep) {
  std::mt19937 generator(sweep.seed);
  const Resonator& r = m.resonator;
  port.NPOINTS = sweep.points;
  port.MakeRoom(sweep.points);
  for (int i = 1; i <= sweep.points; ++i) {
    const double x = -sweep.bandwidths + 2.0 * sweep.bandwidths * (i - 1) / (sweep.points - 1);
    const double f = r.fL * (1.0 + (x + sweep.offset) / r.QL);
    const Complex64 w = m.At(f);
    port.FREQ[i] = f;
    port.DATARE[i] = static_cast<float>(w.re + sweep.noise * Gaussian(generator));
    port.DATAIM[i] = static_cast<float>(w.im + sweep.noise * Gaussian(generator));
  }
  port.DATAFILE = "sim.s1p";
}

struct Analysis {
  PortResult result;
  PortReading reading;
  std::int32_t LOSSY = 0;
  bool fit_failed = false;
  std::vector<std::string> report;
  std::vector<std::string> window;
};

inline Analysis AnalyseMeasured(const Measured& m, const Sweep& sweep, const FitOptions& options,
                                int level = 1) {
  auto state = MakeState(false);
  FillMeasured(state->measurement.PORTDATA[1], m, sweep);
  ScriptedPlatform platform;
  RecordingPlotter plotter(state->settings);
  text::LineCollector report;
  VELOR(level, state->settings, state->measurement, state->results, state->work, report, platform,
        plotter, options);
  return {PortResultOf(state->results, 1),
          state->results.reading[1],
          state->results.LOSSY,
          state->results.fit_failed,
          report.lines,
          platform.text_lines};
}

inline double RelativeError(double value, double truth) { return (value - truth) / truth; }

}  // namespace velor::testing

#pragma once

// Helpers of the analysis tests: simulated resonator data, a plotter that
// records its calls, and a program state with a one- or two-port data set.

#include <cmath>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "analysis/analysis_context.h"
#include "analysis/complex_arith.h"
#include "analysis/velor.h"
#include "driver/program_state.h"
#include "support/scripted_platform.h"
#include "text/line_sink.h"

namespace velor::testing {

// Records which port was drawn and the plot number in force at the time.
class RecordingPlotter final : public PortPlotter {
 public:
  explicit RecordingPlotter(const RunSettings& settings) : settings_(settings) {}
  void PlotPort(int iport) override {
    ports.push_back(iport);
    plot_numbers.push_back(settings_.NPLOT);
  }
  std::vector<int> ports;
  std::vector<int> plot_numbers;

 private:
  const RunSettings& settings_;
};

inline Complex64 Polar(double r, double angle) {
  return {r * std::cos(angle), r * std::sin(angle)};
}
inline Complex64 Scale(double s, Complex64 c) { return {s * c.re, s * c.im}; }

// The reflection coefficient of a resonator seen through its Q circle:
// W = SDET + (WRES - SDET) / (1 + i QL t), t = 2 (f - fL) / fL, in double.
struct Resonator {
  double fL = 0.0;
  double QL = 0.0;
  Complex64 SDET;
  Complex64 WRES;

  Complex64 At(double f) const {
    const double t = 2.0 * (f - fL) / fL;
    return Add(SDET, Div(Sub(WRES, SDET), Complex64{1.0, QL * t}));
  }
};

// A lossless coupling of coefficient K: SDET on the chart's edge at angle
// theta, a Q circle of diameter 2K/(1+K) towards the chart's centre.
inline Resonator LosslessResonator(double fL, double QL, double K, double theta) {
  const Complex64 SDET = Polar(1.0, theta);
  const double diameter = 2.0 * K / (1.0 + K);
  return {fL, QL, SDET, Scale(1.0 - diameter, SDET)};
}

// A lossy coupling: SDET inside the chart and the Q circle touching the loss
// circle at SDET, its centre at angle phi from the direction to the chart's
// centre, with K = RQ / (RL - RQ).
inline Resonator LossyResonator(double fL, double QL, double K, Complex64 SDET, double phi) {
  const double s = Abs(SDET);
  const double RL = (1.0 - s * s) * 0.5 / (1.0 - std::cos(phi) * s);
  const double RQ = K * RL / (1.0 + K);
  const Complex64 towards = Mul(Scale(-1.0 / s, SDET), Polar(1.0, phi));
  return {fL, QL, SDET, Add(SDET, Scale(2.0 * RQ, towards))};
}

// Fills a port with n points spread evenly over fL * (1 +- span).
inline void FillPort(MeasurementSet& port, const Resonator& r, int n, double span,
                     std::string_view name = "res1            .s1p") {
  port.NPOINTS = n;
  port.MakeRoom(n);
  for (int i = 1; i <= n; ++i) {
    const double f = r.fL * (1.0 - span + 2.0 * span * (i - 1) / (n - 1));
    const Complex64 w = r.At(f);
    port.FREQ[i] = f;
    port.DATARE[i] = static_cast<float>(w.re);
    port.DATAIM[i] = static_cast<float>(w.im);
  }
  port.DATAFILE = name;
}

// A fresh program state on the heap (it is large).
inline std::unique_ptr<ProgramState> MakeState(bool two_port, int input_type = 1) {
  auto state = std::make_unique<ProgramState>();
  state->settings.ONEPORT = !two_port;
  state->settings.TWOPORT = two_port;
  state->settings.INPUTTYPE = input_type;
  state->settings.NPLOT = 10;
  state->measurement.FUNIT = "GHZ";
  return state;
}

// Runs VELOR on the state with the scripted platform and a recording plotter.
inline void RunVelor(ProgramState& state, int level, text::LineSink& report,
                     ScriptedPlatform& platform, RecordingPlotter& plotter) {
  VELOR(level, state.settings, state.measurement, state.results, state.work, report, platform,
        plotter);
}

}  // namespace velor::testing

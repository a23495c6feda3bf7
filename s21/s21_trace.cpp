/*
 * Turns an S21 record and its sweep into a chart trace. With a fit, each point is divided by the
 * fitted environment and paired with the model at its frequency, and two model values give the
 * circle; without one, the points pass through as measured.
 */
#include "s21/s21_trace.h"

#include <algorithm>
#include <cmath>
#include <complex>

namespace velor {

PortTrace S21TraceOf(const S21Record& record, const S21SweepSpans& sweep) {
  PortTrace trace;
  trace.plot_number = record.plot_number;
  trace.data_set = record.data_set;
  trace.frequency_unit = record.frequency_unit;
  trace.quantity = "S21";
  trace.frequency.assign(sweep.f.begin(), sweep.f.end());
  trace.in_band.assign(sweep.f.size(), true);
  // Spans of unequal length are cut to the shorter, so neither is read past its end.
  const std::size_t n = std::min(sweep.f.size(), sweep.s21.size());
  trace.measured.reserve(n);
  if (!record.fit) {
    trace.measured.assign(sweep.s21.begin(), sweep.s21.begin() + static_cast<std::ptrdiff_t>(n));
    return trace;
  }
  const S21Fit& fit = *record.fit;
  trace.reading = fit.kind == ResonanceKind::kNotch ? "NOTCH FIT" : "TRANSMISSION FIT";
  // The lambda holds its own copy of the fit, so the model does not depend on the record's
  // lifetime.
  trace.model = [fit](double f) { return ResonatorS21(fit, f); };
  trace.fitted.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    trace.measured.push_back(sweep.s21[i] / EnvironmentOf(fit, sweep.f[i]));
    trace.fitted.push_back(trace.model(sweep.f[i]));
  }
  // The circle runs from the resonance to the point far off it, the two
  // ends of a diameter: a + b / (1 + 2i QL x) at x = 0 and x -> infinity.
  const double far = fit.resonance.value * (1.0 + 1e12 / fit.loaded_q.value);
  // An offset of 1e12 / QL makes QL x = 1e12 whatever QL is, so b's term all but vanishes.
  const std::complex<double> at_resonance = ResonatorS21(fit, fit.resonance.value);
  const std::complex<double> far_off = ResonatorS21(fit, far);
  if (std::isfinite(std::abs(at_resonance)) && std::isfinite(std::abs(far_off))) {
    trace.circle_centre = 0.5 * (at_resonance + far_off);
    trace.circle_diameter = std::abs(at_resonance - far_off);
  }
  trace.FL = fit.resonance.value;
  trace.QL = fit.loaded_q.value;
  return trace;
}

}  // namespace velor

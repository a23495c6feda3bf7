#pragma once

#include <cmath>
#include <limits>

namespace velor {

// Readings beyond the classic fit, each chosen by the user. All off by
// default; with all off every output is the classic one, byte for byte.
struct FitOptions {
  // Refit on the points within FL +- fit_band * FL / QL; 0 uses the whole sweep.
  double fit_band = 0.0;
  // Read the detuned reflection's magnitude as the loss of an uncalibrated
  // line in front of a lossless coupling.
  bool line_loss = false;
  // Fit a seventh term: the phase slope of a uniform uncalibrated line.
  bool line_length = false;
  // Minimise the distance to the fractional model itself after the classic fit.
  bool refine = false;
  // Standard uncertainties (1 sigma) from the refined fit's covariance.
  bool statistical_uncertainty = false;
  // The verdict on the results (verdict.h) as warnings after the classic
  // ones; always given with any reading above.
  bool verdict = false;
  // The sweep's background as part of the model, fitted with the
  // resonance: for the S21 kinds a slope of the amplitude across the sweep
  // (the phase's slope is their delay); for a reflection the phase slope of
  // its line (the line-length reading).
  bool background = false;
  // A cable delay known from a calibration, in the reciprocal of the
  // sweep's frequency unit (seconds for Hz), held in the fit in place of
  // the delay the fit would search for; NaN: none known.
  double delay = std::numeric_limits<double>::quiet_NaN();

  bool KnownDelay() const { return std::isfinite(delay); }
  // The verdict's warnings in the results records (results files, the
  // library, Python) also when the text window and the report carry none:
  // programs get them unless they ask not to.
  bool verdict_in_records = true;

  // Any reading beyond the classic fit (the verdict alone is none).
  bool Any() const {
    return fit_band > 0.0 || line_loss || line_length || refine || statistical_uncertainty ||
           background || KnownDelay();
  }
};

}  // namespace velor

#pragma once

#include <complex>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "analysis/fit_options.h"
#include "analysis/resonance_kind.h"
#include "s21/s21_fit_result.h"

namespace velor {

// Where a resonance lies in a wide sweep whose every resonance is found and
// fitted, each in a band of its own.
struct ResonancePlace {
  int index = 0;                                                // 1, 2, ... in rising frequency
  int count = 0;                                                // the resonances found in the sweep
  double band_low = std::numeric_limits<double>::quiet_NaN();   // the band's first and last
  double band_high = std::numeric_limits<double>::quiet_NaN();  // frequencies
  // The resonance closer than a few linewidths whose side cut the band; 0
  // for none.
  int neighbour = 0;
  // Fitted together with that neighbour, both notches on one line, over the
  // band of both.
  bool paired = false;
  // Its departure from the line as the search saw it, in units of the noise.
  double depth = std::numeric_limits<double>::quiet_NaN();
};

// One transmission or notch resonator as programs read it: the fit with its
// statistical 1-sigma, or why there is none, and where it came from.
struct S21Record {
  int data_set = 0;            // 1, 2, ... in the order of the run's files
  std::string file;            // absolute path of the measurement file
  int points = 0;              // points fitted
  std::string frequency_unit;  // the unit of FL; empty when the file does not say
  ResonanceKind kind = ResonanceKind::kNotch;
  std::optional<S21Fit> fit;  // none when the sweep could not be fitted
  std::string fit_failure;    // empty when it was
  int plot_number = 0;        // 0 when no plot was drawn
  // The verdict's (s21_verdict.h), one line each, no leading blank.
  std::vector<std::string> warnings;
  std::optional<ResonancePlace> place;  // only for a resonance among several of a sweep
};

// The sweep of one resonator: S21 at rising frequencies and, from a
// two-port file, the two ports' reflections (empty when not given).
struct S21SweepSpans {
  std::span<const double> f;
  std::span<const std::complex<double>> s21;
  std::span<const std::complex<double>> s11;
  std::span<const std::complex<double>> s22;
};

// Fits the sweep as the kind asks and gives the verdict on the fit. A
// transmission resonator's couplings come from S11 and S22 when both are
// given, otherwise they are taken as equal. Of the options, the background
// and a known delay apply.
S21Record AnalyseS21Sweep(ResonanceKind kind, const S21SweepSpans& sweep,
                          const FitOptions& options = {});

// How a transmission fit read its couplings, for the report and the results
// files: "S11 and S22" or "equal".
std::string CouplingsSource(const S21Fit& fit);

}  // namespace velor

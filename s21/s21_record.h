#pragma once

#include <complex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "analysis/resonance_kind.h"
#include "s21/s21_fit_result.h"

namespace velor {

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
  std::vector<std::string>
      warnings;  // the verdict's (s21_verdict.h), one line each, no leading blank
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
// given, otherwise they are taken as equal.
S21Record AnalyseS21Sweep(ResonanceKind kind, const S21SweepSpans& sweep);

// How a transmission fit read its couplings, for the report and the results
// files: "S11 and S22" or "equal".
std::string CouplingsSource(const S21Fit& fit);

}  // namespace velor

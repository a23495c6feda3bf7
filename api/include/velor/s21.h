#pragma once

#include <complex>
#include <span>
#include <string>
#include <string_view>

#include "s21/s21_record.h"

namespace velor {

// The fit of a transmission or notch resonator to an S21 sweep, each value
// with its statistical 1-sigma. Field names follow the results files:
// QL, Qi, Qc = 1/Re(1/Qc^), Qc_abs = |Qc^|, phi (radians), FL (in the sweep's
// frequency unit), the environment's amplitude, phase (radians, at zero
// frequency) and delay (in the reciprocal of the frequency unit). For a
// transmission resonator the amplitude is the peak |S21|, phi is 0 and
// Qc_abs = Qc, and K1, K2 are the couplings of its two ports: from S11 and
// S22 when they were given and show the resonance (`couplings` "S11 and
// S22"), otherwise taken as equal (`couplings` "equal"). `failure` is empty
// when the fit succeeded and says why not otherwise (then the numbers are 0).
struct S21Results {
  std::string resonance;  // "transmission" or "notch"
  double QL = 0, Qi = 0, Qc = 0, Qc_abs = 0, phi = 0, FL = 0;
  double K1 = 0, K2 = 0;  // transmission only
  std::string couplings;  // transmission only: "S11 and S22" or "equal"
  double amplitude = 0, phase = 0, delay = 0;
  double sigma_QL = 0, sigma_Qi = 0, sigma_Qc = 0, sigma_Qc_abs = 0, sigma_phi = 0, sigma_FL = 0;
  double sigma_K1 = 0, sigma_K2 = 0;
  double sigma_amplitude = 0, sigma_phase = 0, sigma_delay = 0;
  double residual = 0;  // rms scatter of one coordinate about the model
  int points = 0;
  std::string failure;
};

// Fits `s21` at the rising frequencies `f`. `resonance` is "transmission" or
// "notch"; any other name throws std::invalid_argument, as do spans of
// different lengths. A transmission resonator's couplings come from `s11`
// and `s22` (the reflections at its two ports over the same sweep) when both
// are given; pass empty spans otherwise.
S21Results AnalyseS21(std::string_view resonance, std::span<const double> f,
                      std::span<const std::complex<double>> s21,
                      std::span<const std::complex<double>> s11 = {},
                      std::span<const std::complex<double>> s22 = {});

// The same fit as the record the results files write (results::FieldsOf
// gives its fields by their names), checked and refused as AnalyseS21 does.
S21Record S21RecordOf(std::string_view resonance, std::span<const double> f,
                      std::span<const std::complex<double>> s21,
                      std::span<const std::complex<double>> s11 = {},
                      std::span<const std::complex<double>> s22 = {});

}  // namespace velor

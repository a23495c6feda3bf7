#pragma once

#include <complex>
#include <span>
#include <string>
#include <string_view>

namespace velor {

// The fit of a transmission or notch resonator to an S21 sweep, each value
// with its statistical 1-sigma. Field names follow the results files:
// QL, Qi, Qc = 1/Re(1/Qc^), Qc_abs = |Qc^|, phi (radians), FL (in the sweep's
// frequency unit), the environment's amplitude, phase (radians, at zero
// frequency) and delay (in the reciprocal of the frequency unit). For a
// transmission resonator the amplitude is the peak |S21|, phi is 0 and
// Qc_abs = Qc. `failure` is empty when the fit succeeded and says why not
// otherwise (then the numbers are 0).
struct S21Results {
  std::string resonance;  // "transmission" or "notch"
  double QL = 0, Qi = 0, Qc = 0, Qc_abs = 0, phi = 0, FL = 0;
  double amplitude = 0, phase = 0, delay = 0;
  double sigma_QL = 0, sigma_Qi = 0, sigma_Qc = 0, sigma_Qc_abs = 0, sigma_phi = 0, sigma_FL = 0;
  double sigma_amplitude = 0, sigma_phase = 0, sigma_delay = 0;
  double residual = 0;  // rms scatter of one coordinate about the model
  int points = 0;
  std::string failure;
};

// Fits `s21` at the rising frequencies `f`. `resonance` is "transmission" or
// "notch"; any other name throws std::invalid_argument, as do spans of
// different lengths.
S21Results AnalyseS21(std::string_view resonance, std::span<const double> f,
                      std::span<const std::complex<double>> s21);

}  // namespace velor

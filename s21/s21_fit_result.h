#pragma once

#include <complex>
#include <limits>
#include <string>
#include <string_view>

#include "analysis/resonance_kind.h"

namespace velor {

// A fitted value and its statistical 1-sigma.
// One not given (a value the kind does not fit: a notch's K1 and K2, a
// transmission fit's diameter) is NaN, as "no value" is everywhere.
struct Estimate {
  double value = std::numeric_limits<double>::quiet_NaN();
  double sigma = std::numeric_limits<double>::quiet_NaN();
};

// The results of fitting a transmission or notch resonance to S21.
//
// Notch: S21 = a e^{i alpha} e^{-2 pi i f tau} [1 - (QL/|Qc^|) e^{i phi} / (1 + 2i QL (f/FL - 1))]
//   with Qc = 1/Re(1/Qc^) = |Qc^|/cos(phi) and 1/Qi = 1/QL - 1/Qc.
// Transmission: S21 = a e^{i alpha} e^{-2 pi i f tau} S21max / (1 + 2i QL (f/FL - 1))
//   read with the sweep taken as calibrated and the couplings equal:
//   S21max = the fitted peak, Qi = QL/(1 - S21max), Qc = Qc_abs = QL/S21max
//   (both couplings together), K1 = K2 = S21max/(2 (1 - S21max)), phi = 0;
//   or with the couplings read from the ports' reflections (see
//   transmission_couplings.h).
struct S21Fit {
  ResonanceKind kind = ResonanceKind::kNotch;
  Estimate loaded_q;        // QL
  Estimate internal_q;      // Qi
  Estimate coupling_q;      // Qc
  Estimate coupling_q_abs;  // Qc_abs = |Qc^|
  Estimate mismatch_angle;  // phi, radians
  Estimate resonance;       // FL, in the sweep's frequency unit
  Estimate amplitude;       // a (transmission: a S21max, the peak)
  Estimate phase;           // alpha, radians, at zero frequency
  Estimate delay;           // tau, in the reciprocal of the frequency unit
  // Notch: the circle's diameter against the off-resonant point with the
  // mismatch taken out, QL/Qc (for a port's reflection, 2 K/(1 + K1 + K2)).
  Estimate diameter;
  // Transmission: the coupling coefficients of the two ports. Read from the
  // two ports' reflections where they show the resonance
  // (`couplings_measured`), otherwise taken as equal; `couplings_note` says
  // why the reflections were not used, when they were given.
  Estimate coupling_1;
  Estimate coupling_2;
  bool couplings_measured = false;
  std::string couplings_note;
  // With the background fitted: the relative change b of the environment's
  // amplitude across the sweep, its factor 1 + b (f - sweep_middle) /
  // sweep_span. No value without it.
  Estimate background_slope;
  double sweep_middle = 0.0;
  double sweep_span = 1.0;
  // The delay was given (a cable calibrated beforehand), not fitted.
  bool delay_given = false;
  double residual = 0.0;  // rms scatter of one coordinate about the model
  int points = 0;
  int iterations = 0;
};

// The fitted model's S21 at frequency f.
std::complex<double> FittedS21(const S21Fit& fit, double f);

// The resonator's own S21, the environment taken out: the circle through 1
// for a notch, the circle through 0 with the fitted peak for transmission.
std::complex<double> ResonatorS21(const S21Fit& fit, double f);

// The environment's factor a e^{i alpha} e^{-2 pi i f tau}, with a = 1 for a
// transmission resonator whose peak is in the amplitude, and the
// background's slope where it was fitted.
std::complex<double> EnvironmentOf(const S21Fit& fit, double f);

// Why a sweep could not be fitted, as the report and the record say it.
namespace s21_failure {
// Fewer than ten points, frequencies that do not rise, or S21 not one per
// frequency.
inline constexpr std::string_view kTooFewPoints =
    "THE FIT NEEDS TEN OR MORE POINTS AT RISING FREQUENCIES";
inline constexpr std::string_view kNotFinite =
    "THE FIT FAILED: A FREQUENCY OR A VALUE IS NOT A FINITE NUMBER";
inline constexpr std::string_view kNoCircle = "THE FIT FAILED: THE POINTS LIE ON NO CIRCLE";
inline constexpr std::string_view kNoResonance = "THE FIT FAILED: NO RESONANCE ROUND THE CIRCLE";
inline constexpr std::string_view kDiverged = "THE FIT FAILED: THE MODEL FIT DID NOT CONVERGE";
// A resonance found in a wide sweep whose fit went where the search did not
// see it: out of its own band, or beyond the loaded Q looked for.
inline constexpr std::string_view kOutsideItsBand =
    "THE FIT FAILED: ITS RESONANCE LIES OUTSIDE ITS BAND OR Q RANGE";
}  // namespace s21_failure

}  // namespace velor

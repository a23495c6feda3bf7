#pragma once

#include <complex>

#include "text/value.h"

namespace velor {

// A resonance seen through its Q circle, in double precision, with an
// optional uniform line in front of it:
//   S(f) = exp(i tau (u - u0)) * (SD + B / (1 + i g (u - u0))),
//   u = 2 (f - fref) / fref,
// SD the detuned reflection, SD + B the resonance point, u0 the resonance in
// u, g the loaded Q measured in u and tau the line's phase slope in u.
struct CircleModel {
  double fref = 1.0;
  std::complex<double> SD;
  std::complex<double> B;
  double g = 0.0;
  double u0 = 0.0;
  double tau = 0.0;

  double NormalisedFrequency(double f) const { return 2.0 * (f - fref) / fref; }
  // fL = fref (1 + u0 / 2); QL with t = 2 (f - fL) / fL, so QL = g (1 + u0 / 2).
  double LoadedFrequency() const { return fref * (1.0 + 0.5 * u0); }
  double LoadedQ() const { return g * (1.0 + 0.5 * u0); }
  // The line's phase slope per unit of the file's frequency, in radians.
  double PhaseSlopePerUnit() const { return 2.0 * tau / fref; }
  std::complex<double> At(double f) const;
};

// The circle of the classic fit W(z) = (A1 z + A2) / (1 + A3 z), z the
// normalised frequency about F0, rewritten as a CircleModel without a line.
CircleModel CircleFromCoefficients(Complex32 A1, Complex32 A2, Complex32 A3, double F0);
CircleModel CircleFromCoefficients(std::complex<double> A1, std::complex<double> A2,
                                   std::complex<double> A3, double F0);

}  // namespace velor

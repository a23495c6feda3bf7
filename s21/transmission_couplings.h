#pragma once

#include <span>

#include "s21/s21_circle.h"
#include "s21/s21_fit_result.h"

namespace velor {

// Reads the couplings of a transmission fit from the reflections at its two
// ports, S11 and S22 of the same sweep. Each reflection runs round a circle
// whose diameter against the detuned reflection is d = 2 K/(1 + K1 + K2), so
//   K1 = d1 D/2, K2 = d2 D/2, D = 1 + K1 + K2 = 1/(1 - (d1 + d2)/2),
//   Qi = QL D, Qc = 2 QL/(d1 + d2),
// with QL from the fit of S21. The reflections are fitted as a notch is (the
// detuned point and the line's delay taken out, the mismatch angle beside),
// which reads d from the shape of each circle alone, so the sweep need not be
// calibrated. Where a reflection cannot be read (no circle, a resonance more
// than a bandwidth from FL or of another loaded Q, diameters that leave no
// internal loss), the fit keeps its equal couplings and `couplings_note` says
// why. A reflection whose circle has another loaded Q than S21's (beyond 10 % and
// five sigma) is taken to show no resonance of this resonator.
void TakeCouplingsFromReflections(S21Fit& fit, std::span<const double> f,
                                  std::span<const ComplexD> s11, std::span<const ComplexD> s22);

}  // namespace velor

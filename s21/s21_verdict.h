#pragma once

#include <span>
#include <string>
#include <vector>

#include "s21/s21_circle.h"
#include "s21/s21_fit_result.h"

namespace velor {

// The verdict on a notch or transmission fit, by the limits of the
// reflection readings' verdict (verdict.h): the resonance outside the sweep,
// too few points within a loaded bandwidth, residuals far above the noise (a
// model that does not fit), QL or Qi uncertain beyond 5 % (a circle small
// for the noise), and a Qi that is not positive (a dip deeper than a
// side-coupled resonator allows). One warning line for each finding, naming
// the fit, what was seen and what to try; none for a sound result.
std::vector<std::string> S21Verdict(const S21Fit& fit, std::span<const double> f,
                                    std::span<const ComplexD> s21);

}  // namespace velor

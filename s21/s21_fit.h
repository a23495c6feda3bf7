#pragma once

#include <span>
#include <utility>

#include "analysis/fit_options.h"
#include "s21/s21_circle.h"
#include "s21/s21_fit_result.h"
#include "text/outcome.h"

namespace velor {

// Fits a notch (side-coupled) resonance to an S21 sweep: the cable delay
// that puts the points on a circle, the circle, the phase round it for FL and
// QL, the off-resonant point for the environment and the mismatch angle, then
// a least-squares fit of the whole complex model with its covariance. The
// frequencies must rise. Of the options, the background and a known delay
// apply (fit_options.h): a known delay is held, and no delay searched.
Outcome<S21Fit> FitNotch(std::span<const double> f, std::span<const ComplexD> s21,
                         const FitOptions& options = {});

// Two notch resonances of one band fitted together, both on one line (see
// FitNotchPairModel), from the fits of each in a band of its own; each
// result is given as FitNotch gives one, its sigmas from the pair's
// covariance.
Outcome<std::pair<S21Fit, S21Fit>> FitNotchPair(std::span<const double> f,
                                                std::span<const ComplexD> s21, const S21Fit& first,
                                                const S21Fit& second);

// The same for a transmission resonance (a peak in S21 through it).
Outcome<S21Fit> FitTransmission(std::span<const double> f, std::span<const ComplexD> s21,
                                const FitOptions& options = {});

// The fit the kind asks for; the reflection kind is not fitted here.
Outcome<S21Fit> FitS21(ResonanceKind kind, std::span<const double> f, std::span<const ComplexD> s21,
                       const FitOptions& options = {});

}  // namespace velor

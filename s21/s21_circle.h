#pragma once

#include <optional>
#include <span>
#include <vector>

#include "analysis/circle_fit.h"

namespace velor {

// The angle of points about a centre, unwrapped along the sweep.
std::vector<double> UnwrappedAngles(std::span<const ComplexD> z, ComplexD centre);

// The phase model of a point running round a resonance circle,
// theta(f) = theta0 - 2 atan(2 QL (f / fr - 1)).
struct PhaseFit {
  double theta0 = 0.0;
  double loaded_q = 0.0;
  double resonance = 0.0;
};

// Fits the phase model to unwrapped angles: a start from where the angle
// crosses its middle and its quarter turns, then a least-squares fit.
std::optional<PhaseFit> FitPhase(std::span<const double> f, std::span<const double> theta);

// The angle wrapped into (-pi, pi].
double WrappedAngle(double angle);

}  // namespace velor

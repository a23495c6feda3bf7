#pragma once

#include <complex>
#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include "s21/lane_width.h"

namespace velor {

using ComplexD = std::complex<double>;

struct Circle {
  ComplexD centre;
  double radius = 0.0;
};

// The algebraic circle fit with Pratt's constraint: minimises
// sum (A|z|^2 + B x + C y + D)^2 subject to B^2 + C^2 - 4AD = 1, an
// eigenproblem of the points' moments whose smallest eigenvalue is found by
// Newton's method on its characteristic polynomial. Nothing for fewer than
// three points or points on a line.
std::optional<Circle> FitCircle(std::span<const ComplexD> z);

// The mean squared distance of the points from the circle.
double CircleScatter(std::span<const ComplexD> z, const Circle& circle);

// Every k-th point of a sweep from the first, k >= 1.
struct KeptPoints {
  std::vector<double> f;
  std::vector<ComplexD> z;
};
KeptPoints EveryKth(std::span<const double> f, std::span<const ComplexD> z, std::size_t k);

// The points with a cable delay tau removed: z e^{2 pi i (f - f_mid) tau}.
std::vector<ComplexD> WithoutDelay(std::span<const double> f, std::span<const ComplexD> z,
                                   double f_mid, double tau);

// The cable delay that makes the points lie best on a circle. It starts from
// the median phase slope between neighbouring points, which the few points
// across the resonance barely move, and searches `turns` turns across the
// sweep either side of it on a grid of twentieth turns, refined by the
// parabola through the best grid point and its neighbours. Where
// `coarse_turns` is above zero and below `turns`, a grid of that step finds
// the best first and the fine grid searches that far either side of it: for
// points whose delay cost falls over more than a coarse step either side of
// its minimum. Nothing when no circle can be fitted.
std::optional<double> EstimateDelay(std::span<const double> f, std::span<const ComplexD> z,
                                    double f_mid, double turns, double coarse_turns,
                                    LaneWidth lanes = LaneWidth::kWidest);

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

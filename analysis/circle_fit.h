#pragma once

#include <complex>
#include <cstddef>
#include <optional>
#include <span>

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

// How far the points lie from the circle fitted to them: the fit's mean
// squared algebraic distance (eta below), or the mean squared distance where
// Newton's method does not settle; infinity when no circle can be fitted.
double CircleMisfit(std::span<const ComplexD> z);

// The points' moments about their centroid.
struct CentralMoments {
  std::size_t n = 0;
  ComplexD mean;
  double xx = 0.0, yy = 0.0, xy = 0.0, xz = 0.0, yz = 0.0, zz = 0.0;
};

// Pratt's circle fit from the points' moments about their centroid, scaled
// so the moments are of order one: the smallest root eta of the constraint's
// characteristic polynomial by Newton's method from zero, which needs no
// eigensolver. eta is the fit's mean squared algebraic distance, close to the
// mean squared distance from the circle. Nothing where Newton's method does
// not settle on a root, or the points lie on a line or a point.
struct PrattFit {
  Circle circle;
  double eta = 0.0;  // in the points' own units squared
};
std::optional<PrattFit> PrattByNewton(const CentralMoments& moments);

}  // namespace velor

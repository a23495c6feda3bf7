/*
 * Fits a circle to complex points and measures how well they lie on it. The points are reduced to
 * moments about their centroid, and Newton's method seeks the smallest root there; where it gives
 * up, FitCircle and CircleMisfit turn to an eigenvalue solver that starts again from the points.
 * Both routes work in centred, scaled coordinates and map the circle back at the end.
 */
#include "analysis/circle_fit.h"

#include <Eigen/Core>
#include <Eigen/Eigenvalues>
#include <cmath>
#include <limits>

namespace velor {
namespace {

constexpr int kNewtonSteps = 30;  // for the root of the circle fit

// The results are sums, not averages; PrattByNewton divides by n. The centroid needs its own pass
// first because the products are taken about it.
CentralMoments MomentsOf(std::span<const ComplexD> z) {
  CentralMoments m;
  m.n = z.size();
  if (m.n == 0) return m;
  for (ComplexD p : z) m.mean += p;
  m.mean /= static_cast<double>(m.n);
  for (ComplexD p : z) {
    const double x = p.real() - m.mean.real();
    const double y = p.imag() - m.mean.imag();
    const double r2 = x * x + y * y;
    m.xx += x * x;
    m.yy += y * y;
    m.xy += x * y;
    m.xz += x * r2;
    m.yz += y * r2;
    m.zz += r2 * r2;
  }
  return m;
}

// The same fit as an eigenproblem of the moments, for the points where
// Newton's method does not settle.
std::optional<Circle> PrattByEigenvectors(std::span<const ComplexD> z) {
  const std::size_t n = z.size();
  // Centred and scaled so the moments are of order one.
  ComplexD mean{0.0, 0.0};
  for (ComplexD p : z) mean += p;
  mean /= static_cast<double>(n);
  double spread = 0.0;
  for (ComplexD p : z) spread += std::norm(p - mean);
  spread = std::sqrt(spread / static_cast<double>(n));
  // Coinciding points give a spread of zero, which could not be divided by; the negated test also
  // catches NaN.
  if (!(spread > 0.0) || !std::isfinite(spread)) return std::nullopt;
  Eigen::Matrix4d moments = Eigen::Matrix4d::Zero();
  for (ComplexD p : z) {
    const ComplexD u = (p - mean) / spread;
    // This order makes an eigenvector read as (A, B, C, D) of A|u|^2 + Bx + Cy + D.
    const Eigen::Vector4d row(std::norm(u), u.real(), u.imag(), 1.0);
    moments.noalias() += row * row.transpose();
  }
  moments /= static_cast<double>(n);
  // Pratt's constraint matrix inverted: B^-1 M v = eta v.
  Eigen::Matrix4d inverse_constraint = Eigen::Matrix4d::Zero();
  // B^2 + C^2 - 4AD has -2 in the two corners of its matrix, hence -0.5 in the inverse.
  inverse_constraint(0, 3) = -0.5;
  inverse_constraint(3, 0) = -0.5;
  inverse_constraint(1, 1) = 1.0;
  inverse_constraint(2, 2) = 1.0;
  Eigen::EigenSolver<Eigen::Matrix4d> solver(inverse_constraint * moments);
  if (solver.info() != Eigen::Success) return std::nullopt;
  int best = -1;
  double best_eta = std::numeric_limits<double>::infinity();
  for (int i = 0; i < 4; ++i) {
    const std::complex<double> eta = solver.eigenvalues()(i);
    if (std::abs(eta.imag()) > 1e-9 * (1.0 + std::abs(eta.real()))) continue;
    // The wanted eigenvalue is the smallest that is not negative, as it is the misfit. An exact
    // circle's zero may come out slightly below zero, so -1e-9 is still let through.
    if (eta.real() < -1e-9 || eta.real() >= best_eta) continue;
    best = i;
    best_eta = eta.real();
  }
  if (best < 0) return std::nullopt;
  const Eigen::Vector4d v = solver.eigenvectors().col(best).real();
  if (!(std::abs(v(0)) > 1e-12 * v.norm())) return std::nullopt;  // a line, not a circle
  // The eigenvector's scale and sign cancel in these ratios: (1, -2, 0, 0) and (-2, 4, 0, 0) both
  // give centre 1 and radius 1.
  const ComplexD centre{-v(1) / (2.0 * v(0)), -v(2) / (2.0 * v(0))};
  const double radius_squared = std::norm(centre) - v(3) / v(0);
  if (!(radius_squared > 0.0)) return std::nullopt;
  return Circle{mean + spread * centre, spread * std::sqrt(radius_squared)};
}

}  // namespace

std::optional<PrattFit> PrattByNewton(const CentralMoments& moments) {
  const std::size_t n = moments.n;
  if (n < 3) return std::nullopt;
  const ComplexD mean = moments.mean;
  double xx = moments.xx, yy = moments.yy, xy = moments.xy;
  double xz = moments.xz, yz = moments.yz, zz = moments.zz;
  const double spread2 = (xx + yy) / static_cast<double>(n);
  if (!(spread2 > 0.0) || !std::isfinite(spread2)) return std::nullopt;
  const double spread = std::sqrt(spread2);
  // These factors take in the division by n as well as the scale. Four points at distance 2 on the
  // axes have xx = yy = 8 and spread2 = 4, so by2 = 1/16 and both become 0.5; eta then settles at
  // 0 and the radius is 2.
  const double by2 = 1.0 / (static_cast<double>(n) * spread2);
  const double by3 = by2 / spread;
  const double by4 = by2 / spread2;
  xx *= by2;
  yy *= by2;
  xy *= by2;
  xz *= by3;
  yz *= by3;
  zz *= by4;
  // With the moments scaled, xx + yy = 1.
  const double cov = xx * yy - xy * xy;
  const double a2 = 4.0 * cov - 3.0 - zz;
  const double a1 = zz + 4.0 * cov - xz * xz - yz * yz - 1.0;
  const double a0 = xz * xz * yy + yz * yz * xx - zz * cov - 2.0 * xz * yz * xy + cov;
  double eta = 0.0;
  double value = std::numeric_limits<double>::infinity();
  bool settled = false;
  for (int k = 0; k < kNewtonSteps; ++k) {
    const double previous_value = value;
    value = a0 + eta * (a1 + eta * (a2 + 4.0 * eta * eta));
    // A residual that grows means the steps are not closing in on the root. The infinite starting
    // value lets the first step pass.
    if (std::abs(value) > std::abs(previous_value)) return std::nullopt;
    const double slope = a1 + eta * (2.0 * a2 + 16.0 * eta * eta);
    const double previous = eta;
    eta = previous - value / slope;
    if (!std::isfinite(eta)) return std::nullopt;
    if (eta < 0.0) {
      // Round-off below an exact circle's zero.
      if (eta > -1e-12) {
        eta = 0.0;
        settled = true;
      }
      break;
    }
    // The absolute term lets the loop end when eta is at or near zero, where a relative limit
    // alone shrinks to nothing.
    if (std::abs(eta - previous) <= 1e-12 * eta + 1e-16) {
      settled = true;
      break;
    }
  }
  if (!settled) return std::nullopt;
  const double det = 2.0 * (eta * eta - eta + cov);
  const ComplexD centre{(xz * (yy - eta) - yz * xy) / det, (yz * (xx - eta) - xz * xy) / det};
  const double radius_squared = std::norm(centre) + 1.0 + 2.0 * eta;
  // A line's centre runs off to infinity (radius 1e12 spreads and more).
  if (!std::isfinite(radius_squared) || !(radius_squared < 1e24)) return std::nullopt;
  // Lengths scale back by the spread, but eta is a squared distance and takes its square.
  return PrattFit{{mean + spread * centre, spread * std::sqrt(radius_squared)}, eta * spread2};
}

std::optional<Circle> FitCircle(std::span<const ComplexD> z) {
  // The eigenvalue route does not check the count itself, so it is checked before either route is
  // tried.
  if (z.size() < 3) return std::nullopt;
  if (const std::optional<PrattFit> fit = PrattByNewton(MomentsOf(z))) return fit->circle;
  return PrattByEigenvectors(z);
}

double CircleScatter(std::span<const ComplexD> z, const Circle& circle) {
  double sum = 0.0;
  for (ComplexD p : z) {
    const double d = std::abs(p - circle.centre) - circle.radius;
    sum += d * d;
  }
  return sum / static_cast<double>(z.size());
}

// With no points or just one, the spread in the fallback is NaN or zero, so the answer is
// infinity.
double CircleMisfit(std::span<const ComplexD> z) {
  const std::optional<PrattFit> fit = PrattByNewton(MomentsOf(z));
  if (fit) return fit->eta;
  const std::optional<Circle> circle = PrattByEigenvectors(z);
  if (!circle) return std::numeric_limits<double>::infinity();
  return CircleScatter(z, *circle);
}

}  // namespace velor

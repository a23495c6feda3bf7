#pragma once

#include <Eigen/Cholesky>
#include <Eigen/Core>
#include <Eigen/LU>
#include <algorithm>
#include <cmath>
#include <optional>

namespace velor {

// The sums one pass over the points gives at a parameter vector q: the cost
// sum r^2, the normal matrix J'J and the gradient J'r. The Jacobian itself
// is never stored.
template <int M>
struct NormalEquations {
  Eigen::Matrix<double, M, M> normal = Eigen::Matrix<double, M, M>::Zero();
  Eigen::Matrix<double, M, 1> gradient = Eigen::Matrix<double, M, 1>::Zero();
  double cost = 0.0;
};

template <int M>
struct PassFit {
  Eigen::Matrix<double, M, 1> q;  // the parameters at the minimum
  Eigen::Matrix<double, M, M>
      covariance;  // sigma^2 (J'J)^-1, sigma^2 the cost per degree of freedom
  double cost = 0.0;
  int iterations = 0;
};

// Minimises sum r(q)^2 from `start` by Levenberg-Marquardt, where
// `pass(q)` returns the NormalEquations at q: one pass over the points per
// trial point, which also gives the next step when the trial is taken. The
// parameters should be scaled to order one; `residuals` is the number of
// residuals a pass sums. `damping` is the first step's: a start close to the
// minimum takes a step close to Gauss-Newton's, as the damping of a
// strongly correlated direction would otherwise shorten it by far more than
// the damping itself and cost a pass more. The fit ends when the next step
// is below 1e-10 of the parameters, or it or the last step lowers the cost
// by less than `cost_tolerance` of it.
// Nothing when the sums stop being finite, or J'J is singular at the end.
template <int M, typename Pass>
std::optional<PassFit<M>> MinimiseByPasses(const Pass& pass,
                                           const Eigen::Matrix<double, M, 1>& start, int residuals,
                                           int max_iterations, double damping = 1e-3,
                                           double cost_tolerance = 1e-12) {
  using Vector = Eigen::Matrix<double, M, 1>;
  using Matrix = Eigen::Matrix<double, M, M>;
  constexpr double kStepTolerance = 1e-10;
  constexpr int kMaxAttempts = 12;  // damped steps tried per iteration
  const auto finite = [](const NormalEquations<M>& e) {
    return std::isfinite(e.cost) && e.normal.allFinite() && e.gradient.allFinite();
  };
  Vector q = start;
  NormalEquations<M> at = pass(q);
  if (!finite(at)) return std::nullopt;
  double lambda = damping;
  PassFit<M> fit;
  for (fit.iterations = 0; fit.iterations < max_iterations; ++fit.iterations) {
    bool improved = false;
    bool converged = false;
    for (int attempt = 0; attempt < kMaxAttempts; ++attempt) {
      Matrix damped = at.normal;
      damped.diagonal() += lambda * (at.normal.diagonal().array() + 1e-12).matrix();
      const Vector step = damped.ldlt().solve(-at.gradient);
      if (!step.allFinite()) return std::nullopt;
      // A step this small, or one whose fall of the cost by the quadratic
      // model sum r^2 + 2 g's + s'J'Js is below the tolerance, moves
      // nothing the fit reports: q is the minimum, and no pass is spent on
      // a trial that round-off would decide.
      const double predicted_fall = -(2.0 * at.gradient.dot(step) + step.dot(at.normal * step));
      if (step.norm() < kStepTolerance * (1.0 + q.norm()) ||
          predicted_fall <= cost_tolerance * at.cost) {
        converged = true;
        break;
      }
      const Vector trial = q + step;
      NormalEquations<M> there = pass(trial);
      if (finite(there) && there.cost <= at.cost) {
        const double fall = at.cost - there.cost;
        q = trial;
        at = there;
        lambda = std::max(lambda / 10.0, 1e-12);
        improved = true;
        converged = fall <= cost_tolerance * at.cost;
        break;
      }
      lambda *= 10.0;
    }
    if (converged) {
      ++fit.iterations;
      break;
    }
    if (!improved) break;
  }
  const int freedom = residuals - M;
  if (freedom <= 0) return std::nullopt;
  const Eigen::FullPivLU<Matrix> lu(at.normal);
  if (!lu.isInvertible()) return std::nullopt;
  fit.q = q;
  fit.covariance = lu.inverse() * (at.cost / freedom);
  fit.cost = at.cost;
  return fit;
}

}  // namespace velor

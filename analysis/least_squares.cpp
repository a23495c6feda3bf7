/*
 * Minimises a sum of squared residuals by Levenberg-Marquardt over a parameter vector sized at run
 * time, and turns the result into a covariance. MinimiseSquares forms the whole Jacobian and hands
 * back J'J, the cost and the residual count at the minimum, which is what CovarianceOf works from.
 * Both return nothing when J'J is singular.
 */
#include "analysis/least_squares.h"

#include <Eigen/Cholesky>
#include <Eigen/LU>
#include <cmath>

namespace velor {
namespace {

constexpr double kStepTolerance = 1e-10;  // of the scaled parameters
constexpr double kCostTolerance = 1e-12;  // relative fall of the cost
constexpr int kMaxAttempts = 12;          // damped steps tried per iteration

}  // namespace

std::optional<LeastSquaresFit> MinimiseSquares(const ResidualFunction& residuals,
                                               const Eigen::VectorXd& start, int max_iterations) {
  Eigen::VectorXd q = start;
  Eigen::VectorXd r;
  Eigen::MatrixXd jacobian;
  residuals(q, r, &jacobian);
  double cost = r.squaredNorm();
  if (!std::isfinite(cost) || !jacobian.allFinite()) return std::nullopt;
  double lambda = 1e-3;
  LeastSquaresFit fit;
  Eigen::VectorXd trial_r;
  for (fit.iterations = 0; fit.iterations < max_iterations; ++fit.iterations) {
    const Eigen::MatrixXd normal = jacobian.transpose() * jacobian;
    const Eigen::VectorXd gradient = jacobian.transpose() * r;
    bool improved = false;
    double fall = 0.0;
    double step_size = 0.0;
    for (int attempt = 0; attempt < kMaxAttempts; ++attempt) {
      Eigen::MatrixXd damped = normal;
      // Damping scales with each parameter's own diagonal term; the added 1e-12 keeps it above
      // zero for a parameter the residuals do not respond to.
      damped.diagonal() += lambda * (normal.diagonal().array() + 1e-12).matrix();
      const Eigen::VectorXd step = damped.ldlt().solve(-gradient);
      if (!step.allFinite()) return std::nullopt;
      const Eigen::VectorXd trial = q + step;
      // A trial leaves r and the Jacobian alone, so after a rejected step both still belong to q.
      residuals(trial, trial_r, nullptr);
      const double trial_cost = trial_r.squaredNorm();
      if (std::isfinite(trial_cost) && trial_cost <= cost) {
        fall = cost - trial_cost;
        step_size = step.norm();
        q = trial;
        cost = trial_cost;
        lambda = std::max(lambda / 10.0, 1e-12);
        improved = true;
        break;
      }
      // The next attempt is damped harder: from 1e-3, two rejections give 1e-1. The value carries
      // over to the next iteration.
      lambda *= 10.0;
    }
    if (!improved) break;
    residuals(q, r, &jacobian);
    if (!jacobian.allFinite()) return std::nullopt;
    if (step_size < kStepTolerance * (1.0 + q.norm()) || fall <= kCostTolerance * cost) {
      // The break skips the loop's own increment, so this iteration is counted here.
      ++fit.iterations;
      break;
    }
  }
  fit.q = q;
  fit.normal = jacobian.transpose() * jacobian;
  fit.cost = cost;
  fit.residuals = static_cast<int>(r.size());
  if (!fit.normal.allFinite() || fit.normal.fullPivLu().rank() < fit.normal.rows()) {
    return std::nullopt;
  }
  return fit;
}

std::optional<Eigen::MatrixXd> CovarianceOf(const LeastSquaresFit& fit) {
  const int freedom = fit.residuals - static_cast<int>(fit.q.size());
  if (freedom <= 0) return std::nullopt;
  Eigen::FullPivLU<Eigen::MatrixXd> lu(fit.normal);
  if (!lu.isInvertible()) return std::nullopt;
  // With 10 residuals, 4 parameters and a cost of 0.6, the inverse is scaled by 0.6 / 6 = 0.1.
  return Eigen::MatrixXd(lu.inverse() * (fit.cost / freedom));
}

}  // namespace velor

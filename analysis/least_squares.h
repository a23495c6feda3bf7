#pragma once

#include <Eigen/Core>
#include <functional>
#include <optional>

namespace velor {

// Residuals r(q) and, when the matrix is given, their Jacobian dr/dq.
using ResidualFunction =
    std::function<void(const Eigen::VectorXd& q, Eigen::VectorXd& r, Eigen::MatrixXd* jacobian)>;

struct LeastSquaresFit {
  Eigen::VectorXd q;       // the parameters at the minimum
  Eigen::MatrixXd normal;  // J'J at the minimum
  double cost = 0.0;       // sum r^2 at the minimum
  int residuals = 0;
  int iterations = 0;
};

// Minimises sum r(q)^2 from `start` by Levenberg-Marquardt. The parameters
// should be scaled to order one. Nothing when the residuals or the normal
// matrix stop being finite, or the normal matrix is singular at the end.
std::optional<LeastSquaresFit> MinimiseSquares(const ResidualFunction& residuals,
                                               const Eigen::VectorXd& start,
                                               int max_iterations = 100);

// The covariance of the parameters, sigma^2 (J'J)^-1 with sigma^2 the cost
// per degree of freedom; nothing when J'J cannot be inverted.
std::optional<Eigen::MatrixXd> CovarianceOf(const LeastSquaresFit& fit);

}  // namespace velor

#pragma once

#include <Eigen/Core>
#include <optional>
#include <span>

#include "analysis/circle_model.h"
#include "analysis/lane_width.h"
#include "text/value.h"

namespace velor {

// The result of fitting a CircleModel to measured points by non-linear
// weighted least squares.
struct RefinedFit {
  CircleModel model;
  int parameters = 0;  // 6, or 7 with the line's phase slope
  int iterations = 0;
  // sqrt(sum |r|^2 / (2N - parameters)): the scatter of one coordinate of a
  // point about the model.
  double residual = 0.0;
  // Covariance of (re SD, im SD, re B, im B, g, u0[, tau]), scaled by the
  // residual; the unused row and column of a 6-term fit are 0.
  Eigen::Matrix<double, 7, 7> covariance = Eigen::Matrix<double, 7, 7>::Zero();
  // The parameters' bias of second order in the noise, in the covariance's
  // order: the model's curvature makes the least-squares estimate miss the
  // truth on average by about this much (0 when it cannot be told).
  Eigen::Matrix<double, 7, 1> bias = Eigen::Matrix<double, 7, 1>::Zero();
};

// Minimises sum |w_i - S(f_i)|^2 over the model's parameters, starting from
// `start` (Levenberg-Marquardt). Every point weighs the same: for noise of
// equal size on every point this least-squares estimate reaches the
// Cramer-Rao bound. With `fit_line_length` the phase slope tau is fitted too
// (its start found from the sweep as a whole: the line's delay that puts
// the points best on a circle), otherwise it stays at start.tau. Nothing
// when the points cannot determine the parameters (too few, or a singular
// or non-finite system). The lanes give the same bits in either width.
std::optional<RefinedFit> RefineCircle(std::span<const double> f,
                                       std::span<const std::complex<double>> w,
                                       const CircleModel& start, bool fit_line_length,
                                       LaneWidth lanes = LaneWidth::kWidest);

// The covariance of the least-squares estimate of `model`'s parameters at
// these points, for noise of standard deviation `sigma` on each coordinate
// of each point (in the order of RefinedFit::covariance). Nothing when the
// points cannot determine the parameters.
std::optional<Eigen::Matrix<double, 7, 7>> ModelCovariance(std::span<const double> f,
                                                           std::span<const std::complex<double>> w,
                                                           const CircleModel& model,
                                                           bool with_line_length, double sigma);

}  // namespace velor

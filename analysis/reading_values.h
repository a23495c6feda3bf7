#pragma once

#include <Eigen/Core>

#include "analysis/circle_model.h"

namespace velor {

// How the coupling of a reading is read from its circle.
struct CouplingChoice {
  // 0 reads the coupling as lossless, 1 as lossy, a value between blends
  // the two readings' K (and KS) in that proportion.
  double lossy_weight = 0.0;
  // |SD| read as the loss of a line in front of a lossless coupling.
  bool line_loss = false;
};

// A reading's results in double precision.
struct ReadingValues {
  double FL = 0.0;
  double QL = 0.0;
  double K = 0.0;
  double KS = 0.0;
  double Q0 = 0.0;
};

ReadingValues ValuesOf(const CircleModel& model, const CouplingChoice& choice);

struct ReadingSigmas {
  double FL = 0.0;
  double QL = 0.0;
  double K = 0.0;
  double Q0 = 0.0;
};

// Standard uncertainties of the values from the covariance of the model's
// first `parameters` parameters (see RefinedFit::covariance), through
// central differences; the coupling choice is held fixed.
ReadingSigmas SigmasOf(const CircleModel& model, const Eigen::Matrix<double, 7, 7>& covariance,
                       int parameters, const CouplingChoice& choice);

// The model with its parameters (in the covariance's order) moved by `shift`.
CircleModel MovedBy(const CircleModel& model, const Eigen::Matrix<double, 7, 1>& shift);

// The values of a fitted model less the bias that the scatter of its
// parameters gives them through their curvature: E[v(p)] exceeds v(E[p]) by
// 1/2 tr(v'' covariance) to second order, found here by second differences
// along the covariance's square root. A value keeps its own when the
// covariance has no square root, or its bias is not finite or exceeds
// kLargestSecondOrderBias of its standard deviation.
// The largest second-order bias taken off, in standard deviations of the
// value: beyond it the value is not smooth on the scale of its scatter.
inline constexpr double kLargestSecondOrderBias = 0.5;

ReadingValues ValuesLessCurvatureBias(const CircleModel& model,
                                      const Eigen::Matrix<double, 7, 7>& covariance, int parameters,
                                      const CouplingChoice& choice);

}  // namespace velor

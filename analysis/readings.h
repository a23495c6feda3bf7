#pragma once

#include <Eigen/Core>
#include <optional>

#include "analysis/analysis_context.h"
#include "analysis/circle_model.h"
#include "analysis/fit_band.h"
#include "analysis/fit_options.h"
#include "analysis/reading_values.h"

namespace velor {

// The model a port's results were read from, for the verdict on them.
struct ReadModel {
  CircleModel model;
  int parameters = 6;  // 7 with the line's phase slope
  CouplingChoice choice;
  // The refined fit's (J'J)^-1 at the model, in the covariance's order, so
  // the verdict need not form it again; absent for the classic circle.
  std::optional<Eigen::Matrix<double, 7, 7>> normal_inverse;
};

// The coupling decision's threshold: a lossless coupling's detuned point
// lies more than this many of its standard deviations inside the chart's
// edge in 0.1 % of sweeps for normal errors; the refined fit's errors have
// wider tails, and simulated lossless sweeps come out lossy in under 1 %.
inline constexpr double kLossyThresholdSigmas = 3.09;
// Beyond the threshold the lossy reading's weight grows from 0 to 1 over
// this many standard deviations, so K moves smoothly from the lossless
// reading to the lossy one.
inline constexpr double kLossyBlendSigmas = 2.0;

// The weight of the lossy reading for a detuned point `sigmas` standard
// deviations inside the chart's edge.
double LossyWeight(double sigmas);

// The readings beyond the classic fit for port work.iport, after its classic
// parameters: the refined fit (with the line's phase slope), the line-loss
// reading of the coupling and the statistical uncertainties. The chosen
// reading's values, in double precision, go to results.reading (and rounded
// to the classic QL, Q0, K, KS and FL of `results`); the classic error
// bounds stay. Returns the model the values were read from.
ReadModel ApplyReadings(AnalysisContext& ctx, const FitOptions& options, const FitBand& band);

// The classic fit's circle and coupling class, as a ReadModel.
ReadModel ClassicModel(const AnalysisContext& ctx);

}  // namespace velor

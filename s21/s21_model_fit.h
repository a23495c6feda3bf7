#pragma once

#include <Eigen/Core>
#include <complex>
#include <optional>
#include <span>

#include "analysis/lane_width.h"

namespace velor {

// Notch parameters: a, alpha at the sweep's middle, tau, FL, QL, |Qc^|, phi.
enum NotchParameter { kA, kAlpha, kTau, kFr, kQl, kQcAbs, kPhi, kNotchParameters };

// Transmission parameters: peak, its phase at the sweep's middle, tau, FL, QL.
enum TransmissionParameter { kPeak, kPeakPhase, kTTau, kTFr, kTQl, kTransmissionParameters };

// Two notch resonances on one line: a, alpha, tau, then FL, QL, |Qc^|, phi of
// the first and of the second.
enum NotchPairParameter {
  kPairA,
  kPairAlpha,
  kPairTau,
  kFr1,
  kQl1,
  kQcAbs1,
  kPhi1,
  kFr2,
  kQl2,
  kQcAbs2,
  kPhi2,
  kNotchPairParameters
};

// With the background, one parameter more after a kind's own: the relative
// slope b of the amplitude across the sweep, the environment's factor
// 1 + b (f - f_mid) / span.
inline constexpr int kNotchSlope = kNotchParameters;
inline constexpr int kTransmissionSlope = kTransmissionParameters;

// The least-squares fit of a kind's whole model to the sweep: residuals re
// and im of model - data per point.
struct S21ModelFit {
  Eigen::VectorXd p;
  Eigen::MatrixXd covariance;  // of p
  double residual = 0.0;       // rms scatter of one coordinate
  int iterations = 0;
};

// The sweep a model fit works on, the phase and delay referred to f_mid.
struct S21Points {
  std::span<const double> f;
  std::span<const std::complex<double>> s21;
  double f_mid = 0.0;
  LaneWidth lanes = LaneWidth::kWidest;  // the same bits either way
  double span = 1.0;                     // the background's slope is per this width
  bool fixed_delay = false;              // tau stays at its start: a delay known beforehand
};

// How close a model fit starts to its minimum: a rough start takes damped
// steps, a start near the minimum (a fit of every k-th point) Gauss-Newton's.
enum class S21Start { kRough, kNearMinimum };

// Fit from p0, the parameters scaled by `scale` to order one; a p0 with the
// slope after the kind's own parameters fits the background too. Each trial
// point costs one pass over the sweep, which sums the normal equations with
// the model's derivatives taken analytically and the environment's phase
// turned off the data (it cancels from J'J). Nothing when the fit leaves
// finite values or its normal matrix is singular.
std::optional<S21ModelFit> FitNotchModel(const S21Points& points, const Eigen::VectorXd& p0,
                                         const Eigen::VectorXd& scale, S21Start start);
// S21 = a e^{i alpha} e^{-2 pi i (f - f_mid) tau} (1 - C1 L1) (1 - C2 L2),
// Ck = (QLk/|Qck^|) e^{i phik}: two notch resonances close enough that each
// one's dip reaches across the other's.
std::optional<S21ModelFit> FitNotchPairModel(const S21Points& points, const Eigen::VectorXd& p0,
                                             const Eigen::VectorXd& scale, S21Start start);
std::optional<S21ModelFit> FitTransmissionModel(const S21Points& points, const Eigen::VectorXd& p0,
                                                const Eigen::VectorXd& scale, S21Start start);

}  // namespace velor

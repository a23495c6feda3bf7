/*
 * Turns a circle model into the resonance values FL, QL, K, KS and Q0, and carries the scatter of
 * the model's parameters over to them. Both the uncertainties and the bias correction evaluate
 * ValuesOf at slightly shifted models and take differences, so a change to a formula there reaches
 * them without any derivative to update. The shifts follow the covariance's order: re SD, im SD,
 * re B, im B, g, u0, tau. Nothing is kept between calls.
 */
#include "analysis/reading_values.h"

#include <Eigen/Cholesky>
#include <algorithm>
#include <array>
#include <cmath>

#include "analysis/coupling_reading.h"

namespace velor {
namespace {

// The model with parameter k (in the covariance's order) moved by h.
CircleModel Moved(CircleModel m, int k, double h) {
  switch (k) {
    case 0:
      m.SD += std::complex<double>(h, 0.0);
      break;
    case 1:
      m.SD += std::complex<double>(0.0, h);
      break;
    case 2:
      m.B += std::complex<double>(h, 0.0);
      break;
    case 3:
      m.B += std::complex<double>(0.0, h);
      break;
    case 4:
      m.g += h;
      break;
    case 5:
      m.u0 += h;
      break;
    // Reached for k = 6, so only when the covariance covers seven parameters.
    default:
      m.tau += h;
      break;
  }
  return m;
}

}  // namespace

ReadingValues ValuesOf(const CircleModel& model, const CouplingChoice& choice) {
  ReadingValues v;
  v.FL = model.LoadedFrequency();
  v.QL = model.LoadedQ();
  // The line-loss reading takes precedence over lossy_weight, and KS then stays 0.
  if (choice.line_loss) {
    const CouplingReading c = ReadCoupling(model.SD, model.B, v.QL, CouplingRule::kLineLoss);
    v.K = c.K;
  } else {
    const double a = std::clamp(choice.lossy_weight, 0.0, 1.0);
    const CouplingReading lossless = ReadCoupling(model.SD, model.B, v.QL, CouplingRule::kLossless);
    v.K = lossless.K;
    if (a > 0.0) {
      const CouplingReading lossy = ReadCoupling(model.SD, model.B, v.QL, CouplingRule::kLossy);
      // With a = 0.25, a lossless K of 1.0 and a lossy K of 1.4 blend to 1.1, and a lossy KS of
      // 0.2 counts as 0.05.
      v.K = (1.0 - a) * lossless.K + a * lossy.K;
      v.KS = a * lossy.KS;
    }
  }
  v.Q0 = (1.0 + v.K) * v.QL;
  return v;
}

ReadingSigmas SigmasOf(const CircleModel& model, const Eigen::Matrix<double, 7, 7>& covariance,
                       int parameters, const CouplingChoice& choice) {
  std::array<std::array<double, 7>, 4> gradient{};
  for (int k = 0; k < parameters; ++k) {
    const double sigma = std::sqrt(covariance(k, k));
    // Written as a negation so that a NaN sigma is skipped along with zero: the step would be
    // useless, and the division by 2h would spoil the gradient.
    if (!(sigma > 0.0)) continue;
    // Tying the step to the parameter's own scatter suits parameters of very different size.
    const double h = 1e-3 * sigma;
    const ReadingValues up = ValuesOf(Moved(model, k, h), choice);
    const ReadingValues down = ValuesOf(Moved(model, k, -h), choice);
    gradient[0][k] = (up.FL - down.FL) / (2.0 * h);
    gradient[1][k] = (up.QL - down.QL) / (2.0 * h);
    gradient[2][k] = (up.K - down.K) / (2.0 * h);
    gradient[3][k] = (up.Q0 - down.Q0) / (2.0 * h);
  }
  std::array<double, 4> sigma{};
  for (int v = 0; v < 4; ++v) {
    double variance = 0.0;
    for (int a = 0; a < parameters; ++a) {
      for (int b = 0; b < parameters; ++b) {
        // The off-diagonal terms matter because fitted parameters are correlated: slopes of 1 and
        // 1, variances of 4 and 4 and a covariance of -3 give 2, not 8.
        variance += gradient[v][a] * covariance(a, b) * gradient[v][b];
      }
    }
    // Rounding can leave a tiny negative sum where terms cancel, and its root would be NaN.
    sigma[v] = std::sqrt(std::max(variance, 0.0));
  }
  return {sigma[0], sigma[1], sigma[2], sigma[3]};
}

CircleModel MovedBy(const CircleModel& model, const Eigen::Matrix<double, 7, 1>& shift) {
  CircleModel m = model;
  m.SD += std::complex<double>(shift(0), shift(1));
  m.B += std::complex<double>(shift(2), shift(3));
  m.g += shift(4);
  m.u0 += shift(5);
  m.tau += shift(6);
  return m;
}

ReadingValues ValuesLessCurvatureBias(const CircleModel& model,
                                      const Eigen::Matrix<double, 7, 7>& covariance, int parameters,
                                      const CouplingChoice& choice) {
  const ReadingValues v = ValuesOf(model, choice);
  // Only the fitted block is factored: with six parameters the row of tau is zero, and the
  // factorisation would fail on it.
  const Eigen::MatrixXd sigma = covariance.topLeftCorner(parameters, parameters);
  const Eigen::LLT<Eigen::MatrixXd> root(sigma);
  if (root.info() != Eigen::Success) return v;
  const Eigen::MatrixXd L = root.matrixL();
  // A tenth of a standard deviation along each direction: far enough for
  // the differences to stand above rounding, near enough to stay local.
  constexpr double t = 0.1;
  const auto as_array = [](const ReadingValues& r) {
    return std::array<double, 5>{r.FL, r.QL, r.K, r.KS, r.Q0};
  };
  std::array<double, 5> value = as_array(v);
  std::array<double, 5> curvature{};
  std::array<double, 5> variance{};
  for (int k = 0; k < parameters; ++k) {
    Eigen::Matrix<double, 7, 1> shift = Eigen::Matrix<double, 7, 1>::Zero();
    // The covariance is L L', so its columns act as independent directions of unit variance, and
    // the slopes and curvatures along them simply add up. Entries past `parameters` stay zero.
    shift.head(parameters) = t * L.col(k);
    const std::array<double, 5> up = as_array(ValuesOf(MovedBy(model, shift), choice));
    const std::array<double, 5> down = as_array(ValuesOf(MovedBy(model, -shift), choice));
    for (std::size_t i = 0; i < value.size(); ++i) {
      curvature[i] += up[i] + down[i] - 2.0 * value[i];
      const double slope = (up[i] - down[i]) / (2.0 * t);
      variance[i] += slope * slope;
    }
  }
  // A bias of second order is small beside the value's own scatter (found
  // from the same differences); a larger one says the value is not smooth on
  // the scale of the scatter, or the differences drown in rounding, and the
  // value stays.
  for (std::size_t i = 0; i < value.size(); ++i) {
    // Each second difference is about t^2 times the second derivative: a sum of 0.002 at t = 0.1
    // gives a bias of 0.1, which is taken off if the standard deviation is at least 0.2.
    const double bias = curvature[i] * 0.5 / (t * t);
    // Each value is judged alone, so the returned Q0 need not equal (1 + K) QL exactly.
    if (std::isfinite(bias) && std::abs(bias) <= kLargestSecondOrderBias * std::sqrt(variance[i])) {
      value[i] -= bias;
    }
  }
  return {value[0], value[1], value[2], value[3], value[4]};
}

}  // namespace velor

#include "s21/s21_circle.h"

#include <Eigen/Core>
#include <cmath>
#include <limits>
#include <numbers>

#include "analysis/least_squares.h"

namespace velor {
namespace {

constexpr double kPi = std::numbers::pi;
// The phase fit starts the model fit, which refines every parameter: a cost
// to eight digits places its minimum well within the model fit's first step.
constexpr double kPhaseCostTolerance = 1e-8;

}  // namespace

double WrappedAngle(double angle) {
  double wrapped = std::remainder(angle, 2.0 * kPi);
  if (wrapped <= -kPi) wrapped += 2.0 * kPi;
  return wrapped;
}

std::vector<double> UnwrappedAngles(std::span<const ComplexD> z, ComplexD centre) {
  std::vector<double> theta(z.size());
  double previous = 0.0;
  for (std::size_t i = 0; i < z.size(); ++i) {
    const double angle = std::arg(z[i] - centre);
    theta[i] = i == 0 ? angle : previous + WrappedAngle(angle - previous);
    previous = theta[i];
  }
  return theta;
}

std::optional<PhaseFit> FitPhase(std::span<const double> f, std::span<const double> theta) {
  const std::size_t n = f.size();
  if (n < 4) return std::nullopt;
  // The angle falls by up to a turn across the resonance: its middle marks
  // the resonance and its quarter turns either side the loaded half-width.
  const double first = theta.front();
  const double last = theta.back();
  const double middle = 0.5 * (first + last);
  auto crossing = [&](double level) {
    for (std::size_t i = 0; i + 1 < n; ++i) {
      const double a = theta[i] - level;
      const double b = theta[i + 1] - level;
      if ((a >= 0.0) != (b >= 0.0)) return f[i] + (f[i + 1] - f[i]) * a / (a - b);
    }
    return std::numeric_limits<double>::quiet_NaN();
  };
  const double fr = crossing(middle);
  if (!std::isfinite(fr)) return std::nullopt;
  const double lower = crossing(middle + 0.5 * kPi);
  const double upper = crossing(middle - 0.5 * kPi);
  double width = upper - lower;
  if (!(width > 0.0)) width = 0.25 * (f.back() - f.front());
  const PhaseFit start{middle, fr / width, fr};
  // Parameters scaled: theta0, QL relative to its start, fr in half-widths.
  const double half_width = fr / start.loaded_q;
  using Vector3 = Eigen::Matrix<double, 3, 1>;
  auto unpack = [&](const Vector3& q) {
    return PhaseFit{q(0), start.loaded_q * q(1), fr + half_width * q(2)};
  };
  // One pass over the points sums the normal equations of the residuals
  // theta0 - 2 atan(2 QL x) - theta.
  const auto pass = [&](const Vector3& q) {
    const PhaseFit p = unpack(q);
    NormalEquations<3> sums;
    for (std::size_t i = 0; i < n; ++i) {
      const double x = f[i] / p.resonance - 1.0;
      const double y = 2.0 * p.loaded_q * x;
      const double r = p.theta0 - 2.0 * std::atan(y) - theta[i];
      const double dy = -2.0 / (1.0 + y * y);
      const Vector3 row(1.0, dy * 2.0 * x * start.loaded_q,
                        dy * 2.0 * p.loaded_q * (-f[i] / (p.resonance * p.resonance)) * half_width);
      sums.normal.noalias() += row * row.transpose();
      sums.gradient += r * row;
      sums.cost += r * r;
    }
    return sums;
  };
  const std::optional<PassFit<3>> fit = MinimiseByPasses<3>(
      pass, Vector3(middle, 1.0, 0.0), static_cast<int>(n), 60, 1e-3, kPhaseCostTolerance);
  if (!fit) return start;
  const PhaseFit result = unpack(fit->q);
  if (!(result.loaded_q > 0.0) || !std::isfinite(result.resonance)) return start;
  return result;
}

}  // namespace velor

#include "analysis/refined_fit.h"

#include <Eigen/Cholesky>
#include <Eigen/LU>
#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "analysis/reading_values.h"

namespace velor {
namespace {

using Cx = std::complex<double>;
using Vector = Eigen::Matrix<double, Eigen::Dynamic, 1>;
using Matrix = Eigen::Matrix<double, Eigen::Dynamic, Eigen::Dynamic>;

constexpr int kMaxIterations = 50;
constexpr int kMaxAttempts = 8;          // damped steps tried per iteration
constexpr double kStepTolerance = 1e-8;  // of the scaled parameters
constexpr double kCostTolerance = 1e-9;  // relative fall of the cost

// Parameters scaled to order 1: SD and B as they are, g by its start value,
// u0 in loaded half-bandwidths, tau per loaded half-bandwidth.
struct Scaling {
  Vector s;
  Scaling(const CircleModel& start, int n) : s(n) {
    const double g = std::abs(start.g);
    s.head<4>().setOnes();
    s(4) = g;
    s(5) = 1.0 / g;
    if (n == 7) s(6) = g;
  }
};

Vector ToScaled(const CircleModel& m, const Scaling& scaling) {
  const int n = static_cast<int>(scaling.s.size());
  Vector p(n);
  p.head<6>() << m.SD.real(), m.SD.imag(), m.B.real(), m.B.imag(), m.g, m.u0;
  if (n == 7) p(6) = m.tau;
  return p.cwiseQuotient(scaling.s);
}

CircleModel FromScaled(const Vector& q, const Scaling& scaling, const CircleModel& start) {
  const Vector p = q.cwiseProduct(scaling.s);
  CircleModel m = start;
  m.SD = {p(0), p(1)};
  m.B = {p(2), p(3)};
  m.g = p(4);
  m.u0 = p(5);
  if (p.size() == 7) m.tau = p(6);
  return m;
}

// The sums of one evaluation: weighted cost, normal matrix, gradient, and
// the sums of the covariance.
struct Sums {
  double cost = 0.0;        // sum p |r|^2
  double plain_cost = 0.0;  // sum |r|^2
  Matrix H;                 // J' P J
  Matrix M;                 // J' P^2 J
  Vector gradient;          // J' P r
};

// A complex number in plain real arithmetic, for the fit's inner loop.
struct RealComplex {
  double re;
  double im;
  RealComplex operator+(RealComplex o) const { return {re + o.re, im + o.im}; }
  RealComplex operator-(RealComplex o) const { return {re - o.re, im - o.im}; }
  RealComplex operator*(RealComplex o) const {
    return {re * o.re - im * o.im, re * o.im + im * o.re};
  }
  RealComplex TimesI() const { return {-im, re}; }
  RealComplex Scaled(double k) const { return {re * k, im * k}; }
};

class Problem {
 public:
  Problem(std::span<const double> f, std::span<const std::complex<double>> w,
          const CircleModel& start, int n)
      : f_(f), w_(w), start_(start), scaling_(start, n), n_(n), weights_(f.size()) {}

  const Scaling& scaling() const { return scaling_; }

  // Equal weights: every point counts the same, the fit of least variance
  // for noise of equal size on every point.
  void SetEqualWeights() { std::fill(weights_.begin(), weights_.end(), 1.0); }

  // The cost and, when asked, the normal matrix and gradient (and the sums
  // of the covariance) at q. Spelled out in real arithmetic: this loop is
  // where the refined fit spends its time.
  Sums Evaluate(const Vector& q, bool with_jacobian, bool with_covariance = false) const {
    const CircleModel m = FromScaled(q, scaling_, start_);
    const int n = n_;
    double s[7] = {};
    for (int k = 0; k < n; ++k) s[k] = scaling_.s(k);
    double H[7][7] = {};
    double M[7][7] = {};
    double gradient[7] = {};
    Sums sums;
    const RealComplex SD{m.SD.real(), m.SD.imag()};
    const RealComplex B{m.B.real(), m.B.imag()};
    for (std::size_t i = 0; i < f_.size(); ++i) {
      const double v = m.NormalisedFrequency(f_[i]) - m.u0;
      const double x = m.g * v;
      const double den = 1.0 + x * x;
      const RealComplex y{1.0 / den, -x / den};
      const RealComplex circle = SD + B * y;
      const RealComplex E = m.tau == 0.0 ? RealComplex{1.0, 0.0}
                                         : RealComplex{std::cos(m.tau * v), std::sin(m.tau * v)};
      const RealComplex model = E * circle;
      const RealComplex r{w_[i].real() - model.re, w_[i].imag() - model.im};
      const double p = weights_[i];
      const double r2 = r.re * r.re + r.im * r.im;
      sums.cost += p * r2;
      sums.plain_cost += r2;
      if (!with_jacobian) continue;
      // Derivatives of the model, each column times its scale; dy/dx = -i y^2.
      const RealComplex dy{2.0 * y.re * y.im, y.im * y.im - y.re * y.re};
      const RealComplex Ey = E * y;
      const RealComplex EBdy = E * B * dy;
      const RealComplex d[7] = {
          E,
          E.TimesI(),
          Ey,
          Ey.TimesI(),
          EBdy.Scaled(v),
          EBdy.Scaled(-m.g) - model.TimesI().Scaled(m.tau),
          model.TimesI().Scaled(v),
      };
      double jr[7];
      double ji[7];
      for (int k = 0; k < n; ++k) {
        jr[k] = d[k].re * s[k];
        ji[k] = d[k].im * s[k];
      }
      for (int a = 0; a < n; ++a) {
        gradient[a] += p * (jr[a] * r.re + ji[a] * r.im);
        for (int b = a; b < n; ++b) H[a][b] += p * (jr[a] * jr[b] + ji[a] * ji[b]);
      }
      if (with_covariance) {
        for (int a = 0; a < n; ++a) {
          for (int b = a; b < n; ++b) M[a][b] += p * p * (jr[a] * jr[b] + ji[a] * ji[b]);
        }
      }
    }
    if (with_jacobian) {
      sums.H.resize(n, n);
      sums.M.resize(n, n);
      sums.gradient.resize(n);
      for (int a = 0; a < n; ++a) {
        sums.gradient(a) = gradient[a];
        for (int b = a; b < n; ++b) {
          sums.H(a, b) = sums.H(b, a) = H[a][b];
          sums.M(a, b) = sums.M(b, a) = M[a][b];
        }
      }
    }
    return sums;
  }

 private:
  std::span<const double> f_;
  std::span<const std::complex<double>> w_;
  CircleModel start_;
  Scaling scaling_;
  int n_;
  std::vector<double> weights_;
};

bool AllFinite(const Vector& v) { return v.allFinite(); }

// The circle of a linear fit of W(u) = (A1 u + A2) / (1 + A3 u) to the points
// turned back by the line's phase tau (u - start.u0); nothing when singular.
std::optional<CircleModel> LinearCircle(std::span<const double> f,
                                        std::span<const std::complex<double>> w,
                                        const CircleModel& start, double tau) {
  using CMatrix = Eigen::Matrix3cd;
  using CVector = Eigen::Vector3cd;
  CMatrix C = CMatrix::Zero();
  CVector V = CVector::Zero();
  const double scale = std::abs(start.g);
  for (std::size_t i = 0; i < f.size(); ++i) {
    const double u = start.NormalisedFrequency(f[i]) - start.u0;
    const Cx wi = w[i] * std::polar(1.0, -tau * u);
    const double x = scale * u;
    // The weight of the classic fit's first pass, in loaded half-bandwidths.
    const double p = 1.0 / ((std::norm(wi) + 1.0) * x * x + 1.0);
    const Eigen::Vector3cd e(Cx(x, 0.0), Cx(1.0, 0.0), -wi * x);
    C.noalias() += p * e.conjugate() * e.transpose();
    V.noalias() += p * e.conjugate() * wi;
  }
  const Eigen::FullPivLU<CMatrix> lu(C);
  if (!lu.isInvertible()) return std::nullopt;
  const CVector a = lu.solve(V);
  // A1 x + A2 over 1 + A3 x with x = g u: back to u about start.u0.
  CircleModel m = CircleFromCoefficients(a(0) * scale, a(1), a(2) * scale, start.fref);
  m.u0 += start.u0;
  m.tau = tau;
  // The points were turned about start.u0, the model turns about its own u0.
  const Cx turn = std::polar(1.0, tau * (m.u0 - start.u0));
  m.SD *= turn;
  m.B *= turn;
  if (!std::isfinite(m.g) || !std::isfinite(m.u0) || m.g == 0.0) return std::nullopt;
  return m;
}

// The plain sum |w - S|^2 of a model: weights from the model would favour
// a model that weighs everything down.
double Cost(std::span<const double> f, std::span<const std::complex<double>> w,
            const CircleModel& m) {
  double cost = 0.0;
  for (std::size_t i = 0; i < f.size(); ++i) cost += std::norm(w[i] - m.At(f[i]));
  return cost;
}

}  // namespace

double SweepPhaseSlope(std::span<const double> f, std::span<const std::complex<double>> w,
                       double fref) {
  std::vector<double> slopes;
  slopes.reserve(f.size());
  for (std::size_t i = 1; i < f.size(); ++i) {
    const double du = 2.0 * (f[i] - f[i - 1]) / fref;
    const Cx a = w[i - 1];
    const Cx b = w[i];
    if (du == 0.0 || std::abs(a) == 0.0 || std::abs(b) == 0.0) continue;
    slopes.push_back(std::arg(b * std::conj(a)) / du);
  }
  if (slopes.empty()) return 0.0;
  auto middle = slopes.begin() + static_cast<std::ptrdiff_t>(slopes.size() / 2);
  std::nth_element(slopes.begin(), middle, slopes.end());
  return *middle;
}

namespace {

// A start for the line's phase slope. The line's delay is found first from
// the sweep as a whole (the median phase step between neighbouring points,
// which the few points within the resonance hardly move), then the linear
// fit after turning the points back by each of a range of slopes about it,
// the one that fits best. The range turns the sweep by up to 1.5 turns
// either way about the sweep's own slope; the scan looks at about 150
// points spread over the sweep, enough to place the slope for the full fit
// that follows.
CircleModel LineStart(std::span<const double> f, std::span<const std::complex<double>> w,
                      const CircleModel& start) {
  constexpr std::size_t kScanPoints = 150;
  const std::size_t stride = std::max<std::size_t>(1, f.size() / kScanPoints);
  std::vector<double> scan_f;
  std::vector<std::complex<double>> scan_w;
  for (std::size_t i = 0; i < f.size(); i += stride) {
    scan_f.push_back(f[i]);
    scan_w.push_back(w[i]);
  }
  const auto [low, high] = std::minmax_element(f.begin(), f.end());
  const double span = std::abs(start.NormalisedFrequency(*high) - start.NormalisedFrequency(*low));
  CircleModel best = start;
  double best_cost = Cost(scan_f, scan_w, start);
  if (!(span > 0.0)) return best;
  const double centre = SweepPhaseSlope(f, w, start.fref);
  constexpr int kSteps = 24;
  const double limit = 3.0 * 3.141592653589793 / span;
  for (int k = -kSteps; k <= kSteps; ++k) {
    const std::optional<CircleModel> m =
        LinearCircle(scan_f, scan_w, start, centre + limit * k / kSteps);
    if (!m) continue;
    const double cost = Cost(scan_f, scan_w, *m);
    if (std::isfinite(cost) && cost < best_cost) {
      best_cost = cost;
      best = *m;
    }
  }
  return best;
}

// Levenberg-Marquardt from q with the problem's current weights. Returns
// false when the system is singular or leaves the finite numbers.
bool Minimise(const Problem& problem, Vector& q, int& iterations) {
  double lambda = 1e-3;
  for (int iter = 0; iter < kMaxIterations; ++iter) {
    const Sums sums = problem.Evaluate(q, true);
    if (!std::isfinite(sums.cost) || !sums.H.allFinite()) return false;
    ++iterations;
    bool accepted = false;
    for (int attempt = 0; attempt < kMaxAttempts && !accepted; ++attempt) {
      Matrix A = sums.H;
      A.diagonal() += lambda * sums.H.diagonal();
      const Eigen::FullPivLU<Matrix> lu(A);
      if (!lu.isInvertible()) return false;
      const Vector step = lu.solve(sums.gradient);
      // A step that no longer moves any parameter by a noticeable part of
      // its scale: the minimum is reached.
      if (step.cwiseAbs().maxCoeff() < kStepTolerance) return true;
      const Vector trial = q + step;
      if (!AllFinite(trial)) return false;
      const double cost = problem.Evaluate(trial, false).cost;
      if (std::isfinite(cost) && cost <= sums.cost) {
        const bool converged = sums.cost - cost <= kCostTolerance * sums.cost;
        q = trial;
        lambda = std::max(lambda * 0.1, 1e-12);
        if (converged) return true;
        accepted = true;
      } else {
        lambda *= 10.0;
      }
    }
    if (!accepted) return true;
  }
  return true;
}

}  // namespace

namespace {

// Box's bias of non-linear least squares: -1/2 (J'J)^-1 J' v with
// v_i = tr(H_i covariance), H_i the model's second derivatives at point i.
// v comes from second differences along the columns of the covariance's
// square root, J' v as the gradient of a problem whose points lie v off
// the model. SD and B enter the model linearly: with g, u0 (and tau) first,
// the square root's later columns move SD and B alone, where the model has
// no curvature, so only the first columns are needed.
Eigen::Matrix<double, 7, 1> ParameterBias(std::span<const double> f, const CircleModel& model,
                                          const Eigen::Matrix<double, 7, 7>& covariance, int n) {
  Eigen::Matrix<double, 7, 1> bias = Eigen::Matrix<double, 7, 1>::Zero();
  const Matrix sigma = covariance.topLeftCorner(n, n);
  // The order g, u0[, tau], re SD, im SD, re B, im B.
  const int curved = n - 4;
  std::vector<int> order;
  for (int k = 4; k < n; ++k) order.push_back(k);
  for (int k = 0; k < 4; ++k) order.push_back(k);
  Matrix reordered(n, n);
  for (int a = 0; a < n; ++a) {
    for (int b = 0; b < n; ++b) reordered(a, b) = sigma(order[a], order[b]);
  }
  const Eigen::LLT<Matrix> root(reordered);
  if (root.info() != Eigen::Success) return bias;
  const Matrix L = root.matrixL();
  constexpr double t = 0.1;  // a tenth of a standard deviation: local, above rounding
  std::vector<CircleModel> up;
  std::vector<CircleModel> down;
  for (int k = 0; k < curved; ++k) {
    Eigen::Matrix<double, 7, 1> shift = Eigen::Matrix<double, 7, 1>::Zero();
    for (int a = 0; a < n; ++a) shift(order[a]) = t * L(a, k);
    up.push_back(MovedBy(model, shift));
    down.push_back(MovedBy(model, -shift));
  }
  std::vector<Cx> off_model(f.size());
  for (std::size_t i = 0; i < f.size(); ++i) {
    const Cx centre = model.At(f[i]);
    Cx v = 0.0;
    for (int k = 0; k < curved; ++k) v += up[k].At(f[i]) + down[k].At(f[i]) - 2.0 * centre;
    off_model[i] = centre + v / (t * t);
  }
  Problem problem(f, off_model, model, n);
  problem.SetEqualWeights();
  const Vector q = ToScaled(model, problem.scaling());
  const Sums sums = problem.Evaluate(q, true);
  const Eigen::FullPivLU<Matrix> lu(sums.H);
  if (!lu.isInvertible()) return bias;
  const Vector scaled = -0.5 * lu.solve(sums.gradient);
  bias.head(n) = scaled.cwiseProduct(problem.scaling().s);
  // Second order is small beside the scatter; a larger bias says the
  // expansion does not hold, and none is taken off.
  for (int k = 0; k < n; ++k) {
    if (!std::isfinite(bias(k)) ||
        std::abs(bias(k)) > kLargestSecondOrderBias * std::sqrt(sigma(k, k))) {
      return Eigen::Matrix<double, 7, 1>::Zero();
    }
  }
  return bias;
}

}  // namespace

std::optional<RefinedFit> RefineCircle(std::span<const double> f,
                                       std::span<const std::complex<double>> w,
                                       const CircleModel& start, bool fit_line_length) {
  const int n = fit_line_length ? 7 : 6;
  const auto points = static_cast<int>(f.size());
  if (points != static_cast<int>(w.size()) || 2 * points <= n) return std::nullopt;
  if (!std::isfinite(start.g) || start.g == 0.0 || !std::isfinite(start.u0)) return std::nullopt;

  const CircleModel first = fit_line_length ? LineStart(f, w, start) : start;
  Problem problem(f, w, first, n);
  Vector q = ToScaled(first, problem.scaling());
  if (!AllFinite(q)) return std::nullopt;
  RefinedFit fit;
  fit.parameters = n;
  problem.SetEqualWeights();
  if (!Minimise(problem, q, fit.iterations)) return std::nullopt;
  fit.model = FromScaled(q, problem.scaling(), first);

  // Covariance for equal noise on every point: s^2 (J' J)^-1, s^2 from the
  // residuals.
  const Sums sums = problem.Evaluate(q, true);
  const Eigen::FullPivLU<Matrix> lu(sums.H);
  if (!lu.isInvertible()) return std::nullopt;
  const Matrix Hinv = lu.inverse();
  const double s2 = sums.plain_cost / (2.0 * points - n);
  const Vector& s = problem.scaling().s;
  fit.covariance.topLeftCorner(n, n) = s.asDiagonal() * (s2 * Hinv) * s.asDiagonal();
  fit.residual = std::sqrt(s2);
  if (!fit.covariance.allFinite() || !std::isfinite(fit.model.g)) return std::nullopt;
  fit.bias = ParameterBias(f, fit.model, fit.covariance, n);
  return fit;
}

std::optional<Eigen::Matrix<double, 7, 7>> ModelCovariance(std::span<const double> f,
                                                           std::span<const std::complex<double>> w,
                                                           const CircleModel& model,
                                                           bool with_line_length, double sigma) {
  const int n = with_line_length ? 7 : 6;
  if (2 * static_cast<int>(f.size()) <= n || !std::isfinite(model.g) || model.g == 0.0) {
    return std::nullopt;
  }
  Problem problem(f, w, model, n);
  problem.SetEqualWeights();
  const Vector q = ToScaled(model, problem.scaling());
  if (!AllFinite(q)) return std::nullopt;
  const Sums sums = problem.Evaluate(q, true);
  const Eigen::FullPivLU<Matrix> lu(sums.H);
  if (!sums.H.allFinite() || !lu.isInvertible()) return std::nullopt;
  const Vector& s = problem.scaling().s;
  Eigen::Matrix<double, 7, 7> covariance = Eigen::Matrix<double, 7, 7>::Zero();
  covariance.topLeftCorner(n, n) = s.asDiagonal() * (sigma * sigma * lu.inverse()) * s.asDiagonal();
  if (!covariance.allFinite()) return std::nullopt;
  return covariance;
}

}  // namespace velor

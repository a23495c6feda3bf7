#include "analysis/refined_fit.h"

#include <Eigen/Cholesky>
#include <Eigen/LU>
#include <array>
#include <cmath>
#include <numbers>
#include <optional>
#include <vector>

#include "analysis/delay_search.h"
#include "analysis/least_squares.h"
#include "analysis/reading_values.h"
#include "analysis/turned_sweep.h"

namespace velor {
namespace {

using Cx = std::complex<double>;
template <int M>
using Vector = Eigen::Matrix<double, M, 1>;
using Covariance = Eigen::Matrix<double, 7, 7>;

constexpr int kMaxIterations = 50;
// The fit ends where the next step would lower the cost by less than this
// part of it: the parameters then lie within a thousandth of their scatter
// of the minimum even at ten thousand points.
constexpr double kCostTolerance = 1e-10;
// The line's delay is searched half a turn across the sweep either side of
// the sweep's median phase slope. The points within the resonance move the
// median by up to about a turn where the circle goes round the origin; the
// search then ends at its edge, and the fit carries the start from there on
// to the line. A search a whole turn wide would reach the delays a turn off,
// where the points off resonance lie on a circle too (|S| is the same at
// every delay).
constexpr double kLineTurns = 0.5;
// The linear fits about the delay found try the slopes a kLineSteps-th of a
// turn across the sweep either side: points turned about the sweep's middle
// follow such a step by the sweep's series, without a sine and cosine each.
constexpr double kLineSteps = 32.0;
// The linear fits of the line's start take every k-th point, this many at
// most, as the delay search does.
constexpr std::size_t kStartPoints = 256;

// The fit's parameters, in the covariance's order: re SD, im SD, re B,
// im B, g, u0 and, with the line, tau; SD and B with the line's phase
// referred to a fixed point u_ref instead of the resonance u0, that is
// SD e^{-i tau (u0 - u_ref)} and B likewise. Referred to u0, every move of
// u0 turns SD and B about the origin, a path that no straight step follows,
// and the fit of a line of many turns across a narrow sweep creeps along it.
// Here u_ref is the start's u0, where both are the same.
template <int M>
Vector<M> ParametersOf(const CircleModel& m) {
  Vector<M> p;
  p.template head<6>() << m.SD.real(), m.SD.imag(), m.B.real(), m.B.imag(), m.g, m.u0;
  if constexpr (M == 7) p(6) = m.tau;
  return p;
}

// The line's turn from u_ref to the resonance.
Cx LineTurn(const CircleModel& m, double u_ref) { return std::polar(1.0, m.tau * (m.u0 - u_ref)); }

template <int M>
CircleModel ModelOf(const Vector<M>& p, const CircleModel& like, double u_ref) {
  CircleModel m = like;
  m.g = p(4);
  m.u0 = p(5);
  if constexpr (M == 7) m.tau = p(6);
  const Cx turn = LineTurn(m, u_ref);
  m.SD = Cx(p(0), p(1)) * turn;
  m.B = Cx(p(2), p(3)) * turn;
  return m;
}

// The derivatives of the model's parameters by the fit's at model m: a
// covariance or a bias of the fit's parameters becomes the model's through
// them.
template <int M>
Eigen::Matrix<double, M, M> ModelByFitParameters(const CircleModel& m, double u_ref) {
  Eigen::Matrix<double, M, M> T = Eigen::Matrix<double, M, M>::Identity();
  const Cx turn = LineTurn(m, u_ref);
  const Cx values[2] = {m.SD, m.B};
  for (int k = 0; k < 2; ++k) {
    T.template block<2, 2>(2 * k, 2 * k) << turn.real(), -turn.imag(), turn.imag(), turn.real();
    // d/du0 = i tau value, d/dtau = i (u0 - u_ref) value.
    const Cx i_value = Cx(0.0, 1.0) * values[k];
    T(2 * k, 5) = m.tau * i_value.real();
    T(2 * k + 1, 5) = m.tau * i_value.imag();
    if constexpr (M == 7) {
      T(2 * k, 6) = (m.u0 - u_ref) * i_value.real();
      T(2 * k + 1, 6) = (m.u0 - u_ref) * i_value.imag();
    }
  }
  return T;
}

// The parameters' scales, which bring them to order one: SD and B as they
// are, g by its size, u0 in loaded half-bandwidths, tau per loaded
// half-bandwidth.
template <int M>
Vector<M> ScaleOf(const CircleModel& m) {
  const double g = std::abs(m.g);
  Vector<M> s;
  s.template head<4>().setOnes();
  s(4) = g;
  s(5) = 1.0 / g;
  if constexpr (M == 7) s(6) = g;
  return s;
}

// A complex number in every lane.
LaneComplex Broadcast(Cx z) { return {Lanes{} + z.real(), Lanes{} + z.imag()}; }

// The circle C = SD + B y, y = 1 / (1 + i g v), v = u - u0, of the fit's
// parameters against the data turned back by the line's phase
// tau (u - u_ref), a block of points at a time: the residuals C - data and
// C's derivatives by the scaled parameters, where the line's turn gives
// i (u - u_ref) C for tau.
template <int M>
class CircleBlocks {
 public:
  static constexpr int kParameters = M;

  CircleBlocks(const CircleModel& m, double u_ref, const Vector<M>& scale)
      : sd_(Broadcast(m.SD * std::conj(LineTurn(m, u_ref)))),
        b_(Broadcast(m.B * std::conj(LineTurn(m, u_ref)))),
        g_(m.g),
        u0_(m.u0),
        u_ref_(u_ref),
        tau_(m.tau),
        scale_(scale),
        to_u0_(-m.g * scale(5)) {}

  // The circle at a block of points.
  struct Point {
    Lanes v;
    Lanes along_line;  // u - u_ref
    LaneComplex y;
    LaneComplex by;
    LaneComplex circle;
  };
  [[gnu::always_inline]] Point At(const Lanes& u) const {
    const Lanes v = u - u0_;
    const Lanes x = g_ * v;
    const Lanes den = 1.0 / (1.0 + x * x);
    const LaneComplex y{den, -x * den};
    const LaneComplex by = b_ * y;
    return {v, u - u_ref_, y, by, sd_ + by};
  }

  [[gnu::always_inline]] void Derivatives(const Point& p, LaneComplex (&d)[M]) const {
    // dy/dx = -i y^2: B dy/dx = -i (B y) y.
    const LaneComplex b_dy = TimesI(p.by * p.y) * -1.0;
    const Lanes zero = {};
    d[0] = {zero + scale_(0), zero};
    d[1] = {zero, zero + scale_(1)};
    d[2] = p.y * scale_(2);
    d[3] = TimesI(p.y) * scale_(3);
    d[4] = b_dy * (p.v * scale_(4));
    d[5] = b_dy * to_u0_;
    if constexpr (M == 7) d[6] = TimesI(p.circle) * (p.along_line * scale_(6));
  }

  [[gnu::always_inline]] void Block(const Lanes& u, const Lanes& /*omega*/, const LaneComplex& data,
                                    LaneComplex (&d)[M], LaneComplex& r) const {
    const Point p = At(u);
    r = p.circle - data;
    Derivatives(p, d);
  }

  const LaneComplex& B() const { return b_; }
  double G() const { return g_; }
  double Tau() const { return tau_; }

 private:
  LaneComplex sd_, b_;
  double g_, u0_, u_ref_, tau_;
  Vector<M> scale_;
  double to_u0_;
};

// Half the sum of the model's second derivatives along a few directions of
// the model's parameters (in their own units), in the frame of the turned
// data, as the residuals, with the circle's derivatives by the fit's
// parameters: the sums of Box's bias. Along a direction, with primes its
// derivatives, phi = tau v and x = g v:
//   y' = -i y^2 x',  y'' = -2 y^3 x'^2 - i y^2 x'',
//   C' = dSD + dB y + B y',  C'' = 2 dB y' + B y'',
//   e^{-i phi} (e^{i phi} C)'' = (i phi'' - phi'^2) C + 2 i phi' C' + C'',
// all of it turned by the line from u0 to u_ref as the fit's SD and B are.
template <int M>
class CurvatureBlocks {
 public:
  static constexpr int kParameters = M;
  static constexpr int kDirections = M - 4;

  CurvatureBlocks(const CircleModel& m, double u_ref, const Vector<M>& scale,
                  const std::array<Vector<7>, kDirections>& directions)
      : circle_(m, u_ref, scale) {
    const Cx back = std::conj(LineTurn(m, u_ref));
    for (int k = 0; k < kDirections; ++k) {
      const Vector<7>& d = directions[k];
      directions_[k] = {Broadcast(Cx(d(0), d(1)) * back),
                        Broadcast(Cx(d(2), d(3)) * back),
                        d(4),
                        d(5),
                        d(6),
                        -2.0 * d(4) * d(5),
                        -2.0 * d(6) * d(5)};
    }
  }

  [[gnu::always_inline]] void Block(const Lanes& u, const Lanes& /*omega*/,
                                    const LaneComplex& /*data*/, LaneComplex (&d)[M],
                                    LaneComplex& r) const {
    const typename CircleBlocks<M>::Point p = circle_.At(u);
    circle_.Derivatives(p, d);
    const LaneComplex y2 = p.y * p.y;
    const LaneComplex i_y2 = TimesI(y2);
    const LaneComplex y3 = y2 * p.y;
    const LaneComplex i_circle = TimesI(p.circle);
    LaneComplex sum{};
    for (const Direction& k : directions_) {
      const Lanes x1 = k.g * p.v - circle_.G() * k.u0;
      const Lanes phi1 = k.tau * p.v - circle_.Tau() * k.u0;
      const LaneComplex y1 = i_y2 * -x1;
      const LaneComplex y11 = y3 * (-2.0 * x1 * x1) - i_y2 * k.x2;
      const LaneComplex c1 = k.sd + k.b * p.y + circle_.B() * y1;
      const LaneComplex c2 = k.b * y1 * 2.0 + circle_.B() * y11;
      sum = sum + i_circle * k.phi2 - p.circle * (phi1 * phi1) + TimesI(c1) * (2.0 * phi1) + c2;
    }
    r = sum * 0.5;
  }

 private:
  struct Direction {
    LaneComplex sd, b;
    double g, u0, tau;
    double x2, phi2;  // x'' and phi'', the same at every point
  };
  CircleBlocks<M> circle_;
  std::array<Direction, kDirections> directions_;
};

// The points in u, four to a block, their data turned back by a line's
// phase tau (u - u_ref), kept as alpha + omega tau with omega = u - centre
// about the sweep's middle, where a change of tau turns the points least.
class LineSweep {
 public:
  LineSweep(std::span<const double> f, std::span<const Cx> w, double fref, LaneWidth lanes)
      : LineSweep(NormalisedFrequencies(f, fref), w, lanes) {}

  TurnedSweep::Turn TurnTo(double tau, double u_ref) {
    return points_.TurnTo(tau * (centre_ - u_ref), tau);
  }
  const TurnedSweep& Points() const { return points_; }
  double Centre() const { return centre_; }

 private:
  LineSweep(const std::vector<double>& u, std::span<const Cx> w, LaneWidth lanes)
      : centre_(0.5 * (u.front() + u.back())), points_(u, w, 1.0, centre_, lanes) {}

  static std::vector<double> NormalisedFrequencies(std::span<const double> f, double fref) {
    std::vector<double> u(f.size());
    for (std::size_t i = 0; i < f.size(); ++i) u[i] = 2.0 * (f[i] - fref) / fref;
    return u;
  }

  double centre_;
  TurnedSweep points_;
};

// One pass over the sweep at model m: the normal equations in the fit's
// scaled parameters.
template <int M>
NormalEquations<M> CirclePass(LineSweep& sweep, const CircleModel& m, double u_ref,
                              const Vector<M>& scale) {
  const TurnedSweep::Turn turn = sweep.TurnTo(m.tau, u_ref);
  return SweepPass(CircleBlocks<M>(m, u_ref, scale), sweep.Points(), turn);
}

// The linear least squares of W(x) = (A1 x + A2) / (1 + A3 x) with
// x = |g| (u - u0) of a base model, a block of points at a time: the
// residuals A1 x + A2 - A3 x w - w at A = 0 and their derivatives by the
// real and imaginary parts of A1, A2 and A3, each point weighted as the
// classic fit's first pass weighs it, in loaded half-bandwidths.
class LinearCircleBlocks {
 public:
  static constexpr int kParameters = 6;

  explicit LinearCircleBlocks(const CircleModel& base) : scale_(std::abs(base.g)), u0_(base.u0) {}

  [[gnu::always_inline]] void Block(const Lanes& u, const Lanes& /*omega*/, const LaneComplex& w,
                                    LaneComplex (&d)[6], LaneComplex& r) const {
    const Lanes x = scale_ * (u - u0_);
    const Lanes p = 1.0 / ((w.re * w.re + w.im * w.im + 1.0) * x * x + 1.0);
    const Lanes root = {std::sqrt(p[0]), std::sqrt(p[1]), std::sqrt(p[2]), std::sqrt(p[3])};
    const Lanes zero = {};
    const Lanes root_x = root * x;
    const LaneComplex wx = w * root_x;
    d[0] = {root_x, zero};
    d[1] = {zero, root_x};
    d[2] = {root, zero};
    d[3] = {zero, root};
    d[4] = wx * -1.0;
    d[5] = TimesI(wx) * -1.0;
    r = w * -root;
  }

 private:
  double scale_, u0_;
};

// The circle of the linear fit to the points turned back by the line's
// phase tau about the sweep's middle, and the fit's weighted sum of squares.
struct LinearCircle {
  CircleModel model;
  double residual = 0.0;
};

std::optional<LinearCircle> FitLinearCircle(LineSweep& sweep, const CircleModel& base, double tau) {
  const TurnedSweep::Turn turn = sweep.TurnTo(tau, sweep.Centre());
  const NormalEquations<6> at = SweepPass(LinearCircleBlocks(base), sweep.Points(), turn);
  const Vector<6> a = -at.normal.ldlt().solve(at.gradient);
  if (!a.allFinite()) return std::nullopt;
  // A1 x + A2 over 1 + A3 x with x = |g| u: back to u about base.u0.
  const double scale = std::abs(base.g);
  LinearCircle fit{CircleFromCoefficients(Cx(a(0), a(1)) * scale, Cx(a(2), a(3)),
                                          Cx(a(4), a(5)) * scale, base.fref),
                   at.cost + at.gradient.dot(a)};
  CircleModel& m = fit.model;
  m.u0 += base.u0;
  m.tau = tau;
  // The points were turned about the sweep's middle, the model turns about
  // its own u0.
  const Cx to_u0 = std::polar(1.0, tau * (m.u0 - sweep.Centre()));
  m.SD *= to_u0;
  m.B *= to_u0;
  if (!std::isfinite(m.g) || !std::isfinite(m.u0) || m.g == 0.0) return std::nullopt;
  return fit;
}

// The linear fit of the circle at the line's slope tau: weighted by the
// start's circle, which a line may have thrown far off, then again by its
// own circle, there and `step` either side, where the least weighted sum of
// squares wins: the model's frequency dependence places the line more
// closely than a circle's shape does where the points lie on part of the
// circle. Nothing when no circle can be fitted.
std::optional<CircleModel> LinearStart(LineSweep& sweep, const CircleModel& start, double tau,
                                       double step) {
  const std::optional<LinearCircle> first = FitLinearCircle(sweep, start, tau);
  if (!first) return std::nullopt;
  std::optional<LinearCircle> best;
  for (const double slope : {tau, tau + step, tau - step}) {
    const std::optional<LinearCircle> fit = FitLinearCircle(sweep, first->model, slope);
    if (fit && (!best || fit->residual < best->residual)) best = fit;
  }
  return best ? best->model : first->model;
}

// A start for the line's phase slope: the line's delay that puts the points
// best on a circle, as the model's slope, and the linear fit of the circle
// at that slope, on every k-th point of a long sweep. e^{2 pi i f delay}
// takes the line off, and the model's line is e^{i tau u} with
// u = 2 (f - fref) / fref: tau = -pi fref delay.
CircleModel LineStart(std::span<const double> f, std::span<const Cx> w, LineSweep& sweep,
                      const CircleModel& start, LaneWidth lanes) {
  const std::optional<double> delay =
      EstimateDelay(f, w, 0.5 * (f.front() + f.back()), kLineTurns, 0.0, lanes);
  if (!delay) return start;
  const double tau = -std::numbers::pi * start.fref * *delay;
  const double span =
      std::abs(start.NormalisedFrequency(f.back()) - start.NormalisedFrequency(f.front()));
  const double step = 2.0 * std::numbers::pi / (kLineSteps * span);
  std::optional<CircleModel> line;
  if (const std::size_t stride = f.size() / kStartPoints; stride > 1) {
    const KeptPoints kept = EveryKth(f, w, stride);
    LineSweep thinned(kept.f, kept.z, start.fref, lanes);
    line = LinearStart(thinned, start, tau, step);
  } else {
    line = LinearStart(sweep, start, tau, step);
  }
  return line ? *line : start;
}

// Box's bias of non-linear least squares: -1/2 (J'J)^-1 J' v with
// v_i = tr(H_i covariance) = sum_k of the model's second derivative at
// point i along column k of the covariance's square root, in the model's
// parameters; with the fit's derivatives J_fit = J T, T the model's
// parameters by the fit's, it is -1/2 T (J_fit'J_fit)^-1 J_fit' v. SD and B
// enter the model linearly: with g, u0 (and tau) first, the square root's
// later columns move SD and B alone, where the model has no curvature, so
// only the first columns are needed.
template <int M>
Vector<7> ParameterBias(LineSweep& sweep, const CircleModel& model, double u_ref,
                        const Covariance& covariance) {
  Vector<7> bias = Vector<7>::Zero();
  // The order g, u0[, tau], re SD, im SD, re B, im B.
  constexpr int kCurved = CurvatureBlocks<M>::kDirections;
  int order[M];
  for (int k = 0; k < M; ++k) order[k] = k < kCurved ? k + 4 : k - kCurved;
  Eigen::Matrix<double, M, M> reordered;
  for (int a = 0; a < M; ++a) {
    for (int b = 0; b < M; ++b) reordered(a, b) = covariance(order[a], order[b]);
  }
  const Eigen::LLT<Eigen::Matrix<double, M, M>> root(reordered);
  if (root.info() != Eigen::Success) return bias;
  const Eigen::Matrix<double, M, M> L = root.matrixL();
  std::array<Vector<7>, kCurved> directions;
  for (int k = 0; k < kCurved; ++k) {
    directions[k].setZero();
    for (int a = 0; a < M; ++a) directions[k](order[a]) = L(a, k);
  }
  const Vector<M> s = ScaleOf<M>(model);
  const TurnedSweep::Turn turn = sweep.TurnTo(model.tau, u_ref);
  const NormalEquations<M> at =
      SweepPass(CurvatureBlocks<M>(model, u_ref, s, directions), sweep.Points(), turn);
  const Eigen::FullPivLU<Eigen::Matrix<double, M, M>> lu(at.normal);
  if (!lu.isInvertible()) return bias;
  // The pass's gradient is J_fit' v / 2.
  const Vector<M> scaled = -lu.solve(at.gradient);
  bias.head<M>() = ModelByFitParameters<M>(model, u_ref) * scaled.cwiseProduct(s);
  // Second order is small beside the scatter; a larger bias says the
  // expansion does not hold, and none is taken off.
  for (int k = 0; k < M; ++k) {
    if (!std::isfinite(bias(k)) ||
        std::abs(bias(k)) > kLargestSecondOrderBias * std::sqrt(covariance(k, k))) {
      return Vector<7>::Zero();
    }
  }
  return bias;
}

// The covariance of the model's parameters at model m from `variance` times
// the inverse normal matrix of the fit's scaled parameters.
template <int M>
Covariance ModelCovarianceOf(const CircleModel& m, double u_ref,
                             const Eigen::Matrix<double, M, M>& scaled_inverse, double variance,
                             const Vector<M>& scale) {
  const Eigen::Matrix<double, M, M> T = ModelByFitParameters<M>(m, u_ref) * scale.asDiagonal();
  Covariance covariance = Covariance::Zero();
  covariance.topLeftCorner<M, M>() = variance * T * scaled_inverse * T.transpose();
  return covariance;
}

template <int M>
std::optional<RefinedFit> Refine(LineSweep& sweep, std::size_t points, const CircleModel& start) {
  const double u_ref = start.u0;
  const Vector<M> p0 = ParametersOf<M>(start);
  const Vector<M> s = ScaleOf<M>(start);
  if (!p0.allFinite() || !s.allFinite()) return std::nullopt;
  const auto model_at = [&](const Vector<M>& q) {
    return ModelOf<M>(Vector<M>(p0 + s.cwiseProduct(q)), start, u_ref);
  };
  const auto residuals = static_cast<int>(2 * points);
  const std::optional<PassFit<M>> fit = MinimiseByPasses<M>(
      [&](const Vector<M>& q) { return CirclePass<M>(sweep, model_at(q), u_ref, s); },
      Vector<M>::Zero(), residuals, kMaxIterations, 1e-3, kCostTolerance);
  if (!fit) return std::nullopt;
  RefinedFit out;
  out.model = model_at(fit->q);
  out.parameters = M;
  out.iterations = fit->iterations;
  // For equal noise on every point: s^2 (J'J)^-1, s^2 from the residuals,
  // which the fit's covariance holds in its own parameters.
  out.covariance = ModelCovarianceOf<M>(out.model, u_ref, fit->covariance, 1.0, s);
  out.residual = std::sqrt(fit->cost / (residuals - M));
  if (!out.covariance.allFinite() || !std::isfinite(out.model.g)) return std::nullopt;
  out.bias = ParameterBias<M>(sweep, out.model, u_ref, out.covariance);
  return out;
}

template <int M>
std::optional<Covariance> CovarianceAt(std::span<const double> f, std::span<const Cx> w,
                                       const CircleModel& model, double sigma) {
  LineSweep sweep(f, w, model.fref, LaneWidth::kWidest);
  const Vector<M> s = ScaleOf<M>(model);
  if (!ParametersOf<M>(model).allFinite()) return std::nullopt;
  const NormalEquations<M> at = CirclePass<M>(sweep, model, model.u0, s);
  const Eigen::FullPivLU<Eigen::Matrix<double, M, M>> lu(at.normal);
  if (!at.normal.allFinite() || !lu.isInvertible()) return std::nullopt;
  const Covariance covariance =
      ModelCovarianceOf<M>(model, model.u0, lu.inverse(), sigma * sigma, s);
  if (!covariance.allFinite()) return std::nullopt;
  return covariance;
}

}  // namespace

std::optional<RefinedFit> RefineCircle(std::span<const double> f, std::span<const Cx> w,
                                       const CircleModel& start, bool fit_line_length,
                                       LaneWidth lanes) {
  const int n = fit_line_length ? 7 : 6;
  const auto points = static_cast<int>(f.size());
  if (points != static_cast<int>(w.size()) || 2 * points <= n) return std::nullopt;
  if (!std::isfinite(start.g) || start.g == 0.0 || !std::isfinite(start.u0)) return std::nullopt;
  LineSweep sweep(f, w, start.fref, lanes);
  if (!fit_line_length) return Refine<6>(sweep, f.size(), start);
  return Refine<7>(sweep, f.size(), LineStart(f, w, sweep, start, lanes));
}

std::optional<Covariance> ModelCovariance(std::span<const double> f, std::span<const Cx> w,
                                          const CircleModel& model, bool with_line_length,
                                          double sigma) {
  const int n = with_line_length ? 7 : 6;
  if (2 * static_cast<int>(f.size()) <= n || !std::isfinite(model.g) || model.g == 0.0) {
    return std::nullopt;
  }
  return with_line_length ? CovarianceAt<7>(f, w, model, sigma)
                          : CovarianceAt<6>(f, w, model, sigma);
}

}  // namespace velor

#include "s21/s21_model_fit.h"

#include <cmath>
#include <numbers>

#include "analysis/lane_sums.h"
#include "analysis/least_squares.h"
#include "analysis/turned_sweep.h"

namespace velor {
namespace {

constexpr double kPi = std::numbers::pi;
constexpr int kMaxIterations = 200;

template <int M>
using Vector = Eigen::Matrix<double, M, 1>;

// The background's factor 1 + b (f - f_mid) / span at a block, omega being
// -2 pi (f - f_mid): its value, and its derivative by the scaled slope over
// the model without it.
struct BackgroundFactor {
  double slope = 0.0;      // b
  double per_omega = 0.0;  // -1 / (2 pi span)
  double to_slope = 0.0;   // the slope's scale
};

template <int Own, int M>
BackgroundFactor BackgroundOf(const Vector<M>& p, const Vector<M>& scale, double span) {
  if constexpr (M == Own) {
    return {};
  } else {
    return {p(Own), -1.0 / (2.0 * kPi * span), scale(Own)};
  }
}

// A block's residuals and derivatives with the background's factor on the
// model: every derivative scaled by it, and the slope's own.
template <int Own, int M>
[[gnu::always_inline]] inline void WithBackground(const BackgroundFactor& background,
                                                  const Lanes& omega, const LaneComplex& data,
                                                  const LaneComplex& model, LaneComplex (&g)[M],
                                                  LaneComplex& r) {
  if constexpr (M == Own) {
    r = LaneComplex{model.re - data.re, model.im - data.im};
  } else {
    const Lanes factor = 1.0 + (background.slope * background.per_omega) * omega;
    for (int k = 0; k < Own; ++k) g[k] = g[k] * factor;
    g[Own] = model * ((background.per_omega * background.to_slope) * omega);
    r = LaneComplex{model.re * factor - data.re, model.im * factor - data.im};
  }
}

// L = 1/(1 + 2i QL x) for a block, x = f/FL - 1.
[[gnu::always_inline]] inline LaneComplex Lorentzian(const Lanes& x, double ql) {
  const Lanes y = 2.0 * ql * x;
  const Lanes den = 1.0 / (1.0 + y * y);
  return {den, -y * den};
}

// S21 = a e^{i alpha} e^{-2 pi i (f - f_mid) tau} [1 - (QL/|Qc^|) e^{i phi} L],
// L = 1/(1 + 2i QL (f/FL - 1)), at p: a block's residuals and derivatives by
// the scaled parameters, in the frame of the turned data.
template <int M>
class NotchBlocks {
 public:
  static constexpr int kParameters = M;

  NotchBlocks(const Vector<M>& p, const Vector<M>& scale, double span)
      : background_(BackgroundOf<kNotchParameters>(p, scale, span)),
        a_(p(kA)),
        ql_(p(kQl)),
        inverse_fr_(1.0 / p(kFr)),
        coupling_re_(ql_ / p(kQcAbs) * std::cos(p(kPhi))),
        coupling_im_(ql_ / p(kQcAbs) * std::sin(p(kPhi))),
        to_a_(scale(kA)),
        to_alpha_(a_ * scale(kAlpha)),
        to_tau_(a_ * scale(kTau)),
        to_fr_(-a_ * 2.0 * ql_ * inverse_fr_ * inverse_fr_ * scale(kFr)),
        to_ql_lorentz_(2.0 * a_ * scale(kQl)),
        to_ql_coupling_(a_ * scale(kQl) / ql_),
        to_qc_(a_ / p(kQcAbs) * scale(kQcAbs)),
        to_phi_(-a_ * scale(kPhi)) {}

  [[gnu::always_inline]] void Block(const Lanes& f, const Lanes& omega, const LaneComplex& data,
                                    LaneComplex (&g)[kParameters], LaneComplex& r) const {
    const Lanes x = f * inverse_fr_ - 1.0;
    const LaneComplex lorentz = Lorentzian(x, ql_);
    const LaneComplex cl{coupling_re_ * lorentz.re - coupling_im_ * lorentz.im,
                         coupling_re_ * lorentz.im + coupling_im_ * lorentz.re};
    const LaneComplex i_cl2 = TimesI(cl * lorentz);
    const LaneComplex resonator{1.0 - cl.re, -cl.im};
    const LaneComplex i_resonator = TimesI(resonator);
    g[kA] = resonator * to_a_;
    g[kAlpha] = i_resonator * to_alpha_;
    g[kTau] = i_resonator * (omega * to_tau_);
    // dL/dFL = 2i QL f/FL^2 L^2, dL/dQL = -2i x L^2.
    g[kFr] = i_cl2 * (to_fr_ * f);
    g[kQl] = i_cl2 * (to_ql_lorentz_ * x) - cl * to_ql_coupling_;
    g[kQcAbs] = cl * to_qc_;
    g[kPhi] = TimesI(cl) * to_phi_;
    WithBackground<kNotchParameters>(background_, omega, data, resonator * a_, g, r);
  }

 private:
  BackgroundFactor background_;
  double a_, ql_, inverse_fr_, coupling_re_, coupling_im_;
  double to_a_, to_alpha_, to_tau_, to_fr_, to_ql_lorentz_, to_ql_coupling_, to_qc_, to_phi_;
};

// One resonance's factor 1 - C L of a pair and its derivatives by its
// own scaled parameters, times a.
class NotchFactor {
 public:
  NotchFactor(double a, double fr, double ql, double qc_abs, double phi, double scale_fr,
              double scale_ql, double scale_qc, double scale_phi)
      : ql_(ql),
        inverse_fr_(1.0 / fr),
        coupling_re_(ql / qc_abs * std::cos(phi)),
        coupling_im_(ql / qc_abs * std::sin(phi)),
        to_fr_(-a * 2.0 * ql * inverse_fr_ * inverse_fr_ * scale_fr),
        to_ql_lorentz_(2.0 * a * scale_ql),
        to_ql_coupling_(a * scale_ql / ql),
        to_qc_(a / qc_abs * scale_qc),
        to_phi_(-a * scale_phi) {}

  // The factor, and in g[0..3] a times its derivatives by FL, QL, |Qc^|, phi.
  [[gnu::always_inline]] LaneComplex Factor(const Lanes& f, LaneComplex* g) const {
    const Lanes x = f * inverse_fr_ - 1.0;
    const LaneComplex lorentz = Lorentzian(x, ql_);
    const LaneComplex cl{coupling_re_ * lorentz.re - coupling_im_ * lorentz.im,
                         coupling_re_ * lorentz.im + coupling_im_ * lorentz.re};
    const LaneComplex i_cl2 = TimesI(cl * lorentz);
    g[0] = i_cl2 * (to_fr_ * f);
    g[1] = i_cl2 * (to_ql_lorentz_ * x) - cl * to_ql_coupling_;
    g[2] = cl * to_qc_;
    g[3] = TimesI(cl) * to_phi_;
    return {1.0 - cl.re, -cl.im};
  }

 private:
  double ql_, inverse_fr_, coupling_re_, coupling_im_;
  double to_fr_, to_ql_lorentz_, to_ql_coupling_, to_qc_, to_phi_;
};

using NotchPairVector = Eigen::Matrix<double, kNotchPairParameters, 1>;

// The pair's model, a block at a time, in the frame of the turned data.
class NotchPairBlocks {
 public:
  static constexpr int kParameters = kNotchPairParameters;

  NotchPairBlocks(const NotchPairVector& p, const NotchPairVector& scale)
      : a_(p(kPairA)),
        first_(a_, p(kFr1), p(kQl1), p(kQcAbs1), p(kPhi1), scale(kFr1), scale(kQl1), scale(kQcAbs1),
               scale(kPhi1)),
        second_(a_, p(kFr2), p(kQl2), p(kQcAbs2), p(kPhi2), scale(kFr2), scale(kQl2),
                scale(kQcAbs2), scale(kPhi2)),
        to_a_(scale(kPairA)),
        to_alpha_(a_ * scale(kPairAlpha)),
        to_tau_(a_ * scale(kPairTau)) {}

  [[gnu::always_inline]] void Block(const Lanes& f, const Lanes& omega, const LaneComplex& data,
                                    LaneComplex (&g)[kParameters], LaneComplex& r) const {
    const LaneComplex one = first_.Factor(f, &g[kFr1]);
    const LaneComplex two = second_.Factor(f, &g[kFr2]);
    for (int k = kFr1; k <= kPhi1; ++k) g[k] = g[k] * two;
    for (int k = kFr2; k <= kPhi2; ++k) g[k] = g[k] * one;
    const LaneComplex resonator = one * two;
    r = LaneComplex{a_ * resonator.re - data.re, a_ * resonator.im - data.im};
    const LaneComplex i_resonator = TimesI(resonator);
    g[kPairA] = resonator * to_a_;
    g[kPairAlpha] = i_resonator * to_alpha_;
    g[kPairTau] = i_resonator * (omega * to_tau_);
  }

 private:
  double a_;
  NotchFactor first_, second_;
  double to_a_, to_alpha_, to_tau_;
};

// S21 = g e^{i alpha} e^{-2 pi i (f - f_mid) tau} L, with g the peak.
template <int M>
class TransmissionBlocks {
 public:
  static constexpr int kParameters = M;

  TransmissionBlocks(const Vector<M>& p, const Vector<M>& scale, double span)
      : background_(BackgroundOf<kTransmissionParameters>(p, scale, span)),
        peak_(p(kPeak)),
        ql_(p(kTQl)),
        inverse_fr_(1.0 / p(kTFr)),
        to_peak_(scale(kPeak)),
        to_phase_(peak_ * scale(kPeakPhase)),
        to_tau_(peak_ * scale(kTTau)),
        to_fr_(peak_ * 2.0 * ql_ * inverse_fr_ * inverse_fr_ * scale(kTFr)),
        to_ql_(-2.0 * peak_ * scale(kTQl)) {}

  [[gnu::always_inline]] void Block(const Lanes& f, const Lanes& omega, const LaneComplex& data,
                                    LaneComplex (&g)[kParameters], LaneComplex& r) const {
    const Lanes x = f * inverse_fr_ - 1.0;
    const LaneComplex lorentz = Lorentzian(x, ql_);
    const LaneComplex i_lorentz2 = TimesI(lorentz * lorentz);
    const LaneComplex i_lorentz = TimesI(lorentz);
    g[kPeak] = lorentz * to_peak_;
    g[kPeakPhase] = i_lorentz * to_phase_;
    g[kTTau] = i_lorentz * (omega * to_tau_);
    g[kTFr] = i_lorentz2 * (to_fr_ * f);
    g[kTQl] = i_lorentz2 * (to_ql_ * x);
    WithBackground<kTransmissionParameters>(background_, omega, data, lorentz * peak_, g, r);
  }

 private:
  BackgroundFactor background_;
  double peak_, ql_, inverse_fr_;
  double to_peak_, to_phase_, to_tau_, to_fr_, to_ql_;
};

template <int M>
NormalEquations<M> NotchPass(TurnedSweep& sweep, const Vector<M>& p, const Vector<M>& scale,
                             double span) {
  return SweepPass(NotchBlocks<M>(p, scale, span), sweep, sweep.TurnTo(p(kAlpha), p(kTau)));
}

// The pair is fitted without a background term: its band is a few
// linewidths of both, where the line's slope is not yet seen.
NormalEquations<kNotchPairParameters> NotchPairPass(TurnedSweep& sweep, const NotchPairVector& p,
                                                    const NotchPairVector& scale, double /*span*/) {
  return SweepPass(NotchPairBlocks(p, scale), sweep, sweep.TurnTo(p(kPairAlpha), p(kPairTau)));
}

template <int M>
NormalEquations<M> TransmissionPass(TurnedSweep& sweep, const Vector<M>& p, const Vector<M>& scale,
                                    double span) {
  return SweepPass(TransmissionBlocks<M>(p, scale, span), sweep,
                   sweep.TurnTo(p(kPeakPhase), p(kTTau)));
}

// Holds parameter `held` where the pass put it: its row and column of J'J
// become those of a parameter the residuals do not see, so no step moves it.
template <int M>
void Hold(NormalEquations<M>& equations, int held) {
  equations.normal.row(held).setZero();
  equations.normal.col(held).setZero();
  equations.normal(held, held) = 1.0;
  equations.gradient(held) = 0.0;
}

template <int M, typename Pass>
std::optional<S21ModelFit> FitByPasses(const S21Points& points, const Eigen::VectorXd& p0,
                                       const Eigen::VectorXd& scale, S21Start from, int tau,
                                       const Pass& pass) {
  const Vector<M> start = p0;
  const Vector<M> s = scale;
  const auto residuals = static_cast<int>(2 * points.f.size());
  const int free = points.fixed_delay ? M - 1 : M;
  // The environment's phase alpha + omega tau, omega = -2 pi (f - f_mid),
  // turned off the data.
  TurnedSweep sweep(points.f, points.s21, -2.0 * kPi, points.f_mid, points.lanes);
  const auto fit = MinimiseByPasses<M>(
      [&](const Vector<M>& q) {
        NormalEquations<M> equations =
            pass(sweep, Vector<M>(start + s.cwiseProduct(q)), s, points.span);
        if (points.fixed_delay) Hold(equations, tau);
        return equations;
      },
      Vector<M>::Zero(), residuals, kMaxIterations, from == S21Start::kNearMinimum ? 1e-6 : 1e-3);
  if (!fit || residuals <= free) return std::nullopt;
  S21ModelFit result;
  result.p = start + s.cwiseProduct(fit->q);
  // The covariance scaled by the cost per degree of freedom of the
  // parameters fitted; a held one has none.
  Eigen::Matrix<double, M, M> covariance =
      fit->covariance * (static_cast<double>(residuals - M) / (residuals - free));
  if (points.fixed_delay) {
    covariance.row(tau).setZero();
    covariance.col(tau).setZero();
  }
  result.covariance = s.asDiagonal() * covariance * s.asDiagonal();
  result.residual = std::sqrt(fit->cost / static_cast<double>(residuals - free));
  result.iterations = fit->iterations;
  if (!result.p.allFinite() || !result.covariance.allFinite()) return std::nullopt;
  return result;
}

}  // namespace

std::optional<S21ModelFit> FitNotchModel(const S21Points& points, const Eigen::VectorXd& p0,
                                         const Eigen::VectorXd& scale, S21Start start) {
  constexpr int kOwn = kNotchParameters;
  if (p0.size() == kOwn) return FitByPasses<kOwn>(points, p0, scale, start, kTau, NotchPass<kOwn>);
  return FitByPasses<kOwn + 1>(points, p0, scale, start, kTau, NotchPass<kOwn + 1>);
}

std::optional<S21ModelFit> FitNotchPairModel(const S21Points& points, const Eigen::VectorXd& p0,
                                             const Eigen::VectorXd& scale, S21Start start) {
  return FitByPasses<kNotchPairParameters>(points, p0, scale, start, kPairTau, NotchPairPass);
}

std::optional<S21ModelFit> FitTransmissionModel(const S21Points& points, const Eigen::VectorXd& p0,
                                                const Eigen::VectorXd& scale, S21Start start) {
  constexpr int kOwn = kTransmissionParameters;
  if (p0.size() == kOwn) {
    return FitByPasses<kOwn>(points, p0, scale, start, kTTau, TransmissionPass<kOwn>);
  }
  return FitByPasses<kOwn + 1>(points, p0, scale, start, kTTau, TransmissionPass<kOwn + 1>);
}

}  // namespace velor

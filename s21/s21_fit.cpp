#include "s21/s21_fit.h"

#include <Eigen/Core>
#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <optional>

#include "analysis/delay_search.h"
#include "s21/s21_model_fit.h"

namespace velor {
namespace {

constexpr double kPi = std::numbers::pi;
constexpr std::size_t kMinPoints = 10;
constexpr ComplexD kI{0.0, 1.0};

using Vector = Eigen::VectorXd;
using Matrix = Eigen::MatrixXd;

bool Rising(std::span<const double> f) {
  for (std::size_t i = 0; i + 1 < f.size(); ++i) {
    if (!(f[i + 1] > f[i])) return false;
  }
  return std::isfinite(f.front()) && std::isfinite(f.back());
}

bool Finite(std::span<const ComplexD> z) {
  return std::all_of(z.begin(), z.end(),
                     [](ComplexD p) { return std::isfinite(p.real()) && std::isfinite(p.imag()); });
}

double Sigma(const Matrix& covariance, const Vector& gradient) {
  return std::sqrt(std::max(0.0, gradient.dot(covariance * gradient)));
}

// What the delay removal, circle and phase fit give before the model fit:
// the points with the delay removed, the circle and the phase model round it.
struct Start {
  double f_mid = 0.0;
  double tau = 0.0;
  Circle circle;
  PhaseFit phase;
};

// The delay search either side of the median phase slope, in turns across
// the sweep. A notch's off-resonant points hold the phase well, so its start
// is close; a transmission resonator's lie near zero where noise takes the
// phase, so its search spans every delay that a sweep can carry. A notch's
// delay cost has a narrow minimum (a few twentieths of a turn wide), searched
// on the fine grid alone; a transmission resonator's falls over the best part
// of a turn, so a grid of quarter turns finds it first.
struct DelaySearch {
  double turns = 0.0;
  double coarse_turns = 0.0;
};
constexpr DelaySearch kNotchDelaySearch{1.0, 0.0};
constexpr DelaySearch kTransmissionDelaySearch{8.0, 0.25};

Refusal Failure(std::string_view reason) { return Refusal{0, std::string(reason)}; }

// A sweep the fits can take: finite numbers, enough of them, at rising
// frequencies.
Outcome<void> CheckFittable(std::span<const double> f, std::span<const ComplexD> s21) {
  const bool finite_f = std::all_of(f.begin(), f.end(), [](double x) { return std::isfinite(x); });
  if (!finite_f || !Finite(s21)) return Failure(s21_failure::kNotFinite);
  if (f.size() != s21.size() || f.size() < kMinPoints || !Rising(f)) {
    return Failure(s21_failure::kTooFewPoints);
  }
  return {};
}

// How a kind's fit goes: its delay search, and the options that shape the
// model (a background, a delay known beforehand).
struct FitPlan {
  DelaySearch delay_search;
  bool background = false;
  std::optional<double> known_delay;
  double f_mid = 0.0;
  double span = 1.0;
};

FitPlan PlanOf(std::span<const double> f, DelaySearch delay_search, const FitOptions& options) {
  FitPlan plan{delay_search, options.background, std::nullopt, 0.5 * (f.front() + f.back()),
               f.back() - f.front()};
  if (options.KnownDelay()) plan.known_delay = options.delay;
  return plan;
}

Outcome<Start> StartAt(std::span<const double> f, std::span<const ComplexD> s21, double f_mid,
                       double tau) {
  Start start;
  start.f_mid = f_mid;
  start.tau = tau;
  const std::vector<ComplexD> turned = WithoutDelay(f, s21, start.f_mid, start.tau);
  const std::optional<Circle> circle = FitCircle(turned);
  if (!circle) return Failure(s21_failure::kNoCircle);
  start.circle = *circle;
  const std::vector<double> theta = UnwrappedAngles(turned, circle->centre);
  const std::optional<PhaseFit> phase = FitPhase(f, theta);
  if (!phase || !(phase->loaded_q > 0.0)) return Failure(s21_failure::kNoResonance);
  start.phase = *phase;
  return start;
}

Outcome<Start> StartOf(std::span<const double> f, std::span<const ComplexD> s21,
                       const FitPlan& plan) {
  if (plan.known_delay) return StartAt(f, s21, plan.f_mid, *plan.known_delay);
  const std::optional<double> tau =
      EstimateDelay(f, s21, plan.f_mid, plan.delay_search.turns, plan.delay_search.coarse_turns);
  if (!tau) return Failure(s21_failure::kNoCircle);
  return StartAt(f, s21, plan.f_mid, *tau);
}

// A kind's model parameters to start from, and their scales, from the start
// and the sweep's span.
struct ModelStart {
  Vector p0;
  Vector scale;
};
using StartModel = ModelStart (*)(const Start& start, double span);
using FitModel = std::optional<S21ModelFit> (*)(const S21Points& points, const Vector& p0,
                                                const Vector& scale, S21Start start);
// Puts a fit in the form its results are read in; false where it holds no
// resonance (a loaded Q that is not positive).
using Settle = bool (*)(S21ModelFit& fit);

// What a kind's fit is made of: its start, its model fit, its settling and
// where FL and QL stand among its parameters.
struct KindModel {
  StartModel start;
  FitModel fit;
  Settle settle;
  int fr;
  int ql;
};

// The first stage of a long sweep's fit keeps every k-th point, at most
// twice this many (all of which the delay search keeps); it stands for the
// whole sweep where it holds kCoarseResonancePoints of them within a loaded
// bandwidth of FL.
constexpr std::size_t kCoarsePoints = 128;
constexpr int kCoarseResonancePoints = 10;

// The start with the plan's background: its slope from zero, on a scale of
// a tenth across the sweep.
ModelStart Planned(ModelStart model, const FitPlan& plan) {
  if (!plan.background) return model;
  const Eigen::Index own = model.p0.size();
  model.p0.conservativeResize(own + 1);
  model.scale.conservativeResize(own + 1);
  model.p0(own) = 0.0;
  model.scale(own) = 0.1;
  return model;
}

S21Points PointsOf(std::span<const double> f, std::span<const ComplexD> s21, const FitPlan& plan) {
  return {f, s21, plan.f_mid, LaneWidth::kWidest, plan.span, plan.known_delay.has_value()};
}

// The whole fit on every k-th point of a long sweep: a start for the fit on
// every point that lies within a few sigma of its minimum, so that fit takes
// two or three passes over the sweep. Nothing where the sweep is short, or
// its resonance too narrow for the points kept.
std::optional<std::pair<S21ModelFit, Vector>> CoarseFit(std::span<const double> f,
                                                        std::span<const ComplexD> s21,
                                                        const FitPlan& plan,
                                                        const KindModel& kind) {
  const int fr = kind.fr;
  const int ql = kind.ql;
  const std::size_t stride = f.size() / kCoarsePoints;
  if (stride < 2) return std::nullopt;
  const KeptPoints kept = EveryKth(f, s21, stride);
  const std::vector<double>& kept_f = kept.f;
  const std::vector<ComplexD>& kept_s21 = kept.z;
  const auto started = StartOf(kept_f, kept_s21, plan);
  if (!started) return std::nullopt;
  const ModelStart model = Planned(kind.start(*started, plan.span), plan);
  std::optional<S21ModelFit> fit =
      kind.fit(PointsOf(kept_f, kept_s21, plan), model.p0, model.scale, S21Start::kRough);
  if (!fit || !(fit->p(ql) > 0.0)) return std::nullopt;
  const double bandwidth = fit->p(fr) / fit->p(ql);
  const auto across = std::count_if(kept_f.begin(), kept_f.end(), [&](double fi) {
    return std::abs(fi - fit->p(fr)) <= bandwidth;
  });
  if (across < kCoarseResonancePoints) return std::nullopt;
  return std::pair{std::move(*fit), model.scale};
}

bool SettleNotch(S21ModelFit& fit);
bool SettleTransmission(S21ModelFit& fit);

// The delays a fit restarts from when the fit from the delay search's fails,
// in turns across the sweep from that delay: on a sweep of a linewidth or
// two no point lies off the resonance, the delay search's cost is shallow,
// and its best delay may start the model fit where it cannot reach the
// minimum from.
constexpr double kRestartTurns[] = {-0.125, 0.125, -0.25, 0.25, -0.5, 0.5, -1.0, 1.0};

// A kind's model fitted to the sweep: on every point from the coarse fit's
// minimum where there is one, otherwise from the start on every point, and
// where that fails from the restarts', the one with the least residual.
Outcome<S21ModelFit> FitInStages(std::span<const double> f, std::span<const ComplexD> s21,
                                 const FitPlan& plan, const KindModel& kind) {
  if (const auto coarse = CoarseFit(f, s21, plan, kind)) {
    std::optional<S21ModelFit> fit =
        kind.fit(PointsOf(f, s21, plan), coarse->first.p, coarse->second, S21Start::kNearMinimum);
    if (fit && kind.settle(*fit)) {
      fit->iterations += coarse->first.iterations;
      return std::move(*fit);
    }
  }
  const Outcome<Start> started = StartOf(f, s21, plan);
  if (!started) return started.refusal();
  const auto from = [&](const Start& start) -> std::optional<S21ModelFit> {
    const ModelStart model = Planned(kind.start(start, plan.span), plan);
    std::optional<S21ModelFit> fit =
        kind.fit(PointsOf(f, s21, plan), model.p0, model.scale, S21Start::kRough);
    if (!fit || !kind.settle(*fit)) return std::nullopt;
    return fit;
  };
  if (std::optional<S21ModelFit> fit = from(*started)) return std::move(*fit);
  std::optional<S21ModelFit> best;
  if (!plan.known_delay) {
    for (const double turns : kRestartTurns) {
      const Outcome<Start> restart = StartAt(f, s21, plan.f_mid, started->tau + turns / plan.span);
      if (!restart) continue;
      std::optional<S21ModelFit> fit = from(*restart);
      if (fit && (!best || fit->residual < best->residual)) best = std::move(fit);
    }
  }
  if (!best) return Failure(s21_failure::kDiverged);
  return std::move(*best);
}

// A model fit turned to the form the results read: a negative amplitude
// `negated` is the positive one with its phase `turned` half a turn on.
void Flip(S21ModelFit& fit, int negated, int turned) {
  fit.p(negated) = -fit.p(negated);
  fit.p(turned) = WrappedAngle(fit.p(turned) + kPi);
  fit.covariance.row(negated) *= -1.0;
  fit.covariance.col(negated) *= -1.0;
}

bool SettleNotch(S21ModelFit& fit) {
  if (fit.p(kQcAbs) < 0.0) Flip(fit, kQcAbs, kPhi);
  if (fit.p(kA) < 0.0) Flip(fit, kA, kAlpha);
  return fit.p(kQl) > 0.0 && fit.p(kQcAbs) > 0.0 && fit.p(kA) > 0.0;
}

bool SettleTransmission(S21ModelFit& fit) {
  if (fit.p(kPeak) < 0.0) Flip(fit, kPeak, kPeakPhase);
  return fit.p(kTQl) > 0.0 && fit.p(kPeak) > 0.0;
}

ModelStart NotchStart(const Start& start, double span) {
  // Round the circle the points leave the off-resonant point at theta0 + pi:
  // that point is the environment alone; the diameter against it is QL/|Qc^|.
  const ComplexD off_resonance =
      start.circle.centre + std::polar(start.circle.radius, start.phase.theta0 + kPi);
  const double a = std::abs(off_resonance);
  const double alpha = std::arg(off_resonance);
  const double diameter = 2.0 * start.circle.radius / a;
  ModelStart model{Vector(kNotchParameters), Vector(kNotchParameters)};
  model.p0 << a, alpha, start.tau, start.phase.resonance, start.phase.loaded_q,
      start.phase.loaded_q / diameter, WrappedAngle(start.phase.theta0 - kPi - alpha);
  model.scale << a, 1.0, 1.0 / (2.0 * kPi * span), start.phase.resonance / start.phase.loaded_q,
      start.phase.loaded_q, model.p0(kQcAbs), 1.0;
  return model;
}

ModelStart TransmissionStart(const Start& start, double span) {
  // The resonance point is at theta0 from the centre, across the circle from
  // the origin where the sweep's ends go.
  const ComplexD peak = start.circle.centre + std::polar(start.circle.radius, start.phase.theta0);
  ModelStart model{Vector(kTransmissionParameters), Vector(kTransmissionParameters)};
  model.p0 << std::abs(peak), std::arg(peak), start.tau, start.phase.resonance,
      start.phase.loaded_q;
  model.scale << std::abs(peak), 1.0, 1.0 / (2.0 * kPi * span),
      start.phase.resonance / start.phase.loaded_q, start.phase.loaded_q;
  return model;
}

// The phase at zero frequency from the phase at the sweep's middle.
Estimate PhaseAtZero(const S21ModelFit& fit, int phase, int tau, double f_mid) {
  Vector g = Vector::Zero(fit.p.size());
  g(phase) = 1.0;
  g(tau) = 2.0 * kPi * f_mid;
  return {WrappedAngle(fit.p(phase) + 2.0 * kPi * f_mid * fit.p(tau)), Sigma(fit.covariance, g)};
}

Estimate Of(const S21ModelFit& fit, int i) {
  return {fit.p(i), std::sqrt(std::max(0.0, fit.covariance(i, i)))};
}

}  // namespace

// The background's slope and the sweep it is across, where it was fitted.
void KeepBackground(const S21ModelFit& fit, int slope, const FitPlan& plan, S21Fit& out) {
  out.sweep_middle = plan.f_mid;
  out.sweep_span = plan.span;
  out.delay_given = plan.known_delay.has_value();
  if (fit.p.size() > slope) out.background_slope = Of(fit, slope);
}

namespace {

// A notch model fit's results, with the values derived from its parameters
// and their sigmas by the covariance (a background's slope among them when
// it was fitted).
Outcome<S21Fit> NotchFitOf(const S21ModelFit& model, const FitPlan& plan, std::size_t points) {
  const S21ModelFit* fit = &model;
  if (!(fit->p(kQl) > 0.0) || !(fit->p(kQcAbs) > 0.0) || !(fit->p(kA) > 0.0)) {
    return Failure(s21_failure::kDiverged);
  }
  const double f_mid = plan.f_mid;
  const Vector& p = fit->p;
  const double ql = p(kQl);
  const double qc_abs = p(kQcAbs);
  const double phi = WrappedAngle(p(kPhi));
  const double cos_phi = std::cos(phi);
  const double sin_phi = std::sin(phi);
  const double inverse_qi = 1.0 / ql - cos_phi / qc_abs;
  S21Fit out;
  out.kind = ResonanceKind::kNotch;
  out.loaded_q = Of(*fit, kQl);
  out.coupling_q_abs = Of(*fit, kQcAbs);
  out.mismatch_angle = {phi, Of(*fit, kPhi).sigma};
  out.resonance = Of(*fit, kFr);
  out.amplitude = Of(*fit, kA);
  out.delay = Of(*fit, kTau);
  out.phase = PhaseAtZero(*fit, kAlpha, kTau, f_mid);
  Vector g_qc = Vector::Zero(fit->p.size());
  g_qc(kQcAbs) = 1.0 / cos_phi;
  g_qc(kPhi) = qc_abs * sin_phi / (cos_phi * cos_phi);
  out.coupling_q = {qc_abs / cos_phi, Sigma(fit->covariance, g_qc)};
  Vector g_qi = Vector::Zero(fit->p.size());
  const double qi_squared = 1.0 / (inverse_qi * inverse_qi);
  g_qi(kQl) = qi_squared / (ql * ql);
  g_qi(kQcAbs) = -qi_squared * cos_phi / (qc_abs * qc_abs);
  g_qi(kPhi) = -qi_squared * sin_phi / qc_abs;
  out.internal_q = {1.0 / inverse_qi, Sigma(fit->covariance, g_qi)};
  Vector g_d = Vector::Zero(fit->p.size());
  g_d(kQl) = cos_phi / qc_abs;
  g_d(kQcAbs) = -ql * cos_phi / (qc_abs * qc_abs);
  g_d(kPhi) = -ql * sin_phi / qc_abs;
  out.diameter = {ql * cos_phi / qc_abs, Sigma(fit->covariance, g_d)};
  KeepBackground(*fit, kNotchSlope, plan, out);
  out.residual = fit->residual;
  out.points = static_cast<int>(points);
  out.iterations = fit->iterations;
  return out;
}

// One resonance of a pair's fit as a notch model fit of its own: the
// line's parameters and the resonance's, with their covariance.
S21ModelFit OneOfPair(const S21ModelFit& pair, int first) {
  const int index[kNotchParameters] = {kPairA,    kPairAlpha, kPairTau, first,
                                       first + 1, first + 2,  first + 3};
  S21ModelFit one;
  one.p = Vector(kNotchParameters);
  one.covariance = Matrix(kNotchParameters, kNotchParameters);
  for (int i = 0; i < kNotchParameters; ++i) {
    one.p(i) = pair.p(index[i]);
    for (int j = 0; j < kNotchParameters; ++j) {
      one.covariance(i, j) = pair.covariance(index[i], index[j]);
    }
  }
  one.residual = pair.residual;
  one.iterations = pair.iterations;
  return one;
}

}  // namespace

Outcome<S21Fit> FitNotch(std::span<const double> f, std::span<const ComplexD> s21,
                         const FitOptions& options) {
  if (const Outcome<void> fittable = CheckFittable(f, s21); !fittable) return fittable.refusal();
  const FitPlan plan = PlanOf(f, kNotchDelaySearch, options);
  const auto fitted = FitInStages(f, s21, plan, {NotchStart, FitNotchModel, SettleNotch, kFr, kQl});
  if (!fitted) return fitted.refusal();
  return NotchFitOf(*fitted, plan, f.size());
}

Outcome<std::pair<S21Fit, S21Fit>> FitNotchPair(std::span<const double> f,
                                                std::span<const ComplexD> s21, const S21Fit& first,
                                                const S21Fit& second) {
  if (const Outcome<void> fittable = CheckFittable(f, s21); !fittable) return fittable.refusal();
  const FitPlan plan = PlanOf(f, kNotchDelaySearch, {});
  const double f_mid = plan.f_mid;
  // The line from the first's fit, whose delay the pair's band refines.
  const double tau = first.delay.value;
  const double alpha = first.phase.value - 2.0 * kPi * f_mid * tau;
  Vector p0(kNotchPairParameters);
  p0 << first.amplitude.value, alpha, tau, first.resonance.value, first.loaded_q.value,
      first.coupling_q_abs.value, first.mismatch_angle.value, second.resonance.value,
      second.loaded_q.value, second.coupling_q_abs.value, second.mismatch_angle.value;
  Vector scale(kNotchPairParameters);
  scale << p0(kPairA), 1.0, 1.0 / (2.0 * kPi * (f.back() - f.front())), p0(kFr1) / p0(kQl1),
      p0(kQl1), p0(kQcAbs1), 1.0, p0(kFr2) / p0(kQl2), p0(kQl2), p0(kQcAbs2), 1.0;
  if (!p0.allFinite() || !(scale.array() > 0.0).all()) return Failure(s21_failure::kDiverged);
  const std::optional<S21ModelFit> pair =
      FitNotchPairModel({f, s21, f_mid}, p0, scale, S21Start::kRough);
  if (!pair) return Failure(s21_failure::kDiverged);
  auto one = NotchFitOf(OneOfPair(*pair, kFr1), plan, f.size());
  if (!one) return one.refusal();
  auto two = NotchFitOf(OneOfPair(*pair, kFr2), plan, f.size());
  if (!two) return two.refusal();
  return std::pair{std::move(*one), std::move(*two)};
}

Outcome<S21Fit> FitTransmission(std::span<const double> f, std::span<const ComplexD> s21,
                                const FitOptions& options) {
  if (const Outcome<void> fittable = CheckFittable(f, s21); !fittable) return fittable.refusal();
  const FitPlan plan = PlanOf(f, kTransmissionDelaySearch, options);
  const double f_mid = plan.f_mid;
  const auto fitted = FitInStages(
      f, s21, plan, {TransmissionStart, FitTransmissionModel, SettleTransmission, kTFr, kTQl});
  if (!fitted) return fitted.refusal();
  const S21ModelFit* fit = &*fitted;
  const double ql = fit->p(kTQl);
  const double g = fit->p(kPeak);
  S21Fit out;
  out.kind = ResonanceKind::kTransmission;
  out.loaded_q = Of(*fit, kTQl);
  out.resonance = Of(*fit, kTFr);
  out.amplitude = Of(*fit, kPeak);
  out.delay = Of(*fit, kTTau);
  out.phase = PhaseAtZero(*fit, kPeakPhase, kTTau, f_mid);
  out.mismatch_angle = {0.0, 0.0};
  Vector g_qc = Vector::Zero(fit->p.size());
  g_qc(kTQl) = 1.0 / g;
  g_qc(kPeak) = -ql / (g * g);
  out.coupling_q = {ql / g, Sigma(fit->covariance, g_qc)};
  out.coupling_q_abs = out.coupling_q;
  Vector g_qi = Vector::Zero(fit->p.size());
  g_qi(kTQl) = 1.0 / (1.0 - g);
  g_qi(kPeak) = ql / ((1.0 - g) * (1.0 - g));
  // A peak at or above 1 leaves no internal loss to read.
  out.internal_q = g < 1.0 ? Estimate{ql / (1.0 - g), Sigma(fit->covariance, g_qi)}
                           : Estimate{std::numeric_limits<double>::infinity(), 0.0};
  // Equal couplings: g = 2K/(1 + 2K).
  Vector g_k = Vector::Zero(fit->p.size());
  g_k(kPeak) = 0.5 / ((1.0 - g) * (1.0 - g));
  out.coupling_1 = g < 1.0 ? Estimate{0.5 * g / (1.0 - g), Sigma(fit->covariance, g_k)}
                           : Estimate{std::numeric_limits<double>::infinity(), 0.0};
  out.coupling_2 = out.coupling_1;
  KeepBackground(*fit, kTransmissionSlope, plan, out);
  out.residual = fit->residual;
  out.points = static_cast<int>(f.size());
  out.iterations = fit->iterations;
  return out;
}

Outcome<S21Fit> FitS21(ResonanceKind kind, std::span<const double> f, std::span<const ComplexD> s21,
                       const FitOptions& options) {
  return kind == ResonanceKind::kTransmission ? FitTransmission(f, s21, options)
                                              : FitNotch(f, s21, options);
}

ComplexD EnvironmentOf(const S21Fit& fit, double f) {
  double a = fit.kind == ResonanceKind::kTransmission ? 1.0 : fit.amplitude.value;
  if (std::isfinite(fit.background_slope.value)) {
    a *= 1.0 + fit.background_slope.value * (f - fit.sweep_middle) / fit.sweep_span;
  }
  return a * std::polar(1.0, fit.phase.value - 2.0 * kPi * f * fit.delay.value);
}

ComplexD ResonatorS21(const S21Fit& fit, double f) {
  const ComplexD lorentz =
      1.0 / (1.0 + 2.0 * kI * fit.loaded_q.value * (f / fit.resonance.value - 1.0));
  if (fit.kind == ResonanceKind::kTransmission) return fit.amplitude.value * lorentz;
  return 1.0 - (fit.loaded_q.value / fit.coupling_q_abs.value) *
                   std::polar(1.0, fit.mismatch_angle.value) * lorentz;
}

ComplexD FittedS21(const S21Fit& fit, double f) {
  return EnvironmentOf(fit, f) * ResonatorS21(fit, f);
}

}  // namespace velor

#include "analysis/s21_model_fit.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <utility>
#include <vector>

#include "analysis/pass_least_squares.h"

namespace velor {
namespace {

constexpr double kPi = std::numbers::pi;
constexpr int kMaxIterations = 200;

using ComplexD = std::complex<double>;

// The products of complex numbers spelled out: the fit's values are finite
// wherever it sums them, so the checks for infinite parts that operator*
// carries buy nothing in the passes.
inline ComplexD Times(ComplexD u, ComplexD v) {
  return {u.real() * v.real() - u.imag() * v.imag(), u.real() * v.imag() + u.imag() * v.real()};
}
inline ComplexD TimesI(ComplexD u) { return {-u.imag(), u.real()}; }

// Row I of J'J's lower triangle, from index kRow of the sums on: g[I] g[J]
// for J up to I.
template <std::size_t kRow, std::size_t I, std::size_t... J>
inline void AddRow(Eigen::Array2d* normal, const Eigen::Array2d* g, std::index_sequence<J...>) {
  ((normal[kRow + J] += g[I] * g[J]), ...);
}

// The sums of one pass, held apart from the inputs so that they stay in
// registers and the stack while the pass runs: the lower triangle of J'J row
// by row, J'r and sum r^2. Each holds its real and imaginary residuals' parts
// side by side, a pair the processor adds in one step, and adds them at the
// end.
template <int M>
struct PassSums {
  using Pair = Eigen::Array2d;
  Pair normal[M * (M + 1) / 2];
  Pair gradient[M];
  Pair cost = Pair::Zero();

  PassSums() {
    for (Pair& n : normal) n.setZero();
    for (Pair& g : gradient) g.setZero();
  }

  // Adds one point's residual r and derivatives g (both complex, each a
  // pair of residuals). Every index is a constant, so the sums unroll and
  // stay out of memory as far as the registers go.
  void Add(const ComplexD (&g)[M], ComplexD r) {
    Pair pairs[M];
    for (int i = 0; i < M; ++i) pairs[i] = Pair(g[i].real(), g[i].imag());
    const Pair residual(r.real(), r.imag());
    AddRows(pairs, residual, std::make_index_sequence<M>{});
    cost += residual * residual;
  }

  template <std::size_t... I>
  void AddRows(const Pair* g, const Pair& r, std::index_sequence<I...>) {
    ((gradient[I] += g[I] * r,
      AddRow<I*(I + 1) / 2, I>(normal, g, std::make_index_sequence<I + 1>{})),
     ...);
  }

  NormalEquations<M> Equations() const {
    NormalEquations<M> out;
    int k = 0;
    for (int i = 0; i < M; ++i) {
      out.gradient(i) = gradient[i].sum();
      for (int j = 0; j <= i; ++j) {
        out.normal(i, j) = normal[k].sum();
        out.normal(j, i) = normal[k++].sum();
      }
    }
    out.cost = cost.sum();
    return out;
  }
};

// The data turned back by the environment's phase alpha + omega tau, with
// omega = -2 pi (f - f_mid): |model - data| is the same in that frame, and
// the phase drops out of every derivative's product with another. The turn
// of one pass is kept, and a later pass's data are turned from it by the
// small change of phase, whose sine and cosine a short series gives to the
// last bit: a product per point in place of a sine and a cosine.
class UnturnedData {
 public:
  explicit UnturnedData(const S21Points& points)
      : points_(points), reference_(points.f.size()), turned_(points.f.size()) {
    for (const double f : points.f) {
      largest_omega_ = std::max(largest_omega_, 2.0 * kPi * std::abs(f - points.f_mid));
    }
  }

  std::span<const ComplexD> At(double alpha, double tau) {
    const double d_alpha = alpha - alpha_;
    const double d_tau = tau - tau_;
    if (!(std::abs(d_alpha) + largest_omega_ * std::abs(d_tau) <= kLargestSeriesTurn)) {
      for (std::size_t k = 0; k < reference_.size(); ++k) {
        const double phase = alpha + Omega(k) * tau;
        reference_[k] = Times(points_.s21[k], ComplexD{std::cos(phase), -std::sin(phase)});
      }
      alpha_ = alpha;
      tau_ = tau;
      return reference_;
    }
    for (std::size_t k = 0; k < reference_.size(); ++k) {
      const double x = d_alpha + Omega(k) * d_tau;
      const double x2 = x * x;
      // |x| <= 0.1: the terms left out are below 3e-17.
      const double c = 1.0 + x2 * (-1.0 / 2 + x2 * (1.0 / 24 + x2 * (-1.0 / 720 + x2 / 40320)));
      const double s =
          x * (1.0 + x2 * (-1.0 / 6 + x2 * (1.0 / 120 + x2 * (-1.0 / 5040 + x2 / 362880))));
      turned_[k] = Times(reference_[k], ComplexD{c, -s});
    }
    return turned_;
  }

  double Omega(std::size_t k) const { return -2.0 * kPi * (points_.f[k] - points_.f_mid); }

 private:
  static constexpr double kLargestSeriesTurn = 0.1;
  const S21Points& points_;
  std::vector<ComplexD> reference_;
  std::vector<ComplexD> turned_;
  double alpha_ = std::numeric_limits<double>::quiet_NaN();
  double tau_ = std::numeric_limits<double>::quiet_NaN();
  double largest_omega_ = 0.0;
};

using NotchVector = Eigen::Matrix<double, kNotchParameters, 1>;
using TransmissionVector = Eigen::Matrix<double, kTransmissionParameters, 1>;

// S21 = a e^{i alpha} e^{-2 pi i (f - f_mid) tau} [1 - (QL/|Qc^|) e^{i phi} L],
// L = 1/(1 + 2i QL (f/FL - 1)).
NormalEquations<kNotchParameters> NotchPass(UnturnedData& unturned, const S21Points& points,
                                            const NotchVector& p, const NotchVector& scale) {
  PassSums<kNotchParameters> sums;
  const double a = p(kA);
  const double ql = p(kQl);
  const double inverse_fr = 1.0 / p(kFr);
  const ComplexD coupling = (ql / p(kQcAbs)) * ComplexD{std::cos(p(kPhi)), std::sin(p(kPhi))};
  // The derivatives' factors that hold for every point, times the scales.
  const double to_a = scale(kA);
  const double to_alpha = a * scale(kAlpha);
  const double to_tau = a * scale(kTau);
  const double to_fr = -a * 2.0 * ql * inverse_fr * inverse_fr * scale(kFr);
  const double to_ql_lorentz = 2.0 * a * scale(kQl);
  const double to_ql_coupling = a * scale(kQl) / ql;
  const double to_qc = a / p(kQcAbs) * scale(kQcAbs);
  const double to_phi = -a * scale(kPhi);
  const std::span<const ComplexD> turned = unturned.At(p(kAlpha), p(kTau));
  for (std::size_t k = 0; k < points.f.size(); ++k) {
    const double f = points.f[k];
    const double omega = unturned.Omega(k);
    const ComplexD data = turned[k];
    const double x = f * inverse_fr - 1.0;
    const double y = 2.0 * ql * x;
    const double den = 1.0 / (1.0 + y * y);
    const ComplexD lorentz{den, -y * den};
    const ComplexD cl = Times(coupling, lorentz);
    const ComplexD i_cl2 = TimesI(Times(cl, lorentz));
    const ComplexD resonator{1.0 - cl.real(), -cl.imag()};
    const ComplexD r = a * resonator - data;
    const ComplexD i_resonator = TimesI(resonator);
    ComplexD g[kNotchParameters];
    g[kA] = resonator * to_a;
    g[kAlpha] = i_resonator * to_alpha;
    g[kTau] = i_resonator * (omega * to_tau);
    // dL/dFL = 2i QL f/FL^2 L^2, dL/dQL = -2i x L^2.
    g[kFr] = i_cl2 * (to_fr * f);
    g[kQl] = i_cl2 * (to_ql_lorentz * x) - cl * to_ql_coupling;
    g[kQcAbs] = cl * to_qc;
    g[kPhi] = TimesI(cl) * to_phi;
    sums.Add(g, r);
  }
  return sums.Equations();
}

// S21 = g e^{i alpha} e^{-2 pi i (f - f_mid) tau} L, with g the peak.
NormalEquations<kTransmissionParameters> TransmissionPass(UnturnedData& unturned,
                                                          const S21Points& points,
                                                          const TransmissionVector& p,
                                                          const TransmissionVector& scale) {
  PassSums<kTransmissionParameters> sums;
  const double peak = p(kPeak);
  const double ql = p(kTQl);
  const double fr = p(kTFr);
  const std::span<const ComplexD> turned = unturned.At(p(kPeakPhase), p(kTTau));
  for (std::size_t k = 0; k < points.f.size(); ++k) {
    const double f = points.f[k];
    const double omega = unturned.Omega(k);
    const ComplexD data = turned[k];
    const double x = f / fr - 1.0;
    const double y = 2.0 * ql * x;
    const double den = 1.0 / (1.0 + y * y);
    const ComplexD lorentz{den, -y * den};
    const ComplexD i_lorentz2 = TimesI(Times(lorentz, lorentz));
    const ComplexD r = peak * lorentz - data;
    const ComplexD peak_i_lorentz = peak * TimesI(lorentz);
    ComplexD g[kTransmissionParameters];
    g[kPeak] = lorentz * scale(kPeak);
    g[kPeakPhase] = peak_i_lorentz * scale(kPeakPhase);
    g[kTTau] = peak_i_lorentz * (omega * scale(kTTau));
    g[kTFr] = i_lorentz2 * (peak * 2.0 * ql * f / (fr * fr) * scale(kTFr));
    g[kTQl] = i_lorentz2 * (-2.0 * x * peak * scale(kTQl));
    sums.Add(g, r);
  }
  return sums.Equations();
}

template <int M, typename Pass>
std::optional<S21ModelFit> FitByPasses(const S21Points& points, const Eigen::VectorXd& p0,
                                       const Eigen::VectorXd& scale, S21Start from,
                                       const Pass& pass) {
  using Vector = Eigen::Matrix<double, M, 1>;
  const Vector start = p0;
  const Vector s = scale;
  const auto residuals = static_cast<int>(2 * points.f.size());
  UnturnedData unturned(points);
  const auto fit = MinimiseByPasses<M>(
      [&](const Vector& q) { return pass(unturned, points, Vector(start + s.cwiseProduct(q)), s); },
      Vector::Zero(), residuals, kMaxIterations, from == S21Start::kNearMinimum ? 1e-6 : 1e-3);
  if (!fit) return std::nullopt;
  S21ModelFit result;
  result.p = start + s.cwiseProduct(fit->q);
  result.covariance = s.asDiagonal() * fit->covariance * s.asDiagonal();
  result.residual = std::sqrt(fit->cost / static_cast<double>(residuals - M));
  result.iterations = fit->iterations;
  if (!result.p.allFinite() || !result.covariance.allFinite()) return std::nullopt;
  return result;
}

}  // namespace

std::optional<S21ModelFit> FitNotchModel(const S21Points& points, const Eigen::VectorXd& p0,
                                         const Eigen::VectorXd& scale, S21Start start) {
  return FitByPasses<kNotchParameters>(points, p0, scale, start, NotchPass);
}

std::optional<S21ModelFit> FitTransmissionModel(const S21Points& points, const Eigen::VectorXd& p0,
                                                const Eigen::VectorXd& scale, S21Start start) {
  return FitByPasses<kTransmissionParameters>(points, p0, scale, start, TransmissionPass);
}

}  // namespace velor

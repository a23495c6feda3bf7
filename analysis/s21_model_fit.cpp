#include "analysis/s21_model_fit.h"

#include <cmath>
#include <numbers>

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

// Adds one point's residual r and derivatives g (both complex, each a pair of
// residuals) to the sums.
template <int M>
inline void AddPoint(NormalEquations<M>& sums, const ComplexD (&g)[M], ComplexD r) {
  for (int i = 0; i < M; ++i) {
    sums.gradient(i) += g[i].real() * r.real() + g[i].imag() * r.imag();
    for (int j = 0; j <= i; ++j) {
      sums.normal(i, j) += g[i].real() * g[j].real() + g[i].imag() * g[j].imag();
    }
  }
  sums.cost += r.real() * r.real() + r.imag() * r.imag();
}

template <int M>
void FillUpper(NormalEquations<M>& sums) {
  sums.normal.template triangularView<Eigen::StrictlyUpper>() = sums.normal.transpose();
}

// The data point turned back by the environment's phase alpha - 2 pi (f - f_mid) tau:
// |model - data| is the same in that frame, and the phase drops out of every
// derivative's product with another.
inline ComplexD Unturned(ComplexD z, double phase) {
  return Times(z, ComplexD{std::cos(phase), -std::sin(phase)});
}

using NotchVector = Eigen::Matrix<double, kNotchParameters, 1>;
using TransmissionVector = Eigen::Matrix<double, kTransmissionParameters, 1>;

// S21 = a e^{i alpha} e^{-2 pi i (f - f_mid) tau} [1 - (QL/|Qc^|) e^{i phi} L],
// L = 1/(1 + 2i QL (f/FL - 1)).
NormalEquations<kNotchParameters> NotchPass(const S21Points& points, const NotchVector& p,
                                            const NotchVector& scale) {
  NormalEquations<kNotchParameters> sums;
  const double a = p(kA);
  const double ql = p(kQl);
  const double fr = p(kFr);
  const ComplexD coupling = (ql / p(kQcAbs)) * ComplexD{std::cos(p(kPhi)), std::sin(p(kPhi))};
  for (std::size_t k = 0; k < points.f.size(); ++k) {
    const double f = points.f[k];
    const double omega = -2.0 * kPi * (f - points.f_mid);
    const ComplexD data = Unturned(points.s21[k], p(kAlpha) + omega * p(kTau));
    const double x = f / fr - 1.0;
    const double y = 2.0 * ql * x;
    const double den = 1.0 / (1.0 + y * y);
    const ComplexD lorentz{den, -y * den};
    const ComplexD cl = Times(coupling, lorentz);
    const ComplexD cl2 = Times(cl, lorentz);
    const ComplexD resonator{1.0 - cl.real(), -cl.imag()};
    const ComplexD r = a * resonator - data;
    const ComplexD a_i_resonator = a * TimesI(resonator);
    ComplexD g[kNotchParameters];
    g[kA] = resonator * scale(kA);
    g[kAlpha] = a_i_resonator * scale(kAlpha);
    g[kTau] = a_i_resonator * (omega * scale(kTau));
    // dL/dFL = 2i QL f/FL^2 L^2, dL/dQL = -2i x L^2.
    g[kFr] = TimesI(cl2) * (-a * 2.0 * ql * f / (fr * fr) * scale(kFr));
    g[kQl] = (TimesI(cl2) * (2.0 * x) - cl / ql) * (a * scale(kQl));
    g[kQcAbs] = cl * (a / p(kQcAbs) * scale(kQcAbs));
    g[kPhi] = TimesI(cl) * (-a * scale(kPhi));
    AddPoint(sums, g, r);
  }
  FillUpper(sums);
  return sums;
}

// S21 = g e^{i alpha} e^{-2 pi i (f - f_mid) tau} L, with g the peak.
NormalEquations<kTransmissionParameters> TransmissionPass(const S21Points& points,
                                                          const TransmissionVector& p,
                                                          const TransmissionVector& scale) {
  NormalEquations<kTransmissionParameters> sums;
  const double peak = p(kPeak);
  const double ql = p(kTQl);
  const double fr = p(kTFr);
  for (std::size_t k = 0; k < points.f.size(); ++k) {
    const double f = points.f[k];
    const double omega = -2.0 * kPi * (f - points.f_mid);
    const ComplexD data = Unturned(points.s21[k], p(kPeakPhase) + omega * p(kTTau));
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
    AddPoint(sums, g, r);
  }
  FillUpper(sums);
  return sums;
}

template <int M, typename Pass>
std::optional<S21ModelFit> FitByPasses(const S21Points& points, const Eigen::VectorXd& p0,
                                       const Eigen::VectorXd& scale, const Pass& pass) {
  using Vector = Eigen::Matrix<double, M, 1>;
  const Vector start = p0;
  const Vector s = scale;
  const auto residuals = static_cast<int>(2 * points.f.size());
  const auto fit = MinimiseByPasses<M>(
      [&](const Vector& q) { return pass(points, Vector(start + s.cwiseProduct(q)), s); },
      Vector::Zero(), residuals, kMaxIterations);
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
                                         const Eigen::VectorXd& scale) {
  return FitByPasses<kNotchParameters>(points, p0, scale, NotchPass);
}

std::optional<S21ModelFit> FitTransmissionModel(const S21Points& points, const Eigen::VectorXd& p0,
                                                const Eigen::VectorXd& scale) {
  return FitByPasses<kTransmissionParameters>(points, p0, scale, TransmissionPass);
}

}  // namespace velor

#include "analysis/residual_structure.h"

#include <Eigen/Eigenvalues>
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "text/c_number_text.h"

namespace velor {
namespace {

using Cx = std::complex<double>;
constexpr Cx kI{0.0, 1.0};
constexpr std::size_t kFewestPoints = 20;
// Residuals are clipped at this many noise levels per coordinate before the
// tests; noise alone keeps 99.5 % of its variance.
constexpr double kClip = 3.0;
constexpr double kClippedVariance = 0.995;

// The directions the tests look along, as complex functions of the point
// (m the model, m' its slope by frequency, Pk the Legendre polynomials
// across the sweep): each is one real direction in the space of the 2N
// coordinates, in groups of one pattern each. The residuals of a fit have
// no part along what the fit follows, so where a direction shares some of
// it (a bend of the amplitude with the width of the resonance), the test
// only loses strength.
enum Direction {
  kAmplitudeSlope,  // P1 m: the amplitude's slope (the phase's is the delay)
  kAmplitudeBend,   // P2 m
  kPhaseBend,       // i P2 m
  kAddedSlopeRe,    // P1, i P1, P2, i P2: a background added to the resonance
  kAddedSlopeIm,
  kAddedBendRe,
  kAddedBendIm,
  kWave3,  // P3 m, i P3 m, ... P5 m, i P5 m: a ripple
  kWave3Turned,
  kWave4,
  kWave4Turned,
  kWave5,
  kWave5Turned,
  // P2 m', i P2 m': a drift of the resonance that speeds up or slows down.
  // A drift at a steady rate during a sweep at a steady rate is not among
  // them: the resonance's shape is then that of another width, exactly.
  kDriftBend,
  kDriftBendTurned,
  kDirections
};

struct Group {
  ResidualPattern pattern;
  int first;
  int end;
};
constexpr std::array<Group, 4> kGroups = {{
    {ResidualPattern::kBackground, kAmplitudeSlope, kAddedSlopeRe},
    {ResidualPattern::kBackground, kAddedSlopeRe, kWave3},
    {ResidualPattern::kRipple, kWave3, kDriftBend},
    {ResidualPattern::kDrift, kDriftBend, kDirections},
}};

using Gram = Eigen::Matrix<double, kDirections, kDirections>;
using Sums = Eigen::Matrix<double, kDirections, 1>;

// Legendre polynomials P1..P5 at x in [-1, 1].
std::array<double, 6> Legendre(double x) {
  std::array<double, 6> p{1.0, x, 0.0, 0.0, 0.0, 0.0};
  for (int k = 1; k < 5; ++k) {
    p[k + 1] = ((2.0 * k + 1.0) * x * p[k] - k * p[k - 1]) / (k + 1.0);
  }
  return p;
}

// The part of the clipped residuals c in the span of the directions chosen,
// c' A (A'A)^+ A' c, with the span's dimension: from the directions' Gram
// matrix and sums, scaled to a unit diagonal, the pseudo-inverse dropping
// directions the others already span.
struct Projection {
  double energy = 0.0;
  int rank = 0;
};

Projection ProjectOn(const Gram& gram, const Sums& sums, const std::vector<int>& chosen) {
  const auto m = static_cast<Eigen::Index>(chosen.size());
  Eigen::MatrixXd g(m, m);
  Eigen::VectorXd b(m);
  for (Eigen::Index i = 0; i < m; ++i) {
    const double si = 1.0 / std::sqrt(gram(chosen[i], chosen[i]));
    b(i) = sums(chosen[i]) * si;
    for (Eigen::Index j = 0; j < m; ++j) {
      g(i, j) = gram(chosen[i], chosen[j]) * si / std::sqrt(gram(chosen[j], chosen[j]));
    }
  }
  const Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> eigen(g);
  const double largest = eigen.eigenvalues().maxCoeff();
  const Eigen::VectorXd along = eigen.eigenvectors().transpose() * b;
  Projection p;
  for (Eigen::Index k = 0; k < m; ++k) {
    if (eigen.eigenvalues()(k) > 1e-9 * largest) {
      p.energy += along(k) * along(k) / eigen.eigenvalues()(k);
      ++p.rank;
    }
  }
  return p;
}

// The standard normal deviate of a chi-square of `freedom` degrees at t
// (Wilson and Hilferty's cube root).
double ChiSquareDeviate(double t, int freedom) {
  if (freedom <= 0) return 0.0;
  const double k = 2.0 / (9.0 * freedom);
  return (std::cbrt(std::max(t, 0.0) / freedom) - (1.0 - k)) / std::sqrt(k);
}

// How few runs of one sign a sequence has against a random order of the
// same signs, as a standard normal deviate (Wald and Wolfowitz).
double RunsDeviate(const std::vector<double>& values) {
  double positive = 0.0;
  double negative = 0.0;
  double runs = 0.0;
  int last = 0;
  for (const double v : values) {
    const int sign = v > 0.0 ? 1 : v < 0.0 ? -1 : 0;
    if (sign == 0) continue;
    (sign > 0 ? positive : negative) += 1.0;
    if (sign != last) runs += 1.0;
    last = sign;
  }
  const double n = positive + negative;
  if (positive < 2.0 || negative < 2.0) return 0.0;
  const double pn = 2.0 * positive * negative;
  const double mean = pn / n + 1.0;
  const double variance = pn * (pn - n) / (n * n * (n - 1.0));
  return variance > 0.0 ? (mean - runs) / std::sqrt(variance) : 0.0;
}

}  // namespace

ResidualStructure ExamineResiduals(std::span<const double> f, std::span<const Cx> w,
                                   const std::function<Cx(double)>& model, double noise, double FL,
                                   double QL) {
  ResidualStructure found;
  const std::size_t n = std::min(f.size(), w.size());
  if (n < kFewestPoints || !(noise > 0.0) || !std::isfinite(FL) || !(QL > 0.0)) return found;
  const double low = *std::min_element(f.begin(), f.begin() + static_cast<std::ptrdiff_t>(n));
  const double high = *std::max_element(f.begin(), f.begin() + static_cast<std::ptrdiff_t>(n));
  if (!(high > low)) return found;
  const double middle = 0.5 * (low + high);
  const double half_span = 0.5 * (high - low);
  const double bandwidth = std::abs(FL / QL);
  const double h = 1e-3 * bandwidth;

  std::vector<Cx> residual(n);
  for (std::size_t i = 0; i < n; ++i) residual[i] = (w[i] - model(f[i])) / noise;

  // Outliers: a point far beyond the noise whose neighbours are not; a run
  // of such points is a misfit, and stays.
  const double limit = kOutlierNoises * kOutlierNoises;
  const auto beyond = [&](std::size_t i) { return i < n && std::norm(residual[i]) > limit; };
  double kept_squares = 0.0;
  std::size_t kept = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const bool isolated = beyond(i) && !(i > 0 && beyond(i - 1)) && !beyond(i + 1);
    if (isolated) {
      ++found.outliers;
    } else {
      kept_squares += std::norm(residual[i]);
      ++kept;
    }
  }
  found.trimmed_residual = kept > 0 ? noise * std::sqrt(kept_squares / (2.0 * kept)) : 0.0;

  Gram gram = Gram::Zero();
  Sums sums = Sums::Zero();
  std::vector<double> signs_re(n);
  std::vector<double> signs_im(n);
  std::array<Cx, kDirections> d;
  for (std::size_t i = 0; i < n; ++i) {
    const Cx c{std::clamp(residual[i].real(), -kClip, kClip),
               std::clamp(residual[i].imag(), -kClip, kClip)};
    signs_re[i] = residual[i].real();
    signs_im[i] = residual[i].imag();
    const double x = (f[i] - middle) / half_span;
    const Cx m = model(f[i]);
    const Cx slope = (model(f[i] + h) - model(f[i] - h)) * (0.5 * bandwidth / h);
    const std::array<double, 6> p = Legendre(x);
    d[kAmplitudeSlope] = p[1] * m;
    d[kAmplitudeBend] = p[2] * m;
    d[kPhaseBend] = kI * p[2] * m;
    d[kAddedSlopeRe] = p[1];
    d[kAddedSlopeIm] = kI * p[1];
    d[kAddedBendRe] = p[2];
    d[kAddedBendIm] = kI * p[2];
    for (int k = 3; k <= 5; ++k) {
      d[kWave3 + 2 * (k - 3)] = p[k] * m;
      d[kWave3Turned + 2 * (k - 3)] = kI * p[k] * m;
    }
    d[kDriftBend] = p[2] * slope;
    d[kDriftBendTurned] = kI * p[2] * slope;
    for (int a = 0; a < kDirections; ++a) {
      sums(a) += d[a].real() * c.real() + d[a].imag() * c.imag();
      for (int b = a; b < kDirections; ++b) {
        gram(a, b) += d[a].real() * d[b].real() + d[a].imag() * d[b].imag();
      }
    }
  }
  for (int a = 0; a < kDirections; ++a) {
    for (int b = 0; b < a; ++b) gram(a, b) = gram(b, a);
    if (!(gram(a, a) > 0.0) || !std::isfinite(gram(a, a))) return found;
  }
  if (!sums.allFinite()) return found;

  for (const Group& group : kGroups) {
    std::vector<int> chosen;
    for (int a = group.first; a < group.end; ++a) chosen.push_back(a);
    const Projection with = ProjectOn(gram, sums, chosen);
    const double z = ChiSquareDeviate(with.energy / kClippedVariance, with.rank);
    if (z > found.significance) {
      found.significance = z;
      found.pattern = ResidualPattern::kNone;
      if (z > kPatternSignificance) found.pattern = group.pattern;
    }
  }
  for (const std::vector<double>* signs : {&signs_re, &signs_im}) {
    const double z = RunsDeviate(*signs);
    if (z > found.significance) {
      found.significance = z;
      found.pattern = z > kPatternSignificance ? ResidualPattern::kRipple : ResidualPattern::kNone;
    }
  }
  return found;
}

std::string ResidualPatternWarning(const ResidualStructure& found,
                                   const std::string& background_option) {
  const std::string seen = "THE RESIDUALS ARE NOT NOISE (A PATTERN " +
                           text::GeneralText(found.significance, 3) +
                           " STANDARD DEVIATIONS BEYOND IT): ";
  const std::string try_background =
      (background_option.empty() ? ". TRY" : ". TRY " + background_option + ", OR") +
      " A NARROWER SWEEP ABOUT THE RESONANCE";
  switch (found.pattern) {
    case ResidualPattern::kBackground:
      return seen + "A BACKGROUND THAT IS NOT FLAT (A SLOPE OR A BEND ACROSS THE SWEEP)" +
             try_background;
    case ResidualPattern::kRipple:
      return seen + "A RIPPLE ACROSS THE SWEEP (A MISMATCH ON THE LINE?)" + try_background;
    case ResidualPattern::kDrift:
      return seen +
             "THE RESONANCE MOVED DURING THE SWEEP (A DRIFT OF TEMPERATURE OR POWER?). "
             "MEASURE A FASTER SWEEP, OR LET THE RESONATOR SETTLE";
    case ResidualPattern::kNone:
      break;
  }
  return {};
}

}  // namespace velor

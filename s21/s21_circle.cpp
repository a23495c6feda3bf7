#include "s21/s21_circle.h"

#include <Eigen/Core>
#include <Eigen/Eigenvalues>
#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "s21/lane_sums.h"
#include "s21/pass_least_squares.h"

namespace velor {
namespace {

constexpr double kPi = std::numbers::pi;
constexpr int kDelaysPerTurn = 20;              // delays tried per turn across the sweep
constexpr std::size_t kDelayPoints = 256;       // points at most that the delay search uses
constexpr std::size_t kSparseDelayPoints = 64;  // points of the first search of a long grid
constexpr int kSparseWindow = 3;                // steps searched either side of its minimum
constexpr int kNewtonSteps = 30;                // for the root of the circle fit
// The phase fit starts the model fit, which refines every parameter: a cost
// to eight digits places its minimum well within the model fit's first step.
constexpr double kPhaseCostTolerance = 1e-8;

// Pratt's circle fit from the points' moments about their centroid, scaled
// so the moments are of order one: the smallest root eta of the constraint's
// characteristic polynomial by Newton's method from zero, which needs no
// eigensolver. eta is the fit's mean squared algebraic distance, close to the
// mean squared distance from the circle. Nothing where Newton's method does
// not settle on a root, or the points lie on a line or a point.
struct PrattFit {
  Circle circle;
  double eta = 0.0;  // in the points' own units squared
};

// The points' moments about their centroid.
struct CentralMoments {
  std::size_t n = 0;
  ComplexD mean;
  double xx = 0.0, yy = 0.0, xy = 0.0, xz = 0.0, yz = 0.0, zz = 0.0;
};

CentralMoments MomentsOf(std::span<const ComplexD> z) {
  CentralMoments m;
  m.n = z.size();
  if (m.n == 0) return m;
  for (ComplexD p : z) m.mean += p;
  m.mean /= static_cast<double>(m.n);
  for (ComplexD p : z) {
    const double x = p.real() - m.mean.real();
    const double y = p.imag() - m.mean.imag();
    const double r2 = x * x + y * y;
    m.xx += x * x;
    m.yy += y * y;
    m.xy += x * y;
    m.xz += x * r2;
    m.yz += y * r2;
    m.zz += r2 * r2;
  }
  return m;
}

std::optional<PrattFit> PrattByNewton(const CentralMoments& moments) {
  const std::size_t n = moments.n;
  if (n < 3) return std::nullopt;
  const ComplexD mean = moments.mean;
  double xx = moments.xx, yy = moments.yy, xy = moments.xy;
  double xz = moments.xz, yz = moments.yz, zz = moments.zz;
  const double spread2 = (xx + yy) / static_cast<double>(n);
  if (!(spread2 > 0.0) || !std::isfinite(spread2)) return std::nullopt;
  const double spread = std::sqrt(spread2);
  const double by2 = 1.0 / (static_cast<double>(n) * spread2);
  const double by3 = by2 / spread;
  const double by4 = by2 / spread2;
  xx *= by2;
  yy *= by2;
  xy *= by2;
  xz *= by3;
  yz *= by3;
  zz *= by4;
  // With the moments scaled, xx + yy = 1.
  const double cov = xx * yy - xy * xy;
  const double a2 = 4.0 * cov - 3.0 - zz;
  const double a1 = zz + 4.0 * cov - xz * xz - yz * yz - 1.0;
  const double a0 = xz * xz * yy + yz * yz * xx - zz * cov - 2.0 * xz * yz * xy + cov;
  double eta = 0.0;
  double value = std::numeric_limits<double>::infinity();
  bool settled = false;
  for (int k = 0; k < kNewtonSteps; ++k) {
    const double previous_value = value;
    value = a0 + eta * (a1 + eta * (a2 + 4.0 * eta * eta));
    if (std::abs(value) > std::abs(previous_value)) return std::nullopt;
    const double slope = a1 + eta * (2.0 * a2 + 16.0 * eta * eta);
    const double previous = eta;
    eta = previous - value / slope;
    if (!std::isfinite(eta)) return std::nullopt;
    if (eta < 0.0) {
      // Round-off below an exact circle's zero.
      if (eta > -1e-12) {
        eta = 0.0;
        settled = true;
      }
      break;
    }
    if (std::abs(eta - previous) <= 1e-12 * eta + 1e-16) {
      settled = true;
      break;
    }
  }
  if (!settled) return std::nullopt;
  const double det = 2.0 * (eta * eta - eta + cov);
  const ComplexD centre{(xz * (yy - eta) - yz * xy) / det, (yz * (xx - eta) - xz * xy) / det};
  const double radius_squared = std::norm(centre) + 1.0 + 2.0 * eta;
  // A line's centre runs off to infinity (radius 1e12 spreads and more).
  if (!std::isfinite(radius_squared) || !(radius_squared < 1e24)) return std::nullopt;
  return PrattFit{{mean + spread * centre, spread * std::sqrt(radius_squared)}, eta * spread2};
}

// The same fit as an eigenproblem of the moments, for the points where
// Newton's method does not settle.
std::optional<Circle> PrattByEigenvectors(std::span<const ComplexD> z) {
  const std::size_t n = z.size();
  // Centred and scaled so the moments are of order one.
  ComplexD mean{0.0, 0.0};
  for (ComplexD p : z) mean += p;
  mean /= static_cast<double>(n);
  double spread = 0.0;
  for (ComplexD p : z) spread += std::norm(p - mean);
  spread = std::sqrt(spread / static_cast<double>(n));
  if (!(spread > 0.0) || !std::isfinite(spread)) return std::nullopt;
  Eigen::Matrix4d moments = Eigen::Matrix4d::Zero();
  for (ComplexD p : z) {
    const ComplexD u = (p - mean) / spread;
    const Eigen::Vector4d row(std::norm(u), u.real(), u.imag(), 1.0);
    moments.noalias() += row * row.transpose();
  }
  moments /= static_cast<double>(n);
  // Pratt's constraint matrix inverted: B^-1 M v = eta v.
  Eigen::Matrix4d inverse_constraint = Eigen::Matrix4d::Zero();
  inverse_constraint(0, 3) = -0.5;
  inverse_constraint(3, 0) = -0.5;
  inverse_constraint(1, 1) = 1.0;
  inverse_constraint(2, 2) = 1.0;
  Eigen::EigenSolver<Eigen::Matrix4d> solver(inverse_constraint * moments);
  if (solver.info() != Eigen::Success) return std::nullopt;
  int best = -1;
  double best_eta = std::numeric_limits<double>::infinity();
  for (int i = 0; i < 4; ++i) {
    const std::complex<double> eta = solver.eigenvalues()(i);
    if (std::abs(eta.imag()) > 1e-9 * (1.0 + std::abs(eta.real()))) continue;
    if (eta.real() < -1e-9 || eta.real() >= best_eta) continue;
    best = i;
    best_eta = eta.real();
  }
  if (best < 0) return std::nullopt;
  const Eigen::Vector4d v = solver.eigenvectors().col(best).real();
  if (!(std::abs(v(0)) > 1e-12 * v.norm())) return std::nullopt;  // a line, not a circle
  const ComplexD centre{-v(1) / (2.0 * v(0)), -v(2) / (2.0 * v(0))};
  const double radius_squared = std::norm(centre) - v(3) / v(0);
  if (!(radius_squared > 0.0)) return std::nullopt;
  return Circle{mean + spread * centre, spread * std::sqrt(radius_squared)};
}

// How far points with a delay removed lie from a circle: a spiral made by a
// wrong delay lies further.
double DelayCost(std::span<const ComplexD> turned) {
  const std::optional<PrattFit> fit = PrattByNewton(MomentsOf(turned));
  if (fit) return fit->eta;
  const std::optional<Circle> circle = PrattByEigenvectors(turned);
  if (!circle) return std::numeric_limits<double>::infinity();
  return CircleScatter(turned, *circle);
}

}  // namespace

double WrappedAngle(double angle) {
  double wrapped = std::remainder(angle, 2.0 * kPi);
  if (wrapped <= -kPi) wrapped += 2.0 * kPi;
  return wrapped;
}

std::optional<Circle> FitCircle(std::span<const ComplexD> z) {
  if (z.size() < 3) return std::nullopt;
  if (const std::optional<PrattFit> fit = PrattByNewton(MomentsOf(z))) return fit->circle;
  return PrattByEigenvectors(z);
}

double CircleScatter(std::span<const ComplexD> z, const Circle& circle) {
  double sum = 0.0;
  for (ComplexD p : z) {
    const double d = std::abs(p - circle.centre) - circle.radius;
    sum += d * d;
  }
  return sum / static_cast<double>(z.size());
}

KeptPoints EveryKth(std::span<const double> f, std::span<const ComplexD> z, std::size_t k) {
  KeptPoints kept;
  for (std::size_t i = 0; i < f.size(); i += k) {
    kept.f.push_back(f[i]);
    kept.z.push_back(z[i]);
  }
  return kept;
}

std::vector<ComplexD> WithoutDelay(std::span<const double> f, std::span<const ComplexD> z,
                                   double f_mid, double tau) {
  std::vector<ComplexD> turned(z.size());
  for (std::size_t i = 0; i < z.size(); ++i) {
    turned[i] = z[i] * std::polar(1.0, 2.0 * kPi * (f[i] - f_mid) * tau);
  }
  return turned;
}

namespace {

// The delay cost on a grid of delays centre + k step, k = -half..half.
struct DelayGrid {
  double centre = 0.0;
  double step = 0.0;
  int half = 0;
  std::vector<double> costs;
  std::size_t best = 0;  // the lowest cost's index, the centre's where it ties

  double Delay(std::size_t k) const { return centre + (static_cast<double>(k) - half) * step; }
};

// Points four to a block, as the grid turns them; the last block's spare
// lanes hold zeros, which turning keeps.
struct PointBlocks {
  std::vector<LaneComplex> z;
  std::size_t n = 0;
  Lanes last_mask = {};  // 1 in the last block's lanes that hold points
};

PointBlocks BlocksOf(std::span<const ComplexD> z) {
  PointBlocks blocks{std::vector<LaneComplex>((z.size() + kLanes - 1) / kLanes), z.size(), {}};
  for (std::size_t k = 0; k < blocks.z.size() * kLanes; ++k) {
    const ComplexD p = k < z.size() ? z[k] : ComplexD{};
    blocks.z[k / kLanes].re[k % kLanes] = p.real();
    blocks.z[k / kLanes].im[k % kLanes] = p.imag();
    blocks.last_mask[k % kLanes] = k < z.size() ? 1.0 : 0.0;
  }
  return blocks;
}

// MomentsOf, four points at a time.
[[gnu::always_inline]] inline CentralMoments BlockMomentsOf(const PointBlocks& points) {
  CentralMoments m;
  m.n = points.n;
  Lanes sum_re = {};
  Lanes sum_im = {};
  for (const LaneComplex& p : points.z) {
    sum_re += p.re;
    sum_im += p.im;
  }
  const double n = static_cast<double>(points.n);
  m.mean = {LaneTotal(sum_re) / n, LaneTotal(sum_im) / n};
  Lanes xx = {}, yy = {}, xy = {}, xz = {}, yz = {}, zz = {};
  const Lanes all = Lanes{} + 1.0;
  for (std::size_t b = 0; b < points.z.size(); ++b) {
    const Lanes mask = b + 1 < points.z.size() ? all : points.last_mask;
    const Lanes x = (points.z[b].re - m.mean.real()) * mask;
    const Lanes y = (points.z[b].im - m.mean.imag()) * mask;
    const Lanes r2 = x * x + y * y;
    xx += x * x;
    yy += y * y;
    xy += x * y;
    xz += x * r2;
    yz += y * r2;
    zz += r2 * r2;
  }
  m.xx = LaneTotal(xx);
  m.yy = LaneTotal(yy);
  m.xy = LaneTotal(xy);
  m.xz = LaneTotal(xz);
  m.yz = LaneTotal(yz);
  m.zz = LaneTotal(zz);
  return m;
}

// The delay cost where Newton's method does not settle, from the points.
[[gnu::noinline]] double DelayCostOf(const PointBlocks& points) {
  std::vector<ComplexD> z(points.n);
  for (std::size_t k = 0; k < points.n; ++k) {
    z[k] = {points.z[k / kLanes].re[k % kLanes], points.z[k / kLanes].im[k % kLanes]};
  }
  return DelayCost(z);
}

// The grid's costs: the points turned by one step at a time.
[[gnu::always_inline]] inline void GridCosts(PointBlocks& turned,
                                             const std::vector<LaneComplex>& turn_by_step,
                                             std::span<double> costs) {
  for (std::size_t k = 0; k < costs.size(); ++k) {
    if (k > 0) {
      for (std::size_t b = 0; b < turned.z.size(); ++b) turned.z[b] = turned.z[b] * turn_by_step[b];
    }
    const std::optional<PrattFit> fit = PrattByNewton(BlockMomentsOf(turned));
    costs[k] = fit ? fit->eta : DelayCostOf(turned);
  }
}

// In 256-bit vectors where the processor has them; the same bits either way.
[[gnu::target("avx2")]] void GridCostsWide(PointBlocks& turned,
                                           const std::vector<LaneComplex>& turn_by_step,
                                           std::span<double> costs) {
  GridCosts(turned, turn_by_step, costs);
}

void GridCostsNarrow(PointBlocks& turned, const std::vector<LaneComplex>& turn_by_step,
                     std::span<double> costs) {
  GridCosts(turned, turn_by_step, costs);
}

DelayGrid SearchGrid(std::span<const double> f, std::span<const ComplexD> z, double f_mid,
                     double centre, double step, int half, LaneWidth lanes) {
  DelayGrid grid{centre, step, half, std::vector<double>(static_cast<std::size_t>(2 * half + 1)),
                 static_cast<std::size_t>(half)};
  // The points turned by the grid's first delay, then by one step of it at a
  // time: a product per point in place of a sine and a cosine.
  PointBlocks turned = BlocksOf(WithoutDelay(f, z, f_mid, grid.Delay(0)));
  std::vector<ComplexD> one_step(z.size());
  for (std::size_t i = 0; i < z.size(); ++i) {
    one_step[i] = std::polar(1.0, 2.0 * kPi * (f[i] - f_mid) * step);
  }
  const std::vector<LaneComplex> turn_by_step = BlocksOf(one_step).z;
  if (WideLanes(lanes)) {
    GridCostsWide(turned, turn_by_step, grid.costs);
  } else {
    GridCostsNarrow(turned, turn_by_step, grid.costs);
  }
  for (std::size_t k = 0; k < grid.costs.size(); ++k) {
    if (grid.costs[k] < grid.costs[grid.best]) grid.best = k;
  }
  return grid;
}

}  // namespace

std::optional<double> EstimateDelay(std::span<const double> all_f, std::span<const ComplexD> all_z,
                                    double f_mid, double turns, double coarse_turns,
                                    LaneWidth lanes) {
  if (all_z.size() < 4) return std::nullopt;
  // The delay is a start for the model fit, which refines it: every k-th
  // point, up to kDelayPoints of them, sets it as well at a fraction of the
  // cost, as long as the resonance keeps points enough across it.
  const KeptPoints kept =
      EveryKth(all_f, all_z, std::max<std::size_t>(1, all_z.size() / kDelayPoints));
  const std::span<const double> f = kept.f;
  const std::span<const ComplexD> z = kept.z;
  const std::size_t n = z.size();
  std::vector<double> slopes;
  slopes.reserve(n - 1);
  for (std::size_t i = 0; i + 1 < n; ++i) {
    const double df = f[i + 1] - f[i];
    // arg(z1 / z0) as arg(z1 conj(z0)), without the division.
    if (df > 0.0) slopes.push_back(std::arg(z[i + 1] * std::conj(z[i])) / df);
  }
  if (slopes.empty()) return std::nullopt;
  std::nth_element(slopes.begin(), slopes.begin() + slopes.size() / 2, slopes.end());
  const double start = -slopes[slopes.size() / 2] / (2.0 * kPi);
  const double turn = 1.0 / (f.back() - f.front());  // one turn of phase across the sweep
  double centre = start;
  double fine_turns = turns;
  if (coarse_turns > 0.0 && turns > coarse_turns) {
    const DelayGrid coarse = SearchGrid(f, z, f_mid, centre, coarse_turns * turn,
                                        static_cast<int>(std::ceil(turns / coarse_turns)), lanes);
    if (!std::isfinite(coarse.costs[coarse.best])) return std::nullopt;
    centre = coarse.Delay(coarse.best);
    fine_turns = coarse_turns;
  }
  const double grid_step = turn / kDelaysPerTurn;
  int half = static_cast<int>(std::ceil(fine_turns * kDelaysPerTurn));
  if (const std::size_t sparse = n / kSparseDelayPoints; sparse >= 2 && half > kSparseWindow) {
    // The fine grid on every few points finds the minimum's step, as the
    // points off resonance spread from the circle at a wrong delay however
    // few they are; the points kept search a few steps either side of it.
    const KeptPoints few = EveryKth(f, z, sparse);
    const DelayGrid first = SearchGrid(few.f, few.z, f_mid, centre, grid_step, half, lanes);
    if (!std::isfinite(first.costs[first.best])) return std::nullopt;
    centre = first.Delay(first.best);
    half = kSparseWindow;
  }
  const DelayGrid grid = SearchGrid(f, z, f_mid, centre, grid_step, half, lanes);
  const std::vector<double>& costs = grid.costs;
  const std::size_t best = grid.best;
  if (!std::isfinite(costs[best])) return std::nullopt;
  const double best_tau = grid.Delay(best);
  if (best == 0 || best + 1 == costs.size()) return best_tau;
  // The vertex of the parabola through the best and its neighbours, where
  // its cost is lower still: the model fit takes the delay on from there.
  const double below = costs[best - 1];
  const double above = costs[best + 1];
  const double curvature = below - 2.0 * costs[best] + above;
  if (!(curvature > 0.0)) return best_tau;
  const double vertex = best_tau + 0.5 * grid_step * (below - above) / curvature;
  return DelayCost(WithoutDelay(f, z, f_mid, vertex)) < costs[best] ? vertex : best_tau;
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

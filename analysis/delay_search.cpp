#include "analysis/delay_search.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "analysis/lane_sums.h"

namespace velor {
namespace {

constexpr double kPi = std::numbers::pi;
constexpr int kDelaysPerTurn = 20;              // delays tried per turn across the sweep
constexpr std::size_t kDelayPoints = 256;       // points at most that the delay search uses
constexpr std::size_t kSparseDelayPoints = 64;  // points of the first search of a long grid
constexpr int kSparseWindow = 3;                // steps searched either side of its minimum

}  // namespace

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
  return CircleMisfit(z);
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

std::optional<double> MedianSlopeDelay(std::span<const double> f, std::span<const ComplexD> z) {
  std::vector<double> slopes;
  slopes.reserve(z.size());
  for (std::size_t i = 0; i + 1 < z.size(); ++i) {
    const double df = f[i + 1] - f[i];
    // arg(z1 / z0) as arg(z1 conj(z0)), without the division; a sweep may
    // run down in frequency as well as up.
    if (df != 0.0) slopes.push_back(std::arg(z[i + 1] * std::conj(z[i])) / df);
  }
  if (slopes.empty()) return std::nullopt;
  std::nth_element(slopes.begin(), slopes.begin() + static_cast<std::ptrdiff_t>(slopes.size() / 2),
                   slopes.end());
  return -slopes[slopes.size() / 2] / (2.0 * kPi);
}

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
  const std::optional<double> start = MedianSlopeDelay(f, z);
  if (!start) return std::nullopt;
  const double turn = 1.0 / (f.back() - f.front());  // one turn of phase across the sweep
  double centre = *start;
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
  return CircleMisfit(WithoutDelay(f, z, f_mid, vertex)) < costs[best] ? vertex : best_tau;
}

}  // namespace velor

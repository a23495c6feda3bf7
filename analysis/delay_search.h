#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include "analysis/circle_fit.h"
#include "analysis/lane_width.h"

namespace velor {

// Every k-th point of a sweep from the first, k >= 1.
struct KeptPoints {
  std::vector<double> f;
  std::vector<ComplexD> z;
};
KeptPoints EveryKth(std::span<const double> f, std::span<const ComplexD> z, std::size_t k);

// The points with a cable delay tau removed: z e^{2 pi i (f - f_mid) tau}.
std::vector<ComplexD> WithoutDelay(std::span<const double> f, std::span<const ComplexD> z,
                                   double f_mid, double tau);

// The delay of the median phase slope between neighbouring points, which
// the few points across a resonance barely move; nothing for fewer than two
// points at distinct frequencies.
std::optional<double> MedianSlopeDelay(std::span<const double> f, std::span<const ComplexD> z);

// The cable delay that makes the points lie best on a circle. It starts from
// the median phase slope between neighbouring points, which the few points
// across the resonance barely move, and searches `turns` turns across the
// sweep either side of it on a grid of twentieth turns, refined by the
// parabola through the best grid point and its neighbours. Where
// `coarse_turns` is above zero and below `turns`, a grid of that step finds
// the best first and the fine grid searches that far either side of it: for
// points whose delay cost falls over more than a coarse step either side of
// its minimum. Nothing when no circle can be fitted.
std::optional<double> EstimateDelay(std::span<const double> f, std::span<const ComplexD> z,
                                    double f_mid, double turns, double coarse_turns,
                                    LaneWidth lanes = LaneWidth::kWidest);

}  // namespace velor

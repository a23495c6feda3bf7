/*
 * Lays a sweep out in blocks of kLanes points and keeps its data multiplied by e^{-i (alpha +
 * omega tau)} for the last phase worked out in full. TurnTo either returns the small change from
 * that phase or refills reference_ through TurnBack and returns a zero change. A Turn is relative
 * to the reference_ of its moment, so it must be used before TurnTo is called again.
 */
#include "analysis/turned_sweep.h"

#include <algorithm>
#include <cmath>

namespace velor {

TurnedSweep::TurnedSweep(std::span<const double> x, std::span<const std::complex<double>> data,
                         double omega_per_x, double x_at_zero_omega, LaneWidth lanes)
    : wide_(WideLanes(lanes)),
      blocks_((x.size() + kLanes - 1) / kLanes),
      abscissae_(blocks_),
      data_(blocks_),
      reference_(blocks_) {
  const std::size_t n = x.size();
  // With 6 points there are 2 blocks, and k = 6 and 7 copy point 5. Each block overwrites the
  // mask, so the last one's values stand: here 1, 1, 0, 0.
  for (std::size_t k = 0; k < blocks_ * kLanes; ++k) {
    const double xk = x[std::min(k, n - 1)];
    const double omega = omega_per_x * (xk - x_at_zero_omega);
    abscissae_[k / kLanes].x[k % kLanes] = xk;
    abscissae_[k / kLanes].omega[k % kLanes] = omega;
    const std::complex<double> point = data[std::min(k, n - 1)];
    data_[k / kLanes].re[k % kLanes] = point.real();
    data_[k / kLanes].im[k % kLanes] = point.imag();
    last_block_mask_[k % kLanes] = k < n ? 1.0 : 0.0;
    largest_omega_ = std::max(largest_omega_, std::abs(omega));
  }
}

TurnedSweep::Turn TurnedSweep::TurnTo(double alpha, double tau) {
  const Turn turn{alpha - alpha_, tau - tau_};
  // The sum bounds the phase change at every point of the sweep. alpha_ and tau_ start as NaN,
  // which fails the comparison, so the first call fills reference_.
  if (std::abs(turn.d_alpha) + largest_omega_ * std::abs(turn.d_tau) <= kLargestSeriesTurn) {
    return turn;
  }
  for (std::size_t b = 0; b < blocks_; ++b) {
    reference_[b] = data_[b] * TurnBack(alpha + abscissae_[b].omega * tau);
  }
  alpha_ = alpha;
  tau_ = tau;
  return {};
}

// e^{-i phase} for a block: one sine and cosine, at its second point, and
// the series from there where the block's phases lie close to it, as they
// do on any sweep with points enough per turn.
LaneComplex TurnedSweep::TurnBack(const Lanes& phase) {
  const double anchor = phase[1];
  const Lanes x = phase - anchor;
  Lanes cos_phase, sin_phase;
  // x[1] is zero by construction and needs no test. Phases 5.00, 5.04, 5.08 and 5.12 give x =
  // -0.04, 0, 0.04 and 0.08, and take the series.
  if (std::abs(x[0]) <= kLargestSeriesTurn && std::abs(x[2]) <= kLargestSeriesTurn &&
      std::abs(x[3]) <= kLargestSeriesTurn) {
    Lanes c, s;
    SmallTurn(x, c, s);
    const double anchor_cos = std::cos(anchor);
    const double anchor_sin = std::sin(anchor);
    cos_phase = anchor_cos * c - anchor_sin * s;
    sin_phase = anchor_sin * c + anchor_cos * s;
  } else {
    for (std::size_t l = 0; l < kLanes; ++l) {
      cos_phase[l] = std::cos(phase[l]);
      sin_phase[l] = std::sin(phase[l]);
    }
  }
  return {cos_phase, -sin_phase};
}

}  // namespace velor

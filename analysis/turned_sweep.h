#pragma once

#include <complex>
#include <cstddef>
#include <limits>
#include <span>
#include <vector>

#include "analysis/lane_sums.h"
#include "analysis/lane_width.h"
#include "analysis/least_squares.h"

namespace velor {

// A sweep four points to a block, and its data turned back by a line's phase
// alpha + omega tau, with omega = omega_per_x (x - x_at_zero_omega) at each
// point's abscissa x: |model - data| is the same in that frame, and the
// line's phase drops out of every derivative's product with another. The
// turn of one pass is kept, and a later pass's data are turned from it by
// the small change of phase, whose sine and cosine a short series gives to
// the last bit: a product per point in place of a sine and a cosine. The
// last block is filled up with copies of the last point, which
// `LastBlockMask` leaves out of the sums.
class TurnedSweep {
 public:
  TurnedSweep(std::span<const double> x, std::span<const std::complex<double>> data,
              double omega_per_x, double x_at_zero_omega, LaneWidth lanes);

  // The change of phase from the kept turn to alpha + omega tau, which the
  // pass applies block by block; the kept turn is taken afresh first where
  // the change is beyond the series.
  struct Turn {
    double d_alpha = 0.0;
    double d_tau = 0.0;
  };
  Turn TurnTo(double alpha, double tau);

  // A block's data turned back by alpha + omega tau (exactly the kept turn's
  // where the change is zero).
  [[gnu::always_inline]] LaneComplex Data(std::size_t b, const Turn& turn) const {
    Lanes c, s;
    SmallTurn(turn.d_alpha + abscissae_[b].omega * turn.d_tau, c, s);
    return reference_[b] * LaneComplex{c, -s};
  }

  bool Wide() const { return wide_; }
  std::size_t Blocks() const { return blocks_; }
  const Lanes& X(std::size_t b) const { return abscissae_[b].x; }
  const Lanes& Omega(std::size_t b) const { return abscissae_[b].omega; }
  const Lanes& LastBlockMask() const { return last_block_mask_; }

 private:
  // cos x and sin x for |x| <= kLargestSeriesTurn: the terms left out are
  // below 3e-17.
  [[gnu::always_inline]] static void SmallTurn(const Lanes& x, Lanes& c, Lanes& s) {
    const Lanes x2 = x * x;
    c = 1.0 + x2 * (-1.0 / 2 + x2 * (1.0 / 24 + x2 * (-1.0 / 720 + x2 / 40320)));
    s = x * (1.0 + x2 * (-1.0 / 6 + x2 * (1.0 / 120 + x2 * (-1.0 / 5040 + x2 / 362880))));
  }

  static LaneComplex TurnBack(const Lanes& phase);

  static constexpr double kLargestSeriesTurn = 0.1;
  bool wide_;
  std::size_t blocks_;
  struct alignas(32) Abscissae {
    Lanes x;
    Lanes omega;
  };
  std::vector<Abscissae> abscissae_;
  std::vector<LaneComplex> data_;
  std::vector<LaneComplex> reference_;
  Lanes last_block_mask_ = {};
  double alpha_ = std::numeric_limits<double>::quiet_NaN();
  double tau_ = std::numeric_limits<double>::quiet_NaN();
  double largest_omega_ = 0.0;
};

// One pass of a model over the turned sweep: the NormalEquations of the
// residuals model - data, in the scaled parameters. The model gives a
// block's residuals r and derivatives g from its abscissae and turned data:
//   static constexpr int kParameters;
//   void Block(const Lanes& x, const Lanes& omega, const LaneComplex& data,
//              LaneComplex (&g)[kParameters], LaneComplex& r) const;
// The last block's copies of the last point are masked out.
template <typename Model>
[[gnu::always_inline]] inline NormalEquations<Model::kParameters> SumBlocks(
    const Model& model, const TurnedSweep& sweep, const TurnedSweep::Turn& turn) {
  constexpr int M = Model::kParameters;
  LaneSums<M> sums;
  LaneComplex g[M];
  LaneComplex r;
  const std::size_t last = sweep.Blocks() - 1;
  for (std::size_t b = 0; b < last; ++b) {
    model.Block(sweep.X(b), sweep.Omega(b), sweep.Data(b, turn), g, r);
    sums.Add(g, r);
  }
  model.Block(sweep.X(last), sweep.Omega(last), sweep.Data(last, turn), g, r);
  const Lanes mask = sweep.LastBlockMask();
  for (LaneComplex& gi : g) gi = gi * mask;
  sums.Add(g, r * mask);
  return sums.Equations();
}

// The pass in 256-bit vectors where the processor has them; the same
// operations lane by lane either way, so the same bits.
template <typename Model>
[[gnu::target("avx2")]] NormalEquations<Model::kParameters> SumBlocksWide(
    const Model& model, const TurnedSweep& sweep, const TurnedSweep::Turn& turn) {
  return SumBlocks(model, sweep, turn);
}

template <typename Model>
NormalEquations<Model::kParameters> SumBlocksNarrow(const Model& model, const TurnedSweep& sweep,
                                                    const TurnedSweep::Turn& turn) {
  return SumBlocks(model, sweep, turn);
}

template <typename Model>
NormalEquations<Model::kParameters> SweepPass(const Model& model, const TurnedSweep& sweep,
                                              const TurnedSweep::Turn& turn) {
  if (sweep.Wide()) return SumBlocksWide(model, sweep, turn);
  return SumBlocksNarrow(model, sweep, turn);
}

}  // namespace velor

#include "s21/s21_model_fit.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <utility>
#include <vector>

#include "s21/lane_sums.h"
#include "s21/pass_least_squares.h"

namespace velor {
namespace {

constexpr double kPi = std::numbers::pi;
constexpr int kMaxIterations = 200;

using ComplexD = std::complex<double>;

// The sweep four points to a block, and its data turned back by the
// environment's phase alpha + omega tau, with omega = -2 pi (f - f_mid):
// |model - data| is the same in that frame, and the phase drops out of every
// derivative's product with another. The turn of one pass is kept, and a
// later pass's data are turned from it by the small change of phase, whose
// sine and cosine a short series gives to the last bit: a product per point
// in place of a sine and a cosine. The last block is filled up with copies
// of the last point, which `LastBlockMask` leaves out of the sums.
class UnturnedData {
 public:
  explicit UnturnedData(const S21Points& points)
      : wide_(WideLanes(points.lanes)),
        blocks_((points.f.size() + kLanes - 1) / kLanes),
        frequencies_(blocks_),
        data_(blocks_),
        reference_(blocks_) {
    const std::size_t n = points.f.size();
    for (std::size_t k = 0; k < blocks_ * kLanes; ++k) {
      const double f = points.f[std::min(k, n - 1)];
      const double omega = -2.0 * kPi * (f - points.f_mid);
      frequencies_[k / kLanes].f[k % kLanes] = f;
      frequencies_[k / kLanes].omega[k % kLanes] = omega;
      const ComplexD data = points.s21[std::min(k, n - 1)];
      data_[k / kLanes].re[k % kLanes] = data.real();
      data_[k / kLanes].im[k % kLanes] = data.imag();
      last_block_mask_[k % kLanes] = k < n ? 1.0 : 0.0;
      largest_omega_ = std::max(largest_omega_, std::abs(omega));
    }
  }

  // The change of phase from the kept turn to alpha + omega tau, which the
  // pass applies block by block; the kept turn is taken afresh first where
  // the change is beyond the series.
  struct Turn {
    double d_alpha = 0.0;
    double d_tau = 0.0;
  };
  Turn TurnTo(double alpha, double tau) {
    const Turn turn{alpha - alpha_, tau - tau_};
    if (std::abs(turn.d_alpha) + largest_omega_ * std::abs(turn.d_tau) <= kLargestSeriesTurn) {
      return turn;
    }
    for (std::size_t b = 0; b < blocks_; ++b) {
      reference_[b] = data_[b] * TurnBack(alpha + frequencies_[b].omega * tau);
    }
    alpha_ = alpha;
    tau_ = tau;
    return {};
  }

  // A block's data turned back by alpha + omega tau (exactly the kept turn's
  // where the change is zero).
  [[gnu::always_inline]] LaneComplex Data(std::size_t b, const Turn& turn) const {
    Lanes c, s;
    SmallTurn(turn.d_alpha + frequencies_[b].omega * turn.d_tau, c, s);
    return reference_[b] * LaneComplex{c, -s};
  }

  bool Wide() const { return wide_; }
  std::size_t Blocks() const { return blocks_; }
  const Lanes& F(std::size_t b) const { return frequencies_[b].f; }
  const Lanes& Omega(std::size_t b) const { return frequencies_[b].omega; }
  const Lanes& LastBlockMask() const { return last_block_mask_; }

 private:
  // cos x and sin x for |x| <= kLargestSeriesTurn: the terms left out are
  // below 3e-17.
  [[gnu::always_inline]] static void SmallTurn(const Lanes& x, Lanes& c, Lanes& s) {
    const Lanes x2 = x * x;
    c = 1.0 + x2 * (-1.0 / 2 + x2 * (1.0 / 24 + x2 * (-1.0 / 720 + x2 / 40320)));
    s = x * (1.0 + x2 * (-1.0 / 6 + x2 * (1.0 / 120 + x2 * (-1.0 / 5040 + x2 / 362880))));
  }

  // e^{-i phase} for a block: one sine and cosine, at its second point, and
  // the series from there where the block's phases lie close to it, as they
  // do on any sweep with points enough per turn.
  static LaneComplex TurnBack(const Lanes& phase) {
    const double anchor = phase[1];
    const Lanes x = phase - anchor;
    Lanes cos_phase, sin_phase;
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

  static constexpr double kLargestSeriesTurn = 0.1;
  bool wide_;
  std::size_t blocks_;
  struct alignas(32) Frequencies {
    Lanes f;
    Lanes omega;
  };
  std::vector<Frequencies> frequencies_;
  std::vector<LaneComplex> data_;
  std::vector<LaneComplex> reference_;
  Lanes last_block_mask_ = {};
  double alpha_ = std::numeric_limits<double>::quiet_NaN();
  double tau_ = std::numeric_limits<double>::quiet_NaN();
  double largest_omega_ = 0.0;
};

using NotchVector = Eigen::Matrix<double, kNotchParameters, 1>;
using TransmissionVector = Eigen::Matrix<double, kTransmissionParameters, 1>;

// L = 1/(1 + 2i QL x) for a block, x = f/FL - 1.
[[gnu::always_inline]] inline LaneComplex Lorentzian(const Lanes& x, double ql) {
  const Lanes y = 2.0 * ql * x;
  const Lanes den = 1.0 / (1.0 + y * y);
  return {den, -y * den};
}

// S21 = a e^{i alpha} e^{-2 pi i (f - f_mid) tau} [1 - (QL/|Qc^|) e^{i phi} L],
// L = 1/(1 + 2i QL (f/FL - 1)), at p: a block's residuals and derivatives by
// the scaled parameters, in the frame of the turned data.
class NotchBlocks {
 public:
  static constexpr int kParameters = kNotchParameters;

  NotchBlocks(const NotchVector& p, const NotchVector& scale)
      : a_(p(kA)),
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
    r = LaneComplex{a_ * resonator.re - data.re, a_ * resonator.im - data.im};
    const LaneComplex i_resonator = TimesI(resonator);
    g[kA] = resonator * to_a_;
    g[kAlpha] = i_resonator * to_alpha_;
    g[kTau] = i_resonator * (omega * to_tau_);
    // dL/dFL = 2i QL f/FL^2 L^2, dL/dQL = -2i x L^2.
    g[kFr] = i_cl2 * (to_fr_ * f);
    g[kQl] = i_cl2 * (to_ql_lorentz_ * x) - cl * to_ql_coupling_;
    g[kQcAbs] = cl * to_qc_;
    g[kPhi] = TimesI(cl) * to_phi_;
  }

 private:
  double a_, ql_, inverse_fr_, coupling_re_, coupling_im_;
  double to_a_, to_alpha_, to_tau_, to_fr_, to_ql_lorentz_, to_ql_coupling_, to_qc_, to_phi_;
};

// S21 = g e^{i alpha} e^{-2 pi i (f - f_mid) tau} L, with g the peak.
class TransmissionBlocks {
 public:
  static constexpr int kParameters = kTransmissionParameters;

  TransmissionBlocks(const TransmissionVector& p, const TransmissionVector& scale)
      : peak_(p(kPeak)),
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
    r = LaneComplex{peak_ * lorentz.re - data.re, peak_ * lorentz.im - data.im};
    const LaneComplex i_lorentz = TimesI(lorentz);
    g[kPeak] = lorentz * to_peak_;
    g[kPeakPhase] = i_lorentz * to_phase_;
    g[kTTau] = i_lorentz * (omega * to_tau_);
    g[kTFr] = i_lorentz2 * (to_fr_ * f);
    g[kTQl] = i_lorentz2 * (to_ql_ * x);
  }

 private:
  double peak_, ql_, inverse_fr_;
  double to_peak_, to_phase_, to_tau_, to_fr_, to_ql_;
};

// One pass over the blocks; the last block's copies of the last point are
// masked out.
template <typename Model>
[[gnu::always_inline]] inline NormalEquations<Model::kParameters> SumBlocks(
    const Model& model, const UnturnedData& sweep, const UnturnedData::Turn& turn) {
  constexpr int M = Model::kParameters;
  LaneSums<M> sums;
  LaneComplex g[M];
  LaneComplex r;
  const std::size_t last = sweep.Blocks() - 1;
  for (std::size_t b = 0; b < last; ++b) {
    model.Block(sweep.F(b), sweep.Omega(b), sweep.Data(b, turn), g, r);
    sums.Add(g, r);
  }
  model.Block(sweep.F(last), sweep.Omega(last), sweep.Data(last, turn), g, r);
  const Lanes mask = sweep.LastBlockMask();
  for (LaneComplex& gi : g) gi = gi * mask;
  sums.Add(g, r * mask);
  return sums.Equations();
}

// The pass in 256-bit vectors where the processor has them; the same
// operations lane by lane either way, so the same bits.
template <typename Model>
[[gnu::target("avx2")]] NormalEquations<Model::kParameters> SumBlocksWide(
    const Model& model, const UnturnedData& sweep, const UnturnedData::Turn& turn) {
  return SumBlocks(model, sweep, turn);
}

template <typename Model>
NormalEquations<Model::kParameters> SumBlocksNarrow(const Model& model, const UnturnedData& sweep,
                                                    const UnturnedData::Turn& turn) {
  return SumBlocks(model, sweep, turn);
}

template <typename Model>
NormalEquations<Model::kParameters> Pass(const Model& model, const UnturnedData& sweep,
                                         const UnturnedData::Turn& turn) {
  if (sweep.Wide()) return SumBlocksWide(model, sweep, turn);
  return SumBlocksNarrow(model, sweep, turn);
}

NormalEquations<kNotchParameters> NotchPass(UnturnedData& unturned, const NotchVector& p,
                                            const NotchVector& scale) {
  return Pass(NotchBlocks(p, scale), unturned, unturned.TurnTo(p(kAlpha), p(kTau)));
}

NormalEquations<kTransmissionParameters> TransmissionPass(UnturnedData& unturned,
                                                          const TransmissionVector& p,
                                                          const TransmissionVector& scale) {
  return Pass(TransmissionBlocks(p, scale), unturned, unturned.TurnTo(p(kPeakPhase), p(kTTau)));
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
      [&](const Vector& q) { return pass(unturned, Vector(start + s.cwiseProduct(q)), s); },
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

// The S21 model fits' sums in 256-bit and in 128-bit vectors give the same bits:
// a machine without the wide vectors gets the results of one with them.
// (Where the processor has no wide vectors both runs are narrow.)
#include <gtest/gtest.h>

#include <Eigen/Core>
#include <optional>

#include "s21/s21_model_fit.h"
#include "s21/s21_simulation.h"

namespace velor {
namespace {

using testing::S21Truth;

S21Truth Noisy(ResonanceKind kind, int points, double turns) {
  S21Truth t;
  t.kind = kind;
  t.phi = 0.3;
  t.turns = turns;
  t.snr = 30.0;
  t.points = points;  // 403 and 1601 leave a last block of 3 and 1 points
  return t;
}

TEST(S21LaneWidth, ModelFitsGiveTheSameBitsInEitherWidth) {
  for (const S21Truth& t :
       {Noisy(ResonanceKind::kNotch, 1601, 3.0), Noisy(ResonanceKind::kNotch, 403, 0.5),
        Noisy(ResonanceKind::kTransmission, 1601, 2.0),
        Noisy(ResonanceKind::kTransmission, 403, 4.0)}) {
    SCOPED_TRACE(t.points);
    const testing::S21Sweep sweep = testing::Simulate(t, 11);
    const double f_mid = 0.5 * (sweep.f.front() + sweep.f.back());
    const bool notch = t.kind == ResonanceKind::kNotch;
    // From a start off the truth, so that the fit takes several passes.
    Eigen::VectorXd p0;
    Eigen::VectorXd scale;
    const double span = sweep.f.back() - sweep.f.front();
    if (notch) {
      p0.resize(kNotchParameters);
      p0 << 0.9 * t.a, 0.5, t.Tau(), t.fr * (1.0 + 0.1 / t.Ql()), 1.1 * t.Ql(), 0.9 * t.QcAbs(),
          0.1;
      scale.resize(kNotchParameters);
      scale << t.a, 1.0, 1.0 / span, t.fr / t.Ql(), t.Ql(), t.QcAbs(), 1.0;
    } else {
      p0.resize(kTransmissionParameters);
      p0 << 0.9 * t.Diameter(), 0.5, t.Tau(), t.fr * (1.0 + 0.1 / t.Ql()), 1.1 * t.Ql();
      scale.resize(kTransmissionParameters);
      scale << t.Diameter(), 1.0, 1.0 / span, t.fr / t.Ql(), t.Ql();
    }
    const auto fit = notch ? FitNotchModel : FitTransmissionModel;
    const std::optional<S21ModelFit> in_wide =
        fit({sweep.f, sweep.s21, f_mid, LaneWidth::kWidest}, p0, scale, S21Start::kRough);
    const std::optional<S21ModelFit> in_narrow =
        fit({sweep.f, sweep.s21, f_mid, LaneWidth::kNarrow}, p0, scale, S21Start::kRough);
    ASSERT_TRUE(in_wide && in_narrow);
    EXPECT_GT(in_wide->iterations, 2);
    EXPECT_EQ(in_wide->p, in_narrow->p);
    EXPECT_EQ(in_wide->covariance, in_narrow->covariance);
    EXPECT_EQ(in_wide->residual, in_narrow->residual);
    const int ql = notch ? static_cast<int>(kQl) : static_cast<int>(kTQl);
    EXPECT_NEAR(in_wide->p(ql), t.Ql(), 0.05 * t.Ql());
  }
}

}  // namespace
}  // namespace velor

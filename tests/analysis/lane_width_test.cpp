// The delay search's and the refined fit's sums in 256-bit and in 128-bit
// vectors give the same bits: a machine without the wide vectors gets the
// results of one with them. (Where the processor has no wide vectors both
// runs are narrow.)
#include <gtest/gtest.h>

#include <complex>
#include <numbers>
#include <optional>
#include <random>
#include <vector>

#include "analysis/delay_search.h"
#include "analysis/refined_fit.h"
#include "readings_test_support.h"

namespace velor::testing {
namespace {

constexpr double kBandwidths = 3.0;  // either side of the resonance

struct Sampled {
  std::vector<double> f;
  std::vector<std::complex<double>> w;
};

// A critically coupled resonator behind a line of `turns` turns across the
// sweep, in double precision, with noise.
Sampled Sample(const Resonator& r, int points, double turns) {
  const double per_bandwidth = std::numbers::pi * turns / kBandwidths;
  const Measured m{r, 1.0, 0.5, per_bandwidth, {}};
  std::mt19937 generator(3);
  Sampled s;
  for (int i = 0; i < points; ++i) {
    const double x = -kBandwidths + 2.0 * kBandwidths * i / (points - 1);
    const double f = r.fL * (1.0 + x / r.QL);
    const Complex64 w = m.At(f);
    s.f.push_back(f);
    s.w.emplace_back(w.re + 0.01 * Gaussian(generator), w.im + 0.01 * Gaussian(generator));
  }
  return s;
}

TEST(LaneWidth, DelaySearchAndRefinedFitGiveTheSameBitsInEitherWidth) {
  const Resonator r = LosslessResonator(3.0, 10000.0, 1.0, -0.6);
  struct Case {
    int points;  // 403 and 1601 leave a last block of 3 and 1 points
    double turns;
    double coarse_turns;  // a coarse grid first, or the fine grid alone
    bool line_length;
  };
  for (const Case c :
       {Case{403, 3.0, 0.0, true}, Case{1601, 0.5, 0.25, true}, Case{1601, 0.0, 0.0, false}}) {
    SCOPED_TRACE(c.points);
    const Sampled s = Sample(r, c.points, c.turns);
    const double f_mid = 0.5 * (s.f.front() + s.f.back());
    const std::optional<double> wide =
        EstimateDelay(s.f, s.w, f_mid, 2.0, c.coarse_turns, LaneWidth::kWidest);
    const std::optional<double> narrow =
        EstimateDelay(s.f, s.w, f_mid, 2.0, c.coarse_turns, LaneWidth::kNarrow);
    ASSERT_TRUE(wide && narrow);
    EXPECT_EQ(*wide, *narrow);

    // From a start off the truth, so that the fit takes several passes.
    CircleModel start;
    start.fref = r.fL;
    start.g = 1.05 * r.QL;
    start.u0 = 0.1 / r.QL;
    start.SD = std::polar(1.0, 0.6) * std::complex<double>(r.SDET.re, r.SDET.im);
    start.B =
        std::polar(0.9, 0.5) * std::complex<double>(r.WRES.re - r.SDET.re, r.WRES.im - r.SDET.im);
    const std::optional<RefinedFit> in_wide =
        RefineCircle(s.f, s.w, start, c.line_length, LaneWidth::kWidest);
    const std::optional<RefinedFit> in_narrow =
        RefineCircle(s.f, s.w, start, c.line_length, LaneWidth::kNarrow);
    ASSERT_TRUE(in_wide && in_narrow);
    EXPECT_GT(in_wide->iterations, 2);
    EXPECT_EQ(in_wide->model.SD, in_narrow->model.SD);
    EXPECT_EQ(in_wide->model.B, in_narrow->model.B);
    EXPECT_EQ(in_wide->model.g, in_narrow->model.g);
    EXPECT_EQ(in_wide->model.u0, in_narrow->model.u0);
    EXPECT_EQ(in_wide->model.tau, in_narrow->model.tau);
    EXPECT_EQ(in_wide->covariance, in_narrow->covariance);
    EXPECT_EQ(in_wide->bias, in_narrow->bias);
    EXPECT_EQ(in_wide->residual, in_narrow->residual);
    EXPECT_NEAR(in_wide->model.LoadedQ(), r.QL, 0.02 * r.QL);
  }
}

}  // namespace
}  // namespace velor::testing

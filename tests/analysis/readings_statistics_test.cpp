// The refined fit over many noisy sweeps: no bias from the noise, and
// statistical uncertainties that cover the truth as often as 1 sigma should.

#include <gtest/gtest.h>

#include <cmath>

#include "readings_test_support.h"

namespace velor::testing {
namespace {

const Measured kCritical{LosslessResonator(9.9, 5000.0, 1.0, 3.0), 1.0, 0.0, 0.0, {}};
const Measured kLossyUnder{
    LossyResonator(2.4, 12000.0, 0.5, Polar(0.9, -2.2), 0.4), 1.0, 0.0, 0.0, {}};

FitOptions Refined() {
  FitOptions o;
  o.refine = true;
  return o;
}

FitOptions Statistical() {
  FitOptions o;
  o.statistical_uncertainty = true;
  return o;
}

struct MeanErrors {
  double QL = 0.0;
  double Q0 = 0.0;
};

MeanErrors MeanRelativeErrors(const Measured& m, double K, Sweep sweep, const FitOptions& options,
                              int seeds) {
  MeanErrors mean;
  for (int seed = 1; seed <= seeds; ++seed) {
    sweep.seed = static_cast<unsigned>(seed);
    const Analysis a = AnalyseMeasured(m, sweep, options);
    EXPECT_FALSE(a.reading.refine_failed);
    mean.QL += RelativeError(a.result.QL, m.resonator.QL) / seeds;
    mean.Q0 += RelativeError(a.result.Q0, (1.0 + K) * m.resonator.QL) / seeds;
  }
  return mean;
}

TEST(RefinedFit, RemovesTheBiasThatNoiseGivesTheClassicFit) {
  const Sweep sweep{1601, 2.0, 0.03, 0};
  const MeanErrors classic = MeanRelativeErrors(kCritical, 1.0, sweep, FitOptions{}, 50);
  const MeanErrors refined = MeanRelativeErrors(kCritical, 1.0, sweep, Refined(), 50);
  // The classic fit reads both low by about 2 %; the refined one within 0.2 %.
  EXPECT_LT(classic.QL, -0.01);
  EXPECT_LT(std::abs(refined.QL), 0.002) << refined.QL;
  EXPECT_LT(std::abs(refined.Q0), 0.002) << refined.Q0;
}

TEST(RefinedFit, StatisticalUncertaintiesCoverTheTruthAsOneSigmaShould) {
  // 200 sweeps of each of two resonators: the truth within 1 sigma in about
  // 68 % of them for each of QL, Q0 and K.
  for (const auto& [m, K] : {std::pair{kCritical, 1.0}, std::pair{kLossyUnder, 0.5}}) {
    int covered_QL = 0;
    int covered_Q0 = 0;
    int covered_K = 0;
    constexpr int kSweeps = 200;
    for (int seed = 1; seed <= kSweeps; ++seed) {
      const Sweep sweep{201, 2.0, 0.01, static_cast<unsigned>(seed)};
      const Analysis a = AnalyseMeasured(m, sweep, Statistical());
      ASSERT_TRUE(a.reading.statistical);
      const double QL = m.resonator.QL;
      covered_QL += std::abs(a.result.QL - QL) <= a.reading.sigma_QL;
      covered_Q0 += std::abs(a.result.Q0 - (1.0 + K) * QL) <= a.reading.sigma_Q0;
      covered_K += std::abs(a.result.K - K) <= a.reading.sigma_K;
    }
    SCOPED_TRACE(::testing::Message() << "K " << K);
    for (int covered : {covered_QL, covered_Q0, covered_K}) {
      EXPECT_GE(covered, 120) << covered;  // 60 %
      EXPECT_LE(covered, 152) << covered;  // 76 %
    }
  }
}

TEST(RefinedFit, StatisticalUncertaintiesFallAsOneOverTheRootOfThePoints) {
  double sigma_201 = 0.0;
  double sigma_1601 = 0.0;
  for (unsigned seed = 1; seed <= 5; ++seed) {
    sigma_201 += AnalyseMeasured(kCritical, {201, 2.0, 0.01, seed}, Statistical()).reading.sigma_QL;
    sigma_1601 +=
        AnalyseMeasured(kCritical, {1601, 2.0, 0.01, seed}, Statistical()).reading.sigma_QL;
  }
  // sqrt(1601 / 201) = 2.82
  EXPECT_NEAR(sigma_201 / sigma_1601, 2.82, 0.25);
}

}  // namespace
}  // namespace velor::testing

// The structure test on residuals: noise alone passes, with or without a
// few outliers; a slope, a ripple and a drift that speeds up are named.
#include "analysis/residual_structure.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <random>
#include <vector>

namespace velor {
namespace {

using Cx = std::complex<double>;

constexpr double kFL = 5e9;
constexpr double kQL = 1e4;
constexpr double kNoise = 0.004;

// A notch circle of diameter 0.5 through 0.3 e^{i}, 8 linewidths wide.
Cx Model(double f) {
  const Cx lorentz = 1.0 / (1.0 + 2.0 * Cx(0.0, 1.0) * kQL * (f / kFL - 1.0));
  return std::polar(0.3, 1.0) * (1.0 - 0.5 * lorentz);
}

struct Fault {
  double slope = 0.0;     // relative, across the sweep
  double ripple = 0.0;    // relative, one and a half periods across the sweep
  double speeding = 0.0;  // drift in linewidths, growing with the square of the time
  double outliers = 0.0;  // share of points 8 noise levels off
};

struct Points {
  std::vector<double> f;
  std::vector<Cx> w;
};

Points Sweep(const Fault& fault, unsigned seed) {
  std::mt19937_64 random(seed);
  std::normal_distribution<double> noise(0.0, kNoise);
  std::uniform_real_distribution<double> uniform(0.0, 1.0);
  Points p;
  const int n = 401;
  for (int k = 0; k < n; ++k) {
    const double x = 2.0 * k / (n - 1) - 1.0;
    const double f = kFL * (1.0 + 4.0 * x / kQL);
    const double moved = f - fault.speeding * x * x * kFL / kQL;
    const double background =
        (1.0 + 0.5 * fault.slope * x) * (1.0 + fault.ripple * std::sin(3.0 * std::numbers::pi * x));
    Cx w = Model(moved) * background + Cx(noise(random), noise(random));
    if (uniform(random) < fault.outliers) w += 8.0 * kNoise;
    p.f.push_back(f);
    p.w.push_back(w);
  }
  return p;
}

TEST(ResidualStructure, NamesEachPatternAndPassesNoise) {
  struct Case {
    const char* name;
    Fault fault;
    ResidualPattern pattern;
  };
  const Case cases[] = {
      {"noise", {}, ResidualPattern::kNone},
      {"outliers", {.outliers = 0.02}, ResidualPattern::kNone},
      {"slope", {.slope = 0.03}, ResidualPattern::kBackground},
      {"slope with outliers", {.slope = 0.03, .outliers = 0.02}, ResidualPattern::kBackground},
      {"ripple", {.ripple = 0.02}, ResidualPattern::kRipple},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (unsigned seed = 1; seed <= 5; ++seed) {
      const Points p = Sweep(c.fault, seed);
      const ResidualStructure found = ExamineResiduals(p.f, p.w, Model, kNoise, kFL, kQL);
      EXPECT_EQ(found.pattern, c.pattern) << "seed " << seed << ", " << found.significance;
      if (c.fault.outliers == 0.0) {
        EXPECT_EQ(found.outliers, 0);
      } else {
        EXPECT_GT(found.outliers, 0);
      }
    }
  }
}

// Against the model without the drift, a resonance that moved shows along
// every group of directions: the test sees it, whatever name it gives.
TEST(ResidualStructure, SeesADriftThatSpeedsUp) {
  for (unsigned seed = 1; seed <= 5; ++seed) {
    const Points p = Sweep({.speeding = 1.5}, seed);
    EXPECT_NE(ExamineResiduals(p.f, p.w, Model, kNoise, kFL, kQL).pattern, ResidualPattern::kNone);
  }
}

TEST(ResidualStructure, TrimmedResidualLeavesIsolatedOutliersOut) {
  Points p = Sweep({}, 7);
  p.w[100] += 30.0 * kNoise;
  p.w[300] += Cx(0.0, -30.0 * kNoise);
  // Neighbours beyond the limit together are a misfit, not outliers.
  p.w[200] += 30.0 * kNoise;
  p.w[201] += 30.0 * kNoise;
  const ResidualStructure found = ExamineResiduals(p.f, p.w, Model, kNoise, kFL, kQL);
  EXPECT_EQ(found.outliers, 2);
  EXPECT_GT(found.trimmed_residual, 1.5 * kNoise);  // the pair stays in
  p.w[200] -= 30.0 * kNoise;
  p.w[201] -= 30.0 * kNoise;
  EXPECT_NEAR(ExamineResiduals(p.f, p.w, Model, kNoise, kFL, kQL).trimmed_residual, kNoise,
              0.1 * kNoise);
}

TEST(ResidualStructure, TooFewPointsOrNoNoiseFindNothing) {
  const Points p = Sweep({.slope = 0.2}, 3);
  const std::span<const double> f(p.f.data(), 19);
  const std::span<const Cx> w(p.w.data(), 19);
  EXPECT_EQ(ExamineResiduals(f, w, Model, kNoise, kFL, kQL).pattern, ResidualPattern::kNone);
  EXPECT_EQ(ExamineResiduals(p.f, p.w, Model, 0.0, kFL, kQL).pattern, ResidualPattern::kNone);
  EXPECT_EQ(ExamineResiduals(p.f, p.w, Model, kNoise, kFL, std::nan("")).pattern,
            ResidualPattern::kNone);
}

}  // namespace
}  // namespace velor

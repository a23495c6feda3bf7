// Resonators of known loaded Q, coupling, coupling loss, line attenuation,
// line length and noise, analysed with each reading beyond the classic fit.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "readings_test_support.h"

namespace velor::testing {
namespace {

FitOptions With(bool refine, bool line_length, bool line_loss, bool statistical = false) {
  FitOptions o;
  o.refine = refine;
  o.line_length = line_length;
  o.line_loss = line_loss;
  o.statistical_uncertainty = statistical;
  return o;
}

struct Case {
  const char* name;
  Measured measured;
  double K;  // of the coupling itself
  Sweep sweep;
  FitOptions options;
  double tolerance;  // relative, on QL, Q0 and K
};

Measured Behind(Resonator r, double attenuation, double line_phase, double radians_per_bandwidth) {
  return {r, attenuation, line_phase, radians_per_bandwidth, {}};
}

const Case kCases[] = {
    {"lossless coupling behind a -6 dB line, line loss",
     Behind(LosslessResonator(5.0, 8000.0, 0.7, 2.0), 0.5, 0.4, 0.0),
     0.7,
     {201, 2.0, 0.001, 1},
     With(false, false, true),
     0.01},
    {"over-coupled behind a -20 dB line, line loss",
     Behind(LosslessResonator(7.1, 250000.0, 2.5, -1.0), 0.1, 0.0, 0.0),
     2.5,
     {401, 1.5, 0.0002, 2},
     With(false, false, true),
     0.01},
    {"lossy coupling behind a line of some length, line length",
     Behind(LossyResonator(3.6, 3000.0, 0.5, Polar(0.85, 2.9), 0.3), 1.0, 0.0, 0.6),
     0.5,
     {201, 3.0, 0.001, 3},
     With(false, true, false),
     0.005},
    {"lossless coupling behind a lossy line of some length, both",
     Behind(LosslessResonator(1.2, 20000.0, 0.4, 0.7), 0.7, 1.0, 0.4),
     0.4,
     {201, 2.0, 0.001, 4},
     With(false, true, true),
     0.01},
    {"critical lossless coupling, noise 0.01, refined",
     Behind(LosslessResonator(9.9, 5000.0, 1.0, 3.0), 1.0, 0.0, 0.0),
     1.0,
     {801, 2.0, 0.01, 5},
     With(true, false, false),
     0.01},
    {"lossy under-coupled, noise 0.005, refined with uncertainties",
     Behind(LossyResonator(1.25, 20000.0, 0.3, Polar(0.8, -1.0), -0.5), 1.0, 0.0, 0.0),
     0.3,
     {401, 2.0, 0.005, 6},
     With(false, false, false, true),
     0.02},
};

// The report lines before the port's results: the classic fit's blocks.
std::vector<std::string> FitBlocks(const std::vector<std::string>& report) {
  const auto results = std::find_if(report.begin(), report.end(), [](const std::string& line) {
    return line == " LOSSY COUPLING" || line == " LOSSLESS COUPLING";
  });
  return {report.begin(), results};
}

TEST(ReadingsSimulation, EachReadingFindsTheTruthAndLeavesTheClassicFitAlone) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const Resonator& r = c.measured.resonator;
    const double Q0 = (1.0 + c.K) * r.QL;
    const Analysis classic = AnalyseMeasured(c.measured, c.sweep, FitOptions{}, 4);
    const Analysis a = AnalyseMeasured(c.measured, c.sweep, c.options, 4);
    ASSERT_FALSE(a.fit_failed);
    ASSERT_TRUE(a.reading.used);
    EXPECT_FALSE(a.reading.refine_failed);
    EXPECT_LT(std::abs(RelativeError(a.result.QL, r.QL)), c.tolerance) << a.result.QL;
    EXPECT_LT(std::abs(RelativeError(a.result.Q0, Q0)), c.tolerance) << a.result.Q0;
    EXPECT_LT(std::abs(RelativeError(a.result.K, c.K)), c.tolerance) << a.result.K;
    EXPECT_LT(std::abs(RelativeError(a.result.FL, r.fL)), 0.05 / r.QL) << a.result.FL;
    if (c.options.line_loss) {
      EXPECT_NEAR(a.reading.line_loss_db, 20.0 * std::log10(c.measured.attenuation), 0.05);
      EXPECT_EQ(a.LOSSY, 0);
      EXPECT_EQ(a.result.KS, 0.0F);
    }
    if (c.options.line_length) {
      // radians per loaded bandwidth as the model's slope per unit of frequency
      const double expected = -c.measured.radians_per_bandwidth * r.QL / r.fL;
      EXPECT_NEAR(a.reading.phase_slope, expected, 0.02 * std::abs(expected) + 1e-9);
    }
    // The classic fit and its report blocks are the same with or without
    // the readings; only the results the reading gives differ.
    ASSERT_FALSE(FitBlocks(classic.report).empty());
    EXPECT_EQ(FitBlocks(a.report), FitBlocks(classic.report));
    EXPECT_EQ(a.result.DQL, classic.result.DQL);
    EXPECT_EQ(a.result.DK, classic.result.DK);
  }
}

TEST(ReadingsSimulation, TheClassicReadingMissesWhatTheLineDoes) {
  // The reason for the options: behind a lossy line the classic reading
  // takes the line's loss for coupling loss, and a line's length skews QL.
  const Analysis loss = AnalyseMeasured(kCases[0].measured, kCases[0].sweep, FitOptions{});
  EXPECT_GT(std::abs(RelativeError(loss.result.K, kCases[0].K)), 0.3) << loss.result.K;
  const Analysis length = AnalyseMeasured(kCases[2].measured, kCases[2].sweep, FitOptions{});
  EXPECT_GT(std::abs(RelativeError(length.result.QL, kCases[2].measured.resonator.QL)), 0.02)
      << length.result.QL;
}

}  // namespace
}  // namespace velor::testing

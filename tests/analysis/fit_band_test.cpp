// The fit band: a sweep much wider than the resonance, over a sloping
// background, fitted again on the points near the resonance.

#include "analysis/fit_band.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "readings_test_support.h"

namespace velor::testing {
namespace {

// +-8 loaded bandwidths, 401 points, over a background that slopes by 0.02
// per bandwidth.
const Measured kSloping{LosslessResonator(4.0, 2500.0, 0.8, 2.5), 1.0, 0.0, 0.0, {0.02, -0.01}};
const Sweep kWide{401, 8.0, 0.001, 1};

FitOptions Band(double bandwidths) {
  FitOptions o;
  o.fit_band = bandwidths;
  return o;
}

bool Contains(const std::vector<std::string>& lines, const std::string& text) {
  return std::any_of(lines.begin(), lines.end(),
                     [&](const std::string& l) { return l.find(text) != std::string::npos; });
}

TEST(FitBand, NarrowingToTheResonanceLeavesTheBackgroundOut) {
  const double QL = kSloping.resonator.QL;
  const Analysis whole = AnalyseMeasured(kSloping, kWide, FitOptions{}, 2);
  const Analysis band = AnalyseMeasured(kSloping, kWide, Band(1.5), 2);
  const double whole_error = std::abs(RelativeError(whole.result.QL, QL));
  const double band_error = std::abs(RelativeError(band.result.QL, QL));
  EXPECT_GT(whole_error, 0.05) << whole.result.QL;
  EXPECT_LT(band_error, 0.01) << band.result.QL;
  // Points 0.04 bandwidths apart: about 75 within +-1.5 bandwidths.
  EXPECT_NEAR(band.reading.band_points, 75, 3);
  EXPECT_GE(band.reading.band_passes, 1);
  EXPECT_LE(band.reading.band_passes, kMaximumBandPasses);
  EXPECT_TRUE(Contains(band.report, " READING USED: FIT BAND"));
  EXPECT_TRUE(Contains(band.report, " FIT BAND: FL +-   1.50 LOADED BANDWIDTHS,    7"));
  EXPECT_TRUE(Contains(band.window, " PORT 1 READING: FIT BAND"));
  // A background is no line.
  EXPECT_FALSE(Contains(band.window, "TURN WITH"));
  // The report's port heading still counts the file's points.
  EXPECT_TRUE(Contains(band.report, " NUMBER OF POINTS =   401"));
}

TEST(FitBand, ABandTooNarrowKeepsTheFewestPointsNearestTheResonance) {
  const Analysis a = AnalyseMeasured(kSloping, kWide, Band(0.01));
  EXPECT_FALSE(a.fit_failed);
  EXPECT_EQ(a.reading.band_points, kMinimumBandPoints);
}

TEST(FitBand, ABandWiderThanTheSweepUsesEveryPoint) {
  const Analysis classic = AnalyseMeasured(kSloping, kWide, FitOptions{});
  const Analysis a = AnalyseMeasured(kSloping, kWide, Band(20.0));
  EXPECT_EQ(a.reading.band_points, kWide.points);
  EXPECT_EQ(a.result.QL, classic.result.QL);
  EXPECT_EQ(a.result.Q0, classic.result.Q0);
}

// A band over a sweep that an uncorrected line turns 0.05 to 10 times: a
// result more than 10 % off is never unwarned, and without a line the band
// is not blamed on one.
TEST(FitBand, ALineTurningTheBandIsNamed) {
  constexpr double kQL = 2500.0;
  constexpr double kK = 0.8;
  const Sweep sweep{401, 8.0, 0.001, 3};
  const std::string kFinding = "TURN WITH";  // as the text window breaks the line
  for (const double turns : {0.0, 0.05, 0.1, 0.2, 0.5, 1.0, 2.0, 5.0, 10.0}) {
    for (const double band : {1.5, 3.0}) {
      for (const bool refine : {false, true}) {
        SCOPED_TRACE(std::to_string(turns) + " turns, band " + std::to_string(band) +
                     (refine ? ", refined" : ""));
        const double radians_per_bandwidth =
            2.0 * std::numbers::pi * turns / (2.0 * sweep.bandwidths);
        const Measured m{LosslessResonator(4.0, kQL, kK, 2.5), 1.0, 0.3, radians_per_bandwidth, {}};
        FitOptions options = Band(band);
        options.refine = refine;
        const Analysis a = AnalyseMeasured(m, sweep, options);
        ASSERT_FALSE(a.fit_failed);
        const double error = std::max(std::abs(RelativeError(a.result.QL, kQL)),
                                      std::abs(RelativeError(a.result.Q0, kQL * (1.0 + kK))));
        if (turns == 0.0) {
          EXPECT_FALSE(Contains(a.window, kFinding));
        } else if (error > 0.10) {
          EXPECT_TRUE(Contains(a.window, kFinding)) << ::testing::PrintToString(a.window);
        }
      }
    }
  }
}

}  // namespace
}  // namespace velor::testing

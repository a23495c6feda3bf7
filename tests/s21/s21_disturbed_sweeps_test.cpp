// The S21 fits and their verdict against sweeps with faults the model does
// not hold (a sloped background, a ripple, outlying points), with the
// background fitted, with a delay known beforehand, and on narrow sweeps.
// Seeds are fixed; bench/disturbed_sweeps runs the same on many more sweeps.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "s21/disturbed_sweeps.h"
#include "s21/s21_fit.h"
#include "s21/s21_record.h"

namespace velor {
namespace {

using testing::Disturbance;
using testing::S21Truth;
using testing::Tally;

constexpr ResonanceKind kKinds[] = {ResonanceKind::kNotch, ResonanceKind::kTransmission};
constexpr int kSweeps = 30;

std::string Named(ResonanceKind kind) { return std::string(ResonanceKindName(kind)); }

TEST(DisturbedSweeps, TheVerdictWarnsOfResultsABackgroundMovedAndSparesGoodOnes) {
  struct Case {
    const char* name;
    Disturbance d;
    bool off_must_warn;  // a pattern the residuals can show
  };
  const Case cases[] = {
      {"clean", {}, true},
      {"slope 5 %", {.slope = 0.05}, true},
      {"slope -3 %", {.slope = -0.03}, true},
      // A transmission resonator's ripple moves its peak, which no fit can
      // tell from a peak of another height: only the notch's shows.
      {"ripple 3 %", {.ripple = 0.03}, false},
      {"outliers 2 %", {.outliers = 0.02}, true},
  };
  for (const ResonanceKind kind : kKinds) {
    Tally good_sweeps;
    Tally disturbed;
    for (const Case& c : cases) {
      SCOPED_TRACE(Named(kind) + ", " + c.name);
      const Tally t = testing::TallyOf(kind, c.d, kSweeps, 100);
      EXPECT_EQ(t.failed, 0);
      if (c.off_must_warn || kind == ResonanceKind::kNotch) disturbed.Add(t);
      if (c.d.slope == 0.0 && c.d.ripple == 0.0) good_sweeps.Add(t);
    }
    // A transmission resonator's results hardly move with these slopes; its
    // few results beyond 3 sigma are those noise gives.
    if (kind == ResonanceKind::kNotch) {
      EXPECT_GE(disturbed.off_warned, 0.95 * disturbed.off)
          << disturbed.off_warned << " of " << disturbed.off;
    }
    // Clean sweeps and sweeps with outliers: the good results go unwarned.
    EXPECT_LE(good_sweeps.good_warned, 0.05 * good_sweeps.good)
        << Named(kind) << ": " << good_sweeps.good_warned << " of " << good_sweeps.good;
  }
}

TEST(DisturbedSweeps, OutliersDoNotMakeAModelThatDoesNotFit) {
  for (const ResonanceKind kind : kKinds) {
    for (unsigned seed = 300; seed < 310; ++seed) {
      const S21Truth t = testing::DrawnTruth(kind, seed, 201);
      const testing::S21Sweep sweep = testing::SimulateDisturbed(t, {.outliers = 0.02}, seed);
      const S21Record record = AnalyseS21Sweep(kind, {sweep.f, sweep.s21, {}, {}});
      for (const std::string& warning : record.warnings) {
        EXPECT_EQ(warning.find("DOES NOT FIT"), std::string::npos) << warning;
      }
    }
  }
}

// The rms of the errors of QL and Qi in their reported sigmas, over sweeps
// with a sloped background, with the background fitted: a fit that reads
// the slope right scatters as its sigmas say (1 in the mean, within 1.2 for
// these sweeps); one that does not, by several.
TEST(DisturbedSweeps, TheBackgroundTermReadsASlopedSweepRight) {
  FitOptions with_background;
  with_background.background = true;
  for (const ResonanceKind kind : kKinds) {
    for (const double slope : {0.05, -0.05}) {
      SCOPED_TRACE(Named(kind) + ", slope " + std::to_string(slope));
      double ql_squares = 0.0;
      double qi_squares = 0.0;
      for (unsigned seed = 700; seed < 700 + kSweeps; ++seed) {
        const S21Truth t = testing::DrawnTruth(kind, seed, 201);
        const testing::S21Sweep sweep = testing::SimulateDisturbed(t, {.slope = slope}, seed);
        const auto fit = FitS21(kind, sweep.f, sweep.s21, with_background);
        ASSERT_TRUE(fit);
        EXPECT_NEAR(fit->background_slope.value, slope, 5.0 * fit->background_slope.sigma);
        ql_squares += std::pow((fit->loaded_q.value - t.Ql()) / fit->loaded_q.sigma, 2);
        qi_squares += std::pow((fit->internal_q.value - t.qi) / fit->internal_q.sigma, 2);
      }
      EXPECT_LE(std::sqrt(ql_squares / kSweeps), 1.2);
      EXPECT_LE(std::sqrt(qi_squares / kSweeps), 1.2);
    }
  }
}

TEST(DisturbedSweeps, NarrowSweepsConverge) {
  for (const ResonanceKind kind : kKinds) {
    for (const double linewidths : {1.0, 1.5, 2.0}) {
      SCOPED_TRACE(Named(kind) + ", " + std::to_string(linewidths) + " linewidths");
      int failed = 0;
      for (unsigned seed = 500; seed < 500 + kSweeps; ++seed) {
        S21Truth t = testing::DrawnTruth(kind, seed, 201);
        t.linewidths = linewidths;
        t.snr = 30.0;
        const testing::S21Sweep sweep = testing::Simulate(t, seed);
        const S21Record record = AnalyseS21Sweep(kind, {sweep.f, sweep.s21, {}, {}});
        failed += record.fit ? 0 : 1;
        // A start that led the fit to another minimum shows in the verdict.
        if (record.fit && testing::WorstDeviation(*record.fit, t) > 6.0) {
          EXPECT_FALSE(record.warnings.empty());
        }
      }
      EXPECT_EQ(failed, 0);
    }
  }
}

TEST(DisturbedSweeps, AKnownDelayIsHeldAndNotSearched) {
  for (const ResonanceKind kind : kKinds) {
    SCOPED_TRACE(Named(kind));
    S21Truth t = testing::DrawnTruth(kind, 900, 201);
    t.turns = 3.0;
    t.linewidths = 1.0;
    t.snr = 30.0;
    const testing::S21Sweep sweep = testing::Simulate(t, 900);
    FitOptions known;
    known.delay = t.Tau();
    const auto fit = FitS21(kind, sweep.f, sweep.s21, known);
    ASSERT_TRUE(fit);
    EXPECT_TRUE(fit->delay_given);
    EXPECT_EQ(fit->delay.value, t.Tau());
    EXPECT_EQ(fit->delay.sigma, 0.0);
    EXPECT_LT(testing::WorstDeviation(*fit, t), 4.0);
    // The delay held takes its share of the scatter away from QL.
    const auto searched = FitS21(kind, sweep.f, sweep.s21);
    ASSERT_TRUE(searched);
    EXPECT_LT(fit->loaded_q.sigma, searched->loaded_q.sigma);
  }
}

}  // namespace
}  // namespace velor

// The readings at the edges, on simulated sweeps of known truth: full
// precision at high Q, the lossless or lossy decision, the verdict on every
// result, the refined fit's efficiency, lines of many turns and lines on
// narrow sweeps and small circles.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "analysis/reading_values.h"
#include "analysis/readings.h"
#include "analysis/refined_fit.h"
#include "readings_test_support.h"

namespace velor::testing {
namespace {

FitOptions Statistical(bool line_length = false) {
  FitOptions o;
  o.statistical_uncertainty = true;
  o.line_length = line_length;
  return o;
}

FitOptions VerdictOnly() {
  FitOptions o;
  o.verdict = true;
  return o;
}

// A warning of the verdict, or any warning at all.
bool HasVerdict(const Analysis& a) {
  return std::any_of(a.window.begin(), a.window.end(), [](const std::string& line) {
    return line.find("WARNING (") != std::string::npos;
  });
}
bool HasWarning(const Analysis& a) {
  return std::any_of(a.window.begin(), a.window.end(), [](const std::string& line) {
    return line.find("WARNING") != std::string::npos ||
           line.find("NOT RELIABLE") != std::string::npos;
  });
}

TEST(ReadingsEdges, HighQAtGigahertzKeepsFullPrecision) {
  // Q0 = 1e6 at 5 GHz in Hz: a loaded bandwidth of 10 kHz, where single
  // precision steps by 512 Hz.
  const Measured m{LosslessResonator(5e9, 5e5, 1.0, 0.3), 1.0, 0.0, 0.0, {}};
  std::vector<double> fl;
  for (unsigned seed = 1; seed <= 6; ++seed) {
    const Analysis a = AnalyseMeasured(m, {401, 2.0, 0.001, seed}, Statistical());
    ASSERT_TRUE(a.reading.statistical);
    EXPECT_LT(std::abs(a.reading.FL - 5e9), 4.0 * a.reading.sigma_FL) << a.reading.FL;
    EXPECT_LT(a.reading.sigma_FL, 5.0);
    EXPECT_LT(std::abs(a.reading.QL - 5e5), 4.0 * a.reading.sigma_QL);
    EXPECT_NE(a.reading.QL, static_cast<double>(static_cast<float>(a.reading.QL)));
    fl.push_back(a.reading.FL);
  }
  std::sort(fl.begin(), fl.end());
  EXPECT_EQ(std::unique(fl.begin(), fl.end()), fl.end()) << "every seed its own FL";
}

TEST(ReadingsEdges, LosslessCouplingIsRarelyCalledLossyAndKStaysContinuous) {
  const Measured m{LosslessResonator(2.0, 4000.0, 0.1, 1.1), 1.0, 0.0, 0.0, {}};
  int lossy = 0;
  double worst = 0.0;
  constexpr int kSweeps = 400;
  for (int seed = 1; seed <= kSweeps; ++seed) {
    const Analysis a =
        AnalyseMeasured(m, {401, 2.0, 0.01, static_cast<unsigned>(seed)}, Statistical());
    lossy += a.LOSSY;
    worst = std::max(worst, std::abs(RelativeError(a.reading.K, 0.1)));
  }
  // Under 1 % called lossy.
  EXPECT_LE(lossy, 4);
  EXPECT_LT(worst, 0.05);
  // At the threshold the lossy reading's weight starts from 0.
  EXPECT_EQ(LossyWeight(kLossyThresholdSigmas), 0.0);
  EXPECT_NEAR(LossyWeight(kLossyThresholdSigmas + 0.02), 0.01, 1e-9);
  EXPECT_EQ(LossyWeight(kLossyThresholdSigmas + kLossyBlendSigmas + 1.0), 1.0);
}

TEST(ReadingsEdges, RefinedFitReachesTheCramerRaoBound) {
  const Measured m{LossyResonator(2.4, 12000.0, 0.5, Polar(0.9, -2.2), 0.4), 1.0, 0.0, 0.0, {}};
  const Sweep base{201, 2.0, 0.03, 0};
  // The bound: the covariance of the true model at the sweep's points.
  auto state = MakeState(false);
  FillMeasured(state->measurement.PORTDATA[1], m, base);
  const MeasurementSet& port = state->measurement.PORTDATA[1];
  std::vector<double> f(port.FREQ.begin() + 1, port.FREQ.begin() + 1 + base.points);
  std::vector<std::complex<double>> w(f.size());
  CircleModel truth;
  truth.fref = m.resonator.fL;
  truth.g = m.resonator.QL;
  truth.SD = {m.resonator.SDET.re, m.resonator.SDET.im};
  truth.B = std::complex<double>(m.resonator.WRES.re, m.resonator.WRES.im) - truth.SD;
  const auto covariance = ModelCovariance(f, w, truth, false, base.noise);
  ASSERT_TRUE(covariance);
  const CouplingChoice lossy{1.0, false};
  const ReadingSigmas bound = SigmasOf(truth, *covariance, 6, lossy);

  constexpr int kSweeps = 300;
  double sum_QL = 0.0;
  double sum2_QL = 0.0;
  double sum_Q0 = 0.0;
  double sum2_Q0 = 0.0;
  for (int seed = 1; seed <= kSweeps; ++seed) {
    Sweep sweep = base;
    sweep.seed = static_cast<unsigned>(seed);
    const Analysis a = AnalyseMeasured(m, sweep, Statistical());
    sum_QL += a.reading.QL;
    sum2_QL += a.reading.QL * a.reading.QL;
    sum_Q0 += a.reading.Q0;
    sum2_Q0 += a.reading.Q0 * a.reading.Q0;
  }
  const double mean_QL = sum_QL / kSweeps;
  const double mean_Q0 = sum_Q0 / kSweeps;
  const double sd_QL = std::sqrt(sum2_QL / kSweeps - mean_QL * mean_QL);
  const double sd_Q0 = std::sqrt(sum2_Q0 / kSweeps - mean_Q0 * mean_Q0);
  // 300 sweeps tell a scatter to about 4 %: 1.05 of the bound passes, the
  // angle-weighted fit's 1.12 and more do not.
  EXPECT_LT(sd_QL / bound.QL, 1.10) << sd_QL / bound.QL;
  EXPECT_LT(sd_Q0 / bound.Q0, 1.10) << sd_Q0 / bound.Q0;
  EXPECT_GT(sd_QL / bound.QL, 0.90);
  // No bias beyond what 300 sweeps can tell (3 standard errors).
  EXPECT_LT(std::abs(mean_QL - 12000.0), 3.0 * sd_QL / std::sqrt(kSweeps));
  EXPECT_LT(std::abs(mean_Q0 - 18000.0), 3.0 * sd_Q0 / std::sqrt(kSweeps));
}

TEST(ReadingsEdges, LineLengthFindsUpToTenTurnsAcrossTheSweep) {
  const Resonator r = LosslessResonator(3.0, 10000.0, 1.0, -0.6);
  int within = 0;
  int sweeps = 0;
  for (double turns = 0.0; turns <= 10.0; turns += 0.5) {
    const Sweep sweep{801, 3.0, 0.01, static_cast<unsigned>(100 + sweeps)};
    const double per_bandwidth = 2.0 * 3.141592653589793 * turns / (2.0 * sweep.bandwidths);
    const Measured m{r, 1.0, 0.5, per_bandwidth, {}};
    const Analysis a = AnalyseMeasured(m, sweep, Statistical(true));
    ++sweeps;
    const bool good = std::abs(RelativeError(a.reading.QL, 10000.0)) < 0.01 &&
                      std::abs(RelativeError(a.reading.Q0, 20000.0)) < 0.01;
    within += good;
    EXPECT_TRUE(good) << turns << " turns: QL " << a.reading.QL << " Q0 " << a.reading.Q0;
    // The slope reported is the whole line's, in radians per GHz.
    const double truth = per_bandwidth * r.QL / r.fL;
    EXPECT_NEAR(-a.reading.phase_slope, truth, (0.02 * per_bandwidth + 0.01) * r.QL / r.fL)
        << turns << " turns";
  }
  EXPECT_GE(within, sweeps * 95 / 100);
}

TEST(ReadingsEdges, LineLengthHoldsOnNarrowSweepsAndSmallCircles) {
  // Lines of many turns across a fraction of a bandwidth either side, where
  // the fit with the line's phase referred to the resonance creeps instead
  // of converging, and a circle a few hundredths across over ten bandwidths
  // either side, whose classic start is far off.
  struct Case {
    double K;
    double bandwidths;
    int points;
    double turns;
    double noise;
    double theta;
    double offset;
    unsigned seed;
  };
  for (const Case& c : {Case{1.96, 0.83, 1131, 9.68, 0.0018, 6.01, -0.42, 4},
                        Case{1.46, 0.61, 822, 7.92, 0.030, 2.87, -0.25, 17},
                        Case{2.4, 0.667, 203, 9.94, 0.0089, 3.07, 0.31, 6},
                        Case{0.079, 10.1, 789, 4.60, 0.0062, 2.12, 0.07, 1}}) {
    const Sweep sweep{c.points, c.bandwidths, c.noise, c.seed, c.offset};
    const double per_bandwidth = 3.141592653589793 * c.turns / sweep.bandwidths;
    const Measured m{LosslessResonator(3.0, 10000.0, c.K, c.theta), 1.0, 0.5, per_bandwidth, {}};
    const Analysis a = AnalyseMeasured(m, sweep, Statistical(true));
    const double Q0 = (1.0 + c.K) * 10000.0;
    EXPECT_LT(std::abs(a.reading.QL - 10000.0), 4.0 * a.reading.sigma_QL)
        << "K " << c.K << ", " << c.turns << " turns: QL " << a.reading.QL;
    EXPECT_LT(std::abs(a.reading.Q0 - Q0), 4.0 * a.reading.sigma_Q0)
        << "K " << c.K << ", " << c.turns << " turns: Q0 " << a.reading.Q0;
  }
}

// A population of sweeps, good and bad, each analysed by the classic fit
// with the verdict and by the refined fit.
struct Population {
  int bad = 0;
  int bad_warned = 0;
  int good = 0;
  int good_warned = 0;
};

void Count(const Analysis& a, double QL, double Q0, bool ordinary, Population& p) {
  const bool off = !(std::abs(RelativeError(a.result.QL, QL)) <= 0.1) ||
                   !(std::abs(RelativeError(a.result.Q0, Q0)) <= 0.1);
  const bool warned = off ? HasWarning(a) : HasVerdict(a);
  if (off) {
    ++p.bad;
    p.bad_warned += warned;
  } else if (ordinary) {
    ++p.good;
    p.good_warned += warned;
  }
}

TEST(ReadingsEdges, VerdictWarnsOfWrongResultsAndSparesGoodOnes) {
  std::mt19937 draw(20);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  Population classic;
  Population refined;
  // Half the sweeps have a fault of the sweep or the model, half are
  // ordinary measurements. Every result more than 10 % off carries a
  // warning; of the good results of ordinary sweeps few carry one of the
  // verdict's (a faulty sweep is warned of even when its result happens
  // to come out right).
  for (int i = 0; i < 320; ++i) {
    const double K = 0.2 + 2.8 * unit(draw);
    const double QL = 2000.0 + 50000.0 * unit(draw);
    Measured m{LosslessResonator(4.0, QL, K, 6.28 * unit(draw)), 1.0, 0.0, 0.0, {}};
    Sweep sweep{static_cast<int>(101 + 700 * unit(draw)), 1.5 + 3.0 * unit(draw),
                0.001 + 0.02 * unit(draw), static_cast<unsigned>(i + 1)};
    FitOptions refine;
    refine.refine = true;
    switch (i % 8) {
      case 0:  // an uncorrected line of some length
        m.radians_per_bandwidth = 0.3 + 1.5 * unit(draw);
        break;
      case 1:  // the resonance off centre, perhaps outside the sweep
        sweep.offset = sweep.bandwidths + 2.0 * unit(draw) - 1.5;
        break;
      case 2:  // few points across a wide sweep
        sweep.bandwidths = 20.0 + 60.0 * unit(draw);
        sweep.points = 41 + static_cast<int>(100 * unit(draw));
        break;
      case 3:  // a small circle in much noise
        sweep.noise = 0.02 + 0.08 * unit(draw);
        m.resonator = LosslessResonator(4.0, QL, 0.03 + 0.2 * unit(draw), 1.0);
        break;
      default:  // a good sweep
        break;
    }
    // The coupling as built: a lossless circle of diameter d has K = d / (2 - d).
    const double d = Abs(Sub(m.resonator.WRES, m.resonator.SDET));
    const double Q0 = (1.0 + d / (2.0 - d)) * QL;
    const Analysis c = AnalyseMeasured(m, sweep, VerdictOnly());
    Count(c, QL, Q0, i % 8 >= 4, classic);
    const Analysis r = AnalyseMeasured(m, sweep, refine);
    Count(r, QL, Q0, i % 8 >= 4, refined);
  }
  for (const Population& p : {classic, refined}) {
    SCOPED_TRACE(::testing::Message() << "bad " << p.bad_warned << "/" << p.bad << ", good "
                                      << p.good_warned << "/" << p.good);
    EXPECT_GE(p.bad, 30);
    EXPECT_GE(p.bad_warned * 100, 95 * p.bad);
    EXPECT_LE(p.good_warned * 100, 5 * p.good);
  }
}

}  // namespace
}  // namespace velor::testing

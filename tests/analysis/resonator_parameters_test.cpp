// Coupling class, resonator parameters and error bounds from a final fit.

#include "analysis/resonator_parameters.h"

#include <gtest/gtest.h>

#include <cmath>

#include "analysis/clip.h"
#include "analysis_test_support.h"

namespace velor::testing {
namespace {

// The circle values of a final fit, filled in directly.
struct Fit {
  Complex32 A1, A2, A3;
  float ERAD1, ERAD2, ERAD3;
  Complex32 SDET, QCEN;
  float DQC;
  Complex32 WRES;
};

struct Parameters {
  std::unique_ptr<ProgramState> state = MakeState(false);

  explicit Parameters(const Fit& fit) {
    AnalysisWork& work = state->work;
    AnalysisResults& results = state->results;
    work.iport = 1;
    results.A = {Complex32{}, fit.A1, fit.A2, fit.A3};
    work.ERAD = {0.0F, fit.ERAD1, fit.ERAD2, fit.ERAD3};
    work.SDET = fit.SDET;
    results.ABSS11 = std::sqrt(fit.SDET.re * fit.SDET.re + fit.SDET.im * fit.SDET.im);
    work.QCEN = fit.QCEN;
    work.DQC = fit.DQC;
    work.WRES = fit.WRES;
    SettleCoupling(results, work);
    DeriveParameters(results, work);
  }
  const AnalysisResults& results() const { return state->results; }
  const AnalysisWork& work() const { return state->work; }
};

TEST(Coupling, CriticallyCoupledLosslessPort) {
  // SDET = -1, QCEN = -0.5, DQC = 1, WRES = 0, and a DSDET above 0.
  const Parameters p(
      {{0, -1000}, {0, 0}, {0, 1000}, 1.0F, 0.0F, 0.0F, {-1, 0}, {-0.5F, 0}, 1.0F, {0, 0}});
  EXPECT_GT(p.work().DSDET, 0.0F);
  EXPECT_EQ(p.results().LOSSY, 0);
  EXPECT_FLOAT_EQ(p.results().K[1], 1.0F);
  EXPECT_EQ(p.results().KS[1], 0.0F);
  EXPECT_EQ(p.results().QL[1], 1000.0F);
  EXPECT_FLOAT_EQ(p.results().Q0[1], 2000.0F);
}

TEST(Coupling, LossyPortInsideTheChart) {
  // SDET = -0.8 and QCEN = -0.4 on the real axis: phi = 0, RL = 0.9, RQ = 0.4.
  const Parameters p(
      {{0, -800}, {0, 0}, {0, 1000}, 0.0F, 0.0F, 0.0F, {-0.8F, 0}, {-0.4F, 0}, 0.8F, {0, 0}});
  EXPECT_EQ(p.results().LOSSY, 1);
  EXPECT_FLOAT_EQ(p.work().DLOSS, 1.8F);
  EXPECT_FLOAT_EQ(p.results().K[1], 0.8F);
  EXPECT_NEAR(p.results().KS[1], 0.08F, 1e-6);
  EXPECT_FLOAT_EQ(p.results().Q0[1], 1800.0F);
}

TEST(Coupling, ClassBoundaries) {
  struct Case {
    const char* name;
    Complex32 SDET;
    float ERAD1;  // DSDET = ERAD1 / |A(3)| with |A(3)| = 1000 and ERAD3 = 0
    int LOSSY;
  };
  const Case cases[] = {
      // ABSS11 + DSDET exactly 1.0 is lossy; anything above, lossless
      {"sum exactly 1", {-0.75F, 0}, 250.0F, 1},
      {"sum above 1", {-0.75F, 0}, 251.0F, 0},
      // a detuned point on or beyond the edge is lossless whatever DSDET is
      {"on the edge", {-1, 0}, 0.0F, 0},
      {"beyond the edge", {0, 1.2F}, 0.0F, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Parameters p({{0, 0},
                        {0, 0},
                        {0, 1000},
                        c.ERAD1,
                        0.0F,
                        0.0F,
                        c.SDET,
                        {c.SDET.re * 0.5F, c.SDET.im * 0.5F},
                        0.5F,
                        {0, 0}});
    EXPECT_EQ(p.results().LOSSY, c.LOSSY);
    EXPECT_FALSE(std::isnan(p.results().K[1]));
  }
}

TEST(Coupling, LosslessDetunedPointKeepsTheLossCircleOfBefore) {
  auto state = MakeState(false);
  state->work.iport = 1;
  state->work.DLOSS = 1.25F;
  state->results.A = {Complex32{}, {0, -1000}, {0, 0}, {0, 1000}};
  state->work.SDET = {-1, 0};
  state->results.ABSS11 = 1.0F;
  state->work.WRES = {0, 0};
  SettleCoupling(state->results, state->work);
  EXPECT_EQ(state->work.DLOSS, 1.25F);
}

TEST(ErrorBounds, FromTheErrorRadii) {
  // DQL = sqrt(ERAD3^2 + re(A3)^2) = 5; with DQC = 1, DK = 2 DDIAM where
  // DDIAM = sqrt(ERAD2^2 + (|A1 / A3^2| ERAD3)^2) = sqrt(0.3^2 + 0.003^2).
  const Parameters p(
      {{0, -1000}, {0, 0}, {4, 1000}, 0.0F, 0.3F, 3.0F, {-1, 0}, {-0.5F, 0}, 1.0F, {0, 0}});
  const AnalysisResults& r = p.results();
  EXPECT_FLOAT_EQ(r.DQL[1], 5.0F);
  EXPECT_NEAR(r.DK[1], 0.60003F, 1e-6);
  const float K1 = r.K[1] + 1.0F;
  EXPECT_FLOAT_EQ(r.DQ0[1],
                  std::sqrt(K1 * 5.0F * K1 * 5.0F + 1000.0F * r.DK[1] * 1000.0F * r.DK[1]));
}

TEST(Coupling, InfiniteCouplingIsAValueNotACrash) {
  // A Q circle as wide as the chart: DL = 2 makes K = DL / (2 - DL) infinite.
  const Parameters p(
      {{0, -1000}, {0, 0}, {0, 1000}, 1.0F, 0.0F, 0.0F, {-1, 0}, {0, 0}, 2.0F, {1, 0}});
  EXPECT_TRUE(std::isinf(p.results().K[1]));
  EXPECT_TRUE(std::isinf(p.results().Q0[1]));
}

TEST(Clip, BringsAnglesIntoRange) {
  const float PI = 4.0F * std::atan(1.0F);
  struct Case {
    float x;
    float expected;
  };
  const Case cases[] = {
      {3.0F, 3.0F},
      {4.0F, 4.0F - 2.0F * PI},
      {-7.0F, -7.0F + 2.0F * PI},
      // two turns: 10 - 2 PI is still above PI
      {10.0F, (10.0F - 2.0F * PI) - 2.0F * PI},
      // exactly +-PI stays
      {PI, PI},
      {-PI, -PI},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    float x = c.x;
    CLIP(x);
    EXPECT_EQ(x, c.expected);
  }
}

TEST(Clip, ReturnsForValuesThatAreNotFinite) {
  float nan = std::nanf("");
  CLIP(nan);
  EXPECT_TRUE(std::isnan(nan));
  float inf = INFINITY;
  CLIP(inf);
  EXPECT_EQ(inf, INFINITY);
  float huge = 1e30F;
  CLIP(huge);
  EXPECT_EQ(huge, 1e30F);
}

}  // namespace
}  // namespace velor::testing

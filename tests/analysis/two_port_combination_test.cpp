// The weighted averages of the two ports of a resonator.

#include "analysis/two_port_combination.h"

#include <gtest/gtest.h>

#include <cmath>

#include "analysis_test_support.h"

namespace velor::testing {
namespace {

// Feeds the loaded Q, coupling and error bounds of two ports to CombinePorts and checks the
// averages it leaves in the work record. Combine builds a new state on each call, fills slots 1
// and 2 of the results, and returns the work by value, so no case sees another's numbers.
struct Ports {
  float QL1, DQL1, K1, DK1;
  float QL2, DQL2, K2, DK2;
};

AnalysisWork Combine(const Ports& p) {
  auto state = MakeState(true);
  AnalysisResults& r = state->results;
  r.QL[1] = p.QL1;
  r.DQL[1] = p.DQL1;
  r.K[1] = p.K1;
  r.DK[1] = p.DK1;
  r.QL[2] = p.QL2;
  r.DQL[2] = p.DQL2;
  r.K[2] = p.K2;
  r.DK[2] = p.DK2;
  CombinePorts(r, state->work);
  return state->work;
}

TEST(TwoPortCombination, WeightedAverageOfTheLoadedQ) {
  struct Case {
    const char* name;
    Ports ports;
    float QLAV, DQLAV;
  };
  const Case cases[] = {
      // weights 1/100 and 1/400
      {"unequal bounds", {1000, 10, 0, 0, 1010, 20, 0, 0}, 1002.0F, 4.0F},
      // equal bounds: plain mean, half the difference
      {"equal bounds", {1000, 5, 0, 0, 1010, 5, 0, 0}, 1005.0F, 5.0F},
      {"equal values", {1000, 5, 0, 0, 1000, 7, 0, 0}, 1000.0F, 0.0F},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const AnalysisWork w = Combine(c.ports);
    EXPECT_FLOAT_EQ(w.QLAV, c.QLAV);
    // DQLAV is the weighted rms distance of the two values from QLAV. The first case lies 2 and 8
    // away from 1002: sqrt((4/100 + 64/400) / (1/100 + 1/400)) = sqrt(0.2 / 0.0125) = 4.
    EXPECT_NEAR(w.DQLAV, c.DQLAV, 1e-4);
  }
}

TEST(TwoPortCombination, CombinedCouplings) {
  struct Case {
    const char* name;
    float K1, K2;
    float K1C, K2C;
  };
  const Case cases[] = {
      // D1 = 0.875
      {"K 0.5 and 0.25", 0.5F, 0.25F, 5.0F / 7.0F, 3.0F / 7.0F},
      {"uncoupled", 0.0F, 0.0F, 0.0F, 0.0F},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const AnalysisWork w = Combine({1000, 10, c.K1, 0.01F, 1000, 10, c.K2, 0.02F});
    // K1C = K1 (1 + K2) / (1 - K1 K2), here 0.625 / 0.875 = 5/7; K2C swaps the ports, 0.375 /
    // 0.875 = 3/7.
    EXPECT_FLOAT_EQ(w.K1C, c.K1C);
    EXPECT_FLOAT_EQ(w.K2C, c.K2C);
    EXPECT_FLOAT_EQ(w.Q0AV, (c.K1C + 1.0F + c.K2C) * w.QLAV);
  }
}

TEST(TwoPortCombination, ErrorBoundsOfTheCouplings) {
  // K(1) = K(2) = 0: D4 = 1, DK1C = DK(1), DK2C = DK(2), and
  // DQ0AV = sqrt((DK1^2 + DK2^2) QLAV^2 + DQLAV^2).
  const AnalysisWork w = Combine({1000, 10, 0, 0.03F, 1000, 10, 0, 0.04F});
  EXPECT_FLOAT_EQ(w.DK1C, 0.03F);
  EXPECT_FLOAT_EQ(w.DK2C, 0.04F);
  // Equal loaded Qs make DQLAV 0, which leaves sqrt(0.0025 * 1000^2) = 50.
  EXPECT_FLOAT_EQ(w.DQ0AV, 50.0F);
}

TEST(TwoPortCombination, UndefinedAveragesAreValuesNotCrashes) {
  // zero error bounds of QL: 0/0
  EXPECT_TRUE(std::isnan(Combine({1000, 0, 0.5F, 0.01F, 1010, 0, 0.5F, 0.01F}).QLAV));
  // K(1) K(2) = 1: D1 = 0
  const AnalysisWork w = Combine({1000, 10, 2.0F, 0.01F, 1000, 10, 0.5F, 0.01F});
  // The numerators are 3 and 1.5, so dividing by zero gives infinity, not NaN.
  EXPECT_TRUE(std::isinf(w.K1C));
  EXPECT_TRUE(std::isinf(w.K2C));
}

}  // namespace
}  // namespace velor::testing

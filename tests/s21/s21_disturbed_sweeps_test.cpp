#include <gtest/gtest.h>

#include <cstdio>

#include "s21/disturbed_sweeps.h"

namespace velor {
namespace {

using testing::Disturbance;
using testing::Tally;

TEST(DisturbedSweeps, Explore) {
  struct Case {
    const char* name;
    Disturbance d;
  };
  const Case cases[] = {
      {"clean", {}},
      {"slope 2%", {0.02}},
      {"slope 5%", {0.05}},
      {"ripple 1%", {0.0, 0.01}},
      {"ripple 3%", {0.0, 0.03}},
      {"drift 0.3", {0.0, 0.0, 2.0, 0.3}},
      {"drift 1", {0.0, 0.0, 2.0, 1.0}},
      {"outliers 2%", {0.0, 0.0, 2.0, 0.0, 0.02}},
  };
  for (ResonanceKind kind : {ResonanceKind::kNotch, ResonanceKind::kTransmission}) {
    for (const Case& c : cases) {
      const Tally t = testing::TallyOf(kind, c.d, 100, 1000);
      std::printf("%d %-12s fits %d failed %d off %d warned %d good %d warned %d\n",
                  static_cast<int>(kind), c.name, t.fits, t.failed, t.off, t.off_warned, t.good,
                  t.good_warned);
    }
  }
}

}  // namespace
}  // namespace velor
#include "analysis/residual_structure.h"
#include "analysis/verdict.h"
#include "s21/s21_fit.h"
namespace velor {
TEST(DisturbedSweeps, Debug) {
  for (unsigned seed = 1000; seed < 1006; ++seed) {
    const auto t = testing::DrawnTruth(ResonanceKind::kNotch, seed, 201);
    const auto sweep = testing::SimulateDisturbed(t, {0.05}, seed);
    const auto fit = FitS21(ResonanceKind::kNotch, sweep.f, sweep.s21);
    const double noise = NoiseLevel(sweep.f, sweep.s21);
    const auto st = ExamineResiduals(sweep.f, sweep.s21, [&](double x) { return FittedS21(*fit, x); }, noise, fit->resonance.value, fit->loaded_q.value);
    std::printf("noise %g resid %g sig %g pattern %d outl %d dev %g\n", noise, fit->residual, st.significance, (int)st.pattern, st.outliers, testing::WorstDeviation(*fit, t));
  }
}
}
namespace velor {
TEST(DisturbedSweeps, Narrow) {
  for (ResonanceKind kind : {ResonanceKind::kNotch, ResonanceKind::kTransmission}) {
    for (double lw : {0.6, 1.0, 1.5, 2.0}) {
      int failed = 0, off = 0, n = 200;
      for (int k = 0; k < n; ++k) {
        auto t = testing::DrawnTruth(kind, 5000 + k, 201);
        t.linewidths = lw;
        t.snr = 30;
        const auto sweep = testing::Simulate(t, 5000 + k);
        const auto fit = FitS21(kind, sweep.f, sweep.s21);
        if (!fit) { ++failed; if (failed < 3) std::printf("  %s\n", fit.refusal().reason.c_str()); continue; }
        if (testing::WorstDeviation(*fit, t) > 4) ++off;
      }
      std::printf("%d lw %g failed %d off>4s %d\n", (int)kind, lw, failed, off);
    }
  }
}
}

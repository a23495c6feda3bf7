// Every resonance of a simulated feedline fitted in its band: the isolated
// ones as well as a single fit of their band, the pairs fitted together.
#include "s21/every_resonance.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "s21/feedline_simulation.h"

namespace velor {
namespace {

using testing::Line;
using testing::LineResonator;

struct Fitted {
  const LineResonator* truth = nullptr;
  S21Record record;
};

// Each record matched to the resonator within a linewidth of its FL.
std::vector<Fitted> FitLine(const Line& line, unsigned seed) {
  const testing::LineSweep sweep = testing::SimulateLine(line, seed);
  FinderBounds bounds;
  bounds.min_loaded_q = 3e3;
  bounds.max_loaded_q = 1e6;
  std::vector<Fitted> fitted;
  const auto search =
      AnalyseEveryResonance(ResonanceKind::kNotch, {sweep.f, sweep.s21, {}, {}}, bounds,
                            [&](S21Record& record, const S21SweepSpans&) {
                              if (!record.fit) return;
                              for (const LineResonator& r : line.resonators) {
                                if (std::abs(record.fit->resonance.value - r.fr) < r.Linewidth()) {
                                  fitted.push_back({&r, record});
                                }
                              }
                            });
  EXPECT_TRUE(search);
  return fitted;
}

// Over 120 resonators at SNR 30, the isolated ones' QL scatters about the
// truth as its 1-sigma says, within 10 % (the sigma of a fit of the band
// alone, which is the Cramer-Rao bound of that fit), and 1-sigma covers 60 %
// to 76 % of them. Qi and Qc are unbiased; their scatter is up to a quarter
// above their sigma, as the fit of a band of ten linewidths gives them
// (the limits below hold that, so that a worse one shows). The pairs' QL
// come within 5 % of the truth where their sigma is 2.5 % or less.
TEST(EveryResonance, FitsIsolatedResonancesAsWellAsASingleFitAndPairsTogether) {
  const Line line = testing::RandomNotchLine(120, 30.0, 300000, 6, 5);
  const std::vector<Fitted> fitted = FitLine(line, 5);
  ASSERT_GE(fitted.size(), 110u);
  struct Tally {
    double sum = 0.0;
    double squares = 0.0;
    int covered = 0;
    int n = 0;
  };
  Tally tallies[3];
  int pairs = 0;
  int pairs_close = 0;
  for (const Fitted& f : fitted) {
    const S21Fit& fit = *f.record.fit;
    if (f.record.place->paired) {
      // 5 % is twice the sigma or more: a truth within it is a fair claim.
      if (fit.loaded_q.sigma > 0.025 * fit.loaded_q.value) continue;
      ++pairs;
      pairs_close += std::abs(fit.loaded_q.value / f.truth->Ql() - 1.0) < 0.05;
      continue;
    }
    if (f.record.place->neighbour != 0) continue;
    const double truth[] = {f.truth->Ql(), f.truth->qi, f.truth->qc};
    const Estimate* values[] = {&fit.loaded_q, &fit.internal_q, &fit.coupling_q};
    for (int k = 0; k < 3; ++k) {
      const double z = (values[k]->value - truth[k]) / values[k]->sigma;
      tallies[k].sum += z;
      tallies[k].squares += z * z;
      tallies[k].covered += std::abs(z) <= 1.0;
      ++tallies[k].n;
    }
  }
  const char* names[] = {"QL", "Qi", "Qc"};
  const double rms_limit[] = {1.1, 1.3, 1.3};
  const double cover_least[] = {0.60, 0.50, 0.50};
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(names[k]);
    const Tally& t = tallies[k];
    ASSERT_GT(t.n, 60);
    EXPECT_LE(std::abs(t.sum / t.n), 0.2);
    EXPECT_LE(std::sqrt(t.squares / t.n), rms_limit[k] + 2.0 / std::sqrt(2.0 * t.n));
    const double share = static_cast<double>(t.covered) / t.n;
    EXPECT_GE(share, cover_least[k]);
    EXPECT_LE(share, 0.76);
  }
  ASSERT_GE(pairs, 10);
  EXPECT_GE(pairs_close, 0.9 * pairs) << pairs_close << " of " << pairs;
}

}  // namespace
}  // namespace velor

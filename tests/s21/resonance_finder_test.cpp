// The search for every resonance of a wide sweep, on simulated feedlines
// with known resonators: what it finds, what it must not find, the bands it
// cuts, and what it refuses.
#include "s21/resonance_finder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "s21/feedline_simulation.h"

namespace velor {
namespace {

using testing::Line;
using testing::LineResonator;
using testing::LineSweep;

// The finds matched to the truth: each resonator the nearest find within a
// linewidth of its frequency, each find one resonator at most.
struct Match {
  std::vector<int> find_of;  // per resonator: the find's index, -1 for none
  int false_finds = 0;
};

Match MatchFinds(const Line& line, const LineSweep& sweep, const ResonanceSearch& search) {
  Match match;
  match.find_of.assign(line.resonators.size(), -1);
  std::vector<bool> used(search.found.size(), false);
  for (std::size_t r = 0; r < line.resonators.size(); ++r) {
    const LineResonator& truth = line.resonators[r];
    double best = truth.Linewidth();
    for (std::size_t k = 0; k < search.found.size(); ++k) {
      const double apart = std::abs(sweep.f[search.found[k].centre] - truth.fr);
      if (!used[k] && apart < best) {
        best = apart;
        match.find_of[r] = static_cast<int>(k);
      }
    }
    if (match.find_of[r] >= 0) used[static_cast<std::size_t>(match.find_of[r])] = true;
  }
  for (const bool u : used) match.false_finds += u ? 0 : 1;
  return match;
}

FinderBounds FeedlineBounds() {
  FinderBounds bounds;
  bounds.min_loaded_q = 3e3;
  bounds.max_loaded_q = 1e6;
  return bounds;
}

// Feedlines of notch resonators (Qi 1e4-1e6, Qc 1e4-1e5, every fifth a pair
// within two linewidths), 1 dB of ripple, sixty turns of delay, SNR 10 to 100:
// nearly every resonance whose dip stands five times out of the noise and
// that has no partner within two linewidths is found, nearly every such pair
// is found as two, and chance makes almost no finds.
TEST(ResonanceFinder, FindsTheResonancesOfFeedlines) {
  struct Case {
    int count;
    double snr;
    int points;
    unsigned seed;
  };
  const Case cases[] = {{40, 10.0, 200000, 1}, {60, 30.0, 200000, 2}, {100, 100.0, 250000, 3}};
  int visible = 0;
  int visible_found = 0;
  int pairs = 0;
  int pairs_parted = 0;
  double linewidths = 0.0;
  int false_finds = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seed);
    const Line line = testing::RandomNotchLine(c.count, c.snr, c.points, 5, c.seed);
    const LineSweep sweep = testing::SimulateLine(line, c.seed);
    const auto search = FindResonances(sweep.f, sweep.s21, FeedlineBounds());
    ASSERT_TRUE(search) << search.refusal().reason;
    EXPECT_NEAR(search->noise, line.Noise(), 0.05 * line.Noise());
    const Match match = MatchFinds(line, sweep, *search);
    for (std::size_t r = 0; r < line.resonators.size(); ++r) {
      const LineResonator& truth = line.resonators[r];
      const double depth = line.a * truth.Depth() / line.Noise();
      const auto within_two = [&](std::size_t k) {
        const LineResonator& before = line.resonators[k - 1];
        const LineResonator& after = line.resonators[k];
        return after.fr - before.fr < 2.0 * std::max(after.Linewidth(), before.Linewidth());
      };
      const bool pair = r > 0 && within_two(r);
      const bool lone = !pair && !(r + 1 < line.resonators.size() && within_two(r + 1));
      if (lone && depth >= 5.0) {
        ++visible;
        visible_found += match.find_of[r] >= 0;
      }
      const double before_depth =
          r > 0 ? line.a * line.resonators[r - 1].Depth() / line.Noise() : 0.0;
      if (pair && depth >= 5.0 && before_depth >= 5.0) {
        ++pairs;
        pairs_parted += match.find_of[r] >= 0 && match.find_of[r - 1] >= 0;
      }
    }
    false_finds += match.false_finds;
    linewidths += (line.f_stop - line.f_start) / line.resonators.front().Linewidth();
  }
  EXPECT_GE(visible_found, 0.99 * visible) << visible_found << " of " << visible;
  EXPECT_GE(pairs_parted, 0.9 * pairs) << pairs_parted << " of " << pairs;
  EXPECT_LE(false_finds, linewidths / 1000.0);
}

// Standing waves, a slope and many turns of delay with no resonance are a
// line, not resonances, however fine the noise.
TEST(ResonanceFinder, FindsNothingOnALineWithoutResonances) {
  for (const double snr : {10.0, 1000.0}) {
    Line line;
    line.snr = snr;
    const LineSweep sweep = testing::SimulateLine(line, 7);
    const auto search = FindResonances(sweep.f, sweep.s21, FeedlineBounds());
    ASSERT_TRUE(search);
    EXPECT_EQ(search->found.size(), 0u) << snr;
  }
}

// Bands hold their resonance with a few linewidths either side, are cut
// half-way to a close neighbour, who is named; the range given is searched
// alone.
TEST(ResonanceFinder, CutsBandsAtNeighboursAndKeepsToItsRange) {
  Line line;
  line.points = 50000;
  line.snr = 100.0;
  LineResonator lone{4.3e9, 2e5, 2e4, 0.0};
  LineResonator left{4.6e9, 2e5, 2e4, 0.1};
  LineResonator right = left;
  right.fr = left.fr + 3.0 * left.Linewidth();
  line.resonators = {lone, left, right};
  const LineSweep sweep = testing::SimulateLine(line, 11);
  const auto search = FindResonances(sweep.f, sweep.s21, FeedlineBounds());
  ASSERT_TRUE(search);
  ASSERT_EQ(search->found.size(), 3u);
  const FoundResonance& first = search->found[0];
  EXPECT_EQ(first.neighbour, 0);
  EXPECT_LT(sweep.f[first.begin], lone.fr - 3.0 * lone.Linewidth());
  EXPECT_GT(sweep.f[first.end - 1], lone.fr + 3.0 * lone.Linewidth());
  EXPECT_NEAR(first.linewidth, lone.Linewidth(), 0.3 * lone.Linewidth());
  EXPECT_EQ(search->found[1].neighbour, 3);
  EXPECT_EQ(search->found[2].neighbour, 2);
  EXPECT_EQ(search->found[1].end, search->found[2].begin);

  FinderBounds upper = FeedlineBounds();
  upper.f_low = 4.5e9;
  const auto cropped = FindResonances(sweep.f, sweep.s21, upper);
  ASSERT_TRUE(cropped);
  ASSERT_EQ(cropped->found.size(), 2u);
  EXPECT_NEAR(sweep.f[cropped->found[0].centre], left.fr, 0.1 * left.Linewidth());
  EXPECT_GE(cropped->found[0].begin, cropped->first);

  FinderBounds deep = FeedlineBounds();
  deep.min_depth = 1e6;
  EXPECT_TRUE(FindResonances(sweep.f, sweep.s21, deep)->found.empty());
}

TEST(ResonanceFinder, RefusesWhatItCannotSearch) {
  Line line;
  line.points = 200;
  const LineSweep sweep = testing::SimulateLine(line, 1);
  std::vector<double> falling = sweep.f;
  std::swap(falling[10], falling[11]);
  std::vector<std::complex<double>> nan = sweep.s21;
  nan[5] = std::numeric_limits<double>::quiet_NaN();
  FinderBounds narrow;
  narrow.f_high = sweep.f[50];
  struct Case {
    std::span<const double> f;
    std::span<const std::complex<double>> s21;
    FinderBounds bounds;
  };
  const Case cases[] = {
      {falling, sweep.s21, {}},
      {sweep.f, nan, {}},
      {sweep.f, sweep.s21, narrow},
      {std::span(sweep.f).first(20), std::span(sweep.s21).first(20), {}},
  };
  for (const Case& c : cases) EXPECT_FALSE(FindResonances(c.f, c.s21, c.bounds));
}

}  // namespace
}  // namespace velor

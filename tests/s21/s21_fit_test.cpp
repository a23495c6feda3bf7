// The notch and transmission fits on exact sweeps, and what they refuse.
#include "s21/s21_fit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <variant>
#include <vector>

#include "s21/s21_simulation.h"

namespace velor {
namespace {

using testing::S21Truth;

// Fields not set here, such as fr and a, keep the S21Truth defaults. For a transmission resonator
// phi must be 0: that model has no angle, and the test below compares the fitted angle with phi
// for both kinds.
S21Truth Exact(ResonanceKind kind, double qi, double qc_over_qi, double phi, double turns) {
  S21Truth t;
  t.kind = kind;
  t.qi = qi;
  t.qc_over_qi = qc_over_qi;
  t.phi = phi;
  t.turns = turns;
  t.snr = 1e12;  // noise far below the arithmetic's resolution of the model
  t.points = 401;
  return t;
}

// Without noise every parameter comes back, whatever the delay, angle or
// coupling, and the fitted model is the sweep.
TEST(S21Fit, ExactSweepsGiveTheirParametersBack) {
  // With r = Qc/Qi, Qc = Qi r and QL = Qi r / (1 + r): the second case has Qc = 1e5 and QL about
  // 9.09e4, the third Qc = 1e4 and QL about 909.
  const S21Truth cases[] = {
      Exact(ResonanceKind::kNotch, 1e4, 1.0, 0.0, 0.0),
      Exact(ResonanceKind::kNotch, 1e6, 0.1, -0.5, 5.0),
      Exact(ResonanceKind::kNotch, 1e3, 10.0, 0.5, 3.3),
      Exact(ResonanceKind::kTransmission, 1e4, 1.0, 0.0, 0.0),
      Exact(ResonanceKind::kTransmission, 1e5, 0.2, 0.0, 4.6),
  };
  for (const S21Truth& t : cases) {
    SCOPED_TRACE(ResonanceKindName(t.kind));
    SCOPED_TRACE(t.turns);
    const testing::S21Sweep sweep = testing::Simulate(t, 1);
    const auto result = FitS21(t.kind, sweep.f, sweep.s21);
    ASSERT_TRUE(result.ok()) << result.refusal().reason;
    const S21Fit& fit = *result;
    EXPECT_NEAR(fit.loaded_q.value / t.Ql(), 1.0, 1e-7);
    EXPECT_NEAR(fit.internal_q.value / t.qi, 1.0, 1e-7);
    EXPECT_NEAR(fit.coupling_q.value / t.Qc(), 1.0, 1e-7);
    EXPECT_NEAR(fit.resonance.value / t.fr, 1.0, 1e-12);
    // Delay times span is the number of turns across the sweep. The tolerance is absolute because
    // two cases have no delay, where a ratio to the truth would divide by zero.
    EXPECT_NEAR(fit.delay.value * t.Span(), t.turns, 1e-6);
    EXPECT_NEAR(fit.mismatch_angle.value, t.phi, 1e-7);
    if (t.kind == ResonanceKind::kNotch) {
      EXPECT_NEAR(fit.coupling_q_abs.value / t.QcAbs(), 1.0, 1e-7);
      EXPECT_NEAR(fit.amplitude.value / t.a, 1.0, 1e-9);
    } else {
      // A transmission sweep's amplitude is the circle's diameter QL/Qc = 1 / (1 + r): 0.5 for r =
      // 1 and about 0.833 for r = 0.2.
      EXPECT_NEAR(fit.amplitude.value, t.Ql() / t.Qc(), 1e-9);
    }
    // Steps of 40 over 401 points compare 11 of them, both ends included. The values are complex,
    // so an error in the overall phase, which has no check of its own above, shows here too.
    for (std::size_t i = 0; i < sweep.f.size(); i += 40) {
      EXPECT_LT(std::abs(FittedS21(fit, sweep.f[i]) - testing::TrueS21(t, sweep.f[i])), 1e-8);
    }
  }
}

// A sweep far wider than the resonance, whose few points across it are all
// that tells the delay from a circle: the delay search must keep them.
TEST(S21Fit, WideSweepsFindTheResonanceInTheirFewPoints) {
  for (const ResonanceKind kind : {ResonanceKind::kNotch, ResonanceKind::kTransmission}) {
    // The 10001 points leave about 50 to a linewidth at 200 linewidths, and only about 5 at 2000.
    for (const double linewidths : {200.0, 2000.0}) {
      SCOPED_TRACE(ResonanceKindName(kind));
      SCOPED_TRACE(linewidths);
      S21Truth t;
      t.kind = kind;
      t.points = 10001;
      t.linewidths = linewidths;
      t.turns = 3.0;
      t.phi = kind == ResonanceKind::kNotch ? 0.3 : 0.0;
      t.snr = 200.0;
      const testing::S21Sweep sweep = testing::Simulate(t, 5);
      const auto result = FitS21(t.kind, sweep.f, sweep.s21);
      ASSERT_TRUE(result.ok()) << result.refusal().reason;
      const S21Fit& fit = *result;
      // Five of the fit's own sigmas, made relative to the true QL, plus a floor of 0.1 % for when
      // the sigma is very small.
      EXPECT_NEAR(fit.loaded_q.value / t.Ql(), 1.0, 5.0 * fit.loaded_q.sigma / t.Ql() + 1e-3);
      EXPECT_NEAR(fit.resonance.value / t.fr, 1.0, 1e-6);
    }
  }
}

TEST(S21Fit, RefusesWhatCannotBeFitted) {
  // One good notch sweep serves both kinds, since each fault must be refused whichever model is
  // asked for.
  const testing::S21Sweep good = testing::Simulate(Exact(ResonanceKind::kNotch, 1e4, 1, 0, 0), 1);
  const std::vector<double> few_f(good.f.begin(), good.f.begin() + 9);
  const std::vector<ComplexD> few_s(good.s21.begin(), good.s21.begin() + 9);
  std::vector<double> falling = good.f;
  std::swap(falling[10], falling[11]);
  std::vector<double> infinite_f = good.f;
  // Infinity goes last so that the frequencies still rise, and the refusal must come from the
  // value and not from the order.
  infinite_f.back() = std::numeric_limits<double>::infinity();
  std::vector<ComplexD> not_finite = good.s21;
  not_finite[5] = {std::nan(""), 0.0};
  const std::vector<ComplexD> zeros(good.f.size(), ComplexD{0.0, 0.0});
  // The spans own nothing, so the vectors above must outlive the cases.
  struct Case {
    const char* name;
    std::span<const double> f;
    std::span<const ComplexD> s21;
    std::string_view failure;
  };
  // Wrong order and unequal lengths share the reason kTooFewPoints with a short sweep, so the
  // reason alone does not tell these three apart.
  const Case cases[] = {
      {"nine points", few_f, few_s, s21_failure::kTooFewPoints},
      {"frequencies out of order", falling, good.s21, s21_failure::kTooFewPoints},
      {"a value that is not a number", good.f, not_finite, s21_failure::kNotFinite},
      {"an infinite frequency", infinite_f, good.s21, s21_failure::kNotFinite},
      {"every point zero", good.f, zeros, s21_failure::kNoCircle},
      {"different lengths", good.f, few_s, s21_failure::kTooFewPoints},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (ResonanceKind kind : {ResonanceKind::kNotch, ResonanceKind::kTransmission}) {
      const auto result = FitS21(kind, c.f, c.s21);
      ASSERT_FALSE(result.ok());
      EXPECT_EQ(result.refusal().reason, c.failure);
    }
  }
}

TEST(ResonanceKind, NamesReadBack) {
  // Reading back also shows that the three names differ: two kinds with one name could not both
  // return.
  for (ResonanceKind kind :
       {ResonanceKind::kReflection, ResonanceKind::kTransmission, ResonanceKind::kNotch}) {
    EXPECT_EQ(ResonanceKindNamed(ResonanceKindName(kind)), kind);
  }
  EXPECT_EQ(ResonanceKindNamed("Notch"), std::nullopt);
  EXPECT_EQ(ResonanceKindNamed(""), std::nullopt);
}

}  // namespace
}  // namespace velor

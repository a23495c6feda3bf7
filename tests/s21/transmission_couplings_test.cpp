// A transmission resonator's couplings read from the reflections at its two
// ports, on simulated two-port sweeps with unequal couplings.

#include "s21/transmission_couplings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <random>
#include <vector>

#include "s21/s21_record.h"

namespace velor {
namespace {

struct TwoPortTruth {
  double q0 = 20000.0;
  double k1 = 0.3;
  double k2 = 1.7;
  double fr = 3e9;
  double noise = 1e-3;
  bool flat_reflections = false;  // S11 and S22 not measured: 1 at every point

  double D() const { return 1.0 + k1 + k2; }
  double Ql() const { return q0 / D(); }
};

struct TwoPortSweep {
  std::vector<double> f;
  std::vector<ComplexD> s11, s21, s22;
};

// A calibrated two-port with a line of its own before each port: each
// reflection runs round a circle of diameter 2K/D from the detuned point.
TwoPortSweep Simulate(const TwoPortTruth& t, unsigned seed) {
  std::mt19937_64 random(seed);
  std::normal_distribution<double> noise(0.0, t.noise);
  const ComplexD i{0.0, 1.0};
  auto noisy = [&](ComplexD z) { return z + ComplexD(noise(random), noise(random)); };
  TwoPortSweep s;
  const double span = 10.0 * t.fr / t.Ql();
  for (int k = 0; k < 801; ++k) {
    const double f = t.fr - 0.5 * span + span * k / 800.0;
    const ComplexD lorentz = 1.0 / (1.0 + 2.0 * i * t.Ql() * (f / t.fr - 1.0));
    const double turn = 2.0 * std::numbers::pi * (f - t.fr) / span;
    s.f.push_back(f);
    s.s21.push_back(
        noisy(std::polar(1.0, 0.4 - 3.0 * turn) * 2.0 * std::sqrt(t.k1 * t.k2) / t.D() * lorentz));
    if (t.flat_reflections) {
      s.s11.push_back(1.0);
      s.s22.push_back(1.0);
      continue;
    }
    s.s11.push_back(
        noisy(std::polar(0.9, 2.0 - 1.5 * turn) * (-1.0 + 2.0 * t.k1 / t.D() * lorentz)));
    s.s22.push_back(
        noisy(std::polar(0.8, -1.0 - 0.5 * turn) * (-1.0 + 2.0 * t.k2 / t.D() * lorentz)));
  }
  return s;
}

S21Record Analyse(const TwoPortSweep& s) {
  return AnalyseS21Sweep(ResonanceKind::kTransmission, {s.f, s.s21, s.s11, s.s22});
}

TEST(TransmissionCouplings, UnequalCouplingsComeFromTheReflections) {
  const TwoPortTruth cases[] = {
      {.k1 = 0.3, .k2 = 1.7}, {.k1 = 1.0, .k2 = 1.0}, {.k1 = 2.5, .k2 = 0.2}};
  for (const TwoPortTruth& t : cases) {
    SCOPED_TRACE(testing::Message() << "K1 " << t.k1 << " K2 " << t.k2);
    const S21Record record = Analyse(Simulate(t, 7));
    ASSERT_TRUE(record.fit) << record.fit_failure;
    const S21Fit& fit = *record.fit;
    EXPECT_TRUE(fit.couplings_measured) << fit.couplings_note;
    EXPECT_NEAR(fit.coupling_1.value, t.k1, 0.01 * t.k1 + 3.0 * fit.coupling_1.sigma);
    EXPECT_NEAR(fit.coupling_2.value, t.k2, 0.01 * t.k2 + 3.0 * fit.coupling_2.sigma);
    EXPECT_NEAR(fit.internal_q.value, t.q0, 0.01 * t.q0 + 3.0 * fit.internal_q.sigma);
    EXPECT_NEAR(fit.coupling_q.value, t.q0 / (t.k1 + t.k2),
                0.01 * t.q0 / (t.k1 + t.k2) + 3.0 * fit.coupling_q.sigma);
    // The sigmas are of the size of the scatter, not zero or wild.
    EXPECT_GT(fit.coupling_1.sigma, 0.0);
    EXPECT_LT(fit.coupling_1.sigma, 0.05 * t.k1);
  }
}

TEST(TransmissionCouplings, ReflectionsWithoutAResonanceLeaveTheCouplingsEqual) {
  TwoPortTruth t;
  t.flat_reflections = true;
  const S21Record record = Analyse(Simulate(t, 3));
  ASSERT_TRUE(record.fit) << record.fit_failure;
  EXPECT_FALSE(record.fit->couplings_measured);
  EXPECT_NE(record.fit->couplings_note.find("S11"), std::string::npos)
      << record.fit->couplings_note;
  EXPECT_EQ(CouplingsSource(*record.fit), "equal");
  EXPECT_DOUBLE_EQ(record.fit->coupling_1.value, record.fit->coupling_2.value);

  // Without reflections the same sweep is read with equal couplings, silently.
  const TwoPortSweep s = Simulate(t, 3);
  const S21Record plain = AnalyseS21Sweep(ResonanceKind::kTransmission, {s.f, s.s21, {}, {}});
  ASSERT_TRUE(plain.fit);
  EXPECT_TRUE(plain.fit->couplings_note.empty());
}

}  // namespace
}  // namespace velor

// The notch and transmission fits against simulated sweeps with known truth:
// bias, scatter against the Cramer-Rao bound, and the coverage of the
// reported sigmas.
#include <gtest/gtest.h>

#include <Eigen/Core>
#include <Eigen/LU>
#include <algorithm>
#include <cmath>
#include <tuple>
#include <variant>
#include <vector>

#include "s21/s21_fit.h"
#include "s21/s21_simulation.h"

namespace velor {
namespace {

using testing::S21Truth;

// The quantities checked: QL, Qi, Qc.
struct Quantities {
  double ql;
  double qi;
  double qc;
};

Quantities TruthOf(const S21Truth& t) { return {t.Ql(), t.qi, t.Qc()}; }

// The Cramer-Rao bound of QL, Qi and Qc: the Fisher matrix of the sweep's
// model in (a, alpha, tau, fr, Qi, Qc, phi) by central differences of the
// simulator's own S21, inverted. The transmission model has no phi and its
// amplitude is fixed, so those rows are left out there.
Quantities CramerRao(const S21Truth& truth) {
  const bool notch = truth.kind == ResonanceKind::kNotch;
  std::vector<double S21Truth::*> members = {&S21Truth::alpha, &S21Truth::turns, &S21Truth::fr,
                                             &S21Truth::qi, &S21Truth::qc_over_qi};
  if (notch) {
    members.push_back(&S21Truth::a);
    members.push_back(&S21Truth::phi);
  }
  const int m = static_cast<int>(members.size());
  const testing::S21Sweep sweep = testing::Simulate(truth, 1);
  const int n = static_cast<int>(sweep.f.size());
  Eigen::MatrixXd jacobian(2 * n, m);
  // The sweep's frequencies stay those of the truth while a parameter moves.
  for (int j = 0; j < m; ++j) {
    const double h = 1e-6 * std::max(std::abs(truth.*members[j]), 1e-3);
    S21Truth up = truth;
    S21Truth down = truth;
    up.*members[j] += h;
    down.*members[j] -= h;
    // Moving turns or Qi would move the delay: hold tau itself fixed unless turns moves.
    for (int i = 0; i < n; ++i) {
      auto value = [&](const S21Truth& t) {
        S21Truth held = t;
        if (members[j] != &S21Truth::turns) held.turns = truth.Tau() * t.Span();
        return testing::TrueS21(held, sweep.f[static_cast<std::size_t>(i)]);
      };
      const std::complex<double> d = (value(up) - value(down)) / (2.0 * h);
      jacobian(2 * i, j) = d.real();
      jacobian(2 * i + 1, j) = d.imag();
    }
  }
  const double noise = truth.Noise();
  const Eigen::MatrixXd inverse_fisher =
      (jacobian.transpose() * jacobian).inverse() * (noise * noise);
  // Gradients of QL, Qi, Qc in (.., qi, qc_over_qi, ..).
  const double qi = truth.qi;
  const double r = truth.qc_over_qi;
  auto bound = [&](double d_qi, double d_r) {
    Eigen::VectorXd g = Eigen::VectorXd::Zero(m);
    g(3) = d_qi;
    g(4) = d_r;
    return std::sqrt(g.dot(inverse_fisher * g));
  };
  // QL = qi r / (1 + r); Qc = qi r.
  return {bound(r / (1.0 + r), qi / ((1.0 + r) * (1.0 + r))), bound(1.0, 0.0), bound(r, qi)};
}

struct Tally {
  std::vector<Quantities> values;
  int covered = 0;
  int judged = 0;
  int failures = 0;
};

Tally FitSeeds(const S21Truth& truth, int seeds) {
  Tally tally;
  const Quantities t = TruthOf(truth);
  for (int seed = 1; seed <= seeds; ++seed) {
    const testing::S21Sweep sweep = testing::Simulate(truth, static_cast<unsigned>(seed));
    const auto result = FitS21(truth.kind, sweep.f, sweep.s21);
    if (!result) {
      ++tally.failures;
      continue;
    }
    const S21Fit& fit = *result;
    tally.values.push_back({fit.loaded_q.value, fit.internal_q.value, fit.coupling_q.value});
    for (auto [estimate, value] : {std::pair{fit.loaded_q, t.ql}, std::pair{fit.internal_q, t.qi},
                                   std::pair{fit.coupling_q, t.qc}}) {
      tally.covered += std::abs(estimate.value - value) <= estimate.sigma ? 1 : 0;
      ++tally.judged;
    }
  }
  return tally;
}

double Mean(const std::vector<Quantities>& v, double Quantities::*q) {
  double sum = 0.0;
  for (const Quantities& x : v) sum += x.*q;
  return sum / static_cast<double>(v.size());
}

double Scatter(const std::vector<Quantities>& v, double Quantities::*q) {
  const double mean = Mean(v, q);
  double sum = 0.0;
  for (const Quantities& x : v) sum += (x.*q - mean) * (x.*q - mean);
  return std::sqrt(sum / static_cast<double>(v.size() - 1));
}

S21Truth Notch(double qi, double qc_over_qi, double phi, double turns, double snr, int points) {
  S21Truth t;
  t.qi = qi;
  t.qc_over_qi = qc_over_qi;
  t.phi = phi;
  t.turns = turns;
  t.snr = snr;
  t.points = points;
  return t;
}

S21Truth Transmission(double qi, double qc_over_qi, double turns, double snr, int points) {
  S21Truth t = Notch(qi, qc_over_qi, 0.0, turns, snr, points);
  t.kind = ResonanceKind::kTransmission;
  return t;
}

struct Case {
  const char* name;
  S21Truth truth;
  int seeds;
};

// The grid's corners and middle: every Q, coupling, angle, delay, noise and
// length appears at both its ends.
const Case kCases[] = {
    {"notch, balanced, middle of the grid", Notch(1e4, 1.0, 0.2, 2.5, 100, 1601), 40},
    {"notch, overcoupled, high Q, 5 turns", Notch(1e6, 0.1, -0.5, 5.0, 1000, 201), 40},
    {"notch, undercoupled, low Q, no delay", Notch(1e3, 10.0, 0.5, 0.0, 1000, 10001), 10},
    {"notch, undercoupled, noisy", Notch(1e5, 10.0, -0.5, 5.0, 10, 10001), 20},
    {"notch, overcoupled, short", Notch(1e3, 0.1, 0.5, 1.0, 100, 201), 40},
    {"notch, balanced, noisy, short", Notch(1e5, 1.0, 0.0, 5.0, 10, 201), 40},
    {"transmission, balanced", Transmission(1e4, 1.0, 2.5, 100, 1601), 40},
    {"transmission, weak coupling, noisy", Transmission(1e6, 10.0, 5.0, 10, 10001), 20},
    {"transmission, strong coupling, short", Transmission(1e3, 0.1, 0.0, 1000, 201), 40},
};

// The mean over seeds is within 1 % of the truth, or, where the sweep holds
// too little to fix a Q that well (a heavily overcoupled Qi at low signal),
// within three standard errors of the bound.
TEST(S21FitStatistics, MeanOverSeedsWithinOnePercentOfTruth) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const Tally tally = FitSeeds(c.truth, c.seeds);
    EXPECT_EQ(tally.failures, 0);
    const Quantities t = TruthOf(c.truth);
    const Quantities bound = CramerRao(c.truth);
    const double root_seeds = std::sqrt(static_cast<double>(c.seeds));
    for (auto [q, truth, sigma] :
         {std::tuple{&Quantities::ql, t.ql, bound.ql}, std::tuple{&Quantities::qi, t.qi, bound.qi},
          std::tuple{&Quantities::qc, t.qc, bound.qc}}) {
      const double tolerance = std::max(0.01, 3.0 * sigma / root_seeds / truth);
      EXPECT_NEAR(Mean(tally.values, q) / truth, 1.0, tolerance);
    }
  }
}

// Where the fit is efficient the scatter reaches the bound; the cases hold
// enough seeds for the scatter to be known to a few percent.
const Case kEfficiencyCases[] = {
    {"notch, balanced", Notch(1e4, 1.0, 0.2, 2.5, 100, 1601), 200},
    {"notch, undercoupled, noisy, short", Notch(1e5, 3.0, -0.4, 4.0, 20, 401), 200},
    {"transmission, balanced", Transmission(1e4, 1.0, 2.5, 100, 1601), 200},
    // The grid's noisiest and shortest corner, SNR 10 at 201 points, with 5
    // turns of delay: one fit's bound on QL is 4 % there.
    {"notch, balanced, SNR 10, 201 points", Notch(1e5, 1.0, 0.5, 5.0, 10, 201), 200},
    {"notch, undercoupled, Qi 1e6, SNR 10, 201 points", Notch(1e6, 10.0, -0.5, 5.0, 10, 201), 200},
    {"transmission, balanced, SNR 10, 201 points", Transmission(1e5, 1.0, 5.0, 10, 201), 200},
};

TEST(S21FitStatistics, ScatterWithinTenPercentOfCramerRaoAndSigmasCoverTruth) {
  int covered = 0;
  int judged = 0;
  for (const Case& c : kEfficiencyCases) {
    SCOPED_TRACE(c.name);
    const Tally tally = FitSeeds(c.truth, c.seeds);
    EXPECT_EQ(tally.failures, 0);
    const Quantities bound = CramerRao(c.truth);
    EXPECT_LE(Scatter(tally.values, &Quantities::ql) / bound.ql, 1.1);
    EXPECT_LE(Scatter(tally.values, &Quantities::qi) / bound.qi, 1.1);
    EXPECT_LE(Scatter(tally.values, &Quantities::qc) / bound.qc, 1.1);
    // An estimator that beat the bound would point to a fault in the bound.
    EXPECT_GE(Scatter(tally.values, &Quantities::qi) / bound.qi, 0.85);
    // The many seeds fix the means too, to well within 1 % at SNR 10.
    const Quantities t = TruthOf(c.truth);
    EXPECT_NEAR(Mean(tally.values, &Quantities::ql) / t.ql, 1.0, 0.01);
    EXPECT_NEAR(Mean(tally.values, &Quantities::qi) / t.qi, 1.0, 0.01);
    EXPECT_NEAR(Mean(tally.values, &Quantities::qc) / t.qc, 1.0, 0.01);
    covered += tally.covered;
    judged += tally.judged;
  }
  // One sigma covers 68 % of a normal scatter.
  const double coverage = static_cast<double>(covered) / judged;
  EXPECT_GE(coverage, 0.60);
  EXPECT_LE(coverage, 0.76);
}

// Strongly overcoupled (Qc/Qi = 0.1) at SNR 10, Qi is the small difference
// 1/QL - 1/Qc: one fit's bound on it is 29 % at 201 points and 10 % at 1601,
// so its mean over seeds cannot come within 1 %, and being an inverse it is
// skewed, its mean high by about (sigma/Qi)^2. What the sweep does fix is the
// internal loss 1/Qi: its mean is unbiased and its scatter at the bound, as
// are those of QL and Qc.
TEST(S21FitStatistics, OvercoupledAtLowSignalTheInternalLossIsUnbiasedAtTheBound) {
  const Case cases[] = {
      {"notch", Notch(1e5, 0.1, 0.5, 5.0, 10, 201), 300},
      {"transmission", Transmission(1e5, 0.1, 5.0, 10, 201), 300},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Tally tally = FitSeeds(c.truth, c.seeds);
    EXPECT_EQ(tally.failures, 0);
    const Quantities t = TruthOf(c.truth);
    const Quantities bound = CramerRao(c.truth);
    EXPECT_GT(bound.qi / t.qi, 0.2);  // the case is one where 1 % is out of reach
    std::vector<Quantities> loss;
    for (const Quantities& v : tally.values) loss.push_back({v.ql, 1.0 / v.qi, v.qc});
    const double loss_bound = bound.qi / (t.qi * t.qi);
    const double root_seeds = std::sqrt(static_cast<double>(c.seeds));
    EXPECT_NEAR(Mean(loss, &Quantities::qi) * t.qi, 1.0, 3.0 * loss_bound * t.qi / root_seeds);
    EXPECT_LE(Scatter(loss, &Quantities::qi) / loss_bound, 1.1);
    EXPECT_NEAR(Mean(tally.values, &Quantities::ql) / t.ql, 1.0, 0.01);
    EXPECT_NEAR(Mean(tally.values, &Quantities::qc) / t.qc, 1.0, 0.01);
    EXPECT_LE(Scatter(tally.values, &Quantities::ql) / bound.ql, 1.1);
    EXPECT_LE(Scatter(tally.values, &Quantities::qc) / bound.qc, 1.1);
  }
}

}  // namespace
}  // namespace velor

#pragma once

// Simulated S21 sweeps with the faults of real measurements that the model
// does not hold: a sloped background, a ripple, a resonance that drifts
// during the sweep, and outlying points; and the tally of how the verdict
// meets them. Shared by the tests and the statistics program in bench/.

#include <cmath>
#include <complex>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "analysis/fit_options.h"
#include "s21/s21_record.h"
#include "s21/s21_simulation.h"

namespace velor::testing {

struct Disturbance {
  double slope = 0.0;   // relative change of |S21| across the sweep
  double ripple = 0.0;  // relative amplitude of a ripple of period ripple_period spans
  double ripple_period = 2.0;
  double drift = 0.0;     // loaded bandwidths the resonance moves during the sweep
  double outliers = 0.0;  // share of points thrown 5 to 20 noise levels off
};

inline S21Sweep SimulateDisturbed(const S21Truth& t, const Disturbance& d, unsigned seed) {
  std::mt19937_64 random(seed);
  std::normal_distribution<double> noise(0.0, t.Noise());
  std::uniform_real_distribution<double> uniform(0.0, 1.0);
  const double pi = std::numbers::pi;
  const double ripple_phase = 2.0 * pi * uniform(random);
  S21Sweep sweep;
  const double start = t.fr - 0.5 * t.Span();
  for (int k = 0; k < t.points; ++k) {
    const double along = static_cast<double>(k) / (t.points - 1);  // also the time
    const double f = start + t.Span() * along;
    S21Truth now = t;
    now.fr = t.fr + d.drift * (along - 0.5) * t.fr / t.Ql();
    now.turns = t.Tau() * now.Span();  // the same delay as the truth
    const double background =
        (1.0 + d.slope * (along - 0.5)) *
        (1.0 + d.ripple * std::sin(2.0 * pi * along / d.ripple_period + ripple_phase));
    std::complex<double> s = TrueS21(now, f) * background;
    s += std::complex<double>(noise(random), noise(random));
    if (uniform(random) < d.outliers) {
      s += std::polar(t.Noise() * (5.0 + 15.0 * uniform(random)), 2.0 * pi * uniform(random));
    }
    sweep.f.push_back(f);
    sweep.s21.push_back(s);
  }
  return sweep;
}

// How one fit's results stand against the truth: the largest deviation of
// QL, Qi and FL in the fit's own sigmas.
inline double WorstDeviation(const S21Fit& fit, const S21Truth& t) {
  const auto off = [](const Estimate& e, double truth) {
    return std::abs(e.value - truth) / e.sigma;
  };
  return std::max({off(fit.loaded_q, t.Ql()), off(fit.internal_q, t.qi), off(fit.resonance, t.fr)});
}

struct Tally {
  int fits = 0;
  int failed = 0;
  int off = 0;  // beyond 3 sigma
  int off_warned = 0;
  int good = 0;
  int good_warned = 0;
  int within_bound = 0;  // QL and Qi within 1.2 times their bound: see WithinBound
  void Add(const Tally& o) {
    fits += o.fits;
    failed += o.failed;
    off += o.off;
    off_warned += o.off_warned;
    good += o.good;
    good_warned += o.good_warned;
    within_bound += o.within_bound;
  }
};

// A truth drawn for seed k: a notch or transmission resonator, couplings
// from under to over, a mismatch, a delay of up to two turns, SNR 30 to 100.
inline S21Truth DrawnTruth(ResonanceKind kind, unsigned seed, int points) {
  std::mt19937_64 random(seed * 7919u + 17u);
  std::uniform_real_distribution<double> uniform(0.0, 1.0);
  S21Truth t;
  t.kind = kind;
  t.qi = 1e4;
  t.qc_over_qi = std::exp(std::log(0.5) + std::log(4.0) * uniform(random));
  t.phi = kind == ResonanceKind::kNotch ? 0.6 * uniform(random) - 0.3 : 0.0;
  t.turns = 2.0 * uniform(random);
  t.snr = 30.0 + 70.0 * uniform(random);
  t.points = points;
  t.linewidths = 8.0;
  return t;
}

// Fits `count` sweeps with the disturbance and tallies results against the
// verdict: an S21 record warns when the verdict gives any warning.
inline Tally TallyOf(ResonanceKind kind, const Disturbance& d, int count, unsigned first_seed,
                     const FitOptions& options = {}, int points = 201) {
  Tally tally;
  for (int k = 0; k < count; ++k) {
    const unsigned seed = first_seed + static_cast<unsigned>(k);
    const S21Truth t = DrawnTruth(kind, seed, points);
    const S21Sweep sweep = SimulateDisturbed(t, d, seed);
    const S21Record record = AnalyseS21Sweep(kind, {sweep.f, sweep.s21, {}, {}}, options);
    ++tally.fits;
    if (!record.fit) {
      ++tally.failed;
      continue;
    }
    const bool warned = !record.warnings.empty();
    if (WorstDeviation(*record.fit, t) > 3.0) {
      ++tally.off;
      tally.off_warned += warned ? 1 : 0;
    } else {
      ++tally.good;
      tally.good_warned += warned ? 1 : 0;
    }
  }
  return tally;
}

}  // namespace velor::testing

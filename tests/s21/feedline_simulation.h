#pragma once

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <random>
#include <vector>

#include "analysis/resonance_kind.h"

namespace velor::testing {

// One resonator on a simulated wide sweep.
struct LineResonator {
  double fr = 5e9;
  double qi = 1e5;
  double qc = 3e4;   // notch: Re(1/Qc^)^-1; transmission: both couplings together
  double phi = 0.0;  // notch only

  double Ql() const { return 1.0 / (1.0 / qi + 1.0 / qc); }
  double QcAbs() const { return qc * std::cos(phi); }
  double Linewidth() const { return fr / Ql(); }
  // Notch: QL/|Qc^|, the dip against the line; transmission: the peak.
  double Depth() const { return Ql() / QcAbs(); }
};

// A wide sweep holding many resonances: a notch feedline (the resonators'
// dips multiply the line's transmission) or a transmission sweep of several
// modes (their peaks add). The line's amplitude a carries a standing-wave
// ripple of `ripple_db` peak to peak and a slope; its phase a cable delay and
// a small ripple of its own. The noise is Gaussian, independent in each
// coordinate, with standard deviation a / snr.
struct Line {
  ResonanceKind kind = ResonanceKind::kNotch;
  double f_start = 4e9;
  double f_stop = 5e9;
  int points = 100000;
  double a = 0.5;
  double alpha = 0.3;
  double tau = 60e-9;  // 60 turns across a gigahertz
  double ripple_db = 1.0;
  double ripple_period = 120e6;
  double slope_db = 2.0;  // across the sweep
  double snr = 30.0;
  // How many of its linewidths either side a resonator acts within: its
  // tail beyond is below 1/(2 reach) of its depth.
  double reach = 1000.0;
  std::vector<LineResonator> resonators;

  double Noise() const { return a / snr; }
  double Frequency(int k) const { return f_start + (f_stop - f_start) * k / (points - 1); }
};

struct LineSweep {
  std::vector<double> f;
  std::vector<std::complex<double>> s21;
};

// The line without its resonances at f.
inline std::complex<double> LineBackground(const Line& line, double f) {
  const double pi = std::numbers::pi;
  const double wave = std::sin(2.0 * pi * f / line.ripple_period);
  const double x = (f - line.f_start) / (line.f_stop - line.f_start) - 0.5;
  const double db = 0.5 * line.ripple_db * wave + line.slope_db * x;
  const double phase = line.alpha - 2.0 * pi * f * line.tau + 0.05 * wave;
  return std::polar(line.a * std::pow(10.0, db / 20.0), phase);
}

// A resonator's own factor (notch) or term (transmission) at f.
inline std::complex<double> ResonatorTerm(const Line& line, const LineResonator& r, double f) {
  const std::complex<double> i{0.0, 1.0};
  const std::complex<double> lorentz = 1.0 / (1.0 + 2.0 * i * r.Ql() * (f / r.fr - 1.0));
  if (line.kind == ResonanceKind::kTransmission) return (r.Ql() / r.qc) * lorentz;
  return 1.0 - r.Depth() * std::polar(1.0, r.phi) * lorentz;
}

// The exact sweep plus noise. A resonator acts within `reach` of its
// linewidths of its frequency, so that a long sweep of many resonators is
// made in a fraction of a second.
inline LineSweep SimulateLine(const Line& line, unsigned seed) {
  LineSweep sweep;
  sweep.f.resize(static_cast<std::size_t>(line.points));
  for (int k = 0; k < line.points; ++k) sweep.f[static_cast<std::size_t>(k)] = line.Frequency(k);
  const bool notch = line.kind == ResonanceKind::kNotch;
  std::vector<std::complex<double>> own(sweep.f.size(), notch ? 1.0 : 0.0);
  for (const LineResonator& r : line.resonators) {
    const double reach = line.reach * r.Linewidth();
    auto k = static_cast<std::size_t>(
        std::lower_bound(sweep.f.begin(), sweep.f.end(), r.fr - reach) - sweep.f.begin());
    for (; k < sweep.f.size() && sweep.f[k] <= r.fr + reach; ++k) {
      const std::complex<double> term = ResonatorTerm(line, r, sweep.f[k]);
      own[k] = notch ? own[k] * term : own[k] + term;
    }
  }
  std::mt19937_64 random(seed);
  std::normal_distribution<double> noise(0.0, line.Noise());
  sweep.s21.resize(sweep.f.size());
  for (std::size_t k = 0; k < sweep.f.size(); ++k) {
    sweep.s21[k] = LineBackground(line, sweep.f[k]) * own[k] +
                   std::complex<double>(noise(random), noise(random));
  }
  return sweep;
}

// A line of `count` notch resonators with Qi from 1e4 to 1e6 and Qc from 1e4
// to 1e5 (uniform in their logarithms), phi within +-0.3, at random spacings
// of 0.9 of the sweep over `count` on average; every `pair_every`-th
// one (0: none) sits within 1 to 2 linewidths of the one before.
inline Line RandomNotchLine(int count, double snr, int points, int pair_every, unsigned seed,
                            double f_stop = 5e9) {
  Line line;
  line.f_stop = f_stop;
  line.points = points;
  line.snr = snr;
  std::mt19937_64 random(seed);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  const double span = line.f_stop - line.f_start;
  const double margin = 0.01 * span;
  const double mean_gap = (span - 2.0 * margin) / count;
  double f = line.f_start + margin;
  for (int k = 0; k < count; ++k) {
    LineResonator r;
    r.qi = std::pow(10.0, 4.0 + 2.0 * unit(random));
    r.qc = std::pow(10.0, 4.0 + 1.0 * unit(random));
    r.phi = 0.6 * (unit(random) - 0.5);
    const bool pair = pair_every > 0 && k > 0 && k % pair_every == 0;
    if (pair) {
      const LineResonator& before = line.resonators.back();
      r.fr = before.fr + (1.0 + unit(random)) * std::max(before.Linewidth(), f / r.Ql());
    } else {
      r.fr = f + mean_gap * (0.45 + 0.9 * unit(random));
    }
    f = r.fr;
    line.resonators.push_back(r);
  }
  return line;
}

}  // namespace velor::testing

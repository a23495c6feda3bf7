#pragma once

#include <complex>
#include <numbers>
#include <random>
#include <vector>

#include "analysis/resonance_kind.h"

namespace velor::testing {

// A simulated S21 sweep of a notch or transmission resonator with known
// truth, centred on the resonance and `linewidths` loaded bandwidths wide.
// The noise is Gaussian, independent in each coordinate, with standard
// deviation (circle diameter) / snr.
struct S21Truth {
  ResonanceKind kind = ResonanceKind::kNotch;
  double qi = 1e4;
  double qc_over_qi = 1.0;  // notch: Qc; transmission: both couplings together
  double phi = 0.0;         // notch only
  double turns = 0.0;       // of cable delay across the sweep
  double snr = 100.0;
  int points = 1601;
  double fr = 5e9;
  double a = 0.3;  // notch only: a transmission sweep is calibrated (a = 1)
  double alpha = 1.0;
  double linewidths = 8.0;

  double Qc() const { return qi * qc_over_qi; }
  double Ql() const { return 1.0 / (1.0 / qi + 1.0 / Qc()); }
  double QcAbs() const { return Qc() * std::cos(phi); }
  double Span() const { return linewidths * fr / Ql(); }
  double Tau() const { return turns / Span(); }
  // Notch: QL/|Qc^|; transmission: twice the peak.
  double Diameter() const { return kind == ResonanceKind::kNotch ? Ql() / QcAbs() : Ql() / Qc(); }
  double Amplitude() const { return kind == ResonanceKind::kNotch ? a : 1.0; }
  double Noise() const { return Amplitude() * Diameter() / snr; }
};

struct S21Sweep {
  std::vector<double> f;
  std::vector<std::complex<double>> s21;
};

inline std::complex<double> TrueS21(const S21Truth& t, double f) {
  const std::complex<double> i{0.0, 1.0};
  const double pi = std::numbers::pi;
  const std::complex<double> lorentz = 1.0 / (1.0 + 2.0 * i * t.Ql() * (f / t.fr - 1.0));
  const std::complex<double> resonator =
      t.kind == ResonanceKind::kNotch
          ? 1.0 - (t.Ql() / t.QcAbs()) * std::polar(1.0, t.phi) * lorentz
          : (t.Ql() / t.Qc()) * lorentz;
  return std::polar(t.Amplitude(), t.alpha - 2.0 * pi * f * t.Tau()) * resonator;
}

inline S21Sweep Simulate(const S21Truth& t, unsigned seed) {
  std::mt19937_64 random(seed);
  std::normal_distribution<double> noise(0.0, t.Noise());
  S21Sweep sweep;
  const double start = t.fr - 0.5 * t.Span();
  for (int k = 0; k < t.points; ++k) {
    const double f = start + t.Span() * k / (t.points - 1);
    sweep.f.push_back(f);
    sweep.s21.push_back(TrueS21(t, f) + std::complex<double>(noise(random), noise(random)));
  }
  return sweep;
}

}  // namespace velor::testing

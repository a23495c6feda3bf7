#include "s21/transmission_couplings.h"

#include <cmath>
#include <string>
#include <utility>

#include "s21/s21_fit.h"

namespace velor {
namespace {

Refusal NotUsed(std::string reason) { return Refusal{0, std::move(reason)}; }

// A reflection's diameter d, or why it cannot be read.
Outcome<Estimate> DiameterOf(const S21Fit& transmission, std::span<const double> f,
                             std::span<const ComplexD> reflection, const char* name) {
  const auto fitted = FitNotch(f, reflection);
  if (!fitted) return NotUsed(std::string(name) + " shows no resonance circle");
  const S21Fit& fit = *fitted;
  const double bandwidth = transmission.resonance.value / transmission.loaded_q.value;
  if (std::abs(fit.resonance.value - transmission.resonance.value) > bandwidth) {
    return NotUsed(std::string(name) + "'s resonance lies more than a bandwidth from FL");
  }
  // Every S-parameter of one resonator shares its loaded Q: a reflection
  // fitted to another (a constant turned by a delay search into a circle of
  // its own) shows no resonance of this resonator.
  const double ql = transmission.loaded_q.value;
  const double ql_spread = std::hypot(transmission.loaded_q.sigma, fit.loaded_q.sigma);
  if (std::abs(fit.loaded_q.value - ql) > 0.1 * ql + 5.0 * ql_spread) {
    return NotUsed(std::string(name) + "'s circle has another loaded Q than S21's");
  }
  // A circle no larger than its own uncertainty is no resonance either.
  if (!(fit.diameter.value > 3.0 * fit.diameter.sigma)) {
    return NotUsed(std::string(name) + " shows no resonance circle");
  }
  return fit.diameter;
}

}  // namespace

void TakeCouplingsFromReflections(S21Fit& fit, std::span<const double> f,
                                  std::span<const ComplexD> s11, std::span<const ComplexD> s22) {
  const auto d1 = DiameterOf(fit, f, s11, "S11");
  const auto d2 = DiameterOf(fit, f, s22, "S22");
  for (const auto* d : {&d1, &d2}) {
    if (!*d) {
      fit.couplings_note = d->refusal().reason;
      return;
    }
  }
  const Estimate a = *d1;
  const Estimate b = *d2;
  const double sum = a.value + b.value;
  if (!(sum < 2.0)) {
    fit.couplings_note = "the reflections' diameters leave no internal loss";
    return;
  }
  const double ql = fit.loaded_q.value;
  const double inverse_d = 1.0 - 0.5 * sum;  // 1/D
  const double big_d = 1.0 / inverse_d;
  // The three inputs are independent fits: QL of S21, d1 of S11, d2 of S22.
  auto sigma = [&](double by_ql, double by_d1, double by_d2) {
    return std::hypot(by_ql * fit.loaded_q.sigma, by_d1 * a.sigma, by_d2 * b.sigma);
  };
  // dD/dd = D^2/2 for either diameter.
  const double dd = 0.5 * big_d * big_d;
  fit.coupling_1 = {0.5 * a.value * big_d,
                    sigma(0.0, 0.5 * big_d + 0.5 * a.value * dd, 0.5 * a.value * dd)};
  fit.coupling_2 = {0.5 * b.value * big_d,
                    sigma(0.0, 0.5 * b.value * dd, 0.5 * big_d + 0.5 * b.value * dd)};
  fit.internal_q = {ql * big_d, sigma(big_d, ql * dd, ql * dd)};
  const double qc = 2.0 * ql / sum;
  fit.coupling_q = {qc, sigma(2.0 / sum, -qc / sum, -qc / sum)};
  fit.coupling_q_abs = fit.coupling_q;
  fit.couplings_measured = true;
  fit.couplings_note.clear();
}

}  // namespace velor

/*
 * Runs the S21 fit on plain spans of numbers, for callers that hold no Measurement. S21RecordOf
 * turns the name into a kind, checks the lengths and runs the fit. AnalyseS21 goes through it and
 * flattens the record into plain fields, so both refuse the same input with the same messages.
 */
#include <stdexcept>
#include <string>

#include "s21/s21_record.h"
#include "velor/s21.h"

namespace velor {

S21Record S21RecordOf(std::string_view resonance, std::span<const double> f,
                      std::span<const std::complex<double>> s21,
                      std::span<const std::complex<double>> s11,
                      std::span<const std::complex<double>> s22) {
  const std::optional<ResonanceKind> kind = ResonanceKindNamed(resonance);
  // A name that stands for reflection is refused like an unknown one, because this fit takes only
  // the two S21 kinds.
  if (!kind || *kind == ResonanceKind::kReflection) {
    throw std::invalid_argument("resonance must be 'transmission' or 'notch', not '" +
                                std::string(resonance) + "'");
  }
  if (f.size() != s21.size()) {
    throw std::invalid_argument("the frequencies and S21 differ in length");
  }
  // The two are tested apart: beside 201 frequencies, 201 values of S11 and an empty S22 pass.
  if ((!s11.empty() && s11.size() != f.size()) || (!s22.empty() && s22.size() != f.size())) {
    throw std::invalid_argument("S11 and S22 must be empty or as long as the frequencies");
  }
  return AnalyseS21Sweep(*kind, {f, s21, s11, s22});
}

S21Results AnalyseS21(std::string_view resonance, std::span<const double> f,
                      std::span<const std::complex<double>> s21,
                      std::span<const std::complex<double>> s11,
                      std::span<const std::complex<double>> s22) {
  const S21Record record = S21RecordOf(resonance, f, s21, s11, s22);
  S21Results r;
  r.resonance = std::string(resonance);
  r.points = record.points;
  // Returning here also keeps the dereference below from reaching an absent fit.
  if (!record.fit) {
    r.failure = record.fit_failure;
    return r;
  }
  const S21Fit& fit = *record.fit;
  auto take = [](const Estimate& e, double& value, double& sigma) {
    value = e.value;
    sigma = e.sigma;
  };
  take(fit.loaded_q, r.QL, r.sigma_QL);
  take(fit.internal_q, r.Qi, r.sigma_Qi);
  take(fit.coupling_q, r.Qc, r.sigma_Qc);
  take(fit.coupling_q_abs, r.Qc_abs, r.sigma_Qc_abs);
  take(fit.mismatch_angle, r.phi, r.sigma_phi);
  take(fit.resonance, r.FL, r.sigma_FL);
  take(fit.amplitude, r.amplitude, r.sigma_amplitude);
  take(fit.phase, r.phase, r.sigma_phase);
  take(fit.delay, r.delay, r.sigma_delay);
  // For a notch K1, K2 and their sigmas stay 0 and couplings stays empty.
  if (fit.kind == ResonanceKind::kTransmission) {
    take(fit.coupling_1, r.K1, r.sigma_K1);
    take(fit.coupling_2, r.K2, r.sigma_K2);
    r.couplings = CouplingsSource(fit);
  }
  r.residual = fit.residual;
  return r;
}

}  // namespace velor

#include <stdexcept>
#include <string>
#include <variant>

#include "analysis/s21_fit.h"
#include "velor/s21.h"

namespace velor {

S21Results AnalyseS21(std::string_view resonance, std::span<const double> f,
                      std::span<const std::complex<double>> s21) {
  const std::optional<ResonanceKind> kind = ResonanceKindNamed(resonance);
  if (!kind || *kind == ResonanceKind::kReflection) {
    throw std::invalid_argument("resonance must be 'transmission' or 'notch', not '" +
                                std::string(resonance) + "'");
  }
  if (f.size() != s21.size()) {
    throw std::invalid_argument("the frequencies and S21 differ in length");
  }
  S21Results r;
  r.resonance = std::string(resonance);
  r.points = static_cast<int>(f.size());
  const auto fitted = FitS21(*kind, f, s21);
  if (const auto* failure = std::get_if<S21FitFailure>(&fitted)) {
    r.failure = std::string(S21FitFailureText(*failure));
    return r;
  }
  const S21Fit& fit = std::get<S21Fit>(fitted);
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
  r.residual = fit.residual;
  return r;
}

}  // namespace velor

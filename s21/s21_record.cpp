/*
 * Turns one sweep into a record: the fit, then the couplings, then the verdict, or just the reason
 * for failure.
 */
#include "s21/s21_record.h"

#include "s21/s21_fit.h"
#include "s21/s21_verdict.h"
#include "s21/transmission_couplings.h"

namespace velor {

S21Record AnalyseS21Sweep(ResonanceKind kind, const S21SweepSpans& sweep,
                          const FitOptions& options) {
  S21Record record;
  record.kind = kind;
  // Set before the fit, so a failed record still tells its kind and point count.
  record.points = static_cast<int>(sweep.f.size());
  auto fitted = FitS21(kind, sweep.f, sweep.s21, options);
  if (!fitted) {
    record.fit_failure = fitted.refusal().reason;
    return record;
  }
  S21Fit& fit = *fitted;
  const bool reflections = sweep.s11.size() == sweep.f.size() && sweep.s22.size() == sweep.f.size();
  if (kind == ResonanceKind::kTransmission && reflections) {
    // Must precede the verdict, which reads the fit as changed here.
    TakeCouplingsFromReflections(fit, sweep.f, sweep.s11, sweep.s22);
  }
  record.warnings = S21Verdict(fit, sweep.f, sweep.s21);
  record.fit = std::move(fit);
  return record;
}

std::string CouplingsSource(const S21Fit& fit) {
  return fit.couplings_measured ? "S11 and S22" : "equal";
}

}  // namespace velor

/*
 * Judges a fitted resonance against its sweep and collects one warning line per finding. The
 * checks run in a fixed order and do not stop each other, so one fit can earn several lines. Only
 * the residual's size and its pattern exclude each other: the pattern is reported when the size
 * passes.
 */
#include "s21/s21_verdict.h"

#include <cmath>

#include "analysis/residual_structure.h"
#include "analysis/verdict.h"
#include "s21/s21_fit.h"
#include "text/c_number_text.h"

namespace velor {

std::vector<std::string> S21Verdict(const S21Fit& fit, std::span<const double> f,
                                    std::span<const ComplexD> s21) {
  std::vector<std::string> warnings;
  const double fl = fit.resonance.value;
  const double ql = fit.loaded_q.value;
  // Written as !(ql > 0.0) so that a NaN is caught as well; the code below divides by ql and reads
  // both ends of f.
  if (f.empty() || !std::isfinite(fl) || !(ql > 0.0)) return warnings;
  const std::string name = fit.kind == ResonanceKind::kNotch ? "NOTCH FIT" : "TRANSMISSION FIT";
  auto warn = [&](const std::string& what) {
    warnings.push_back("WARNING (" + name + "): " + what);
  };

  // Takes the first and last frequency as the lowest and highest, so f must be in ascending order.
  if (fl < f.front() || fl > f.back()) {
    const double ends[] = {fl, f.front(), f.back()};
    const std::vector<std::string> t = text::DistinctGeneralTexts(ends, 4);
    warn("THE RESONANCE (FL = " + t[0] + ") LIES OUTSIDE THE SWEEP (" + t[1] + " TO " + t[2] +
         "): RESULTS NOT RELIABLE. MEASURE A WIDER SWEEP ABOUT THE RESONANCE");
  }
  const double half_width = fl / (2.0 * ql);
  int within = 0;
  // Twice the half width is one full bandwidth on either side: with fl = 5 and ql = 1000, points
  // from 4.995 to 5.005 count.
  for (const double fi : f) within += std::abs(fi - fl) <= 2.0 * half_width ? 1 : 0;
  if (within < kFewestBandwidthPoints) {
    warn("ONLY " + std::to_string(within) +
         " POINTS LIE WITHIN ONE LOADED BANDWIDTH OF FL: RESULTS NOT RELIABLE. MEASURE MORE "
         "POINTS ACROSS THE RESONANCE (A NARROWER SWEEP)");
  }

  const double noise = NoiseLevel(f, s21);
  const ResidualStructure structure = ExamineResiduals(
      f, s21, [&fit](double x) { return FittedS21(fit, x); }, noise, fl, ql);
  // A few isolated outliers do not make a model that does not fit.
  const double residual = structure.outliers > 0 ? structure.trimmed_residual : fit.residual;
  // Both limits must be exceeded: the one scaled by the amplitude keeps a very low noise level
  // from raising the warning by itself.
  if (residual > kResidualFloor * fit.amplitude.value && residual > kResidualToNoiseLimit * noise) {
    warn("THE RESIDUALS (" + text::GeneralText(residual, 4) + ") ARE " +
         text::GeneralText(residual / noise, 4) + " TIMES THE NOISE (" +
         text::GeneralText(noise, 4) +
         "): THE MODEL DOES NOT FIT (A BACKGROUND THAT IS NOT FLAT, A SECOND RESONANCE, A "
         "RESONANCE THAT MOVED DURING THE SWEEP?)");
  } else if (structure.pattern != ResidualPattern::kNone) {
    // The option is suggested only while the fit has no finite background slope.
    warn(ResidualPatternWarning(structure,
                                std::isfinite(fit.background_slope.value) ? "" : "--background"));
  }

  const double qi = fit.internal_q.value;
  // A NaN lands here too, while an infinite Qi passes both branches without a warning.
  if (!(qi > 0.0)) {
    warn(
        "Qi (" + text::GeneralText(qi, 4) +
        ") IS NOT POSITIVE: THE CIRCLE IS LARGER THAN THE RESONATOR'S COUPLING ALLOWS (A "
        "REFLECTION READ AS " +
        (fit.kind == ResonanceKind::kNotch ? std::string("A NOTCH") : std::string("TRANSMISSION")) +
        ", OR AN UNCALIBRATED PEAK?)");
  } else if (std::isfinite(qi)) {
    // Relative uncertainties: a sigma of 60 on a QL of 1000 gives 0.06, printed as 6 %.
    const double r_ql = fit.loaded_q.sigma / ql;
    const double r_qi = fit.internal_q.sigma / qi;
    if (r_ql > kLargestRelativeSigma || r_qi > kLargestRelativeSigma) {
      warn("THE RESONANCE CIRCLE IS SMALL FOR THE NOISE (" + text::GeneralText(fit.residual, 4) +
           "): QL UNCERTAIN BY " + text::GeneralText(100.0 * r_ql, 4) + " %, Qi BY " +
           text::GeneralText(100.0 * r_qi, 4) +
           " %. AVERAGE MORE SWEEPS, OR MEASURE MORE POINTS ACROSS THE RESONANCE");
    }
  }
  return warnings;
}

}  // namespace velor

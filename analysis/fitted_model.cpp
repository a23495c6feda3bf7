/*
 * Evaluates the fitted curve from copied coefficients, so later changes to the working data do not
 * reach it.
 */
#include "analysis/fitted_model.h"

#include "analysis/fractional_fit.h"

namespace velor {

std::complex<double> FittedModel::At(double f) const {
  return reading ? model.At(f) : FittedValueAt(A, F0, f);
}

FittedModel FittedModelOf(const AnalysisResults& results, const AnalysisWork& work, int iport) {
  FittedModel fitted;
  // The range test comes first, so other ports never index reading.
  fitted.reading = iport >= 1 && iport <= 2 && results.reading[iport].used;
  fitted.A = results.A;
  fitted.F0 = work.F0;
  fitted.model = work.read_model;
  return fitted;
}

}  // namespace velor

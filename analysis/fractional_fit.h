#pragma once

#include <array>
#include <complex>

#include "analysis/analysis_context.h"
#include "analysis/fit_failure.h"

namespace velor {

// Fits W(z) = (A(1)*z + A(2)) / (1 + A(3)*z) to the points of port
// work.iport by weighted least squares, NITER times: between iterations F0
// moves to the resonance of the fitted circle and the weights come from the
// error radii. The last iteration writes the fit's report blocks and settles
// the coupling class. Returns why the port could not be fitted, or kNone;
// on failure the report gets the port heading and a line saying why.
FitFailure FitPort(AnalysisContext& ctx);

// The fitted function at the normalised frequency z, in 32 bits as the
// fit's check against the data points works it.
Complex32 FittedValue(const std::array<Complex32, 4>& A, Complex32 z);

// The fitted function of the port fitted last at frequency f (in the unit of
// its file), in 64 bits: the model drawn beside the measured points. z is
// normalised about F0 as the fit's last iteration normalised the points.
std::complex<double> FittedValueAt(const AnalysisResults& results, const AnalysisWork& work,
                                   double f);
// The same for coefficients A and the resonance estimate F0 kept apart.
std::complex<double> FittedValueAt(const std::array<Complex32, 4>& A, double F0, double f);

// The Q circle on which the fitted function lies, in 32 bits as the fit
// works it: its centre, its radius and the detuned point A(1)/A(3).
struct QCircle {
  Complex32 centre;
  float radius = 0.0F;
  Complex32 detuned;
};
QCircle QCircleOf(const std::array<Complex32, 4>& A);

}  // namespace velor

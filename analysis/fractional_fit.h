#pragma once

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

}  // namespace velor

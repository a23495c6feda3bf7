#pragma once

#include "analysis/analysis_context.h"
#include "analysis/fit_band.h"
#include "analysis/fit_options.h"

namespace velor {

// The readings beyond the classic fit for port work.iport, after its classic
// parameters: the refined fit (with the line's phase slope), the line-loss
// reading of the coupling and the statistical uncertainties. The chosen
// reading's QL, Q0, K, KS and FL replace the classic ones in `results`; the
// classic error bounds stay. Records what was done in results.reading.
void ApplyReadings(AnalysisContext& ctx, const FitOptions& options, const FitBand& band);

}  // namespace velor

#pragma once

#include "analysis/analysis_context.h"
#include "analysis/results_record.h"

namespace velor {

// The weighted averages of a two-port resonator from both ports' results:
// QLAV and DQLAV, the combined couplings K1C and K2C (solving
// k1 = K(1)(1 + k2), k2 = K(2)(1 + k1)) with DK1C and DK2C, and Q0AV with
// DQ0AV. A zero error bound of QL, or K(1) K(2) = 1, gives Infinity or NaN.
void CombinePorts(const AnalysisResults& results, AnalysisWork& work);

// The same averages in double precision from the readings' QL and K of both
// ports (and the classic error bounds), when both ports were read with a
// reading beyond the classic fit; `used` false otherwise.
ReadingAverages CombineReadings(const AnalysisResults& results);

// The averages as lines of the text window, and as the report's block when
// OUTPUTLEVEL is at least 2.
void WriteAverages(AnalysisContext& ctx);

}  // namespace velor

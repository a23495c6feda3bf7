#pragma once

#include "analysis/analysis_context.h"

namespace velor {

// Decides the coupling class of port work.iport from the final fit (SDET,
// ABSS11, QCEN, DQC, WRES, A, ERAD) and sets DSDET, LOSSY, K(iport),
// KS(iport) and, for a lossy coupling, DLOSS. A detuned magnitude of 1.0 or
// more is always lossless: no loss circle fits outside the chart.
void SettleCoupling(AnalysisResults& results, AnalysisWork& work);

// QL, Q0 and the error bounds DQL, DQ0 and DK of port work.iport, from the
// final fit and the coupling settled before.
void DeriveParameters(AnalysisResults& results, AnalysisWork& work);

// Compares the fitted function with every point (long report): one row per
// point, then the largest error and the first point that has it.
void CheckDataFit(AnalysisContext& ctx);

}  // namespace velor

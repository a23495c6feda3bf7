#pragma once

#include "analysis/analysis_context.h"
#include "platform/platform.h"

namespace velor {

// The normalised frequency of f: 2 * (f - F0) / FL, the difference rounded to
// 32 bits before it is doubled and divided by the 32-bit FL.
float NormalisedFrequency(double f, double F0, float FL);

// Recomputes Z(1..N) from the current F0 and FL(iport).
void ComputeNormalisedFrequencies(AnalysisWork& work, const AnalysisResults& results);

// Prepares port work.iport: the working copy of its points, the conversion
// of impedances to reflection coefficients (input types 2 and 3, with its
// three text-window lines), the start estimate of F0 and FL(iport), the
// normalised frequencies and the date and time.
void PreparePort(AnalysisContext& ctx, platform::Platform& platform);

}  // namespace velor

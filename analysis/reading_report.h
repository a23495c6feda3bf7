#pragma once

#include <cstdint>

#include "analysis/analysis_results.h"
#include "text/fixed_text.h"
#include "text/line_sink.h"

namespace velor::report {

// The report block after a port's results that says which reading gave
// them: the fit band and its points, a refined fit that failed, the line's
// loss and phase slope, and the statistical uncertainties.
void WriteReadingBlock(text::LineSink& out, const AnalysisResults& results, std::int32_t iport,
                       const FixedText<3>& FUNIT);

// The same in short, as free-form lines of the text window.
void WriteReadingLines(text::LineSink& window, const AnalysisResults& results, std::int32_t iport,
                       const FixedText<3>& FUNIT);

}  // namespace velor::report

#pragma once

#include <string>
#include <vector>

#include "analysis/analysis_results.h"
#include "analysis/analysis_work.h"
#include "input/run_settings.h"
#include "text/line_sink.h"

namespace velor {

// A warning about results that are not numbers or cannot be physical.
struct ResultWarning {
  std::string text;       // the report's and the text window's line: values and cause
  std::string plot_text;  // a shorter line for the plot, whose fields show the values
};

// A port's warnings: a characteristic impedance that is not positive, a QL,
// Q0 or K that is negative, zero or not finite, error bounds that are not
// finite. Ordinary results give none.
std::vector<ResultWarning> NonPhysicalPortWarnings(const AnalysisResults& results, int iport,
                                                   const RunSettings& settings);
// The two-port averages' warnings: couplings whose product is 1 or more,
// averages that are not finite or negative.
std::vector<ResultWarning> NonPhysicalAverageWarnings(const AnalysisResults& results,
                                                      const AnalysisWork& work);

// Writes the warnings one line each, after an empty line unless the lines
// before end in one; nothing for none. `prefix` goes before each (" PORT 1: ").
void WriteResultWarnings(text::LineSink& out, const std::vector<ResultWarning>& warnings,
                         std::string_view prefix = "", bool after_empty_line = false);

}  // namespace velor

#pragma once

#include <string>
#include <vector>

#include "analysis/analysis_results.h"
#include "input/run_settings.h"

namespace velor {

// What a warning is about. Each kind keeps its own line in the plot's column
// of texts, so a warning is always found in the same place.
enum class PortWarningKind {
  kDataScatter,         // the data scatter DS is large: the results are not reliable
  kReflectionAboveOne,  // the detuned point lies on or outside the unit circle
  kNotPhysical,         // a result that is not a number or cannot be physical
  kVerdict,             // the verdict on a reading: its fit and the sweep (verdict.h)
};

// One warning about the results of a port, in each form the program shows it.
// A form that is empty is not shown there: the report and the plot have
// thresholds of their own at the edge of a warning.
struct PortWarning {
  PortWarningKind kind;
  // One line for programs (results files, library callers, tables): the
  // report's words with blank runs folded, its lines joined by ": ".
  std::string text;
  // The report's lines, blank lines included, as the report writes them.
  std::vector<std::string> report_lines;
  // The plot's text.
  std::string plot_text;
  // A line for the text window.
  std::string window_line;
};

// The warnings about the port analysed last (its DS and ABSS11 are those of
// `results`), in the order the report prints them. The report, the plot, the
// text window and the results records all take their warnings from here.
std::vector<PortWarning> PortWarnings(const AnalysisResults& results);

// The same, followed by the warnings about port `iport`'s results that are
// not numbers or cannot be physical (see NonPhysicalPortWarnings).
std::vector<PortWarning> PortWarnings(const AnalysisResults& results, int iport,
                                      const RunSettings& settings);

// The texts of the warnings, for a results record.
std::vector<std::string> WarningTexts(const std::vector<PortWarning>& warnings);

}  // namespace velor

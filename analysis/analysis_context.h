#pragma once

#include "analysis/analysis_results.h"
#include "analysis/analysis_work.h"
#include "input/measurement_set.h"
#include "input/run_settings.h"
#include "text/line_sink.h"

namespace velor {

// What the steps of one analysis share: the report level, the records they
// read and write, and the two destinations of their lines.
struct AnalysisContext {
  int OUTPUTLEVEL;
  const RunSettings& settings;
  const MeasurementData& data;
  AnalysisResults& results;
  AnalysisWork& work;
  text::LineSink& report;  // the report; written only when OUTPUTLEVEL >= 2
  text::LineSink& window;  // the text window, written at every level
};

}  // namespace velor

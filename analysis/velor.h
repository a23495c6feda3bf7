#pragma once

#include "analysis/analysis_results.h"
#include "analysis/fit_options.h"
#include "analysis/record_of.h"
#include "input/measurement_set.h"
#include "input/run_settings.h"
#include "platform/platform.h"
#include "text/line_sink.h"

namespace velor {

// The analysis's working data, kept from one call to the next: a value that
// a step does not set keeps what the previous analysis left.
struct AnalysisWork;

// Draws the plot of one port into the plot window just opened; the plot
// subsystem provides the real one.
class PortPlotter {
 public:
  virtual ~PortPlotter() = default;
  virtual void PlotPort(int iport) = 0;
};

// Draws nothing (the library, benchmarks).
class NoPlots final : public PortPlotter {
 public:
  void PlotPort(int) override {}
};

// Analyses the loaded data set: for each port the preparation, the three fit
// iterations, the resonator parameters, the report blocks (to `report` when
// OUTPUTLEVEL is at least 2) and the port's plot window; for two ports the
// weighted averages. Adds 1 to settings.NPLOT per plot. `options` asks for
// readings beyond the classic fit; with none, every output is the classic one.
// When `records` names an observer, it is told of each port's record once the
// port's plot is drawn, and of the averages once they are formed.
void VELOR(int OUTPUTLEVEL, RunSettings& settings, const MeasurementData& data,
           AnalysisResults& results, AnalysisWork& work, text::LineSink& report,
           platform::Platform& platform, PortPlotter& plotter, const FitOptions& options = {},
           const RecordDestination& records = {});

}  // namespace velor

#pragma once

#include "analysis/analysis_results.h"
#include "analysis/velor.h"
#include "input/measurement_set.h"
#include "platform/platform.h"
#include "input/run_settings.h"

namespace velor {

// The analysis's plotter: draws each port's Smith chart with SMCH from the
// records the analysis has just filled.
class SmithChartPlotter final : public PortPlotter {
 public:
  SmithChartPlotter(platform::Platform& platform, const RunSettings& settings,
                    const MeasurementData& data, const AnalysisResults& results)
      : platform_(platform), settings_(settings), data_(data), results_(results) {}

  void PlotPort(int iport) override;

 private:
  platform::Platform& platform_;
  const RunSettings& settings_;
  const MeasurementData& data_;
  const AnalysisResults& results_;
};

}  // namespace velor

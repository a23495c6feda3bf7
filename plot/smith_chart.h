#pragma once

#include "analysis/analysis_results.h"
#include "input/measurement_set.h"
#include "platform/platform.h"
#include "input/run_settings.h"

namespace velor {

// Draws the Smith chart of port `iport` (1 or 2) into the plot window just
// opened: axes, the measured points, a minimal grid, the fitted Q circle
// with its centre, detuned point and zero-frequency point, and the column of
// result texts with the warnings. A port whose fit failed shows its points
// and the reason instead of circle and results. Shapes and texts whose
// position is not a finite number are left out.
void SMCH(int iport, platform::Platform& platform, const RunSettings& settings,
          const MeasurementData& data, const AnalysisResults& results);

}  // namespace velor

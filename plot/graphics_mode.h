#pragma once

#include "platform/platform.h"
#include "input/run_settings.h"

namespace velor {

// Prepares the plot window just opened: title "PLOT" with NPLOT, white
// background, black drawing colour, a view area 50 pixels inside the window
// and world coordinates with y growing upwards in which the chart's unit
// circle fills the height at the right. Returns in XMARGIN the width, in
// world units, of the text column left of the chart; leaves the window's
// pixel sizes in `config`.
void GRAPHICSMODE(double& XMARGIN, platform::WindowConfig& config, platform::Platform& platform,
                  const RunSettings& settings);

}  // namespace velor

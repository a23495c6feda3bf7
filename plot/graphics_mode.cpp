/*
 * Configures the titled plot window, clears it to white and sets world coordinates to match its
 * size.
 */
#include "plot/graphics_mode.h"

#include <cstdint>
#include <string>

#include "text/formatted_writer.h"

namespace velor {

void GRAPHICSMODE(double& XMARGIN, platform::WindowConfig& config, platform::Platform& platform,
                  const RunSettings& settings) {
  static const text::Format kPlotNumber = text::Format::Parse("(I3)");
  const std::string number = text::WriteToText(3, kPlotNumber, {settings.NPLOT});

  config = platform::WindowConfig{};  // every size -1: the window's defaults
  config.title = "PLOT " + number;
  platform.ConfigureWindow(config);
  const bool queried = platform.QueryWindow(config);
  platform.SetWindowListMenu(1);
  platform.SetBackColour(0xFFFFFF);
  platform.ClearWindow(0);
  platform.SetDrawColour(0x000000);
  if (!queried) platform.ConfigureWindow(config);

  const int W = config.pixel_width;
  const int H = config.pixel_height;
  platform.SetViewArea(50, 50, static_cast<std::int16_t>(W - 50),
                       static_cast<std::int16_t>(H - 50));
  // Worked in 32 bits: 1600 x 900 pixels give 700 * 2 / 800 = 1.75.
  const float margin = static_cast<float>(W - H) * 2.0F / static_cast<float>(H - 100);
  XMARGIN = margin;
  // The height spans 2 units, and the margin widens the left side so that both axes share one
  // scale. At 1600 x 900, x runs from -2.75 to 1: 3.75 units over 1500 pixels, like 2 over 800, so
  // circles stay round.
  platform.SetWorldCoords(true, -1.0 - XMARGIN, 1.0, 1.0, -1.0);
}

}  // namespace velor

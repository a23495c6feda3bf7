/*
 * Drives GRAPHICSMODE against a scripted platform that records its drawing calls as lines of text,
 * and checks the window title, the order of the set-up calls and the margin handed back. The
 * window record goes in and out: the query may rewrite its size, and the view area, margin and
 * world coordinates follow from the size it then holds.
 */
#include "plot/graphics_mode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/scripted_platform.h"

namespace velor {
namespace {

// A window whose query fails and leaves the record untouched.
class FailingQueryPlatform : public testing::ScriptedPlatform {
 public:
  bool QueryWindow(platform::WindowConfig& config) override {
    config.pixel_width = 1000;  // as far as it got
    config.pixel_height = 600;
    draw_ops.push_back("QueryWindow failed");
    return false;
  }
};

TEST(GraphicsModeTest, TitleCarriesThePlotNumber) {
  struct Case {
    int NPLOT;
    const char* configure;
  };
  const Case cases[] = {
      {10, "ConfigureWindow PLOT  10"},
      {12, "ConfigureWindow PLOT  12"},
      {999, "ConfigureWindow PLOT 999"},
      {1000, "ConfigureWindow PLOT ***"},  // I3 overflows
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.NPLOT);
    testing::ScriptedPlatform platform;
    RunSettings settings;
    settings.NPLOT = c.NPLOT;
    double XMARGIN = 0;
    platform::WindowConfig config;
    GRAPHICSMODE(XMARGIN, config, platform, settings);
    EXPECT_EQ(platform.draw_ops.front(), c.configure);
    // "ConfigureWindow " is 16 characters long, so what follows it is the title itself, as in
    // "PLOT  10".
    EXPECT_EQ(config.title.view().substr(0, 8), std::string(c.configure).substr(16));
    EXPECT_EQ(config.title.trimmed().size(), 8U);  // blank-filled to 80
  }
}

TEST(GraphicsModeTest, ConfiguresAgainWhenTheQueryFails) {
  FailingQueryPlatform platform;
  RunSettings settings;
  settings.NPLOT = 11;
  double XMARGIN = 0;
  platform::WindowConfig config;
  GRAPHICSMODE(XMARGIN, config, platform, settings);
  // 1000 x 600 less a border of 50 on each side leaves 900 x 500. The extra width of 400 becomes
  // the margin, and the left edge is -1 - 1.6.
  const std::vector<std::string> expected = {
      "ConfigureWindow PLOT  11",
      "QueryWindow failed",
      "SetWindowListMenu 1",
      "SetBackColour 16777215",
      "ClearWindow 0",
      "SetDrawColour 0",
      "ConfigureWindow PLOT  11",  // with the record as the query left it
      "SetViewArea 50 50 950 550",
      "SetWorldCoords 1 -2.60000002 1 1 -1",  // the margin rounded to 32 bits
  };
  EXPECT_EQ(platform.draw_ops, expected);
  EXPECT_EQ(XMARGIN, 1.6F);  // 400 * 2 / 500 in 32 bits
  EXPECT_EQ(config.pixel_height, 600);
}

}  // namespace
}  // namespace velor

#include "platform/plot_window.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "platform/font_metrics.h"

namespace velor::platform {
namespace {

using Kind = DisplayItem::Kind;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// A 1600 x 900 window set up as the Smith chart sets it up: a view area 50
// pixels inside the window, x from -2.75 to 1 and y from -1 to 1 upwards.
class ChartWindowTest : public ::testing::Test {
 protected:
  ChartWindowTest() : window(10, 1600, 900) {
    window.SetBackColour(0xFFFFFF);
    window.Clear(0);
    window.SetDrawColour(0x000000);
    window.SetViewArea(50, 50, 1550, 850);
    window.SetWorldCoords(true, -2.75, 1.0, 1.0, -1.0);
  }

  const DisplayItem& Last() const { return window.items().back(); }

  PlotWindow window;
};

TEST_F(ChartWindowTest, MapsWorldCornersOntoViewAreaCornerPixels) {
  struct Case {
    double x, y;    // world
    double px, py;  // pixel centre
  };
  const Case cases[] = {
      {-2.75, 1.0, 50.5, 50.5},    // top-left
      {1.0, -1.0, 1550.5, 850.5},  // bottom-right
      {0.0, 0.0, 1150.5, 450.5},   // chart centre: 400 pixels to a world unit
      {1.0, 1.0, 1550.5, 50.5},
      {-1.0, -1.0, 750.5, 850.5},
      {0.5, 0.25, 1350.5, 350.5},
      // outside the view area: mapped, and left to the clip rectangle
      {2.0, -2.0, 1950.5, 1250.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
    window.MovePen(0.0, 0.0);
    ASSERT_TRUE(window.DrawLineTo(c.x, c.y));
    EXPECT_DOUBLE_EQ(Last().x2, c.px);
    EXPECT_DOUBLE_EQ(Last().y2, c.py);
  }
}

TEST_F(ChartWindowTest, ShapesCarryTheViewAreaAsClip) {
  ASSERT_TRUE(window.DrawEllipse(2, -1.0, 1.0, 1.0, -1.0));
  const DisplayItem& circle = Last();
  EXPECT_EQ(circle.kind, Kind::kEllipse);
  // the unit circle touches the top, bottom and right of the view area
  EXPECT_DOUBLE_EQ(circle.x1, 750.5);
  EXPECT_DOUBLE_EQ(circle.y1, 50.5);
  EXPECT_DOUBLE_EQ(circle.x2, 1550.5);
  EXPECT_DOUBLE_EQ(circle.y2, 850.5);
  EXPECT_EQ(circle.clip, (PixelRect{50, 50, 1551, 851}));
  EXPECT_EQ(circle.colour, 0x000000U);

  // the corners in either order, filled
  ASSERT_TRUE(window.DrawEllipse(3, 0.01, -0.01, -0.01, 0.01));
  EXPECT_EQ(Last().kind, Kind::kFilledEllipse);
  EXPECT_DOUBLE_EQ(Last().x1, 1146.5);
  EXPECT_DOUBLE_EQ(Last().y2, 454.5);
  EXPECT_FALSE(window.DrawEllipse(1, -1.0, 1.0, 1.0, -1.0));
}

TEST_F(ChartWindowTest, ClearingTheWindowForgetsEarlierDrawing) {
  window.MovePen(-1.0, 0.0);
  window.DrawLineTo(1.0, 0.0);
  window.SetBackColour(0x0000FF);
  window.Clear(1);  // the view area only
  EXPECT_EQ(Last().kind, Kind::kClear);
  EXPECT_EQ(Last().colour, 0x0000FFU);
  EXPECT_EQ(Last().clip, (PixelRect{50, 50, 1551, 851}));
  EXPECT_EQ(window.items().size(), 3U);

  window.Clear(0);
  ASSERT_EQ(window.items().size(), 1U);
  EXPECT_EQ(Last().clip, (PixelRect{0, 0, 1600, 900}));
  EXPECT_DOUBLE_EQ(Last().x2, 1600);
}

TEST_F(ChartWindowTest, NonFiniteShapesAreNotDrawn) {
  const std::size_t before = window.items().size();
  window.MovePen(kNaN, 0.0);
  EXPECT_FALSE(window.DrawLineTo(1.0, 0.0));  // from a point that is not a number
  EXPECT_FALSE(window.DrawLineTo(kInf, 0.0));
  EXPECT_FALSE(window.DrawEllipse(2, -1.0, kNaN, 1.0, -1.0));
  EXPECT_FALSE(window.DrawEllipse(2, -kInf, 1.0, 1.0, -1.0));
  // a finite world point too far out for a pixel
  EXPECT_FALSE(window.DrawEllipse(2, -1e308, 1.0, 1e308, -1.0));
  window.MovePen(kNaN, 0.5);
  window.DrawTextAt("QL=");
  EXPECT_EQ(window.items().size(), before);
  // the pen recovers with the next finite position
  window.MovePen(0.0, 0.0);
  EXPECT_TRUE(window.DrawLineTo(1.0, 0.0));
}

TEST_F(ChartWindowTest, RejectsAnEmptyOrNonFiniteWorld) {
  EXPECT_FALSE(window.SetWorldCoords(true, 1.0, 1.0, 1.0, -1.0));
  EXPECT_FALSE(window.SetWorldCoords(true, -kInf, 1.0, 1.0, -1.0));
  EXPECT_FALSE(window.SetWorldCoords(true, kNaN, 1.0, 1.0, -1.0));
  // the mapping in force is kept
  window.MovePen(0.0, 0.0);
  window.DrawLineTo(1.0, -1.0);
  EXPECT_DOUBLE_EQ(Last().x1, 1150.5);
  EXPECT_DOUBLE_EQ(Last().y2, 850.5);
}

TEST(PlotWindowTest, WithoutWorldCoordinatesDrawsInViewPixels) {
  PlotWindow window(11, 640, 480);
  window.MovePen(10, 20);
  window.DrawLineTo(30, 40);
  EXPECT_DOUBLE_EQ(window.items().back().x1, 10.5);
  EXPECT_DOUBLE_EQ(window.items().back().y2, 40.5);
  EXPECT_EQ(window.items().back().clip, (PixelRect{0, 0, 640, 480}));
  window.SetViewArea(200, 100, 50, 60);  // corners in either order
  window.MovePen(0, 0);
  window.DrawLineTo(5, 5);
  EXPECT_DOUBLE_EQ(window.items().back().x1, 50.5);
  EXPECT_DOUBLE_EQ(window.items().back().y1, 60.5);
  EXPECT_EQ(window.items().back().clip, (PixelRect{50, 60, 201, 101}));
  // y growing downwards when not inverted
  window.SetWorldCoords(false, 0.0, 0.0, 1.0, 1.0);
  window.MovePen(0.0, 0.0);
  window.DrawLineTo(1.0, 1.0);
  EXPECT_DOUBLE_EQ(window.items().back().y1, 60.5);
  EXPECT_DOUBLE_EQ(window.items().back().y2, 100.5);
}

TEST(PlotWindowTest, ConfigureAndQuery) {
  PlotWindow window(10, 1600, 900);
  WindowConfig config;
  config.title = "PLOT  10";
  EXPECT_TRUE(window.Configure(config));  // -1 everywhere: the defaults
  WindowConfig queried;
  EXPECT_TRUE(window.Query(queried));
  EXPECT_EQ(queried.pixel_width, 1600);
  EXPECT_EQ(queried.pixel_height, 900);
  EXPECT_EQ(queried.title, "PLOT  10");
  EXPECT_EQ(window.title(), "PLOT  10");

  config.pixel_width = 800;
  config.pixel_height = 600;
  EXPECT_TRUE(window.Configure(config));
  EXPECT_EQ(window.width(), 800);
  EXPECT_EQ(window.height(), 600);
  EXPECT_EQ(window.view_area(), (PixelRect{0, 0, 800, 600}));

  config.pixel_height = 0;
  EXPECT_FALSE(window.Configure(config));
  config.pixel_height = -2;
  EXPECT_FALSE(window.Configure(config));
  EXPECT_EQ(window.height(), 600);
}

TEST(PlotWindowTest, ColoursReturnThePreviousOne) {
  PlotWindow window(10, 100, 100);
  EXPECT_EQ(window.SetBackColour(0xFFFFFF), 0x000000U);  // a new window is black
  EXPECT_EQ(window.SetDrawColour(0x000000), 0xFFFFFFU);  // drawing in white
  EXPECT_EQ(window.SetDrawColour(0x00FF00), 0x000000U);
  EXPECT_EQ(window.items().front().colour, 0x000000U);
}

TEST(PlotWindowTest, PicksFontsFromOptions) {
  struct Case {
    const char* options;
    int index;  // -1: refused
    int height;
    bool bold;
    bool italic;
  };
  const Case cases[] = {
      {"t'arial'h22e", 1, 22, true, false},
      {"T'Arial'H30E", 1, 30, true, false},  // either case
      {"h14", 0, 14, false, false},
      {"t'courier new'h12iu", 2, 12, false, true},
      {"t'arial'w8h10eib", 3, 10, true, true},
      // refused: the font stays as it was
      {"t'arial", -1, 16, false, false},
      {"h", -1, 16, false, false},
      {"h0", -1, 16, false, false},
      {"h99999", -1, 16, false, false},
      {"x", -1, 16, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options);
    PlotWindow window(10, 1600, 900);
    EXPECT_GT(PlotWindow::LoadFontList(), 0);
    EXPECT_EQ(window.PickFont(c.options), c.index);
    window.DrawTextAt("x");
    EXPECT_EQ(window.items().back().font_height, c.height);
    EXPECT_EQ(window.items().back().bold, c.bold);
    EXPECT_EQ(window.items().back().italic, c.italic);
  }
}

TEST_F(ChartWindowTest, TextStartsAtThePenAndMovesItRight) {
  window.PickFont("t'arial'h22e");
  window.MovePen(-2.75, 0.9);
  window.DrawTextAt("Data file name = ");
  const DisplayItem label = Last();
  window.DrawTextAt("res1.s1p");
  const DisplayItem name = Last();

  EXPECT_EQ(label.kind, Kind::kText);
  EXPECT_DOUBLE_EQ(label.x1, 50.5);
  EXPECT_DOUBLE_EQ(label.y1, 90.5);
  EXPECT_EQ(label.typeface, "arial");
  EXPECT_TRUE(label.bold);
  EXPECT_EQ(label.font_height, 22);
  // the next text continues where the label ended, on the same line
  EXPECT_DOUBLE_EQ(name.x1, label.x2);
  EXPECT_DOUBLE_EQ(name.y1, label.y1);
  EXPECT_NEAR(label.y2 - label.y1, 1.117 * 22, 0.01);
  // Liberation Sans Bold: "Data file name = " is 16220 units of 2048 to the em
  EXPECT_DOUBLE_EQ(label.x2 - label.x1, 16220 * 22 / 2048.0);
}

TEST(FontMetricsTest, AdvanceWidths) {
  struct Case {
    std::u32string text;
    bool bold;
    double units;  // of 2048 to the em
  };
  const Case cases[] = {
      {U"", false, 0},
      {U"0123456789", false, 11390},  // digits share one width
      {U"0123456789", true, 11390},
      {U"il", false, 910},
      {U"il", true, 1138},  // bold is wider
      {U"QL= ", true, 1593 + 1251 + 1196 + 569},
      {U"\u00e9", false, 1139},
      {U"\u4e2d", false, 748},  // outside the table: the missing glyph's width
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.units);
    EXPECT_DOUBLE_EQ(TextAdvance(c.text, c.bold, 2048), c.units);
  }
  EXPECT_DOUBLE_EQ(TextAdvance(U"0", false, 20), 1139 * 20 / 2048.0);
}

}  // namespace
}  // namespace velor::platform

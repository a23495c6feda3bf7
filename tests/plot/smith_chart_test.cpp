/*
 * Draws Smith charts through a platform that records its drawing calls as lines of text, and
 * compares those lines. The fixture fills settings, measurement and results with round values; a
 * test alters a few of them, draws, and looks for exact lines, their order or their absence. The
 * platform appends each drawing to the same list, so a test that must tell its drawings apart
 * clears the list in between.
 */
#include "plot/smith_chart.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "plot/smith_chart_plotter.h"
#include "support/scripted_platform.h"

namespace velor {
namespace {

// One operation line as the scripted platform records it.
std::string Op(const char* name, std::initializer_list<double> args) {
  std::string line = name;
  for (double a : args) {
    char buf[40];
    // Nine significant digits tell any two 32-bit values apart, so a coordinate worked in double
    // instead of float can show as a different line. A negative zero prints as "-0" and does not
    // match "0".
    std::snprintf(buf, sizeof buf, " %.9g", a);
    line += buf;
  }
  return line;
}

bool Contains(const std::vector<std::string>& ops, const std::string& op) {
  // The whole line has to match, trailing blanks included; part of a text is not found.
  return std::find(ops.begin(), ops.end(), op) != ops.end();
}

// A one-port analysis with round numbers: the Q circle of A(1) = -2i,
// A(2) = 0, A(3) = 2i has its centre at -0.5 and radius 0.5, and the
// detuned point at -1.
class SmithChartTest : public ::testing::Test {
 protected:
  SmithChartTest() {
    settings.INPUTTYPE = 4;
    settings.ONEPORT = true;
    settings.NPLOT = 10;
    settings.RC = 50.0F;
    data.PORTDATA[1].DATAFILE = "res1.s1p";
    data.PORTDATA[2].DATAFILE = "res2.s1p";
    // Points, coefficients and ports count from 1: two points need three elements in W, and
    // element 0 keeps its default.
    results.N = 2;
    results.W.resize(3);
    results.W[1] = {0.25F, -0.5F};
    results.W[2] = {-0.75F, 0.125F};
    // The detuned point is A(1) / A(3) = -2i / 2i = -1 and A(2) = 0 lies opposite it, so the
    // circle's diameter runs from -1 to 0 along the real axis.
    results.A[1] = {0.0F, -2.0F};
    results.A[2] = {0.0F, 0.0F};
    results.A[3] = {0.0F, 2.0F};
    results.LOSSY = 1;
    results.QL[1] = 1234.5F;
    results.DQL[1] = 12.25F;
    results.Q0[1] = 2000.0F;
    results.DQ0[1] = 30.0F;
    results.K[1] = 0.625F;
    results.DK[1] = 0.03125F;
    results.KS[1] = 0.5F;
    results.FL[1] = 2.5e9F;
    results.DS = 0.01F;
    results.ABSS11 = 1.0F;
  }

  // Returns the platform's own list, not a copy: a later drawing or a clear changes what the
  // caller's reference shows.
  const std::vector<std::string>& Draw(int iport = 1) {
    SMCH(iport, platform, settings, data, results);
    return platform.draw_ops;
  }

  testing::ScriptedPlatform platform;
  RunSettings settings;
  MeasurementData data;
  AnalysisResults results;
};

TEST_F(SmithChartTest, DrawsOnePortInOrder) {
  // The view area is 1500 x 800, so the margin is (1500 - 800) * 2 / 800 = 1.75 and the left edge
  // -1 - 1.75 = -2.75. The column of texts starts at that same x.
  std::vector<std::string> expected = {
      "ConfigureWindow PLOT  10",
      "QueryWindow",
      "SetWindowListMenu 1",
      "SetBackColour 16777215",
      "ClearWindow 0",
      "SetDrawColour 0",
      "SetViewArea 50 50 1550 850",
      "SetWorldCoords 1 -2.75 1 1 -1",
      // axes
      "MovePen -1 0",
      "DrawLineTo 1 0",
      "MovePen 0 -1",
      "DrawLineTo 0 1",
  };
  // data points, their boxes worked in 32 bits
  for (const auto& w : {Complex32{0.25F, -0.5F}, Complex32{-0.75F, 0.125F}}) {
    expected.push_back(Op("MovePen", {w.re, w.im}));
    // The parts of w are float, so each sum is rounded to 32 bits before the list widens it to
    // double. The corners go left, top, right, bottom with y upwards: the point 0.25 - 0.5i gets
    // about 0.245, -0.495, 0.255, -0.505.
    expected.push_back(
        Op("DrawEllipse", {3, w.re - 0.005F, w.im + 0.005F, w.re + 0.005F, w.im - 0.005F}));
  }
  // reactance arcs in 5-degree steps
  const float s = std::atan(1.0F) / 9;
  expected.push_back("MovePen 0 1");
  for (int i = 1; i <= 18; ++i) {
    expected.push_back(Op("DrawLineTo", {1.0F - std::cos(i * s), 1.0F - std::sin(i * s)}));
  }
  expected.push_back("MovePen 0 -1");
  for (int i = 1; i <= 18; ++i) {
    expected.push_back(Op("DrawLineTo", {1.0F - std::cos(i * s), std::sin(i * s) - 1.0F}));
  }
  const std::vector<std::string> rest = {
      "DrawEllipse 2 0 0.5 1 -0.5",                                         // resistance circle
      "DrawEllipse 2 -1 1 1 -1",                                            // unit circle
      "DrawEllipse 2 -1 0.5 0 -0.5",                                        // Q circle
      Op("DrawEllipse", {2, -0.5F - 0.01F, 0.01F, -0.5F + 0.01F, -0.01F}),  // centre
      Op("DrawEllipse", {2, -1.0F - 0.01F, 0.01F, -1.0F + 0.01F, -0.01F}),  // detuned point
      Op("DrawEllipse", {2, -0.01F, 0.01F, 0.01F, -0.01F}),                 // A(2)
      "MovePen -1 -0",  // -2i / 2i in textbook arithmetic: (-0 - 0) / 4 for the imaginary part
      "DrawLineTo 0 0",
      "DrawLineTo 0 0",
      "LoadFontList",
      "PickFont t'arial'h22e",
      "MovePen -2.75 0.9",
      "DrawTextAt Data file name = ",
      "DrawTextAt res1.s1p                                ",
      "MovePen -2.75 0.8",
      "DrawTextAt 12/16/2026                          9:05:07",
      "MovePen -2.75 0.7",
      "DrawTextAt N=    2",
      "MovePen -2.75 0.6",
      "DrawTextAt  LOSSY COUPLING",
      "MovePen -2.75 0.5",
      "DrawTextAt QL=          1234.5",
      "MovePen -2.75 0.4",
      "DrawTextAt     +-          12.2",  // 12.25 is a tie: to even
      "MovePen -2.75 0.3",
      "DrawTextAt Q0=          2000.0",
      "MovePen -2.75 0.2",
      "DrawTextAt      +-          30.0",
      "MovePen -2.75 0",
      "DrawTextAt K=  0.625000",
      "MovePen -2.75 -0.1",
      "DrawTextAt     +-  0.03125",
      "MovePen -2.75 -0.2",
      "DrawTextAt KS=  0.500000",
      "MovePen -2.75 -0.3",
      "DrawTextAt FL=  2.50000000E+09",
      "MovePen 0.75 1",
      "DrawTextAt Plot  10",
      "MovePen 0.7 0.9",
      "DrawTextAt port 1 of 1",
  };
  expected.insert(expected.end(), rest.begin(), rest.end());
  const auto& ops = Draw();
  // Stops the test when the counts differ, since the loop below indexes both lists with the same
  // i.
  ASSERT_EQ(ops.size(), expected.size());
  for (std::size_t i = 0; i < ops.size(); ++i) EXPECT_EQ(ops[i], expected[i]) << "operation " << i;
}

TEST_F(SmithChartTest, WindowSizeSetsMarginAndFont) {
  struct Case {
    int width;
    int height;
    const char* world;
    const char* font;
  };
  // The border takes 100 pixels from each side length. 1800 x 1024 leaves 1700 x 924, a margin of
  // 776 * 2 / 924 = 1.67965 and a left edge of -2.67965; 700 x 700 leaves a square, so the margin
  // is 0. The pairs of heights one pixel apart show that 1024 and 768 themselves already take the
  // larger font.
  const Case cases[] = {
      // the font steps at 1024 and 768 pixels
      {1800, 1024, "SetWorldCoords 1 -2.67965364 1 1 -1", "PickFont t'arial'h30e"},
      {1800, 1023, "SetWorldCoords 1 -2.68364036 1 1 -1", "PickFont t'arial'h22e"},
      {1200, 768, "SetWorldCoords 1 -2.29341316 1 1 -1", "PickFont t'arial'h22e"},
      {1200, 767, "SetWorldCoords 1 -2.29835081 1 1 -1", "PickFont t'arial'h14e"},
      // a square window: no text column, the texts start at the chart's edge
      {700, 700, "SetWorldCoords 1 -1 1 1 -1", "PickFont t'arial'h14e"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.height);
    platform.draw_ops.clear();
    platform.window_width = c.width;
    platform.window_height = c.height;
    const auto& ops = Draw();
    // Six set-up calls come first while the query succeeds, which puts the view area at index 6
    // and the world coordinates at index 7. A call added before them shifts both.
    EXPECT_EQ(ops[6], Op("SetViewArea", {50, 50, c.width - 50.0, c.height - 50.0}));
    EXPECT_EQ(ops[7], c.world);
    EXPECT_TRUE(Contains(ops, c.font));
  }
}

TEST_F(SmithChartTest, ConditionalTexts) {
  // The nearest 32-bit neighbours of the two limits: they show that the scatter limit includes 0.1
  // itself while the |S11| limit leaves out 1 itself.
  const float just_below_tenth = std::nextafter(0.1F, 0.0F);
  const float just_above_one = std::nextafter(1.0F, 2.0F);
  struct Case {
    const char* name;
    int input_type;
    int lossy;
    float DS;
    float ABSS11;
    const char* text;
    bool shown;
  };
  const Case cases[] = {
      // a data scatter of 0.1 already counts as unreliable on the plot
      {"DS 0.1", 4, 1, 0.1F, 1.0F, "DrawTextAt !UNRELIABLE INPUT DATA!", true},
      {"DS below 0.1", 4, 1, just_below_tenth, 1.0F, "DrawTextAt !UNRELIABLE INPUT DATA!", false},
      // |S11| of exactly 1 is not warned about on the plot
      {"ABSS11 1", 4, 1, 0.0F, 1.0F, "DrawTextAt WARNING: Abs(S11) > 1", false},
      {"ABSS11 above 1", 4, 1, 0.0F, just_above_one, "DrawTextAt WARNING: Abs(S11) > 1", true},
      // the characteristic impedance only for impedance and spreadsheet input
      {"type 1", 1, 1, 0.0F, 1.0F, "DrawTextAt Rc=    50.00", false},
      {"type 2", 2, 1, 0.0F, 1.0F, "DrawTextAt Rc=    50.00", true},
      {"type 3", 3, 1, 0.0F, 1.0F, "DrawTextAt Rc=    50.00", true},
      {"type 4", 4, 1, 0.0F, 1.0F, "DrawTextAt Rc=    50.00", false},
      {"type 5", 5, 1, 0.0F, 1.0F, "DrawTextAt Rc=    50.00", false},
      // coupling
      {"lossless", 4, 0, 0.0F, 1.0F, "DrawTextAt  LOSSLESS COUPLING", true},
      {"lossy", 4, 0, 0.0F, 1.0F, "DrawTextAt  LOSSY COUPLING", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform.draw_ops.clear();
    // Each case sets all four inputs anew, so no case depends on the one before it.
    settings.INPUTTYPE = c.input_type;
    results.LOSSY = c.lossy;
    results.DS = c.DS;
    results.ABSS11 = c.ABSS11;
    EXPECT_EQ(Contains(Draw(), c.text), c.shown);
  }
}

// A reading's chart draws the reading's circle, not the classic one, and
// stands its values with its own sigmas (or none), named.
TEST_F(SmithChartTest, AReadingDrawsItsOwnCircleAndSigmas) {
  PortReading& reading = results.reading[1];
  reading.used = true;
  reading.refined = true;
  reading.description = "REFINED FIT";
  // centre -0.25 + 0.25i, radius 0.25: detuned at -0.5 + 0.25i, resonance at 0.25i
  reading.circle_detuned = {-0.5, 0.25};
  // The diameter is a vector from the detuned point to the resonance: -0.5 + 0.25i plus 0.5 is
  // 0.25i, and half of it leads to the centre. The box of the circle is then -0.5, 0.5, 0, 0.
  reading.circle_diameter = {0.5, 0.0};
  reading.sigma_QL = 85.8;
  // 140.25 lies halfway between two printed values and goes to the even digit, 140.2.
  reading.sigma_Q0 = 140.25;
  reading.sigma_K = 0.0125;
  struct Case {
    const char* name;
    bool statistical;
    std::vector<std::string> shown;
    std::vector<std::string> not_shown;
  };
  const Case cases[] = {
      {"with sigmas",
       true,
       {"DrawEllipse 2 -0.5 0.5 0 0", "DrawTextAt     +-          85.8",
        "DrawTextAt      +-         140.2", "DrawTextAt     +-  0.01250",
        "DrawTextAt REFINED FIT, +- 1 SIGMA"},
       {"DrawEllipse 2 -1 0.5 0 -0.5", "DrawTextAt     +-          12.2"}},
      {"without",
       false,
       {"DrawEllipse 2 -0.5 0.5 0 0", "DrawTextAt REFINED FIT, NO SIGMA"},
       {"DrawEllipse 2 -1 0.5 0 -0.5", "DrawTextAt     +-          12.2",
        "DrawTextAt     +-          85.8", "DrawTextAt      +-          30.0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform.draw_ops.clear();
    // The sigmas stay filled in both cases, so it is this flag that hides them. Without it the
    // classic 12.2 and 30.0 must not appear in their place either.
    reading.statistical = c.statistical;
    const auto& ops = Draw();
    for (const std::string& op : c.shown) EXPECT_TRUE(Contains(ops, op)) << op;
    for (const std::string& op : c.not_shown) EXPECT_FALSE(Contains(ops, op)) << op;
  }
  // the resonance point, and the lines from the detuned point through it
  EXPECT_TRUE(Contains(Draw(), Op("DrawEllipse", {2, -0.01, 0.26, 0.01, 0.24})));
  EXPECT_TRUE(Contains(platform.draw_ops, "DrawLineTo 0 0.25"));
}

TEST_F(SmithChartTest, WarningsAndRcStandInTheirRows) {
  // All three conditions hold at once: input type 2 shows Rc, a scatter of 0.5 is past 0.1 and
  // |S11| = 2 is above 1. Each text can then be checked for a row of its own.
  settings.INPUTTYPE = 2;
  results.DS = 0.5F;
  results.ABSS11 = 2.0F;
  const auto& ops = Draw();
  // Gives the line recorded just before the text, which is the pen move that places it. A text
  // that is absent, or has nothing before it, gives an empty string and fails the comparison.
  const auto at = [&](const std::string& text) {
    const auto it = std::find(ops.begin(), ops.end(), "DrawTextAt " + text);
    return it == ops.begin() || it == ops.end() ? std::string() : *(it - 1);
  };
  EXPECT_EQ(at("Rc=    50.00"), "MovePen -2.75 -0.4");
  EXPECT_EQ(at("!UNRELIABLE INPUT DATA!"), "MovePen -2.75 -0.5");
  EXPECT_EQ(at("WARNING: Abs(S11) > 1"), "MovePen -2.75 -0.6");
}

TEST_F(SmithChartTest, TwoPortPlotsNameTheirPortAndFile) {
  settings.ONEPORT = false;
  settings.TWOPORT = true;
  // A value unlike port 1's 1234.5 shows that the second plot reads the results of its own port.
  results.QL[2] = 99.0F;
  SmithChartPlotter plotter(platform, settings, data, results);
  plotter.PlotPort(1);
  // A copy, because the list is cleared for the second plot; the reference taken below is enough
  // for the last one.
  const std::vector<std::string> first = platform.draw_ops;
  platform.draw_ops.clear();
  // The plotter already exists when the number changes, and its second plot must still show 11: it
  // has to read the settings at the time of the plot, not when it is built.
  settings.NPLOT = 11;  // the analysis counts on after each plot
  plotter.PlotPort(2);
  const std::vector<std::string>& second = platform.draw_ops;

  EXPECT_EQ(first.front(), "ConfigureWindow PLOT  10");
  EXPECT_TRUE(Contains(first, "DrawTextAt port 1 of 2"));
  EXPECT_TRUE(Contains(first, "DrawTextAt Plot  10"));
  EXPECT_TRUE(Contains(first, "DrawTextAt res1.s1p                                "));
  EXPECT_TRUE(Contains(first, "DrawTextAt QL=          1234.5"));

  EXPECT_EQ(second.front(), "ConfigureWindow PLOT  11");
  EXPECT_TRUE(Contains(second, "DrawTextAt port 2 of 2"));
  EXPECT_TRUE(Contains(second, "DrawTextAt Plot  11"));
  EXPECT_TRUE(Contains(second, "DrawTextAt res2.s1p                                "));
  EXPECT_TRUE(Contains(second, "DrawTextAt QL=            99.0"));
}

TEST_F(SmithChartTest, FailedFitShowsPointsAndReasonOnly) {
  results.fit_failed = true;
  results.fit_failure = "THE FIT FAILED: SINGULAR NORMAL EQUATIONS";
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // With all three coefficients not a number, anything still drawn from them would print "nan" and
  // be caught by the loop at the end.
  results.A[1] = results.A[2] = results.A[3] = {nan, nan};
  const auto& ops = Draw();

  // Counts the lines that begin with the prefix. The blank after the 2 or 3 in the ellipse
  // prefixes keeps a longer number from matching.
  const auto count = [&](const std::string& prefix) {
    return std::count_if(ops.begin(), ops.end(),
                         [&](const std::string& op) { return op.rfind(prefix, 0) == 0; });
  };
  EXPECT_EQ(count("DrawEllipse 3 "), 2);  // the data points
  EXPECT_EQ(count("DrawEllipse 2 "), 2);  // resistance and unit circles, no Q circle
  EXPECT_TRUE(Contains(ops, "DrawTextAt THE FIT FAILED: SINGULAR NORMAL EQUATIONS"));
  EXPECT_TRUE(Contains(ops, "DrawTextAt N=    2"));
  EXPECT_TRUE(Contains(ops, "DrawTextAt port 1 of 1"));
  EXPECT_EQ(count("DrawTextAt QL="), 0);
  EXPECT_EQ(count("DrawTextAt  LOSSY"), 0);
  for (const auto& op : ops) EXPECT_EQ(op.find("nan"), std::string::npos) << op;
}

TEST_F(SmithChartTest, NonFiniteShapesAndTextsAreLeftOut) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* name;
    Complex32 point;
    Complex32 A3;
    int height;
  };
  const Case cases[] = {
      {"point not a number", {nan, 0.5F}, {0.0F, 2.0F}, 900},
      // A(3) real: the circle's centre divides by zero
      {"circle at infinity", {0.25F, 0.5F}, {2.0F, 0.0F}, 900},
      {"overflowing coefficient", {0.25F, 0.5F}, {inf, 2.0F}, 900},
      // a window 100 pixels high has no text column it could measure
      {"margin not a number", {0.25F, 0.5F}, {0.0F, 2.0F}, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform.draw_ops.clear();
    results.W[1] = c.point;
    results.A[3] = c.A3;
    // 100 pixels less two borders of 50 leave a height of 0, and the margin is divided by that
    // height.
    platform.window_height = c.height;
    for (const auto& op : Draw()) {
      // The left edge is worked from the margin, so in the last case this one line may carry a
      // value that is not finite.
      if (op.rfind("SetWorldCoords", 0) == 0) continue;  // passed on as computed
      EXPECT_EQ(op.find("nan"), std::string::npos) << op;
      EXPECT_EQ(op.find("inf"), std::string::npos) << op;
    }
    // The plot number is drawn near the end of the chart, so finding it shows that a shape left
    // out does not cut the rest short.
    EXPECT_TRUE(Contains(platform.draw_ops, "DrawTextAt Plot  10"));
  }
}

TEST_F(SmithChartTest, NoPointsStillDrawsGridAndTexts) {
  // W still holds its two points, so N alone must decide how many are drawn.
  results.N = 0;
  const auto& ops = Draw();
  EXPECT_EQ(std::count_if(ops.begin(), ops.end(),
                          [](const std::string& op) { return op.rfind("DrawEllipse 3", 0) == 0; }),
            0);
  EXPECT_TRUE(Contains(ops, "DrawEllipse 2 -1 1 1 -1"));
  EXPECT_TRUE(Contains(ops, "DrawTextAt N=    0"));
}

}  // namespace
}  // namespace velor

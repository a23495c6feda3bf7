// Whole analyses of a data set: ports, plots, text-window lines, and ports
// that cannot be fitted.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "analysis_test_support.h"

namespace velor::testing {
namespace {

// Runs RunVelor on computed resonator data and checks what comes out: report lines, text-window
// lines, plots and results. The fixture's Load builds the state and fills its ports, Run analyses
// it with a recording plotter, and each test then reads the fixture's members. Load has to come
// before Run, since the state is null until then. The report and the platform are shared by all
// runs of a test, while the two plot lists are replaced by each run.
bool Contains(const std::vector<std::string>& lines, const std::string& text) {
  return std::any_of(lines.begin(), lines.end(),
                     [&](const std::string& line) { return line.find(text) != std::string::npos; });
}

// Keeps the draw operations that begin with OpenChildWindow, in the order they were recorded.
// rfind with position 0 can match only at the start of the string, so the name further inside an
// operation does not count.
std::vector<std::string> OpenedWindows(const ScriptedPlatform& platform) {
  std::vector<std::string> opened;
  for (const std::string& op : platform.draw_ops) {
    if (op.rfind("OpenChildWindow", 0) == 0) opened.push_back(op);
  }
  return opened;
}

// The couplings 0.8 and 1.3 are chosen together: their product 1.04 is just above 1, which turns
// the two-port averages negative and brings out the warning.
const Resonator kPort1 = LosslessResonator(9.5, 4000.0, 0.8, 2.8);
const Resonator kPort2 = LosslessResonator(9.5, 4100.0, 1.3, -2.9);

class VelorRun : public ::testing::Test {
 protected:
  // Replaces the whole state, so the plot number starts at 10 again and no earlier results remain.
  // Ports are counted from 1.
  void Load(bool two_port) {
    state = MakeState(two_port);
    FillPort(state->measurement.PORTDATA[1], kPort1, 41, 0.0006);
    if (two_port) FillPort(state->measurement.PORTDATA[2], kPort2, 41, 0.0006);
  }
  void Run(int level) {
    // The recorder lives for one run only, so its lists are copied to the fixture before it goes.
    RecordingPlotter recorder(state->settings);
    RunVelor(*state, level, report, platform, recorder);
    plotted = recorder.ports;
    plot_numbers = recorder.plot_numbers;
  }

  std::unique_ptr<ProgramState> state;
  ScriptedPlatform platform;
  text::LineCollector report;
  std::vector<int> plotted;
  std::vector<int> plot_numbers;
};

TEST_F(VelorRun, OnePortWithoutReport) {
  Load(false);
  Run(1);
  EXPECT_TRUE(report.lines.empty());
  EXPECT_TRUE(platform.text_lines.empty());
  EXPECT_EQ(plotted, std::vector<int>{1});
  EXPECT_EQ(plot_numbers, std::vector<int>{10});
  // The window carries the number of the plot, and NPLOT is left at the next free one.
  EXPECT_EQ(OpenedWindows(platform), std::vector<std::string>{"OpenChildWindow 10"});
  EXPECT_EQ(state->settings.NPLOT, 11);
  EXPECT_FALSE(state->results.fit_failed);
  EXPECT_NEAR(state->results.QL[1], 4000.0F, 0.5F);
}

TEST_F(VelorRun, TwoPortsPlotInTurnAndAverage) {
  Load(true);
  Run(1);
  EXPECT_EQ(plotted, (std::vector<int>{1, 2}));
  EXPECT_EQ(plot_numbers, (std::vector<int>{10, 11}));
  EXPECT_EQ(OpenedWindows(platform),
            (std::vector<std::string>{"OpenChildWindow 10", "OpenChildWindow 11"}));
  EXPECT_EQ(state->settings.NPLOT, 12);
  // Port 1's results survive the analysis of port 2.
  EXPECT_NEAR(state->results.QL[1], 4000.0F, 0.5F);
  EXPECT_NEAR(state->results.QL[2], 4100.0F, 0.5F);
  // The averages reach the text window at every level; couplings whose
  // product is above 1 give negative averages, and a warning says why.
  ASSERT_EQ(platform.text_lines.size(), 9U);  // the warning takes two lines
  EXPECT_EQ(platform.text_lines[0], " ");
  EXPECT_EQ(platform.text_lines[1].rfind(" QL WEIGHTED AVERAGE= ", 0), 0U);
  EXPECT_EQ(platform.text_lines[2].rfind(" Q0 WEIGHTED AVERAGE= ", 0), 0U);
  EXPECT_EQ(platform.text_lines[3], " ");
  EXPECT_EQ(platform.text_lines[4].rfind(" PORT 1 COUPLING= ", 0), 0U);
  EXPECT_EQ(platform.text_lines[5].rfind(" PORT 2 COUPLING= ", 0), 0U);
  EXPECT_EQ(platform.text_lines[6], " ");
  EXPECT_EQ(platform.text_lines[7].rfind(" WARNING: K1*K2 = 1.0", 0), 0U) << platform.text_lines[7];
  // The expected value is 2.3 * 0.8 / (1 - 1.04) = 1.84 / -0.04 = -46.
  EXPECT_NEAR(state->work.K1C, (1.3 + 1.0) * 0.8 / (1.0 - 1.3 * 0.8), 1e-3);
}

// Level 2 prints the port's heading and its results but none of the tables looked for below.
TEST_F(VelorRun, ShortReportHasNoTablesOfTheLongOne) {
  Load(false);
  Run(2);
  EXPECT_TRUE(Contains(report.lines, "PORT 1 ANALYSIS"));
  EXPECT_TRUE(Contains(report.lines, " QL = "));
  EXPECT_FALSE(Contains(report.lines, "INPUT DATA"));
  EXPECT_FALSE(Contains(report.lines, "INTERMEDIATE RESULTS"));
  EXPECT_FALSE(Contains(report.lines, " S2 ="));
  EXPECT_FALSE(Contains(report.lines, "FRACTIONAL LINEAR"));
  EXPECT_FALSE(Contains(report.lines, "Q CIRCLE"));
  EXPECT_FALSE(Contains(report.lines, "DATA FITTING CHECK"));
}

TEST_F(VelorRun, PortsThatCannotBeFitted) {
  struct Case {
    const char* name;
    std::vector<double> f;
    std::vector<Complex32> w;
    const char* reason;
  };
  const Case cases[] = {
      {"no points", {}, {}, "NOT ENOUGH DATA POINTS FOR THE FIT"},
      {"two points", {1.0, 2.0}, {{0.1F, 0}, {0.2F, 0}}, "NOT ENOUGH DATA POINTS FOR THE FIT"},
      {"one frequency",
       {5.0, 5.0, 5.0},
       {{0.1F, 0}, {0.2F, 0}, {0.3F, 0}},
       "THE FIT FAILED: SINGULAR NORMAL EQUATIONS"},
      {"all at the centre",
       {1.0, 2.0, 3.0, 4.0},
       {{0, 0}, {0, 0}, {0, 0}, {0, 0}},
       "THE FIT FAILED: ALL DATA AT THE CHART CENTRE"},
      // the start point at frequency 0 makes every normalised frequency infinite
      {"zero resonant frequency",
       {0.0, 1.0, 2.0},
       {{0.1F, 0}, {0.2F, 0}, {0.3F, 0}},
       "THE FIT FAILED: NUMBERS OUT OF RANGE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Load(false);
    MeasurementSet& port = state->measurement.PORTDATA[1];
    port.NPOINTS = static_cast<std::int32_t>(c.f.size());
    // The room is made before the points are written, and index 0 stays unused: point i of the
    // case goes to slot i + 1.
    port.MakeRoom(port.NPOINTS);
    for (std::size_t i = 0; i < c.f.size(); ++i) {
      port.FREQ[i + 1] = c.f[i];
      port.DATARE[i + 1] = c.w[i].re;
      port.DATAIM[i + 1] = c.w[i].im;
    }
    // Load does not touch the report or the platform, so lines of the previous case would break
    // the exact comparisons below.
    report.lines.clear();
    platform.text_lines.clear();
    // Level 2 already prints QL, so at level 4 its absence from the report comes from the failed
    // fit and not from the level.
    Run(4);
    EXPECT_TRUE(state->results.fit_failed);
    EXPECT_EQ(state->results.fit_failure, c.reason);
    // append(), not "..." + std::string: GCC 12 at -O3 warns falsely
    // (-Wrestrict) on the latter.
    EXPECT_EQ(platform.text_lines,
              std::vector<std::string>{std::string(" PORT 1: ").append(c.reason)});
    // After the port heading: the reason, and none of the port's results.
    ASSERT_GE(report.lines.size(), 2U);
    EXPECT_TRUE(Contains(report.lines, "**************** PORT 1 ANALYSIS"));
    EXPECT_EQ(report.lines.back(), std::string(" ").append(c.reason));
    EXPECT_EQ(report.lines[report.lines.size() - 2], "");
    EXPECT_FALSE(Contains(report.lines, " QL = "));
    EXPECT_FALSE(Contains(report.lines, "COUPLING"));
    // The plot keeps its number.
    EXPECT_EQ(plot_numbers, std::vector<int>{10});
    EXPECT_EQ(state->settings.NPLOT, 11);
  }
}

TEST_F(VelorRun, FailedPortSkipsTheAveragesOnly) {
  Load(true);
  // Only the count is cut; two points are too few for a fit, while port 2 keeps its 41.
  state->measurement.PORTDATA[1].NPOINTS = 2;
  Run(2);
  EXPECT_EQ(plotted, (std::vector<int>{1, 2}));
  EXPECT_FALSE(state->results.fit_failed);  // port 2, analysed last, was fitted
  EXPECT_NEAR(state->results.QL[2], 4100.0F, 0.5F);
  // The failure of port 1 is the only line in the text window, so the averages are left out there
  // as well as in the report.
  EXPECT_EQ(platform.text_lines,
            std::vector<std::string>{" PORT 1: NOT ENOUGH DATA POINTS FOR THE FIT"});
  EXPECT_TRUE(Contains(report.lines, "PORT 2 ANALYSIS"));
  EXPECT_FALSE(Contains(report.lines, "WEIGHTED AVERAGES"));
}

TEST_F(VelorRun, NextDataSetStartsAfresh) {
  Load(false);
  state->measurement.PORTDATA[1].NPOINTS = 1;
  Run(1);
  ASSERT_TRUE(state->results.fit_failed);
  // There is no second Load: the same state is analysed again, so RunVelor itself has to clear the
  // failure flag and its reason.
  FillPort(state->measurement.PORTDATA[1], kPort1, 41, 0.0006);
  Run(1);
  EXPECT_FALSE(state->results.fit_failed);
  EXPECT_TRUE(state->results.fit_failure.empty());
  // The failed run used up number 10, so this one gets 11. The list holds this run alone.
  EXPECT_EQ(plot_numbers, std::vector<int>{11});
}

}  // namespace
}  // namespace velor::testing

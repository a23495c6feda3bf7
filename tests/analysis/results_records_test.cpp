// The records an analysis hands its observer, and the one list of warnings
// that the report, the plot and the records share.

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "analysis/port_warnings.h"
#include "analysis/record_of.h"
#include "analysis_test_support.h"

namespace velor::testing {
namespace {

// Runs full analyses on simulated ports and checks the records passed to an observer against the
// results, the report and the text window of the same run. Loading builds a fresh state; running
// passes the observer and a data set number along, and the observer keeps copies in the order of
// the calls. Report, platform and observer outlive a run and keep collecting, so a test that runs
// twice must clear or copy what it compares. The warning list is also tested alone, on values set
// by hand.
class RecordingObserver final : public ResultsObserver {
 public:
  void PortAnalysed(const PortRecord& record, const TraceSource&) override {
    ports.push_back(record);
  }
  void AveragesFormed(const AveragesRecord& record) override { averages.push_back(record); }
  void S21Analysed(const S21Record&, const TraceSource&) override {}
  std::vector<PortRecord> ports;
  std::vector<AveragesRecord> averages;
};

const Resonator kPort1 = LosslessResonator(9.5, 4000.0, 0.8, 2.8);
// The detuned point -0.6 - 0.3i has magnitude 0.6708, well inside the chart, so this port comes
// out as lossy.
const Resonator kPort2 = LossyResonator(9.5, 4100.0, 1.3, {-0.6, -0.3}, 0.4);

// Same bits: the records carry the results unrounded.
void ExpectSame(float record, float result) {
  // Comparing bits lets a NaN match the same NaN, which == never does, and tells 0 from -0.
  EXPECT_EQ(std::bit_cast<std::uint32_t>(record), std::bit_cast<std::uint32_t>(result));
}

class ResultsRecords : public ::testing::Test {
 protected:
  // Replaces the state, so results, settings and plot numbers start again; the collected report,
  // window lines and records stay. Port 1 gets a relative path and port 2 an absolute one, for the
  // check of the file names.
  void Load(bool two_port) {
    state = MakeState(two_port);
    FillPort(state->measurement.PORTDATA[1], kPort1, 41, 0.0006);
    state->measurement.PORTDATA[1].path = "port1.s1p";
    if (two_port) {
      FillPort(state->measurement.PORTDATA[2], kPort2, 41, 0.0006);
      state->measurement.PORTDATA[2].path = "/data/port2.s1p";
    }
  }
  // The plotter is made here and not kept in the fixture because Load replaces the state whose
  // settings it is given.
  void Run(int data_set, const FitOptions& options = {}) {
    RecordingPlotter plotter(state->settings);
    VELOR(2, state->settings, state->measurement, state->results, state->work, report, platform,
          plotter, options, RecordDestination{&observer, data_set});
  }

  std::unique_ptr<ProgramState> state;
  ScriptedPlatform platform;
  text::LineCollector report;
  RecordingObserver observer;
};

TEST_F(ResultsRecords, EachPortAndTheAveragesOfATwoPortDataSet) {
  Load(true);
  Run(3);
  // An ASSERT, since the loop below indexes the vector and must not run on a shorter one.
  ASSERT_EQ(observer.ports.size(), 2U);
  for (int iport = 1; iport <= 2; ++iport) {
    SCOPED_TRACE(iport);
    const PortRecord& r = observer.ports[static_cast<std::size_t>(iport - 1)];
    EXPECT_EQ(r.data_set, 3);
    EXPECT_EQ(r.port, iport);
    EXPECT_EQ(r.points, 41);
    EXPECT_EQ(r.frequency_unit, "GHZ");
    // The numbers run on from port to port: 10 for port 1, 11 for port 2.
    EXPECT_EQ(r.plot_number, 9 + iport);
    EXPECT_TRUE(r.fit_failure.empty());
    ExpectSame(r.result.FL, state->results.FL[iport]);
    ExpectSame(r.result.QL, state->results.QL[iport]);
    ExpectSame(r.result.DQL, state->results.DQL[iport]);
    ExpectSame(r.result.Q0, state->results.Q0[iport]);
    ExpectSame(r.result.DQ0, state->results.DQ0[iport]);
    ExpectSame(r.result.K, state->results.K[iport]);
    ExpectSame(r.result.DK, state->results.DK[iport]);
    ExpectSame(r.result.KS, state->results.KS[iport]);
    EXPECT_FALSE(r.reading.used);  // none asked for
  }
  // The coupling class as the report names it, port by port.
  std::vector<bool> lossy_in_report;
  // Collects the coupling lines in printing order. Comparing whole vectors also shows that the
  // report has exactly one such line per port.
  for (const std::string& line : report.lines) {
    if (line == " LOSSY COUPLING" || line == " LOSSLESS COUPLING") {
      lossy_in_report.push_back(line == " LOSSY COUPLING");
    }
  }
  EXPECT_EQ(lossy_in_report, (std::vector<bool>{observer.ports[0].lossy, observer.ports[1].lossy}));
  // The comparison above shows only that record and report agree; this settles which class port 2
  // has.
  EXPECT_TRUE(observer.ports[1].lossy);
  EXPECT_NEAR(observer.ports[1].detuned_magnitude, std::hypot(0.6, 0.3), 1e-4);
  // ABSS11 is a single value and not one per port. After the run it belongs to port 2, the last
  // one analysed, so only that record can be compared with it.
  ExpectSame(observer.ports[1].detuned_magnitude, state->results.ABSS11);
  // A relative path is made absolute against the working folder; an absolute one is kept.
  EXPECT_EQ(observer.ports[0].file, (std::filesystem::current_path() / "port1.s1p").string());
  EXPECT_EQ(observer.ports[1].file, "/data/port2.s1p");

  ASSERT_EQ(observer.averages.size(), 1U);
  const AveragesRecord& a = observer.averages[0];
  EXPECT_EQ(a.data_set, 3);
  // The averages come from both ports, but their record names the file of port 1.
  EXPECT_EQ(a.file, observer.ports[0].file);
  ExpectSame(a.QL, state->work.QLAV);
  ExpectSame(a.DQL, state->work.DQLAV);
  ExpectSame(a.Q0, state->work.Q0AV);
  ExpectSame(a.DQ0, state->work.DQ0AV);
  ExpectSame(a.K1, state->work.K1C);
  ExpectSame(a.DK1, state->work.DK1C);
  ExpectSame(a.K2, state->work.K2C);
  ExpectSame(a.DK2, state->work.DK2C);
}

TEST_F(ResultsRecords, AFailedPortSaysWhyAndCarriesNoStaleResults) {
  Load(true);
  Run(1);  // leaves results of port 1 behind
  // Drops the records of the first run, so that index 0 below is port 1 of the second.
  observer = {};
  // Only the count shrinks; the 41 points stay in the arrays. Two points are too few for the fit,
  // and port 2 is still analysed.
  state->measurement.PORTDATA[1].NPOINTS = 2;
  Run(2);
  ASSERT_EQ(observer.ports.size(), 2U);
  const PortRecord& failed = observer.ports[0];
  EXPECT_EQ(failed.fit_failure, "NOT ENOUGH DATA POINTS FOR THE FIT");
  EXPECT_EQ(failed.points, 2);
  // The first run used 10 and 11, so a port whose fit fails still takes a plot number.
  EXPECT_EQ(failed.plot_number, 12);
  const PortResult& r = failed.result;
  // The first run left values for port 1 in the results, so a NaN here shows that they were not
  // passed on.
  for (float v : {r.FL, r.QL, r.DQL, r.Q0, r.DQ0, r.K, r.DK, r.KS, failed.detuned_magnitude}) {
    EXPECT_TRUE(std::isnan(v));
  }
  EXPECT_TRUE(failed.warnings.empty());
  EXPECT_TRUE(observer.ports[1].fit_failure.empty());
  // One failed port is enough for no averages to be formed, even though port 2 has a fit.
  EXPECT_TRUE(observer.averages.empty());
}

TEST_F(ResultsRecords, ThePortsRecordCarriesWhatTheReadingsDid) {
  Load(true);
  FitOptions options;
  options.fit_band = 1.5;
  options.line_loss = true;
  options.statistical_uncertainty = true;
  Run(1, options);
  ASSERT_EQ(observer.ports.size(), 2U);
  for (int iport = 1; iport <= 2; ++iport) {
    SCOPED_TRACE(iport);
    const PortReading& reading = observer.ports[static_cast<std::size_t>(iport - 1)].reading;
    const PortReading& analysed = state->results.reading[static_cast<std::size_t>(iport)];
    // The text names the refined fit although no option set here asks for it by that name. The
    // statistical bounds are not in the text and have their own flag.
    EXPECT_EQ(reading.description, "FIT BAND, REFINED FIT, LINE LOSS");
    EXPECT_EQ(reading.band_width, 1.5);
    EXPECT_EQ(reading.band_points, analysed.band_points);
    // Equality fails for NaN, so this also shows that the loss was really determined.
    EXPECT_EQ(reading.line_loss_db, analysed.line_loss_db);
    EXPECT_TRUE(reading.statistical);
    EXPECT_EQ(reading.sigma_QL, analysed.sigma_QL);
  }
}

TEST_F(ResultsRecords, NoObserverNoRecordsAndTheSameReport) {
  Load(true);
  Run(1);
  const std::vector<std::string> with_observer = report.lines;
  // The second run needs a fresh state: on the old one the plot numbers would run on from the
  // first. The collector only appends, so it is cleared as well.
  Load(true);
  report.lines.clear();
  RecordingPlotter plotter(state->settings);
  VELOR(2, state->settings, state->measurement, state->results, state->work, report, platform,
        plotter);
  EXPECT_EQ(report.lines, with_observer);
}

// A warning holds separate wording for records, report and plot, and empty wording keeps that
// output silent. DS = 0.1 thus yields one warning with a record text and a plot text but no report
// lines.
TEST(PortWarnings, OneListForReportPlotAndRecords) {
  struct Case {
    const char* name;
    float DS;
    float ABSS11;
    std::vector<std::string> texts;
    std::vector<std::string> report_lines;
    std::vector<std::string> plot_texts;
  };
  const Case cases[] = {
      {"none", 0.01F, 0.5F, {}, {}, {}},
      // the report warns above 0.1, the plot from 0.1 itself
      {"scatter",
       0.25F,
       0.5F,
       {"RESULTS ARE NOT RELIABLE: DATA SCATTER DS = 0.250000E+00 (SHOULD BE LESS THAN 0.1)"},
       {"", " RESULTS ARE NOT RELIABLE", "",
        " DATA SCATTER DS = 0.250000E+00    (SHOULD BE LESS THAN 0.1)"},
       {"!UNRELIABLE INPUT DATA!"}},
      {"scatter of exactly 0.1",
       0.1F,
       0.5F,
       {"RESULTS ARE NOT RELIABLE: DATA SCATTER DS = 0.100000E+00 (SHOULD BE LESS THAN 0.1)"},
       {},
       {"!UNRELIABLE INPUT DATA!"}},
      // the report warns of |S11| from 1 itself, the plot only above it
      {"|S11| of exactly 1",
       0.01F,
       1.0F,
       {"WARNING: ABS(S11) = 1.000000 (>1.0 !)"},
       {"", "WARNING: ABS(S11) =   1.000000 (>1.0 !)"},
       {}},
      {"both",
       0.5F,
       1.25F,
       {"RESULTS ARE NOT RELIABLE: DATA SCATTER DS = 0.500000E+00 (SHOULD BE LESS THAN 0.1)",
        "WARNING: ABS(S11) = 1.250000 (>1.0 !)"},
       {"", " RESULTS ARE NOT RELIABLE", "",
        " DATA SCATTER DS = 0.500000E+00    (SHOULD BE LESS THAN 0.1)", "",
        "WARNING: ABS(S11) =   1.250000 (>1.0 !)"},
       {"!UNRELIABLE INPUT DATA!", "WARNING: Abs(S11) > 1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AnalysisResults results;
    results.DS = c.DS;
    results.ABSS11 = c.ABSS11;
    const std::vector<PortWarning> warnings = PortWarnings(results);
    EXPECT_EQ(WarningTexts(warnings), c.texts);
    std::vector<std::string> report_lines;
    std::vector<std::string> plot_texts;
    for (const PortWarning& w : warnings) {
      // Lines are joined in list order, scatter before |S11|, and each warning brings its own
      // leading blank line.
      report_lines.insert(report_lines.end(), w.report_lines.begin(), w.report_lines.end());
      if (!w.plot_text.empty()) plot_texts.push_back(w.plot_text);
      EXPECT_TRUE(w.window_line.empty());  // the text window shows none of these
    }
    EXPECT_EQ(report_lines, c.report_lines);
    EXPECT_EQ(plot_texts, c.plot_texts);
  }
}

TEST_F(ResultsRecords, TheRecordCarriesTheWarningsTheReportPrints) {
  Load(false);
  // Scatter on the points makes the results unreliable.
  MeasurementSet& port = state->measurement.PORTDATA[1];
  // Moves 21 of the 41 points, every second one, by 0.3 in the real part. Moving all of them would
  // only shift the circle and leave no scatter.
  for (int i = 1; i <= port.NPOINTS; i += 2) port.DATARE[i] += 0.3F;
  FitOptions classic_only;
  // Without the verdict the scatter warning is the only one left, which the count of 1 below
  // depends on.
  classic_only.verdict_in_records = false;
  Run(1, classic_only);
  ASSERT_EQ(observer.ports.size(), 1U);
  ASSERT_EQ(observer.ports[0].warnings.size(), 1U);
  // rfind from position 0 tests for a prefix, so the value of DS is left open.
  EXPECT_EQ(observer.ports[0].warnings[0].rfind("RESULTS ARE NOT RELIABLE: DATA SCATTER DS = ", 0),
            0U);
  bool in_report = false;
  for (const std::string& line : report.lines) {
    if (line == " RESULTS ARE NOT RELIABLE") in_report = true;
  }
  EXPECT_TRUE(in_report);
}

// Programs get the verdict by default; the report and the text window stay
// the classic ones.
TEST_F(ResultsRecords, TheRecordCarriesTheVerdictTheReportDoesNot) {
  Load(false);
  MeasurementSet& port = state->measurement.PORTDATA[1];
  for (int i = 1; i <= port.NPOINTS; i += 2) port.DATARE[i] += 0.3F;
  Run(1);
  // Copies, because both collectors are cleared and filled again further down.
  const std::vector<std::string> classic_report = report.lines;
  const std::vector<std::string> classic_window = platform.text_lines;
  ASSERT_EQ(observer.ports.size(), 1U);
  const std::vector<std::string>& warnings = observer.ports[0].warnings;
  // The scatter warning comes first and the verdict follows. The verdict may take more than one
  // entry, so only a lower bound is checked.
  ASSERT_GE(warnings.size(), 2U);
  EXPECT_EQ(warnings[1].rfind("WARNING (CLASSIC FIT): ", 0), 0U) << warnings[1];
  for (const auto* lines : {&classic_report, &classic_window}) {
    for (const std::string& line : *lines) EXPECT_EQ(line.find("CLASSIC FIT"), std::string::npos);
  }
  // Those lines are what a run without records prints.
  Load(false);
  // Load brought back undisturbed data, so the same shift is applied again to give both runs equal
  // input.
  MeasurementSet& again = state->measurement.PORTDATA[1];
  for (int i = 1; i <= again.NPOINTS; i += 2) again.DATARE[i] += 0.3F;
  report.lines.clear();
  platform.text_lines.clear();
  RecordingPlotter plotter(state->settings);
  // Neither options nor a destination are passed here, so equal lines show that handing out
  // records changes nothing in the report or the window.
  VELOR(2, state->settings, state->measurement, state->results, state->work, report, platform,
        plotter);
  EXPECT_EQ(report.lines, classic_report);
  EXPECT_EQ(platform.text_lines, classic_window);
}

}  // namespace
}  // namespace velor::testing

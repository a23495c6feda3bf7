// The results table: a row per port and data set and one for the averages,
// as the analysis reports them; copied as tab-separated text, saved as CSV;
// a chosen row brings its plot window forward.

#include "desktop/results_table.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <limits>
#include <sstream>

#include "desktop/frame_window.h"
#include "desktop/qt_platform.h"
#include "desktop/table_numbers.h"
#include "results/results_file.h"

namespace velor::qt {
namespace {

PortRecord Port(int data_set, int port, int plot) {
  PortRecord r;
  r.data_set = data_set;
  r.port = port;
  r.file = "/data/cavity, run 2.s2p";
  r.points = 201;
  r.frequency_unit = "GHZ";
  r.result.FL = 9.4123456F;
  r.result.QL = 1234.5F;
  r.result.DQL = 12.25F;
  r.result.Q0 = 2469.0F;
  r.result.DQ0 = 30.5F;
  r.result.K = 1.0F;
  r.result.DK = 0.0125F;
  r.result.KS = 0.98F;
  r.lossy = true;
  r.warnings = {" QL UNCERTAIN", "K \"NEAR\" 1"};
  r.plot_number = plot;
  return r;
}

TEST(ResultsTableTest, RowsHoldThePortsAndTheAverages) {
  ResultsTable table;
  table.AddPort(Port(1, 1, 10));
  PortRecord failed = Port(1, 2, 11);
  failed.fit_failure = "NOT ENOUGH DATA POINTS FOR THE FIT";
  failed.warnings.clear();
  table.AddPort(failed);
  AveragesRecord averages;
  averages.data_set = 1;
  averages.QL = 1000;
  averages.DQL = 10;
  averages.Q0 = 2000;
  averages.DQ0 = 20;
  averages.K1 = 0.5F;
  averages.DK1 = 0.01F;
  averages.K2 = 1.5F;
  averages.DK2 = 0.02F;
  table.AddAverages(averages);

  // The results files' fields, the unit in the heading; a reading's columns
  // only once a row has a value.
  const std::vector<QStringList> rows = table.Rows();
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0].join('|'),
            "Set|Port|File|N|FL (Hz)|QL|DQL|Q0|DQ0|K|DK|KS|Coupling|detuned_magnitude|K1|DK1|"
            "K2|DK2|Warnings|fit_failure");
  // FL with every digit the 32-bit result holds, as a plain number in Hz.
  EXPECT_EQ(rows[1].join('|'),
            "1|1|cavity, run 2.s2p|201|9412346000|1234.5|12.25|2469|30.5|1|0.0125|0.98|lossy|0|"
            "||||QL UNCERTAIN; K \"NEAR\" 1|");
  // A port whose fit failed shows why, and no values that were not found.
  EXPECT_EQ(
      rows[2].join('|'),
      "1|2|cavity, run 2.s2p|201|9412346000|||||||||||||||NOT ENOUGH DATA POINTS FOR THE FIT");
  EXPECT_EQ(rows[3].join('|'), "1|1+2|averages|||1000|10|2000|20||||||0.5|0.01|1.5|0.02||");
  // Numbers stand right, apart from the set and port that name the row.
  const QStringList shown = rows[0];
  for (int column = 0; column < table.table().columnCount(); ++column) {
    if (table.table().isColumnHidden(column)) continue;
    const QString heading = table.table().horizontalHeaderItem(column)->text();
    SCOPED_TRACE(heading.toStdString());
    const bool right = (table.table().item(0, column)->textAlignment() & Qt::AlignRight) != 0;
    const qsizetype at = shown.indexOf(heading);
    EXPECT_EQ(right, (at >= 3 && at <= 11) || (at >= 13 && at <= 17));
  }

  // Tab-separated for pasting into a spreadsheet: the whole table when no
  // row is chosen; CSV with quoted fields.
  table.Copy();
  const QStringList copied = QApplication::clipboard()->text().split('\n');
  ASSERT_EQ(copied.size(), 5);  // and the empty text after the last line
  EXPECT_EQ(copied[1].split('\t')[4], "9412346000");

  // Saved: the results file's CSV of the same records, byte for byte, every
  // column, those hidden too.
  table.SetColumnShown("KS", false);
  std::ostringstream expected;
  {
    auto file = results::ResultsFile::OnStream(expected, "expected", results::ResultsFormat::kCsv);
    ASSERT_TRUE(file.ok());
    const auto no_trace = [] { return PortTrace{}; };
    (*file)->PortAnalysed(Port(1, 1, 10), no_trace);
    (*file)->PortAnalysed(failed, no_trace);
    (*file)->AveragesFormed(averages);
    (*file)->Close();
  }
  EXPECT_EQ(table.ToCsv().toStdString(), expected.str());
  EXPECT_NE(expected.str().find(",KS,"), std::string::npos);

  QTemporaryDir folder;
  const QString path = QDir(folder.path()).filePath("results.csv");
  ASSERT_TRUE(table.WriteCsv(path).ok());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll().toStdString(), expected.str());
  const Outcome<void> refused = table.WriteCsv(QDir(folder.path()).filePath("none/results.csv"));
  ASSERT_FALSE(refused.ok());
  EXPECT_NE(refused.refusal().reason.find("none/results.csv"), std::string::npos);
}

// The readings chosen in the fit options reach the table: the reading, the
// 1-sigma values, the line's loss and the band, in full precision; the band's
// count says it is the band's.
TEST(ResultsTableTest, AReadingShowsItsFields) {
  ResultsTable table;
  PortRecord r = Port(1, 1, 10);
  r.points = 4001;
  r.result.FL = 7.112934F;
  r.reading.used = true;
  r.reading.FL = 7.112934;  // the reading's own, in full precision
  r.reading.QL = 1234.5;
  r.reading.Q0 = 2469.0;
  r.reading.K = 1.0;
  r.reading.description = "FIT BAND, REFINED FIT, LINE LOSS";
  r.reading.band = true;
  r.reading.band_width = 2.5;
  r.reading.band_points = 4001;
  r.reading.refined = true;
  r.reading.line_loss = true;
  r.reading.line_loss_db = -1.25;
  r.reading.statistical = true;
  r.reading.sigma_FL = 1.2345678901234e-06;
  r.reading.sigma_QL = 0.123456789;
  r.reading.sigma_Q0 = 0.5;
  r.reading.sigma_K = 0.001;
  table.AddPort(r, 10001);
  const std::vector<QStringList> rows = table.Rows();
  const auto cell = [&](const QString& heading) {
    const qsizetype at = rows[0].indexOf(heading);
    return at < 0 ? QStringLiteral("(no column)") : rows[1][at];
  };
  EXPECT_EQ(cell("reading"), "FIT BAND, REFINED FIT, LINE LOSS");
  EXPECT_EQ(cell("FL (Hz)"), "7112934000");
  EXPECT_EQ(cell("sigma_FL (Hz)"), "1234.5678901234");
  EXPECT_EQ(cell("sigma_QL"), "0.123456789");
  EXPECT_EQ(cell("sigma_K"), "0.001");
  EXPECT_EQ(cell("line_loss_db"), "-1.25");
  EXPECT_EQ(cell("band_width"), "2.5");
  EXPECT_EQ(cell("band_points"), "4001");
  EXPECT_EQ(cell("line_phase_slope (deg/Hz)"), "(no column)");  // not a reading of this run
  QTableWidgetItem* n = table.table().item(0, 3);
  EXPECT_EQ(n->text(), "4001");
  EXPECT_TRUE(n->font().italic());
  EXPECT_EQ(n->toolTip(), "4001 points in the fit band, of 10001 in the file");
}

TEST(ResultsTableTest, NumbersKeepEveryDigitAsPlainNumbers) {
  struct Case {
    double value;
    int power;
    const char* text;
  };
  const Case cases[] = {
      {7.112934F, 9, "7112934000"},
      {7112.934F, 6, "7112934000"},
      {28.125, 3, "28125"},
      {0.0125F, 0, "0.0125"},
      {1.0 / 3.0, 0, "0.3333333333333333"},
      {-0.000123, 0, "-0.000123"},
      {12345.0, -9, "0.000012345"},
      {1e-30, 0, "1e-30"},
      {0.0, 9, "0"},
      {std::numeric_limits<double>::quiet_NaN(), 0, "nan"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(TableNumber(c.value, c.power).toStdString(), c.text);
  }
  EXPECT_EQ(HertzPower(" GHZ"), 9);
  EXPECT_EQ(HertzPower("khz"), 3);
  EXPECT_EQ(HertzPower("XYZ"), std::nullopt);
}

// Columns shown and hidden by the user stay so in the next session; the
// chosen rows are what Copy takes.
TEST(ResultsTableTest, ColumnsAreChosenAndRememberedAndCopyTakesTheChosenRows) {
  {
    ResultsTable table;
    EXPECT_FALSE(table.ColumnShown("plot"));
    table.SetColumnShown("KS", false);
    table.SetColumnShown("plot", true);
    table.AddPort(Port(1, 1, 10));
    table.AddPort(Port(2, 1, 11));
    table.AddPort(Port(3, 1, 12));
    EXPECT_FALSE(table.Header().contains("KS"));
    EXPECT_TRUE(table.Header().contains("plot"));
    table.table().selectRow(1);
    table.Copy();
    const QStringList copied = QApplication::clipboard()->text().split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(copied.size(), 2);
    EXPECT_EQ(copied[1].split('\t')[0], "2");
  }
  ResultsTable again;
  EXPECT_FALSE(again.ColumnShown("KS"));
  EXPECT_TRUE(again.ColumnShown("plot"));
  again.SetColumnShown("KS", true);
  again.SetColumnShown("plot", false);
}

// The data sets of a later run are numbered on from the last shown.
TEST(ResultsTableTest, SetsAreNumberedOnAcrossRuns) {
  ResultsTable table;
  table.AddPort(Port(1, 1, 10));
  table.AddPort(Port(2, 1, 11));
  table.BeginRun();
  table.AddPort(Port(1, 1, 12));
  EXPECT_EQ(table.table().item(2, 0)->text(), "3");
}

TEST(ResultsTableTest, ChoosingARowBringsItsPlotWindowBack) {
  FrameWindow frame;
  QtPlatform platform(frame);
  frame.show();
  platform.OpenChildWindow(10);
  platform.OpenChildWindow(11);
  frame.AddPortResult(Port(1, 1, 10), PortTrace{});
  frame.AddPortResult(Port(1, 2, 11), PortTrace{});
  EXPECT_TRUE(frame.results_table().isVisible());  // shown with the first result

  QMdiSubWindow* first = frame.plot_child(10);
  first->close();
  ASSERT_FALSE(first->isVisible());
  frame.results_table().table().selectRow(1);
  frame.results_table().table().selectRow(0);
  EXPECT_TRUE(first->isVisible());
  EXPECT_TRUE(first->widget()->isVisible());
  EXPECT_EQ(frame.area().activeSubWindow(), first);

  // Ctrl+C right after choosing the row copies that row: the keyboard
  // stayed with the table.
  frame.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
  QTableWidget& table = frame.results_table().table();
  QTest::mouseClick(table.viewport(), Qt::LeftButton, Qt::NoModifier,
                    table.visualItemRect(table.item(1, 1)).center());
  EXPECT_EQ(frame.area().activeSubWindow(), frame.plot_child(11));
  EXPECT_EQ(QApplication::focusWidget(), &table);
  QApplication::clipboard()->clear();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::ControlModifier);
  const QStringList copied = QApplication::clipboard()->text().split('\n', Qt::SkipEmptyParts);
  ASSERT_EQ(copied.size(), 2);
  EXPECT_EQ(copied[1].split('\t')[1], "2");
}

}  // namespace
}  // namespace velor::qt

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

#include "desktop/frame_window.h"
#include "desktop/qt_platform.h"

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

  const std::vector<QStringList> rows = table.Rows();
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0].join('|'), "Set|Port|File|N|FL|QL|DQL|Q0|DQ0|K|DK|KS|Coupling|Warnings");
  EXPECT_EQ(rows[1].join('|'),
            "1|1|cavity, run 2.s2p|201|9.412346 GHZ|1234.5|12.25|2469|30.5|1|0.0125|0.98|lossy|"
            "QL UNCERTAIN; K \"NEAR\" 1");
  // A port whose fit failed shows why, and no values that were not found.
  EXPECT_EQ(rows[2].join('|'),
            "1|2|cavity, run 2.s2p|201|9.412346 GHZ||||||||"
            "|NOT ENOUGH DATA POINTS FOR THE FIT");
  EXPECT_EQ(rows[3].join('|'), "1|1+2|averages|||1000|10|2000|20|0.5 / 1.5|0.01 / 0.02|||");
  // Numbers stand right, apart from the set and port that name the row.
  for (int column = 0; column < 14; ++column) {
    SCOPED_TRACE(column);
    const bool right = (table.table().item(1, column)->textAlignment() & Qt::AlignRight) != 0;
    EXPECT_EQ(right, column >= 3 && column <= 11);
  }

  // Tab-separated for pasting into a spreadsheet; CSV with quoted fields.
  table.CopyAll();
  const QStringList copied = QApplication::clipboard()->text().split('\n');
  EXPECT_EQ(copied[1].split('\t').size(), 14);
  EXPECT_EQ(copied[1].split('\t')[4], "9.412346 GHZ");
  const QStringList csv = table.ToCsv().split(QStringLiteral("\r\n"));
  EXPECT_EQ(csv[1],
            "1,1,\"cavity, run 2.s2p\",201,9.412346 GHZ,1234.5,12.25,2469,30.5,1,0.0125,0.98,"
            "lossy,\"QL UNCERTAIN; K \"\"NEAR\"\" 1\"");

  QTemporaryDir folder;
  const QString path = QDir(folder.path()).filePath("results.csv");
  ASSERT_EQ(table.WriteCsv(path), std::nullopt);
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(QString::fromUtf8(file.readAll()), table.ToCsv());
  const auto error = table.WriteCsv(QDir(folder.path()).filePath("none/results.csv"));
  ASSERT_TRUE(error.has_value());
  EXPECT_TRUE(error->contains("none/results.csv"));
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
}

}  // namespace
}  // namespace velor::qt

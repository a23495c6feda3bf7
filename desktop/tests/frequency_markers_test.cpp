// A plot window's view against frequency beside its Smith chart, the
// markers the two share with the marker table, and Back and Forward through
// the views shown before.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QWheelEvent>
#include <cmath>

#include "analysis/fitted_model.h"
#include "desktop/frame_window.h"
#include "desktop/frequency_plot_view.h"
#include "desktop/marker_set.h"
#include "desktop/marker_table.h"
#include "desktop/plot_panel.h"
#include "desktop/plot_readout.h"
#include "desktop/plot_view.h"
#include "desktop/qt_platform.h"
#include "modal_driver.h"
#include "qt_test_support.h"

namespace velor::qt {
namespace {

using testing::Click;
using testing::ModalDriver;

constexpr int kPoints = 201;

void Drag(QWidget& widget, const QPointF& from, const QPointF& to) {
  QMouseEvent press(QEvent::MouseButtonPress, from, widget.mapToGlobal(from), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QMouseEvent move(QEvent::MouseMove, to, widget.mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                   Qt::NoModifier);
  QMouseEvent release(QEvent::MouseButtonRelease, to, widget.mapToGlobal(to), Qt::LeftButton,
                      Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(&widget, &press);
  QApplication::sendEvent(&widget, &move);
  QApplication::sendEvent(&widget, &release);
}

void Wheel(QWidget& widget, const QPointF& at, int steps) {
  QWheelEvent wheel(at, widget.mapToGlobal(at), QPoint(), QPoint(0, 120 * steps), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(&widget, &wheel);
}

void Key(QWidget& widget, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QKeyEvent press(QEvent::KeyPress, key, modifiers);
  QApplication::sendEvent(&widget, &press);
}

class FrequencyMarkersTest : public ::testing::Test {
 protected:
  // A resonance at 5 GHz of loaded Q 1000 on a chart whose world is the
  // reflection plane, its points measured exactly on the fitted model.
  void SetUp() override {
    platform.OpenChildWindow(10);
    platform::WindowConfig config;
    config.title = "PLOT 10";
    platform.ConfigureWindow(config);
    platform.SetViewArea(50, 50, 1550, 850);
    platform.SetWorldCoords(true, -2.0, 1.0, 1.0, -1.0);
    FittedModel fitted;
    fitted.reading = true;
    fitted.model.fref = 5.0;
    fitted.model.SD = {-0.9, 0.0};
    fitted.model.B = {0.7, 0.0};
    fitted.model.g = 1000.0;
    PortTrace trace;
    trace.plot_number = 10;
    trace.port = 1;
    trace.frequency_unit = "GHZ";
    trace.model = [fitted](double f) { return fitted.At(f); };
    trace.FL = 5.0;
    trace.QL = 1000.0;
    for (int i = 0; i < kPoints; ++i) {
      const double f = 4.99 + 0.02 * i / (kPoints - 1);
      trace.frequency.push_back(f);
      trace.measured.push_back(fitted.At(f));
      trace.fitted.push_back(fitted.At(f));
      trace.in_band.push_back(true);
    }
    PortRecord record;
    record.data_set = 1;
    record.port = 1;
    record.plot_number = 10;
    frame.AddPortResult(record, trace);
    panel = frame.panel(10);
    ASSERT_NE(panel, nullptr);
    panel->resize(900, 520);
    chart = &panel->chart();
    frequency = &panel->frequency();
    frequency->resize(900, 500);
    chart->resize(900, 500);
  }

  QTableWidget& markers() { return frame.marker_table().table(); }

  FrameWindow frame;
  QtPlatform platform{frame};
  PlotPanel* panel = nullptr;
  PlotView* chart = nullptr;
  FrequencyPlotView* frequency = nullptr;
};

TEST_F(FrequencyMarkersTest, TheFrequencyViewZoomsAboutTheCursorPansAndGoesBackAndForward) {
  ASSERT_EQ(panel->count(), 2);
  EXPECT_EQ(panel->tabText(1), "Fre&quency");  // Alt+F is the File menu's
  ASSERT_TRUE(frequency->trace().has_value());
  const FrequencySpan whole = frequency->span();
  EXPECT_NEAR(whole.low, 4.9896, 1e-9);

  // The frequency under the cursor stays there while the wheel turns.
  const double x = frequency->ColumnOfPoint(120);
  Wheel(*frequency, QPointF(x, 200), 3);
  EXPECT_NEAR(frequency->span().Width(), whole.Width() / std::pow(1.25, 3), 1e-12);
  EXPECT_NEAR(frequency->ColumnOfPoint(120), x, 1e-6);
  // A burst of wheel steps is one step back.
  Wheel(*frequency, QPointF(x, 200), 1);
  Wheel(*frequency, QPointF(x, 200), 1);
  const FrequencySpan deeper = frequency->span();

  // Dragging moves the frequencies with the cursor.
  Drag(*frequency, QPointF(400, 200), QPointF(460, 200));
  EXPECT_NEAR(frequency->ColumnOfPoint(120), x + 60, 1e-6);
  const FrequencySpan panned = frequency->span();

  // Back through the drag and the wheel's burst to the whole sweep, and
  // forward again; the history forgets what lay ahead at a new view.
  ASSERT_TRUE(frequency->Back());
  EXPECT_EQ(frequency->span(), deeper);
  Key(*frequency, Qt::Key_Left, Qt::AltModifier);
  EXPECT_EQ(frequency->span(), whole);
  EXPECT_FALSE(frequency->Back());
  Key(*frequency, Qt::Key_Right, Qt::AltModifier);
  EXPECT_EQ(frequency->span(), deeper);
  ASSERT_TRUE(frequency->Forward());
  EXPECT_EQ(frequency->span(), panned);
  EXPECT_FALSE(frequency->CanGoForward());
  ASSERT_TRUE(frequency->Back());
  Key(*frequency, Qt::Key_F);
  EXPECT_NEAR(frequency->span().low, 4.985 > whole.low ? 4.985 : whole.low, 1e-9);
  EXPECT_FALSE(frequency->CanGoForward());
  Key(*frequency, Qt::Key_0);
  EXPECT_EQ(frequency->span(), whole);

  // Zooming never goes beyond the whole sweep.
  Wheel(*frequency, QPointF(x, 200), -5);
  EXPECT_EQ(frequency->span(), whole);

  // The Smith chart has a history of its own, behind the same keys.
  chart->ZoomIn();
  chart->ZoomIn();
  ASSERT_TRUE(chart->Frame());
  const double fitted_zoom = chart->zoom();
  Key(*chart, Qt::Key_Left, Qt::AltModifier);
  EXPECT_DOUBLE_EQ(chart->zoom(), 1.25 * 1.25);
  ASSERT_TRUE(chart->Forward());
  EXPECT_DOUBLE_EQ(chart->zoom(), fitted_zoom);
}

TEST_F(FrequencyMarkersTest, TheReadOutNamesThePointNearestTheCursorWithItsResidual) {
  const QString text = frequency->ReadOutAt(QPointF(frequency->ColumnOfPoint(100) + 1, 200));
  EXPECT_TRUE(text.startsWith("PLOT 10   Point 101 of 201   f = 5 GHZ")) << text.toStdString();
  EXPECT_TRUE(text.contains("|S| -13.979 dB, phase 180.00 deg, residual 0")) << text.toStdString();
}

TEST_F(FrequencyMarkersTest, MarkersPlacedOnEitherViewAreSharedAndListedWithTheirDifferences) {
  frame.show();
  EXPECT_FALSE(frame.marker_table().isVisible());
  // A click on the chart beside point 101 (the resonance), then on the
  // frequency view at point 151's column.
  Click(*chart, chart->DeviceOfPoint(100) + QPointF(2, 1));
  Click(*frequency, QPointF(frequency->ColumnOfPoint(150), 300));
  EXPECT_EQ(panel->markers().points(), (std::vector<int>{100, 150}));
  EXPECT_TRUE(frame.marker_table().isVisible());
  ASSERT_EQ(markers().rowCount(), 2);
  EXPECT_EQ(markers().horizontalHeaderItem(2)->text(), "Frequency (GHZ)");
  EXPECT_EQ(markers().item(0, 1)->text(), "101");
  EXPECT_EQ(markers().item(0, 2)->text(), "5");
  EXPECT_EQ(markers().item(1, 2)->text(), "5.005");
  EXPECT_EQ(markers().item(0, 5), nullptr);  // the reference has no difference
  EXPECT_EQ(markers().item(1, 5)->text(), "0.005");
  // |S| goes from 0.2 at resonance to |-0.9 + 0.7/(1 + 2i)| a loaded
  // bandwidth further: the differences read as much.
  const double db =
      20 * std::log10(std::abs(std::complex<double>(-0.9, 0) + 0.7 / std::complex<double>(1, 2))) -
      20 * std::log10(0.2);
  EXPECT_NEAR(markers().item(1, 6)->text().toDouble(), db, 1e-4);

  // Markers stay through zoom, at their points, and are drawn there.
  Wheel(*frequency, QPointF(frequency->ColumnOfPoint(150), 200), 4);
  chart->ZoomIn();
  EXPECT_EQ(panel->markers().points(), (std::vector<int>{100, 150}));
  int rings = 0;
  for (const platform::DisplayItem& item : frequency->picture().items()) {
    if (item.kind == platform::DisplayItem::Kind::kEllipse &&
        item.colour == frequency_colours::kMarker &&
        std::abs((item.x1 + item.x2) / 2 - frequency->ColumnOfPoint(150)) < 1.0) {
      ++rings;
    }
  }
  EXPECT_EQ(rings, 6);

  // A click on a marker takes it away; beyond four, the newest moves.
  Click(*frequency, QPointF(frequency->ColumnOfPoint(150), 300));
  EXPECT_EQ(panel->markers().points(), (std::vector<int>{100}));
  for (int point : {10, 20, 30, 40}) panel->markers().Toggle(point);
  EXPECT_EQ(panel->markers().points(), (std::vector<int>{100, 10, 20, 40}));
  EXPECT_EQ(markers().rowCount(), 4);
  // A click far from every point places nothing.
  Key(*chart, Qt::Key_0);
  Click(*chart, QPointF(5, 5));
  EXPECT_EQ(panel->markers().points().size(), 4u);
  panel->markers().Clear();
  EXPECT_EQ(markers().rowCount(), 0);
}

TEST_F(FrequencyMarkersTest, SavingFromTheFrequencyTabWritesThatViewAtTheChartsSize) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  panel->setCurrentWidget(frequency);
  ASSERT_TRUE(panel->showing_frequency());
  for (const auto& [format, name] :
       {std::pair{PlotFormat::kSvg, "f.svg"}, std::pair{PlotFormat::kPng, "f.png"},
        std::pair{PlotFormat::kPdf, "f.pdf"}}) {
    SCOPED_TRACE(name);
    ModalDriver driver;
    driver.Expect<QFileDialog>("save", [&](QFileDialog& dialog) {
      // The name proposed is the view's own.
      EXPECT_TRUE(dialog.selectedFiles().value(0).contains("plot-10-frequency."));
      dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))
          ->setText(folder.filePath(QString::fromLatin1(name)));
      static_cast<QDialog&>(dialog).accept();
    });
    panel->SaveAs(format);
    EXPECT_TRUE(driver.done());
  }
  QFile svg(folder.filePath("f.svg"));
  ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
  const QByteArray text = svg.readAll();
  EXPECT_TRUE(text.contains("<title>PLOT 10 against frequency</title>"));
  EXPECT_TRUE(text.contains("width=\"1600\" height=\"900\""));
  EXPECT_TRUE(text.contains(">Phase of S11 (deg)<"));
  const QImage png(folder.filePath("f.png"));
  EXPECT_EQ(png.size(), QSize(1600, 900));
  EXPECT_GT(QFileInfo(folder.filePath("f.pdf")).size(), 1000);

  // The Smith chart tab saves the chart, as before.
  panel->setCurrentWidget(chart);
  ModalDriver driver;
  driver.Type(folder.filePath("c.svg").toStdString());
  panel->SaveAs(PlotFormat::kSvg);
  QFile chart_svg(folder.filePath("c.svg"));
  ASSERT_TRUE(chart_svg.open(QIODevice::ReadOnly));
  EXPECT_EQ(chart_svg.readAll().toStdString(), platform::RenderSvg(chart->window()));
}

}  // namespace
}  // namespace velor::qt

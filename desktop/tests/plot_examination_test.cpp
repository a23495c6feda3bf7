// Examining a fit in its plot window: zoom about the cursor, pan, framing
// the fitted circle and the read-out of the point under the cursor. The
// chart itself never changes: the view only shows it differently.

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QStatusBar>
#include <QWheelEvent>
#include <cmath>
#include <numbers>

#include "desktop/frame_window.h"
#include "desktop/plot_painter.h"
#include "desktop/plot_readout.h"
#include "desktop/plot_view.h"
#include "desktop/qt_platform.h"

namespace velor::qt {
namespace {

constexpr int kPoints = 20;

class PlotExaminationTest : public ::testing::Test {
 protected:
  // A small Q circle of radius 0.02 around (0.5, 0), drawn as the chart
  // draws its points: dots of radius 0.005 in the chart's world coordinates.
  void SetUp() override {
    platform.OpenChildWindow(10);
    platform::WindowConfig config;
    config.title = "PLOT 10";
    platform.ConfigureWindow(config);
    platform.QueryWindow(config);
    platform.SetBackColour(0xFFFFFF);
    platform.ClearWindow(0);
    platform.SetDrawColour(0x000000);
    platform.SetViewArea(50, 50, static_cast<std::int16_t>(config.pixel_width - 50),
                         static_cast<std::int16_t>(config.pixel_height - 50));
    const double margin =
        (config.pixel_width - config.pixel_height) * 2.0 / (config.pixel_height - 100);
    platform.SetWorldCoords(true, -1 - margin, 1.0, 1.0, -1.0);
    PortTrace trace;
    trace.plot_number = 10;
    trace.port = 1;
    trace.frequency_unit = "GHz";
    for (int i = 0; i < kPoints; ++i) {
      const double angle = 2 * std::numbers::pi * i / kPoints;
      const std::complex<double> w(0.5 + 0.02 * std::cos(angle), 0.02 * std::sin(angle));
      trace.frequency.push_back(9.0 + 0.001 * i);
      trace.measured.push_back(w);
      trace.fitted.push_back(w - std::complex<double>(0.01, -0.01));
      platform.DrawEllipse(3, w.real() - 0.005, w.imag() + 0.005, w.real() + 0.005,
                           w.imag() - 0.005);
    }
    // The circle's centre marked with a ring of radius 0.01, as the chart
    // marks it.
    platform.DrawEllipse(2, 0.49, 0.01, 0.51, -0.01);
    platform.LoadFontList();
    platform.PickFont("t'arial'h22e");
    platform.MovePen(-2.5, 0.9);
    platform.DrawTextAt("QL= 1234");
    trace.circle_centre = {0.5, 0.0};
    trace.circle_diameter = 0.04;
    view = frame.plot(10);
    ASSERT_NE(view, nullptr);
    view->resize(800, 450);
    PortRecord record;
    record.data_set = 1;
    record.port = 1;
    record.plot_number = 10;
    frame.AddPortResult(record, trace);
  }

  QPointF DeviceOf(int index) const {
    const QPointF pixel = ReflectionToPixel(view->window(), view->trace()->measured[index]);
    return view->Viewport().ToDevice(pixel.x(), pixel.y());
  }

  QImage Paint() const {
    QImage image(view->size(), QImage::Format_RGB32);
    image.fill(Qt::gray);
    QPainter painter(&image);
    PaintPlot(painter, view->window(), view->Viewport());
    return image;
  }

  FrameWindow frame;
  QtPlatform platform{frame};
  PlotView* view = nullptr;
};

TEST_F(PlotExaminationTest, ZoomKeepsThePointUnderTheCursorAndNeverGoesBelowTheWholePicture) {
  const std::string chart = platform::RenderSvg(view->window());
  const QPointF cursor = DeviceOf(5);
  view->ZoomAt(cursor, 3.0);
  EXPECT_DOUBLE_EQ(view->zoom(), 3.0);
  EXPECT_NEAR(DeviceOf(5).x(), cursor.x(), 1e-6);
  EXPECT_NEAR(DeviceOf(5).y(), cursor.y(), 1e-6);

  // The wheel zooms about where it turns.
  const QPointF at = DeviceOf(12);
  QWheelEvent wheel(at, view->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(view, &wheel);
  EXPECT_DOUBLE_EQ(view->zoom(), 3.0 * 1.25);
  EXPECT_NEAR(DeviceOf(12).x(), at.x(), 1e-6);

  // Dragging pans by the distance dragged.
  const QPointF before = DeviceOf(0);
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(100, 100),
                    view->mapToGlobal(QPointF(100, 100)), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QMouseEvent move(QEvent::MouseMove, QPointF(130, 90), view->mapToGlobal(QPointF(130, 90)),
                   Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(130, 90),
                      view->mapToGlobal(QPointF(130, 90)), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QApplication::sendEvent(view, &press);
  QApplication::sendEvent(view, &move);
  QApplication::sendEvent(view, &release);
  EXPECT_NEAR(DeviceOf(0).x(), before.x() + 30, 1e-6);
  EXPECT_NEAR(DeviceOf(0).y(), before.y() - 10, 1e-6);

  // The keys: 0 back to the whole picture, - no further out than that.
  for (const auto& [key, zoom] : {std::pair{Qt::Key_0, 1.0}, std::pair{Qt::Key_Minus, 1.0},
                                  std::pair{Qt::Key_Plus, 1.25}, std::pair{Qt::Key_Home, 1.0}}) {
    QKeyEvent press_key(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(view, &press_key);
    EXPECT_DOUBLE_EQ(view->zoom(), zoom) << key;
  }
  EXPECT_EQ(view->Viewport().origin, WholePicture(view->window(), QRectF(view->rect())).origin);
  EXPECT_EQ(platform::RenderSvg(view->window()), chart);  // the chart is untouched
}

TEST_F(PlotExaminationTest, FitToCircleSpreadsASmallCircleOverTheWindowWithMarksKeptSmall) {
  // At the whole picture the circle is a few pixels wide.
  EXPECT_LT(std::abs(DeviceOf(0).x() - DeviceOf(10).x()), 12);
  ASSERT_TRUE(view->Frame());
  EXPECT_GT(view->zoom(), 10);
  const QRectF widget(view->rect());
  for (int i = 0; i < kPoints; ++i) EXPECT_TRUE(widget.contains(DeviceOf(i))) << i;
  // Points 0 and 10 lie across a diameter: most of the height apart.
  EXPECT_GT(std::abs(DeviceOf(0).x() - DeviceOf(10).x()), widget.height() * 0.6);

  // Each dot is painted at its place, at the size it has in the whole
  // picture: the middle of the circle stays white.
  const QImage image = Paint();
  const QPoint dot = DeviceOf(0).toPoint();
  EXPECT_LT(qGray(image.pixel(dot)), 128);
  const QPoint middle = ((DeviceOf(0) + DeviceOf(10)) / 2).toPoint();
  EXPECT_EQ(qGray(image.pixel(middle)), 255);
  const QPoint near_dot = (DeviceOf(0) + QPointF(-12, 0)).toPoint();
  EXPECT_EQ(qGray(image.pixel(near_dot)), 255);
  // The centre's ring keeps its size too: drawn near the middle, not as a
  // ring half the circle's size.
  const double ring_grown = std::abs(DeviceOf(0).x() - DeviceOf(10).x()) / 4;
  for (const QPointF& off : {QPointF(ring_grown, 0), QPointF(0, ring_grown)}) {
    EXPECT_EQ(qGray(image.pixel((QPointF(middle) + off).toPoint())), 255);
  }
  int dark_near_middle = 0;
  for (int dx = -12; dx <= 12; ++dx) {
    if (qGray(image.pixel(middle + QPoint(dx, 0))) < 200) ++dark_near_middle;
  }
  EXPECT_GT(dark_near_middle, 0);
}

TEST_F(PlotExaminationTest, HoveringReadsOutTheNearestPointAndItsFit) {
  frame.show();
  ASSERT_TRUE(view->Frame());
  // Near point 1 (index 0): measured 0.52 + 0j, fitted 0.51 + 0.01j.
  const QPointF at = DeviceOf(0) + QPointF(3, 2);
  QMouseEvent move(QEvent::MouseMove, at, view->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                   Qt::NoModifier);
  QApplication::sendEvent(view, &move);
  EXPECT_EQ(frame.statusBar()->currentMessage().toStdString(),
            "PLOT 10   Point 1 of 20   f = 9 GHz   measured 0.52000 + 0.00000j (mag 0.52000, "
            "angle 0.00 deg)   fitted 0.51000 + 0.01000j (mag 0.51010, angle 1.12 deg)");

  // Point 16 (index 15) is at angle 270 degrees: 0.5 - 0.02j.
  const QString text = view->ReadOutAt(DeviceOf(15));
  EXPECT_TRUE(
      text.contains("Point 16 of 20   f = 9.015 GHz   measured 0.50000 - 0.02000j "
                    "(mag 0.50040, angle -2.29 deg)"))
      << text.toStdString();
}

TEST_F(PlotExaminationTest, WithoutATraceThereIsNoReadOutAndNoCircleToFit) {
  platform.OpenChildWindow(11);
  PlotView* bare = frame.plot(11);
  ASSERT_NE(bare, nullptr);
  EXPECT_FALSE(bare->Frame());
  EXPECT_TRUE(bare->ReadOutAt(QPointF(10, 10)).isEmpty());
}

}  // namespace
}  // namespace velor::qt

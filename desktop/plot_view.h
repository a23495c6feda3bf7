#pragma once

#include <QPointF>
#include <QTimer>
#include <vector>

#include "desktop/plot_interaction.h"
#include "desktop/plot_painter.h"
#include "platform/plot_window.h"

namespace velor::qt {

// What a chart's view shows: the zoom (1, the whole picture) and the window
// pixel at the middle of the widget.
struct ChartView {
  double zoom = 1.0;
  QPointF centre;
  friend bool operator==(const ChartView&, const ChartView&) = default;
};

// A plot child window's chart: the window's display list painted scaled to
// the widget, its proportions kept, so the whole picture stays visible and
// readable as the window is resized; the chart itself never changes as it
// is examined (PlotInteraction). F frames the measured points and the
// fitted circle.
class PlotView final : public PlotInteractionOf<ChartView> {
  Q_OBJECT

 public:
  PlotView(int unit, int width, int height, QWidget* parent = nullptr);

  platform::PlotWindow& window() { return window_; }
  const platform::PlotWindow& window() const { return window_; }

  // The window title the program set, without its trailing blanks.
  QString Title() const;

  // Repaints soon: while the program draws a chart of many points, the
  // window repaints a few times a second rather than after every point.
  void ScheduleRepaint();

  void SaveAs(PlotFormat format) override;

  double zoom() const { return shown_.zoom; }
  PlotViewport Viewport() const;
  void ZoomAt(const QPointF& device, double factor) override;
  void Pan(const QPointF& device_delta) override;

  // Where point `index` of the trace is drawn on the widget now.
  QPointF DeviceOfPoint(int index) const;

  // Where the chart's texts are on the screen, as the view shows them now.
  std::vector<QRect> TextRects() const;

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

  ChartView Shown() const override { return shown_; }
  void Show(const ChartView& view) override;
  void ShowWhole() override { Show({}); }
  bool ShowFramed() override;
  int NearestPoint(const QPointF& device) const override;
  double Distance(int point, const QPointF& device) const override;
  QString ReadOutOf(int point) const override;

 private:
  // Keeps the zoom within its bounds and the centre on the picture.
  void Limit();

  platform::PlotWindow window_;
  QTimer repaint_timer_;
  ChartView shown_;
};

}  // namespace velor::qt

#pragma once

#include <QElapsedTimer>
#include <QMenu>
#include <QPointF>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "desktop/plot_export.h"
#include "desktop/plot_painter.h"
#include "analysis/port_trace.h"
#include "desktop/view_history.h"
#include "platform/plot_window.h"

namespace velor::qt {

class MarkerSet;

// Asks where to save a plot in `format`, proposing `stem` with the format's
// suffix; empty when the user cancels.
QString AskPlotPath(QWidget* parent, const QString& title, const QString& stem, PlotFormat format);
// The context menu's "Save as PNG image...", SVG and PDF entries.
void AddSaveActions(QMenu& menu, const std::function<void(PlotFormat)>& save);

// A plot child window's contents: the window's display list painted scaled
// to the widget, its proportions kept, so the whole picture stays visible
// and readable as the window is resized. The view zooms about the cursor
// (wheel, + and -), pans by dragging or the arrow keys, frames the fitted
// circle (F) and goes back to the whole picture (0 or Home); the chart
// itself never changes. Once its port's trace is known, hovering reads out
// the nearest measured point and a click places a marker on it (or takes
// it away). Back and Forward (Alt+Left, Alt+Right) go through the views
// shown before; a burst of wheel steps counts as one. Its context menu
// holds these and the saving.
class PlotView final : public QWidget {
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

  // Asks for a file name and writes the plot in the format.
  void SaveAs(PlotFormat format);

  // The measured points and the fit of the port drawn here.
  void SetTrace(PortTrace trace);
  const std::optional<PortTrace>& trace() const { return trace_; }

  // The view: 1 shows the whole picture.
  double zoom() const { return zoom_; }
  PlotViewport Viewport() const;
  // Zooms by `factor` keeping the picture point under `device` in place.
  void ZoomAt(const QPointF& device, double factor);
  void ZoomIn();
  void ZoomOut();
  void Pan(const QPointF& device_delta);
  void ResetView();
  // Frames the measured points and the fitted circle; false without a trace.
  bool FitToCircle();
  // The view shown before (after) this one; false when there is none.
  bool Back();
  bool Forward();
  bool CanGoBack() const { return history_.CanGoBack(); }
  bool CanGoForward() const { return history_.CanGoForward(); }

  // The markers shown on the chart, shared with the window's other view.
  void SetMarkers(MarkerSet* markers);
  // Places or takes away a marker on the point nearest `device`, when one
  // lies within a few pixels; false when none does.
  bool ClickAt(const QPointF& device);
  // Where point `index` of the trace is drawn on the widget now.
  QPointF DeviceOfPoint(int index) const;

  // Where the chart's texts are on the screen, as the view shows them now.
  std::vector<QRect> TextRects() const;

  // The read-out for the cursor at `device`; empty when there is no trace.
  QString ReadOutAt(const QPointF& device);

  QSize sizeHint() const override;

 Q_SIGNALS:
  void ReadOutChanged(const QString& text);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  struct Shown {
    double zoom = 1.0;
    QPointF centre;
    friend bool operator==(const Shown&, const Shown&) = default;
  };
  Shown Current() const { return {zoom_, centre_}; }
  void Show(const Shown& shown);
  // Remembers `before` for Back when the view has changed from it; the
  // steps of a burst (the wheel's) are remembered once.
  void Settled(const Shown& before, bool burst = false);
  QPointF ZoomCentre() const;
  void Limit();

  platform::PlotWindow window_;
  QTimer repaint_timer_;
  std::optional<PortTrace> trace_;
  double zoom_ = 1.0;
  QPointF centre_;  // the window pixel shown at the middle of the widget
  std::optional<QPointF> drag_from_;
  QPointF pressed_at_;
  Shown before_drag_;
  int hovered_ = -1;
  MarkerSet* markers_ = nullptr;
  ViewHistory<Shown> history_;
  QElapsedTimer burst_;
};

}  // namespace velor::qt

#pragma once

#include <QElapsedTimer>
#include <QWidget>
#include <optional>

#include "desktop/plot_export.h"
#include "analysis/port_trace.h"
#include "desktop/view_history.h"
#include "platform/plot_window.h"
#include "plot/frequency_view.h"

namespace velor::qt {

class MarkerSet;

// A port's view against frequency beside its Smith chart: |S| in dB, phase
// and the residual |data - fit|, drawn by the core at the widget's size for
// the frequencies shown. It zooms and pans in frequency as the chart does
// in the plane (wheel about the cursor, + and -, dragging, the arrow keys,
// 0 or Home for the whole sweep, F for the resonance), reads out the point
// nearest the cursor, places markers by a click, and keeps a history for
// Back and Forward (Alt+Left, Alt+Right).
class FrequencyPlotView final : public QWidget {
  Q_OBJECT

 public:
  explicit FrequencyPlotView(QString title, QWidget* parent = nullptr);

  void SetTrace(PortTrace trace);
  // The plot window's title, which the read-out and saved files name.
  void SetTitle(QString title) { title_ = std::move(title); }
  const std::optional<PortTrace>& trace() const { return trace_; }
  void SetMarkers(MarkerSet* markers);

  // The frequencies shown, in the unit of the port's file.
  const FrequencySpan& span() const { return span_; }
  void ZoomAt(double x, double factor);
  void ZoomIn();
  void ZoomOut();
  void Pan(double dx);
  void ResetView();
  // Shows the fit band, or a few loaded bandwidths about FL.
  bool FitToResonance();
  bool Back();
  bool Forward();
  bool CanGoBack() const { return history_.CanGoBack(); }
  bool CanGoForward() const { return history_.CanGoForward(); }

  // The point under pixel column x, or -1 without a trace.
  int PointAt(double x) const;
  // The pixel column of point `index`.
  double ColumnOfPoint(int index) const;
  // Places or takes away a marker on the point nearest column x.
  bool ClickAt(const QPointF& device);
  QString ReadOutAt(const QPointF& device);

  // The picture at the widget's size, as painted now.
  const platform::PlotWindow& picture();
  // The picture at `width` x `height` pixels for the frequencies shown.
  platform::PlotWindow Render(int width, int height) const;
  // Asks for a file name and writes the view at the chart's size.
  void SaveAs(PlotFormat format, int width, int height);

  QSize sizeHint() const override;

 Q_SIGNALS:
  void ReadOutChanged(const QString& text);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void Show(const FrequencySpan& span);
  void Settled(const FrequencySpan& before, bool burst = false);
  void Changed();
  double CursorColumn() const;

  QString title_;
  std::optional<PortTrace> trace_;
  MarkerSet* markers_ = nullptr;
  FrequencySpan whole_;
  FrequencySpan span_;
  ViewHistory<FrequencySpan> history_;
  QElapsedTimer burst_;
  std::optional<QPointF> drag_from_;
  QPointF pressed_at_;
  FrequencySpan before_drag_;
  int hovered_ = -1;
  std::optional<platform::PlotWindow> picture_;  // none: to be drawn again
};

}  // namespace velor::qt

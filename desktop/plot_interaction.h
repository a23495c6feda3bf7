#pragma once

#include <QElapsedTimer>
#include <QPointF>
#include <QString>
#include <QWidget>
#include <optional>

#include "analysis/port_trace.h"
#include "desktop/plot_export.h"
#include "desktop/view_history.h"

class QMenu;

namespace velor::qt {

class MarkerSet;

// How the user examines a plot, whatever the view draws: it zooms about the
// cursor (wheel, + and -), pans by dragging or the arrow keys, frames what
// the view is about (F) and goes back to the whole picture (0 or Home).
// Once the trace is known, hovering reads out the nearest point and a click
// places a marker on it (or takes it away). Back and Forward (Alt+Left,
// Alt+Right) go through the views shown before, a burst of wheel steps
// counting as one. The context menu holds these and the saving. A view
// says how it zooms, pans and frames, and where its points are drawn.
class PlotInteraction : public QWidget {
  Q_OBJECT

 public:
  // The measured points and the fit drawn here.
  void SetTrace(PortTrace trace);
  const std::optional<PortTrace>& trace() const { return trace_; }
  // The markers shown, shared with the window's other view.
  void SetMarkers(MarkerSet* markers);

  // Zooms by `factor` keeping what lies under `device` in place.
  virtual void ZoomAt(const QPointF& device, double factor) = 0;
  // Moves the picture with the cursor by `device_delta`.
  virtual void Pan(const QPointF& device_delta) = 0;
  void ZoomIn();
  void ZoomOut();
  void ResetView();
  // Frames what the view is about; false when there is nothing to frame.
  bool Frame();
  // The view shown before (after) this one; false when there is none.
  bool Back();
  bool Forward();
  virtual bool CanGoBack() const = 0;
  virtual bool CanGoForward() const = 0;

  // Places or takes away a marker on the point nearest `device`, when one is
  // drawn within a few pixels; false when none is.
  bool ClickAt(const QPointF& device);
  // The read-out for the cursor at `device`, the point read out ringed;
  // empty without a trace.
  QString ReadOutAt(const QPointF& device);

  // Asks for a file name and writes the view in the format.
  virtual void SaveAs(PlotFormat format) = 0;

 Q_SIGNALS:
  void ReadOutChanged(const QString& text);

 protected:
  // `frame_action` names what Frame does in the context menu ("&Fit to circle").
  PlotInteraction(QString frame_action, QWidget* parent);

  MarkerSet* markers() const { return markers_; }
  // The point read out, -1 for none.
  int hovered() const { return hovered_; }

  // The view's own part.
  virtual void TraceChanged() {}
  virtual void ShowWhole() = 0;
  virtual bool ShowFramed() = 0;
  // The point drawn nearest `device`, -1 without a trace, and how far from
  // `device` it is drawn, in pixels.
  virtual int NearestPoint(const QPointF& device) const = 0;
  virtual double Distance(int point, const QPointF& device) const = 0;
  // What the status bar says of point `point` of the trace.
  virtual QString ReadOutOf(int point) const = 0;
  // Draws again what changed: the view, the marks, the point read out.
  virtual void Redraw() { update(); }

  // The history of the views shown: remembers the view now, before a change;
  // after it, keeps what was remembered when the view changed; shows the
  // view before or after.
  virtual void RememberView() = 0;
  virtual void KeepRemembered() = 0;
  virtual bool StepThroughHistory(bool back) = 0;

  void wheelEvent(QWheelEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  // Keeps the remembered view; the steps of a burst (the wheel's) once.
  void Settled(bool burst = false);
  // Where + and - zoom about: the cursor when it is over the view.
  QPointF ZoomCentre() const;

  QString frame_action_;
  std::optional<PortTrace> trace_;
  MarkerSet* markers_ = nullptr;
  int hovered_ = -1;
  std::optional<QPointF> drag_from_;
  QPointF pressed_at_;
  QElapsedTimer burst_;
};

// A PlotInteraction whose views are values of `View`, kept for Back and
// Forward: the view says which it shows and shows one.
template <typename View>
class PlotInteractionOf : public PlotInteraction {
 public:
  bool CanGoBack() const final { return history_.CanGoBack(); }
  bool CanGoForward() const final { return history_.CanGoForward(); }

 protected:
  using PlotInteraction::PlotInteraction;

  virtual View Shown() const = 0;
  virtual void Show(const View& view) = 0;

 private:
  void RememberView() final { before_ = Shown(); }
  void KeepRemembered() final {
    if (!(Shown() == before_)) history_.Record(before_);
  }
  bool StepThroughHistory(bool back) final {
    const std::optional<View> view = back ? history_.Back(Shown()) : history_.Forward(Shown());
    if (view) Show(*view);
    return view.has_value();
  }

  ViewHistory<View> history_;
  View before_{};
};

// Asks where to save a plot in `format`, proposing `stem` with the format's
// suffix; empty when the user cancels.
QString AskPlotPath(QWidget* parent, const QString& title, const QString& stem, PlotFormat format);

}  // namespace velor::qt

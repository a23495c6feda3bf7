#pragma once

#include <QTabWidget>

#include "analysis/port_trace.h"
#include "desktop/plot_export.h"

namespace velor::qt {

class FrequencyPlotView;
class MarkerSet;
class PlotInteraction;
class PlotView;

// A plot window's contents: the chart (a port's Smith chart, or the polar
// chart of a transmission or notch fit) and, once its trace is known, the
// view against frequency on a second tab, the two sharing the trace's
// markers. The tabs show only when there are two.
class PlotPanel final : public QTabWidget {
  Q_OBJECT

 public:
  PlotPanel(int unit, int width, int height, QWidget* parent = nullptr);

  PlotView& chart() { return *chart_; }
  FrequencyPlotView& frequency() { return *frequency_; }
  MarkerSet& markers() { return *markers_; }
  bool showing_frequency() const;

  void SetTrace(PortTrace trace);
  // Saves what the window shows: the chart, or the view against frequency
  // at the chart's size.
  void SaveAs(PlotFormat format);
  bool Back();
  bool Forward();

  QSize sizeHint() const override;

 private:
  // The view of the tab shown.
  PlotInteraction& shown() const;

  PlotView* chart_;
  FrequencyPlotView* frequency_;
  MarkerSet* markers_;
};

}  // namespace velor::qt

#pragma once

#include <QTabWidget>

#include "desktop/plot_export.h"
#include "analysis/port_trace.h"

namespace velor::qt {

class FrequencyPlotView;
class MarkerSet;
class PlotView;

// A plot window's contents: the Smith chart and, once the port's trace is
// known, its view against frequency on a second tab, the two sharing the
// port's markers. The tabs show only when there are two. A transmission or
// notch fit's window holds its polar chart alone.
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
  PlotView* chart_;
  FrequencyPlotView* frequency_;
  MarkerSet* markers_;
};

}  // namespace velor::qt

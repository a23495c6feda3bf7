/*
 * Builds a tab widget from a chart and a view against frequency and feeds both from SetTrace().
 * The frequency view starts as a hidden child and becomes a tab with the first trace. Saving and
 * stepping back or forward go through shown(), so they act on the tab the user is looking at.
 */
#include "desktop/plot_panel.h"

#include "desktop/frequency_plot_view.h"
#include "desktop/marker_set.h"
#include "desktop/plot_view.h"

namespace velor::qt {

PlotPanel::PlotPanel(int unit, int width, int height, QWidget* parent)
    : QTabWidget(parent),
      chart_(new PlotView(unit, width, height)),
      // Owned from the start, a tab once there is a trace to show.
      frequency_(new FrequencyPlotView(chart_->Title(), this)),
      markers_(new MarkerSet(this)) {
  setDocumentMode(true);
  setTabBarAutoHide(true);
  setTabPosition(QTabWidget::South);
  addTab(chart_, QStringLiteral("&Smith chart"));
  chart_->SetMarkers(markers_);
  frequency_->SetMarkers(markers_);
  // A child that is not yet a page would otherwise appear over the chart when the panel is shown.
  frequency_->hide();
  setFocusProxy(chart_);
}

bool PlotPanel::showing_frequency() const { return currentWidget() == frequency_; }

QSize PlotPanel::sizeHint() const { return chart_->sizeHint(); }

void PlotPanel::SetTrace(PortTrace trace) {
  // Markers are indexes into the trace, so the old ones mean nothing in the new one.
  markers_->Clear();
  // An S21 fit's chart is its polar chart.
  setTabText(indexOf(chart_), trace.quantity.empty() ? QStringLiteral("&Smith chart")
                                                     : QStringLiteral("&Polar chart"));
  frequency_->SetTitle(chart_->Title());
  frequency_->SetSavedSize({chart_->window().width(), chart_->window().height()});
  frequency_->SetTrace(trace);
  // Moved from last: the lines above still read the trace.
  chart_->SetTrace(std::move(trace));
  if (indexOf(frequency_) < 0) addTab(frequency_, QStringLiteral("Fre&quency"));
}

PlotInteraction& PlotPanel::shown() const {
  if (showing_frequency()) return *frequency_;
  return *chart_;
}

void PlotPanel::SaveAs(PlotFormat format) { shown().SaveAs(format); }

bool PlotPanel::Back() { return shown().Back(); }

bool PlotPanel::Forward() { return shown().Forward(); }

}  // namespace velor::qt

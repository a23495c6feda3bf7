#include "desktop/plot_panel.h"

#include "desktop/frequency_plot_view.h"
#include "desktop/marker_set.h"
#include "desktop/plot_view.h"

namespace velor::qt {

PlotPanel::PlotPanel(int unit, int width, int height, QWidget* parent)
    : QTabWidget(parent),
      chart_(new PlotView(unit, width, height)),
      // Owned from the start: an S21 window never shows it as a tab.
      frequency_(new FrequencyPlotView(chart_->Title(), this)),
      markers_(new MarkerSet(this)) {
  setDocumentMode(true);
  setTabBarAutoHide(true);
  setTabPosition(QTabWidget::South);
  addTab(chart_, QStringLiteral("&Smith chart"));
  chart_->SetMarkers(markers_);
  frequency_->SetMarkers(markers_);
  frequency_->hide();
  setFocusProxy(chart_);
}

bool PlotPanel::showing_frequency() const { return currentWidget() == frequency_; }

QSize PlotPanel::sizeHint() const { return chart_->sizeHint(); }

void PlotPanel::SetTrace(PortTrace trace) {
  markers_->Clear();
  // The view against frequency is a port's reflection's; an S21 fit's
  // window has its polar chart alone.
  const bool reflection = trace.quantity.empty();
  if (reflection) {
    frequency_->SetTitle(chart_->Title());
    frequency_->SetTrace(trace);
  }
  chart_->SetTrace(std::move(trace));
  if (reflection && indexOf(frequency_) < 0) addTab(frequency_, QStringLiteral("Fre&quency"));
}

void PlotPanel::SaveAs(PlotFormat format) {
  if (showing_frequency()) {
    frequency_->SaveAs(format, chart_->window().width(), chart_->window().height());
  } else {
    chart_->SaveAs(format);
  }
}

bool PlotPanel::Back() { return showing_frequency() ? frequency_->Back() : chart_->Back(); }

bool PlotPanel::Forward() {
  return showing_frequency() ? frequency_->Forward() : chart_->Forward();
}

}  // namespace velor::qt

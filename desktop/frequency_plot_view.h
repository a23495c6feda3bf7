#pragma once

#include <QSize>
#include <QString>
#include <optional>

#include "desktop/plot_interaction.h"
#include "platform/plot_window.h"
#include "plot/frequency_view.h"

namespace velor::qt {

// A trace's view against frequency beside its chart: |S| in dB, phase and
// the residual |data - fit|, drawn by the core at the widget's size for the
// frequencies shown. It is examined as the chart is (PlotInteraction), in
// frequency: 0 or Home shows the whole sweep, F the resonance.
class FrequencyPlotView final : public PlotInteractionOf<FrequencySpan> {
  Q_OBJECT

 public:
  explicit FrequencyPlotView(QString title, QWidget* parent = nullptr);

  // The plot window's title, which the read-out and saved files name.
  void SetTitle(QString title) { title_ = std::move(title); }
  // The size a saved view is drawn at: the chart's.
  void SetSavedSize(QSize size) { saved_size_ = size; }

  // The frequencies shown, in the unit of the trace's file.
  const FrequencySpan& span() const { return span_; }
  // Zooms and pans in frequency alone.
  void ZoomAt(const QPointF& device, double factor) override;
  void Pan(const QPointF& device_delta) override;

  // The point under pixel column x, or -1 without a trace.
  int PointAt(double x) const;
  // The pixel column of point `index`.
  double ColumnOfPoint(int index) const;

  // The picture at the widget's size, as painted now.
  const platform::PlotWindow& picture();
  // The picture at `width` x `height` pixels for the frequencies shown.
  platform::PlotWindow Render(int width, int height) const;
  void SaveAs(PlotFormat format) override;

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

  FrequencySpan Shown() const override { return span_; }
  void Show(const FrequencySpan& span) override;
  void TraceChanged() override;
  void ShowWhole() override { Show(whole_); }
  bool ShowFramed() override;
  int NearestPoint(const QPointF& device) const override { return PointAt(device.x()); }
  double Distance(int point, const QPointF& device) const override;
  QString ReadOutOf(int point) const override;
  void Redraw() override;

 private:
  QString title_;
  QSize saved_size_{1600, 900};
  FrequencySpan whole_;
  FrequencySpan span_;
  std::optional<platform::PlotWindow> picture_;  // none: to be drawn again
};

}  // namespace velor::qt

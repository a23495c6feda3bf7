/*
 * Draws one port's trace against frequency and lets the user zoom and pan along that axis. The
 * state is the span on view, span_, held inside the full sweep, whole_; zooming, panning and
 * framing all end in Show, which corrects the span and drops the cached picture. Painting then
 * renders a new picture at the widget's size, and saving renders another at its own size from the
 * same span. Calls that need a trace return early without one, except ReadOutOf, which needs a
 * trace and a valid point.
 */
#include "desktop/frequency_plot_view.h"

#include <QMessageBox>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "desktop/marker_set.h"
#include "desktop/plot_painter.h"
#include "desktop/plot_readout.h"

namespace velor::qt {
namespace {

// The narrowest span, as a part of the whole sweep: deep enough to part
// neighbouring points of a 10 001-point sweep many times over.
constexpr double kNarrowest = 1e-7;

}  // namespace

FrequencyPlotView::FrequencyPlotView(QString title, QWidget* parent)
    : PlotInteractionOf(QStringLiteral("&Fit to resonance"), parent), title_(std::move(title)) {}

QSize FrequencyPlotView::sizeHint() const { return {800, 450}; }

// A new trace brings a new sweep, so an earlier zoom is given up and the whole sweep shown. The
// trace must be set by then, as it is dereferenced.
void FrequencyPlotView::TraceChanged() {
  whole_ = WholeSweep(*trace());
  span_ = whole_;
}

void FrequencyPlotView::Redraw() {
  picture_.reset();
  update();
}

platform::PlotWindow FrequencyPlotView::Render(int width, int height) const {
  platform::PlotWindow window(trace() ? trace()->plot_number : 0, std::max(width, 1),
                              std::max(height, 1));
  platform::WindowConfig config;
  config.title = (title_ + QStringLiteral(" against frequency")).toStdString();
  window.Configure(config);
  if (!trace()) return window;
  FrequencyMarks marks;
  if (markers() != nullptr) marks.markers = markers()->points();
  marks.hovered = hovered();
  DrawFrequencyView(window, *trace(), span_, marks);
  return window;
}

const platform::PlotWindow& FrequencyPlotView::picture() {
  // Rendering is repeated only when the cache was dropped or no longer has the widget's size, so
  // repeated paint events reuse one picture.
  if (!picture_ || picture_->width() != width() || picture_->height() != height()) {
    picture_ = Render(width(), height());
  }
  return *picture_;
}

void FrequencyPlotView::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  painter.fillRect(rect(), Qt::white);
  const platform::PlotWindow& window = picture();
  // Drawn at the widget's size: pixel for pixel.
  PlotViewport viewport;
  viewport.frame = QRectF(rect());
  PaintPlot(painter, window, viewport);
}

void FrequencyPlotView::resizeEvent(QResizeEvent* event) {
  picture_.reset();
  QWidget::resizeEvent(event);
}

// Limits the width first, around the span's middle, then slides the result inside the sweep. In a
// sweep from 1 to 2, a wish for 1.9 to 2.1 keeps its width of 0.2 and becomes 1.8 to 2.0.
void FrequencyPlotView::Show(const FrequencySpan& span) {
  double width = std::clamp(span.Width(), whole_.Width() * kNarrowest, whole_.Width());
  // Written this way round so that a NaN width is turned away along with a sweep of no width.
  if (!(width > 0.0)) return;
  double low = span.low + (span.Width() - width) / 2;
  low = std::clamp(low, whole_.low, whole_.high - width);
  span_ = {low, low + width};
  Redraw();
}

void FrequencyPlotView::ZoomAt(const QPointF& device, double factor) {
  if (!trace() || factor <= 0.0) return;
  const double x = device.x();
  const FrequencyLayout layout = LayoutFrequencyView(width(), height());
  const double held = layout.FrequencyAt(span_, x);
  // Limited here as well, because Show would narrow or widen around the middle and move the
  // frequency under the pointer.
  const double width =
      std::clamp(span_.Width() / factor, whole_.Width() * kNarrowest, whole_.Width());
  // The frequency under x stays there.
  const double share = (x - layout.residual.left) / (layout.residual.right - layout.residual.left);
  // Zooming by 2 on 100 to 200 with the pointer a quarter across holds 125: the width is 50 and
  // the low end 125 - 0.25 * 50 = 112.5.
  const double low = held - share * width;
  span_ = {low, low + width};
  Show(span_);
}

void FrequencyPlotView::Pan(const QPointF& device_delta) {
  if (!trace()) return;
  const FrequencyLayout layout = LayoutFrequencyView(width(), height());
  const double shift =
      device_delta.x() / (layout.residual.right - layout.residual.left) * span_.Width();
  // Subtracting makes the curve follow the hand: a drag to the right brings lower frequencies into
  // view. At the sweep's end Show stops the span without narrowing it.
  Show({span_.low - shift, span_.high - shift});
}

bool FrequencyPlotView::ShowFramed() {
  if (!trace()) return false;
  Show(AroundResonance(*trace()));
  return true;
}

int FrequencyPlotView::PointAt(double x) const {
  if (!trace()) return -1;
  const FrequencyLayout layout = LayoutFrequencyView(width(), height());
  return NearestPointInFrequency(*trace(), layout.FrequencyAt(span_, x));
}

double FrequencyPlotView::ColumnOfPoint(int index) const {
  if (!trace() || index < 0 || index >= trace()->size()) return 0.0;
  const FrequencyLayout layout = LayoutFrequencyView(width(), height());
  return layout.ColumnOf(span_, trace()->frequency[static_cast<std::size_t>(index)]);
}

// Measured along the frequency axis alone, so the pointer's height does not matter.
double FrequencyPlotView::Distance(int point, const QPointF& device) const {
  return std::abs(ColumnOfPoint(point) - device.x());
}

QString FrequencyPlotView::ReadOutOf(int point) const {
  const PortTrace& trace = *this->trace();
  const auto i = static_cast<std::size_t>(point);
  const std::complex<double> s = trace.measured[i];
  QString text = QStringLiteral("%1   ").arg(title_) + ReadOut(trace, point);
  // A magnitude of 0.5 reads as -6.021 dB.
  text += QStringLiteral("   |S| %1 dB, phase %2 deg")
              .arg(QString::number(20 * std::log10(std::abs(s)), 'f', 3),
                   QString::number(std::arg(s) * 180 / std::numbers::pi, 'f', 2));
  // The fit may cover fewer points than were measured; a point beyond it gets no residual.
  if (i < trace.fitted.size()) {
    text +=
        QStringLiteral(", residual %1").arg(QString::number(std::abs(s - trace.fitted[i]), 'g', 4));
  }
  return text;
}

void FrequencyPlotView::SaveAs(PlotFormat format) {
  const QString stem = QStringLiteral("plot-%1-frequency").arg(trace() ? trace()->plot_number : 0);
  const QString path =
      AskPlotPath(this, title_ + QStringLiteral(" against frequency"), stem, format);
  if (path.isEmpty()) return;
  // Rendered afresh at saved_size_, so the file does not depend on how large the widget is, but it
  // shows the span now on view.
  if (const Outcome<void> saved =
          SavePlot(Render(saved_size_.width(), saved_size_.height()), path, format);
      !saved) {
    QMessageBox::warning(this, title_, QString::fromStdString(saved.refusal().reason));
  }
}

}  // namespace velor::qt

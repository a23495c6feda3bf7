#include "desktop/frequency_plot_view.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "desktop/marker_set.h"
#include "desktop/plot_painter.h"
#include "desktop/plot_readout.h"
#include "desktop/plot_view.h"

namespace velor::qt {
namespace {

constexpr double kZoomStep = 1.25;
// The narrowest span, as a part of the whole sweep: deep enough to part
// neighbouring points of a 10 001-point sweep many times over.
constexpr double kNarrowest = 1e-7;

}  // namespace

FrequencyPlotView::FrequencyPlotView(QString title, QWidget* parent)
    : QWidget(parent), title_(std::move(title)) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  setMinimumSize(320, 180);
}

QSize FrequencyPlotView::sizeHint() const { return {800, 450}; }

void FrequencyPlotView::SetTrace(PortTrace trace) {
  trace_ = std::move(trace);
  whole_ = WholeSweep(*trace_);
  span_ = whole_;
  hovered_ = -1;
  Changed();
}

void FrequencyPlotView::SetMarkers(MarkerSet* markers) {
  markers_ = markers;
  if (markers_ != nullptr) connect(markers_, &MarkerSet::Changed, this, [this] { Changed(); });
}

void FrequencyPlotView::Changed() {
  picture_.reset();
  update();
}

platform::PlotWindow FrequencyPlotView::Render(int width, int height) const {
  platform::PlotWindow window(trace_ ? trace_->plot_number : 0, std::max(width, 1),
                              std::max(height, 1));
  platform::WindowConfig config;
  config.title = (title_ + QStringLiteral(" against frequency")).toStdString();
  window.Configure(config);
  if (!trace_) return window;
  FrequencyMarks marks;
  if (markers_ != nullptr) marks.markers = markers_->points();
  marks.hovered = hovered_;
  DrawFrequencyView(window, *trace_, span_, marks);
  return window;
}

const platform::PlotWindow& FrequencyPlotView::picture() {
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

void FrequencyPlotView::Show(const FrequencySpan& span) {
  double width = std::clamp(span.Width(), whole_.Width() * kNarrowest, whole_.Width());
  if (!(width > 0.0)) return;
  double low = span.low + (span.Width() - width) / 2;
  low = std::clamp(low, whole_.low, whole_.high - width);
  span_ = {low, low + width};
  Changed();
}

void FrequencyPlotView::Settled(const FrequencySpan& before, bool burst) {
  constexpr qint64 kBurstMs = 600;
  const bool same_burst = burst && burst_.isValid() && burst_.elapsed() < kBurstMs;
  if (burst) {
    burst_.start();
  } else {
    burst_.invalidate();
  }
  if (!same_burst && !(span_ == before)) history_.Record(before);
}

void FrequencyPlotView::ZoomAt(double x, double factor) {
  if (!trace_ || factor <= 0.0) return;
  const FrequencyLayout layout = LayoutFrequencyView(width(), height());
  const double held = layout.FrequencyAt(span_, x);
  const double width =
      std::clamp(span_.Width() / factor, whole_.Width() * kNarrowest, whole_.Width());
  // The frequency under x stays there.
  const double share = (x - layout.residual.left) / (layout.residual.right - layout.residual.left);
  const double low = held - share * width;
  span_ = {low, low + width};
  Show(span_);
}

double FrequencyPlotView::CursorColumn() const {
  const QPointF cursor = mapFromGlobal(QCursor::pos());
  return rect().contains(cursor.toPoint()) ? cursor.x() : width() / 2.0;
}

void FrequencyPlotView::ZoomIn() {
  const FrequencySpan before = span_;
  ZoomAt(CursorColumn(), kZoomStep);
  Settled(before);
}

void FrequencyPlotView::ZoomOut() {
  const FrequencySpan before = span_;
  ZoomAt(CursorColumn(), 1.0 / kZoomStep);
  Settled(before);
}

void FrequencyPlotView::Pan(double dx) {
  if (!trace_) return;
  const FrequencyLayout layout = LayoutFrequencyView(width(), height());
  const double shift = dx / (layout.residual.right - layout.residual.left) * span_.Width();
  Show({span_.low - shift, span_.high - shift});
}

void FrequencyPlotView::ResetView() {
  const FrequencySpan before = span_;
  Show(whole_);
  Settled(before);
}

bool FrequencyPlotView::FitToResonance() {
  if (!trace_) return false;
  const FrequencySpan before = span_;
  Show(AroundResonance(*trace_));
  Settled(before);
  return true;
}

bool FrequencyPlotView::Back() {
  const std::optional<FrequencySpan> span = history_.Back(span_);
  if (span) Show(*span);
  return span.has_value();
}

bool FrequencyPlotView::Forward() {
  const std::optional<FrequencySpan> span = history_.Forward(span_);
  if (span) Show(*span);
  return span.has_value();
}

int FrequencyPlotView::PointAt(double x) const {
  if (!trace_) return -1;
  const FrequencyLayout layout = LayoutFrequencyView(width(), height());
  return NearestPointInFrequency(*trace_, layout.FrequencyAt(span_, x));
}

double FrequencyPlotView::ColumnOfPoint(int index) const {
  if (!trace_ || index < 0 || index >= trace_->size()) return 0.0;
  const FrequencyLayout layout = LayoutFrequencyView(width(), height());
  return layout.ColumnOf(span_, trace_->frequency[static_cast<std::size_t>(index)]);
}

bool FrequencyPlotView::ClickAt(const QPointF& device) {
  constexpr double kReach = 12.0;
  if (markers_ == nullptr) return false;
  const int point = PointAt(device.x());
  if (point < 0 || std::abs(ColumnOfPoint(point) - device.x()) > kReach) return false;
  markers_->Toggle(point);
  return true;
}

QString FrequencyPlotView::ReadOutAt(const QPointF& device) {
  if (!trace_ || trace_->size() == 0) return {};
  const int nearest = PointAt(device.x());
  if (nearest != hovered_) {
    hovered_ = nearest;
    Changed();
  }
  const auto i = static_cast<std::size_t>(nearest);
  const std::complex<double> s = trace_->measured[i];
  QString text = QStringLiteral("%1   ").arg(title_) + ReadOut(*trace_, nearest);
  text += QStringLiteral("   |S| %1 dB, phase %2 deg")
              .arg(QString::number(20 * std::log10(std::abs(s)), 'f', 3),
                   QString::number(std::arg(s) * 180 / std::numbers::pi, 'f', 2));
  if (i < trace_->fitted.size()) {
    text += QStringLiteral(", residual %1")
                .arg(QString::number(std::abs(s - trace_->fitted[i]), 'g', 4));
  }
  return text;
}

void FrequencyPlotView::wheelEvent(QWheelEvent* event) {
  const double steps = event->angleDelta().y() / 120.0;
  if (steps != 0) {
    const FrequencySpan before = span_;
    ZoomAt(event->position().x(), std::pow(kZoomStep, steps));
    Settled(before, true);
  }
  event->accept();
}

void FrequencyPlotView::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    drag_from_ = event->position();
    pressed_at_ = event->position();
    before_drag_ = span_;
    setCursor(Qt::ClosedHandCursor);
  }
  QWidget::mousePressEvent(event);
}

void FrequencyPlotView::mouseMoveEvent(QMouseEvent* event) {
  if (drag_from_ && (event->buttons() & Qt::LeftButton)) {
    Pan(event->position().x() - drag_from_->x());
    drag_from_ = event->position();
  }
  const QString text = ReadOutAt(event->position());
  if (!text.isEmpty()) Q_EMIT ReadOutChanged(text);
}

void FrequencyPlotView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && drag_from_) {
    drag_from_.reset();
    unsetCursor();
    const QPointF moved = event->position() - pressed_at_;
    if (QPointF::dotProduct(moved, moved) < 16.0) {
      ClickAt(event->position());
    } else {
      Settled(before_drag_);
    }
  }
  QWidget::mouseReleaseEvent(event);
}

void FrequencyPlotView::leaveEvent(QEvent* event) {
  if (hovered_ >= 0) {
    hovered_ = -1;
    Changed();
    Q_EMIT ReadOutChanged(QString());
  }
  QWidget::leaveEvent(event);
}

void FrequencyPlotView::keyPressEvent(QKeyEvent* event) {
  if (event->matches(QKeySequence::Back)) {
    Back();
    event->accept();
    return;
  }
  if (event->matches(QKeySequence::Forward)) {
    Forward();
    event->accept();
    return;
  }
  const FrequencySpan before = span_;
  constexpr double kStep = 40.0;
  switch (event->key()) {
    case Qt::Key_Plus:
    case Qt::Key_Equal:
      ZoomAt(CursorColumn(), kZoomStep);
      break;
    case Qt::Key_Minus:
      ZoomAt(CursorColumn(), 1.0 / kZoomStep);
      break;
    case Qt::Key_0:
    case Qt::Key_Home:
      Show(whole_);
      break;
    case Qt::Key_F:
      if (trace_) Show(AroundResonance(*trace_));
      break;
    case Qt::Key_Left:
      Pan(kStep);
      break;
    case Qt::Key_Right:
      Pan(-kStep);
      break;
    default:
      QWidget::keyPressEvent(event);
      return;
  }
  Settled(before);
  event->accept();
}

void FrequencyPlotView::contextMenuEvent(QContextMenuEvent* event) {
  QMenu menu(this);
  menu.addAction(QStringLiteral("Zoom &in\t+"), this, &FrequencyPlotView::ZoomIn);
  menu.addAction(QStringLiteral("Zoom &out\t-"), this, &FrequencyPlotView::ZoomOut);
  menu.addAction(QStringLiteral("&Fit to resonance\tF"), this, &FrequencyPlotView::FitToResonance)
      ->setEnabled(trace_.has_value());
  menu.addAction(QStringLiteral("&Reset view\t0"), this, &FrequencyPlotView::ResetView);
  menu.addAction(QStringLiteral("&Back\tAlt+Left"), this, &FrequencyPlotView::Back)
      ->setEnabled(CanGoBack());
  menu.addAction(QStringLiteral("For&ward\tAlt+Right"), this, &FrequencyPlotView::Forward)
      ->setEnabled(CanGoForward());
  if (markers_ != nullptr) {
    menu.addAction(QStringLiteral("&Clear markers"), markers_, &MarkerSet::Clear)
        ->setEnabled(!markers_->points().empty());
  }
  menu.addSeparator();
  AddSaveActions(menu, [this](PlotFormat format) { SaveAs(format, 1600, 900); });
  menu.exec(event->globalPos());
}

void FrequencyPlotView::SaveAs(PlotFormat format, int width, int height) {
  const QString stem = QStringLiteral("plot-%1-frequency").arg(trace_ ? trace_->plot_number : 0);
  const QString path =
      AskPlotPath(this, title_ + QStringLiteral(" against frequency"), stem, format);
  if (path.isEmpty()) return;
  if (const auto error = SavePlot(Render(width, height), path, format)) {
    QMessageBox::warning(this, title_, *error);
  }
}

}  // namespace velor::qt

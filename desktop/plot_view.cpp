/*
 * Keeps a chart's display list and maps it to the widget through a PlotViewport worked out afresh
 * from shown_ and the widget's size. Painting, hit testing and text rectangles all use that
 * mapping, so they agree after a zoom or a resize. Zooming, panning and framing change only
 * shown_, pass it through Limit() and then ask for a repaint. Trace points go from value to window
 * pixel to device pixel.
 */
#include "desktop/plot_view.h"

#include <QMessageBox>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "desktop/marker_set.h"
#include "desktop/plot_painter.h"
#include "desktop/plot_readout.h"

namespace velor::qt {
namespace {

// Deep enough to spread a high-Q circle drawn as a dot over the window.
constexpr double kMaxZoom = 4000.0;

// The markers as numbered orange rings, the colour the view against
// frequency gives them.
void PaintMarkers(QPainter& painter, const std::vector<QPointF>& placed, const QRectF& clip) {
  // Saved and restored so that the clip and font set here do not reach what is painted next.
  painter.save();
  painter.setClipRect(clip);
  painter.setRenderHint(QPainter::Antialiasing);
  QFont font = painter.font();
  font.setPixelSize(13);
  font.setBold(true);
  painter.setFont(font);
  const QColor orange(0xE6, 0x78, 0x00);
  int number = 1;
  for (const QPointF& at : placed) {
    painter.setPen(QPen(orange, 2));
    painter.setBrush(Qt::NoBrush);
    // The ring has a fixed size in device pixels, whatever the zoom.
    painter.drawEllipse(at, 6, 6);
    painter.drawText(at + QPointF(7, -7), QString::number(number++));
  }
  painter.restore();
}

}  // namespace

PlotView::PlotView(int unit, int width, int height, QWidget* parent)
    : PlotInteractionOf(QStringLiteral("&Fit to circle"), parent), window_(unit, width, height) {
  shown_.centre = QPointF(width / 2.0, height / 2.0);
  repaint_timer_.setSingleShot(true);
  repaint_timer_.setInterval(100);
  connect(&repaint_timer_, &QTimer::timeout, this, qOverload<>(&QWidget::update));
}

void PlotView::ScheduleRepaint() {
  // A running timer is left alone. Restarting it on each call would put the repaint off for as
  // long as calls came less than 100 ms apart.
  if (!repaint_timer_.isActive()) repaint_timer_.start();
}

QString PlotView::Title() const {
  QString title = QString::fromStdString(window_.title());
  while (title.endsWith(' ')) title.chop(1);
  if (title.isEmpty()) title = QStringLiteral("Unit %1").arg(window_.unit());
  return title;
}

QSize PlotView::sizeHint() const {
  // Half the picture's size: room for the text window and a few plots.
  return {window_.width() / 2, window_.height() / 2};
}

PlotViewport PlotView::Viewport() const {
  PlotViewport viewport = WholePicture(window_, QRectF(rect()));
  // Limit() clamps to exactly 1, so the comparison is reliable. The whole picture keeps its own
  // centred frame; a zoomed one may fill the entire widget.
  if (shown_.zoom == 1.0) return viewport;
  viewport.frame = QRectF(rect());
  // Only scale takes the zoom; glyph_scale stays that of the whole picture, which keeps texts and
  // marks at their size.
  viewport.scale = viewport.glyph_scale * shown_.zoom;
  // Puts the window pixel shown_.centre at the middle of the widget.
  viewport.origin = QRectF(rect()).center() - shown_.centre * viewport.scale;
  return viewport;
}

void PlotView::Limit() {
  QPointF& centre = shown_.centre;
  shown_.zoom = std::clamp(shown_.zoom, 1.0, kMaxZoom);
  // The whole picture has just one position. This also lets ShowWhole() pass a default ChartView,
  // whose centre is (0, 0).
  if (shown_.zoom == 1.0) centre = QPointF(window_.width() / 2.0, window_.height() / 2.0);
  centre.setX(std::clamp(centre.x(), 0.0, static_cast<double>(window_.width())));
  centre.setY(std::clamp(centre.y(), 0.0, static_cast<double>(window_.height())));
}

void PlotView::ZoomAt(const QPointF& device, double factor) {
  const PlotViewport before = Viewport();
  // Must be read before the zoom changes, as the window pixel now under `device`.
  const QPointF held = before.ToWindow(device);
  shown_.zoom *= factor;
  Limit();
  if (shown_.zoom > 1.0) {
    // The held point stays under `device`.
    const PlotViewport after = Viewport();
    // Solves the viewport mapping for the centre. With the widget's middle at x = 400, `device` at
    // 500, a new scale of 2 and 300 held, the centre becomes 300 - 100 / 2 = 250, and 300 is again
    // drawn at 400 + (300 - 250) * 2 = 500. The second Limit() may shift this at the picture's
    // edge.
    shown_.centre = held - (device - QRectF(rect()).center()) / after.scale;
    Limit();
  }
  update();
}

void PlotView::Show(const ChartView& view) {
  shown_ = view;
  Limit();
  update();
}

QPointF PlotView::DeviceOfPoint(int index) const {
  // Without a trace or with an index out of range the answer is (0, 0), which is also a real place
  // on the widget, so callers check the index first.
  if (!trace() || index < 0 || index >= trace()->size()) return {};
  const QPointF pixel =
      ReflectionToPixel(window_, trace()->measured[static_cast<std::size_t>(index)]);
  return Viewport().ToDevice(pixel.x(), pixel.y());
}

int PlotView::NearestPoint(const QPointF& device) const {
  if (!trace()) return -1;
  return qt::NearestPoint(window_, *trace(), Viewport().ToWindow(device));
}

// Measured in device pixels, so a given reach feels the same at every zoom.
double PlotView::Distance(int point, const QPointF& device) const {
  const QPointF d = DeviceOfPoint(point) - device;
  return std::hypot(d.x(), d.y());
}

void PlotView::Pan(const QPointF& device_delta) {
  if (shown_.zoom <= 1.0) return;
  // The centre moves against the drag so that the picture follows it: at scale 2, a drag of 10
  // pixels to the right lowers the centre by 5 window pixels.
  shown_.centre -= device_delta / Viewport().scale;
  Limit();
  update();
}

bool PlotView::ShowFramed() {
  if (!trace()) return false;
  const std::optional<QRectF> found = CircleFrame(window_, *trace());
  if (!found) return false;
  const QRectF frame = *found;
  const PlotViewport whole = WholePicture(window_, QRectF(rect()));
  // A margin of a tenth on every side; a single point gets the deepest zoom.
  const double width = std::max(frame.width() * 1.2, 1e-9) * whole.scale;
  const double height = std::max(frame.height() * 1.2, 1e-9) * whole.scale;
  // The tighter direction decides. A frame of 100 by 50 at a whole scale of 0.5 takes 60 by 30
  // device pixels with its margins; in a widget of 600 by 450 that allows 10 and 15, so the zoom
  // is 10. Show() clamps the result, including the huge value a single point gives.
  Show({std::min(rect().width() / width, rect().height() / height), frame.center()});
  return true;
}

std::vector<QRect> PlotView::TextRects() const {
  const PlotViewport viewport = Viewport();
  std::vector<QRect> rects;
  for (const platform::DisplayItem& item : window_.items()) {
    if (item.kind != platform::DisplayItem::Kind::kText || item.text.empty()) continue;
    const QPointF corner = viewport.ToDevice(item.x1, item.y1);
    // The corner moves with the zoom but the extent follows glyph_scale, as the painter sizes
    // text.
    const QSizeF size((item.x2 - item.x1) * viewport.glyph_scale,
                      (item.y2 - item.y1) * viewport.glyph_scale);
    const QRect local = QRectF(corner, size).toAlignedRect() & rect();
    if (local.isEmpty()) continue;
    rects.emplace_back(mapToGlobal(local.topLeft()), local.size());
  }
  return rects;
}

// Needs a trace to be set. For an index out of range only the title remains, since ReadOut() then
// returns an empty text.
QString PlotView::ReadOutOf(int point) const {
  return QStringLiteral("%1   ").arg(Title()) + ReadOut(*trace(), point);
}

void PlotView::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  painter.fillRect(rect(), palette().window());
  const PlotViewport viewport = Viewport();
  PaintPlot(painter, window_, viewport);
  const std::optional<PortTrace>& trace = this->trace();
  // The reading the results come from, named in the view's top corner.
  if (trace && !trace->reading.empty()) {
    const QString text = QString::fromStdString(trace->reading);
    QFont font = painter.font();
    font.setPixelSize(13);
    font.setBold(true);
    painter.setFont(font);
    const QRect box = painter.fontMetrics().boundingRect(text).adjusted(-6, -3, 6, 3);
    const QRect placed(QPoint(width() - box.width() - 8, 6), box.size());
    painter.fillRect(placed, QColor(255, 255, 230));
    painter.setPen(QColor(0x60, 0x40, 0x00));
    // An outline reaches one pixel past its rectangle on the right and bottom, so it is drawn one
    // smaller to stay on the filled box.
    painter.drawRect(placed.adjusted(0, 0, -1, -1));
    painter.drawText(placed, Qt::AlignCenter, text);
  }
  // The points a fit band left out, which the chart does not draw: hollow
  // grey dots, a mark of the view.
  if (trace && trace->band) {
    painter.save();
    painter.setClipRect(viewport.frame);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0x80, 0x80, 0x80), 1));
    painter.setBrush(Qt::NoBrush);
    // Sized like the chart's own marks but never below 2 pixels: a glyph scale of 0.5 gives 2, and
    // 1.5 gives 3.
    const double radius = std::max(2.0, 2.0 * viewport.glyph_scale);
    for (int i = 0; i < trace->size(); ++i) {
      if (trace->in_band[static_cast<std::size_t>(i)]) continue;
      const QPointF pixel =
          ReflectionToPixel(window_, trace->measured[static_cast<std::size_t>(i)]);
      painter.drawEllipse(viewport.ToDevice(pixel.x(), pixel.y()), radius, radius);
    }
    painter.restore();
  }
  if (markers() != nullptr && trace) {
    std::vector<QPointF> placed;
    for (int point : markers()->points()) placed.push_back(DeviceOfPoint(point));
    PaintMarkers(painter, placed, viewport.frame);
  }
  // The point read out is ringed: a mark of the view, not of the chart.
  if (trace && hovered() >= 0 && hovered() < trace->size()) {
    const QPointF at = DeviceOfPoint(hovered());
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0, 120, 215), 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(at, 7, 7);
  }
}

void PlotView::SaveAs(PlotFormat format) {
  const QString path =
      AskPlotPath(this, Title(), QStringLiteral("plot-%1").arg(window_.unit()), format);
  if (path.isEmpty()) return;
  // The window is handed over, not the viewport, so the current zoom plays no part in the saved
  // plot.
  if (const Outcome<void> saved = SavePlot(window_, path, format); !saved) {
    QMessageBox::warning(this, Title(), QString::fromStdString(saved.refusal().reason));
  }
}

}  // namespace velor::qt

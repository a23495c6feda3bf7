#include "desktop/plot_view.h"

#include <QContextMenuEvent>
#include <QDir>
#include <QFileDialog>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <functional>

#include "desktop/marker_set.h"
#include "desktop/plot_painter.h"
#include "desktop/plot_readout.h"

namespace velor::qt {
namespace {

struct FormatChoice {
  PlotFormat format;
  const char* menu_text;
  const char* filter;
  const char* suffix;
};

constexpr double kZoomStep = 1.25;
// Deep enough to spread a high-Q circle drawn as a dot over the window.
constexpr double kMaxZoom = 4000.0;

constexpr FormatChoice kFormats[] = {
    {PlotFormat::kPng, "Save as PNG image...", "PNG image (*.png)", "png"},
    {PlotFormat::kSvg, "Save as SVG drawing...", "SVG drawing (*.svg)", "svg"},
    {PlotFormat::kPdf, "Save as PDF document...", "PDF document (*.pdf)", "pdf"},
};

// The markers as numbered orange rings, the colour the view against
// frequency gives them.
void PaintMarkers(QPainter& painter, const std::vector<QPointF>& placed, const QRectF& clip) {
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
    painter.drawEllipse(at, 6, 6);
    painter.drawText(at + QPointF(7, -7), QString::number(number++));
  }
  painter.restore();
}

const FormatChoice& ChoiceFor(PlotFormat format) {
  for (const FormatChoice& choice : kFormats) {
    if (choice.format == format) return choice;
  }
  return kFormats[0];
}

}  // namespace

PlotView::PlotView(int unit, int width, int height, QWidget* parent)
    : QWidget(parent), window_(unit, width, height) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  // Small enough for Tile to set a plot beside the text window.
  setMinimumSize(320, 180);
  centre_ = QPointF(width / 2.0, height / 2.0);
  repaint_timer_.setSingleShot(true);
  repaint_timer_.setInterval(100);
  connect(&repaint_timer_, &QTimer::timeout, this, qOverload<>(&QWidget::update));
}

void PlotView::ScheduleRepaint() {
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
  if (zoom_ == 1.0) return viewport;
  viewport.frame = QRectF(rect());
  viewport.scale = viewport.glyph_scale * zoom_;
  viewport.origin = QRectF(rect()).center() - centre_ * viewport.scale;
  return viewport;
}

void PlotView::Limit() {
  zoom_ = std::clamp(zoom_, 1.0, kMaxZoom);
  if (zoom_ == 1.0) centre_ = QPointF(window_.width() / 2.0, window_.height() / 2.0);
  centre_.setX(std::clamp(centre_.x(), 0.0, static_cast<double>(window_.width())));
  centre_.setY(std::clamp(centre_.y(), 0.0, static_cast<double>(window_.height())));
}

void PlotView::ZoomAt(const QPointF& device, double factor) {
  const PlotViewport before = Viewport();
  const QPointF held = before.ToWindow(device);
  zoom_ *= factor;
  Limit();
  if (zoom_ > 1.0) {
    // The held point stays under `device`.
    const PlotViewport after = Viewport();
    centre_ = held - (device - QRectF(rect()).center()) / after.scale;
    Limit();
  }
  update();
}

QPointF PlotView::ZoomCentre() const {
  const QPointF cursor = mapFromGlobal(QCursor::pos());
  return rect().contains(cursor.toPoint()) ? cursor : QRectF(rect()).center();
}

void PlotView::ZoomIn() {
  const Shown before = Current();
  ZoomAt(ZoomCentre(), kZoomStep);
  Settled(before);
}

void PlotView::ZoomOut() {
  const Shown before = Current();
  ZoomAt(ZoomCentre(), 1.0 / kZoomStep);
  Settled(before);
}

void PlotView::Settled(const Shown& before, bool burst) {
  // Wheel steps less than this apart belong to one burst.
  constexpr qint64 kBurstMs = 600;
  const bool same_burst = burst && burst_.isValid() && burst_.elapsed() < kBurstMs;
  if (burst) {
    burst_.start();
  } else {
    burst_.invalidate();
  }
  if (!same_burst && !(Current() == before)) history_.Record(before);
}

void PlotView::Show(const Shown& shown) {
  zoom_ = shown.zoom;
  centre_ = shown.centre;
  Limit();
  update();
}

bool PlotView::Back() {
  const std::optional<Shown> shown = history_.Back(Current());
  if (shown) Show(*shown);
  return shown.has_value();
}

bool PlotView::Forward() {
  const std::optional<Shown> shown = history_.Forward(Current());
  if (shown) Show(*shown);
  return shown.has_value();
}

void PlotView::SetMarkers(MarkerSet* markers) {
  markers_ = markers;
  if (markers_ != nullptr) {
    connect(markers_, &MarkerSet::Changed, this, qOverload<>(&QWidget::update));
  }
}

QPointF PlotView::DeviceOfPoint(int index) const {
  if (!trace_ || index < 0 || index >= trace_->size()) return {};
  const QPointF pixel =
      ReflectionToPixel(window_, trace_->measured[static_cast<std::size_t>(index)]);
  return Viewport().ToDevice(pixel.x(), pixel.y());
}

bool PlotView::ClickAt(const QPointF& device) {
  // A click this far from every point places nothing.
  constexpr double kReach = 12.0;
  if (!trace_ || trace_->size() == 0 || markers_ == nullptr) return false;
  const int nearest = NearestPoint(window_, *trace_, Viewport().ToWindow(device));
  const QPointF d = DeviceOfPoint(nearest) - device;
  if (nearest < 0 || QPointF::dotProduct(d, d) > kReach * kReach) return false;
  markers_->Toggle(nearest);
  return true;
}

void PlotView::Pan(const QPointF& device_delta) {
  if (zoom_ <= 1.0) return;
  centre_ -= device_delta / Viewport().scale;
  Limit();
  update();
}

void PlotView::ResetView() {
  const Shown before = Current();
  zoom_ = 1.0;
  Limit();
  update();
  Settled(before);
}

bool PlotView::FitToCircle() {
  if (!trace_) return false;
  const std::optional<QRectF> found = CircleFrame(window_, *trace_);
  if (!found) return false;
  const QRectF frame = *found;
  const PlotViewport whole = WholePicture(window_, QRectF(rect()));
  // A margin of a tenth on every side; a single point gets the deepest zoom.
  const double width = std::max(frame.width() * 1.2, 1e-9) * whole.scale;
  const double height = std::max(frame.height() * 1.2, 1e-9) * whole.scale;
  const Shown before = Current();
  zoom_ = std::min(rect().width() / width, rect().height() / height);
  centre_ = frame.center();
  Limit();
  update();
  Settled(before);
  return true;
}

std::vector<QRect> PlotView::TextRects() const {
  const PlotViewport viewport = Viewport();
  std::vector<QRect> rects;
  for (const platform::DisplayItem& item : window_.items()) {
    if (item.kind != platform::DisplayItem::Kind::kText || item.text.empty()) continue;
    const QPointF corner = viewport.ToDevice(item.x1, item.y1);
    const QSizeF size((item.x2 - item.x1) * viewport.glyph_scale,
                      (item.y2 - item.y1) * viewport.glyph_scale);
    const QRect local = QRectF(corner, size).toAlignedRect() & rect();
    if (local.isEmpty()) continue;
    rects.emplace_back(mapToGlobal(local.topLeft()), local.size());
  }
  return rects;
}

void PlotView::SetTrace(PortTrace trace) {
  trace_ = std::move(trace);
  hovered_ = -1;
  update();
}

QString PlotView::ReadOutAt(const QPointF& device) {
  if (!trace_ || trace_->size() == 0) return {};
  const int nearest = NearestPoint(window_, *trace_, Viewport().ToWindow(device));
  if (nearest != hovered_) {
    hovered_ = nearest;
    update();
  }
  return QStringLiteral("%1   ").arg(Title()) + ReadOut(*trace_, nearest);
}

void PlotView::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  painter.fillRect(rect(), palette().window());
  const PlotViewport viewport = Viewport();
  PaintPlot(painter, window_, viewport);
  // The reading the results come from, named in the view's top corner.
  if (trace_ && !trace_->reading.empty()) {
    const QString text = QString::fromStdString(trace_->reading);
    QFont font = painter.font();
    font.setPixelSize(13);
    font.setBold(true);
    painter.setFont(font);
    const QRect box = painter.fontMetrics().boundingRect(text).adjusted(-6, -3, 6, 3);
    const QRect placed(QPoint(width() - box.width() - 8, 6), box.size());
    painter.fillRect(placed, QColor(255, 255, 230));
    painter.setPen(QColor(0x60, 0x40, 0x00));
    painter.drawRect(placed.adjusted(0, 0, -1, -1));
    painter.drawText(placed, Qt::AlignCenter, text);
  }
  // The points a fit band left out, which the chart does not draw: hollow
  // grey dots, a mark of the view.
  if (trace_ && trace_->band) {
    painter.save();
    painter.setClipRect(viewport.frame);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0x80, 0x80, 0x80), 1));
    painter.setBrush(Qt::NoBrush);
    const double radius = std::max(2.0, 2.0 * viewport.glyph_scale);
    for (int i = 0; i < trace_->size(); ++i) {
      if (trace_->in_band[static_cast<std::size_t>(i)]) continue;
      const QPointF pixel =
          ReflectionToPixel(window_, trace_->measured[static_cast<std::size_t>(i)]);
      painter.drawEllipse(viewport.ToDevice(pixel.x(), pixel.y()), radius, radius);
    }
    painter.restore();
  }
  if (markers_ != nullptr && trace_) {
    std::vector<QPointF> placed;
    for (int point : markers_->points()) placed.push_back(DeviceOfPoint(point));
    PaintMarkers(painter, placed, viewport.frame);
  }
  // The point read out is ringed: a mark of the view, not of the chart.
  if (trace_ && hovered_ >= 0 && hovered_ < trace_->size()) {
    const QPointF at = DeviceOfPoint(hovered_);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0, 120, 215), 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(at, 7, 7);
  }
}

void PlotView::wheelEvent(QWheelEvent* event) {
  const double steps = event->angleDelta().y() / 120.0;
  if (steps != 0) {
    const Shown before = Current();
    ZoomAt(event->position(), std::pow(kZoomStep, steps));
    Settled(before, true);
  }
  event->accept();
}

void PlotView::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    drag_from_ = event->position();
    pressed_at_ = event->position();
    before_drag_ = Current();
    setCursor(Qt::ClosedHandCursor);
  }
  QWidget::mousePressEvent(event);
}

void PlotView::mouseMoveEvent(QMouseEvent* event) {
  if (drag_from_ && (event->buttons() & Qt::LeftButton)) {
    Pan(event->position() - *drag_from_);
    drag_from_ = event->position();
  }
  const QString text = ReadOutAt(event->position());
  if (!text.isEmpty()) Q_EMIT ReadOutChanged(text);
}

void PlotView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && drag_from_) {
    drag_from_.reset();
    unsetCursor();
    // A press and release in one place is a click; a drag is a pan.
    const QPointF moved = event->position() - pressed_at_;
    if (QPointF::dotProduct(moved, moved) < 16.0) {
      ClickAt(event->position());
    } else {
      Settled(before_drag_);
    }
  }
  QWidget::mouseReleaseEvent(event);
}

void PlotView::leaveEvent(QEvent* event) {
  if (hovered_ >= 0) {
    hovered_ = -1;
    update();
    Q_EMIT ReadOutChanged(QString());
  }
  QWidget::leaveEvent(event);
}

void PlotView::keyPressEvent(QKeyEvent* event) {
  const double step = 40.0;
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
  const Shown before = Current();
  switch (event->key()) {
    case Qt::Key_Plus:
    case Qt::Key_Equal:
      ZoomIn();
      break;
    case Qt::Key_Minus:
      ZoomOut();
      break;
    case Qt::Key_0:
    case Qt::Key_Home:
      ResetView();
      break;
    case Qt::Key_F:
      FitToCircle();
      break;
    case Qt::Key_Left:
      Pan(QPointF(step, 0));
      break;
    case Qt::Key_Right:
      Pan(QPointF(-step, 0));
      break;
    case Qt::Key_Up:
      Pan(QPointF(0, step));
      break;
    case Qt::Key_Down:
      Pan(QPointF(0, -step));
      break;
    default:
      QWidget::keyPressEvent(event);
      return;
  }
  Settled(before);
  event->accept();
}

void PlotView::contextMenuEvent(QContextMenuEvent* event) {
  QMenu menu(this);
  menu.addAction(QStringLiteral("Zoom &in\t+"), this, &PlotView::ZoomIn);
  menu.addAction(QStringLiteral("Zoom &out\t-"), this, &PlotView::ZoomOut);
  menu.addAction(QStringLiteral("&Fit to circle\tF"), this, &PlotView::FitToCircle)
      ->setEnabled(trace_.has_value());
  menu.addAction(QStringLiteral("&Reset view\t0"), this, &PlotView::ResetView);
  menu.addAction(QStringLiteral("&Back\tAlt+Left"), this, &PlotView::Back)->setEnabled(CanGoBack());
  menu.addAction(QStringLiteral("For&ward\tAlt+Right"), this, &PlotView::Forward)
      ->setEnabled(CanGoForward());
  if (markers_ != nullptr) {
    menu.addAction(QStringLiteral("&Clear markers"), markers_, &MarkerSet::Clear)
        ->setEnabled(!markers_->points().empty());
  }
  menu.addSeparator();
  AddSaveActions(menu, [this](PlotFormat format) { SaveAs(format); });
  menu.exec(event->globalPos());
}

QString AskPlotPath(QWidget* parent, const QString& title, const QString& stem, PlotFormat format) {
  const FormatChoice& choice = ChoiceFor(format);
  QFileDialog dialog(parent, QStringLiteral("Save %1").arg(title));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setNameFilter(QString::fromLatin1(choice.filter));
  dialog.setDefaultSuffix(QString::fromLatin1(choice.suffix));
  dialog.selectFile(QStringLiteral("%1.%2").arg(stem, QString::fromLatin1(choice.suffix)));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().first();
}

void AddSaveActions(QMenu& menu, const std::function<void(PlotFormat)>& save) {
  for (const FormatChoice& choice : kFormats) {
    const PlotFormat format = choice.format;
    menu.addAction(QString::fromLatin1(choice.menu_text), [save, format] { save(format); });
  }
}

void PlotView::SaveAs(PlotFormat format) {
  const QString path =
      AskPlotPath(this, Title(), QStringLiteral("plot-%1").arg(window_.unit()), format);
  if (path.isEmpty()) return;
  if (const auto error = SavePlot(window_, path, format)) {
    QMessageBox::warning(this, Title(), *error);
  }
}

}  // namespace velor::qt

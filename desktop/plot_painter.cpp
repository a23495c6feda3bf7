#include "desktop/plot_painter.h"

#include <QFont>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_set>

#include "platform/font_metrics.h"

namespace velor::qt {
namespace {

QColor ToColour(std::uint32_t rgb) {
  return QColor(static_cast<int>(rgb & 0xFF), static_cast<int>((rgb >> 8) & 0xFF),
                static_cast<int>((rgb >> 16) & 0xFF));
}

// Window pixels to device pixels.
class PictureMap {
 public:
  PictureMap(const platform::PlotWindow& window, const PlotViewport& viewport)
      : viewport_(viewport),
        picture_(QRectF(viewport.ToDevice(0, 0), viewport.ToDevice(window.width(), window.height()))
                     .normalized() &
                 viewport.frame) {}
  double scale() const { return viewport_.scale; }
  double glyph_scale() const { return viewport_.glyph_scale; }
  // The part of the picture that is on the device.
  const QRectF& picture() const { return picture_; }
  QPointF Point(double x, double y) const { return viewport_.ToDevice(x, y); }
  QRectF Rect(double x1, double y1, double x2, double y2) const {
    return QRectF(Point(x1, y1), Point(x2, y2)).normalized();
  }

 private:
  PlotViewport viewport_;
  QRectF picture_;
};

QFont TextFont(const platform::DisplayItem& item, double scale) {
  QFont font;
  QStringList families{QString::fromStdString(item.typeface)};
  if (item.typeface == "arial") families = {"Arial", "Liberation Sans"};
  families << "Liberation Sans"
           << "DejaVu Sans";
  font.setFamilies(families);
  font.setPixelSize(std::max(1, static_cast<int>(std::lround(item.font_height * scale))));
  font.setBold(item.bold);
  font.setItalic(item.italic);
  font.setUnderline(item.underline);
  return font;
}

// The largest data dot and the largest mark ring (the circle's centre, the
// detuned point), in window pixels; the chart's circles are far larger.
constexpr double kDot = 8.0;
constexpr double kMarkRing = 16.0;

// Where an ellipse is painted: a dot or a mark ring no larger than
// `mark_size` keeps its size in a zoomed view, at its place; other shapes
// grow with the view.
QRectF MarkBox(const platform::DisplayItem& item, const PictureMap& map, double mark_size) {
  const QRectF box = map.Rect(item.x1, item.y1, item.x2, item.y2);
  const double width = std::abs(item.x2 - item.x1);
  const double height = std::abs(item.y2 - item.y1);
  if (width > mark_size || height > mark_size) return box;
  const QSizeF size(width * map.glyph_scale(), height * map.glyph_scale());
  return {box.center() - QPointF(size.width(), size.height()) / 2, size};
}

void PaintItem(QPainter& painter, const platform::DisplayItem& item, const PictureMap& map) {
  const QColor colour = ToColour(item.colour);
  if (item.kind == platform::DisplayItem::Kind::kClear) {
    painter.setClipping(false);
    painter.fillRect(map.Rect(item.x1, item.y1, item.x2, item.y2) & map.picture(), colour);
    return;
  }
  const platform::PixelRect& clip = item.clip;
  if (clip.right > clip.left && clip.bottom > clip.top) {
    painter.setClipRect(map.Rect(clip.left, clip.top, clip.right, clip.bottom) & map.picture());
  } else {
    painter.setClipRect(map.picture());
  }
  const QPen pen(colour, std::max(1.0, map.glyph_scale()), Qt::SolidLine, Qt::SquareCap);
  switch (item.kind) {
    case platform::DisplayItem::Kind::kLine:
      painter.setPen(pen);
      painter.setBrush(Qt::NoBrush);
      painter.drawLine(map.Point(item.x1, item.y1), map.Point(item.x2, item.y2));
      break;
    case platform::DisplayItem::Kind::kEllipse:
      painter.setPen(pen);
      painter.setBrush(Qt::NoBrush);
      painter.drawEllipse(MarkBox(item, map, kMarkRing));
      break;
    case platform::DisplayItem::Kind::kFilledEllipse:
      painter.setPen(pen);
      painter.setBrush(colour);
      painter.drawEllipse(MarkBox(item, map, kDot));
      break;
    case platform::DisplayItem::Kind::kText: {
      const QFont font = TextFont(item, map.glyph_scale());
      painter.setFont(font);
      painter.setPen(colour);
      // The baseline where the SVG document puts it.
      const QPointF baseline =
          map.Point(item.x1, item.y1) +
          QPointF(0, platform::kFontAscent * item.font_height * map.glyph_scale());
      painter.drawText(
          baseline, QString::fromUtf8(item.text.data(), static_cast<qsizetype>(item.text.size())));
      break;
    }
    case platform::DisplayItem::Kind::kClear:
      break;
  }
}

// A shape whose position is not a number is left out, and so is one far
// beyond any window (a failed fit's circle), which would only stall the
// rasteriser.
bool Drawable(const platform::DisplayItem& item, const PictureMap& map) {
  constexpr double kFarAway = 1e9;
  for (double v : {item.x1, item.y1, item.x2, item.y2}) {
    if (!std::isfinite(v) || std::abs(v) > kFarAway) return false;
  }
  // In a zoomed view a shape wholly off the device is skipped, and so is an
  // outline grown far beyond it.
  if (item.kind == platform::DisplayItem::Kind::kEllipse ||
      item.kind == platform::DisplayItem::Kind::kFilledEllipse) {
    const QRectF box = map.Rect(item.x1, item.y1, item.x2, item.y2);
    if (box.width() > 1e7 || box.height() > 1e7) return false;
    if (!box.adjusted(-kDot, -kDot, kDot, kDot).intersects(map.picture())) {
      return false;
    }
  }
  return true;
}

// Data dots painted once per device pixel: a dot on a pixel that already
// holds one of the same colour and size would paint the same pixels again,
// and a sweep of 100 000 points then costs a third of a second per frame.
// Every point still has its dot, so no extreme point goes missing.
class DotSieve {
 public:
  // False when the same dot has been painted on the same pixel before.
  bool FirstAt(const platform::DisplayItem& item, const PictureMap& map) {
    const QRectF box = MarkBox(item, map, kDot);
    const QPointF centre = box.center();
    const auto x = static_cast<std::uint64_t>(std::lround(centre.x()) & 0xFFFF);
    const auto y = static_cast<std::uint64_t>(std::lround(centre.y()) & 0xFFFF);
    const auto size = static_cast<std::uint64_t>(
        std::min(255L, std::lround(2.0 * std::max(box.width(), box.height()))));
    const std::uint64_t key =
        x | y << 16 | static_cast<std::uint64_t>(item.colour & 0xFFFFFF) << 32 | size << 56;
    return painted_.insert(key).second;
  }

 private:
  std::unordered_set<std::uint64_t> painted_;
};

}  // namespace

QRectF PictureRect(const platform::PlotWindow& window, const QRectF& target) {
  if (window.width() <= 0 || window.height() <= 0) return {};
  QSizeF size(window.width(), window.height());
  size.scale(target.size(), Qt::KeepAspectRatio);
  return {target.left() + (target.width() - size.width()) / 2,
          target.top() + (target.height() - size.height()) / 2, size.width(), size.height()};
}

PlotViewport WholePicture(const platform::PlotWindow& window, const QRectF& target) {
  const QRectF picture = PictureRect(window, target);
  PlotViewport viewport;
  viewport.frame = picture;
  viewport.origin = picture.topLeft();
  viewport.scale = picture.isEmpty() ? 1.0 : picture.width() / window.width();
  viewport.glyph_scale = viewport.scale;
  return viewport;
}

void PaintPlot(QPainter& painter, const platform::PlotWindow& window, const QRectF& target) {
  if (PictureRect(window, target).isEmpty()) return;
  PaintPlot(painter, window, WholePicture(window, target));
}

void PaintPlot(QPainter& painter, const platform::PlotWindow& window,
               const PlotViewport& viewport) {
  if (window.width() <= 0 || window.height() <= 0 || viewport.scale <= 0) return;
  const PictureMap map(window, viewport);
  if (map.picture().isEmpty()) return;
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  // A window the program has not cleared yet is white.
  painter.fillRect(map.picture(), Qt::white);
  DotSieve dots;
  for (const platform::DisplayItem& item : window.items()) {
    if (!Drawable(item, map)) continue;
    if (item.kind == platform::DisplayItem::Kind::kFilledEllipse && !dots.FirstAt(item, map)) {
      continue;
    }
    PaintItem(painter, item, map);
  }
  painter.restore();
}

}  // namespace velor::qt

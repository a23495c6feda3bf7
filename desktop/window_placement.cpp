/*
 * Computes window rectangles by pure arithmetic on sizes and positions passed in, keeping no
 * state. The frame is either sized afresh or fitted from a given geometry, while plot windows
 * cascade from the previous rectangle the caller hands back.
 */
#include "desktop/window_placement.h"

#include <algorithm>

namespace velor::qt {
namespace {

constexpr int kCascadeStep = 28;
constexpr QSize kLargestFrame(1600, 1000);
// Beside the text window only when a plot of this width fits there.
constexpr int kNarrowestBeside = 480;

}  // namespace

QRect FrameGeometryFor(const QRect& available) {
  // On 1920 x 1080 free, the width is capped at 1600 and the height becomes 972.
  const QSize size(std::min(kLargestFrame.width(), available.width() * 9 / 10),
                   std::min(kLargestFrame.height(), available.height() * 9 / 10));
  QRect frame(QPoint(0, 0), size);
  frame.moveCenter(available.center());
  return frame;
}

QRect FitInto(const QRect& geometry, const QRect& available) {
  // Shrinking comes first, so the moves below can always bring every edge inside.
  QRect fitted(geometry.topLeft(), geometry.size().boundedTo(available.size()));
  if (fitted.right() > available.right()) fitted.moveRight(available.right());
  if (fitted.bottom() > available.bottom()) fitted.moveBottom(available.bottom());
  if (fitted.left() < available.left()) fitted.moveLeft(available.left());
  if (fitted.top() < available.top()) fitted.moveTop(available.top());
  return fitted;
}

QRect PlacePlotWindow(const QSize& area, int text_right, const QSize& picture,
                      const QSize& decoration, const QSize& minimum,
                      const std::optional<QRect>& previous) {
  const bool beside = area.width() - text_right - 2 * kCascadeStep >= kNarrowestBeside;
  const QPoint first = beside ? QPoint(text_right, 0) : QPoint(kCascadeStep, kCascadeStep);
  // Room for the first window and two more cascaded after it.
  const QSize room(area.width() - first.x() - 2 * kCascadeStep,
                   area.height() - first.y() - 2 * kCascadeStep);
  // Scales down only: a 1600 x 900 picture with 800 x 800 left becomes 800 x 450.
  QSize inner = picture.scaled(room - decoration, Qt::KeepAspectRatio).boundedTo(picture);
  // The area is applied last, so it wins over the minimum; either bound can break the picture's
  // proportions.
  QSize size = (inner + decoration).expandedTo(minimum).boundedTo(area);

  QPoint at = first;
  if (previous) {
    at = previous->topLeft() + QPoint(kCascadeStep, kCascadeStep);
    if (at.x() + size.width() > area.width() || at.y() + size.height() > area.height()) at = first;
  }
  QRect placed(at, size);
  // QRect's right and bottom are inclusive, hence the last pixel is width - 1.
  if (placed.right() >= area.width()) placed.moveRight(area.width() - 1);
  if (placed.bottom() >= area.height()) placed.moveBottom(area.height() - 1);
  if (placed.left() < 0) placed.moveLeft(0);
  if (placed.top() < 0) placed.moveTop(0);
  return placed;
}

}  // namespace velor::qt

#pragma once

#include <QPainter>
#include <QRectF>

#include "platform/plot_window.h"

namespace velor::qt {

// Where the window's pixel picture goes inside `target`: scaled to fit with
// its proportions kept, and centred.
QRectF PictureRect(const platform::PlotWindow& window, const QRectF& target);

// How window pixels land on the device: pixel (x, y) at origin + (x, y) *
// scale, drawn inside `frame`. Texts, pen widths and the data dots are sized
// by `glyph_scale`, so a zoomed view enlarges the geometry and keeps the
// marks and texts at the size of the whole picture.
struct PlotViewport {
  QRectF frame;
  QPointF origin;
  double scale = 1.0;
  double glyph_scale = 1.0;

  QPointF ToDevice(double x, double y) const { return origin + QPointF(x, y) * scale; }
  QPointF ToWindow(const QPointF& device) const { return (device - origin) / scale; }
};

// The whole picture scaled into `target` (PictureRect), marks to scale.
PlotViewport WholePicture(const platform::PlotWindow& window, const QRectF& target);

// Paints the window's display list into `target`. The painter stays at the
// identity transform and every coordinate is mapped here, so pens and fonts
// come out alike on a widget, an image and a PDF page.
void PaintPlot(QPainter& painter, const platform::PlotWindow& window, const QRectF& target);
void PaintPlot(QPainter& painter, const platform::PlotWindow& window, const PlotViewport& viewport);

}  // namespace velor::qt

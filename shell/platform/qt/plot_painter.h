#pragma once

#include <QPainter>
#include <QRectF>

#include "shell/platform/plot_window.h"

namespace velor::qt {

// Where the window's pixel picture goes inside `target`: scaled to fit with
// its proportions kept, and centred.
QRectF PictureRect(const platform::PlotWindow& window, const QRectF& target);

// Paints the window's display list into `target`. The painter stays at the
// identity transform and every coordinate is mapped here, so pens and fonts
// come out alike on a widget, an image and a PDF page.
void PaintPlot(QPainter& painter, const platform::PlotWindow& window, const QRectF& target);

}  // namespace velor::qt

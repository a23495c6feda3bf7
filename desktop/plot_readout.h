#pragma once

#include <QPointF>
#include <QRectF>
#include <QString>
#include <complex>
#include <optional>

#include "analysis/port_trace.h"
#include "platform/plot_window.h"

namespace velor::qt {

// Where a reflection value lies in the window's pixels, by the world
// coordinates the chart was drawn in.
QPointF ReflectionToPixel(const platform::PlotWindow& window, std::complex<double> value);

// The index (from 0) of the measured point drawn nearest to `pixel`, or -1
// when the trace has none.
int NearestPoint(const platform::PlotWindow& window, const PortTrace& trace, const QPointF& pixel);

// The part of the window, in its pixels, that holds the measured points and
// the fitted circle; nothing when there is nothing to frame.
std::optional<QRectF> CircleFrame(const platform::PlotWindow& window, const PortTrace& trace);

// The status-bar read-out of point `index`: its number in the file (from 1),
// whether it lies outside a fit band, its frequency
// with its unit, the measured reflection (an S21 fit's point with its
// environment divided out, as its chart draws it) as real/imaginary and as
// magnitude/angle, and the fitted value at that frequency.
QString ReadOut(const PortTrace& trace, int index);

}  // namespace velor::qt

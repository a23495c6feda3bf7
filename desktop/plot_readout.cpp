/*
 * Turns trace values into window pixels and into status-bar text. ReflectionToPixel() is the one
 * conversion to pixels, and both the nearest-point search and the framing go through it, so they
 * agree with each other on where a point lies. Values that are not finite are passed over in both.
 */
#include "desktop/plot_readout.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace velor::qt {
namespace {

QString Fixed(double value, int decimals) {
  if (!std::isfinite(value)) return QString::number(value);
  return QString::number(value, 'f', decimals);
}

// "0.12345 - 0.67890j (|0.69003| at -79.70 deg)"
QString Reflection(std::complex<double> value) {
  // The sign is written apart from the number, which is then printed without one: an imaginary
  // part of -0.25 gives " - 0.25000j".
  const QString sign = value.imag() < 0 ? QStringLiteral(" - ") : QStringLiteral(" + ");
  const double degrees = std::arg(value) * 180.0 / std::numbers::pi;
  return QStringLiteral("%1%2%3j (mag %4, angle %5 deg)")
      .arg(Fixed(value.real(), 5), sign, Fixed(std::abs(value.imag()), 5),
           Fixed(std::abs(value), 5), Fixed(degrees, 2));
}

}  // namespace

QPointF ReflectionToPixel(const platform::PlotWindow& window, std::complex<double> value) {
  const platform::PlotWindow::Point p = window.ToPixel(value.real(), value.imag());
  return {p.x, p.y};
}

int NearestPoint(const platform::PlotWindow& window, const PortTrace& trace, const QPointF& pixel) {
  int nearest = -1;
  double best = std::numeric_limits<double>::infinity();
  for (int i = 0; i < trace.size(); ++i) {
    const QPointF d =
        ReflectionToPixel(window, trace.measured[static_cast<std::size_t>(i)]) - pixel;
    const double distance = QPointF::dotProduct(d, d);
    // Squared distances order the points as true distances would. A NaN distance fails this test,
    // so such a point is never chosen, and of equally near points the first wins.
    if (distance < best) {
      best = distance;
      nearest = i;
    }
  }
  return nearest;
}

std::optional<QRectF> CircleFrame(const platform::PlotWindow& window, const PortTrace& trace) {
  double left = std::numeric_limits<double>::infinity();
  double top = left;
  double right = -left;
  double bottom = -left;
  // Starting from an inverted, infinite box, the first finite point sets all four sides.
  const auto include = [&](const QPointF& p) {
    if (!std::isfinite(p.x()) || !std::isfinite(p.y())) return;
    left = std::min(left, p.x());
    right = std::max(right, p.x());
    top = std::min(top, p.y());
    bottom = std::max(bottom, p.y());
  };
  for (const std::complex<double>& w : trace.measured) include(ReflectionToPixel(window, w));
  if (trace.circle_diameter > 0) {
    const double r = trace.circle_diameter / 2;
    // Two opposite corners of the square around the circle are enough, whichever way the pixel
    // axes run. Centre 0.5 and diameter 0.8 give 0.1 + 0.4j and 0.9 - 0.4j.
    include(ReflectionToPixel(window, trace.circle_centre + std::complex<double>(-r, r)));
    include(ReflectionToPixel(window, trace.circle_centre + std::complex<double>(r, -r)));
  }
  // Still inverted means nothing was included; a single point passes and gives a rectangle of zero
  // size.
  if (left > right) return std::nullopt;
  return QRectF(QPointF(left, top), QPointF(right, bottom));
}

QString ReadOut(const PortTrace& trace, int index) {
  if (index < 0 || index >= trace.size()) return {};
  const auto i = static_cast<std::size_t>(index);
  // An S21 point is read as the chart draws it, its environment divided out.
  const QString measured = trace.quantity.empty()
                               ? QStringLiteral("measured")
                               : QString::fromStdString(trace.quantity) + QStringLiteral("/env");
  QString text =
      QStringLiteral("Point %1 of %2   f = %3%4   %5 %6")
          .arg(index + 1)
          .arg(trace.size())
          .arg(QString::number(trace.frequency[i], 'g', 10),
               trace.frequency_unit.empty() ? QString()
                                            : ' ' + QString::fromStdString(trace.frequency_unit),
               measured, Reflection(trace.measured[i]));
  // The fitted values may be fewer than the measured ones, so the index is checked again here.
  if (i < trace.fitted.size()) text += QStringLiteral("   fitted ") + Reflection(trace.fitted[i]);
  if (trace.band && i < trace.in_band.size() && !trace.in_band[i]) {
    text += QStringLiteral("   (outside the fit band)");
  }
  return text;
}

}  // namespace velor::qt

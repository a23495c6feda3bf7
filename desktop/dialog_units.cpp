/*
 * Converts rectangles from dialog units to pixels with a scale measured from a font, so the base
 * passed in should come from the font the dialog shows.
 */
#include "desktop/dialog_units.h"

#include <QFontMetrics>
#include <QStringList>
#include <cmath>

namespace velor::qt {
namespace {

// value * numerator / denominator, rounded half away from zero.
int ScaleRounded(int value, int numerator, int denominator) {
  return static_cast<int>(std::lround(static_cast<double>(value) * numerator / denominator));
}

}  // namespace

QFont DialogFont() {
  QFont font;
  // The first face found wins; Liberation Sans has Arial's metrics.
  font.setFamilies(QStringList{"MS Sans Serif", "Microsoft Sans Serif", "Liberation Sans", "Arial",
                               "DejaVu Sans"});
  font.setPixelSize(11);
  return font;
}

QSize DialogBaseUnits(const QFont& font) {
  const QFontMetrics metrics(font);
  const int letters = metrics.horizontalAdvance(
      QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
  // Letters 291 pixels wide in all give 291 / 26 = 11, then (11 + 1) / 2 = 6.
  return {(letters / 26 + 1) / 2, metrics.height()};
}

QRect DialogUnitsToPixels(const QRect& units, const QSize& base) {
  // With a base of 6 by 13, a height of 14 units is 22.75 and becomes 23 pixels.
  return {ScaleRounded(units.x(), base.width(), 4), ScaleRounded(units.y(), base.height(), 8),
          ScaleRounded(units.width(), base.width(), 4),
          ScaleRounded(units.height(), base.height(), 8)};
}

}  // namespace velor::qt

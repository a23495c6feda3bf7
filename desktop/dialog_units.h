#pragma once

#include <QFont>
#include <QRect>
#include <QSize>

namespace velor::qt {

// The dialog font: the classic 8-point dialog face, given in pixels so the
// layout does not depend on the screen's dots per inch.
QFont DialogFont();

// The font's base units: its average character width over the 52 letters,
// rounded as dialog layouts have always rounded it, and its line height.
QSize DialogBaseUnits(const QFont& font);

// A rectangle in dialog units in pixels: x and widths scale by the base
// width over 4, y and heights by the base height over 8, each rounded.
QRect DialogUnitsToPixels(const QRect& units, const QSize& base);

}  // namespace velor::qt

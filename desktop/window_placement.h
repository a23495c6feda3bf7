#pragma once

#include <QRect>
#include <QSize>
#include <optional>

namespace velor::qt {

// The frame's size on a screen whose free area is `available`: nine tenths
// of it, no larger than needed, centred in it.
QRect FrameGeometryFor(const QRect& available);

// A remembered frame geometry made to fit `available`: no larger than it,
// and moved wholly onto it.
QRect FitInto(const QRect& geometry, const QRect& available);

// Where a new plot child window goes in a workspace of `area` (its own
// coordinates): beside the text window (right edge `text_right`) when there
// is room, otherwise over it; each next one a step down and right of
// `previous`, back to the first place when it would leave the area. The
// window keeps the picture's proportions (`picture` plus `decoration` for
// its frame) and lies wholly inside the area, no smaller than `minimum`
// where the area allows.
QRect PlacePlotWindow(const QSize& area, int text_right, const QSize& picture,
                      const QSize& decoration, const QSize& minimum,
                      const std::optional<QRect>& previous);

}  // namespace velor::qt

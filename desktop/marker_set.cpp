/*
 * Keeps a short ordered list of point indices and signals each change to it.
 */
#include "desktop/marker_set.h"

#include <algorithm>

namespace velor::qt {

void MarkerSet::Toggle(int point) {
  if (point < 0) return;
  const auto found = std::find(points_.begin(), points_.end(), point);
  if (found != points_.end()) {
    points_.erase(found);
  } else if (static_cast<int>(points_.size()) < kMost) {
    points_.push_back(point);
  } else {
    // Full at 5, 9, 2, 7, toggling 4 leaves 5, 9, 2, 4.
    points_.back() = point;
  }
  Q_EMIT Changed();
}

void MarkerSet::Clear() {
  if (points_.empty()) return;
  points_.clear();
  Q_EMIT Changed();
}

}  // namespace velor::qt

#include "analysis/clip.h"

#include <cmath>

namespace velor {

void CLIP(float& x) {
  const float PI = 4.0F * std::atan(1.0F);
  const float turn = 2.0F * PI;
  // Infinity would never come into range; NaN fails every comparison anyway.
  if (!std::isfinite(x)) return;
  while (x > PI) {
    const float next = x - turn;
    if (next == x) return;  // too large for a turn to change it
    x = next;
  }
  while (x < -PI) {
    const float next = x + turn;
    if (next == x) return;
    x = next;
  }
}

}  // namespace velor

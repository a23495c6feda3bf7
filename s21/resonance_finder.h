#pragma once

#include <cstddef>
#include <limits>
#include <span>
#include <vector>

#include "analysis/circle_fit.h"
#include "text/outcome.h"

namespace velor {

// What the user may say of the resonances a wide sweep holds.
struct FinderBounds {
  // The frequencies searched, in the sweep's unit.
  double f_low = -std::numeric_limits<double>::infinity();
  double f_high = std::numeric_limits<double>::infinity();
  // The loaded Q the resonances may have: the narrowest and broadest
  // resonance looked for.
  double min_loaded_q = 1e3;
  double max_loaded_q = 1e7;
  // The least departure from the line, in units of the noise, of a
  // resonance kept; the search's own threshold when lower.
  double min_depth = 0.0;
};

// A resonance the search found, by the indices of the sweep's points.
struct FoundResonance {
  std::size_t centre = 0;  // its strongest departure from the line
  std::size_t begin = 0;   // the band fitted: [begin, end)
  std::size_t end = 0;
  double depth = 0.0;      // the departure at its centre, in units of the noise
  double linewidth = 0.0;  // FL/QL as the search sees it, in the sweep's unit
  // The resonance (1, 2, ... in rising frequency) closer than a few
  // linewidths whose side cut this band; 0 for none.
  int neighbour = 0;
};

// The line the resonances sit on and the resonances on it.
struct ResonanceSearch {
  double delay = 0.0;  // the line's delay, taken out of `line` about f_mid
  double f_mid = 0.0;
  double noise = 0.0;                 // the scatter of one coordinate of a point
  std::size_t first = 0;              // the first point searched; `line` starts there
  std::vector<ComplexD> line;         // the sweep without its resonances, delay taken out
  std::vector<FoundResonance> found;  // in rising frequency
};

// Finds every resonance of a wide sweep at rising frequencies, whatever its
// kind: the line (its delay, then its ripple and slope as medians of blocks
// of points away from resonances) is taken out, and a resonance is a run of
// points whose departure from the line, averaged over 1 to 16 points, stands
// out of the noise so far that chance gives such a run about once in ten
// million points. Each gets a band of a few of its linewidths, cut half-way
// to a neighbour. Refused for a sweep of fewer than 64 points in the range,
// frequencies that do not rise, or values that are not finite.
Outcome<ResonanceSearch> FindResonances(std::span<const double> f, std::span<const ComplexD> s21,
                                        const FinderBounds& bounds);

}  // namespace velor

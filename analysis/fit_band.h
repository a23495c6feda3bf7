#pragma once

#include "analysis/analysis_context.h"

namespace velor {

// Fewest points a fit band holds; a narrower band takes the points nearest FL.
inline constexpr int kMinimumBandPoints = 16;
// Fits at most until the band stops changing.
inline constexpr int kMaximumBandPasses = 5;

struct FitBand {
  bool narrowed = false;  // false: the whole sweep is used
  int points = 0;
  int passes = 0;
  // The delay of a line in front of the resonator, in turns per unit of
  // frequency, as the whole sweep shows it (0 when it cannot be told): the
  // band alone holds too little of the line's turning to tell it.
  double line_delay = 0.0;
};

// After PreparePort: fits the port's whole sweep without writing anything,
// then again on the points within FL +- bandwidths * FL / QL of each fit,
// until the band stops changing. Leaves the working arrays (W, F, N) holding
// the band's points and F0, FL, ITER and Z set for the fit that FitPort then
// makes and reports. A band that cannot be fitted is given up for the one
// before it, in the end the whole sweep.
FitBand NarrowToFitBand(AnalysisContext& ctx, double bandwidths);

}  // namespace velor

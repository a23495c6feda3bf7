/*
 * Rounds a rough spacing to 1, 2, 5 or 10 times its decade, so 37 gives 50.
 */
#include "plot/grid_step.h"

#include <cmath>

namespace velor {

double GridStep(double rough) {
  const double decade = std::pow(10.0, std::floor(std::log10(rough)));
  const double m = rough / decade;
  return (m < 1.5 ? 1.0 : m < 3.5 ? 2.0 : m < 7.5 ? 5.0 : 10.0) * decade;
}

}  // namespace velor

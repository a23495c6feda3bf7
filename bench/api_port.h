#pragma once

// A one-port measurement of 1601 points, the common sweep of network
// analysers: a lossy resonator, QL 5000 at 9.3 GHz, over +-3 half
// bandwidths, with a ripple that stands for noise.

#include <cmath>

#include "velor/velor.h"

namespace velor::bench {

inline Measurement Port1601() {
  constexpr int kPoints = 1601;
  Measurement m;
  const double fL = 9.3;
  const double QL = 5000.0;
  for (int i = 1; i <= kPoints; ++i) {
    const double f = fL * (1.0 + (3.0 / (2.0 * QL)) * (2.0 * (i - 1) / (kPoints - 1) - 1.0));
    const double x = QL * 2.0 * (f - fL) / fL;
    const double den = 1.0 + x * x;
    m.frequencies.push_back(f);
    m.values.emplace_back(static_cast<float>(-0.8 + 0.6 / den + 0.001 * std::sin(i * 0.7)),
                          static_cast<float>(-0.6 * x / den + 0.001 * std::cos(i * 1.3)));
  }
  return m;
}

}  // namespace velor::bench

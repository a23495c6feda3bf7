#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "analysis/port_reading.h"
#include "analysis/port_result.h"
#include "input/measurement_set.h"
#include "text/value.h"

namespace velor {

// The results that the report, the plot and the two-port combination read.
// Fields indexed 1..2 hold one value per port (index 0 unused); together the
// values of one port index are that port's PortResult. The other fields
// describe the port analysed last.
struct AnalysisResults {
  std::array<float, 3> Q0{};
  std::array<float, 3> K{};
  std::array<float, 3> FL{};
  float DS = 0.0F;
  float ABSS11 = 0.0F;
  std::array<float, 3> DQL{};
  std::array<float, 3> DQ0{};
  std::array<float, 3> KS{};
  std::array<float, 3> DK{};
  std::int32_t LOSSY = 0;
  // Points 1..N of the port analysed last; sized to the largest port yet.
  std::vector<Complex32> W = std::vector<Complex32>(1);
  std::array<Complex32, 4> A{};
  std::int32_t N = 0;
  std::array<float, 3> QL{};

  // Whether the fit of the port analysed last failed (too few points, a
  // singular or non-finite system); the plot then shows the data points and
  // `fit_failure`, a short line saying why (for example "NOT ENOUGH DATA
  // POINTS FOR THE FIT", no leading blank), instead of circle and results.
  // The port's PortResult then keeps the values of its previous analysis,
  // apart from FL, which the start estimate and the iterations may have moved.
  bool fit_failed = false;
  std::string fit_failure;

  // What the readings beyond the classic fit did for each port (index 1..2).
  std::array<PortReading, 3> reading{};
};

// The PortResult of port `iport` (1 or 2).
inline PortResult PortResultOf(const AnalysisResults& r, int iport) {
  return {r.QL[iport], r.DQL[iport], r.Q0[iport], r.DQ0[iport],
          r.K[iport],  r.DK[iport],  r.KS[iport], r.FL[iport]};
}

}  // namespace velor

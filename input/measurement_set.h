#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "text/fixed_text.h"

namespace velor {

inline constexpr int MAXPOINTS = 1610;

// One port's loaded data, points numbered from 1 (index 0 unused).
struct MeasurementSet {
  std::array<double, MAXPOINTS + 1> FREQ{};
  std::array<float, MAXPOINTS + 1> DATARE{};
  std::array<float, MAXPOINTS + 1> DATAIM{};
  std::int32_t NPOINTS = 0;
  // Base name (16) + extension with its dot (4) + 20 blanks.
  FixedText<40> DATAFILE;
  // The path of the file the port was read from, as it was opened.
  std::string path;
};

// The measurement set of one data set: PORTDATA(1), PORTDATA(2) and the
// frequency unit label.
struct MeasurementData {
  std::array<MeasurementSet, 3> PORTDATA{};  // [1] and [2] used
  FixedText<3> FUNIT;
};

}  // namespace velor

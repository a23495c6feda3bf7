#pragma once

#include <optional>
#include <string>

#include "analysis/readings.h"

namespace velor {

// The detuned reflection's magnitude below which a line's loss is the likely
// cause: 0.5 is 6 dB there and back, more than a coupling's own loss gives
// but what cryostat and long cable runs often do.
inline constexpr double kUncalibratedLineMagnitude = 0.5;

// A hint towards --line-loss when a reading without it sees its detuned point
// far inside the chart, where an uncalibrated line's loss would be read as
// loss in the coupling, and K and Q0 with it; none otherwise.
std::optional<std::string> UncalibratedLineHint(const ReadModel& read);

// The words for QL or Q0 uncertain beyond the verdict's limit at the noise,
// by what makes them so: a strong coupling whose circle is large (the
// resonator's own loss is then a small part of it and Q0 = (1 + K) QL follows
// K's scatter) or a circle small for the noise.
std::string UncertainQFinding(const ReadModel& read, double K, double noise,
                              double relative_sigma_QL, double relative_sigma_Q0);

}  // namespace velor

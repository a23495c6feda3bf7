#pragma once

#include <complex>
#include <optional>
#include <span>
#include <string>

#include "analysis/reading_values.h"
#include "analysis/readings.h"

namespace velor {

// The fewest relative change of QL or Q0 that a line's phase slope must make
// in a fit band before it is worth a warning; smaller ones are left to the
// readings' uncertainties.
inline constexpr double kBandLineChange = 0.02;

// The most a line may turn the points per loaded bandwidth, in radians,
// before a fit band read without it is warned of.
inline constexpr double kBandLineRadiansPerBandwidth = 0.1;

// A fit band read without the line's phase slope. An uncorrected line turns
// the circle across the band when the whole sweep's `line_delay` (turns per
// unit of frequency) turns it by more than kBandLineRadiansPerBandwidth per
// loaded bandwidth, or when the band's points (f, w) fitted again with the
// slope move QL or Q0 of `values` (read from `read`) by more than
// kBandLineChange and three of that fit's standard deviations; the words of
// a warning then say so. None otherwise.
std::optional<std::string> BandLineFinding(std::span<const double> f,
                                           std::span<const std::complex<double>> w,
                                           double line_delay, const ReadModel& read,
                                           const ReadingValues& values);

}  // namespace velor

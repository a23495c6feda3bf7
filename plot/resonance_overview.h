#pragma once

#include <complex>
#include <span>
#include <vector>

#include "platform/platform.h"
#include "s21/resonance_finder.h"
#include "s21/s21_record.h"

namespace velor {

// The overview of a wide sweep in plot window `unit`: |S21| in dB against
// frequency (each pixel column's lowest and highest point, so that a sweep
// of a million points draws as fast as one of a few thousand), the line the
// search took out, and each resonance marked at its FL and numbered as its
// record is.
void DrawResonanceOverview(platform::Platform& platform, int unit, std::span<const double> f,
                           std::span<const std::complex<double>> s21, const ResonanceSearch& search,
                           const std::vector<S21Record>& records);

}  // namespace velor

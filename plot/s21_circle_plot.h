#pragma once

#include <complex>
#include <span>
#include <string>
#include <vector>

#include "s21/s21_fit_result.h"
#include "platform/platform.h"

namespace velor {

// Draws a notch or transmission fit in plot window `unit`: the measured
// points and the fitted circle in the complex plane of S21, with the
// environment (amplitude, phase, cable delay) divided out, on a polar grid
// (|S21| = 0.5 and 1, a line every 30 degrees); `lines` (the report block)
// are written beside the chart.
void DrawS21Circle(platform::Platform& platform, int unit, const S21Fit& fit,
                   std::span<const double> f, std::span<const std::complex<double>> s21,
                   const std::vector<std::string>& lines);

}  // namespace velor

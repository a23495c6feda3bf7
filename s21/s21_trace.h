#pragma once

#include "analysis/port_trace.h"
#include "s21/s21_record.h"

namespace velor {

// The trace of a fitted transmission or notch resonator as its polar chart
// draws it (s21_circle_plot.h): each point's S21 with the environment divided
// out, the resonator's fitted S21 at its frequency, and the fitted circle.
// A record without a fit gives the points as measured, and no circle.
PortTrace S21TraceOf(const S21Record& record, const S21SweepSpans& sweep);

}  // namespace velor

#pragma once

#include <complex>

#include "text/fixed_text.h"
#include "text/value.h"

namespace velor {

// Turns the two values of a data line into the stored real and imaginary
// parts, by the data-format option word: "MA " magnitude and angle in
// degrees, "DB " level in decibels and angle in degrees, anything else
// (RI, lower case, blanks) real and imaginary parts unchanged. All in 32-bit
// arithmetic, as stored files were made.
Complex32 ConvertDataPair(const FixedText<3>& format, float first, float second);

// The same conversion in double precision, with the degree's exact size:
// the value the file's digits stand for, for the readings beyond the
// classic fit.
std::complex<double> ConvertDataPairInDouble(const FixedText<3>& format, double first,
                                             double second);

}  // namespace velor

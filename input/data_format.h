#pragma once

#include <complex>
#include <string_view>

#include "text/fixed_text.h"
#include "text/value.h"

namespace velor {

// Turns the two values of a data line into the stored real and imaginary
// parts, by the data-format option word: "MA " magnitude and angle in
// degrees, "DB " level in decibels and angle in degrees, anything else
// (RI, lower case, blanks) real and imaginary parts unchanged. All in 32-bit
// arithmetic, as stored files were made.
Complex32 ConvertDataPair(const FixedText<3>& format, float first, float second);

// How the two values of a pair hold a complex value.
enum class PairForm {
  kRealImaginary,
  kMagnitudeDegrees,  // linear magnitude, angle in degrees (Touchstone MA)
  kDecibelDegrees,    // magnitude in dB, angle in degrees (Touchstone DB)
  kMagnitudeRadians,
  kDecibelRadians,
};

// The form a data-format option word names, as ConvertDataPair reads it.
PairForm FormOfFormatWord(const FixedText<3>& format);

// The complex value of a pair in its form, in double precision with the
// degree's exact size: the value the file's digits stand for, for the
// readings beyond the classic fit.
std::complex<double> PairValue(PairForm form, double first, double second);

// "f, Re, Im", "f, dB, degrees", ...: how the report names a form.
std::string_view PairFormText(PairForm form);

}  // namespace velor

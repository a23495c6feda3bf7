#ifndef VELOR_PLATFORM_PIXEL_NUMBER_H_
#define VELOR_PLATFORM_PIXEL_NUMBER_H_

#include <string>

namespace velor::platform {

// Appends a pixel coordinate as a plot file writes it: rounded to two
// decimals, half-way cases to even on the value's exact binary value (as
// std::to_chars with chars_format::fixed and precision 2 rounds it), without
// trailing zeros or a sign on zero ("12.5", "300", "0"). Values of 1e9 and
// more in magnitude, and those that are not finite, keep their magnitude in
// exponent form ("1.000000e+12").
void AppendPixelNumber(std::string& out, double value);

// The same text written at `at`, which has room for kPixelNumberRoom
// characters; returns the end of what was written.
inline constexpr int kPixelNumberRoom = 32;
char* WritePixelNumber(char* at, double value);

}  // namespace velor::platform

#endif  // VELOR_PLATFORM_PIXEL_NUMBER_H_

#pragma once

#include <string_view>

namespace velor::platform {

// Plot texts are set in Arial, or in Liberation Sans, which has the same
// metrics. Measures below are fractions of the pixel size (the em) asked for
// with the font's "hN" option.

// From the top of a text line to its baseline.
inline constexpr double kFontAscent = 1854.0 / 2048.0;
// From the top of a text line to the top of the next one.
inline constexpr double kFontLineHeight = (1854.0 + 434.0) / 2048.0;

// Width in pixels by which drawing the text moves the position, for the
// regular or the bold face at `pixel_size`.
double TextAdvance(std::u32string_view text, bool bold, double pixel_size);

}  // namespace velor::platform

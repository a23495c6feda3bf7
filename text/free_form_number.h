#pragma once

#include <string_view>

namespace velor::text {

enum class NumberResult {
  kOk,
  kNotANumber,  // not the number syntax of the free-form reader
  kOverflow,    // a number too large for the target
};

// Converts one number of the free-form reader: an optional sign, digits with
// or without a decimal point, and an optional exponent after E, e, D or d
// ("-2", ".5", "3.0D9"). The decimal text is rounded once, to the target's
// own precision; a magnitude too small for the target becomes zero.
NumberResult ParseFreeFormNumber(std::string_view text, float& value);
NumberResult ParseFreeFormNumber(std::string_view text, double& value);

}  // namespace velor::text

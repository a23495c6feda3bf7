#pragma once

#include <string_view>

#include "text/outcome.h"

namespace velor {

// The characteristic impedance typed in the setup dialog, when it can serve
// a run: its first number (the one the run reads) lies above 0 and within
// the field's single precision, the bounds the command's --rc names too.
// Otherwise refused as the user is told: "The characteristic impedance
// "abc" is not a number."
Outcome<float> TypedImpedance(std::string_view typed);

}  // namespace velor

#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace velor {

// Why the characteristic impedance typed in the setup dialog cannot serve a
// run, as the user is told: "The characteristic impedance "abc" is not a
// number." Nothing when it can: its first number (the one the run reads)
// lies above 0 and within the field's single precision, the bounds the
// command's --rc names too.
std::optional<std::string> ImpedanceRefusal(std::string_view typed);

}  // namespace velor

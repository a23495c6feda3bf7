#pragma once

#include <string>
#include <string_view>

#include "velor/velor.h"

namespace velor::api {

// Throws std::invalid_argument unless the measurement can be analysed as a
// port: frequencies and values of one length, at most MaxPoints(), each a
// finite number; full_values empty or as long as values; a kind within
// ValueKind; a reference impedance and a frequency unit the analysis takes.
// `name` says which port the messages speak of ("S11", "port 2"); empty for
// the only one.
void CheckMeasurement(const Measurement& m, std::string_view name);

// "kind of S11": the argument's name, of the port when there are several.
std::string ArgumentName(std::string_view argument, std::string_view port);

// The number as a message shows it: "nan", "-inf", "2.5".
std::string MessageNumber(double value);

}  // namespace velor::api

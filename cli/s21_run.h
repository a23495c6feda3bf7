#pragma once

#include <iosfwd>

#include "cli/command_line.h"

namespace velor {

// The run of the S21 kinds (transmission, notch): each file is read as a
// transmission sweep and fitted, and its report block goes to `out`. A file
// that cannot be read is named on `err` and the run goes on to the next;
// the status is 1 when any file was not read or not fitted, else 0.
int RunS21(const CommandLine& line, std::ostream& out, std::ostream& err);

}  // namespace velor

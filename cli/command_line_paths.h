#pragma once

#include <string>

#include "cli/command_line.h"
#include "cli/file_clashes.h"

namespace velor {

// Checks what the file system must offer: the folder of every file and the
// plot folder, and that no file the run writes is a measurement file or
// another file it writes (see CheckFileClashes). Refused with the reason of
// the first failure.
Outcome<void> CheckCommandLinePaths(const CommandLine& line, const StandardStreams& streams);

}  // namespace velor

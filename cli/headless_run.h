#pragma once

#include <iosfwd>
#include <span>
#include <string_view>

#include "cli/file_clashes.h"

namespace velor {

// The exit status of a run whose files ran out inside a data set (a
// two-port data set given one plain file): the data set was cancelled.
inline constexpr int kStatusFilesRanOut = 3;

// The velor command: parses the arguments after the program name, runs the
// program with the headless platform and returns the exit status: 0 for a
// run that ended normally or at a cancelled file choice, 1 for a run stopped
// by an error (with "velor: " and the reason on `err`), 2 for a wrong command
// line, kStatusFilesRanOut when the files ran out inside a data set. `source_date_epoch` is the
// environment's SOURCE_DATE_EPOCH, or null. `streams` names the descriptors behind `out` and `err`,
// so that no file the run writes can be one of them.
int RunHeadless(std::span<const std::string_view> args, const char* source_date_epoch,
                std::ostream& out, std::ostream& err, const StandardStreams& streams = {});

}  // namespace velor

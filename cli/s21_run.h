#pragma once

#include <iosfwd>

#include "cli/command_line.h"
#include "cli/headless_platform.h"

namespace velor {

// The command's run of the S21 kinds (transmission, notch) over the driver's
// S21Run: each file is read as a transmission sweep and fitted; its report
// block goes to the text window, to the report file with `--report short`
// or `long`, and, with the data and the fitted circle, to a plot window of
// its own (plot-01.svg for the first file), and its record to the results
// file when one is asked for (`--results -`: `out`, or the descriptor `out_fd`
// when it is not -1). A file that cannot be read is named on `err` and the
// run goes on to the next; the status is 1 when any file was not read or not
// fitted, the report or results file could not be made or written, or a plot
// could not be written, else 0.
int RunS21(const CommandLine& line, platform::headless::HeadlessPlatform& platform,
           std::ostream& out, int out_fd, std::ostream& err);

}  // namespace velor

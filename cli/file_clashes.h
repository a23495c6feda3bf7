#pragma once

#include <string>

#include "cli/command_line.h"

namespace velor {

// The descriptors of the command's standard output and standard error, when
// they are the process's own (-1: not a descriptor, as in tests that write
// to memory).
struct StandardStreams {
  int out = -1;
  int err = -1;
};

// Checks, before anything is written, that no file the run writes (the
// report, the results file, the plot files it may make, standard output and
// standard error)
// is a file the run reads (a measurement file) or another file it writes.
// Files are compared as the system resolves them, links followed. Refused
// with a message naming both files.
Outcome<void> CheckFileClashes(const CommandLine& line, const StandardStreams& streams);

}  // namespace velor

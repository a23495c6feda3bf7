#pragma once

#include <cstdint>
#include <optional>

#include "driver/program_state.h"
#include "input/file_refusal.h"
#include "platform/platform.h"

namespace velor {

// How a run ended, when it ended without FatalError.
struct RunEnd {
  // The refused file the run ended at: the last one refused in the load that
  // ended the run, whether given up on or read again from a file choice that
  // was then cancelled. None when the run ended otherwise.
  std::optional<FileRefusal> refusal;
};

// The program's run, for the resonator kind the state names: what the kind
// asks first (the classic kind's setup dialog, its echo and report file),
// then one data set per pass (read, analyse, "Load another input data?")
// until the user stops or cancels. Throws FatalError for the stops that end
// a run with an error (a report file that cannot be created or written, a
// characteristic impedance that is not a number); what was written to the
// report before stays in the file. Plots are numbered from `first_plot`
// (where an earlier run in the same windows stopped), or, when it is 0, from
// the kind's first number: 10 for the classic kind, 1 for the S21 kinds.
RunEnd DIVORI(ProgramState& state, platform::Platform& platform, std::int32_t first_plot = 0);

}  // namespace velor

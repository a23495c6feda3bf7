#pragma once

#include <cstdint>

#include "platform/platform.h"
#include "driver/program_state.h"

namespace velor {

// The program's run: the setup dialog, the echo of the settings, the report
// file, then one data set per pass (load, analyse, "Load another input
// data?") until the user stops or cancels. Throws FatalError for the stops
// that end a run with an error (a report file that cannot be created or
// written, a characteristic impedance that is not a number); what was written
// to the report before stays in the file. Plots are numbered from
// `first_plot`: 10, or where an earlier run in the same windows stopped.
void DIVORI(ProgramState& state, platform::Platform& platform, std::int32_t first_plot = 10);

}  // namespace velor

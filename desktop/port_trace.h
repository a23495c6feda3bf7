#pragma once

#include "analysis/results_record.h"
#include "driver/program_state.h"
#include "plot/port_trace.h"

namespace velor::qt {

using velor::PortTrace;

// The trace of the port that the state's working data hold now.
PortTrace TracePort(const ProgramState& state, const PortRecord& record);

}  // namespace velor::qt

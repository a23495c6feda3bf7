/*
 * Unpacks the program state into the parts that velor::TracePort() takes.
 */
#include "desktop/port_trace.h"

namespace velor::qt {

PortTrace TracePort(const ProgramState& state, const PortRecord& record) {
  return velor::TracePort(state.settings, state.measurement, state.results, state.work, record);
}

}  // namespace velor::qt

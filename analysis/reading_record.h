#pragma once

#include "analysis/port_reading.h"
#include "analysis/results_record.h"

namespace velor {

// Copies what the readings beyond the classic fit did for a port into its
// record; a port without them keeps the record's empty reading fields.
void AddReading(PortRecord& record, const PortReading& reading);

}  // namespace velor

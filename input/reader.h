#pragma once

#include "input/measurement_set.h"
#include "input/reader_state.h"
#include "input/file_dialog.h"
#include "platform/platform.h"
#include "input/run_settings.h"

namespace velor {

// Fills the measurement set of one data set: asks for each port's file,
// reads headers and data, echoes to the text window. Sets LOADCANCELLED when
// the user cancels a file choice or answers Abort to a read error; never
// resets it.
//
// A file that cannot be opened or read, or that holds more than MAXPOINTS
// points, gets a text-window line saying so and then the read-error box, like
// a data line that is not a number; Retry and Ignore start the port again
// with nothing kept of the failed attempt. A file that ends before its first
// data line gives the port 0 points.
void LOAD(bool& LOADCANCELLED, const RunSettings& settings, MeasurementData& data,
          ReaderState& reader, FileChoice& file, platform::Platform& platform);

}  // namespace velor

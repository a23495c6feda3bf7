#pragma once

#include "input/measurement_set.h"
#include "shell/file_dialog.h"
#include "shell/platform/platform.h"
#include "shell/run_settings.h"

namespace velor {

// The reader's own state, kept between calls (file paths, header lines,
// option words, word slots). Nothing outside the reader reads it.
struct ReaderState;

// Fills the measurement set of one data set: asks for each port's file,
// reads headers and data, echoes to the text window. Sets LOADCANCELLED when
// the user cancels a file choice or answers Abort to a read error; never
// resets it.
void LOAD(bool& LOADCANCELLED, const RunSettings& settings, MeasurementData& data,
          ReaderState& reader, FileChoice& file, platform::Platform& platform);

}  // namespace velor

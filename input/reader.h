#pragma once

#include <functional>
#include <optional>

#include "input/file_dialog.h"
#include "input/file_refusal.h"
#include "input/measurement_set.h"
#include "input/reader_state.h"
#include "input/run_settings.h"
#include "platform/platform.h"

namespace velor {

// How a load ended.
enum class LoadEnd {
  kRead,       // every port asked for was read
  kRefused,    // the user gave up on a file the reader refused
  kCancelled,  // a file choice was cancelled
};

struct LoadOutcome {
  LoadEnd end = LoadEnd::kRead;
  // The last file refused in the load: for kRefused the one given up on;
  // otherwise one the user chose to read again from a new file choice, or
  // none.
  std::optional<FileRefusal> refusal;

  bool read() const { return end == LoadEnd::kRead; }
};

// What the user does about a refused file: read the port again from a new
// file choice, or give the load up.
enum class AfterRefusal { kReadAgain, kGiveUp };

// Asked once per refused file; the driver shows the refusal and the
// read-error box.
using RefusalQuestion = std::function<AfterRefusal(const FileRefusal&)>;

// Fills the measurement set of one data set: asks for each port's file,
// reads headers and data, echoes to the text window. Ends at the first
// cancelled file choice ("file loading was cancelled" on the text window), or
// when the user gives up on a refused file.
//
// A data line that is not numbers, a file that cannot be opened or read, or
// one that holds more than MAXPOINTS points is refused: `ask` decides, and
// reading again starts the port afresh with nothing kept of the failed
// attempt. A file that ends before its first data line gives the port 0
// points.
LoadOutcome LOAD(const RunSettings& settings, MeasurementData& data, ReaderState& reader,
                 FileChoice& file, platform::Platform& platform, const RefusalQuestion& ask);

}  // namespace velor

#pragma once

#include <memory>

#include "driver/resonator_kind.h"

namespace velor {

// A transmission or notch resonator: per data set one S21 sweep file, read,
// fitted, its report block to the text window and the report file, the
// data and the fitted circle to a polar chart of its own, its record to the
// observer.
std::unique_ptr<ResonatorKind> MakeS21Kind(const ResonatorChoice& choice);

// The file dialog's request for an S21 sweep: Touchstone two-port files
// and text files of "f Re Im".
platform::OpenFileRequest S21FileRequest();

}  // namespace velor

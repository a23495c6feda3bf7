#pragma once

#include <string>

#include "velor/velor.h"

namespace velor::api {

// Reads the sweep of a transmission or notch resonator as `velor
// --resonance` does: its ports {S21}, or {S21, S11, S22} from a *.s2p file;
// the reader's note on its columns as a message; a refused file as the
// error.
MeasurementFile ReadS21File(const std::string& path);

}  // namespace velor::api

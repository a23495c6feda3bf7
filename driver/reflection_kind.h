#pragma once

#include <memory>

#include "driver/resonator_kind.h"

namespace velor {

// The classic reflection resonator: the setup dialog and its echo in front,
// then per data set the reader LOAD and the analysis VELOR, one Smith chart
// per port.
std::unique_ptr<ResonatorKind> MakeReflectionKind();

}  // namespace velor

#pragma once

namespace velor {

// The analysis's working data, kept from one call to the next.
struct AnalysisWork {};

}  // namespace velor

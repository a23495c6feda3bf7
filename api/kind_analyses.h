#pragma once

#include <span>

#include "velor/velor.h"

namespace velor::api {

// The analyses AnalyseResonator hands each kind to, each checking the ports
// and options as its kind takes them (velor.h).

// The classic fit of one or two ports of S11 or Zin, with the readings the
// options ask for.
ResonatorResults AnalyseReflection(std::span<const Measurement> ports, const FitOptions& options);

// The transmission or notch fit of {S21}, or of {S21, S11, S22} for
// transmission.
ResonatorResults AnalyseS21(std::span<const Measurement> ports, const FitOptions& options,
                            ResonanceKind kind);

}  // namespace velor::api

/*
 * Routes a resonator to the analysis of its kind: reflection has its own, while transmission and
 * notch share one that is told which of the two it fits.
 */
#include <stdexcept>
#include <string>

#include "analysis/velor.h"
#include "api/kind_analyses.h"
#include "velor/velor.h"

namespace velor {

int MaxPoints() { return MAXPOINTS; }

ResonatorResults AnalyseResonator(std::span<const Measurement> ports, const FitOptions& options,
                                  ResonanceKind kind) {
  switch (kind) {
    case ResonanceKind::kReflection:
      return api::AnalyseReflection(ports, options);
    case ResonanceKind::kTransmission:
    case ResonanceKind::kNotch:
      return api::AnalyseS21(ports, options, kind);
  }
  // Reached only by a number cast to ResonanceKind, since each named case above returns.
  throw std::invalid_argument(
      "kind must be ResonanceKind::kReflection, kTransmission or kNotch, not " +
      std::to_string(static_cast<int>(kind)));
}

}  // namespace velor

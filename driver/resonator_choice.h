#pragma once

#include <optional>
#include <string>

#include "analysis/resonance_kind.h"
#include "s21/resonance_finder.h"

namespace velor {

// The resonator kind a run fits, chosen once by the front end: reflection
// (the classic run, whose setup dialog asks for the rest), or transmission or
// notch (an S21 sweep per file) with which of a two-port file's transmissions
// is read and where the report goes.
struct ResonatorChoice {
  ResonanceKind kind = ResonanceKind::kReflection;
  bool use_s12 = false;
  // The report file of a transmission or notch run; empty: no report file.
  std::string report_file;
  // Every resonance of each sweep found and fitted, within these bounds;
  // none: the sweep holds one resonance.
  std::optional<FinderBounds> every_resonance;

  bool s21() const { return kind != ResonanceKind::kReflection; }
};

}  // namespace velor

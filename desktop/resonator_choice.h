#pragma once

#include "analysis/resonance_kind.h"

namespace velor::qt {

// The resonator kind a run fits, chosen in the fit options: reflection (the
// classic run, with its setup dialog), or transmission or notch (an S21
// sweep per file), and which of a two-port file's transmissions is read.
struct ResonatorChoice {
  ResonanceKind kind = ResonanceKind::kReflection;
  bool use_s12 = false;

  bool s21() const { return kind != ResonanceKind::kReflection; }
};

}  // namespace velor::qt

#pragma once

#include <functional>

#include "s21/resonance_finder.h"
#include "s21/s21_record.h"

namespace velor {

// Finds every resonance of a wide sweep (resonance_finder.h) and fits each
// in its band as the kind asks, as AnalyseS21Sweep fits one sweep: `each`
// is handed each resonance's record, with its place, as it is done, in
// rising frequency, and the band's spans it was fitted on. A resonance
// found whose band the fit refuses has its record with the reason; two
// notch resonances that cut each other's bands are fitted together
// (FitNotchPair) over the band of both. The
// search's refusal when it cannot search the sweep.
using ResonanceDone = std::function<void(S21Record&, const S21SweepSpans& band)>;
Outcome<ResonanceSearch> AnalyseEveryResonance(ResonanceKind kind, const S21SweepSpans& sweep,
                                               const FinderBounds& bounds,
                                               const ResonanceDone& each,
                                               const FitOptions& options = {});

}  // namespace velor
